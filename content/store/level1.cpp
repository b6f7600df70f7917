// Store level 1: the cleaning day. A camera glide to the shop opens it; the player walks in, takes
// the broom and sweeps up every piece of garbage on the floor.
#include "content/levels.h"
#include "content/store/kit.h"
#include "content/kit/world_kit.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/timeline/cutscene.h"
#include "base/keys.h"
#include "shell/game_manager.h"
#include "store/cleaning.h"
#include "store/cutscenes.h"
#include "store/levels.h"

#include <fmt/format.h>

namespace game::levels {

namespace {

constexpr RouteStep kRoute[] = {
    {RouteStep::Dismiss, "StoreControlsPanel>StoreControlsPanel_OK"},
    {RouteStep::Pause, "3.5"},  // the start ad's 2 s, then into the glide
    {RouteStep::Shot, "store1_cutscene.png"},
    {RouteStep::Reach, "StoreEntranceTrigger"},
    {RouteStep::Press, "StoreBroomPopup_OK"},
    {RouteStep::Shot, "store1_inside.png"},
    {RouteStep::Use, "Broom"},
    {RouteStep::Shot, "store1_broom.png"},
    {RouteStep::Reach, "Garbage1"},
    {RouteStep::Reach, "Garbage2"},
    {RouteStep::Reach, "Garbage3"},
    {RouteStep::Reach, "Garbage4"},
    {RouteStep::Reach, "Garbage5"},
    {RouteStep::Reach, "Garbage6"},
};

// The opening glide waits for the start-of-level ad (its "One Moment" panel and the 2 s wait)
// to be over, so the panel never covers its first seconds. Its camera stays off meanwhile.
class GlideAfterStartAd : public ct::Component {
 public:
  ct::Ref<ct::CutscenePlayer> glide;
  ct::Ref<ct::GameObject> camera;
  ct::Ref<ct::GameObject> adPanel;

  void onEnable() override {
    started_ = false;
    hold();
  }
  void update() override { hold(); }

 private:
  void hold() {
    if (started_ || !glide) return;
    const bool adComing = ct::prefs().getInt(keys::ShowAdonStart) == 1 || (adPanel && adPanel->activeInHierarchy());
    if (camera) camera->setActive(!adComing);
    if (adComing) return;
    started_ = true;
    glide->play();
  }
  bool started_ = false;
};

// Shows `target` once `watched` has switched itself off (the entrance volume, once walked through).
class ShowOnceGone : public ct::Component {
 public:
  ct::Ref<ct::GameObject> watched, target;
  void update() override {
    if (done_ || !watched || watched->activeSelf()) return;
    done_ = true;
    ct::setShown(target, true);
  }

 private:
  bool done_ = false;
};

// The broom in the player's hands: a stick and a head that sweeps the floor just ahead. The head's
// volume is what the garbage notices.
ct::GameObject& heldBroom(ct::GameObject& player) {
  const auto& m = storekit::Materials::get();
  auto& b = player.createChild("HeldBroom");
  b.setTag("Broom");
  b.setActive(false);
  b.transform().setLocalPosition({0.3f, 0, 0.1f});
  auto& stick = world::shape(b, "Stick", ct::Shape::Cylinder, {0, 0.5f, 0.6f}, {0.045f, 0.62f, 0.045f}, m.broomStick,
                             world::None);
  stick.transform().setLocalRotation(ct::eulerDeg(-52.f, 0.f, 0.f));
  world::box(b, "Head", {0, 0.07f, 1.1f}, {0.6f, 0.12f, 0.2f}, m.broomHead, world::None);
  auto& sweep = b.addComponent<ct::BoxCollider>(ct::Vec3(1.0f, 0.5f, 1.6f), ct::Vec3(-0.3f, 0.25f, 0.5f));
  sweep.isTrigger = true;
  return b;
}

void build(const LevelSite& site) {
  const gameplay::StoreSite& st = *site.store;
  const auto& m = storekit::Materials::get();
  ct::GameObject& root = site.root;
  gameManager& gm = site.manager;

  auto& cleaning = root.addComponent<Cleaning>();
  cleaning.ItemsToClean = 6;

  // ---- the opening cutscene: from above the car park down to the door ----
  ct::CutscenePlayer* glide = nullptr;
  auto& intro = storekit::cutscene(root, "StoreOpeningCutscene",
                                   {st.at(-14, 12, -26), st.at(0, 2.2f, -12), st.at(0, 1.5f, -4), 4.0},
                                   [cs = st.cutscenes] {
                                     if (cs) cs->EndstartcutSceneL1();
                                   },
                                   &glide);
  glide->playOnAwake = false;
  auto& wait = intro.addComponent<GlideAfterStartAd>();
  wait.glide = glide;
  wait.camera = intro.child(0);
  if (gm.Dialogs.size() > gameManager::kAdLoadingPanel) wait.adPanel = gm.Dialogs[gameManager::kAdLoadingPanel];
  cleaning.CutSceneComponents = &intro;

  // ---- popups: how to play (first play only) and the broom ----
  auto& canvas = storekit::popupCanvas(root, "StoreL1PopUps");
  auto controls = storekit::guidance(canvas, "StoreControlsPanel", "How to Play",
                                     "Walk with W A S D or the joystick, look around with the mouse or by "
                                     "dragging, and press E or tap Use to pick things up, sit and open doors.");
  ui::bind(*controls.ok, cleaning, &Cleaning::OK_ControlInstructionPanel);
  cleaning.ControlsInstructionPanel = controls.root;
  auto broomPopup = storekit::guidance(canvas, "StoreBroomPopup", "Clean Your Store",
                                       "The shop floor is a mess after the builders left. Pick up the broom by the "
                                       "door and sweep up every piece of garbage.");
  ui::bind(*broomPopup.ok, cleaning, &Cleaning::CloseInstructionPopup);
  cleaning.InstructionPopup = broomPopup.root;

  // ---- the way in ----
  auto& arrow = storekit::marker(root, "StoreEntranceArrow", st.entrance, 2.9f);
  auto& enter = world::trigger(root, "StoreEntranceTrigger", st.at(0, 1, -4.6f), {3.2f, 2.0f, 1.2f});
  enter.addComponent<MarketEnterTrigger>().ArrowIndication = &arrow;

  // ---- the broom by the door, and the one the player holds ----
  // In sight from the doorway: behind the open left door leaf it could not be seen.
  auto& broom = root.createChild("Broom");
  broom.setTag("Broom");
  broom.transform().setPosition(st.at(-3.0f, 0, -1.5f));
  auto& stick = world::shape(broom, "Stick", ct::Shape::Cylinder, {0, 0.75f, 0}, {0.05f, 0.75f, 0.05f}, m.broomStick,
                             world::None);
  stick.transform().setLocalRotation(ct::eulerDeg(-12.f, 0.f, 0.f));
  world::box(broom, "Head", {0, 0.08f, 0.18f}, {0.55f, 0.14f, 0.2f}, m.broomHead, world::None);
  broom.addComponent<ct::BoxCollider>(ct::Vec3(0.6f, 1.6f, 0.5f), ct::Vec3(0, 0.8f, 0.1f));
  auto& pick = broom.addComponent<ct::PickUpObject>();
  pick.hintText = "Pick up the broom";
  pick.interactionDistance = 3.0f;
  world::label(broom, "Broom", 1.8f);
  // Once inside, a marker over the broom shows the way; it goes with the broom.
  auto& broomMarker = storekit::marker(broom, "BroomMarker", broom.transform().position(), 2.5f);
  broomMarker.setActive(false);
  auto& showMarker = root.addComponent<ShowOnceGone>();
  showMarker.watched = &enter;
  showMarker.target = &broomMarker;
  if (gm.Player) gm.Broom = &heldBroom(*gm.Player);

  // ---- garbage on the shop floor, each with its glow ----
  const ct::Vec3 spots[] = {{-5.5f, 0, -2.5f}, {-1.5f, 0, 0.5f}, {3.0f, 0, 1.5f},
                            {6.5f, 0, 4.5f},   {-3.5f, 0, 4.8f}, {-7.0f, 0, 3.0f}};
  auto& garbage = root.createChild("GarbageItems");
  for (int i = 0; i < 6; ++i) {
    auto& g = garbage.createChild(fmt::format("Garbage{}", i + 1));
    g.transform().setPosition(st.origin + spots[i]);
    auto& glow = world::shape(g, "Glow", ct::Shape::Cylinder, {0, 0.01f, 0}, {0.9f, 0.01f, 0.9f}, m.garbageLight,
                              world::None);
    glow.setActive(false);
    switch (i % 3) {
      case 0:
        world::shape(g, "Paper", ct::Shape::Sphere, {0, 0.12f, 0}, {0.26f, 0.22f, 0.24f}, m.key, world::None);
        world::shape(g, "Paper2", ct::Shape::Sphere, {0.2f, 0.09f, 0.1f}, {0.18f, 0.16f, 0.18f}, m.key, world::None);
        break;
      case 1:
        world::shape(g, "Can", ct::Shape::Cylinder, {0, 0.06f, 0}, {0.14f, 0.06f, 0.14f}, m.closedRed, world::None)
            .transform()
            .setLocalRotation(ct::eulerDeg(90.f, 30.f, 0.f));
        world::box(g, "Wrapper", {0.15f, 0.02f, -0.1f}, {0.3f, 0.02f, 0.2f}, m.garbage, world::None);
        break;
      default:
        world::box(g, "Bag", {0, 0.1f, 0}, {0.4f, 0.2f, 0.3f}, m.garbage, world::None);
        break;
    }
    auto& col = g.addComponent<ct::BoxCollider>(ct::Vec3(1.0f, 1.0f, 1.0f), ct::Vec3(0, 0.5f, 0));
    col.isTrigger = true;
    g.addComponent<Garbage>();
    cleaning.GarbageItems.emplace_back(&g);
  }

  // ---- the day's tasks behind the Tasks button ----
  ct::Ref<ct::GameObject> enterRef(&enter), heldRef(gm.Broom);
  ct::Ref<Cleaning> cleaningRef(&cleaning);
  storekit::dayTasks(root, gm,
                     {{"Walk into your store", [enterRef] { return enterRef && !enterRef->activeSelf(); }, {}},
                      {"Pick up the broom", [heldRef] { return heldRef && heldRef->activeSelf(); }, {}},
                      {"Sweep up the garbage",
                       [cleaningRef] { return cleaningRef && cleaningRef->ItemsCleaned >= cleaningRef->ItemsToClean; },
                       [cleaningRef] {
                         return cleaningRef ? fmt::format("{}/{}", std::min(cleaningRef->ItemsCleaned, cleaningRef->ItemsToClean),
                                                          cleaningRef->ItemsToClean)
                                            : std::string();
                       }}});
}

}  // namespace

LevelContent storeLevel1() { return {build, kRoute, {}}; }

}  // namespace game::levels
