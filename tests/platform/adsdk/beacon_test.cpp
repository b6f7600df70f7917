// First network: full-screen paths, app-open expiry, banners and initialisation.
#include "tests/platform/adsdk/fixture.h"

#include <memory>
#include <type_traits>

using namespace ct;

namespace {

// One row of the table. tweak edits the simulator settings of the row's format before the load,
// and expected is the complete journal in order, so a missing, repeated or misplaced event fails
// the row. tweak is a plain function pointer, so its lambda cannot capture anything.
struct FullScreenCase {
  const char* name;
  AdFormat format;
  void (*tweak)(AdFormatSim&);
  std::vector<std::string> expected;
};

class FullScreenPaths : public AdSimTest, public ::testing::WithParamInterface<FullScreenCase> {
 protected:
  // Keeps the ad alive after the load callback returns, so that it can still be asked about once
  // it has played. Stays null when the load fails.
  std::shared_ptr<FullScreenAd> held;

  // Builds the load callback for one ad type. A failure is journaled by code and ends there; a
  // success is wired, kept and shown at once from inside the callback.
  template <class T> typename T::LoadDone onLoad() {
    return [this](std::shared_ptr<T> ad, std::optional<LoadAdError> err) {
      if (err) {
        note(fmt::format("load failed {}", err->code));
        return;
      }
      note("loaded");
      // Handlers go on before show, so that the first event of the show is journaled too.
      wire(*ad);
      held = ad;
      // The rewarded show takes a reward callback and the others take none. With if constexpr the
      // branch that does not fit T is discarded and need not compile.
      if constexpr (std::is_same_v<T, RewardedAd>)
        ad->show([this](const Reward& r) { note(fmt::format("reward {} {}", r.type, r.amount)); });
      else
        ad->show();
    };
  }
};

TEST_P(FullScreenPaths, EveryListenerOnceInOrder) {
  const auto& c = GetParam();
  // A reference into the live settings, so the tweak below reaches the load that follows. A format
  // other than Rewarded or AppOpen ends at the interstitial settings, matching the default branch
  // of the switch.
  AdFormatSim& fs = c.format == AdFormat::Rewarded ? settings().rewarded
                    : c.format == AdFormat::AppOpen ? settings().appOpen
                                                    : settings().interstitial;
  c.tweak(fs);
  switch (c.format) {
    case AdFormat::Rewarded: RewardedAd::load("rewarded-unit", {}, onLoad<RewardedAd>()); break;
    case AdFormat::AppOpen: AppOpenAd::load("open-unit", ScreenOrientation::Landscape, {}, onLoad<AppOpenAd>()); break;
    default: InterstitialAd::load("inter-unit", {}, onLoad<InterstitialAd>()); break;
  }
  // 40 seconds is 2400 frames, enough for load, show and close in one go. Nothing here presses a
  // close button, so the ad has to end by itself.
  run(40);
  EXPECT_EQ(events, c.expected);
  EXPECT_FALSE(sim().isShowing());
  // Null in the rows where the load fails. The ShowFailure row does get here, so a show that fails
  // with an error uses the ad up as well, unlike the refused show in
  // SecondShowWhileOneIsOnScreenFails.
  if (held) {
    EXPECT_FALSE(held->canShow()) << "a shown ad is used up";
  }
}

// Journal of a show without click or reward. The paid value is in micros, so 2500 stands for
// 0.0025 USD. RewardedClosedEarly reuses it: the absence of a reward entry is what that row
// checks.
const std::vector<std::string> kShown{"loaded", "opened", "impression", "paid 2500 USD", "closed"};

// Rates of 0 or 1 make the tweaked outcome certain, so these rows do not hang on the random seed.
// The last lambda turns name into the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, FullScreenPaths,
    ::testing::Values(
        FullScreenCase{"NoFill", AdFormat::Interstitial, [](AdFormatSim& f) { f.fillRate = 0; }, {"load failed 3"}},
        FullScreenCase{"LoadError", AdFormat::Rewarded, [](AdFormatSim& f) { f.loadErrorRate = 1; }, {"load failed 2"}},
        FullScreenCase{"ShowFailure", AdFormat::Interstitial, [](AdFormatSim& f) { f.showErrorRate = 1; },
                       {"loaded", "show failed 0"}},
        FullScreenCase{"InterstitialShown", AdFormat::Interstitial, [](AdFormatSim&) {}, kShown},
        FullScreenCase{"AppOpenShown", AdFormat::AppOpen, [](AdFormatSim&) {}, kShown},
        FullScreenCase{"RewardedCompleted", AdFormat::Rewarded, [](AdFormatSim&) {},
                       {"loaded", "opened", "impression", "paid 2500 USD", "reward Reward 1", "closed"}},
        FullScreenCase{"RewardedClosedEarly", AdFormat::Rewarded, [](AdFormatSim& f) { f.closeBeforeEndRate = 1; },
                       kShown},
        FullScreenCase{"ViewerClicks", AdFormat::Interstitial, [](AdFormatSim& f) { f.clickRate = 1; },
                       {"loaded", "opened", "impression", "paid 2500 USD", "clicked", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSimTest, EmptyUnitIdFailsAsInvalidRequest) {
  InterstitialAd::load("", {}, [this](auto, std::optional<LoadAdError> e) { note(e ? e->toString() : "loaded"); });
  run(1);
  ASSERT_EQ(events.size(), 1u);
  // The comma is part of the search text so that a code such as 10 or 12 does not match.
  EXPECT_NE(events[0].find("Code: 1,"), std::string::npos) << events[0];
}

TEST_F(AdSimTest, SecondShowWhileOneIsOnScreenFails) {
  std::shared_ptr<InterstitialAd> a, b;
  InterstitialAd::load("a", {}, [&](auto ad, auto) { a = ad; });
  InterstitialAd::load("b", {}, [&](auto ad, auto) { b = ad; });
  run(1);
  ASSERT_TRUE(a && b);
  // Only b is wired. The events of a, which opens normally, stay out of the journal, and the
  // single entry must come from the refused show.
  wire(*b);
  a->show();
  // Six frames let a get on screen before b asks for it.
  run(0.1);
  b->show();
  run(0.1);
  EXPECT_EQ(events, std::vector<std::string>{fmt::format("show failed {}", AdErrorCode::AlreadyShowing)});
  EXPECT_TRUE(b->canShow()) << "a refused show does not use the ad up";
}

TEST_F(AdSimTest, AppOpenAdExpiresFourHoursAfterLoad) {
  engine.setTimeScale(0);  // no physics steps through the long frames; expiry runs on real time anyway
  std::shared_ptr<AppOpenAd> ad;
  AppOpenAd::load("open", ScreenOrientation::Portrait, {}, [&](auto a, auto) { ad = a; });
  run(1);
  ASSERT_TRUE(ad);
  // 14340 s in 60 s frames is 239 frames, which leaves the ad just under the four-hour limit of
  // 14400 s. The two frames run below bring the total to 14460 s and push it over.
  run(4 * 3600.0 - 60, 60);
  EXPECT_TRUE(ad->canShow());
  run(120, 60);
  EXPECT_TRUE(ad->isExpired());
  EXPECT_FALSE(ad->canShow());
  // Wired after the expiry, and the failure still arrives: show reports it through the handlers,
  // on a later frame.
  wire(*ad);
  ad->show();
  run(1);
  EXPECT_EQ(events, std::vector<std::string>{fmt::format("show failed {}", AdErrorCode::Expired)});
}

TEST_F(AdSimTest, DestroyedAdDeliversNothingMore) {
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::load("i", {}, [&](auto a, auto) { ad = a; });
  run(1);
  wire(*ad);
  ad->show();
  run(0.1);
  // Opened, impression and paid have already arrived in the six frames before this. Ten more
  // seconds would be time for further events, yet no closed entry follows, and the ad is off the
  // screen.
  ad->destroy();
  run(10);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 2500 USD"}));
  EXPECT_FALSE(sim().isShowing());
}

// ---- initialisation ----

TEST_F(AdSimTest, InitialisationReportsAdapterStatus) {
  // Success and failure run in the same engine, so the network's state must be replaced between
  // the passes; otherwise the second initialize would meet the result of the first.
  for (bool ok : {true, false}) {
    settings().beaconInit.succeeds = ok;
    sim().beacon = {};
    int calls = 0;
    InitializationStatus got;
    BeaconAds::initialize([&](const InitializationStatus& s) { ++calls, got = s; });
    EXPECT_EQ(calls, 0) << "never inside the call";
    run(1);
    ASSERT_EQ(calls, 1);
    // An empty adapter list would let the loop below pass without checking anything.
    ASSERT_FALSE(got.adapters.empty());
    for (auto& [name, st] : got.adapters) EXPECT_EQ(st.state == AdapterState::Ready, ok) << name;
    EXPECT_EQ(BeaconAds::initialized(), ok);

    std::optional<LoadAdError> err;
    RewardedAd::load("r", {}, [&](auto, auto e2) { err = e2; });
    run(1);
    // The pass with a good start doubles as a control: the same load succeeds there, so the error
    // in the other pass comes from the failed start.
    EXPECT_EQ(err.has_value(), !ok) << "loads fail after a failed start";
  }
}

// ---- banners ----

TEST_F(AdSimTest, BannerShowsOnlyWhenAskedAndRecordsOneImpression) {
  auto view = BannerView::create("banner", AdSize::banner(), AdPosition::Bottom);
  // Handlers are set before loadAd and the answer comes on a later frame, so nothing can be
  // missed.
  view->onBannerAdLoaded = [this] { note("loaded"); };
  view->onAdImpressionRecorded = [this] { note("impression"); };
  view->onAdPaid = [this](const AdValue& v) { note(fmt::format("paid {}", v.valueMicros)); };
  view->loadAd();
  run(1);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_FALSE(view->isVisible()) << "stays hidden until shown";
  EXPECT_TRUE(sim().visibleBanners().empty());

  view->show();
  EXPECT_EQ(events.size(), 1u) << "impression arrives on the frame loop";
  run(0.1);
  // Hiding and showing the same loaded banner again must not count a second impression or payment;
  // the journal stays at three entries.
  view->hide();
  view->show();
  run(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 2500"}));
  ASSERT_EQ(sim().visibleBanners().size(), 1u);

  // Takes effect inside the call: the list of visible banners is empty without another frame.
  view->destroy();
  EXPECT_TRUE(sim().visibleBanners().empty());
}

TEST_F(AdSimTest, BannerHiddenBeforeLoadStaysHiddenAndShownBeforeLoadAppears) {
  auto hidden = BannerView::create("h", AdSize::mediumRectangle(), AdPosition::Center);
  auto shown = BannerView::create("s", AdSize::banner(), AdPosition::Top);
  // With this setting on, the hide made before the answer arrives still has to win. The other
  // banner covers the reverse order, where an early show is remembered until the load completes.
  settings().bannerShowsOnLoad = true;
  hidden->loadAd();
  hidden->hide();
  shown->show();
  shown->loadAd();
  EXPECT_FALSE(shown->isVisible()) << "nothing to show before the load";
  run(1);
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_TRUE(shown->isVisible());
}

TEST_F(AdSimTest, BannerNoFillReportsLoadFailure) {
  settings().banner.fillRate = 0;
  auto view = BannerView::create("b", AdSize::banner(), AdPosition::Top);
  view->onBannerAdLoaded = [this] { note("loaded"); };
  view->onBannerAdLoadFailed = [this](const LoadAdError& e) { note(fmt::format("failed {}", e.code)); };
  view->loadAd();
  // Asked for before the answer: the failed load must leave the banner invisible in spite of this
  // request.
  view->show();
  run(1);
  EXPECT_EQ(events, std::vector<std::string>{"failed 3"});
  EXPECT_FALSE(view->isVisible());
}

TEST_F(AdSimTest, BannerFramesFollowSizeAndPosition) {
  // On a 640 by 360 screen a 320 by 50 banner is centred at x = (640 - 320) / 2 = 160, and bottom
  // right puts it at 640 - 320 = 320 and 360 - 50 = 310. The smart banner spans the width and is
  // 32 high, so its y is 360 - 32 = 328. The 300 by 250 rectangle is centred at 170, 55.
  settings().screenWidth = 640;
  settings().screenHeight = 360;
  struct Case {
    AdSize size;
    AdPosition pos;
    int x, y, w, h;
  };
  const Case cases[] = {
      {AdSize::banner(), AdPosition::Top, 160, 0, 320, 50},
      {AdSize::banner(), AdPosition::BottomRight, 320, 310, 320, 50},
      {AdSize::smartBanner(), AdPosition::Bottom, 0, 328, 640, 32},
      {AdSize::mediumRectangle(), AdPosition::Center, 170, 55, 300, 250},
  };
  for (const auto& c : cases) {
    // The frame is worked out from size, position and screen alone; no load or frame step is
    // needed first.
    auto f = BannerView::create("u", c.size, c.pos)->frame();
    EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height}), (std::vector<int>{c.x, c.y, c.w, c.h}));
  }
  // Explicit coordinates are used as they are, with no centring or edge alignment.
  auto custom = BannerView::create("u", AdSize::mediumRectangle(), 12, 34)->frame();
  EXPECT_EQ(custom.x, 12);
  EXPECT_EQ(custom.y, 34);
  // The smart banner's height depends on the screen: 90 here against 32 on the smaller screen
  // above.
  EXPECT_EQ(AdSize::smartBanner().resolved(1280, 800).height, 90);
}

TEST_F(AdSimTest, BannerClickOpensAndReturns) {
  auto view = BannerView::create("b", AdSize::banner(), AdPosition::Top);
  view->onAdClicked = [this] { note("clicked"); };
  view->onAdFullScreenContentOpened = [this] { note("opened"); };
  view->onAdFullScreenContentClosed = [this] { note("closed"); };
  // The return value tells whether the click was accepted, and a refused click leaves no event
  // behind.
  EXPECT_FALSE(sim().clickBanner(*view)) << "not visible yet";
  view->loadAd();
  view->show();
  run(1);
  // One accepted click leads to the whole sequence, including the return to the app, without a
  // further call.
  EXPECT_TRUE(sim().clickBanner(*view));
  run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened", "closed"}));
}

}  // namespace
