// Shelter tour levels 2 to 6 and the office computer in the gameplay scene as built for the game,
// played through their buttons and trigger volumes.
#include "base/keys.h"
#include "base/progress.h"
#include "content/gameplay/scene.h"
#include "content/levels.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "shelter/pc_canvas.h"
#include "shelter/pointer_arrow.h"
#include "shelter/tour.h"

#include "tests/content/shelter/shelter_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using shelter_scene::findButton;
using shelter_scene::findObject;

class ShelterTours : public shelter_scene::ShelterScene {
};

// Each go-to OK hands the controls back with its instruction line; the level ends complete.
TEST_F(ShelterTours, EveryTourLevelPlaysThroughItsRouteAndUnlocksTheNext) {
  const std::map<std::string, std::string> texts = {
      {"GoToPlayAreaPopUp_OK", "Go To The Play Area"},   {"GoToSheltersPopUp_OK", "Go To Shelters"},
      {"GoToTrackPopUp_OK", "Go To The Walking Track"},  {"GoToStablesPopUp_OK", "Go To Stables"},
      {"GoToDoctorRoomPopUp_OK", "Go To The Doctor's Room"}, {"GoBathRoomPopUp_OK", "Go To The BathRoom"},
      {"GoToCatPopUp_OK", "Go To The Cat's Cage"},        {"GoToDogPopUp_OK", "Go To Dog's Cage"},
      {"GoToHorsePopUp_OK", "Go To Stables"},             {"GoTOPCPopUp_OK", "Go To Your Computer"},
      {"GoToPCPopUp_OK", "Go To Your Computer"},          {"GoToDogFoodRackPopUp_OK", "Go To Food Rack"},
      {"GoToPorchPopUp_OK", "Go To The Front Porch"},
  };
  for (int number = 2; number <= 6; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    load(number, number == 6 ? 60 : 0);
    EXPECT_FALSE(canvasShown("ControllerCanvas"));  // the opening state
    EXPECT_TRUE(shown("PopUpBG"));
    bool sawObjectives = false;
    for (const auto& r : game::levels::find(game::Career::Shelter, number - 1)->content().route) {
      SCOPED_TRACE(std::string(r.name));
      step(r);
      if (HasFatalFailure()) return;
      const std::string name(r.name);
      if (name == "GoToSheltersPopUp_OK" && number == 3) {
        EXPECT_EQ(instruction(), "Go To The ShelterRoom");
      } else if (auto t = texts.find(name); t != texts.end()) {
        EXPECT_EQ(instruction(), t->second);
      }
      // Level 2 never brings the objectives button back; level 6 only until the food rack.
      const bool objectives = canvasShown("ObjectivesCanvas");
      sawObjectives = sawObjectives || objectives;
      if (number == 2) {
        EXPECT_FALSE(objectives);
      }
      if (number == 6 && (name == "GoToDogFoodRackPopUp_OK" || name == "FoodTrigger")) {
        EXPECT_EQ(objectives, name != "FoodTrigger");
      }
      if (number == 6 && name == "GoToPorchPopUp_OK") {
        EXPECT_FALSE(objectives);
      }
    }
    EXPECT_EQ(sawObjectives, number != 2);
    EXPECT_EQ(gm->gameStatus, game::GameStatus::LevelComplete);
    ASSERT_TRUE(engine.tickUntil([&] { return shown("LevelCompleteDialog"); }, 5.0));
    EXPECT_EQ(store.getInt(game::keys::levelsKey(0, number)), 1);
    EXPECT_EQ(store.getInt(game::keys::Level_Number), number + 1);
  }
  // Level 5's three take-ins paid 60 coins; level 6 bought dog food for 15 of its 60.
  EXPECT_EQ(store.getInt(game::keys::Coins), 45);
}

TEST_F(ShelterTours, LaterStationsStayDeafUntilTheirTurn) {
  load(2);
  press("L2StartPopUp_OK");
  press("GoToPlayAreaPopUp_OK");
  for (const char* t : {"ShelterTrigger", "TrackTrigger", "StablesTrigger"}) walkInto(t);
  EXPECT_FALSE(shown("SheltersPopUp"));
  EXPECT_FALSE(shown("TrackPopUp"));
  EXPECT_FALSE(shown("StablesPopUp"));
  EXPECT_FALSE(shown("PopUpBG"));
  EXPECT_TRUE(canvasShown("ControllerCanvas"));
  // The track shows its markers only while its popup is up.
  load(2);
  playUntil(2, "TrackTrigger");
  walkInto("TrackTrigger");
  EXPECT_TRUE(shown("TrackPath"));
  press("TrackPopUp_OK");
  EXPECT_FALSE(shown("TrackPath"));
}

TEST_F(ShelterTours, LevelFourSwitchesTrailsInItsGoToOksAndHidesNoneOnArrival) {
  load(4);
  // Luna, Tobby and Blaze of the shared group; the other dogs have not come yet.
  for (const char* a : {"Luna", "Tobby", "Blaze"}) EXPECT_TRUE(shown(a)) << a;
  for (const char* a : {"Inky", "Daisy", "Akiro"}) EXPECT_FALSE(shown(a)) << a;
  // Their entries on the computer's in-shelter page (the screen itself is off).
  for (const char* a : {"InShelterCat", "InShelterDog", "InShelterHorse"}) EXPECT_TRUE(findObject(a)->activeSelf()) << a;
  playUntil(4, "CatCageTrigger");
  walkInto("CatCageTrigger");
  EXPECT_TRUE(shown("CatPopUp"));
  EXPECT_TRUE(shown("CatFootSteps"));  // arrival hides no trail
  press("CatPopUp_OK");
  press("GoToDogPopUp_OK");
  EXPECT_FALSE(shown("CatFootSteps"));
  EXPECT_TRUE(shown("DogFootSteps"));
  walkInto("DogCageTrigger");
  press("DogPopUp_OK");
  press("GoToHorsePopUp_OK");
  EXPECT_FALSE(shown("DogFootSteps"));
  EXPECT_TRUE(shown("HorseFootSteps"));
  EXPECT_FALSE(shown("CatCageTrigger"));
  EXPECT_FALSE(shown("DogCageTrigger"));
  EXPECT_TRUE(shown("HorseStableTrigger"));
}

// Level 5: the cat, then the dog, then the horse; each take-in pays 20 and moves the animal in.
TEST_F(ShelterTours, LevelFiveTakesTheAnimalsInOnlyInOrder) {
  load(5);
  playUntil(5, "CatTakeInBtn");
  EXPECT_TRUE(shown("CatTakeInIndicator"));
  EXPECT_TRUE(clickable("CatTakeInBtn"));
  EXPECT_FALSE(clickable("DogTakeInBtn"));
  EXPECT_FALSE(clickable("HorseTakeInBtn"));
  EXPECT_FALSE(shown("Luna"));
  press("CatTakeInBtn");
  EXPECT_EQ(coins(), 20);
  EXPECT_TRUE(shown("Luna"));
  EXPECT_FALSE(shown("Tobby"));
  EXPECT_FALSE(shown("TakenInCat"));
  EXPECT_TRUE(findObject("InShelterCat")->activeSelf());
  EXPECT_TRUE(clickable("DogTakeInBtn"));
  EXPECT_FALSE(clickable("HorseTakeInBtn"));
  press("DogTakeInBtn");
  EXPECT_TRUE(clickable("HorseTakeInBtn"));
  // Turning the computer off before the horse is in does not end the level.
  press("PcTurnOffButton");
  EXPECT_NE(gm->gameStatus, game::GameStatus::LevelComplete);
  press("UseComputerButton");
  press("HorseTakeInBtn");
  EXPECT_EQ(coins(), 60);
  EXPECT_TRUE(shown("TurnOffIndicator"));
  press("PcTurnOffButton");
  EXPECT_EQ(gm->gameStatus, game::GameStatus::LevelComplete);
}

TEST_F(ShelterTours, OutsideLevelFiveNothingOrdersTheTakeIns) {
  load(4);
  EXPECT_TRUE(pc->DogTakeInBtn->interactable);
  EXPECT_TRUE(pc->HorseTakeInBtn->interactable);
  pc->HorseTookIn();
  pc->DogTookIn();
  EXPECT_EQ(coins(), 40);
  EXPECT_FALSE(pc->DogTakeInIndicator->activeSelf());
  EXPECT_FALSE(pc->TurnOffIndicator->activeSelf());
}

TEST_F(ShelterTours, APurchaseNeedsFifteenStoredCoins) {
  struct Case {
    int coins;
    bool bought;
    int left;
  } cases[] = {{15, true, 0}, {14, false, 14}, {40, true, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    load(1, c.coins);
    pc->DogFoodPurchaseConfirmationPopUp();
    EXPECT_TRUE(pc->PopUpBG->activeSelf());
    pc->DogFoodPurchaseConfirmed();
    EXPECT_EQ(pc->DogFoodPurchase, 0);
    EXPECT_EQ(pc->DogFood[0]->activeSelf(), c.bought);
    EXPECT_EQ(coins(), c.left);
    EXPECT_EQ(store.getInt(game::keys::Coins), c.left);
    EXPECT_EQ(pc->NotEnoughCoinsPopUp->activeSelf(), !c.bought);
    EXPECT_EQ(pc->PopUpBG->activeSelf(), !c.bought);  // the refusal keeps a backdrop up
    EXPECT_EQ(game::CoinSystem::instance->NotEnoughCoins.get(), pc->NotEnoughCoinsPopUp.get());
  }
}

// The computer's supplies live only in their level: coins paid in a level that does not complete
// come back when the next level starts; a completed level keeps them.
TEST_F(ShelterTours, CoinsPaidInALevelStandOnlyWhenItCompletes) {
  load(1, 40);
  pc->DogFoodPurchaseConfirmed();
  EXPECT_EQ(store.getInt(game::keys::Coins), 25);
  EXPECT_EQ(store.getInt(game::keys::HeldCoins), 15);
  store.setInt(game::keys::Level_Number, 1);
  engine.loadSceneNow(0);  // a retry, a return from the menu or the start after a kill
  frames(3);
  EXPECT_EQ(store.getInt(game::keys::Coins), 40);
  EXPECT_EQ(coins(), 40);
  game::gameManager::instance->gameStatus = game::GameStatus::GamePlaying;
  game::PcCanvas::instance->DogFoodPurchaseConfirmed();
  game::gameManager::instance->OnLevelComplete();
  frames(300);
  EXPECT_EQ(store.getInt(game::keys::HeldCoins), 0);
  engine.loadSceneNow(0);
  frames(3);
  EXPECT_EQ(store.getInt(game::keys::Coins), 25);
}

TEST_F(ShelterTours, ARefusedPurchaseStillMovesTheCounterAndTheRackNeverOverflows) {
  load(1, 14);
  pc->CatWaterPurchaseConfirmed();  // refused
  pc->NoEnoughCoinsClose();
  game::CoinSystem::instance->count = 100;
  game::CoinSystem::instance->SaveCount();
  pc->CatWaterPurchaseConfirmed();
  EXPECT_FALSE(pc->CatWater[0]->activeSelf());
  EXPECT_TRUE(pc->CatWater[1]->activeSelf());
  // Buying twice shows the first and the second item.
  pc->HorseFoodPurchaseConfirmed();
  pc->HorseFoodPurchaseConfirmed();
  EXPECT_TRUE(pc->HorseFood[0]->activeSelf());
  EXPECT_TRUE(pc->HorseFood[1]->activeSelf());
  EXPECT_EQ(coins(), 55);
  // With the horse's rack full a confirmation puts nothing out and charges nothing.
  pc->HorseFoodPurchaseConfirmed();
  pc->HorseFoodPurchaseConfirmed();
  EXPECT_EQ(coins(), 55);
  EXPECT_EQ(pc->HorseFoodPurchase, static_cast<int>(pc->HorseFood.size()));
}

TEST_F(ShelterTours, TheRewardedVideoPaysTwentyOnceAndKeepsTheBackdropUntilDismissed) {
  load(1, 0);
  pc->DogFoodPurchaseConfirmed();  // refused: the offer opens
  ASSERT_TRUE(pc->NotEnoughCoinsPopUp->activeSelf());
  pc->WatchVideo();
  EXPECT_TRUE(pc->PermissionForAd->activeSelf());
  EXPECT_FALSE(pc->NotEnoughCoinsPopUp->activeSelf());
  // Offline: no ad is asked for.
  ct::Device::setReachability(ct::Reachability::NotReachable);
  pc->WatchVideo_yes();
  EXPECT_TRUE(pc->CheckInternet->activeSelf());
  EXPECT_FALSE(pc->PermissionForAd->activeSelf());
  EXPECT_EQ(coins(), 0);
  pc->Ok_CheckInternet();
  EXPECT_FALSE(pc->PopUpBG->activeSelf());
  // The ad manager reports a finished video.
  pc->DogFoodPurchaseConfirmed();
  pc->WatchVideo();
  pc->RewardSuccessfull();
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(store.getInt(game::keys::Coins), 20);
  EXPECT_TRUE(pc->YouAreRewardedPopUp->activeSelf());
  EXPECT_TRUE(pc->PopUpBG->activeSelf());
  frames(10);
  EXPECT_EQ(coins(), 20);
  pc->ok_RewardedPannel();
  EXPECT_FALSE(pc->YouAreRewardedPopUp->activeSelf());
  EXPECT_FALSE(pc->PopUpBG->activeSelf());
  EXPECT_EQ(coins(), 20);
}

TEST_F(ShelterTours, LevelSixGoesOnToTheFoodRackOnlyAfterTheSuppliesTour) {
  load(6, 60);
  playUntil(6, "UseComputerButton");
  press("UseComputerButton");
  EXPECT_TRUE(shown("SuppliesToolTip"));
  EXPECT_FALSE(canvasShown("ControllerCanvas"));  // the screen takes the controls
  press("PcTurnOffButton");                        // left early: nothing more happens yet
  EXPECT_FALSE(shown("GoToDogFoodRackPopUp"));
  EXPECT_FALSE(shown("FoodTrigger"));
  EXPECT_TRUE(canvasShown("ControllerCanvas"));
  EXPECT_TRUE(canvasShown("ObjectivesCanvas"));
  press("UseComputerButton");
  press("PcSuppliesButton");
  EXPECT_TRUE(shown("AnimalsSelectionToolTip"));
  EXPECT_FALSE(shown("SuppliesToolTip"));
  press("HorseSuppliesTab");
  EXPECT_TRUE(shown("ExitingCanvasToolTip"));
  press("PcTurnOffButton");
  EXPECT_TRUE(shown("GoToDogFoodRackPopUp"));
  EXPECT_TRUE(shown("FoodTrigger"));
  EXPECT_TRUE(shown("FoodRackFootSteps"));
  EXPECT_FALSE(canvasShown("ControllerCanvas"));
}

// Back at the computer after the food rack, another look at the supplies must not send the player
// back to the food rack again.
TEST_F(ShelterTours, LevelSixSendsThePlayerToTheFoodRackOnlyOnce) {
  load(6, 60);
  playUntil(6, "GoToPorchPopUp_OK");
  press("GoToPorchPopUp_OK");
  ASSERT_TRUE(shown("HorseFoodRackTrigger"));
  EXPECT_FALSE(shown("UseComputerButton")) << "away from the desk";
  walkInto("PCDesk");
  press("UseComputerButton");
  press("PcSuppliesButton");
  press("CatSuppliesTab");
  press("PcTurnOffButton");
  EXPECT_FALSE(shown("GoToDogFoodRackPopUp"));
  EXPECT_FALSE(shown("FoodTrigger"));
  EXPECT_TRUE(canvasShown("ControllerCanvas")) << "the controls come back";
  EXPECT_EQ(instruction(), "Go To The Front Porch");
  walkInto("HorseFoodRackTrigger");
  EXPECT_TRUE(shown("HorseFoodPopUp"));
}

// The arrow points straight up for a station ahead and turns with the player.
TEST_F(ShelterTours, ThePointerArrowTurnsTowardTheNextStation) {
  using game::PointerArrowAim;
  EXPECT_FLOAT_EQ(PointerArrowAim::arrowAngle(0.f), 90.f);
  EXPECT_FLOAT_EQ(PointerArrowAim::arrowAngle(90.f), 0.f);
  EXPECT_FLOAT_EQ(PointerArrowAim::arrowAngle(-90.f), 180.f);
  EXPECT_FLOAT_EQ(PointerArrowAim::arrowAngle(270.f), 180.f);
  auto arrowDeg = [&] {
    float z = findObject("PointerArrow")->transform().localEulerAngles().z;
    while (z > 180.f) z -= 360.f;
    while (z <= -180.f) z += 360.f;
    return z;
  };
  // Level 4 starts facing into the office; the cat's cage lies north beyond its back wall, so the
  // way there starts at the door behind the player: the arrow points down.
  load(4);
  press("L4StartPopUp_OK");
  press("GoToCatPopUp_OK");
  ASSERT_TRUE(shown("PointerArrow"));
  EXPECT_NEAR(arrowDeg(), -90.f, 30.f);
  // Turned round to face the door, the arrow points ahead.
  player->getComponent<ct::FirstPersonController>()->setYawPitch(180.f, 0.f);
  frames(30);
  EXPECT_NEAR(arrowDeg(), 90.f, 30.f);
}

// The way to the play area turns east after the office door, well after the arrow's pulse time:
// the arrow stays up all the way, and at the station too (the step, not the distance, decides).
TEST_F(ShelterTours, ThePointerArrowStaysUpAllTheWayToTheStation) {
  load(2);
  press("L2StartPopUp_OK");
  press("GoToPlayAreaPopUp_OK");
  ASSERT_TRUE(shown("PointerArrow"));
  auto* pulse = findObject("PointerArrow")->getComponent<game::PointerArrowPulse>();
  frames(static_cast<int>((pulse->seconds + 2.f) * 60));
  EXPECT_TRUE(shown("PointerArrow")) << "still far from the play area";
  auto* fp = player->getComponent<ct::FirstPersonController>();
  const ct::Vec3 station = findObject("PGTrigger")->transform().position();
  fp->teleport(station + ct::Vec3(-6.f, -1.f, 0.f));
  frames(5);
  EXPECT_TRUE(shown("PointerArrow"));
  fp->teleport(station + ct::Vec3(-1.8f, -1.f, 0.f));
  frames(5);
  EXPECT_TRUE(shown("PointerArrow")) << "beside the station";
}

// "Use Computer" is offered at the desk only; back from the screen the view is level again.
TEST_F(ShelterTours, TheComputerIsOfferedAtTheDeskAndHandsTheViewBackLevel) {
  load(5);
  playUntil(5, "UseComputerButton");
  EXPECT_TRUE(shown("UseComputerButton"));
  auto* fp = player->getComponent<ct::FirstPersonController>();
  fp->teleport(findObject("PCDesk")->transform().position() + ct::Vec3(4.f, -1.f, -4.f));
  frames(5);
  EXPECT_FALSE(shown("UseComputerButton")) << "away from the desk";
  walkInto("PCDesk");
  EXPECT_TRUE(shown("UseComputerButton"));
  EXPECT_EQ(instruction(), "Use Your Computer");
  press("UseComputerButton");
  const float yaw = fp->yaw();
  fp->setYawPitch(yaw + 30.f, 70.f);  // what the pointer did while the screen was up
  press("PcTurnOffButton");
  EXPECT_FLOAT_EQ(fp->pitch(), 0.f);
  EXPECT_NEAR(fp->yaw(), yaw, 0.01f);
  EXPECT_TRUE(shown("UseComputerButton")) << "still at the desk";
}

}  // namespace

namespace {

// The computer's screen keeps every control on screen from 4:3 to phone shapes.
TEST_F(ShelterTours, TheComputerScreenFitsDesktopAndPhoneShapes) {
  const char* names[] = {"PcMonitor", "PcSuppliesButton", "PcAnimalsButton", "PcTurnOffButton", "PcCoins",
                         "DogSuppliesTab", "HorseSuppliesTab", "HorseWaterBuyButton", "ToBeAdoptedTab", "HorseTakeInBtn"};
  for (auto size : {ct::Vec2{1280, 720}, ct::Vec2{2400, 1080}, ct::Vec2{1024, 768}, ct::Vec2{640, 480}}) {
    ct::Screen::setSize(static_cast<int>(size.x), static_cast<int>(size.y));
    load(5);
    findObject("ComputerScreen")->setActive(true);
    for (auto* page : {"BuySupplies", "HorseSupplies", "AdoptList", "ToBeShelterPanel"}) findObject(page)->setActive(true);
    frames(1);
    const ct::Rect screen{0, 0, size.x, size.y};
    for (const char* n : names) {
      auto* o = findObject(n);
      ASSERT_TRUE(o) << n;
      EXPECT_TRUE(screen.encloses(o->getComponent<ct::UIRect>()->screenRect())) << n << " at " << size.x << "x" << size.y;
    }
  }
  ct::Screen::setSize(1280, 720);
}

}  // namespace

// Level 5's line follows the computer steps instead of sending the player to the computer in use.
TEST_F(ShelterTours, LevelFiveSaysEachComputerStep) {
  load(5);
  ct::log::clearCapture();
  for (const auto& r : game::levels::find(game::Career::Shelter, 4)->content().route) {
    step(r);
    if (HasFatalFailure()) return;
  }
  std::vector<std::string> said;
  for (const auto& l : ct::log::captured())
    if (l.rfind("instruction: ", 0) == 0) said.push_back(l.substr(13));
  const std::vector<std::string> want = {"Go To Your Computer", "Use Your Computer", "Open The Animals List",
                                         "Open Take In",        "Take In Luna",      "Take In Tobby",
                                         "Take In Blaze",       "Turn Off The Computer"};
  EXPECT_EQ(said, want);
  EXPECT_TRUE(gm->IsCompleted);
}
