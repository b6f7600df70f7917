/*
 * Plays the gameplay scene through gameManager and checks dialogs, labels, saved progress and the
 * moments at which things happen. A test usually writes the stored mode and level first, loads the
 * scene, ticks so that the manager starts from those values, then calls the manager's handlers as
 * buttons and levels would. Reloading the scene replaces the manager, so the gm pointer has to be
 * fetched again from the static instance. Waits run on engine time advanced in fixed steps, so
 * timing checks allow for a step or so of rounding. Some tests swap in their own preference store
 * and must put the fixture's store back before theirs goes away.
 */
#include "platform/core/scene_check.h"
#include "platform/input/input.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/adsdk/beacon_ads.h"

#include <algorithm>
#include <map>
#include "base/money.h"
#include "base/progress.h"
#include "shell_fixture.h"

using game::GameStatus;
using game::gameManager;
namespace keys = game::keys;

namespace {

// Stands in for the laptop: counts the refreshes a paid reward asks for.
struct LaptopProbe : ct::Component, game::StoreBalanceView {
  int refreshed = 0;
  // Publishing itself as the shared balance view is what lets the manager reach it. Without this
  // the counter would stay at 0.
  void onCreate() override { instance.publish(this); }
  void OnMoneyRewarded() override { ++refreshed; }
};

// Marks the first start as done, so that loading keeps the given level and does not set up a new
// game. Level numbers count from 1 while gameManager::LevelNumber counts from 0: level 4 is index
// 3. Mode 0 is the shelter and mode 1 the store.
void progress(ct::MemoryPrefs& p, int mode, int levelNumber) {
  p.setInt(keys::FirstPlay, 1);
  p.setInt(keys::SceneNumber, mode);
  p.setInt(keys::Level_Number, levelNumber);
}

// Records which writes were made inside a batch (one commit of the save file).
struct BatchWatch final : ct::Prefs {
  // Holds the real values. The outer type forwards to it and adds the record of batches.
  ct::MemoryPrefs inner;
  // Counts open batches, so a write in an outer batch still counts as batched after a nested one
  // has closed.
  int depth = 0;
  std::map<std::string, bool> inBatch;  // key -> last write was inside a batch
  std::vector<ct::PrefsEntry> entries() const override { return inner.entries(); }
  int getInt(std::string_view k) const override { return inner.getInt(k); }
  float getFloat(std::string_view k) const override { return inner.getFloat(k); }
  // Stores the value, then marks the key. A later write outside a batch turns the mark back to
  // false, so a stray second write is noticed as well.
  void setInt(std::string_view k, int v) override { inner.setInt(k, v), inBatch[std::string(k)] = depth > 0; }
  void setFloat(std::string_view k, float v) override { inner.setFloat(k, v), inBatch[std::string(k)] = depth > 0; }
  ct::Stored stored(std::string_view k, bool f) const override { return inner.stored(k, f); }
  void beginBatch() override { ++depth; }
  void commitBatch() override { --depth; }
};

// ---------------------------------------------------------------- start

// A kill between the first start's writes must not leave a started save without its money:
// they reach the disk in one commit, the sound settings' first-run values too. A save that has
// started but lost its money anyway reads the starting amount.
TEST_F(ShellTest, FirstStartWritesItsValuesInOneCommit) {
  BatchWatch watch;
  ct::usePrefs(&watch);
  loadGameplay();
  engine.tick(0.02);
  for (auto key : {keys::Level_Number, keys::FirstPlay, keys::Money}) {
    // Looked up before the check below because operator[] adds missing keys as false. This tells a
    // key that was not written from one written outside a batch.
    ASSERT_TRUE(watch.inBatch.contains(std::string(key))) << key;
    EXPECT_TRUE(watch.inBatch[std::string(key)]) << key;
  }
  // Forgets the marks of the scene start, so the sound settings cannot pass on old entries.
  watch.inBatch.clear();
  game::progress::startFirstSoundSettings();
  for (auto key : {keys::Music, keys::Sound, keys::Vibration, keys::FirstTime}) EXPECT_TRUE(watch.inBatch[std::string(key)]) << key;

  ct::MemoryPrefs lost;  // killed between the writes of an older game: started, no money
  lost.setInt(keys::FirstPlay, 1);
  lost.setInt(keys::Level_Number, 1);
  ct::usePrefs(&lost);
  // Reading the balance is what repairs it: the missing amount is replaced and stored in the same
  // call.
  EXPECT_FLOAT_EQ(game::progress::money(), game::progress::kStartMoney);
  EXPECT_FLOAT_EQ(lost.getFloat(keys::Money), game::progress::kStartMoney);  // written back
  // The global store is held by pointer, so it has to leave the two local stores before they are
  // destroyed.
  ct::usePrefs(&save);
}

TEST_F(ShellTest, FirstPlayInitialisesProgressOnce) {
  loadGameplay();
  engine.tick(0.02);
  EXPECT_EQ(save.getInt(keys::Level_Number), 1);
  EXPECT_EQ(save.getInt(keys::FirstPlay), 1);
  EXPECT_EQ(save.getFloat(keys::Money), 650.0f);
  EXPECT_TRUE(gm->ShowControlsInstruction);
  // Stored level 1 is index 0.
  EXPECT_EQ(gm->LevelNumber, 0);
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  EXPECT_EQ(gm->UserBalanceText->text, "650.00");
  EXPECT_TRUE(gm->AllLevelsData[0].Levels->activeSelf());  // the level's script is switched on
  EXPECT_FALSE(gm->AllLevelsData[1].Levels->activeSelf());
  EXPECT_FALSE(gm->Story->activeSelf());
  for (int d = 0; d < 6; ++d) EXPECT_FALSE(dialog(d)) << d;
  EXPECT_FALSE(gm->TimeUi->activeSelf());

  // A later scene load finds the mark and leaves progress alone.
  save.setInt(keys::Level_Number, 3);
  save.setFloat(keys::Money, 12.5f);
  engine.loadSceneNow(0);
  engine.tick(0.02);
  // The load replaced the manager, and the old pointer no longer refers to a live one.
  gm = gameManager::instance;
  ASSERT_TRUE(gm);
  EXPECT_FALSE(gm->ShowControlsInstruction);
  EXPECT_EQ(gm->LevelNumber, 2);
  EXPECT_EQ(save.getInt(keys::Level_Number), 3);
  EXPECT_EQ(gm->UserBalanceText->text, "12.50");
}

// Store level 4 must switch on the store's containers and leave the shelter's off.
TEST_F(ShellTest, StartSelectsTheStoredModeAndPlacesThePlayer) {
  progress(save, 1, 4);
  loadGameplay();
  engine.tick(0.02);
  EXPECT_FALSE(gm->ModeContainer[0]->activeSelf());
  EXPECT_TRUE(gm->ModeContainer[1]->activeSelf());
  EXPECT_TRUE(gm->EnvContainer[1]->activeSelf());
  EXPECT_TRUE(gm->ModePositionContainer[1]->activeSelf());
  EXPECT_EQ(gm->LevelParent.get(), gm->ModeContainer[1].get());
  // The level entries are filled from the children of the chosen mode's container, so entry 3 is
  // that container's fourth child.
  EXPECT_EQ(gm->AllLevelsData[3].Levels.get(), gm->ModeContainer[1]->child(3));
  EXPECT_TRUE(gm->AllLevelsData[3].Levels->activeSelf());
  const ct::Vec3 p = gm->Player->transform().localPosition();
  EXPECT_FLOAT_EQ(p.x, 3.f);
  EXPECT_FLOAT_EQ(p.z, 1.f);
}

TEST_F(ShellTest, SceneCheckListsTheMissingReferences) {
  loadGameplay();
  // An intact scene reports nothing, which makes the two entries below the work of the two cleared
  // references.
  EXPECT_TRUE(ct::checkScene(engine.activeScene()).empty());
  // One plain field and one element of a list are cleared. They must be reported separately, under
  // the names of their fields.
  gm->hud = nullptr;
  gm->Dialogs[5] = nullptr;
  const auto missing = ct::checkScene(engine.activeScene());
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_NE(missing[0].find(".hud"), std::string::npos);
  EXPECT_NE(missing[1].find(".Dialogs"), std::string::npos);
}

// The balance takes the place of the objectives button, and the customer environment that of the
// manager's, so each pair has one side on in all the cases. Shelter levels 4 and 10 repeat the
// indexes that matter in the store, to show that the index alone does not decide.
TEST_F(ShellTest, StoreDisplayFollowsTheLevelIndexInTheStoreOnly) {
  struct Case {
    int mode, levelNumber;
    bool balance, objectives, customerEnv, managerEnv;
  } cases[] = {
      {1, 1, false, true, false, true},   // index 0: scene as set
      {1, 4, true, false, false, true},   // index 3: money display
      {1, 10, false, true, true, false},  // index 9: customer store
      {0, 4, false, true, false, true},   // the shelter's level 4: no store money
      {0, 10, false, true, false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ":" + std::to_string(c.levelNumber));
    progress(save, c.mode, c.levelNumber);
    // The first case builds the scene through the fixture. Later cases reload it, which starts a
    // new manager on the newly stored progress.
    if (engine.sceneCount() == 0) loadGameplay();
    else engine.loadSceneNow(0);
    gm = gameManager::instance;
    engine.tick(0.02);
    EXPECT_EQ(gm->UserBalance->activeSelf(), c.balance);
    EXPECT_EQ(gm->ObjectivesButton->activeSelf(), c.objectives);
    EXPECT_EQ(gm->CustomerModeEnvironment->activeSelf(), c.customerEnv);
    EXPECT_EQ(gm->ManagerModeEnvironment->activeSelf(), c.managerEnv);
  }
}

// The mode is clamped first and the level then to that mode's own range, 10 in the shelter and 16
// in the store. Level 11 in the shelter becomes index 9, while in mode 7, read as the store, level
// 3 stays index 2.
TEST_F(ShellTest, OutOfRangeStoredValuesFallBackToTheNearestLevel) {
  struct Case {
    int mode, levelNumber;
    int usedMode, usedIndex;
  } cases[] = {{7, 3, 1, 2}, {-2, 3, 0, 2}, {0, -5, 0, 0},
               // Each career at 0, 1, its last level, one past it and far past it: a level past
               // the end is that career's own last level, never an empty root of the other's.
               {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 10, 0, 9}, {0, 11, 0, 9}, {0, 99, 0, 9},
               {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 16, 1, 15}, {1, 17, 1, 15}, {1, 99, 1, 15}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.levelNumber);
    // Cleared per case, since the log lines are counted at the end of the loop body.
    ct::log::clearCapture();
    progress(save, c.mode, c.levelNumber);
    if (engine.sceneCount() == 0) loadGameplay();
    else engine.loadSceneNow(0);
    gm = gameManager::instance;
    engine.tick(0.02);
    EXPECT_EQ(gm->LevelNumber, c.usedIndex);
    EXPECT_TRUE(gm->ModeContainer[static_cast<size_t>(c.usedMode)]->activeSelf());
    EXPECT_TRUE(gm->AllLevelsData[static_cast<size_t>(c.usedIndex)].Levels->activeSelf());
    // Written back, so completion and retry keep counting from a real level.
    EXPECT_EQ(save.getInt(keys::SceneNumber), c.usedMode);
    EXPECT_EQ(save.getInt(keys::Level_Number), c.usedIndex + 1);
    // A message is expected just where the stored number had to change. Level 0 is corrected to 1
    // and reported, while level 10 in the shelter is valid and stays silent.
    const bool modeBad = c.mode != c.usedMode, levelBad = c.levelNumber != c.usedIndex + 1;
    auto lines = [](const char* key) {
      return std::count_if(ct::log::captured().begin(), ct::log::captured().end(),
                           [key](const std::string& l) { return l.find(key) != std::string::npos; });
    };
    // Extra frames give a message that is repeated per frame the chance to show up in the count.
    engine.tickFrames(5, 0.02);
    EXPECT_EQ(lines("\"SceneNumber\""), modeBad ? 1 : 0);  // told once, not every frame
    EXPECT_EQ(lines("\"Level_Number\""), levelBad ? 1 : 0);
  }
}

// While the panel is open both the touch controls' canvas and the HUD are off, so closing it has
// to bring back the two of them.
TEST_F(ShellTest, LevelNineShowsTheControlsInstructionAndGrowsItsButton) {
  progress(save, 0, 9);
  loadGameplay();
  engine.tick(0.02);
  EXPECT_TRUE(gm->ControlsInstructionPanel->activeSelf());
  EXPECT_FALSE(gm->ControllerCanvas->enabled());
  EXPECT_FALSE(gm->hud->activeSelf());
  EXPECT_TRUE(ct::log::contains("Panel Displayed"));
  auto* ok = gm->Dialogs[4]->child(0);
  // With the first tick this makes 4.82 s, still short of the 5 s at which the button begins to
  // grow.
  engine.tickFrames(240, 0.02);  // 4.8 s
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 0.3f);
  engine.tickFrames(60, 0.02);  // 6 s: grown over 0.5 s from 5 s
  EXPECT_FLOAT_EQ(ok->transform().localScale().x, 1.f);
  gm->CloseControlsInstructionPanel();
  EXPECT_FALSE(dialog(4));
  EXPECT_TRUE(gm->ControllerCanvas->enabled());
  EXPECT_TRUE(gm->hud->activeSelf());
}

// ---------------------------------------------------------------- clock

TEST_F(ShellTest, TimedLevelClockWarnsOnceAndFailsOnce) {
  progress(save, 0, 1);
  loadGameplay({.soundManager = true, .timedLevel = 0, .levelTime = 75});
  engine.tick(0.02);
  // 75 - 0.02 leaves 74.98 s. The fraction is dropped, which gives one minute and 14 seconds.
  EXPECT_EQ(gm->gamePlayTime->text, "01:14");  // minutes and seconds left
  EXPECT_TRUE(gm->TimeUi->activeSelf());

  // The warning is due with 10 s left, about 65 s in, so 70 s is enough to wait. A result not
  // above 0 counts as the condition not being met in time.
  ASSERT_GT(timeUntil([&] { return gm->IsTimeLess; }, 70, 0.02), 0);
  // The lower bound shows that the warning came in the first step that reached 10 s.
  EXPECT_LE(gm->gameTime, 10.f);
  EXPECT_GT(gm->gameTime, 9.9f);
  EXPECT_EQ(timerAnim->currentState(), "Timer Txt Anim");
  timerAnim->play("Idle");  // a second play would show up as the state coming back

  ASSERT_GT(timeUntil([&] { return gm->gameStatus == GameStatus::GameOver; }, 11, 0.02), 0);
  EXPECT_TRUE(gm->IsTimeOver);
  EXPECT_TRUE(gm->isGameOver);
  // Another 6 s cover the delay before the failed dialog, and give a second warning or a second
  // failure sound time to appear.
  engine.tickFrames(300, 0.02);
  EXPECT_EQ(timerAnim->currentState(), "Idle");
  EXPECT_EQ(played("LevelFailed"), 1u);
  EXPECT_TRUE(dialog(gameManager::kLevelFailedDialog));
}

TEST_F(ShellTest, ClockLabelKeepsTwoDigitsPerPart) {
  // 600 - 0.02 is 599.98 s, shown as 09:59 with the leading zero. 0.01 - 0.02 falls below zero,
  // and the label must then read 00:00, not a negative time, while the level fails in that same
  // step.
  struct Case {
    float levelTime;
    const char* label;  // after the first 0.02 s step
    GameStatus status;
  } cases[] = {
      {600.f, "09:59", GameStatus::GamePlaying},
      {0.01f, "00:00", GameStatus::GameOver},  // the step that crosses zero
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.levelTime);
    progress(save, 0, 1);
    if (engine.sceneCount() == 0) loadGameplay({.timedLevel = 0, .levelTime = c.levelTime});
    else opts.levelTime = c.levelTime, engine.loadSceneNow(0);
    gm = gameManager::instance;
    engine.tick(0.02);
    EXPECT_EQ(gm->gamePlayTime->text, c.label);
    EXPECT_EQ(gm->gameStatus, c.status);
  }
}

TEST_F(ShellTest, UntimedLevelNeverShowsTheClock) {
  progress(save, 0, 1);
  // The timed level is index 5 but index 0 is played. Its limit of 1 s would run out well within
  // the 4 s ticked below.
  loadGameplay({.timedLevel = 5, .levelTime = 1});
  engine.tickFrames(200, 0.02);
  EXPECT_FALSE(gm->TimeUi->activeSelf());
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  EXPECT_EQ(gm->gamePlayTime->text, "");
}

// ---------------------------------------------------------------- completion

TEST_F(ShellTest, CompletionTimeline) {
  progress(save, 1, 4);
  loadGameplay({.soundManager = true, .adManager = true});
  engine.tick(0.01);
  gm->OnLevelComplete();
  EXPECT_EQ(played("LevelComplete"), 1u);  // the jingle at once
  EXPECT_FALSE(gm->Hud->activeSelf());
  EXPECT_FALSE(gm->TouchControls->activeSelf());
  // Taken after the completion call, so all the times below count from completion.
  const double t0 = engine.time();
  // Returns seconds since completion, not since the previous check, which is why the expected
  // figures grow: 1.0, 3.0, 3.15, 3.4 and 3.65.
  auto at = [&](const std::function<bool()>& cond) {
    EXPECT_TRUE(engine.tickUntil(cond, 5, 0.01));
    return engine.time() - t0;
  };
  EXPECT_NEAR(at([&] { return dialog(gameManager::kAdLoadingPanel); }), 1.0, 0.015);
  EXPECT_NEAR(at([&] { return ct::log::contains("gameManager: interstitial requested"); }), 3.0, 0.015);
  // The dialog follows the ad request by 0.15 s, and the first star sounds in the same step.
  EXPECT_NEAR(at([&] { return dialog(gameManager::kLevelCompleteDialog); }), 3.15, 0.015);
  EXPECT_FALSE(dialog(gameManager::kAdLoadingPanel));
  EXPECT_EQ(played("Star"), 1u);
  // The stars come 0.25 s apart. The tolerance grows along the chain, because a wait can end up to
  // one tick late and the delays add up.
  EXPECT_NEAR(at([&] { return played("Star") == 2; }), 3.4, 0.025);
  EXPECT_NEAR(at([&] { return played("Star") == 3; }), 3.65, 0.035);
  // 0.4 s more lets the last star finish growing, and would reveal a fourth star sound.
  engine.tickFrames(40, 0.01);
  for (auto& s : gm->LevelCompleteStars) EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.f);
  EXPECT_EQ(played("Star"), 3u);
  EXPECT_FALSE(dialog(gameManager::kGameCompleteDialog));
}

TEST_F(ShellTest, OfflineCompletionSkipsTheAdPanelButKeepsTheTimes) {
  ct::Device::setReachability(ct::Reachability::NotReachable);
  progress(save, 0, 2);
  loadGameplay();
  engine.tick(0.01);
  gm->OnLevelComplete();
  // Collected inside the polled condition, so even a panel shown for a single step would be
  // caught.
  bool panelSeen = false;
  const double t = timeUntil([&] {
    panelSeen = panelSeen || dialog(gameManager::kAdLoadingPanel);
    return dialog(gameManager::kLevelCompleteDialog);
  }, 5);
  // The same 3.15 s as with a connection: offline drops the panel, not the wait.
  EXPECT_NEAR(t, 3.15, 0.015);
  EXPECT_FALSE(panelSeen);
  // Progress moves from level 2 to 3 without a connection too.
  EXPECT_EQ(save.getInt(keys::Level_Number), 3);
}

// Unlock keys carry the index from 0: finishing level 4 of the store writes "levels_1_4", which is
// level 5. Retry then goes back to the level just played and marks "levels_1_3". At the end of a
// career the level number does not advance, so Retry must not step it back.
TEST_F(ShellTest, CompletionAndRetryBookkeeping) {
  struct Case {
    int mode, levelNumber;
    int dialogShown;
    const char* unlockKey;     // written by completion, or null
    int levelNumberAfter;      // "Level_Number" after completion
    int levelNumberAfterRetry;
    const char* retryKey;      // written by retry, or null
  } cases[] = {
      {1, 4, gameManager::kLevelCompleteDialog, "levels_1_4", 5, 4, "levels_1_3"},
      {0, 9, gameManager::kLevelCompleteDialog, "levels_0_9", 10, 9, "levels_0_8"},
      {0, 10, gameManager::kGameCompleteDialog, nullptr, 10, 10, nullptr},  // the shelter's last level
      {1, 11, gameManager::kLevelCompleteDialog, "levels_1_11", 12, 11, "levels_1_10"},
      // The store's last regular level and its refill day: Retry plays the same level again.
      {1, 12, gameManager::kGameCompleteDialog, "levels_1_15", 12, 12, nullptr},
      {1, 16, gameManager::kGameCompleteDialog, nullptr, 16, 16, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.levelNumber);
    // A new store per case, so unlock marks from an earlier case cannot satisfy a later one.
    ct::MemoryPrefs fresh;
    ct::usePrefs(&fresh);
    progress(fresh, c.mode, c.levelNumber);
    if (engine.sceneCount() == 0) loadGameplay();
    else engine.loadSceneNow(0);
    gm = gameManager::instance;
    engine.tick(0.02);
    gm->OnLevelComplete();
    gm->OnLevelComplete();  // a second call grants nothing more
    gm->OnLevelFail();      // ignored once completed
    // The flag is up once the completion sequence has reached its dialog. Retry is pressed after
    // that, as a player would.
    engine.tickUntil([&] { return gm->isLevelCompButRetry; }, 5, 0.02);
    EXPECT_TRUE(dialog(c.dialogShown));
    EXPECT_FALSE(dialog(gameManager::kLevelFailedDialog));
    EXPECT_EQ(fresh.getInt(keys::Level_Number), c.levelNumberAfter);
    if (c.unlockKey) {
      EXPECT_EQ(fresh.getInt(c.unlockKey), 1);
    }
    // Two calls to completion must not unlock two levels: for level 4 this looks at the key with
    // index 5, the one after the key just written.
    EXPECT_EQ(fresh.getInt(keys::levelsKey(c.mode, c.levelNumber + 1)), 0);  // only one step on
    gm->Retry();
    gm->Retry();  // a double press must not step back twice
    EXPECT_EQ(fresh.getInt(keys::Level_Number), c.levelNumberAfterRetry);
    if (c.retryKey) {
      EXPECT_EQ(fresh.getInt(c.retryKey), 1);
    }
    EXPECT_TRUE(gm->Loading->activeSelf());
    // A Ref reads as empty once its object is destroyed, which is how the wait below notices that
    // the scene was replaced.
    const ct::Ref<gameManager> old = gm;
    EXPECT_TRUE(engine.tickUntil([&] { return !old; }, 3.1, 0.02));  // the scene reloads after 3 s
    engine.tick(0.02);
    ASSERT_TRUE(gameManager::instance);
    // The new manager must start on the level Retry stored: 4 gives index 3.
    EXPECT_EQ(gameManager::instance->LevelNumber, c.levelNumberAfterRetry - 1);
    // Back to the fixture's store before the local one ends with this pass of the loop.
    ct::usePrefs(&save);
  }
}

TEST_F(ShellTest, NextAndMenuLeaveThroughTheLoadingScreen) {
  progress(save, 0, 3);
  loadGameplay();
  engine.tick(0.02);
  gm->OnLevelComplete();
  engine.tickUntil([&] { return gm->isLevelCompButRetry; }, 5, 0.02);
  gm->Next();
  EXPECT_TRUE(gm->Loading->activeSelf());
  EXPECT_EQ(gm->LoadingTitile->sprite, "star");  // online: the ad title
  const ct::Ref<gameManager> old = gm;
  // The old manager goes away when the scene is replaced, so this measures how long the loading
  // screen stays.
  EXPECT_NEAR(timeUntil([&] { return !old; }, 4, 0.02), 3.0, 0.03);
  engine.tick(0.02);
  gm = gameManager::instance;
  EXPECT_EQ(engine.activeSceneName(), "06_GamePlay");
  // Level 3 was finished, 4 is stored, and 4 is index 3.
  EXPECT_EQ(gm->LevelNumber, 3);  // the next level

  // Changed between the two exits, because the title picture is chosen when the player leaves.
  ct::Device::setReachability(ct::Reachability::NotReachable);
  gm->Menu();
  EXPECT_EQ(gm->LoadingTitile->sprite, "panel");  // offline: the default title
  EXPECT_TRUE(engine.tickUntil([&] { return engine.activeSceneName() == "02_MainMenu"; }, 3.1, 0.02));
}

// ---------------------------------------------------------------- failure, pause, revive

TEST_F(ShellTest, FailureShowsItsDialogAfterTheAdAndOnlyOnce) {
  progress(save, 0, 1);
  loadGameplay({.soundManager = true});
  engine.tick(0.01);
  gm->OnLevelFail();
  // The second call must change nothing: the checks below expect one vibration and one failure
  // sound.
  gm->OnLevelFail();
  EXPECT_EQ(gm->gameStatus, GameStatus::GameOver);
  EXPECT_FALSE(gm->ControllerCanvas->enabled());
  EXPECT_EQ(ct::Device::record().vibrations, 1);  // "Vibration" set on by the first run
  // One second later than the dialog of a completed level, which comes at 3.15 s.
  EXPECT_NEAR(timeUntil([&] { return dialog(gameManager::kLevelFailedDialog); }, 6), 4.15, 0.015);
  EXPECT_EQ(played("LevelFailed"), 1u);
  gm->OnLevelComplete();  // a failed level ignores completion
  // Four seconds are longer than the 3.15 s a completion dialog would need, so its absence means
  // that the call was refused.
  engine.tickFrames(400, 0.01);
  EXPECT_FALSE(dialog(gameManager::kLevelCompleteDialog));
  EXPECT_EQ(save.getInt(keys::Level_Number), 1);
}

TEST_F(ShellTest, PauseAndResumeGuards) {
  progress(save, 0, 1);
  loadGameplay();
  engine.tick(0.02);
  auto& input = ct::InputSystem::get();
  // Press and release are both fed before the ticks, and the second tick leaves room for the
  // manager to react.
  auto backKey = [&] {
    input.feedKey(ct::Key::Escape, true);
    input.feedKey(ct::Key::Escape, false);
    engine.tickFrames(2, 0.02);
  };

  gm->Resume();  // not paused: nothing
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  backKey();
  EXPECT_EQ(gm->gameStatus, GameStatus::Pause);
  // Game time stands still, yet ticks go on handling input, which the next key press depends on.
  EXPECT_EQ(engine.timeScale(), 0.0);
  EXPECT_FALSE(gm->IsGameStart);
  EXPECT_TRUE(dialog(gameManager::kPauseDialog));
  EXPECT_FALSE(gm->hud->activeSelf());
  backKey();  // a second release while paused does nothing
  EXPECT_EQ(gm->gameStatus, GameStatus::Pause);
  EXPECT_TRUE(dialog(gameManager::kPauseDialog));

  gm->Resume();
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  EXPECT_EQ(engine.timeScale(), 1.0);
  EXPECT_TRUE(gm->IsGameStart);
  EXPECT_FALSE(dialog(gameManager::kPauseDialog));
  EXPECT_TRUE(gm->hud->activeSelf());

  // From here the level is lost. Neither the method nor the key may turn that into a pause, and
  // the time scale has to stay at 1 so that the failure routine goes on.
  gm->OnLevelFail();
  engine.tickFrames(50, 0.02);  // inside the failure-ad routine
  gm->Pause();
  backKey();
  EXPECT_EQ(gm->gameStatus, GameStatus::GameOver);
  EXPECT_FALSE(dialog(gameManager::kPauseDialog));
  EXPECT_EQ(engine.timeScale(), 1.0);
}

TEST_F(ShellTest, RevivePopupShowsAfterASecond) {
  progress(save, 0, 1);
  loadGameplay();
  engine.tick(0.02);
  // Frozen first, because the popup has to start time again itself for its one second delay to
  // pass.
  engine.setTimeScale(0);
  gm->OnRevivePopup();
  EXPECT_EQ(engine.timeScale(), 1.0);
  // The popup is shown with the same dialog as the controls instruction, and the HUD makes room
  // for it.
  EXPECT_NEAR(timeUntil([&] { return dialog(gameManager::kControlsInstructionDialog); }, 2), 1.0, 0.015);
  EXPECT_FALSE(gm->hud->activeSelf());
}

// ---------------------------------------------------------------- warnings and popups

TEST_F(ShellTest, WarningsClearTogetherOneSecondAfterEach) {
  progress(save, 0, 1);
  loadGameplay();
  engine.tick(0.01);
  // On the test's clock the basket line comes at 0 s and the trash bin line at 0.5 s. At 1.01 s
  // the basket's timer clears both, so the second line is visible for about half its time.
  gm->ShowBasketWarning();
  engine.tickFrames(50, 0.01);
  gm->ShowTrashBinWarning();
  EXPECT_TRUE(gm->BasketWarningText->gameObject().activeSelf());
  EXPECT_TRUE(gm->TrashBinWarningText->gameObject().activeSelf());
  engine.tickFrames(51, 0.01);  // 1 s after the first: both gone
  EXPECT_FALSE(gm->BasketWarningText->gameObject().activeSelf());
  EXPECT_FALSE(gm->TrashBinWarningText->gameObject().activeSelf());
  // This line comes after that shared clearing. It must still show 0.2 s later and be gone by 1.1
  // s.
  gm->ShowPickItemsWarning();
  engine.tickFrames(20, 0.01);
  EXPECT_TRUE(gm->PickItemsWarningText->gameObject().activeSelf());  // the second timer is not its own
  engine.tickFrames(90, 0.01);
  EXPECT_FALSE(gm->PickItemsWarningText->gameObject().activeSelf());
}

TEST_F(ShellTest, InstructionLineAndBalanceLabels) {
  progress(save, 0, 3);
  // Leaves exactly 1.00, an amount that is easy to tell from the starting 650.
  save.setFloat(keys::Money, game::money::add(650.f, -649.0));
  loadGameplay();
  engine.tick(0.02);
  EXPECT_EQ(gm->UserBalanceText->text, "1.00");
  // This path writes the dollar sign, while the start of the scene and closing the loan popup
  // write the bare amount.
  gm->UpdateUserBalance();
  EXPECT_EQ(gm->UserBalanceText->text, "$ 1.00");
  gm->OK_BankLoanPopup();
  EXPECT_EQ(gm->UserBalanceText->text, "1.00");

  int enables = 0;
  struct Counter : ct::Component {
    int* n;
    explicit Counter(int* counter) : n(counter) {}
    void onEnable() override { ++*n; }
  };
  gm->InstructionText->gameObject().addComponent<Counter>(&enables);
  // Adding the component may itself count as an enable, so the check compares against this value
  // and not against zero.
  const int before = enables;
  gm->AnimateInstructionText();
  // The text's object has to be enabled afresh, once, even if it was showing already.
  EXPECT_EQ(enables, before + 1);
  EXPECT_TRUE(gm->InstructionText->gameObject().activeSelf());
}

// ---------------------------------------------------------------- rewarded offer

TEST_F(ShellTest, RewardedOfferOffline) {
  ct::Device::setReachability(ct::Reachability::NotReachable);
  progress(save, 0, 3);
  save.setFloat(keys::Money, 650.f);
  loadGameplay({.adManager = true});
  engine.tick(0.02);
  // Opening the offer freezes the game until it is answered.
  gm->WatchVideo();
  EXPECT_TRUE(gm->PermissionForAd->activeSelf());
  EXPECT_EQ(engine.timeScale(), 0.0);
  gm->WatchVideo_yes();
  // The flag is set on accepting, before any video has played, so it does not mean that money was
  // paid. The unchanged balance below shows the difference.
  EXPECT_TRUE(gm->IsGameReward);
  EXPECT_TRUE(gm->CheckInternet->activeSelf());
  EXPECT_FALSE(gm->PermissionForAd->activeSelf());
  // Ticks alone must not unfreeze the game while the message is open.
  engine.tickFrames(100, 0.02);
  EXPECT_EQ(engine.timeScale(), 0.0);  // frozen until its OK
  EXPECT_EQ(save.getFloat(keys::Money), 650.f);
  gm->Ok_CheckInternet();
  EXPECT_FALSE(gm->CheckInternet->activeSelf());
  EXPECT_EQ(engine.timeScale(), 1.0);
}

TEST_F(ShellTest, RewardedOfferOnlinePaysOrReportsTheFailure) {
  progress(save, 0, 3);
  save.setFloat(keys::Money, 650.f);
  loadGameplay({.adManager = true});
  auto& laptop = engine.activeScene().create("Laptop").addComponent<LaptopProbe>();
  engine.tick(0.02);

  // The ad manager cannot offer a video here (nothing loaded, no second network): failure.
  gm->WatchVideo();
  // Accepting with no video to offer has to end in a message that can be closed, not in a frozen
  // game.
  gm->WatchVideo_yes();
  EXPECT_TRUE(gm->AdNotAvailable->activeSelf());
  EXPECT_FALSE(gm->PermissionForAd->activeSelf());
  EXPECT_EQ(engine.timeScale(), 0.0);
  // The same OK handler serves both messages, the missing connection and the missing ad, and
  // starts time again.
  gm->Ok_CheckInternet();
  EXPECT_FALSE(gm->AdNotAvailable->activeSelf());
  EXPECT_EQ(engine.timeScale(), 1.0);

  // The ad manager's success callback.
  gm->WatchVideo();
  // Called directly, in place of a finished video. 650 + 100 = 750 has to reach the save, the
  // label and the laptop, which is told once.
  gm->RewardSuccessfull();
  EXPECT_FALSE(gm->PermissionForAd->activeSelf());
  EXPECT_TRUE(gm->youAreRewarded->activeSelf());
  EXPECT_EQ(save.getFloat(keys::Money), 750.f);
  EXPECT_EQ(gm->UserBalanceText->text, "750.00");
  EXPECT_EQ(laptop.refreshed, 1);
  EXPECT_EQ(engine.timeScale(), 1.0);
  gm->ok_RewardedPannel();
  EXPECT_FALSE(gm->youAreRewarded->activeSelf());

  gm->WatchVideo();
  // Declining must also give back the time scale that the offer had set to 0.
  gm->WatchVideo_No();
  EXPECT_FALSE(gm->PermissionForAd->activeSelf());
  EXPECT_EQ(engine.timeScale(), 1.0);
}

// ---------------------------------------------------------------- the level-start ad

namespace {

// An interstitial ready before the level loads (the manager itself is never started here).
void readyInterstitial() {
  // The ad manager must exist by now, so call this after loadGameplay with adManager on. It has to
  // run before the first tick, which is when the level asks for its start ad.
  ct::BeaconAds::initialize([](const ct::InitializationStatus&) {});
  game::MobAdsNetwork::instance->LoadInterstitialAd();
}

// Press and release take a tick each, so a tap moves the game on by 0.02 s at normal speed.
void tap(ct::Engine& e, ct::Key k) {
  auto& in = ct::InputSystem::get();
  in.feedKey(k, true);
  e.tick(0.01);
  in.feedKey(k, false);
  e.tick(0.01);
}

}  // namespace

TEST_F(ShellTest, TheLevelBeginsOnlyOnceTheStartAdIsClosed) {
  progress(save, 1, 1);
  save.setInt(keys::ShowAdonStart, 1);
  // A gap of 0 lifts the minimum time between interstitials, which would otherwise hold the ad
  // back this early in the run.
  loadGameplay({.adManager = true, .timedLevel = 0, .levelTime = 300.f, .interstitialGap = 0});
  readyInterstitial();
  auto& sim = engine.system<ct::AdSimSystem>();
  engine.tick(0.01);
  // Held in a Ref because the loop below looks at the same level object over many ticks.
  const ct::Ref<ct::GameObject> level = gm->AllLevelsData[0].Levels;
  ASSERT_TRUE(level);
  EXPECT_TRUE(dialog(gameManager::kAdLoadingPanel));
  EXPECT_FALSE(level->activeSelf());
  // Paused and resumed while "One Moment" shows: the level has still not begun.
  tap(engine, ct::Key::Escape);
  EXPECT_EQ(gm->gameStatus, GameStatus::Pause);
  gm->Resume();
  // Resume goes back to the status from before the pause. Going straight to GamePlaying would
  // start the clock while the ad is still to come.
  EXPECT_EQ(gm->gameStatus, GameStatus::Start);

  ASSERT_TRUE(engine.tickUntil([&] { return sim.isShowing(); }, 3, 0.01));
  // Under the ad: the level's script (its opening scene) is off, its clock does not run, and Esc
  // stays with the ad.
  for (int i = 0; i < 100; ++i) {
    // Escape is pressed in ten of the passes. The manager must not see it, or the game would be
    // paused underneath the ad.
    if (i % 10 == 0) tap(engine, ct::Key::Escape);
    else engine.tick(0.01);
    ASSERT_TRUE(sim.isShowing());
    ASSERT_FALSE(level->activeSelf()) << i;
    ASSERT_NE(gm->gameStatus, GameStatus::Pause) << i;
    ASSERT_NE(gm->gameStatus, GameStatus::GamePlaying) << i;
  }
  EXPECT_FALSE(gm->TimeUi->activeSelf());

  ASSERT_TRUE(engine.tickUntil([&] { return !sim.isShowing(); }, 10, 0.01));
  // Gives the manager time to notice the closed ad and switch the level on.
  engine.tickFrames(2, 0.01);
  EXPECT_TRUE(level->activeSelf());
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  EXPECT_FALSE(dialog(gameManager::kAdLoadingPanel));
  // The request is used up, so the next load does not show another start ad.
  EXPECT_EQ(save.getInt(keys::ShowAdonStart), 0);
  EXPECT_GT(gm->gameTime, 299.9f);  // the whole time limit is the player's
  // One second of play takes one second off the limit, which shows that the clock is now running
  // at its normal pace.
  engine.tickFrames(100, 0.01);
  EXPECT_NEAR(gm->gameTime, 299.0f, 0.05f);
}

// An ad is loaded and asked for, but the minimum gap has not passed. The level must then begin in
// the first tick and not wait behind a panel for an ad that will not come, and the request is
// dropped all the same.
TEST_F(ShellTest, AStartAdHeldBackByTheCapLeavesNoPanelAndNoWait) {
  progress(save, 1, 1);
  save.setInt(keys::ShowAdonStart, 1);
  loadGameplay({.adManager = true, .timedLevel = 0});  // the run has just begun: no interstitial yet
  readyInterstitial();
  engine.tick(0.01);
  EXPECT_FALSE(dialog(gameManager::kAdLoadingPanel));
  EXPECT_EQ(gm->gameStatus, GameStatus::GamePlaying);
  EXPECT_TRUE(gm->AllLevelsData[0].Levels->activeSelf());
  EXPECT_EQ(save.getInt(keys::ShowAdonStart), 0);
  // Three more seconds show that the ad is not merely late.
  engine.tickFrames(300, 0.01);
  EXPECT_FALSE(engine.system<ct::AdSimSystem>().isShowing());
}

// Escape while the start ad's panel is up pauses the game (time scale 0); the panel must still
// leave, or it covers the pause dialog for good and nothing on screen can be pressed.
TEST_F(ShellTest, PauseDuringTheStartAdStillLetsThePanelGo) {
  save.setInt(keys::ShowAdonStart, 1);
  progress(save, 0, 2);
  loadGameplay();
  engine.tick(0.01);
  ASSERT_TRUE(dialog(gameManager::kAdLoadingPanel));
  gm->Pause();
  EXPECT_EQ(engine.timeScale(), 0.0);
  // The time scale is 0 here, so a wait counted in game time would not end. The panel's delay has
  // to run on real time.
  EXPECT_TRUE(engine.tickUntil([&] { return !dialog(gameManager::kAdLoadingPanel); }, 3, 0.01));
  // The pause dialog was opened under the panel and has to be there once the panel is gone.
  EXPECT_TRUE(dialog(gameManager::kPauseDialog));
  EXPECT_EQ(save.getInt(keys::ShowAdonStart), 0);
  gm->Resume();
  EXPECT_EQ(engine.timeScale(), 1.0);
}

// ---------------------------------------------------------------- without managers

TEST_F(ShellTest, RunsWithoutSoundAndAdManagers) {
  save.setInt(keys::ShowAdonStart, 1);
  progress(save, 0, 2);
  loadGameplay();
  // Conditions of the test: if either manager were present, the calls below would prove nothing
  // about running without it.
  ASSERT_FALSE(game::SoundsManager::instance);
  ASSERT_FALSE(game::MobAdsNetwork::instance);
  engine.tick(0.01);
  EXPECT_TRUE(dialog(gameManager::kAdLoadingPanel));  // start ad: panel, listener muted
  EXPECT_EQ(ct::AudioListener::volume(), 0.f);
  // The stored flag going back to 0 marks the end of the start ad. Panel and muted sound must both
  // be undone by then.
  engine.tickUntil([&] { return save.getInt(keys::ShowAdonStart) == 0; }, 3, 0.01);
  EXPECT_FALSE(dialog(gameManager::kAdLoadingPanel));
  EXPECT_EQ(ct::AudioListener::volume(), 1.f);

  // These handlers would normally use the sound or ad manager. Getting through them without either
  // is the point, so no result is checked until completion.
  gm->buttonClick();
  gm->Setting();
  gm->Pause();
  gm->Resume();
  gm->OnLevelComplete();
  engine.tickUntil([&] { return gm->isLevelCompButRetry; }, 5, 0.02);
  EXPECT_TRUE(dialog(gameManager::kLevelCompleteDialog));
  const ct::Ref<gameManager> old = gm;
  gm->Next();
  EXPECT_TRUE(engine.tickUntil([&] { return !old; }, 4, 0.02));
  engine.tick(0.02);
  ASSERT_TRUE(gameManager::instance);
  // Level 2 was finished, so 3 is stored and the new manager starts at index 2.
  EXPECT_EQ(gameManager::instance->LevelNumber, 2);
  EXPECT_EQ(ct::Device::record().vibrations, 0);
}

}  // namespace
