/*
 * Drives the mode screen, the level screen and the general loading screen in small scenes, and
 * reads the outcome from saved keys, button states, the log and the list of requested scene loads.
 * A test describes its scene in a lambda given to screens, stores any keys it needs, calls open
 * and then presses through the component's own methods. LevelsTest passes its mode and slots
 * members to the manager while the scene is built, so a test must change them before open. The
 * stored scene number picks the family of level keys that decides which buttons are locked.
 */
#include "screens_fixture.h"

using game::GamePlayScenes;
using game::levelManager;
using game::Loading;
using game::ModeSelection;

// ---- mode selection ----

TEST_F(ScreensTest, ModeButtonsStoreTheModeAndMoveOnAndBackGoesBack) {
  ct::Ref<ModeSelection> ms;
  screens([&](ct::Scene& s) {
    sounds(s);
    auto& m = s.create("ModeSelection").addComponent<ModeSelection>();
    m.ModeBtns = {&obj(s, "Shelter"), &obj(s, "Store")};
    m.PlayBtn = &obj(s, "Play");
    ms = &m;
  });
  open();
  // The count is cumulative, so the baseline is taken after open and the check below sees just the
  // press.
  const size_t plays = played("PlayButton");
  ms->SelectMode(1);
  EXPECT_EQ(save.getInt(keys::SceneNumber), 1);
  EXPECT_EQ(played("PlayButton"), plays + 1);
  engine.tick(kFrame);
  // Comparing the whole list also proves that the press asked for one load and no more.
  EXPECT_EQ(loads, std::vector<std::string>{"After"});

  open();
  holdBack(1);
  EXPECT_EQ(loads.front(), "Before");
}

// ---- level selection ----

class LevelsTest : public ScreensTest {
 protected:
  // Buttons on the two pages, indexed by mode: 0 is the shelter page with 10, 1 is the store page
  // with 16.
  static constexpr int kLevels[2] = {10, 16};
  void SetUp() override {
    ScreensTest::SetUp();
    screens([this](ct::Scene& s) {
      auto& m = s.create("LevelManager").addComponent<levelManager>();
      m.gamePlayScenes = mode;
      for (int k = 0; k < 2; ++k) {
        auto& page = obj(s, k == 0 ? "ShelterPage" : "StorePage", false);
        auto& grid = page.createChild("Buttons");
        for (int i = 0; i < kLevels[k]; ++i) {
          auto& b = grid.createChild("Level" + std::to_string(i + 1));
          // The lock must be the first child, because locked() looks at child 0.
          b.createChild("Lock");
          b.addComponent<ct::Button>();
        }
        m.ModeContainer.emplace_back(&page);
        m.LevelBtnsContainer.emplace_back(&grid);
      }
      // Leaves the slots empty; the manager fills them from the chosen page when the screen opens.
      m.levelButton.resize(slots);
      m.Loading = &obj(s, "Loading", false);
      m.LoadingText = &obj(s, "LoadingTitle").addComponent<ct::Image>();
      m.LoadingText->sprite = "paw";
      m.LoadingAdSprite = "heart";
      lm = &m;
    });
  }
  // Dereferences the slot, so it is valid after open and just for slots that the current page
  // filled.
  ct::Button& button(int i) { return *lm->levelButton[static_cast<size_t>(i)]; }
  bool locked(int i) { return button(i).gameObject().child(0)->activeSelf(); }

  GamePlayScenes mode = GamePlayScenes::Multiple;
  size_t slots = 16;
  ct::Ref<levelManager> lm;
};

TEST_F(LevelsTest, AFreshStoreOpensOnlyTheFirstLevelOfEachMode) {
  for (int m = 0; m < 2; ++m) {
    save.setInt(keys::SceneNumber, m);
    ct::log::clearCapture();
    open();
    EXPECT_TRUE(on(lm->ModeContainer[static_cast<size_t>(m)]));
    EXPECT_FALSE(on(lm->ModeContainer[static_cast<size_t>(1 - m)]));
    EXPECT_EQ(lm->LevelContainer.get(), lm->LevelBtnsContainer[static_cast<size_t>(m)].get());
    // The screen itself writes the unlock of the first level, since nothing in this test stored
    // it.
    EXPECT_EQ(save.getInt(keys::levelsKey(m, 0)), 1);
    for (int i = 0; i < kLevels[m]; ++i) {
      EXPECT_EQ(button(i).interactable, i == 0) << m << " " << i;
      EXPECT_EQ(locked(i), i != 0) << m << " " << i;
    }
    const std::string mode = std::to_string(m);
    EXPECT_TRUE(ct::log::contains("levels_____levels_" + mode + "_0"));
    EXPECT_TRUE(ct::log::contains("levels__False___levels_" + mode + "_1"));
  }
  // Opening the screen must not unlock the second level as a side effect.
  EXPECT_EQ(save.getInt(keys::levelsKey(1, 1)), 0);
}

TEST_F(LevelsTest, UnlocksArePerMode) {
  save.setInt(keys::levelsKey(0, 3), 1);  // level index 2 of the shelter was completed
  open();
  EXPECT_TRUE(button(3).interactable);
  EXPECT_FALSE(locked(3));
  EXPECT_FALSE(button(4).interactable);

  // The unlock was stored under mode 0, so the same button index is locked again under mode 1.
  save.setInt(keys::SceneNumber, 1);
  open();
  EXPECT_FALSE(button(3).interactable);
  EXPECT_TRUE(locked(3));
}

TEST_F(LevelsTest, PressingALevelEnlargesItAndLoadsTheGameplayThreeSecondsLater) {
  save.setInt(keys::levelsKey(0, 4), 1);
  open();
  lm->levelSetting(2);
  // levelSetting counts from 1 and buttons from 0, so level 5 enlarges button 4. The earlier press
  // on level 2 must leave button 1 back at scale 1.
  lm->levelSetting(5);
  EXPECT_EQ(save.getInt(keys::Level_Number), 5);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(button(i).transform().localScale().x, i == 4 ? 1.1f : 1.f) << i;
  EXPECT_TRUE(on(lm->Loading));
  // These frames stop just short of the delay; the next step then allows one more second for the
  // load.
  engine.tickFrames(170, kFrame);
  EXPECT_TRUE(loads.empty());
  engine.tickUntil([&] { return !loads.empty(); }, 1, kFrame);
  EXPECT_EQ(loads.front(), "06_GamePlay");
}

TEST_F(LevelsTest, SingleUsesContainerZeroButTheStoredModesKeys) {
  // With Single the page comes from container 0 while the keys still follow the stored mode 1. Key
  // (1, 2) therefore opens button 2 on the shelter page, and button 1 stays locked because a later
  // unlock does not imply the earlier ones.
  mode = GamePlayScenes::Single;
  save.setInt(keys::SceneNumber, 1);
  save.setInt(keys::levelsKey(1, 2), 1);
  open();
  EXPECT_TRUE(on(lm->ModeContainer[0]));
  EXPECT_FALSE(on(lm->ModeContainer[1]));
  EXPECT_EQ(save.getInt(keys::levelsKey(1, 0)), 1);
  EXPECT_EQ(save.getInt(keys::levelsKey(0, 0)), 0);
  EXPECT_TRUE(button(2).interactable);
  EXPECT_FALSE(button(1).interactable);
}

TEST_F(LevelsTest, AStoredModeOutOfRangeFallsBackToTheNearestMode) {
  // 7 is clamped to mode 1 and -3 to mode 0; the log still reports the value as stored.
  for (int stored : {7, -3}) {
    save.setInt(keys::SceneNumber, stored);
    ct::log::clearCapture();
    open();
    const int nearest = stored < 0 ? 0 : 1;
    EXPECT_TRUE(on(lm->ModeContainer[static_cast<size_t>(nearest)])) << stored;
    EXPECT_EQ(save.getInt(keys::levelsKey(nearest, 0)), 1) << stored;
    EXPECT_TRUE(button(0).interactable);
    EXPECT_TRUE(ct::log::containsSubstring("stored mode " + std::to_string(stored)));
  }
}

TEST_F(LevelsTest, SlotsBeyondTheModesButtonsAreSkippedAndTooFewSlotsGrow) {
  open();  // the shelter fills ten of sixteen slots
  EXPECT_FALSE(lm->levelButton[10]);
  // Four slots cannot hold the sixteen store buttons, so the manager has to grow the list before
  // filling it.
  slots = 4;
  save.setInt(keys::SceneNumber, 1);
  open();
  ASSERT_EQ(lm->levelButton.size(), 16u);
  EXPECT_TRUE(button(15).gameObject().child(0)->activeSelf());
}

TEST_F(LevelsTest, TheLoadingTitleShowsTheAdSpriteOnlyWhenOnline) {
  for (bool online : {false, true}) {
    // Carrier data is enough to count as online.
    ct::Device::setReachability(online ? ct::Reachability::ReachableViaCarrierDataNetwork
                                       : ct::Reachability::NotReachable);
    open();
    lm->NextSceneBtn();
    EXPECT_EQ(lm->LoadingText->sprite, online ? "heart" : "paw");
  }
}

TEST_F(LevelsTest, BackKeyGoesToThePreviousScreen) {
  open();
  holdBack(1);
  EXPECT_EQ(loads.front(), "Before");
}

// ---- general loading screen ----

TEST_F(ScreensTest, LoadingShowsForTwoSecondsMoreThanAskedThenLoadsByPosition) {
  ct::Ref<Loading> ld;
  screens([&](ct::Scene& s) {
    auto& l = s.create("Loading").addComponent<Loading>();
    l.LoadingObj = &obj(s, "Screen", false);
    l.LoadingTitile = &obj(s, "Title").addComponent<ct::Image>();
    l.LoadingTitile->sprite = "paw";
    l.LoadingAd = "heart";
    ld = &l;
  });
  // Offline, so the title must keep the sprite it was given.
  ct::Device::setReachability(ct::Reachability::NotReachable);
  open();
  ASSERT_EQ(Loading::instance.get(), ld.get());
  const double t0 = engine.time();
  // Scene position 3 with 5 seconds asked gives 5 + 2 = 7 seconds on screen. The limit of 10 below
  // leaves room for that, and the tolerance of 0.05 absorbs the frame step.
  Loading::instance->LoadingScreen(3, 5);
  EXPECT_TRUE(on(ld->LoadingObj));
  EXPECT_EQ(ld->LoadingTitile->sprite, "paw");
  engine.tickUntil([&] { return !loads.empty(); }, 10, kFrame);
  EXPECT_EQ(loads.front(), "06_GamePlay");
  EXPECT_NEAR(engine.time() - t0, 7.0, 0.05);
}
