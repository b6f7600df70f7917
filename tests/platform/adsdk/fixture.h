/*
 * Gives a test its own engine with the simulated ad system in it, and a journal of strings that
 * callbacks append to. A test adjusts the settings, asks for a load or show, and calls run to step
 * the frames on which answers arrive. It then compares the journal with the expected sequence.
 */
#pragma once
#include "platform/adsdk/ad_sim.h"
#include "platform/adsdk/beacon_ads.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/reel_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <string>
#include <vector>

class AdSimTest : public ::testing::Test {
 protected:
  // The fixed seed makes random outcomes repeatable, and the cleared capture keeps log searches
  // from matching an earlier test.
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::Random::seed(7);
  }
  ct::AdSimSystem& sim() { return engine.system<ct::AdSimSystem>(); }
  ct::AdSimSettings& settings() { return sim().settings(); }
  // Rounds to the nearest whole frame: run(0.1) gives 6 frames at the default length.
  void run(double seconds, double frame = 1.0 / 60) { engine.tickFrames(static_cast<int>(seconds / frame + 0.5), frame); }
  void note(std::string e) { events.push_back(std::move(e)); }

  // Records every event of a first-network full-screen ad.
  void wire(ct::FullScreenAd& ad) {
    ad.onAdFullScreenContentOpened = [this] { note("opened"); };
    ad.onAdFullScreenContentClosed = [this] { note("closed"); };
    ad.onAdFullScreenContentFailed = [this](const ct::AdError& e) { note(fmt::format("show failed {}", e.code)); };
    ad.onAdImpressionRecorded = [this] { note("impression"); };
    ad.onAdClicked = [this] { note("clicked"); };
    ad.onAdPaid = [this](const ct::AdValue& v) { note(fmt::format("paid {} {}", v.valueMicros, v.currencyCode)); };
  }

  // Must stay declared above engine, because members are destroyed in reverse order.
  std::vector<std::string> events;  // outlives the engine: late callbacks still write here
  ct::Engine engine;
};
