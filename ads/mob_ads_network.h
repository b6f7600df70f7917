#pragma once
// The one long-lived ad manager: consent, both ad networks, banners, interstitials, rewarded videos
// and app-open ads.
#include "platform/adsdk/beacon_ads.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/reel_ads.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

enum class AdSizes { Banner = 0, SmartBanner = 1 };
enum class BannerStatus { Show = 0, Hide = 1 };

// Gathers the user's consent through the first network's consent module.
class ConsentController {
 public:
  ct::ConsentRequestParameters requestParameters;

  // Consent obtained earlier or not required.
  bool CanRequestAds() const;
  // Updates the consent information, then shows the form when one is required. `done` gets the
  // error text of either step, or nothing.
  void InitializeAdsConsent(std::function<void(std::optional<std::string> error)> done);
};

class MobAdsNetwork : public ct::Component,
                      public ct::ReelInitListener,
                      public ct::ReelLoadListener,
                      public ct::ReelShowListener {
 public:
  static inline ct::Ref<MobAdsNetwork> instance;

  // Ad ids, placements, test mode and package name come from GameSettings::current().
  MobAdsNetwork();
  // One manager per run: a copy would share the SDK objects.
  MobAdsNetwork(const MobAdsNetwork&) = delete;

  // Operations the game calls (callers test `instance` first).
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void ShowInterstitial();
  void ShowSecondNetworkInterstitial();
  void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);
  void InitializeAds();
  // Not called by the game itself.
  void RemoveBanner();
  void ShowRewardedAd();
  void ShowSecondNetworkRewarded();
  void RateUs();

  // Interstitials are capped by time, as ad networks advise: at most one every
  // `interstitialGap` seconds of real time, counted from the end of the last full-screen ad of
  // any kind (a rewarded video too) and, for the first, from the start of the run. A request
  // inside the gap shows nothing.
  static constexpr double kInterstitialGap = 180;
  double interstitialGap = kInterstitialGap;
  bool InterstitialAllowed() const;
  // A full-screen ad of either network is on screen (from the show call to its closing): the
  // level start waits for it.
  bool FullScreenAdShowing() const;

  // Steps, public for the window's debug menu.
  void RequestBanner();
  void RequestCustomBanner();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();

  ConsentController _consentController;
  std::shared_ptr<ct::BannerView> bannerView, customBannerView;
  std::shared_ptr<ct::InterstitialAd> interstitial1;
  std::shared_ptr<ct::RewardedAd> rewardedAd;
  std::shared_ptr<ct::AppOpenAd> appOpenAd;

  std::string BannerUnitId, CustomBannerUnitId, InterstitialUnitId, RewardedUnitId, AppOpenUnitId;
  std::string SecondNetworkGameId, SecondNetworkGameIdIOS;
  bool TestMode = true;
  std::string RewardedPlacementId = "Rewarded_Android";
  std::string InterstitialPlacementId = "Interstitial_Android";
  AdSizes _bannerType = AdSizes::Banner;
  ct::AdPosition _bannerPosition = ct::AdPosition::Top;
  ct::AdPosition _customBannerPosition = ct::AdPosition::TopLeft;
  bool AppOpenRequired = true;
  std::string PackageName;

  BannerStatus statusOfBanner = BannerStatus::Show;
  BannerStatus statusOfCustomBanner = BannerStatus::Hide;
  bool initialized = false;
  bool isAdRunning = false;
  bool isAdClosed = false;
  bool isAppOpenRunning = false;
  bool isCustomBannerLoaded = false;
  bool isRewardedAdLoaded = false;
  // The current rewarded offer's answers; cleared once the offer is answered or over, so each
  // offer gets at most one of them.
  std::function<void()> successAction, failAction;

  // Component steps.
  void onCreate() override;
  void start() override;
  void onApplicationPause(bool paused) override;

  // Second network listener.
  void onInitializationComplete() override;
  void onInitializationFailed(ct::ReelInitError error, const std::string& message) override;
  void onAdLoaded(const std::string& placementId) override;
  void onAdFailedToLoad(const std::string& placementId, ct::ReelLoadError error, const std::string& message) override;
  void onShowFailure(const std::string& placementId, ct::ReelShowError error, const std::string& message) override;
  void onShowStart(const std::string& placementId) override;
  void onShowClick(const std::string& placementId) override;
  void onShowComplete(const std::string& placementId, ct::ReelShowCompletionState state) override;

 private:
  // A failing placement is loaded again at most this many times in a row.
  static constexpr int kMaxPlacementRetries = 3;

  void OnFirstNetworkInitialized();
  void OnBannerLoaded();
  void OnCustomBannerLoaded();
  // Loads a second-network placement again; after a failed load only while retries are left.
  void LoadPlacementAgain(const std::string& placementId, bool afterFailedLoad);
  void CallSuccess();
  void CallFail();
  ct::Routine LoadMainMenuLater();

  int rewardedRetries_ = 0;
  double startedAt_ = 0;  // real time of the manager's creation
};

}  // namespace game
