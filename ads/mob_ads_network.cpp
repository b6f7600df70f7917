/*
 * Runs consent and two ad networks from one component that survives scene changes. start() asks
 * for consent and leads to InitializeAds; one frame after the first network reports back, the
 * banners, interstitial, rewarded video and app-open ad are requested. Full-screen ads load their
 * successor when they close. SDK callbacks hold a ct::Ref to the manager and test it before
 * touching members. The flags isAdRunning, isAdClosed and isAppOpenRunning are shared by both
 * networks' events and decide whether a return to the foreground may bring up an app-open ad. A
 * rewarded offer waits in successAction and failAction until a callback answers or clears it.
 */
#include "ads/mob_ads_network.h"

#include "base/game_settings.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/device/device.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"
#include "base/scenes.h"

#include <algorithm>
#include <exception>

namespace game {

namespace {

constexpr double kMenuDelay = 1.5;  // real seconds from ad set-up to the main menu

// Errors raised inside the SDK calls never reach the game: their message goes to the debug log.
template <class F> void guarded(F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ct::log::debug("{}", e.what());
  } catch (...) {
    ct::log::debug("ads: unknown error in an ad call");
  }
}

// Drops our hold on an old ad. One that has been shown is left alone so that its closed or failed
// report still arrives (destroying it would swallow them and leave isAdRunning set).
template <class Ad> void drop(std::shared_ptr<Ad>& ad) {
  if (ad && ad->canShow()) ad->destroy();
  // Our reference goes in both cases, so the caller's pointer is empty afterwards; an already
  // empty pointer passes through without effect.
  ad.reset();
}

}  // namespace

// ---- consent ----

bool ConsentController::CanRequestAds() const { return ct::ConsentInformation::canRequestAds(); }

// Chains two asynchronous steps. Each lambda copies `done`, so the callback outlives this call,
// and each path through the steps calls it at most once.
void ConsentController::InitializeAdsConsent(std::function<void(std::optional<std::string>)> done) {
  ct::ConsentInformation::requestConsentInfoUpdate(requestParameters, [done](std::optional<ct::FormError> err) {
    if (err) {
      if (done) done(err->message);
      // Ends the chain: without this return the form would still be asked for and `done` could run
      // a second time.
      return;
    }
    ct::ConsentForm::loadAndShowConsentFormIfRequired([done](std::optional<ct::FormError> formErr) {
      if (!done) return;
      if (formErr) done(formErr->message);
      else done(std::nullopt);
    });
  });
}

// ---- creation and start ----

MobAdsNetwork::MobAdsNetwork() {
  // The settings are copied here, so a later change to GameSettings does not reach this object.
  // The placement ids and TestMode replace the defaults given in the class.
  const auto& s = GameSettings::current();
  BannerUnitId = s.bannerUnitId;
  CustomBannerUnitId = s.customBannerUnitId;
  InterstitialUnitId = s.interstitialUnitId;
  RewardedUnitId = s.rewardedUnitId;
  AppOpenUnitId = s.appOpenUnitId;
  SecondNetworkGameId = s.secondNetworkGameId;
  SecondNetworkGameIdIOS = s.secondNetworkGameIdIOS;
  TestMode = s.testMode;
  RewardedPlacementId = s.rewardedPlacementId;
  InterstitialPlacementId = s.interstitialPlacementId;
  PackageName = s.packageName;
}

void MobAdsNetwork::onCreate() {
  auto& engine = ct::Engine::current();
  engine.dontDestroyOnLoad(gameObject());
  // A manager that finds another one registered removes its own game object and returns before it
  // touches `instance`, so the first one keeps its loaded ads and its start time.
  if (instance && instance.get() != this) {
    engine.destroy(gameObject());
    return;
  }
  instance = this;
  // Base for the first interstitial's gap: with a start at 5 and a gap of 180, InterstitialAllowed
  // stays false until the ad clock reads 185.
  startedAt_ = engine.realtime();
}

void MobAdsNetwork::start() {
  if (instance.get() != this) return;  // a second copy on its way out
  // Permission from an earlier run lets the ads start without waiting for the consent update. The
  // callback below may then call InitializeAds a second time, which OnFirstNetworkInitialized
  // allows for.
  if (_consentController.CanRequestAds()) InitializeAds();

  ct::Ref<MobAdsNetwork> self(this);
  _consentController.InitializeAdsConsent([self](std::optional<std::string> error) {
    // The answer can arrive long after start() has returned, so the manager is checked before use.
    if (!self) return;
    if (error) {
      ct::log::error("Failed to gather consent with error: {}", *error);
      ct::prefs().setInt(keys::Consent, 0);
    } else {
      ct::log::debug("Consent updated.");
    }
    // An error alone does not rule ads out: the consent module's own answer decides. When ads are
    // refused, the main menu still has to be scheduled here, because otherwise only InitializeAds
    // does it.
    if (self->_consentController.CanRequestAds()) self->InitializeAds();
    else self->startRoutine(self->LoadMainMenuLater());
  });
}

ct::Routine MobAdsNetwork::LoadMainMenuLater() {
  co_await ct::realtime(kMenuDelay);
  ct::Engine::current().loadScene(scenes::MainMenu);
}

void MobAdsNetwork::InitializeAds() {
  guarded([&] {
    // Asked for before initialize, because the handlers in this class change plain members without
    // any locking.
    ct::BeaconAds::setEventsOnMainThread(true);
    ct::Ref<MobAdsNetwork> self(this);
    ct::BeaconAds::initialize([self](const ct::InitializationStatus& status) {
      if (!self) return;
      for (const auto& [name, adapter] : status.adapters)
        if (adapter.state != ct::AdapterState::Ready)
          ct::log::warn("ads: adapter {} not ready: {}", name, adapter.description);
      // Taken up at the next frame, on the frame loop like every other ad event.
      self->startRoutine([](ct::Ref<MobAdsNetwork> me) -> ct::Routine {
        // The Ref comes in as a parameter, which is copied into the coroutine's own frame. A
        // lambda capture would live in the temporary lambda object and be gone once the routine
        // resumes.
        co_await ct::nextFrame();
        if (me) me->OnFirstNetworkInitialized();
      }(self));
    });

    const std::string gameId = SecondNetworkGameId;
    // The test keeps a second start-up run from initializing this network again once it is ready.
    // `this` is passed as the listener, and onInitializationComplete then loads both placements.
    if (!ct::ReelAds::isInitialized() && ct::ReelAds::isSupported())
      ct::ReelAds::initialize(gameId, TestMode, this);
  });
  // Placed outside the guarded block so that an exception from either SDK cannot leave the player
  // stuck before the main menu.
  startRoutine(LoadMainMenuLater());
}

void MobAdsNetwork::OnFirstNetworkInitialized() {
  // Both start-up runs of InitializeAds end here; the ads are requested once.
  if (initialized) return;
  // Raised before the requests, so a second arrival stops at the test above and does not replace
  // ads that are already loading.
  initialized = true;
  RequestBanner();
  RequestCustomBanner();
  LoadInterstitialAd();
  LoadRewardedAd();
  LoadAppOpenAd();
}

// ---- banners ----

void MobAdsNetwork::RequestBanner() {
  guarded([&] {
    // An earlier view is destroyed before the new one is made, so a repeated request leaves only
    // one banner owned by this object.
    if (bannerView) {
      bannerView->destroy();
      bannerView.reset();
    }
    // Any type other than SmartBanner gets the standard banner size.
    auto size = _bannerType == AdSizes::SmartBanner ? ct::AdSize::smartBanner() : ct::AdSize::banner();
    bannerView = ct::BannerView::create(BannerUnitId, size, _bannerPosition);
    ct::Ref<MobAdsNetwork> self(this);
    bannerView->onBannerAdLoaded = [self] {
      if (self) self->OnBannerLoaded();
    };
    bannerView->onBannerAdLoadFailed = [](const ct::LoadAdError& e) {
      ct::log::error("Banner failed to load an ad with error : {}", e.toString());
    };
    // Comes last, so the handlers are in place before a result can be reported.
    bannerView->loadAd(ct::AdRequest{});
  });
}

void MobAdsNetwork::OnBannerLoaded() {
  // The load may finish after HideBanner was called. The stored status holds the latest wish, so a
  // late banner is hidden instead of popping up.
  if (statusOfBanner != BannerStatus::Hide) ShowBanner();
  else if (bannerView) bannerView->hide();
}

void MobAdsNetwork::ShowBanner() {
  guarded([&] {
    // Stored before the view is looked at: with no view yet, RequestBanner starts a load and
    // OnBannerLoaded later reads this status to show the result.
    statusOfBanner = BannerStatus::Show;
    if (bannerView) bannerView->show();
    else RequestBanner();
  });
}

void MobAdsNetwork::HideBanner() {
  guarded([&] {
    // With no view this still has an effect, because a banner that loads later follows the stored
    // status.
    statusOfBanner = BannerStatus::Hide;
    if (bannerView) bannerView->hide();
  });
}

void MobAdsNetwork::RemoveBanner() {
  try {
    // Leaves statusOfBanner as it is. The emptied pointer makes the next ShowBanner request a new
    // view.
    if (bannerView) {
      bannerView->destroy();
      bannerView.reset();
    }
  } catch (const std::exception& e) {
    ct::log::debug("{}", e.what());
  }
}

void MobAdsNetwork::RequestCustomBanner() {
  guarded([&] {
    if (customBannerView) {
      customBannerView->destroy();
      customBannerView.reset();
    }
    // Same life cycle as the ordinary banner, but with a medium rectangle and its own position.
    // Its status starts as Hide, so the start-up request loads it in advance and keeps it hidden
    // until ShowCustomBanner.
    customBannerView = ct::BannerView::create(CustomBannerUnitId, ct::AdSize::mediumRectangle(), _customBannerPosition);
    ct::Ref<MobAdsNetwork> self(this);
    customBannerView->onBannerAdLoaded = [self] {
      if (self) self->OnCustomBannerLoaded();
    };
    customBannerView->onBannerAdLoadFailed = [](const ct::LoadAdError& e) {
      ct::log::error("Custom banner failed to load an ad with error : {}", e.toString());
    };
    customBannerView->loadAd(ct::AdRequest{});
  });
}

void MobAdsNetwork::OnCustomBannerLoaded() {
  isCustomBannerLoaded = true;
  // Show is also the answer to a ShowCustomBanner call that came before the load finished.
  if (statusOfCustomBanner != BannerStatus::Hide) ShowCustomBanner();
  else if (customBannerView) customBannerView->hide();
}

void MobAdsNetwork::ShowCustomBanner() {
  guarded([&] {
    // Must precede the request for the same reason as in ShowBanner: the load handler reads it.
    statusOfCustomBanner = BannerStatus::Show;
    if (customBannerView) customBannerView->show();
    else RequestCustomBanner();
  });
}

void MobAdsNetwork::HideCustomBanner() {
  guarded([&] {
    statusOfCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->hide();
  });
}

// ---- interstitials ----

void MobAdsNetwork::LoadInterstitialAd() {
  guarded([&] {
    // From here until the load succeeds interstitial1 is empty, and ShowInterstitial reports that
    // nothing is loaded.
    drop(interstitial1);
    ct::Ref<MobAdsNetwork> self(this);
    ct::InterstitialAd::load(InterstitialUnitId, ct::AdRequest{},
                             [self](std::shared_ptr<ct::InterstitialAd> ad, std::optional<ct::LoadAdError> err) {
      if (!self) return;
      if (err || !ad) {
        self->isAdRunning = false;
        ct::log::error("interstitial ad1 failed to load an ad with error : {}", err ? err->toString() : "no ad");
        return;
      }
      ct::log::debug("Interstitial ad1 loaded with response : ");
      // Two loads can overlap, and the other may have delivered an ad in the meantime. That ad is
      // released before this one takes its place.
      drop(self->interstitial1);
      self->interstitial1 = ad;
      ad->onAdFullScreenContentClosed = [self] {
        if (!self) return;
        ct::log::debug("Interstitial ad1 full screen content closed.");
        // Fetches the next ad straight away so that one is likely to be ready when the time gap is
        // over.
        self->LoadInterstitialAd();
        self->isAdRunning = false;
        // Makes the next return to the foreground count as coming back from this ad, so no
        // app-open ad follows it directly.
        self->isAdClosed = true;
      };
    });
  });
}

bool MobAdsNetwork::InterstitialAllowed() const {
  auto* sim = ct::AdSimSystem::get();
  if (!sim) return true;
  // The later of the two times counts. With a start at 10, a last ad ended at 100 and a gap of
  // 180, the next interstitial is allowed from 280; with no ad ended since the start, from 190.
  const double since = std::max(startedAt_, sim->lastShowEnded());
  // The tiny allowance accepts a wait that floating-point rounding leaves just short of the full
  // gap.
  return sim->now() - since + 1e-9 >= interstitialGap;
}

bool MobAdsNetwork::FullScreenAdShowing() const {
  auto* sim = ct::AdSimSystem::get();
  return sim && sim->isShowing();
}

void MobAdsNetwork::ShowInterstitial() {
  guarded([&] {
    // Tests run from cheapest refusal to fallback: time gap, then a loaded ad, then whether that
    // ad can be shown. The second network is reached only when an ad object exists but can no
    // longer be shown.
    if (!InterstitialAllowed()) {
      ct::log::debug("Interstitial held back: at most one every {:.0f} s.", interstitialGap);
      return;
    }
    if (!interstitial1) {
      ct::log::debug("Interstitial ad1 is not loaded: there is no interstitial to show.");
      return;
    }
    if (interstitial1->canShow()) {
      ct::Ref<MobAdsNetwork> self(this);
      // The opened and failed handlers are attached just before the show; the closed handler was
      // already attached when the ad loaded.
      interstitial1->onAdFullScreenContentOpened = [self] {
        if (!self) return;
        self->isAdRunning = true;
        ct::log::debug("Interstitial opened.");
      };
      interstitial1->onAdFullScreenContentFailed = [self](const ct::AdError& e) {
        if (!self) return;
        self->isAdRunning = false;
        ct::log::error("Interstitial failed with error : {}", e.toString());
      };
      interstitial1->show();
      return;
    }
    if (ct::ReelAds::isInitialized()) {
      isAdClosed = true;
      ct::ReelAds::show(InterstitialPlacementId, this);
    } else {
      ct::ReelAds::load(InterstitialPlacementId, this);
    }
    // The ad held here cannot be shown, so it is replaced for a later request.
    LoadInterstitialAd();
  });
}

void MobAdsNetwork::ShowSecondNetworkInterstitial() {
  guarded([&] {
    if (!ct::ReelAds::isInitialized()) return;
    // The same gap as for the first network applies, so switching networks does not bring
    // interstitials closer together.
    if (!InterstitialAllowed()) {
      ct::log::debug("Second network interstitial held back: at most one every {:.0f} s.", interstitialGap);
      return;
    }
    // Set at the show call already: a return to the foreground that comes before onShowStart is
    // then treated as coming back from this ad.
    isAdClosed = true;
    ct::ReelAds::show(InterstitialPlacementId, this);
  });
}

// ---- rewarded videos ----

void MobAdsNetwork::LoadRewardedAd() {
  guarded([&] {
    // isRewardedAdLoaded is left alone here. During a reload it stays true, which ShowRewardedAd
    // reads together with an empty rewardedAd as "the next video is on its way".
    drop(rewardedAd);
    ct::Ref<MobAdsNetwork> self(this);
    ct::RewardedAd::load(RewardedUnitId, ct::AdRequest{},
                         [self](std::shared_ptr<ct::RewardedAd> ad, std::optional<ct::LoadAdError> err) {
      if (!self) return;
      if (err || !ad) {
        self->isAdRunning = false;
        ct::log::error("Rewarded ad failed to load an ad with error : {}", err ? err->toString() : "no ad");
        // Sends the next offer to the second network, or to the fail answer if that network is not
        // initialized either.
        self->isRewardedAdLoaded = false;
        return;
      }
      ct::log::debug("Rewarded ad loaded with response : ");
      drop(self->rewardedAd);
      self->rewardedAd = ad;
      self->isRewardedAdLoaded = true;
      ad->onAdFullScreenContentClosed = [self] {
        if (!self) return;
        self->LoadRewardedAd();
        ct::log::debug("Rewarded ad full screen content closed.");
        self->isAdRunning = false;
        self->isAdClosed = true;
        // The offer is over; a video closed before the reward answers nothing.
        self->successAction = nullptr;
        self->failAction = nullptr;
      };
    });
  });
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
  // A new offer replaces the actions of an earlier one. From here the first network plays the
  // video, the second network does, or the offer fails at once.
  successAction = std::move(success);
  failAction = std::move(fail);
  guarded([&] {
    if (isRewardedAdLoaded) {
      if (!rewardedAd || !rewardedAd->canShow()) {
        // The next video is still loading (or the last one is on screen): no answer.
        successAction = nullptr;
        failAction = nullptr;
        return;
      }
      ct::Ref<MobAdsNetwork> self(this);
      rewardedAd->onAdFullScreenContentOpened = [self] {
        if (!self) return;
        self->isAdRunning = true;
        ct::log::debug("Rewarded opened.");
      };
      rewardedAd->onAdFullScreenContentFailed = [self](const ct::AdError& e) {
        if (!self) return;
        self->isAdRunning = false;
        ct::log::error("Rewarded failed  with error : {}", e.toString());
        self->successAction = nullptr;
        self->failAction = nullptr;
        // The failed ad is used up: without a new load every later offer would answer nothing.
        self->LoadRewardedAd();
      };
      // The reward belongs to this offer, even if another request comes in while it plays.
      rewardedAd->show([self, success = successAction](const ct::Reward&) {
        if (!self) return;
        // Both members are cleared before the action runs, so an action that opens a new offer
        // does not have that offer wiped out afterwards.
        self->successAction = nullptr;
        self->failAction = nullptr;
        if (success) guarded(success);
      });
    } else if (ct::ReelAds::isInitialized()) {
      isAdClosed = true;
      // The answer comes later through the listener: onShowComplete leads to CallSuccess,
      // onShowFailure to CallFail.
      ct::ReelAds::show(RewardedPlacementId, this);
    } else {
      // Neither network can play, so the screen is told immediately, and a load is started for the
      // next offer.
      CallFail();
      LoadRewardedAd();
    }
  });
}

void MobAdsNetwork::ShowRewardedAd() {
  guarded([&] {
    // Plays with an empty reward handler, so watching this video answers no offer. The closed
    // handler attached at load time still fetches the next one.
    if (rewardedAd && rewardedAd->canShow()) rewardedAd->show([](const ct::Reward&) {});
    else LoadRewardedAd();
  });
}

// Repeats the stored offer through the ordinary choice, so a first-network video still comes
// first. The parameters are taken by value, so the actions are copied before the members are
// overwritten.
void MobAdsNetwork::ShowSecondNetworkRewarded() { ShowRewardedAd(successAction, failAction); }

// The screen's action runs on its own guard so that the ad step after it still happens.
void MobAdsNetwork::CallSuccess() {
  // Moved into a local and cleared before the call, because the action may itself call
  // ShowRewardedAd and store new actions. With no offer waiting, nothing runs.
  auto action = std::move(successAction);
  successAction = nullptr;
  failAction = nullptr;
  if (action) guarded(action);
}

void MobAdsNetwork::CallFail() {
  // Same order as in CallSuccess. Clearing both actions means an offer that failed cannot be paid
  // later through the members.
  auto action = std::move(failAction);
  successAction = nullptr;
  failAction = nullptr;
  if (action) guarded(action);
}

// ---- app-open ads ----

void MobAdsNetwork::LoadAppOpenAd() {
  guarded([&] {
    drop(appOpenAd);
    ct::log::debug("Loading the app open ad.");
    ct::Ref<MobAdsNetwork> self(this);
    ct::AppOpenAd::load(AppOpenUnitId, ct::ScreenOrientation::Landscape, ct::AdRequest{},
                        [self](std::shared_ptr<ct::AppOpenAd> ad, std::optional<ct::LoadAdError> err) {
      if (!self) return;
      if (err || !ad) {
        ct::log::error("app open ad failed to load an ad with error : {}", err ? err->toString() : "no ad");
        return;
      }
      ct::log::debug("App open ad loaded with response : {}", ad->responseInfo().toString());
      drop(self->appOpenAd);
      self->appOpenAd = ad;
      ad->onAdPaid = [](const ct::AdValue& v) { ct::log::debug("App open ad paid {0} {1}.", v.valueMicros, v.currencyCode); };
      ad->onAdImpressionRecorded = [] { ct::log::debug("App open ad recorded an impression."); };
      ad->onAdClicked = [] { ct::log::debug("App open ad was clicked."); };
      // All handlers of this ad type are attached at load time, so ShowAppOpenAdIfAvailable only
      // has to call show(). The running flag keeps a return to the foreground from asking for a
      // second one.
      ad->onAdFullScreenContentOpened = [self] {
        if (!self) return;
        self->isAppOpenRunning = true;
        ct::log::debug("App open ad full screen content opened.");
      };
      ad->onAdFullScreenContentClosed = [self] {
        if (!self) return;
        self->isAppOpenRunning = false;
        ct::log::debug("App open ad full screen content closed.");
        self->LoadAppOpenAd();
      };
      ad->onAdFullScreenContentFailed = [self](const ct::AdError& e) {
        if (!self) return;
        self->isAppOpenRunning = false;
        ct::log::error("App open ad failed to open full screen content with error : {}", e.toString());
        // Used up by the failed show: load the next one rather than never showing again.
        self->LoadAppOpenAd();
      };
    });
  });
}

void MobAdsNetwork::ShowAppOpenAdIfAvailable() {
  guarded([&] {
    if (appOpenAd && appOpenAd->canShow()) {
      ct::log::debug("Showing app open ad.");
      appOpenAd->show();
      return;
    }
    ct::log::debug("App open ad is not ready yet.");
    // An expired ad never shows again: replace it.
    if (appOpenAd && appOpenAd->isExpired()) LoadAppOpenAd();
  });
}

void MobAdsNetwork::onApplicationPause(bool paused) {
  // Only a return to the foreground counts, and only for the registered manager.
  if (paused || instance.get() != this) return;
  if (!AppOpenRequired || isAdRunning) return;
  // Used up by one return: after an interstitial closes, the first return clears the flag and
  // shows nothing, and the second may show an app-open ad. While isAdRunning is set, the line
  // above returns first and the flag is kept.
  if (isAdClosed) {
    isAdClosed = false;  // back from a full-screen ad
    return;
  }
  if (!isAppOpenRunning) ShowAppOpenAdIfAvailable();
}

// ---- second network listener ----

void MobAdsNetwork::onInitializationComplete() {
  ct::log::debug("Second network initialization complete.");
  guarded([&] {
    // Both placements are loaded in advance, so a later show call has something to play.
    ct::ReelAds::load(InterstitialPlacementId, this);
    ct::ReelAds::load(RewardedPlacementId, this);
  });
}

void MobAdsNetwork::onInitializationFailed(ct::ReelInitError error, const std::string& message) {
  ct::log::debug("Second network initialization failed: {} - {}", ct::toString(error), message);
}

void MobAdsNetwork::onAdLoaded(const std::string& placementId) {
  ct::log::debug("Second network placement loaded: {}", placementId);
  // A successful load ends the run of failures, so the next failure again has the full number of
  // retries.
  if (placementId == RewardedPlacementId) rewardedRetries_ = 0;
}

void MobAdsNetwork::onAdFailedToLoad(const std::string& placementId, ct::ReelLoadError error, const std::string& message) {
  ct::log::debug("Second network placement failed to load: {} - {} - {}", placementId, ct::toString(error), message);
  // Only the rewarded placement is loaded again after a failed load.
  if (placementId != RewardedPlacementId) return;
  guarded([&] {
    // Answers an offer that is still waiting. If a load in advance fails with no offer open, both
    // actions are empty and this does nothing.
    CallFail();
    LoadPlacementAgain(placementId, true);
  });
}

void MobAdsNetwork::onShowFailure(const std::string& placementId, ct::ReelShowError error, const std::string& message) {
  ct::log::debug("Second network show failed: {} - {} - {}", placementId, ct::toString(error), message);
  isAdRunning = false;
  if (placementId != RewardedPlacementId) return;
  guarded([&] {
    CallFail();
    // A failed show is not a failed load, so the retry count starts afresh.
    LoadPlacementAgain(placementId, false);
  });
}

void MobAdsNetwork::onShowStart(const std::string& placementId) {
  ct::log::debug("Second network show started: {}", placementId);
  isAdRunning = true;
}

void MobAdsNetwork::onShowClick(const std::string& placementId) {
  ct::log::debug("Second network ad clicked: {}", placementId);
}

void MobAdsNetwork::onShowComplete(const std::string& placementId, ct::ReelShowCompletionState state) {
  ct::log::debug("Second network show complete: {} - {}", placementId, ct::toString(state));
  guarded([&] {
    if (placementId == InterstitialPlacementId) {
      LoadPlacementAgain(placementId, false);
    } else if (placementId == RewardedPlacementId) {
      // Skipped or completed, the reward is paid.
      CallSuccess();
      LoadPlacementAgain(placementId, false);
    }
  });
  // Both flags are set outside the guard, so they are correct even if the reload above throws.
  isAdRunning = false;
  isAdClosed = true;
}

// Reloads a placement, counting only failed loads of the rewarded one. With a limit of 3, failures
// one to three each load again; the fourth raises the count to 4 and stops. A successful load, or
// a call with afterFailedLoad false, sets the count back to 0.
void MobAdsNetwork::LoadPlacementAgain(const std::string& placementId, bool afterFailedLoad) {
  if (placementId == RewardedPlacementId) {
    if (!afterFailedLoad) rewardedRetries_ = 0;
    else if (++rewardedRetries_ > kMaxPlacementRetries) {
      ct::log::debug("Second network placement {} keeps failing; no more retries until the next request.", placementId);
      return;
    }
  }
  ct::ReelAds::load(placementId, this);
}

// ---- store link ----

void MobAdsNetwork::RateUs() {
  guarded([&] {
    // The package name is pasted into a link: only a plain reverse-domain name goes out.
    if (!GameSettings::isPackageName(PackageName)) {
      ct::log::warn("ads: RateUs skipped: \"{}\" is not a package name", PackageName);
      return;
    }
    // A copy of the settings takes this object's package name, so the link is built from the name
    // just checked and the shared settings stay unchanged.
    GameSettings s = GameSettings::current();
    s.packageName = PackageName;
    ct::Device::openURL(s.storeDeepLink());
  });
}

}  // namespace game
