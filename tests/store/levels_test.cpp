// The store's level scripts: the cleaning level, the bank-loan notice, the cutscene ends and the
// one-time tutorial overlays.
#include "store/cleaning.h"
#include "store/cutscenes.h"
#include "store/levels.h"
#include "store/tutorials.h"
#include "store_fixture.h"

using namespace game;

namespace {

// A body tagged "Broom" that can be moved into garbage volumes.
struct BroomProbe {
  // Filled in while the scene is built, so a test has to call loadCleaning before it moves the
  // broom; moveTo uses the pointer without a check.
  ct::GameObject* obj = nullptr;
  void moveTo(const ct::Vec3& p) { obj->transform().setPosition(p); }
};

}  // namespace

// Runs the Cleaning script on level index 0. Garbage stands in a row at z 20 and the broom waits
// at z -30, clear of every piece until a test moves it.
class CleaningTest : public StoreTest {
 protected:
  // The goal and the number of pieces are separate, so a level can ask for less than it contains,
  // as the test with goal 0 and one piece does.
  void loadCleaning(int toClean, int pieces) {
    load(0, [this, toClean, pieces](ct::Scene& s, ct::GameObject& root) {
      auto& c = root.addComponent<Cleaning>();
      c.ItemsToClean = toClean;
      c.CutSceneComponents = &obj(root, "Cutscene", false);
      c.InstructionPopup = &obj(root, "BroomPopup", false);
      c.ControlsInstructionPanel = &obj(root, "ControlsPanel", false);
      for (int i = 0; i < pieces; ++i) {
        auto& g = obj(root, "Garbage" + std::to_string(i));
        // Pieces sit at x 0, 5, 10 and so on, far enough apart for the broom to touch one at a
        // time.
        g.transform().setPosition({5.f * static_cast<float>(i), 0, 20});
        obj(g, "Glow", false);
        g.addComponent<ct::BoxCollider>(ct::Vec3(1.f)).isTrigger = true;
        g.addComponent<Garbage>();
        c.GarbageItems.emplace_back(&g);
      }
      auto& b = obj(s, "Broom");
      b.setTag("Broom");
      b.transform().setPosition({0, 0, -30});
      b.addComponent<ct::BoxCollider>(ct::Vec3(0.5f)).isTrigger = true;
      // Tests place the broom through its transform. A kinematic body is not carried off by
      // gravity or contacts between those moves.
      b.addComponent<ct::Rigidbody>().isKinematic = true;
      broom.obj = &b;
      cleaning = &c;
    });
  }
  ct::Ref<Cleaning> cleaning;
  BroomProbe broom;
};

TEST_F(CleaningTest, EachPieceCountsOnceAndTheLastOneCompletesTheLevel) {
  loadCleaning(2, 2);
  EXPECT_TRUE(shownSelf(cleaning->CutSceneComponents));
  EXPECT_EQ(instructionText(), "Enter Your Store");
  cleaning->ActivateParticles();
  for (auto& g : cleaning->GarbageItems) EXPECT_TRUE(g->child(0)->activeSelf());

  auto& first = *cleaning->GarbageItems[0];
  broom.moveTo(first.transform().position());
  seconds(0.1);
  // The broom leaves and returns so that a second entry is really attempted. The count stays at 1
  // because the first touch switched the piece's collider off.
  broom.moveTo({0, 0, -30});
  seconds(0.1);
  broom.moveTo(first.transform().position());  // swept twice: its volume is already off
  seconds(0.1);
  EXPECT_EQ(cleaning->ItemsCleaned, 1);
  EXPECT_FALSE(first.getComponent<ct::Collider>()->enabled());
  EXPECT_FALSE(first.child(0)->activeSelf());
  EXPECT_FALSE(completed());
  // Counting happens at the touch, but the piece shrinks over time. About 1.4 s have passed since
  // the first touch when the scale is read.
  seconds(1.1);
  EXPECT_NEAR(first.transform().localScale().x, 0.f, 1e-3f);

  broom.moveTo(cleaning->GarbageItems[1]->transform().position());
  seconds(0.1);
  EXPECT_EQ(cleaning->ItemsCleaned, 2);
  EXPECT_TRUE(cleaning->completed());
  // Completing the level scales the movement buttons down to zero; they are not deactivated, so
  // the scale is what has to be read.
  for (auto& b : movement) EXPECT_NEAR(b->transform().localScale().x, 0.f, 1e-4f);
}

TEST_F(CleaningTest, NothingToCleanCompletesInTheFirstFrame) {
  // One piece is present but the goal is 0, so the single tick inside load is enough to complete
  // the level without any sweep.
  loadCleaning(0, 1);
  EXPECT_TRUE(cleaning->completed());
  EXPECT_EQ(cleaning->ItemsCleaned, 0);
}

// The opening cutscene ends on the controls explanation the first time the game is played, and
// hands control back at once on later plays.
TEST_F(CleaningTest, OpeningCutsceneEndShowsTheControlsOnlyOnTheFirstPlay) {
  for (bool firstPlay : {true, false}) {
    loadCleaning(1, 1);
    // Each load builds a new manager, so the flag has to be set after the load and before the
    // cutscene ends.
    gm->ShowControlsInstruction = firstPlay;
    CutSceneManager ends;
    ends.EndstartcutSceneL1();
    EXPECT_FALSE(shownSelf(cleaning->CutSceneComponents));
    EXPECT_EQ(shownSelf(cleaning->ControlsInstructionPanel), firstPlay) << firstPlay;
    EXPECT_EQ(controllerOn(), !firstPlay) << firstPlay;
    EXPECT_EQ(shownSelf(gm->hud), !firstPlay) << firstPlay;
    for (auto& b : movement) EXPECT_NEAR(b->transform().localScale().x, 1.f, 1e-4f);
  }
}

// Puts the level controller on any chosen level index. The product to buy is always entry 7, so
// differences in the instruction can come only from the level.
class ManagerLevelTest : public StoreTest {
 protected:
  void loadManager(int level) {
    load(level, [this](ct::Scene&, ct::GameObject& root) {
      auto& c = root.addComponent<ManagerModeLevelController>();
      c.LevelStartInstruction = "Start";
      c.LaptopIndication = &obj(root, "LaptopIndication");
      c.RacksPlacementCutSceneComponents = &obj(root, "RackScene", false);
      c.ItemToPurchase = 7;
      controller = &c;
    });
  }
  ct::Ref<ManagerModeLevelController> controller;
};

TEST_F(ManagerLevelTest, BankLoanPopupShowsOnceAndOnlyOnTheFirstRackLevel) {
  // Index 3 goes first, while the save holds no shown mark. The hidden popup there is therefore
  // due to the level and not to an earlier showing.
  loadManager(3);
  EXPECT_FALSE(shownSelf(bankLoan)) << "not at level index 3";
  loadManager(2);
  EXPECT_TRUE(shownSelf(bankLoan));
  EXPECT_FALSE(controllerOn());
  // The mark lives in the save, which outlasts the scene, and that is why the next load of the
  // same level keeps the popup hidden.
  EXPECT_EQ(save.getInt(keys::LoanPopUpShown), 1);
  loadManager(2);  // the level played again
  EXPECT_FALSE(shownSelf(bankLoan));
  EXPECT_TRUE(controllerOn());
}

// After the rack cutscene the laptop switches to the products panel with the level's product
// pressable; the instruction names the product only on the three restocking levels.
TEST_F(ManagerLevelTest, RackCutsceneEndOpensTheProductAndNamesItOnRestockLevels) {
  // The row for level 4 is the counterexample: it buys the same entry 7 yet keeps the controller's
  // own start text.
  struct Case {
    int level;
    const char* text;
  } cases[] = {{5, "Purchase Apples From Your Laptop"}, {6, "Purchase Water From Your Laptop"},
               {7, "Purchase Beef From Your Laptop"}, {4, "Start"}};
  for (const auto& k : cases) {
    loadManager(k.level);
    controller->PlayRackPlacementCutScene();
    EXPECT_FALSE(controllerOn());
    CutSceneManager ends;
    ends.EndRacksPlacementSceneL6();
    EXPECT_EQ(instructionText(), k.text) << k.level;
    EXPECT_FALSE(shownSelf(controller->RacksPlacementCutSceneComponents));
    EXPECT_TRUE(shownSelf(controller->LaptopIndication));
    EXPECT_TRUE(controllerOn());
    EXPECT_TRUE(shownSelf(laptop->ItemsPanels[0]));
    EXPECT_FALSE(shownSelf(laptop->ItemsPanels[1]));
    EXPECT_TRUE(laptop->ProductsItemButtons[7]->interactable) << k.level;
  }
}

class TutorialTest : public StoreTest {
 protected:
  void loadTutorial() {
    load(1, [this](ct::Scene&, ct::GameObject& root) {
      // The overlay is built switched off, so seeing it after the load means the script turned it
      // on.
      auto& overlay = obj(root, "Overlay", false);
      root.addComponent<CarTutorial>().Tutorial = &overlay;
      shownOverlay = &overlay;
    });
  }
  ct::Ref<ct::GameObject> shownOverlay;
};

TEST_F(TutorialTest, OverlayRunsTenSecondsOfGameTimeOnceEvenWhilePaused) {
  loadTutorial();
  EXPECT_TRUE(shownSelf(shownOverlay));
  ct::Time::setTimeScale(0);  // paused: the overlay waits
  // Thirty seconds of frames, three times the overlay's length, must not count while the time
  // scale is 0.
  seconds(30);
  EXPECT_TRUE(shownSelf(shownOverlay));
  EXPECT_EQ(save.getInt("CarTutorial"), 0);
  ct::Time::setTimeScale(1);
  // 9.8 s stays just short of the ten and the next 0.3 s passes it, which brackets the moment of
  // hiding. The saved key turns to 1 only with that hiding.
  seconds(9.8);
  EXPECT_TRUE(shownSelf(shownOverlay));
  seconds(0.3);
  EXPECT_FALSE(shownSelf(shownOverlay));
  EXPECT_EQ(save.getInt("CarTutorial"), 1);
  loadTutorial();
  EXPECT_FALSE(shownSelf(shownOverlay)) << "seen once: hidden at once";
}
