#pragma once
#include "base/game_settings.h"
#include "ads/mob_ads_network.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// An ad start scene holding the manager, and a main menu that records when it loads.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::Random::seed(11);
    ct::usePrefs(&save);
    game::GameSettings::setCurrent({});
    fresh();
  }
  void TearDown() override {
    eng.reset();
    ct::usePrefs(nullptr);
  }

  // A new engine (one exists at a time), for tests that walk a table of cases.
  void fresh() {
    eng.reset();
    eng = std::make_unique<ct::Engine>();
    ct::log::clearCapture();
    menuLoads.clear();
    successes = failures = 0;
    engine().addScene("01_AdStart", [](ct::Scene& s) { s.create("MobAdsNetwork").addComponent<game::MobAdsNetwork>(); });
    engine().addScene("02_MainMenu", [this](ct::Scene&) { menuLoads.push_back(engine().realtime()); });
  }
  ct::Engine& engine() { return *eng; }

  ct::AdSimSettings& sim() { return engine().system<ct::AdSimSystem>().settings(); }
  ct::AdSimSystem& simSys() { return engine().system<ct::AdSimSystem>(); }
  game::MobAdsNetwork& ads() { return *game::MobAdsNetwork::instance; }
  void run(double seconds, double frame = 1.0 / 60) { engine().tickFrames(static_cast<int>(seconds / frame + 0.5), frame); }
  // Opens the ad start scene and lets consent, both networks and every first load finish.
  // The interstitial cap is off unless a test is about it.
  void startAds(double seconds = 2.5, double interstitialGap = 0) {
    engine().loadSceneNow(0);
    ads().interstitialGap = interstitialGap;
    run(seconds);
  }
  bool showingFrom(ct::AdNetwork n, ct::AdFormat f) {
    auto s = simSys().showing();
    return s && s->network == n && s->format == f;
  }
  // Lets the headless viewer finish whatever shows.
  void watchToEnd() { engine().tickUntil([&] { return !simSys().isShowing(); }, 60); }
  // A rewarded offer that records its answers.
  void offer() {
    ads().ShowRewardedAd([this] { ++successes; }, [this] { ++failures; });
  }

  int successes = 0, failures = 0;
  std::vector<double> menuLoads;  // real time of every main-menu load
  ct::MemoryPrefs save;
  std::unique_ptr<ct::Engine> eng;
};
