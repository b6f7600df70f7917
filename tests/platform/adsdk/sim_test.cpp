// The shared simulation: delivery on the frame loop, real time, the overlay, focus and guards.
#include "tests/platform/adsdk/fixture.h"
#include "platform/input/input.h"

#include <stdexcept>

using namespace ct;

namespace {

// Loads an interstitial from inside a component's per-frame step and records whether the answer
// came while that step was still running.
struct LoadsInUpdate : Component {
  // Set by the test before the first tick, because the load callback writes its answer through it.
  std::vector<std::string>* out = nullptr;
  // asked keeps the component to a single load however many frames run. inUpdate is true only
  // around the load call, so a callback run inside that call would record "inside".
  bool inUpdate = false, asked = false;
  void update() override {
    if (asked) return;
    asked = true;
    inUpdate = true;
    // With no latency the answer is due at once, which is the case where answering inside the call
    // would be easiest to let slip.
    ct::AdSimSystem::get()->settings().interstitial.loadLatency = 0;
    InterstitialAd::load("i", {}, [this](auto, auto) { out->push_back(inUpdate ? "inside" : "outside"); });
    inUpdate = false;
  }
};

TEST_F(AdSimTest, AnswersArriveOnTheFrameLoopNotInsideTheCall) {
  auto& c = engine.createObject("o").addComponent<LoadsInUpdate>();
  c.out = &events;
  // One tick has to cover both the request made in update and its answer, so a delivery put off to
  // the next frame fails here too.
  engine.tick(1.0 / 60);
  EXPECT_EQ(events, std::vector<std::string>{"outside"}) << "a zero-latency answer comes after update, same frame";

  // The same rule for a load made outside any tick, and for a refusal: a fill rate of 0 leaves no
  // ad to give, yet that answer also waits for a frame.
  events.clear();
  settings().rewarded.fillRate = 0;
  settings().rewarded.loadLatency = 0;
  RewardedAd::load("r", {}, [this](auto, auto) { note("answer"); });
  EXPECT_TRUE(events.empty());
  engine.tick(1.0 / 60);
  EXPECT_EQ(events, std::vector<std::string>{"answer"});
}

TEST_F(AdSimTest, TimeScaleZeroHoldsNeitherLoadingNorShowing) {
  // Engine time stands still from here on, so the load latency and the ad's length can only pass
  // if they are counted in real time.
  engine.setTimeScale(0);
  settings().interstitial.loadLatency = 2;
  settings().interstitial.adLength = 3;
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::load("i", {}, [&](auto a, auto) { ad = a; });
  // Stops just short of the 2-second latency; the next run brings the total to 2.1 and crosses it.
  run(1.9);
  EXPECT_FALSE(ad);
  run(0.2);
  ASSERT_TRUE(ad);
  wire(*ad);
  ad->show();
  // The same bracket around the 3-second ad: still up after 2.9, gone after 3.1. No close is
  // pressed in this test, so the ad ends by itself.
  run(2.9);
  EXPECT_TRUE(sim().isShowing());
  run(0.2);
  EXPECT_FALSE(sim().isShowing());
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(engine.time(), 0.0);
}

// Adds the load and show steps shared by the overlay tests. Neither helper attaches the overlay,
// so each test does that itself before showing.
class OverlayTest : public AdSimTest {
 protected:
  // The answer has to arrive within the one second run here, so a test that raises loadLatency
  // above that gets null back.
  std::shared_ptr<RewardedAd> loadRewarded() {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::load("r", {}, [&](auto a, auto) { ad = a; });
    run(1);
    EXPECT_TRUE(ad);
    if (ad) wire(*ad);
    return ad;
  }
  // Opening happens on the frame loop, hence the short run. It also uses up 0.1 s of the ad's
  // length, which callers have to count.
  void showRewarded(RewardedAd& ad) {
    ad.show([this](const Reward& r) { note(fmt::format("reward {}", r.amount)); });
    run(0.1);
  }
};

TEST_F(OverlayTest, AttachedOverlayWaitsForTheCloseButton) {
  sim().setOverlayAttached(true);
  settings().rewarded.adLength = 4;
  auto ad = loadRewarded();
  showRewarded(*ad);
  auto s = sim().showing();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, AdFormat::Rewarded);
  EXPECT_EQ(s->network, AdNetwork::Beacon);
  EXPECT_TRUE(s->rewardPending);
  // 4 s of ad less the 0.1 s run by showRewarded; the tolerance allows for the frame on which it
  // opened.
  EXPECT_NEAR(s->remaining, 3.9, 0.05);
  // Far beyond the 4-second length. The reward is paid when the content ends, while the ad is
  // still up, and not when it is closed.
  run(10);
  s = sim().showing();
  ASSERT_TRUE(s) << "the end card stays until closed";
  EXPECT_EQ(s->remaining, 0);
  EXPECT_FALSE(s->rewardPending);
  EXPECT_EQ(events.back(), "reward 1");
  EXPECT_TRUE(sim().closeShowing());
  EXPECT_TRUE(sim().isShowing()) << "the close takes effect on the frame loop";
  run(0.1);
  EXPECT_FALSE(sim().isShowing());
  // The reward was already paid at the end of the content, so closing the end card must not pay it
  // again.
  EXPECT_EQ(std::count(events.begin(), events.end(), "reward 1"), 1);
  EXPECT_EQ(events.back(), "closed");
}

// The window's input pump runs before the ad system in the frame; a close pressed on the end card
// in that pump must still pay the reward.
struct PressCloseAtEnd : EngineSystem {
  // The window pumps before the engine ticks: ahead of every system.
  SystemOrder order() const override { return static_cast<SystemOrder>(static_cast<int>(SystemOrder::AdSdk) - 1); }
  // Presses close on a frame that begins with nothing remaining, before the ad system has had its
  // turn to notice the end and pay.
  void beginFrame() override {
    auto* sim = AdSimSystem::get();
    if (auto s = sim->showing(); s && s->remaining == 0) pressed = sim->closeShowing();
  }
  bool pressed = false;
};

TEST_F(OverlayTest, CloseOnTheEndCardBeforeTheSdkSeesTheEndStillRewards) {
  auto& pump = engine.system<PressCloseAtEnd>();
  sim().setOverlayAttached(true);
  settings().rewarded.adLength = 2;
  settings().rewarded.loadLatency = 0.5;
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::load("r", {}, [&](auto a, auto) { ad = a; });
  // A quarter is exact in binary, so eight frames add up to the 2-second length without rounding
  // and the pump meets a remaining time of exactly 0.
  run(0.5, 0.25);  // exact frame times: the end falls on a frame start
  ASSERT_TRUE(ad);
  ad->show([this](const Reward&) { note("reward"); });
  run(3, 0.25);
  EXPECT_TRUE(pump.pressed);
  EXPECT_FALSE(sim().isShowing());
  // This ad is not wired, so the list holds the reward alone, and a second payment would show as a
  // second entry.
  EXPECT_EQ(events, std::vector<std::string>{"reward"});
}

TEST_F(OverlayTest, ClosingARewardedVideoEarlyForfeitsTheReward) {
  sim().setOverlayAttached(true);
  auto ad = loadRewarded();
  showRewarded(*ad);
  // The click leaves the ad open, so the close after it is still accepted.
  EXPECT_TRUE(sim().clickShowing());
  EXPECT_TRUE(sim().closeShowing());
  // Runs on long after the close, so that a reward paid late would still end up in the list.
  run(20);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "clicked", "closed"}));
}

TEST_F(OverlayTest, SecondNetworkInterstitialIsNotClosableAtFirstAndClosesSkipped) {
  sim().setOverlayAttached(true);
  // Long enough that the accepted close, about 5.1 s in, still leaves nearly 5 s of content unseen
  // and counts as a skip.
  settings().reelInterstitial.adLength = 10;
  // One object serves as all three listeners and keeps only how the show ended.
  struct L : ReelInitListener, ReelLoadListener, ReelShowListener {
    std::string last;
    void onInitializationComplete() override {}
    void onInitializationFailed(ReelInitError, const std::string&) override {}
    void onAdLoaded(const std::string&) override {}
    void onAdFailedToLoad(const std::string&, ReelLoadError, const std::string&) override {}
    void onShowFailure(const std::string&, ReelShowError, const std::string&) override {}
    void onShowStart(const std::string&) override {}
    void onShowClick(const std::string&) override {}
    void onShowComplete(const std::string&, ReelShowCompletionState s) override { last = toString(s); }
  } l;
  // Initialize, load and show each get a second of frames before the next call, since every step
  // builds on the one before.
  ReelAds::initialize("g", false, &l);
  run(1);
  ReelAds::load("Interstitial_Android", &l);
  run(1);
  ReelAds::show("Interstitial_Android", &l);
  run(1);
  ASSERT_TRUE(sim().showing());
  EXPECT_EQ(sim().showing()->network, AdNetwork::Reel);
  EXPECT_FALSE(sim().showing()->closable);
  // While the ad is not closable the request is refused, not remembered: the ad is still there to
  // be closed 4.1 s later.
  EXPECT_FALSE(sim().closeShowing());
  run(4.1);
  EXPECT_TRUE(sim().closeShowing());
  run(0.1);
  EXPECT_EQ(l.last, "SKIPPED") << "closed before the end of its content";
}

// Records app pause notifications next to the ad events.
struct PauseProbe : Component {
  std::vector<std::string>* out = nullptr;
  void onApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
};

TEST_F(AdSimTest, FullScreenAdTakesFocusBetweenOpenedAndClosed) {
  engine.createObject("probe").addComponent<PauseProbe>().out = &events;
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::load("i", {}, [&](auto a, auto) { ad = a; });
  run(1);
  wire(*ad);
  // These two handlers are removed so that the list shows only how opening and closing interleave
  // with the pause notifications.
  ad->onAdImpressionRecorded = nullptr;
  ad->onAdPaid = nullptr;
  ad->show();
  // show() alone does not take the focus; that happens with the opening, on the frame loop.
  EXPECT_FALSE(sim().appFocusLost());
  run(0.1);
  EXPECT_TRUE(sim().appFocusLost());
  run(10);
  EXPECT_FALSE(sim().appFocusLost());
  // The pause follows the opened handler and the resume follows the closed one, so a closed
  // handler runs while the app is still paused.
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "pause", "closed", "resume"}));

  // Routed elsewhere, or off.
  events.clear();
  // The probe component is still alive, so an empty event list proves that the handler replaces
  // the components' notification and does not add to it.
  std::vector<bool> routed;
  sim().setAppPauseHandler([&](bool p) { routed.push_back(p); });
  InterstitialAd::load("i", {}, [&](auto a, auto) { a->show(); });
  run(10);
  EXPECT_EQ(routed, (std::vector<bool>{true, false}));
  EXPECT_TRUE(events.empty());
  // With the setting off, even the handler hears nothing: the count stays at the two calls of the
  // ad before.
  settings().pauseAppDuringFullScreen = false;
  InterstitialAd::load("i", {}, [&](auto a, auto) { a->show(); });
  run(10);
  EXPECT_EQ(routed.size(), 2u);
}

// Records, frame by frame, what the game reads of two keys.
struct KeyProbe : Component {
  std::vector<std::string>* out = nullptr;
  // Adds an entry on each frame, even an empty one, so the last entry is always what the newest
  // frame read. Escape is read by its edges and W by its held state.
  void update() override {
    auto& in = InputSystem::get();
    std::string f;
    if (in.keyDown(Key::Escape)) f += "esc-down ";
    if (in.keyUp(Key::Escape)) f += "esc-up ";
    if (in.key(Key::W)) f += "w ";
    if (in.keyDown(Key::F12)) f += "f12 ";
    out->push_back(f);
  }
};

TEST_F(AdSimTest, KeysBelongToTheAdWhileItShows) {
  std::vector<std::string> seen;
  engine.createObject("probe").addComponent<KeyProbe>().out = &seen;
  auto& in = engine.system<InputSystem>();
  // Feeds one key change, runs a sixtieth of a second and returns what the probe read. The key
  // stays as fed until a later call changes it.
  auto frameWith = [&](Key k, bool down) {
    in.feedKey(k, down);
    run(1.0 / 60);
    return seen.back();
  };
  settings().interstitial.adLength = 2;
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::load("i", {}, [&](auto a, auto) { ad = a; });
  run(1);
  EXPECT_EQ(frameWith(Key::W, true), "w ");  // walking when the ad comes
  ad->show();
  run(0.1);
  ASSERT_TRUE(sim().isShowing());
  EXPECT_EQ(seen.back(), "") << "a key held from before reads released under the ad";
  EXPECT_EQ(frameWith(Key::Escape, true), "");
  EXPECT_EQ(frameWith(Key::Escape, false), "") << "Esc under the ad must not pause the game";
  EXPECT_EQ(frameWith(Key::F12, true), "f12 ") << "the window's screenshot key works over an ad";
  EXPECT_EQ(frameWith(Key::F12, false), "");
  EXPECT_EQ(frameWith(Key::Escape, true), "");  // pressed under the ad, released after it
  run(2.5);
  ASSERT_FALSE(sim().isShowing());
  EXPECT_EQ(seen.back(), "") << "W is still held from before the ad: it stays the ad's until let go";
  // The game never saw this press, so it must not see the release either, or it would act on half
  // a keystroke.
  EXPECT_EQ(frameWith(Key::Escape, false), "");
  EXPECT_EQ(frameWith(Key::W, false), "");
  // After the ad, the game has its keys again.
  EXPECT_EQ(frameWith(Key::Escape, true), "esc-down ");
  EXPECT_EQ(frameWith(Key::Escape, false), "esc-up ");
  EXPECT_EQ(frameWith(Key::W, true), "w ");
}

TEST_F(AdSimTest, ThrowingHandlerIsLoggedAndTheSdkCarriesOn) {
  std::shared_ptr<RewardedAd> ad;
  // The ad is stored before the throw, so the test can go on to show it.
  RewardedAd::load("r", {}, [&](auto a, auto) {
    ad = a;
    throw std::runtime_error("boom in load handler");
  });
  run(1);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(log::containsSubstring("boom in load handler"));
  wire(*ad);
  // Replaces the handler set by wire(), which is why "opened" is absent from the expected events.
  ad->onAdFullScreenContentOpened = [] { throw std::runtime_error("boom in opened"); };
  // Throws an int, which is no std::exception, so there is no message to log and only a catch-all
  // can stop it.
  ad->show([](const Reward&) { throw 42; });
  run(20);
  EXPECT_TRUE(log::containsSubstring("boom in opened"));
  EXPECT_TRUE(log::containsSubstring("unknown exception"));
  EXPECT_EQ(events, (std::vector<std::string>{"impression", "paid 2500 USD", "closed"}))
      << "the other handlers still ran";
  EXPECT_FALSE(sim().isShowing());
  EXPECT_FALSE(sim().appFocusLost());

  // A fresh load after all the throws shows that none of them left the simulation stuck.
  bool again = false;
  InterstitialAd::load("i", {}, [&](auto a, auto) { again = static_cast<bool>(a); });
  run(1);
  EXPECT_TRUE(again);
}

TEST_F(AdSimTest, SameSeedSameOutcomes) {
  // Reseeds, then makes 20 loads at even odds and writes 1 for an ad and 0 for a refusal, in the
  // order the answers come.
  auto outcomes = [this] {
    Random::seed(99);
    settings().interstitial.fillRate = 0.5f;
    std::string s;
    for (int i = 0; i < 20; ++i) InterstitialAd::load("i", {}, [&](auto a, auto) { s += a ? '1' : '0'; });
    run(1);
    return s;
  };
  std::string a = outcomes(), b = outcomes();
  EXPECT_EQ(a, b);
  // Both digits have to occur, or two constant strings would pass the comparison without any
  // chance being involved.
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
}

}  // namespace
