/*
 * Checks the coin counter, the data use notice, the revive countdown and the typed text against an
 * in-memory preference store. Each test supplies a function that builds a scene; loading the scene
 * and ticking once starts its components, and loading it again gives fresh components that read
 * the store anew. State kept in statics, such as Experience::IsOnce and the component instances,
 * survives such a reload or is replaced by it, and several tests depend on that difference.
 */
#include "base/game_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/coin_system.h"
#include "shell/game_manager.h"
#include "base/keys.h"

#include <gtest/gtest.h>

namespace keys = game::keys;

namespace {

class CoinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&save);
    // Static, so a notice shown in an earlier test would otherwise suppress it here.
    game::Experience::IsOnce = false;
  }
  void TearDown() override { ct::usePrefs(nullptr); }
  // Meant for one call per test: it loads index 0, so a second call would add a scene but build
  // the first one again. Use loadSceneNow(0) to rebuild.
  void load(std::function<void(ct::Scene&)> build) {
    engine.addScene("06_GamePlay", std::move(build));
    engine.loadSceneNow(0);
    engine.tick(0.02);
  }
  ct::MemoryPrefs save;
  ct::Engine engine;
};

game::CoinSystem& coinScene(ct::Scene& s) {
  auto& o = s.create("Coins");
  auto& c = o.addComponent<game::CoinSystem>();
  c.text = &o.addComponent<ct::Text>();
  c.NotEnoughCoins = &o.createChild("NotEnoughCoins");
  c.PopUpBG = &o.createChild("PopUpBG");
  // Both pop-ups start hidden, so finding them active later means that a purchase was refused.
  c.NotEnoughCoins->setActive(false);
  c.PopUpBG->setActive(false);
  return c;
}

TEST_F(CoinsTest, RewardsKeepLabelAndStoreTogether) {
  save.setInt(keys::Coins, 5);
  load([](ct::Scene& s) { coinScene(s); });
  auto& c = *game::CoinSystem::instance;
  EXPECT_EQ(c.count, 5);
  for (int i = 1; i <= 10; ++i) {
    c.RewardCoins();
    engine.tick(0.02);
    EXPECT_EQ(save.getInt(keys::Coins), 5 + 10 * i);
    // The label has a leading space before the number, and the comparison includes it.
    EXPECT_EQ(c.text->text, " " + std::to_string(5 + 10 * i));
  }
  c.RewardCoinsOnDog();
  // Ten rewards of 10 bring 5 to 105; the dog reward adds 20.
  EXPECT_EQ(save.getInt(keys::Coins), 125);
}

TEST_F(CoinsTest, PurchaseNeedsFifteenStoredCoins) {
  struct Case {
    // The price is 15 and the limit is inclusive: 14 is refused and left untouched, 15 goes to 0,
    // and 40 leaves 25.
    int stored, after;
    bool refused;
  } cases[] = {{14, 14, true}, {15, 0, false}, {40, 25, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    save.setInt(keys::Coins, c.stored);
    // The first case adds the scene; later ones rebuild it so that the counter starts from the
    // newly stored amount.
    if (engine.sceneCount() == 0) load([](ct::Scene& s) { coinScene(s); });
    else engine.loadSceneNow(0), engine.tick(0.02);
    // Fetched again in each case, because the reload replaced the component.
    auto& coins = *game::CoinSystem::instance;
    coins.UpdateCoinsOnPurchase();
    EXPECT_EQ(save.getInt(keys::Coins), c.after);
    EXPECT_EQ(coins.count, c.after);
    EXPECT_EQ(coins.NotEnoughCoins->activeSelf(), c.refused);
    EXPECT_EQ(coins.PopUpBG->activeSelf(), c.refused);
  }
}

TEST_F(CoinsTest, DataUseNoticeOncePerInstallAndAgainAfterConsentFailure) {
  auto build = [](ct::Scene& s) {
    auto& o = s.create("Notice");
    auto& e = o.addComponent<game::Experience>();
    e.panel = &o.createChild("Panel");
    e.panel->setActive(false);
  };
  load(build);
  auto panel = [&] { return engine.findComponent<game::Experience>()->panel->activeSelf(); };
  EXPECT_TRUE(panel());
  // Consent is stored as soon as the notice is shown, before the player agrees.
  EXPECT_EQ(save.getInt(keys::Consent), 1);
  engine.findComponent<game::Experience>()->I_Agree();
  EXPECT_FALSE(panel());

  save.setInt(keys::Consent, 0);  // consent gathering failed in this run
  engine.loadSceneNow(0);
  engine.tick(0.02);
  EXPECT_FALSE(panel());  // not twice in one run

  // Reloading a scene leaves the static flag set, so a new run of the app has to be imitated by
  // clearing it. Consent is still 0 from above, so the notice returns.
  game::Experience::IsOnce = false;  // the next app run
  engine.loadSceneNow(0);
  engine.tick(0.02);
  EXPECT_TRUE(panel());
  engine.findComponent<game::Experience>()->LearnHow();
  ASSERT_EQ(ct::Device::record().opened.size(), 1u);
  EXPECT_EQ(ct::Device::record().opened[0], game::GameSettings::current().dataUsePolicy);

  // The notice shown just before stored consent as 1 again, which now suppresses it even though
  // the flag is clear.
  game::Experience::IsOnce = false;  // consent stored: no notice
  engine.loadSceneNow(0);
  engine.tick(0.02);
  EXPECT_FALSE(panel());
}

TEST_F(CoinsTest, ReviveCountdownFailsAtZero) {
  struct Case {
    float time;
    const char* shown;
    bool fails;
  } cases[] = {{0.4f, "0", true}, {0.5f, "0", true}, {0.6f, "1", false}, {1.5f, "2", false}, {-0.3f, "0", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.time);
    save.setInt(keys::FirstPlay, 1);
    save.setInt(keys::Level_Number, 1);
    ct::Ref<game::ReviveTimer> timer;
    // The builder keeps a reference to this iteration's timer, so its scene must not be loaded
    // again in a later iteration.
    auto build = [&timer](ct::Scene& s) {
      auto& g = s.create("GameManager").addComponent<game::gameManager>();
      g.AllLevelsData.resize(1);
      g.AllLevelsData[0].Levels = &s.create("Level");
      auto& o = s.create("Revive");
      auto& t = o.addComponent<game::ReviveTimer>();
      t.ReviveTimeTxt = &o.addComponent<ct::Text>();
      timer = &t;
    };
    engine.addScene("S" + std::to_string(c.time), build);
    // Scenes pile up in the engine, so the one just added is the last.
    engine.loadSceneNow(engine.sceneCount() - 1);
    engine.tick(0.02);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->ReviveTime, 10.f);  // set when activated
    // Set only after the first tick, because activation resets the time to 10.
    timer->ReviveTime = c.time;
    engine.tick(0.02);  // one physics step
    EXPECT_EQ(timer->ReviveTimeTxt->text, c.shown);
    EXPECT_EQ(timer->LevelFailed, c.fails);
    EXPECT_EQ(timer->gameObject().activeSelf(), !c.fails);
    EXPECT_EQ(game::gameManager::instance->gameStatus,
              c.fails ? game::GameStatus::GameOver : game::GameStatus::GamePlaying);
    engine.tickFrames(5, 0.02);
    EXPECT_EQ(timer->ReviveTime, c.time);  // it never counts down by itself
  }
}

TEST_F(CoinsTest, TextTyperTypesOneLetterPerPause) {
  ct::Ref<game::TextTyper> typer;
  load([&typer](ct::Scene& s) {
    auto& o = s.create("Typer");
    // Kept inactive so that the tick inside load() does not start the typing; the test activates
    // it and then counts frames from there.
    o.setActive(false);
    auto& t = o.addComponent<game::TextTyper>();
    t.objective_text = "Hi!";
    o.addComponent<ct::Text>().text = "old";
    typer = &t;
  });
  typer->gameObject().setActive(true);
  engine.tick(0.01);  // start: the first letter at once
  ASSERT_TRUE(typer->textComp);
  EXPECT_EQ(typer->textComp->text, "H");
  // Ten frames of 0.01 s add exactly one letter, so the pause is about 0.1 s.
  engine.tickFrames(10, 0.01);
  EXPECT_EQ(typer->textComp->text, "Hi");
  engine.tickFrames(10, 0.01);
  EXPECT_EQ(typer->textComp->text, "Hi!");
  EXPECT_EQ(typer->message, "Hi!");
}

TEST_F(CoinsTest, TextTyperWithEmptyTextClearsTheLabel) {
  load([](ct::Scene& s) {
    auto& o = s.create("Typer");
    o.addComponent<game::TextTyper>();
    o.addComponent<ct::Text>().text = "old";
  });
  // The tick in load() is enough: with nothing to type, the old label is cleared at start.
  EXPECT_EQ(engine.findComponent<ct::Text>()->text, "");
}

}  // namespace
