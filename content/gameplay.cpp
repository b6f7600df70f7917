// The gameplay scene: environments, level containers and start markers of both careers, the
// gameplay manager with its HUD, dialogs, warnings and popups, the objectives screen and the player.
#include "content/gameplay.h"

#include "content/ui_kit.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/touch/touch.h"
#include "platform/tween/tween.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "shelter/objectives.h"
#include "shelter/tour.h"

#include <cmath>
#include <functional>
#include <string>

namespace game {

namespace {

// The pointer arrow pulses while shown and then switches itself off, so it draws the eye to a
// new instruction without staying in the way.
class PointerArrowPulse : public ct::Component {
 public:
  // How long the arrow stays up after each enable. At 4 seconds it gets five full pulses, as one
  // swing out and back takes 0.8 seconds.
  float seconds = 4.f;
  void onEnable() override {
    // An earlier showing can be cut off in mid-swing, since killing the tween leaves the scale
    // wherever it was. Starting again from 1 keeps the pulse between 1 and 1.25 instead of
    // drifting.
    gameObject().transform().setLocalScale(ct::Vec3(1.f));
    // The loop count of -1 repeats without end, so nothing but the kill in onDisable stops it. The
    // handle has to be kept for that.
    pulse_ = ct::tween::scaleTo(gameObject(), 1.25f, 0.4f).setEase(ct::Ease::InOutSine).setLoops(-1, ct::LoopType::Yoyo);
    // The delayed call holds a Ref and tests it first, because the arrow may be gone by the time
    // the call fires.
    ct::Ref<ct::GameObject> self(&gameObject());
    hide_ = invoke(
        [self] {
          if (!self) return;
          // The hiding itself is left to PointerArrowOff on the same object. If that component is
          // absent, the arrow simply stays up and goes on pulsing.
          if (auto* off = self->getComponent<PointerArrowOff>()) off->Off_Pointer();
        },
        seconds);
  }
  // Runs however the arrow gets hidden, by its own timer or by other code. Without the cancel, an
  // arrow hidden after 1 second and shown again at once would be switched off by the old call
  // after 3 seconds instead of 4.
  void onDisable() override {
    pulse_.kill();
    cancelInvoke(hide_);
  }

 private:
  ct::TweenHandle pulse_;
  // Identifies the pending hide call so that onDisable can cancel it; 0 until the first enable.
  uint64_t hide_ = 0;
};

// The manager turns the player to the level's start marker after the controller has read its
// facing; this hands the new facing to the controller, so walking follows the view.
class PlayerFacingSync : public ct::Component {
 public:
  void start() override {
    if (auto* fpc = getComponent<ct::FirstPersonController>()) {
      const ct::Vec3 f = transform().forward();
      // The yaw is measured from +z towards +x, so x comes first in atan2: facing (0, 0, 1) gives
      // 0 degrees and facing (1, 0, 0) gives 90. The pitch is set to 0, so the level starts with a
      // straight look ahead.
      fpc->setYawPitch(glm::degrees(std::atan2(f.x, f.z)), 0.f);
    }
  }
};

using ui::at;
using ui::center;

// Depth-first search that tests the object itself before its children, so a parent wins over a
// descendant of the same name, and an earlier child's whole subtree is searched before the next
// child. The active state is not checked, so hidden objects are found too.
ct::GameObject* findIn(ct::GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findIn(*c, name)) return f;
  return nullptr;
}

// A popup whose buttons are laid out by the caller: returns the panel row slot for button i of n.
ui::Place buttonSlot(int i, int n) {
  ui::Place s = ui::rowSlot(at(0.5f, 0.f).by(0.f, 40.f).sized(0.f, 72.f), i, n, 220.f, 28.f);
  // The anchor is set again after rowSlot so that each slot hangs from the bottom centre of the
  // panel, whatever anchor the row helper gave it.
  s.anchor = {0.5f, 0.f};
  return s;
}

// Builds a popup without its standard buttons. Callers add their own with dialogButton, and must
// not expect the ok, yes or no buttons that the plain ui::popup calls further down rely on.
ui::Popup dialog(ct::GameObject& parent, const char* name, const char* title, const char* message,
                 ct::Vec2 size = {680.f, 420.f}) {
  ui::PopupOptions o;
  o.buttons = ui::PopupButtons::None;
  o.size = size;
  return ui::popup(parent, name, title, message, o);
}

// Adds button i of n to a dialog's panel. The object name joins the dialog's name and the suffix,
// so "Resume" on the pause dialog becomes "PauseDialog_Resume"; renaming a dialog therefore
// renames its buttons as well. The same n must be passed for each button of a dialog, or the slots
// won't line up.
ct::Button& dialogButton(const ui::Popup& p, const std::string& suffix, const char* text, int i, int n,
                         std::function<void()> fn, ui::Style style = ui::Style::Primary) {
  return ui::button(*p.panel, p.root->name() + "_" + suffix, text, buttonSlot(i, n), std::move(fn), style);
}

// Makes the three stars of a completion dialog and returns them from left to right, named by the
// prefix and 0 to 2. With a step of 110 their x offsets are -110, 0 and 110, so the middle one
// sits on the panel's centre line.
std::vector<ct::Ref<ct::GameObject>> stars(const ui::Popup& p, const char* prefix) {
  std::vector<ct::Ref<ct::GameObject>> out;
  for (int i = 0; i < 3; ++i) {
    auto& s = ui::star(*p.panel, prefix + std::to_string(i),
                       at(0.5f, 1.f).by(static_cast<float>(i - 1) * 110.f, -130.f).sized(90.f, 90.f));
    // A centred pivot makes a star grow evenly around its own middle when its scale changes.
    s.getComponent<ct::UIRect>()->pivot = {0.5f, 0.5f};
    s.gameObject().transform().setLocalScale(ct::Vec3(0.1f));  // the completion grows them to 1
    out.emplace_back(&s.gameObject());
  }
  return out;
}

// A warning line over the middle of the screen; the manager shows and hides the label's object.
ct::TextLabel& warning(ct::GameObject& parent, const char* name, const char* text, float y) {
  auto& l = ui::label(parent, name, text, at(0.5f, 0.5f).by(0.f, y).sized(900.f, 70.f), ui::fonts::heading,
                      ui::palette::danger);
  l.bold = true;
  l.gameObject().setActive(false);
  return l;
}

// What the scene builder still needs once the screen is built: the canvas for the control HUD list
// and level 1, the button for the manager. The scene owns both objects; these are plain pointers
// to them.
struct ObjectivesScreen {
  ct::GameObject* canvas = nullptr;
  ct::GameObject* button = nullptr;
};

// The objectives button and the screen it opens: a tab per animal of each care level, one
// checklist per tab with the tick marks the care volumes switch on.
ObjectivesScreen buildObjectivesScreen(ct::Scene& s, ObjectivesHandling& oh, Objectivesviewing& ov,
                                       std::function<void()> open) {
  ObjectivesScreen out;
  auto& canvas = ui::canvasRoot(s, "ObjectivesCanvas", 20).gameObject();
  out.canvas = &canvas;
  // Sits 92 units below the pause button, which shares the same right-hand inset of 20. The click
  // handler comes from the caller because what it opens depends on the career being played.
  auto& button = ui::button(canvas, std::string(gameplay::names::ObjectivesButton), "Tasks",
                            at(1.f, 1.f).by(-20.f, -112.f).sized(150.f, 64.f), std::move(open), ui::Style::Secondary);
  out.button = &button.gameObject();

  auto& panelImg = ui::panel(canvas, "ObjPanel", ui::fillParent(36.f));
  auto& panel = panelImg.gameObject();
  // The panel takes the touches that land between its buttons, so they don't reach the controls
  // underneath.
  panelImg.raycastTarget = true;
  // Closed at the start. The button and the notices hang on the canvas and not on this panel, so
  // they can be shown while it is hidden.
  panel.setActive(false);
  ov.ObjPanel = &panel;
  ui::title(panel, "ObjPanelTitle", "Objectives", at(0.5f, 1.f).by(0.f, -20.f).sized(600.f, 64.f), ui::fonts::heading)
      .getComponent<ct::UIRect>()
      ->pivot = {0.5f, 1.f};
  ui::bind(ui::button(panel, std::string(gameplay::names::CloseObjectives), "Close",
                      at(1.f, 1.f).by(-20.f, -20.f).sized(150.f, 64.f), {}, ui::Style::Neutral),
           ov, &Objectivesviewing::CloseObjectives);

  auto& pages = ui::group(panel, "Pages", at(0.62f, 0.45f).sized(700.f, 460.f));
  // The one page left active, so the first opening shows this hint; each checklist page below
  // starts hidden.
  auto& empty = ui::group(pages, "EmptyObjectives");
  ui::body(empty, "EmptyObjectivesText", "Choose an animal on the left to see what it still needs.",
           ui::fillParent(20.f));
  ov.EmptyObjectives = &empty;

  struct Row {
    const char* text;
    // Points at the ObjectivesHandling field that receives the finished tick image. With null the
    // row gets its box and text but no tick.
    ct::Ref<ct::GameObject>* tick;
  };
  // Builds one hidden page under parent and hands its tick images to the fields the rows point at.
  // An empty heading or an empty row list is allowed. The lambda captures locals by reference, so
  // it must not be kept beyond this function.
  auto checklist = [&](ct::GameObject& parent, const char* name, const char* heading, std::vector<Row> rows,
                       void (Objectivesviewing::*back)()) -> ct::GameObject& {
    auto& page = ui::group(parent, name);
    page.setActive(false);
    ui::label(page, std::string(name) + "Heading", heading, at(0.5f, 1.f).by(0.f, -10.f).sized(640.f, 50.f),
              ui::fonts::heading)
        .getComponent<ct::UIRect>()
        ->pivot = {0.5f, 1.f};
    for (size_t i = 0; i < rows.size(); ++i) {
      // Rows are laid from the top down: the first at -90, the second at -160, the third at -230.
      // Each is 60 high, which leaves a gap of 10.
      const float y = -90.f - 70.f * static_cast<float>(i);
      auto& row = ui::group(page, std::string(name) + "Row" + std::to_string(i),
                            at(0.5f, 1.f).by(0.f, y).sized(620.f, 60.f));
      ui::image(row, std::string(name) + "Box" + std::to_string(i), "panel", at(0.f, 0.5f).by(0.f, 0.f).sized(52.f, 52.f),
                ui::palette::barTrack);
      ui::label(row, std::string(name) + "Task" + std::to_string(i), rows[i].text,
                at(0.f, 0.5f).by(72.f, 0.f).sized(540.f, 52.f), ui::fonts::body, ui::palette::ink,
                ct::TextAlign::MiddleLeft);
      // The tick lies exactly over its box, with the same anchor, offset and size, so switching it
      // on fills the box without moving the text.
      if (rows[i].tick) {
        auto& tick = ui::image(row, std::string(name) + "Tick" + std::to_string(i), "tick",
                               at(0.f, 0.5f).by(0.f, 0.f).sized(52.f, 52.f), ui::palette::secondary);
        tick.gameObject().setActive(false);  // hidden until the objective is met
        *rows[i].tick = &tick.gameObject();
      }
    }
    // Lists nested inside another page pass null here, because the outer page already carries the
    // Back button.
    if (back)
      ui::bind(ui::button(page, std::string(name) + "_Back", "Back", at(0.5f, 0.f).by(0.f, 10.f).sized(200.f, 60.f),
                          {}, ui::Style::Neutral),
               ov, back);
    return page;
  };

  // Level 7: two dogs share one tab; a two-way switch picks whose list is shown.
  auto& dogL7 = checklist(pages, "DogObjectivesL7", "Level 7: The Dogs", {}, &Objectivesviewing::OpenEmptyObjectivesL7);
  // This page has no rows of its own. It holds the two dogs' lists as children, so hiding it hides
  // both of them along with their switch.
  ov.DogObjectivesL7 = &dogL7;
  auto& dogSwitch = dogL7.addComponent<ObjPanelHandeling>();
  auto& inky = checklist(dogL7, "InkyObjectivesL7", "",
                         {{"Serve food to Inky", &oh.L7DogTick1},
                          {"Take Inky to the play area", &oh.L7DogTick2},
                          {"Walk Inky to the end of the track", &oh.L7DogTick3}},
                         nullptr);
  // Undoes the hidden state that checklist gives each page, so the tab opens on Inky's list while
  // Daisy's waits behind it. Exactly one of the two should be visible, as they cover the same
  // area.
  inky.setActive(true);
  auto& daisy = checklist(dogL7, "DaisyObjectivesL7", "",
                          {{"Serve food to Daisy", nullptr}, {"Take Daisy to the play area", nullptr}}, nullptr);
  dogSwitch.Dog1Objectives = &inky;
  dogSwitch.Dog2Objectives = &daisy;
  // These two buttons drive the switch component on the page and not Objectivesviewing, so
  // changing dogs doesn't leave the tab.
  ui::bind(ui::button(dogL7, "InkyTab", "Inky", at(0.5f, 1.f).by(-110.f, -60.f).sized(180.f, 52.f)), dogSwitch,
           &ObjPanelHandeling::onDog1Selected);
  ui::bind(ui::button(dogL7, "DaisyTab", "Daisy", at(0.5f, 1.f).by(110.f, -60.f).sized(180.f, 52.f)), dogSwitch,
           &ObjPanelHandeling::onDog2Selected);

  using OV = Objectivesviewing;
  // Each of the remaining pages is tied to two things that must agree: the tick fields of its own
  // level and animal, and the Back operation of its own level.
  ov.DogObjectivesL8 = &checklist(pages, "DogObjectivesL8", "Level 8: Inky",
                                  {{"Serve water to Inky", &oh.L8DogTick1}, {"Give Inky a bath", &oh.L8DogTick2}},
                                  &OV::OpenEmptyObjectivesL8);
  ov.CatObjectivesL8 = &checklist(pages, "CatObjectivesL8", "Level 8: Luna", {{"Serve food to Luna", &oh.L8CatTick1}},
                                  &OV::OpenEmptyObjectivesL8);
  ov.HorseObjectivesL8 = &checklist(pages, "HorseObjectivesL8", "Level 8: The Horse",
                                    {{"Serve food to the horse", &oh.L8HorseTick1}}, &OV::OpenEmptyObjectivesL8);
  ov.DogObjectivesL9 = &checklist(pages, "DogObjectivesL9", "Level 9: Inky",
                                  {{"Find Inky a new home", &oh.L9DogTick1}}, &OV::OpenEmptyObjectivesL9);
  ov.CatObjectivesL9 = &checklist(pages, "CatObjectivesL9", "Level 9: Luna",
                                  {{"Serve water to Luna", &oh.L9CatTick1}, {"Serve food to Luna", &oh.L9CatTick2}},
                                  &OV::OpenEmptyObjectivesL9);
  ov.HorseObjectivesL9 = &checklist(pages, "HorseObjectivesL9", "Level 9: The Horse",
                                    {{"Serve water to the horse", &oh.L9HorseTick1}}, &OV::OpenEmptyObjectivesL9);
  ov.CatObjectivesL10 = &checklist(pages, "CatObjectivesL10", "Level 10: Luna",
                                   {{"Find Luna a new home", &oh.L10CatTick1}}, &OV::OpenEmptyObjectivesL10);
  ov.HorseObjectivesL10 = &checklist(pages, "HorseObjectivesL10", "Level 10: The Horse",
                                     {{"Serve food to the horse", &oh.L10HorseTick1}}, &OV::OpenEmptyObjectivesL10);

  // Tabs down the left side.
  struct Tab {
    const char* name;
    const char* text;
    void (OV::*op)();
  };
  // The order here is the order on screen from top to bottom. Each operation opens the page its
  // label names, and the plain Overview entry leads back to the hint page.
  const Tab tabs[] = {
      {"Tab_Overview", "Overview", &OV::OpenEmptyObjectives},  {"Tab_L7Dogs", "L7 Dogs", &OV::OpenDogObjectivesL7},
      {"Tab_L8Dog", "L8 Inky", &OV::OpenDogObjectivesL8},      {"Tab_L8Cat", "L8 Luna", &OV::OpenCatObjectivesL8},
      {"Tab_L8Horse", "L8 Horse", &OV::OpenHorseObjectivesL8}, {"Tab_L9Dog", "L9 Inky", &OV::OpenDogObjectivesL9},
      {"Tab_L9Cat", "L9 Luna", &OV::OpenCatObjectivesL9},      {"Tab_L9Horse", "L9 Horse", &OV::OpenHorseObjectivesL9},
      {"Tab_L10Cat", "L10 Luna", &OV::OpenCatObjectivesL10},   {"Tab_L10Horse", "L10 Horse", &OV::OpenHorseObjectivesL10},
  };
  auto& tabColumn = ui::group(panel, "Tabs", at(0.f, 0.5f).by(30.f, -20.f).sized(220.f, 560.f));
  // The bound is written out and has to match the number of entries in tabs; a larger one would
  // read past the array, a smaller one would drop the last tabs.
  for (int i = 0; i < 10; ++i) {
    // The step of 54 leaves 6 units between buttons 48 high. The first lies at -28 and the tenth
    // at -514, within the column's height of 560.
    ui::Place p = at(0.5f, 1.f).by(0.f, -28.f - 54.f * static_cast<float>(i)).sized(200.f, 48.f);
    ui::bind(ui::button(tabColumn, tabs[i].name, tabs[i].text, p, {}, ui::Style::Neutral), ov, tabs[i].op);
  }

  // Notices the computer shows over the screen.
  ui::PopupOptions ok;
  // Both notices share these options and keep the default buttons, which is why their ok pointer
  // can be bound directly below.
  ok.size = {560.f, 320.f};
  auto takenIn = ui::popup(canvas, "TakenInPopUp", "Taken In", "The animal has moved into its new cage.", ok);
  ui::bind(*takenIn.ok, ov, &OV::TakenInPopUpClose);
  ov.TakenInPopUp = takenIn.root;
  auto toBeAdopted = ui::popup(canvas, "ToBeAdoptedPopUp", "Ready for Adoption",
                               "This animal is healthy and happy, and ready for a new family.", ok);
  ui::bind(*toBeAdopted.ok, ov, &OV::ToBeAdoptedPopUpClose);
  ov.ToBeAdoptedPopUp = toBeAdopted.root;
  return out;
}

// The briefing lines in level order, with the first for level 1. The seventh, about food, play and
// a walk for Inky, belongs with the Level 7 checklist. Inserting or removing a line shifts every
// later level's text.
std::vector<std::string> storyTexts() {
  return {
      "Welcome to the shelter! Take a look around your new workplace.",
      "Get to know the yard: the play area, the shelters, the track and the stables.",
      "Visit the doctor's room, the bathroom and the shelter room.",
      "Meet the animals in their cages and in the stables.",
      "Take new animals into the shelter from your computer.",
      "Buy supplies for the animals on your computer.",
      "Care for Inky: food, play and a walk.",
      "Water and a bath for Inky, and food for Luna and the horse.",
      "Inky is going to a new home; look after Luna and the horse.",
      "Luna finds a new home; feed the horse.",
      "The shelter is running smoothly. Keep it up!",
      "The last day of the season. Make it count!",
  };
}

}  // namespace

namespace gameplay {

// Searches the roots of the current engine one after another. The walk over the roots can't be
// stopped early, so the test on found keeps the first match from being replaced by a later one.
// Returns null if no object has the name.
ct::GameObject* findObject(std::string_view name) {
  ct::GameObject* found = nullptr;
  ct::Engine::current().forEachRoot([&](ct::GameObject& r) {
    if (!found) found = findIn(r, name);
  });
  return found;
}

// Looks only at the first object with the name. If that object isn't a button the result is null,
// even when a button of the same name comes later in the scene.
ct::Button* findButton(std::string_view name) {
  auto* o = findObject(name);
  return o ? o->getComponent<ct::Button>() : nullptr;
}

}  // namespace gameplay

// Builds the scene in one pass, and the order matters. The manager comes first, then the grounds
// that supply the start point, the level roots, the HUD and the screens. The player and the
// manager's remaining references follow once the canvases exist, and level 1 comes last because it
// uses nearly all of them.
void buildGameplayScene(ct::Scene& s) {
  using namespace gameplay;

  // ---- sky, fog and sunlight ----
  ct::RenderSettings::setSky({0.42f, 0.64f, 0.92f, 1}, {0.86f, 0.90f, 0.93f, 1});
  ct::RenderSettings::setAmbientLight({0.50f, 0.50f, 0.52f, 1});
  ct::RenderSettings::setFog(true);
  ct::RenderSettings::setFogMode(ct::FogMode::Linear);
  // The same colour as the second sky colour, so distant ground fades into the sky without a
  // visible edge.
  ct::RenderSettings::setFogColor({0.86f, 0.90f, 0.93f, 1});
  ct::RenderSettings::setFogStartDistance(30.f);
  // With linear fog, things are clear up to 30 units, half faded at 75 and fully hidden from 120.
  // That is short of the 140 units between the two environments.
  ct::RenderSettings::setFogEndDistance(120.f);
  auto& sun = s.create("Sun");
  // For a directional light only the rotation matters, so the sun gets no position.
  sun.transform().setRotation(ct::eulerDeg(50.f, -30.f, 0.f));
  auto& light = sun.addComponent<ct::Light>();
  light.type = ct::LightType::Directional;
  light.color = {1.f, 0.96f, 0.88f, 1};
  light.intensity = 1.1f;

  // Created first so its start runs before the player's and the levels'.
  auto& gmObj = s.create(std::string(names::GameManager));
  auto& gm = gmObj.addComponent<gameManager>();

  // ---- environments ----
  auto& envs = s.create("Environments");
  auto& shelterEnv = envs.createChild("ShelterEnvironment");
  auto& storeEnv = envs.createChild("StoreEnvironment");
  // Both environments are filled while switched off. The manager receives them through
  // EnvContainer.
  shelterEnv.setActive(false);
  storeEnv.setActive(false);
  const Grounds grounds = buildShelterGrounds(shelterEnv);
  storeEnv.transform().setLocalPosition({140.f, 0.f, 0.f});  // far enough that neither is drawn with the other
  // The returned start is relative to the store's environment, while the start markers hang from a
  // root at the origin, so the environment's offset is added here. It must stay equal to the
  // position set just above.
  const ct::Vec3 storeStart = buildStoreGrounds(storeEnv) + ct::Vec3(140.f, 0.f, 0.f);
  auto& managerEnv = storeEnv.createChild("ManagerModeEnvironment");
  auto& customerEnv = storeEnv.createChild("CustomerModeEnvironment");
  // The two store modes are alternatives, and the manager's side is the one left on.
  customerEnv.setActive(false);
  gm.ManagerModeEnvironment = &managerEnv;
  gm.CustomerModeEnvironment = &customerEnv;

  // ---- level roots and start markers, in level order ----
  auto& shelterLevels = s.create(std::string(names::ShelterLevels));
  auto& storeLevels = s.create(std::string(names::StoreLevels));
  auto& shelterStarts = s.create("ShelterStartPositions");
  auto& storeStarts = s.create("StoreStartPositions");
  // The containers are off and so is each level inside them. Showing a career's container
  // therefore reveals no level until one of its children is switched on as well.
  for (auto* c : {&shelterLevels, &storeLevels, &shelterStarts, &storeStarts}) c->setActive(false);
  // Names count from 1 and child indexes from 0, so child 0 is "ShelterLevel1", the name kept in
  // names::Level1. Levels and start markers are made in the same loop so that equal indexes belong
  // together.
  for (int i = 0; i < kLevelSlots; ++i) {
    const std::string n = std::to_string(i + 1);
    shelterLevels.createChild("ShelterLevel" + n).setActive(false);
    storeLevels.createChild("StoreLevel" + n).setActive(false);
    auto& a = shelterStarts.createChild("ShelterStart" + n);
    // All shelter levels begin at the same spot with the same facing. A local position is enough
    // because the marker root stays at the origin.
    a.transform().setLocalPosition(grounds.playerStart);
    a.transform().setLocalRotation(ct::eulerDeg(0.f, grounds.playerStartYaw, 0.f));
    auto& b = storeStarts.createChild("StoreStart" + n);
    b.transform().setLocalPosition(storeStart);
  }
  // These three lists run in parallel, with index 0 for the shelter and 1 for the store. A new
  // career needs an entry at the same index in each.
  gm.ModeContainer = {&shelterLevels, &storeLevels};
  gm.EnvContainer = {&shelterEnv, &storeEnv};
  gm.ModePositionContainer = {&shelterStarts, &storeStarts};
  gm.AllLevelsData.resize(kLevelSlots);  // no time limits: the tour levels are never timed
  gm.StoryTxt = storyTexts();

  // ---- shared objective flags ----
  auto& objectivesObj = s.create("ObjectivesHandling");
  auto& oh = objectivesObj.addComponent<ObjectivesHandling>();

  // ---- HUD ----
  auto& hudCanvas = ui::canvasRoot(s, "HUDCanvas", 10);
  auto& hud = ui::group(hudCanvas.gameObject(), "HUD");
  auto& bar = ui::panel(hud, "InstructionBar", at(0.5f, 1.f).by(0.f, -16.f).sized(760.f, 64.f));
  // The bar lies across the top of the view, so it lets touches through instead of blocking them.
  bar.raycastTarget = false;
  auto& instruction = ui::label(bar.gameObject(), "InstructionText", "", ui::fillParent(8.f), ui::fonts::body);
  auto& arrow = ui::image(hud, "PointerArrow", "arrow", at(0.5f, 1.f).by(0.f, -96.f).sized(64.f, 64.f),
                          ui::palette::primary);
  arrow.raycastTarget = false;
  // PointerArrowPulse looks for this component on its own object when its time is up, so the two
  // must stay together on the arrow.
  arrow.gameObject().addComponent<PointerArrowOff>();
  arrow.gameObject().addComponent<PointerArrowPulse>();
  arrow.gameObject().setActive(false);
  ui::bind(ui::button(hud, std::string(names::PauseButton), "II", at(1.f, 1.f).by(-20.f, -20.f), {}, ui::Style::Icon),
           gm, &gameManager::Pause);

  auto& stats = ui::group(hud, "Stats");
  auto& coins = ui::panel(stats, "CoinCounter", at(0.f, 1.f).by(20.f, -20.f).sized(190.f, 64.f));
  ui::image(coins.gameObject(), "CoinIcon", "coin", at(0.f, 0.5f).by(10.f, 0.f).sized(44.f, 44.f), ui::palette::accent);
  auto& coinText = ui::label(coins.gameObject(), "CoinText", " 0", at(0.f, 0.5f).by(64.f, 0.f).sized(110.f, 50.f),
                             ui::fonts::body, ui::palette::ink, ct::TextAlign::MiddleLeft);
  auto& balance = ui::panel(stats, "UserBalance", at(0.f, 1.f).by(20.f, -96.f).sized(380.f, 64.f));
  balance.gameObject().setActive(false);
  auto& balanceText = ui::label(balance.gameObject(), "UserBalanceText", "650.00",
                                at(0.f, 0.5f).by(14.f, 0.f).sized(170.f, 50.f), ui::fonts::body, ui::palette::ink,
                                ct::TextAlign::MiddleLeft);
  // A child of the balance panel, so it appears and disappears with it.
  auto& watchBtn = ui::button(balance.gameObject(), "WatchVideoBtn", "+ $100",
                              at(1.f, 0.5f).by(-8.f, 0.f).sized(170.f, 52.f), {}, ui::Style::Secondary);
  ui::bind(watchBtn, gm, &gameManager::WatchVideo);
  auto& timeUi = ui::panel(stats, "TimeUi", at(1.f, 1.f).by(-124.f, -20.f).sized(200.f, 64.f));
  timeUi.gameObject().setActive(false);
  auto& clock = ui::label(timeUi.gameObject(), "gamePlayTime", "00:00:00", ui::fillParent(6.f), ui::fonts::body);
  auto& tapHint = ui::label(hud, "TapItemIndication", "Tap an item to scan it",
                            at(0.5f, 0.f).by(0.f, 200.f).sized(600.f, 50.f), ui::fonts::body);
  tapHint.gameObject().setActive(false);

  // ---- touch controls and the interaction HUD ----
  auto& controllerCanvas = ui::canvasRoot(s, "ControllerCanvas", 15);
  auto& touch = ct::buildTouchControls(controllerCanvas.gameObject());
  auto& imObj = s.create("InteractionManager");
  auto& im = imObj.addComponent<ct::InteractionManager>();
  // The interaction HUD is built by hand just below and passed in, so the manager must not build a
  // second one. Its object and canvas are needed further down for gameManager's own lists.
  im.buildHud = false;
  auto& ihud = ct::buildInteractionHud(imObj);
  im.hud = &ihud;

  // ---- objectives screen ----
  auto& ovHolder = s.create("Objectivesviewing");
  auto& ov = ovHolder.addComponent<Objectivesviewing>();
  // The button handlers below outlive this function, so they capture Refs and test them before use
  // instead of holding raw pointers or references to locals.
  ct::Ref<gameManager> gmRef(&gm);
  ct::Ref<Objectivesviewing> ovRef(&ov);
  ct::Ref<ct::GameObject> storeRef(&storeLevels);
  // One button serves both careers: the store's levels open their own goals panel.
  auto objectives = buildObjectivesScreen(s, oh, ov, [gmRef, ovRef, storeRef] {
    // The manager's current LevelParent tells the careers apart. When it is the store's container,
    // the manager opens the store goals; in any other case, including no parent at all, the
    // shelter's objectives screen opens.
    if (gmRef && storeRef && gmRef->LevelParent.get() == storeRef.get()) gmRef->OpenObjectives();
    else if (ovRef) ovRef->OpenObjectives();
  });
  // The whole touch canvas goes, so the keyboard and mouse stop with the joystick (the player
  // kit reads that canvas as "the player has control").
  ov.TouchControls = &controllerCanvas.gameObject();
  // The whole HUD group goes here, so the instruction bar, the pause button and the counters are
  // all covered by the one reference.
  ov.Hud = &hud;

  // ---- dialogs, warnings and popups ----
  auto& dialogs = ui::canvasRoot(s, "DialogsCanvas", 60).gameObject();
  using GM = gameManager;
  // Shorthand for tying a button to a gameManager method. The dialog buttons are created with an
  // empty callback and get their action through this.
  auto bind = [&gm](ct::Button& b, void (GM::*op)()) { ui::bind(b, gm, op); };

  auto pause = dialog(dialogs, "PauseDialog", "Paused", "Take a breather. The animals will wait for you.");
  bind(dialogButton(pause, "Resume", "Resume", 0, 3, {}, ui::Style::Secondary), &GM::Resume);
  bind(dialogButton(pause, "Settings", "Settings", 1, 3, {}, ui::Style::Neutral), &GM::Setting);
  bind(dialogButton(pause, "Menu", "Menu", 2, 3, {}), &GM::Menu);

  auto complete = dialog(dialogs, "LevelCompleteDialog", "Level Complete!", "", {700.f, 440.f});
  complete.message->text = "Great work, caretaker!";
  // Moves the message 40 units down to leave room for the row of stars above it. The other
  // completion dialog does the same.
  complete.message->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -40.f};
  // The manager keeps the star objects so they can be grown when the level ends. They must stay in
  // left-to-right order, as stars returns them.
  gm.LevelCompleteStars = stars(complete, "LevelCompleteStar");
  bind(dialogButton(complete, "Next", "Next", 0, 3, {}, ui::Style::Secondary), &GM::Next);
  bind(dialogButton(complete, "Retry", "Retry", 1, 3, {}, ui::Style::Neutral), &GM::Retry);
  bind(dialogButton(complete, "Menu", "Menu", 2, 3, {}), &GM::Menu);

  auto gameDone = dialog(dialogs, "GameCompleteDialog", "All Levels Complete!", "", {700.f, 440.f});
  gameDone.message->text = "You have done it all. Thank you for caring!";
  gameDone.message->getComponent<ct::UIRect>()->anchoredPosition = {0.f, -40.f};
  gm.GameCompleteStars = stars(gameDone, "GameCompleteStar");
  bind(dialogButton(gameDone, "Retry", "Retry", 0, 2, {}, ui::Style::Neutral), &GM::Retry);
  bind(dialogButton(gameDone, "Menu", "Menu", 1, 2, {}), &GM::Menu);

  // Has no button, so the player can't dismiss it; it has to be closed from code.
  auto adLoading = dialog(dialogs, "AdLoadingPanel", "One Moment", "Loading ad...", {520.f, 280.f});

  // The controls dialog's OK is its first child: it grows in a few seconds after the dialog opens.
  auto& controls = ui::background(dialogs, "ControlsInstructionDialog", ui::palette::backdrop, true).gameObject();
  auto& controlsOk = ui::button(controls, "ControlsInstructionDialog_OK", "OK", at(0.5f, 0.5f).by(0.f, -200.f).sized(240.f, 72.f));
  controlsOk.gameObject().transform().setLocalScale(ct::Vec3(0.01f));
  bind(controlsOk, &GM::CloseControlsInstructionPanel);
  // This panel comes after the OK button among the children and must not cover it. Its lower edge
  // is at 50 - 180 = -130 and the button's upper edge at -200 + 36 = -164, which leaves 34 units
  // between them.
  auto& controlsPanel = ui::panel(controls, "ControlsInstructionPanel", center().by(0.f, 50.f).sized(760.f, 360.f));
  ui::title(controlsPanel.gameObject(), "ControlsInstructionTitle", "How to Play",
            at(0.5f, 1.f).by(0.f, -60.f).sized(600.f, 60.f), ui::fonts::heading);
  ui::body(controlsPanel.gameObject(), "ControlsInstructionText",
           "Walk with the joystick on the left or W A S D. Look around by dragging on the right half of the "
           "screen or holding the right mouse button. Tap Use or press E to pick things up, put them down, "
           "sit and open doors.",
           center().by(0.f, -30.f).sized(680.f, 220.f));
  controls.setActive(false);

  auto failed = dialog(dialogs, "LevelFailedDialog", "Time's Up", "Don't worry, every caretaker has busy days. Try again!");
  bind(dialogButton(failed, "Retry", "Retry", 0, 2, {}, ui::Style::Secondary), &GM::Retry);
  bind(dialogButton(failed, "Menu", "Menu", 1, 2, {}), &GM::Menu);

  // The order is fixed: pause 0, level complete 1, game complete 2, ad loading 3, controls 4,
  // failed 5. Code that picks a dialog by index relies on it, so new dialogs belong at the end.
  gm.Dialogs = {pause.root, complete.root, gameDone.root, adLoading.root, &controls, failed.root};
  gm.ControlsInstructionPanel = &controls;

  auto story = ui::popup(dialogs, "Story", "Today's Task", "");
  ui::bind(*story.ok, gm, &GM::OK_Objective);
  gm.Story = story.root;
  // The message is created empty, and this label is where the level's briefing text goes.
  gm.textComp = story.message;

  gm.BasketWarningText = &warning(dialogs, "BasketWarningText", "Pick Up A Basket First", 120.f);
  gm.PickItemsWarningText = &warning(dialogs, "PickItemsWarningText", "Take The Items Out Of The Box First", 40.f);
  gm.TrashBinWarningText = &warning(dialogs, "TrashBinWarningText", "", -40.f);

  ui::PopupOptions yesNo;
  yesNo.buttons = ui::PopupButtons::YesNo;
  auto basketFull = ui::popup(dialogs, "BasketFullWarningPopup", "Basket Full",
                              "Your basket cannot hold any more. Empty it and start your shopping again?", yesNo);
  // The Yes/No options guarantee the yes and no buttons bound here. The ad permission popup below
  // reuses the same options for the same reason.
  bind(*basketFull.yes, &GM::Yes_BasketFullPopup);
  bind(*basketFull.no, &GM::No_BasketFullPopup);
  gm.BasketFullWarningPopup = basketFull.root;
  auto loan = ui::popup(dialogs, "BankLoanPopup", "Bank Loan",
                        "The bank has lent you money to set up your store. Spend it wisely!");
  bind(*loan.ok, &GM::OK_BankLoanPopup);
  gm.BankLoanPopup = loan.root;

  auto permission = ui::popup(dialogs, "PermissionForAd", "Need More Money?",
                              "Watch a short video to get $ 100.00 for your store.", yesNo);
  bind(*permission.yes, &GM::WatchVideo_yes);
  bind(*permission.no, &GM::WatchVideo_No);
  auto noNet = ui::popup(dialogs, "CheckInternet", "No Connection",
                         "Please check your internet connection and try again.");
  bind(*noNet.ok, &GM::Ok_CheckInternet);
  auto noAd = ui::popup(dialogs, "AdNotAvailable", "No Video", "No video is available right now. Try again later.");
  // Shares its handler with the connection notice, so a change to Ok_CheckInternet affects both
  // popups.
  bind(*noAd.ok, &GM::Ok_CheckInternet);
  auto rewarded = ui::popup(dialogs, "youAreRewarded", "Reward!", "$ 100.00 has been added to your balance.");
  bind(*rewarded.ok, &GM::ok_RewardedPannel);
  gm.PermissionForAd = permission.root;
  gm.CheckInternet = noNet.root;
  gm.AdNotAvailable = noAd.root;
  gm.youAreRewarded = rewarded.root;
  gm.WatchVideoBtn = &watchBtn.gameObject();

  // The coin counter and its refusal notice (the computer asks for it below 15 coins).
  auto& coinBg = ui::background(dialogs, "CoinsPopUpBG", ui::palette::backdrop, true).gameObject();
  // The backdrop is an object of its own and not part of the notice, so whoever shows or hides the
  // notice must switch both.
  coinBg.setActive(false);
  auto notEnough = ui::popup(dialogs, "NotEnoughCoins", "Not Enough Coins",
                             "You need at least 15 coins. Care for the animals to earn more.");
  // The system lives on the coin panel in the HUD, while the notice and backdrop it refers to are
  // on the dialogs canvas, which is why they are handed over explicitly.
  auto& coinSystem = coins.gameObject().addComponent<CoinSystem>();
  coinSystem.text = &coinText;
  coinSystem.NotEnoughCoins = notEnough.root;
  coinSystem.PopUpBG = &coinBg;
  ct::Ref<ct::GameObject> notEnoughRef(notEnough.root), coinBgRef(&coinBg);
  // Hides the notice and its backdrop together; leaving the backdrop up would keep covering the
  // screen. The manager is only told of the click if it still exists.
  ui::bind(*notEnough.ok, coinSystem, [gmRef, notEnoughRef, coinBgRef] {
    setShown(notEnoughRef, false);
    setShown(coinBgRef, false);
    if (gmRef) gmRef->buttonClick();
  });

  // ---- loading screen ----
  ct::registerSprite("loading_ad", {480.f, 270.f});
  // The number 100 is the highest among the canvases here, above the dialogs at 60, the objectives
  // at 20, the touch controls at 15 and the HUD at 10, so loading covers them all.
  auto& loadingCanvas = ui::canvasRoot(s, "LoadingCanvas", 100);
  auto& loading = ui::background(loadingCanvas.gameObject(), "Loading", ui::palette::background, true).gameObject();
  auto& loadingTitle = ui::image(loading, "LoadingTitile", "paw", center().by(0.f, 60.f).sized(200.f, 200.f),
                                 ui::palette::primary);
  ui::title(loading, "LoadingText", "Loading...", center().by(0.f, -120.f).sized(600.f, 70.f));
  loading.setActive(false);
  gm.Loading = &loading;
  gm.LoadingTitile = &loadingTitle;
  // A sprite name and not an object; it must match the name registered at the start of this
  // section.
  gm.LoadingAd = "loading_ad";

  // ---- the player ----
  auto& player = s.create(std::string(names::Player));
  player.setTag("Player");
  // The same point and facing as the shelter's start markers, so the player already stands in a
  // sensible place before the manager moves it.
  player.transform().setPosition(grounds.playerStart);
  player.transform().setRotation(ct::eulerDeg(0.f, grounds.playerStartYaw, 0.f));
  auto& fpc = player.addComponent<ct::FirstPersonController>();
  fpc.controlsCanvas = &controllerCanvas.gameObject();
  fpc.touchControls = &touch;
  // Works only because the manager, created first, has already turned the player when this start
  // runs. If the manager were created later, the controller would be given the old facing.
  player.addComponent<PlayerFacingSync>();
  im.player = &fpc;

  // ---- the manager's HUD references ----
  gm.hud = &hud;
  // Two fields differ only in the case of the first letter: hud is the whole HUD group, Hud just
  // the counters inside it. Swapping them would take the instruction bar and pause button along
  // with the counters.
  gm.Hud = &stats;
  gm.TouchControls = &controllerCanvas.gameObject();
  gm.ControllerCanvas = &controllerCanvas;
  gm.InteractionHud = &ihud.gameObject();
  // The canvases that make up the controls during play. The dialogs and loading canvases are left
  // out, so whatever is done to this list doesn't touch them.
  gm.ControlHuds = {&hudCanvas, &controllerCanvas, objectives.canvas->getComponent<ct::Canvas>()};
  // The interaction HUD may come without a canvas of its own, and a null entry must not get into
  // the list.
  if (ihud.canvas) gm.ControlHuds.emplace_back(ihud.canvas.get());
  // Each touch part is optional. A missing one turns into null here and is skipped, so
  // MovementButtons holds only objects that exist.
  for (auto* b : {touch.joystick.get() ? &touch.joystick->gameObject() : nullptr,
                  touch.runButton.get() ? &touch.runButton->gameObject() : nullptr,
                  touch.jumpButton.get() ? &touch.jumpButton->gameObject() : nullptr})
    if (b) gm.MovementButtons.emplace_back(b);
  gm.TimeUi = &timeUi.gameObject();
  gm.gamePlayTime = &clock;
  gm.InstructionText = &instruction;
  gm.TapItemIndication = &tapHint.gameObject();
  gm.ObjectivesButton = objectives.button;
  gm.UserBalance = &balance.gameObject();
  gm.UserBalanceText = &balanceText;
  gm.Player = &player;

  // ---- shelter level 1 ----
  DirectorHud dh;
  // This struct is a local that ends with the function, so the level builder has to copy the
  // pointers it wants to keep. The objects they point at belong to the scene.
  dh.hud = &hud;
  dh.touchControlsCanvas = &controllerCanvas.gameObject();
  dh.objectivesCanvas = objectives.canvas;
  dh.pointer = &arrow.gameObject();
  dh.instruction = &instruction;
  // Child 0 is the first level root made in the loop above. It is filled while it and its
  // container are still switched off.
  buildShelterLevel1(*shelterLevels.child(0), dh, grounds);
}

}  // namespace game
