// Tour directors, station triggers and the objectives screen on a small hand-built scene.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "shelter/objectives.h"
#include "shelter/pointer_arrow.h"
#include "shelter/tour.h"
#include "shelter/tour_level1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a level director, a porch station and their user interface without the real level. A test
// loads the scene, which puts the director in its opening state, then brings the controls back if
// it needs them and drops a tagged body into the station.
class ShelterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  ct::GameObject& obj(ct::GameObject& parent, const char* name, bool on) {
    auto& o = parent.createChild(name);
    o.setActive(on);
    return o;
  }

  // One director with the level-1 porch station: enough to see arrival and the final OK.
  void build(ct::Scene& s) {
    auto& gmObj = s.create("GameManager");
    gm = &gmObj.addComponent<game::gameManager>();
    auto& ui = s.create("UI");
    // The canvas sits one level below the object the director holds.
    auto& touchHolder = obj(ui, "TouchHolder", true);
    touchCanvas = &obj(touchHolder, "TouchCanvas", true).addComponent<ct::Canvas>();
    // Here the canvas is on the held object itself, unlike the touch canvas, so the director has
    // to cope with both layouts.
    auto& objHolder = obj(ui, "ObjectivesHolder", true);
    objectivesCanvas = &objHolder.addComponent<ct::Canvas>();
    hud = &obj(ui, "Hud", true);
    bg = &obj(ui, "PopUpBG", false);
    popup = &obj(ui, "PorchPopUp", false);
    // The trail begins visible, so its hiding on arrival can be seen.
    trail = &obj(ui, "PorchFootSteps", true);

    auto& level = s.create("Level1");
    // Set before the director is added, so in an inactive level it does not register itself as the
    // instance.
    level.setActive(directorPresent);
    auto& d = level.addComponent<game::ObjectHandlingL1>();
    d.Hud = hud;
    d.TouchControlsCanvas = &touchHolder;
    d.ObjectivesCanvas = &objHolder;
    d.PopUpBG = bg;
    // The popups share one name and are told apart by the director's fields.
    for (auto* p : {&d.WelcomePopUp, &d.ExplorePopUp, &d.GoToPCPopUp, &d.GoToFoodPopUp, &d.GoToPorchPopUp})
      *p = &obj(ui, "Popup", false);
    d.NoAnimalsObj = &obj(ui, "NoAnimals", false);
    director = &d;

    auto& station = s.create("PorchTrigger");
    station.transform().setPosition({0, 1, 0});
    // A trigger reports the body that enters instead of blocking it. It is centred at height 1,
    // within the reach of a body standing at the origin.
    station.addComponent<ct::BoxCollider>(ct::Vec3(2.f)).isTrigger = true;
    porch = &station.addComponent<game::PorchTriggerL1>();
    porch->PorchPopUp = popup;
    porch->PorchFootSteps = trail;
  }

  void load() {
    engine.addScene("06_GamePlay", [this](ct::Scene& s) { build(s); });
    engine.loadSceneNow(0);
    // Gives the director its start step, which sets the opening state.
    engine.tickFrames(2, 1.0 / 60);
  }

  // A body with a mover, tagged as given, dropped into the station's volume.
  void enter(const char* tag) {
    auto& body = engine.createObject(std::string("Body_") + tag);
    body.setTag(tag);
    // Begins well outside the station and ticks there first, so the later move is a real entry and
    // not a body created inside.
    body.transform().setPosition({5, 0, 5});
    auto& m = body.addComponent<ct::CharacterMover>();
    // With the centre at 0.9 and a height of 1.8, the body reaches from its feet at 0 up to 1.8.
    m.center = {0, 0.9f, 0};
    m.height = 1.8f;
    m.radius = 0.3f;
    engine.tickFrames(3, 0.02);
    body.transform().setPosition({0, 0, 0});
    // Physics needs ticks to notice the overlap. The body then stays where it is, so repeated
    // calls leave several bodies in the station.
    engine.tickFrames(3, 0.02);
  }

  // Puts the director's HUD back as a go-to OK would, so an arrival has something to hide.
  void controlsUp() {
    touchCanvas->setEnabled(true);
    objectivesCanvas->setEnabled(true);
    hud->setActive(true);
    bg->setActive(false);
  }

  ct::MemoryPrefs save;
  ct::Engine engine;
  // Read while the scene is built, so it must be changed before load.
  bool directorPresent = true;
  game::gameManager* gm = nullptr;
  game::ObjectHandlingL1* director = nullptr;
  game::PorchTriggerL1* porch = nullptr;
  ct::Canvas *touchCanvas = nullptr, *objectivesCanvas = nullptr;
  ct::GameObject *hud = nullptr, *bg = nullptr, *popup = nullptr, *trail = nullptr;
};

TEST_F(ShelterTest, OpeningStateHidesTheControlsAndShowsTheStartPopup) {
  load();
  EXPECT_EQ(game::ObjectHandlingL1::instance.get(), director);
  EXPECT_FALSE(touchCanvas->enabled());
  EXPECT_FALSE(objectivesCanvas->enabled());
  EXPECT_TRUE(touchCanvas->gameObject().parent()->activeSelf());  // only the canvas is switched
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_TRUE(director->WelcomePopUp->activeSelf());
  EXPECT_TRUE(director->NoAnimalsObj->activeSelf());
}

TEST_F(ShelterTest, StationIgnoresBodiesNotTaggedPlayer) {
  load();
  controlsUp();
  // The three bodies remain inside the station when the player arrives, and they must not keep it
  // from reacting.
  for (const char* tag : {"Dog", "Food", "Untagged"}) {
    SCOPED_TRACE(tag);
    enter(tag);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(touchCanvas->enabled());
    EXPECT_TRUE(trail->activeSelf());
  }
  enter("Player");
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_FALSE(trail->activeSelf());
  EXPECT_FALSE(touchCanvas->enabled());
  EXPECT_FALSE(objectivesCanvas->enabled());
  EXPECT_FALSE(hud->activeSelf());
}

TEST_F(ShelterTest, StationOfALevelNotBeingPlayedDoesNothing) {
  directorPresent = false;
  load();
  // With its level inactive there is no director, and the station takes that as a sign that its
  // level is not being played.
  EXPECT_FALSE(game::ObjectHandlingL1::instance);
  enter("Player");
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(trail->activeSelf());
}

TEST_F(ShelterTest, FinalStationOkCompletesTheLevelOnce) {
  load();
  controlsUp();
  enter("Player");
  // Confirms that arriving alone does not finish the level; closing the popup does.
  ASSERT_EQ(gm->gameStatus, game::GameStatus::GamePlaying);
  porch->ClosePopUp();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(gm->gameStatus, game::GameStatus::LevelComplete);
  EXPECT_TRUE(gm->IsCompleted);
  // One log entry means the completion ran a single time.
  EXPECT_EQ(ct::log::count("Level Complete"), 1u);
}

TEST_F(ShelterTest, GoToOkRestoresTheControlsAndSetsTheInstruction) {
  load();
  auto& labelObj = engine.createObject("Instruction");
  auto& label = labelObj.addComponent<ct::Text>();
  auto& pointer = engine.createObject("Pointer");
  pointer.setActive(false);
  // The label and pointer are attached after the load, since the opening state does not need them.
  director->IndicationText = &label;
  director->IndicationPointer = &pointer;
  // Follows the popups in their order, welcome, explore, then computer; the last OK ends the chain
  // and gives the controls back.
  director->OK_WelcomePopUp();
  director->OK_ExplorePopUp();
  EXPECT_TRUE(director->GoToPCPopUp->activeSelf());
  EXPECT_TRUE(bg->activeSelf());  // a chain keeps the backdrop
  director->Ok_GoToPCPopUp();
  EXPECT_FALSE(director->GoToPCPopUp->activeSelf());
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_TRUE(touchCanvas->enabled());
  EXPECT_TRUE(objectivesCanvas->enabled());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(label.text, "Go To Your Computer");
  EXPECT_TRUE(pointer.activeSelf());
  // The switch-off is called directly, without waiting for its time to run out.
  pointer.addComponent<game::PointerArrowOff>().Off_Pointer();
  EXPECT_FALSE(pointer.activeSelf());
}

// ---- objectives ----

class ObjectivesTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
  // Makes a separate root object, hidden unless asked otherwise. These tests call the components
  // directly and do not tick the engine.
  ct::GameObject& page(const char* name, bool on = false) {
    auto& o = engine.createObject(name);
    o.setActive(on);
    return o;
  }
  ct::Engine engine;
};

TEST_F(ObjectivesTest, CloseRestoresControlsAndHudWhateverTheyWereBefore) {
  auto& ov = engine.createObject("Viewing").addComponent<game::Objectivesviewing>();
  // Both objects begin hidden to show that closing switches them on outright and does not bring
  // back an earlier state.
  auto& touch = page("Touch", false);  // hidden before opening
  auto& hud = page("Hud", false);
  auto& panel = page("Panel");
  ov.TouchControls = &touch;
  ov.Hud = &hud;
  ov.ObjPanel = &panel;
  ov.OpenObjectives();
  EXPECT_TRUE(panel.activeSelf());
  ov.CloseObjectives();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(touch.activeSelf());
  EXPECT_TRUE(hud.activeSelf());
}

TEST_F(ObjectivesTest, TabsShowTheirChecklistAndHideTheOthers) {
  auto& ov = engine.createObject("Viewing").addComponent<game::Objectivesviewing>();
  // The empty page is the one shown at first, so the first tab has to hide it.
  auto& empty = page("Empty", true);
  auto& dog = page("Dog8"), &cat = page("Cat8"), &horse = page("Horse8");
  ov.EmptyObjectives = &empty;
  ov.DogObjectivesL8 = &dog;
  ov.CatObjectivesL8 = &cat;
  ov.HorseObjectivesL8 = &horse;
  struct Case {
    // A pointer to the member function, so one loop can call the different tab methods on the same
    // object.
    void (game::Objectivesviewing::*op)();
    ct::GameObject* shown;
  };
  // The empty tab comes last, so it has to appear again after the others hid it.
  const Case cases[] = {{&game::Objectivesviewing::OpenDogObjectivesL8, &dog},
                        {&game::Objectivesviewing::OpenCatObjectivesL8, &cat},
                        {&game::Objectivesviewing::OpenHorseObjectivesL8, &horse},
                        {&game::Objectivesviewing::OpenEmptyObjectivesL8, &empty}};
  for (auto& c : cases) {
    (ov.*c.op)();
    // Compares all four pages after each tab: the expected one is shown and the other three are
    // hidden.
    for (auto* p : {&empty, &dog, &cat, &horse}) EXPECT_EQ(p->activeSelf(), p == c.shown) << p->name();
  }
}

TEST_F(ObjectivesTest, SettingAFlagTwiceKeepsItAndItsTick) {
  auto& oh = engine.createObject("Objectives").addComponent<game::ObjectivesHandling>();
  // The instance is available as soon as the component is added, without a tick.
  EXPECT_EQ(game::ObjectivesHandling::instance.get(), &oh);
  auto& tick = page("Tick");
  oh.L7DogTick1 = &tick;
  // Sets the flag it is given and shows the matching tick. The second call proves that it does not
  // toggle, as both stay on.
  game::ObjectivesHandling::set(oh.DogFoodObjL7, oh.L7DogTick1);
  game::ObjectivesHandling::set(oh.DogFoodObjL7, oh.L7DogTick1);
  EXPECT_TRUE(oh.DogFoodObjL7);
  EXPECT_TRUE(tick.activeSelf());
  // A neighbouring flag of the same level must stay untouched.
  EXPECT_FALSE(oh.DogPlayObjL7);
}

TEST(TakeInTobby, ShowsItsThreeObjectsWhenItFirstRuns) {
  ct::Engine engine;
  game::TakeInTobby* t = nullptr;
  engine.addScene("S", [&](ct::Scene& s) {
    auto& o = s.create("TakeIn");
    t = &o.addComponent<game::TakeInTobby>();
    // Walks over the addresses of the three fields and gives each its own hidden child, so the
    // checks below can pass only if the component switched them on.
    for (auto* r : {&t->TobbyTakeIn, &t->TakeInPopUp, &t->NextDayBtn}) {
      auto& c = o.createChild("Ref");
      c.setActive(false);
      *r = &c;
    }
  });
  engine.loadSceneNow(0);
  // A single frame is enough, because the work is done at the first run.
  engine.tickFrames(1, 1.0 / 60);
  EXPECT_TRUE(t->TobbyTakeIn->activeSelf());
  EXPECT_TRUE(t->TakeInPopUp->activeSelf());
  EXPECT_TRUE(t->NextDayBtn->activeSelf());
}

}  // namespace
