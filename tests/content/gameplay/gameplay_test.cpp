// The gameplay scene as built for the game: its references, shelter level 1 played through its
// buttons and trigger volumes, the objectives screen, and the grounds the player and animals use.
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_check.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"
#include "base/keys.h"
#include "shelter/objectives.h"
#include "shelter/pc_canvas.h"
#include "shelter/tour_level1.h"
#include "platform/anim/animator.h"
#include "platform/timeline/cutscene.h"
#include "content/kit/ui_kit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::gameplay::findButton;
using game::gameplay::findObject;

class GameplayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
    ct::Random::seed(11);  // the drone's wandering must not depend on which suites ran before
    ct::Screen::setSize(1280, 720);
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    engine.addScene("02_MainMenu", [](ct::Scene& s) { s.create("Menu"); });
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  void load() {
    engine.loadSceneNow(0);
    gm = game::gameManager::instance.get();
    ASSERT_TRUE(gm);
    player = findObject("Player");
    ASSERT_TRUE(player);
    frames(3);
  }
  void frames(int n) { engine.tickFrames(n, 1.0 / 60); }

  bool shown(std::string_view name) {
    auto* o = findObject(name);
    return o && o->activeInHierarchy();
  }
  bool canvasShown(std::string_view name) {
    auto* o = findObject(name);
    return o && o->getComponent<ct::Canvas>()->shown();
  }
  std::string instruction() const { return gm->InstructionText->text; }

  // Presses a button the way the player bot does: it must be reachable on screen first.
  void press(std::string_view name) {
    auto* b = findButton(name);
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(ct::UISystem::get().isClickable(*b)) << name << " is not clickable";
    b->click();
    frames(2);
  }
  // Puts the player's feet in the middle of a trigger volume and lets the physics see it.
  void walkInto(std::string_view trigger) {
    auto* t = findObject(trigger);
    ASSERT_TRUE(t) << trigger;
    place(t->transform().position() - ct::Vec3(0, 1, 0));
  }
  void place(ct::Vec3 feet) {
    player->getComponent<ct::FirstPersonController>()->teleport(feet);
    frames(6);
  }
  void playUntilGoToPC() {
    press("WelcomePopUp_OK");
    press("ExplorePopUp_OK");
    press("GoToPCPopUp_OK");
  }

  ct::MemoryPrefs save;  // outlives the engine
  ct::Engine engine;
  game::gameManager* gm = nullptr;
  ct::GameObject* player = nullptr;
};

TEST_F(GameplayScene, SceneCheckListsNothingMissing) {
  load();
  const auto missing = ct::checkScene(engine.activeScene());
  std::string all;
  for (auto& m : missing) all += m + "\n";
  EXPECT_TRUE(missing.empty()) << all;
  // The manager fills a record per level from both containers.
  ASSERT_EQ(gm->AllLevelsData.size(), static_cast<size_t>(game::kLevelRoots));
  for (auto& rec : gm->AllLevelsData) {
    EXPECT_TRUE(rec.Levels);
    EXPECT_TRUE(rec.LevelsPosition);
    EXPECT_FALSE(rec.IfLevelConsistTime);
  }
}

TEST_F(GameplayScene, LevelOneStartsOnTheWelcomePopupWithTheControlsHidden) {
  load();
  EXPECT_EQ(engine.activeSceneName(), "06_GamePlay");
  EXPECT_TRUE(shown("ShelterEnvironment"));
  EXPECT_FALSE(shown("StoreEnvironment"));
  EXPECT_TRUE(shown("ShelterLevel1"));
  EXPECT_FALSE(shown("ShelterLevel2"));
  EXPECT_TRUE(shown("WelcomePopUp"));
  EXPECT_TRUE(shown("PopUpBG"));
  EXPECT_TRUE(shown("NoAnimalsObj"));
  EXPECT_TRUE(shown("PCFootsteps"));
  EXPECT_TRUE(shown("PCTrigger"));
  EXPECT_FALSE(shown("FoodRackTrigger"));
  EXPECT_FALSE(shown("PorchTrigger"));
  EXPECT_FALSE(canvasShown("ControllerCanvas"));
  EXPECT_FALSE(canvasShown("ObjectivesCanvas"));
  EXPECT_FALSE(shown("HUD"));
  // Nothing to say yet: no empty instruction bar waits behind the popup.
  frames(200);
  EXPECT_FALSE(game::gameplay::findObject("InstructionBar")->activeSelf());
  // The player stands on the office floor at the level's start marker.
  auto* marker = gm->AllLevelsData[0].LevelsPosition.get();
  EXPECT_NEAR(glm::distance(player->transform().position(), marker->transform().position()), 0.f, 0.1f);
}

TEST_F(GameplayScene, LevelOnePlayedThroughCompletesAndUnlocksTheNextLevel) {
  load();
  // The player's steps of the bot's route (its screenshots aside).
  using game::levels::RouteStep;
  std::vector<RouteStep> route;
  for (const auto& r : game::levels::find(game::Career::Shelter, 0)->content().route)
    if (r.kind != RouteStep::Shot) route.push_back(r);
  const char* textAfter[] = {"", "", "Go To Your Computer", "", "", "Go To The Food Rack", "", "",
                             "Go Outside On Front Porch", "", ""};
  ASSERT_EQ(route.size(), std::size(textAfter));
  for (size_t i = 0; i < route.size(); ++i) {
    SCOPED_TRACE(std::string(route[i].name));
    if (route[i].kind == RouteStep::Press) press(route[i].name);
    else walkInto(route[i].name);
    if (*textAfter[i]) {
      EXPECT_EQ(instruction(), textAfter[i]);
      EXPECT_TRUE(canvasShown("ControllerCanvas"));  // a go-to OK hands the controls back
      EXPECT_FALSE(shown("PopUpBG"));
    }
  }
  EXPECT_TRUE(ct::log::contains("Level Complete"));
  EXPECT_EQ(gm->gameStatus, game::GameStatus::LevelComplete);
  ASSERT_TRUE(engine.tickUntil([&] { return shown("LevelCompleteDialog"); }, 5.0));
  EXPECT_EQ(save.getInt(game::keys::levelsKey(0, 1)), 1);
  EXPECT_EQ(save.getInt(game::keys::Level_Number), 2);
  EXPECT_TRUE(ct::UISystem::get().isClickable(*findButton("LevelCompleteDialog_Next")));
}

TEST_F(GameplayScene, AStationWhoseTriggerIsNotActiveYetDoesNothing) {
  load();
  playUntilGoToPC();
  walkInto("FoodRackTrigger");
  walkInto("PorchTrigger");
  EXPECT_FALSE(shown("FoodRackPopUp"));
  EXPECT_FALSE(shown("PorchPopUp"));
  EXPECT_FALSE(shown("PopUpBG"));
  EXPECT_TRUE(canvasShown("ControllerCanvas"));
  EXPECT_EQ(instruction(), "Go To Your Computer");
}

TEST_F(GameplayScene, ReenteringAStationWhileItsPopupIsUpShowsTheSamePopup) {
  load();
  playUntilGoToPC();
  walkInto("PCTrigger");
  ASSERT_TRUE(shown("PCPopUp"));
  place({0, 0.05f, 2.0f});  // out of the volume and back in
  walkInto("PCTrigger");
  EXPECT_TRUE(shown("PCPopUp"));
  EXPECT_TRUE(shown("PopUpBG"));
  EXPECT_TRUE(shown("PCTrigger"));
  EXPECT_FALSE(shown("FoodRackTrigger"));
  EXPECT_FALSE(shown("FoodRackFootSteps"));
  EXPECT_FALSE(shown("GoToFoodRackPopUp"));
  EXPECT_FALSE(canvasShown("ControllerCanvas"));
  EXPECT_EQ(instruction(), "Go To Your Computer");
}

TEST_F(GameplayScene, ObjectivesScreenHidesAndRestoresTheControlsAndHud) {
  load();
  playUntilGoToPC();
  auto* touch = ct::TouchControls::instance.get();
  ASSERT_TRUE(touch);
  ASSERT_TRUE(touch->shown());
  press(game::gameplay::names::ObjectivesButton);
  EXPECT_TRUE(shown("ObjPanel"));
  EXPECT_FALSE(touch->shown());
  EXPECT_TRUE(player->getComponent<ct::FirstPersonController>()->controlsHidden());
  EXPECT_FALSE(shown("HUD"));
  EXPECT_FALSE(shown("Tab_L8Cat")) << "another level's animal";
  press("Tab_Overview");
  EXPECT_TRUE(shown("EmptyObjectives"));
  press(game::gameplay::names::CloseObjectives);
  EXPECT_FALSE(shown("ObjPanel"));
  EXPECT_TRUE(touch->shown());
  EXPECT_FALSE(player->getComponent<ct::FirstPersonController>()->controlsHidden());
  EXPECT_TRUE(shown("HUD"));
}

TEST_F(GameplayScene, TheOverviewListsTheTourStopsAndTicksEachOneReached) {
  load();
  playUntilGoToPC();
  press(game::gameplay::names::ObjectivesButton);
  EXPECT_TRUE(shown("TourObjectivesL1"));
  EXPECT_FALSE(shown("TourObjectivesL2"));  // another level's list
  EXPECT_FALSE(shown("EmptyObjectivesText"));
  EXPECT_FALSE(shown("TourObjectivesL1Tick0"));
  press(game::gameplay::names::CloseObjectives);
  walkInto("PCTrigger");
  ASSERT_TRUE(shown("PCPopUp"));
  press("PCPopUp_OK");
  press("GoToFoodRackPopUp_OK");
  press(game::gameplay::names::ObjectivesButton);
  EXPECT_TRUE(shown("TourObjectivesL1Tick0"));  // stays ticked once the popup has gone
  EXPECT_FALSE(shown("TourObjectivesL1Tick1"));
}

TEST_F(GameplayScene, TheTKeyOpensTheTasksWhileWalking) {
  load();
  playUntilGoToPC();
  auto tap = [&] {
    auto& in = ct::InputSystem::get();
    in.feedKey(ct::Key::T, true);
    frames(1);
    in.feedKey(ct::Key::T, false);
    frames(1);
  };
  tap();
  EXPECT_TRUE(shown("ObjPanel"));
  press(game::gameplay::names::CloseObjectives);
  walkInto("PCTrigger");
  ASSERT_TRUE(shown("PCPopUp"));
  tap();  // the popup covers the button
  EXPECT_FALSE(shown("ObjPanel"));
}

// The tasks screen shows the running level's tasks: level 5 its take-ins, ticked as they happen,
// and no care level's animals; a care level only its own animals' tabs.
TEST_F(GameplayScene, TheTasksScreenShowsTheRunningLevelsTasksOnly) {
  save.setInt(game::keys::Level_Number, 5);
  save.setInt(game::keys::FirstPlay, 1);
  load();
  auto* ov = game::Objectivesviewing::instance.get();
  ASSERT_TRUE(ov);
  ov->OpenObjectives();
  frames(2);
  EXPECT_TRUE(shown("TourObjectivesL5"));
  for (const char* other : {"TourObjectivesL1", "TourObjectivesL4", "DogObjectivesL7", "EmptyObjectivesText"})
    EXPECT_FALSE(shown(other)) << other;
  for (const char* tab : {"Tab_L7Dogs", "Tab_L8Dog", "Tab_L9Cat", "Tab_L10Horse"}) EXPECT_FALSE(shown(tab)) << tab;
  EXPECT_FALSE(shown("TourObjectivesL5Tick0"));
  ov->CloseObjectives();
  game::PcCanvas::instance->CatTookIn();
  frames(2);
  ov->OpenObjectives();
  frames(2);
  EXPECT_TRUE(shown("TourObjectivesL5Tick0")) << "Luna is in";
  EXPECT_FALSE(shown("TourObjectivesL5Tick1"));

  save.setInt(game::keys::Level_Number, 8);
  load();
  game::Objectivesviewing::instance->OpenObjectives();
  frames(2);
  for (const char* tab : {"Tab_L8Dog", "Tab_L8Cat", "Tab_L8Horse"}) EXPECT_TRUE(shown(tab)) << tab;
  for (const char* tab : {"Tab_L7Dogs", "Tab_L9Dog", "Tab_L10Cat"}) EXPECT_FALSE(shown(tab)) << tab;
}

TEST_F(GameplayScene, TheCareLevelsOverviewStillAsksToChooseAnAnimal) {
  save.setInt(game::keys::Level_Number, 7);
  save.setInt(game::keys::FirstPlay, 1);
  load();
  ASSERT_TRUE(game::Objectivesviewing::instance);
  game::Objectivesviewing::instance->OpenObjectives();
  frames(2);
  EXPECT_TRUE(shown("EmptyObjectivesText"));
  EXPECT_FALSE(shown("TourObjectivesL1"));
  EXPECT_FALSE(shown("TourObjectivesL2"));
}

TEST_F(GameplayScene, TheStoresFirstMorningIsTimedAndItsClockBeatsInTheLastTenSeconds) {
  save.setInt(game::keys::SceneNumber, 1);
  load();
  ASSERT_TRUE(gm->AllLevelsData[0].IfLevelConsistTime);
  EXPECT_FALSE(gm->AllLevelsData[1].IfLevelConsistTime);
  // The clock runs from the start; it shows once the controls tip and the opening glide give
  // the HUD back.
  ASSERT_TRUE(engine.tickUntil([&] { return shown("StoreControlsPanel"); }, 5.0));
  press("StoreControlsPanel_OK");
  ASSERT_TRUE(engine.tickUntil([&] { return shown("TimeUi"); }, 30.0));
  EXPECT_LT(gm->gameTime, 300.f);
  auto& clock = gm->gamePlayTime->gameObject();
  auto* anim = clock.getComponent<ct::Animator>();
  ASSERT_TRUE(anim);
  EXPECT_NE(anim->currentState(), "Timer Txt Anim");
  gm->gameTime = 10.2f;
  frames(30);  // half a beat in
  EXPECT_EQ(anim->currentState(), "Timer Txt Anim");
  EXPECT_GT(clock.transform().localScale().x, 1.05f);
  EXPECT_NE(gm->gamePlayTime->color, game::ui::palette::ink);
  gm->gameTime = 0.01f;
  ASSERT_TRUE(engine.tickUntil([&] { return shown("LevelFailedDialog"); }, 6.0));
  EXPECT_TRUE(gm->IsTimeOver);
}

TEST_F(GameplayScene, TheLevelCompleteLineTypesOutWhenTheDialogOpens) {
  load();
  playUntilGoToPC();
  gm->OnLevelComplete();
  ASSERT_TRUE(engine.tickUntil([&] { return shown("LevelCompleteDialog"); }, 5.0));
  auto* line = findObject("LevelCompleteDialogMessage");
  ASSERT_TRUE(line);
  auto* text = line->getComponent<ct::TextLabel>();
  EXPECT_LT(text->text.size(), std::string("Great work, caretaker!").size());
  ASSERT_TRUE(engine.tickUntil([&] { return text->text == "Great work, caretaker!"; }, 3.0));
}

TEST_F(GameplayScene, EnterOnAnAdOfferDeclinesIt) {
  save.setInt(game::keys::SceneNumber, 1);
  save.setInt(game::keys::Level_Number, 3);
  save.setInt(game::keys::FirstPlay, 1);
  load();
  gm->WatchVideo();
  frames(2);
  ASSERT_TRUE(shown("PermissionForAd"));
  auto& in = ct::InputSystem::get();
  in.feedKey(ct::Key::Enter, true);
  frames(1);
  in.feedKey(ct::Key::Enter, false);
  frames(1);
  EXPECT_FALSE(shown("PermissionForAd"));
  EXPECT_FALSE(gm->IsGameReward);  // no video was asked for
  EXPECT_EQ(ct::Time::timeScale(), 1.0);
}

TEST_F(GameplayScene, TheStoreOpeningGlideWaitsForTheStartAd) {
  save.setInt(game::keys::SceneNumber, 1);
  save.setInt(game::keys::ShowAdonStart, 1);
  load();
  auto* glide = findObject("StoreOpeningCutscene")->getComponent<ct::CutscenePlayer>();
  ASSERT_TRUE(glide);
  EXPECT_FALSE(glide->isPlaying());
  EXPECT_FALSE(shown("StoreOpeningCutsceneCamera"));
  ASSERT_TRUE(engine.tickUntil([&] { return glide->isPlaying(); }, 4.0));
  EXPECT_EQ(save.getInt(game::keys::ShowAdonStart), 0);
  EXPECT_FALSE(shown("AdLoadingPanel"));
  EXPECT_TRUE(shown("StoreOpeningCutsceneCamera"));
  EXPECT_LT(glide->time(), 0.1);
}

TEST_F(GameplayScene, PauseDialogButtonsReachTheManager) {
  load();
  playUntilGoToPC();
  press(game::gameplay::names::PauseButton);
  EXPECT_EQ(gm->gameStatus, game::GameStatus::Pause);
  EXPECT_TRUE(shown("PauseDialog"));
  press("PauseDialog_Resume");
  EXPECT_EQ(gm->gameStatus, game::GameStatus::GamePlaying);
  EXPECT_FALSE(shown("PauseDialog"));
}

TEST_F(GameplayScene, StoreModeStartsInTheStore) {
  save.setInt(game::keys::SceneNumber, 1);
  load();
  EXPECT_TRUE(shown("StoreEnvironment"));
  EXPECT_FALSE(shown("ShelterEnvironment"));
  EXPECT_TRUE(shown("StoreLevel1"));
  EXPECT_FALSE(shown("ShelterLevel1"));
  EXPECT_TRUE(ct::checkScene(engine.activeScene()).empty());
  EXPECT_GT(player->transform().position().x, 100.f);
}

TEST_F(GameplayScene, TheStoreBalanceShowsOneDollarSignWhicheverWayItWasWritten) {
  save.setInt(game::keys::SceneNumber, 1);
  load();
  auto caption = [&] { return findObject("UserBalanceDollar")->getComponent<ct::TextLabel>()->text; };
  // The days that trade show it (level 1's opening keeps the HUD down).
  for (auto* o = findObject("UserBalanceDollar"); o; o = o->parent()) o->setActive(true);
  frames(1);
  EXPECT_EQ(caption(), "$");
  gm->UpdateUserBalance();  // after a laptop purchase: "$ 650.00"
  frames(1);
  EXPECT_TRUE(gm->UserBalanceText->text.starts_with("$ "));
  EXPECT_EQ(caption(), "");
  gm->UserBalanceText->text = "12.50";  // the keypad's bare amount
  frames(1);
  EXPECT_EQ(caption(), "$");
}

// ---- the grounds ----

TEST_F(GameplayScene, WallsStopThePlayerAndDoorsLetThemThrough) {
  load();
  playUntilGoToPC();
  auto& mover = player->getComponent<ct::FirstPersonController>()->mover();
  // North across the office's back wall (z = 10): held inside.
  place({0, 0.05f, 8.5f});
  for (int i = 0; i < 20; ++i) mover.move({0, 0, 0.25f});
  EXPECT_LT(player->transform().position().z, 10.f);
  // South through the door gap (x in -1..1) and out onto the porch.
  place({0, 0.05f, 2.0f});
  for (int i = 0; i < 20; ++i) mover.move({0, 0, -0.2f});
  EXPECT_LT(player->transform().position().z, -1.f);
  // South from beside the door: the wall holds.
  place({-3, 0.05f, 2.0f});
  for (int i = 0; i < 20; ++i) mover.move({0, 0, -0.2f});
  EXPECT_GT(player->transform().position().z, 0.f);
}

TEST_F(GameplayScene, NavmeshLinksEveryStationThroughTheDoors) {
  load();
  auto& nav = engine.system<ct::NavWorld>();
  ASSERT_TRUE(nav.bake());
  struct Trip {
    const char* from;
    const char* to;
  };
  // Station anchors by object name; the dog walks from cage to track, play area and tub.
  const Trip trips[] = {{"DogCage1", "TrackEnd"}, {"DogCage2", "PlayArea"}, {"DogCage3", "BathRoom"},
                        {"CatCage", "Office"},    {"Stables", "FrontPorch"}, {"ShelterRoom", "DoctorRoom"}};
  auto spot = [](const char* name) {
    // Rooms: a point just inside their door; cages: their bed; markers: themselves.
    auto* o = findObject(name);
    if (auto* bed = o->findChild("Bed")) return bed->transform().position();
    if (auto* floor = o->findChild("Floor")) return floor->transform().position() + ct::Vec3(0, 0, -1.5f);
    if (auto* sand = o->findChild("Sand")) return sand->transform().position();
    if (auto* deck = o->findChild("Deck")) return deck->transform().position();
    return o->transform().position() + ct::Vec3(0, -0.6f, 0);
  };
  for (auto& t : trips) {
    SCOPED_TRACE(std::string(t.from) + " -> " + t.to);
    bool reaches = false;
    auto path = nav.findPath(spot(t.from), spot(t.to), &reaches);
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(reaches);
  }
}

// The store's laptop is the biggest panel of the game: it stays on screen, buttons and all, from
// a 4:3 desktop to a phone held sideways.
TEST_F(GameplayScene, TheStoreLaptopFitsOnScreenAtPhoneAndDesktopShapes) {
  save.setInt(game::keys::FirstPlay, 1);
  save.setInt(game::keys::SceneNumber, 1);
  save.setInt(game::keys::Level_Number, 3);
  const char* names[] = {"LaptopBezel", "ProductsTab", "FurnitureTab", "Furniture0_Add", "Furniture3_Add",
                         "LaptopClearButton", "LaptopBuyButton", "LaptopCloseButton", "LaptopBalance"};
  for (auto size : {ct::Vec2{1280, 720}, ct::Vec2{2400, 1080}, ct::Vec2{1024, 768}, ct::Vec2{640, 480}}) {
    ct::Screen::setSize(static_cast<int>(size.x), static_cast<int>(size.y));
    load();
    ASSERT_TRUE(gm->LaptopPanel);
    gm->LaptopPanel->setActive(true);
    findObject("FurniturePanel")->setActive(true);
    frames(1);
    const ct::Rect screen{0, 0, size.x, size.y};
    for (const char* n : names) {
      auto* o = findObject(n);
      ASSERT_TRUE(o && o->activeInHierarchy()) << n;
      EXPECT_TRUE(screen.encloses(o->getComponent<ct::UIRect>()->screenRect())) << n << " at " << size.x;
    }
  }
  ct::Screen::setSize(1280, 720);
}

TEST_F(GameplayScene, TheGroundsComeAliveOnceTheLevelRuns) {
  load();
  playUntilGoToPC();
  auto* drone = findObject("Drone");
  auto* head = findObject("SentryHead");
  auto* lanterns = findObject("TrackLanterns");
  ASSERT_TRUE(drone && head && lanterns);
  const ct::Vec3 from = drone->transform().position();
  frames(12 * 60);

  // The drone has flown (or hovered after flying) above the roofs, and the sentry watches it.
  EXPECT_GT(glm::length(drone->transform().position() - from), 1.f);
  EXPECT_GT(drone->transform().position().y, 5.f);
  const ct::Vec3 toDrone = glm::normalize(drone->transform().position() - head->transform().position());
  EXPECT_GT(glm::dot(head->transform().forward(), toDrone), 0.95f);

  // Every lantern along the track has lit, and the welcome sign's chain hangs down.
  for (auto& post : lanterns->children()) EXPECT_TRUE(post->findChild("Bulb")->activeSelf()) << post->name();
  auto* chain = findObject("WelcomeChain");
  auto* end = findObject("Link4");
  ASSERT_TRUE(chain && end);
  EXPECT_LT(end->transform().position().y, chain->transform().position().y - 0.35f);

  // The shelter's haze, not the scene's default.
  EXPECT_FLOAT_EQ(ct::RenderSettings::fogStartDistance(), 24.f);
  EXPECT_FLOAT_EQ(ct::RenderSettings::fogEndDistance(), 105.f);
}

}  // namespace
namespace {

// A wall thinner than a navmesh cell still cuts the floor: from beside the office door, out onto
// the porch, the path goes through the door.
TEST_F(GameplayScene, NavmeshPathsLeaveTheOfficeThroughItsDoor) {
  load();
  auto& nav = engine.system<ct::NavWorld>();
  ASSERT_TRUE(nav.bake());
  for (float x : {-3.f, 3.f, 5.4f}) {
    SCOPED_TRACE(x);
    bool reaches = false;
    auto path = nav.findPath({x, 0.05f, 2}, {x, 0, -1}, &reaches);
    ASSERT_TRUE(reaches);
    bool viaDoor = false;
    for (auto& p : path) viaDoor = viaDoor || (std::abs(p.x) < 1.f && std::abs(p.z) < 0.7f);
    EXPECT_TRUE(viaDoor) << "the path crosses the wall";
  }
}

}  // namespace

namespace {

ct::WorldLabel* labelReading(ct::GameObject& o, std::string_view text) {
  if (auto* l = o.getComponent<ct::WorldLabel>(); l && l->text == text) return l;
  for (auto& c : o.children())
    if (auto* f = labelReading(*c, text)) return f;
  return nullptr;
}

// The shop's name tags float over what they name, so a player looking for the laptop finds it.
TEST_F(GameplayScene, TheStoreLabelsStandOverWhatTheyName) {
  save.setInt(game::keys::SceneNumber, 1);
  load();
  auto* store = findObject("StoreEnvironment");
  ASSERT_TRUE(store);
  const std::pair<const char*, const char*> cases[] = {{"Laptop", "LaptopLid"}, {"Counter", "Till"},
                                                       {"Trash Bin", "TrashBin"}};
  for (auto [text, thing] : cases) {
    auto* l = labelReading(*store, text);
    auto* o = findObject(thing);
    ASSERT_TRUE(l && o) << text;
    const ct::Vec3 d = l->anchor() - o->transform().position();
    EXPECT_LT(glm::length(ct::Vec2(d.x, d.z)), 1.5f) << text;
    EXPECT_GT(d.y, 0.f) << text;
  }
}

}  // namespace
