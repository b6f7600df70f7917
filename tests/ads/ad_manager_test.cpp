/*
 * Runs MobAdsNetwork through a simulated ad SDK, from the consent answer and start-up to banners,
 * interstitials, rewarded videos and app-open ads. A test first sets the simulator's rates and
 * outcomes, because start-up already requests the ads, then opens the start scene, calls the
 * manager and ticks frames until the answers arrive. Results are read from the manager's flags,
 * the simulator's current ad, the recorded menu loads and the captured log. That log accumulates
 * from the start of the engine, so a test about a later step either clears it first or counts the
 * start-up lines too. Tests that walk a table call fresh() per case, which replaces the engine but
 * keeps the stored prefs.
 */
#include "fixture.h"

#include "base/keys.h"

#include <stdexcept>

using game::BannerStatus;
using game::MobAdsNetwork;
using ct::AdFormat;
using ct::AdNetwork;

// ---- creation and start-up ----

TEST_F(AdsTest, ManagerSurvivesSceneLoadsAndASecondCopyRemovesItself) {
  startAds();
  MobAdsNetwork* first = MobAdsNetwork::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine().activeSceneName(), "02_MainMenu");

  // The copy is made while the first manager is still alive from the start scene. The Ref turns
  // empty once the copy is destroyed, so it can be checked where a plain reference would dangle.
  auto& copy = engine().createObject("MobAdsNetwork copy").addComponent<MobAdsNetwork>();
  ct::Ref<MobAdsNetwork> copyRef(&copy);
  run(0.1);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(MobAdsNetwork::instance.get(), first);

  // Loading the menu a second time checks that the manager outlives a scene change that it did not
  // start itself.
  engine().loadScene("02_MainMenu");
  run(0.1);
  EXPECT_EQ(MobAdsNetwork::instance.get(), first);
}

TEST_F(AdsTest, ConsentAllowedInitialisesBothNetworksAndLoadsTheMenuOnce) {
  startAds();
  EXPECT_TRUE(ads().initialized);
  EXPECT_TRUE(ct::ReelAds::isInitialized());
  EXPECT_TRUE(ct::ReelAds::testMode());
  EXPECT_EQ(ct::ReelAds::gameId(), "1000001");
  ASSERT_EQ(menuLoads.size(), 1u);
  EXPECT_NEAR(menuLoads[0], 0.4 + 1.5, 0.05);  // consent update + form, then 1.5 s
  EXPECT_TRUE(ct::log::contains("Consent updated."));
  EXPECT_TRUE(ct::log::contains("Interstitial ad1 loaded with response : "));
  EXPECT_TRUE(ct::log::contains("Rewarded ad loaded with response : "));
  EXPECT_TRUE(ct::log::containsSubstring("App open ad loaded with response : Response ID: "));
  EXPECT_TRUE(ads().isRewardedAdLoaded);
  EXPECT_TRUE(ct::ReelAds::isLoaded("Rewarded_Android"));
  EXPECT_TRUE(ct::ReelAds::isLoaded("Interstitial_Android"));
}

TEST_F(AdsTest, ConsentFailureWritesConsentZeroAndLoadsTheMenuWithoutAds) {
  struct Case {
    ct::ConsentOutcome outcome;
    bool errorLine;
  };
  for (Case c : {Case{ct::ConsentOutcome::UpdateFails, true}, Case{ct::ConsentOutcome::FormFails, true},
                 Case{ct::ConsentOutcome::Dismisses, false}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    fresh();
    // Start from 1, so that a written 0 differs from a value left alone. The prefs survive
    // fresh(), so without this line the 0 of one case would carry over into the next.
    save.setInt(game::keys::Consent, 1);
    sim().consent.outcome = c.outcome;
    startAds(3);
    auto& loads = menuLoads;

    // A failed update answers at 0.2 s because no form follows, which puts the menu at 1.7 s. The
    // other two outcomes answer after the form at 0.4 s, which puts it at 1.9 s.
    const double answerAt = c.outcome == ct::ConsentOutcome::UpdateFails ? 0.2 : 0.4;
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0], answerAt + 1.5, 0.05);
    EXPECT_EQ(ct::log::contains("Failed to gather consent with error: Consent information could not be updated: no network."),
              c.errorLine);
    // A dismissed form is not an error: it logs nothing and leaves the stored 1 in place, yet the
    // ads stay off just as in the error cases.
    EXPECT_EQ(save.getInt(game::keys::Consent), c.errorLine ? 0 : 1);
    auto& sdk = simSys();
    EXPECT_EQ(sdk.beacon.init, 0);
    EXPECT_EQ(sdk.reel.init, 0);
    EXPECT_FALSE(MobAdsNetwork::instance->initialized);
  }
}

TEST_F(AdsTest, InitialisingTwiceAtStartSchedulesTwoMenuLoads) {
  sim().consent.obtainedEarlier = true;  // ads allowed before the consent answer, and after it
  startAds(3);
  // One load is scheduled by the initialisation at start and one by the consent answer 0.4 s
  // later. The 3 s run leaves room for both, at 1.5 s and 1.9 s.
  ASSERT_EQ(menuLoads.size(), 2u);
  EXPECT_NEAR(menuLoads[0], 1.5, 0.05);
  EXPECT_NEAR(menuLoads[1], 0.4 + 1.5, 0.05);
  // The ads themselves are requested once.
  EXPECT_EQ(ct::log::count("Loading the app open ad."), 1u);
}

TEST_F(AdsTest, MenuLoadWaitsInRealTimeWhileTheGameIsPaused) {
  // With the time scale at 0 a wait in game time would not end, so the menu load shows that the
  // 1.5 s are counted in real time.
  engine().setTimeScale(0);
  startAds();
  EXPECT_EQ(menuLoads.size(), 1u);
}

// ---- banners ----

TEST_F(AdsTest, BannerStatusIsKeptUntilTheBannerLoads) {
  // Both SDK behaviours are tried, so the final visibility has to come from the status the manager
  // kept and not from what the SDK does on load.
  for (bool sdkShowsOnLoad : {false, true}) {
    SCOPED_TRACE(sdkShowsOnLoad);
    fresh();
    sim().bannerShowsOnLoad = sdkShowsOnLoad;
    // Loads the scene without ticking, unlike startAds(), so that the calls below reach the
    // manager before any banner exists.
    engine().loadSceneNow(0);
    auto& m = ads();
    // Before anything has loaded: the standard banner is wanted hidden, the custom one shown.
    m.HideBanner();
    m.ShowCustomBanner();
    // The two banners keep separate statuses: asking for the custom one must not turn the standard
    // one back on.
    EXPECT_EQ(m.statusOfBanner, BannerStatus::Hide);
    run(2.5);

    ASSERT_TRUE(m.bannerView && m.customBannerView);
    EXPECT_TRUE(m.bannerView->isLoaded());
    EXPECT_FALSE(m.bannerView->isVisible());
    EXPECT_TRUE(m.customBannerView->isVisible());
    EXPECT_TRUE(m.isCustomBannerLoaded);
    EXPECT_EQ(m.customBannerView->size().width, 300);
    EXPECT_EQ(m.customBannerView->size().height, 250);

    m.ShowBanner();
    m.HideCustomBanner();
    EXPECT_TRUE(m.bannerView->isVisible());
    EXPECT_FALSE(m.customBannerView->isVisible());
    EXPECT_EQ(m.statusOfCustomBanner, BannerStatus::Hide);

    m.RemoveBanner();
    EXPECT_FALSE(m.bannerView);
  }
}

TEST_F(AdsTest, SmartBannerTypeAsksForTheFullWidthSize) {
  engine().loadSceneNow(0);
  // Set before the first frame runs, so the type is in place when start-up requests the banner.
  ads()._bannerType = game::AdSizes::SmartBanner;
  run(2.5);
  ASSERT_TRUE(ads().bannerView);
  EXPECT_EQ(ads().bannerView->size().kind, ct::AdSize::Kind::Smart);
  EXPECT_TRUE(ads().bannerView->isVisible());  // wanted shown by default
}

// ---- interstitials ----

TEST_F(AdsTest, LoadedInterstitialShowsAndReloadsAfterClosing) {
  startAds();
  ads().ShowInterstitial();
  // 0.05 s is three frames at 60 per second: enough for the ad to open, and short enough that it
  // is still showing when checked.
  run(0.05);
  EXPECT_TRUE(showingFrom(AdNetwork::Beacon, AdFormat::Interstitial));
  EXPECT_TRUE(ads().isAdRunning);
  EXPECT_TRUE(ct::log::contains("Interstitial opened."));
  watchToEnd();
  EXPECT_FALSE(ads().isAdRunning);
  EXPECT_TRUE(ct::log::contains("Interstitial ad1 full screen content closed."));
  run(1);
  // One line comes from the start-up load and the second from the reload after closing.
  EXPECT_EQ(ct::log::count("Interstitial ad1 loaded with response : "), 2u);
}

TEST_F(AdsTest, InterstitialWithNothingLoadedShowsNothingAndStartsNoLoad) {
  sim().interstitial.fillRate = 0;
  startAds();
  EXPECT_TRUE(ct::log::containsSubstring("interstitial ad1 failed to load an ad with error : Code: 3"));
  // Drops the failed start-up load from the capture, so the last check can tell that the request
  // itself started no new load.
  ct::log::clearCapture();
  ads().ShowInterstitial();
  run(1);
  // The second network is left at its defaults here, and still an ad that was not loaded does not
  // fall back to it. The fallback in the next test follows a loaded ad that failed to show.
  EXPECT_FALSE(simSys().isShowing());
  EXPECT_TRUE(ct::log::containsSubstring("Interstitial ad1 is not loaded"));
  EXPECT_FALSE(ct::log::containsSubstring("interstitial ad1 failed to load"));
}

TEST_F(AdsTest, InterstitialThatCannotShowFallsBackToTheSecondNetwork) {
  // The ad loads normally and fails at the moment it is shown, unlike a fill rate of 0, which
  // makes the load itself fail.
  sim().interstitial.showErrorRate = 1;
  startAds();
  ads().ShowInterstitial();
  run(0.1);
  EXPECT_FALSE(ads().isAdRunning);
  EXPECT_TRUE(ct::log::containsSubstring("Interstitial failed with error : Code: 0"));

  // The failed ad is used up: the next request goes to the second network and reloads the first.
  ads().ShowInterstitial();
  run(0.05);
  EXPECT_TRUE(showingFrom(AdNetwork::Reel, AdFormat::Interstitial));
  EXPECT_TRUE(ads().isAdRunning);
  watchToEnd();
  EXPECT_FALSE(ads().isAdRunning);
  run(1);
  EXPECT_EQ(ct::log::count("Interstitial ad1 loaded with response : "), 2u);
  EXPECT_TRUE(ct::ReelAds::isLoaded("Interstitial_Android"));  // loaded again after the show
}

TEST_F(AdsTest, FallbackWithoutTheSecondNetworkOnlyAsksItToLoad) {
  sim().interstitial.showErrorRate = 1;
  sim().reelInit.succeeds = false;
  startAds();
  // This request uses up the loaded ad by failing to show it. The second request below is the one
  // that reaches the fallback.
  ads().ShowInterstitial();
  run(0.1);
  ct::log::clearCapture();
  ads().ShowInterstitial();
  run(1);
  EXPECT_FALSE(simSys().isShowing());
  EXPECT_TRUE(ct::log::containsSubstring("Second network placement failed to load: Interstitial_Android"));
}

TEST_F(AdsTest, SecondNetworkInterstitialShowsOnlyWhenInitialised) {
  sim().reelInit.succeeds = false;
  startAds();
  ads().ShowSecondNetworkInterstitial();
  run(0.05);
  EXPECT_FALSE(simSys().isShowing());
  // The refused request must leave this flag down, as no ad ran that could have closed.
  EXPECT_FALSE(ads().isAdClosed);
}

TEST_F(AdsTest, InterstitialsAreCappedByTimeFromTheStartAndFromTheLastFullScreenAd) {
  const double gap = MobAdsNetwork::kInterstitialGap;
  // Passes the real gap, because startAds() otherwise sets it to 0 and turns the cap off.
  startAds(2.5, gap);
  // Requests an interstitial, notes whether an ad came up within three frames and then watches it
  // to the end, so each call leaves the screen free for the next.
  auto shows = [&](bool secondNetwork) {
    secondNetwork ? ads().ShowSecondNetworkInterstitial() : ads().ShowInterstitial();
    run(0.05);
    const bool on = simSys().isShowing();
    watchToEnd();
    return on;
  };
  // The first minutes of a run have none, from either network.
  EXPECT_FALSE(shows(false));
  EXPECT_FALSE(shows(true));
  EXPECT_TRUE(ct::log::containsSubstring("Interstitial held back: at most one every 180 s."));
  run(gap - 3, 0.1);  // 179.6 s into the run
  EXPECT_FALSE(shows(false));
  // The refused try took 0.05 s, so this reaches about 180.15 s, just past the gap. The coarse 0.1
  // s frames keep these long waits to about 1,800 ticks instead of 10,800.
  run(0.5, 0.1);
  EXPECT_TRUE(shows(false));
  // The gap starts again when an ad closes, whichever network showed it.
  run(gap - 1, 0.1);
  EXPECT_FALSE(shows(true));
  // 179 s plus the refused try and this wait makes about 180.25 s since the last ad closed.
  run(1.2, 0.1);
  EXPECT_TRUE(shows(true));
  // A rewarded video is a full-screen ad too: no interstitial right after it.
  run(gap + 1, 0.1);
  offer();
  watchToEnd();
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(shows(false));
  EXPECT_FALSE(ads().InterstitialAllowed());
}

// ---- rewarded videos ----

TEST_F(AdsTest, RewardedVideoAnswers) {
  // The networks differ on an unfinished video: closing the first network's early calls neither
  // callback, while a skipped one from the second still counts as a success.
  enum class Setup { Watched, ClosedEarly, SecondNetworkSkipped, SecondNetworkWatched, NoVideoAnywhere };
  struct Case {
    const char* name;
    Setup setup;
    int successes, failures;
  };
  const Case cases[] = {
      {"first network watched to the end", Setup::Watched, 1, 0},
      {"first network closed before the reward", Setup::ClosedEarly, 0, 0},
      {"second network video skipped", Setup::SecondNetworkSkipped, 1, 0},
      {"second network video watched", Setup::SecondNetworkWatched, 1, 0},
      {"second network has no video either", Setup::NoVideoAnywhere, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    auto& s = sim();
    if (c.setup == Setup::ClosedEarly) s.rewarded.closeBeforeEndRate = 1;
    // The three second-network cases begin by leaving the first network without a video, which is
    // what sends the offer on.
    if (c.setup != Setup::Watched && c.setup != Setup::ClosedEarly) s.rewarded.fillRate = 0;
    if (c.setup == Setup::SecondNetworkSkipped) s.reelRewarded.skipRate = 1;
    if (c.setup == Setup::NoVideoAnywhere) s.reelRewarded.fillRate = 0;
    startAds();
    offer();
    watchToEnd();
    run(5);  // later reloads and retries answer nothing more
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_FALSE(ads().isAdRunning);
  }
}

TEST_F(AdsTest, NoVideoAndNoSecondNetworkFailsAtOnceAndStartsALoad) {
  sim().rewarded.fillRate = 0;
  sim().reelInit.succeeds = false;
  startAds();
  EXPECT_FALSE(ads().isRewardedAdLoaded);
  // Clears the failed load from start-up, so the failure found below belongs to the load this
  // offer starts.
  ct::log::clearCapture();
  offer();
  EXPECT_EQ(failures, 1);  // before any frame passes
  EXPECT_EQ(successes, 0);
  run(1);
  EXPECT_TRUE(ct::log::containsSubstring("Rewarded ad failed to load an ad with error : "));
  EXPECT_EQ(failures, 1);
}

TEST_F(AdsTest, RewardedRequestWhileTheNextVideoLoadsAnswersNothing) {
  startAds();
  offer();
  watchToEnd();
  ASSERT_EQ(successes, 1);
  EXPECT_TRUE(ads().isRewardedAdLoaded);  // kept while the next one loads
  // watchToEnd() returns as soon as the screen is free, so this offer arrives while the next video
  // is still loading. Neither callback runs for it.
  offer();
  run(0.05);
  EXPECT_FALSE(simSys().isShowing());
  run(1);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  // Once the next video is in, offers work again.
  offer();
  watchToEnd();
  EXPECT_EQ(successes, 2);
}

TEST_F(AdsTest, RequestWhileAVideoPlaysKeepsThePlayingOffersReward) {
  startAds();
  offer();
  run(1);
  ASSERT_TRUE(showingFrom(AdNetwork::Beacon, AdFormat::Rewarded));
  // One counter serves both callbacks, since the second request may call neither of them.
  int second = 0;
  ads().ShowRewardedAd([&] { ++second; }, [&] { ++second; });
  watchToEnd();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(AdsTest, RewardedShowFailureLogsAndTheNextOfferWorksAfterAReload) {
  sim().rewarded.showErrorRate = 1;
  startAds();
  offer();
  run(0.1);
  EXPECT_TRUE(ct::log::containsSubstring("Rewarded failed  with error : Code: 0"));
  // A video that fails to show answers neither success nor failure, so the sum covers both.
  EXPECT_EQ(successes + failures, 0);
  sim().rewarded.showErrorRate = 0;
  run(1);
  offer();
  watchToEnd();
  EXPECT_EQ(successes, 1);
}

TEST_F(AdsTest, ErrorsThrownByAnOffersActionAreCaughtAndLogged) {
  sim().rewarded.fillRate = 0;
  sim().reelInit.succeeds = false;
  startAds();
  ct::log::clearCapture();
  // With no video and no second network the failure callback runs inside this call, so an uncaught
  // exception would come straight out of ShowRewardedAd().
  EXPECT_NO_THROW(ads().ShowRewardedAd([] {}, [] { throw std::runtime_error("screen went away"); }));
  EXPECT_TRUE(ct::log::contains("screen went away"));
  run(1);
  EXPECT_TRUE(ct::log::containsSubstring("Rewarded ad failed to load"));  // the load still started
}

// ---- app-open ads ----

TEST_F(AdsTest, AppOpenOnResumeOnlyWhenWantedAndLoaded) {
  struct Case {
    const char* name;
    bool required, loaded, paused;
    bool shows;
  };
  const Case cases[] = {
      {"resume, wanted and loaded", true, true, false, true},
      {"not wanted", false, true, false, false},
      {"not loaded", true, false, false, false},
      {"pause rather than resume", true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (!c.loaded) sim().appOpen.fillRate = 0;
    engine().loadSceneNow(0);
    ads().AppOpenRequired = c.required;
    run(2.5);
    // Passing false reports a resume and true a pause, so the last row checks that going to the
    // background shows nothing.
    ct::Device::notifyPause(c.paused);
    run(0.05);
    auto s = simSys().showing();
    EXPECT_EQ(s && s->format == AdFormat::AppOpen, c.shows);
    EXPECT_EQ(MobAdsNetwork::instance->isAppOpenRunning, c.shows);
    // Expected in the "not loaded" row alone: an ad that is not wanted, or a pause, must not even
    // log that it is missing.
    EXPECT_EQ(ct::log::contains("App open ad is not ready yet."), c.required && !c.loaded && !c.paused);
  }
}

TEST_F(AdsTest, ReturningFromAnInterstitialSkipsOneAppOpenAd) {
  startAds();
  ads().ShowInterstitial();
  watchToEnd();  // the ad's own pause and resume reach the manager
  // The flag is down again, so the skip is spent and the next resume may show an app-open ad.
  EXPECT_FALSE(ads().isAdClosed);
  EXPECT_FALSE(ct::log::contains("Showing app open ad."));
  EXPECT_FALSE(simSys().isShowing());

  ct::Device::notifyPause(true);
  ct::Device::notifyPause(false);
  run(0.05);
  EXPECT_TRUE(ct::log::contains("Showing app open ad."));
  EXPECT_TRUE(showingFrom(AdNetwork::Beacon, AdFormat::AppOpen));
  EXPECT_TRUE(ct::log::contains("App open ad full screen content opened."));
  EXPECT_TRUE(ct::log::contains("App open ad recorded an impression."));
  EXPECT_TRUE(ct::log::contains("App open ad paid 2500 USD."));
  watchToEnd();
  EXPECT_FALSE(ads().isAppOpenRunning);
  EXPECT_TRUE(ct::log::contains("App open ad full screen content closed."));
  run(1);
  EXPECT_EQ(ct::log::count("Loading the app open ad."), 2u);
}

TEST_F(AdsTest, FailedOrExpiredAppOpenAdIsReplaced) {
  sim().appOpen.showErrorRate = 1;
  startAds();
  ct::Device::notifyPause(false);
  run(0.1);
  EXPECT_TRUE(ct::log::containsSubstring("App open ad failed to open full screen content with error : "));
  // The first load is from start-up, the second replaces the ad that failed to show.
  EXPECT_EQ(ct::log::count("Loading the app open ad."), 2u);

  sim().appOpen.showErrorRate = 0;
  sim().appOpenExpirySeconds = 1;
  run(2);  // the new ad expires
  ct::Device::notifyPause(false);
  run(0.05);
  EXPECT_TRUE(ct::log::contains("App open ad is not ready yet."));
  // The resume that finds the expired ad shows nothing but requests the third load.
  EXPECT_EQ(ct::log::count("Loading the app open ad."), 3u);
}

// ---- other ----

TEST_F(AdsTest, RateUsOpensTheStoreDeepLinkOfACleanPackageName) {
  startAds();
  ads().RateUs();
  // The "&" would add a second id parameter to the store link, so this name is refused and the
  // record below still holds one entry.
  ads().PackageName = "com.caretaker.game&id=other";
  ads().RateUs();
  ASSERT_EQ(ct::Device::record().opened.size(), 1u);
  EXPECT_EQ(ct::Device::record().opened[0], "market://details?id=com.caretaker.game");
}

TEST_F(AdsTest, EventsArrivingAfterTheManagerIsGoneAreDropped) {
  engine().loadSceneNow(0);
  run(0.5);  // consent answered, first network still initialising
  engine().destroy(ads().gameObject());
  // Runs well past 1.9 s, when the menu would have loaded, so both the pending SDK events and the
  // scheduled load get their chance to arrive.
  run(3);
  EXPECT_FALSE(MobAdsNetwork::instance);
  EXPECT_TRUE(menuLoads.empty());
}
