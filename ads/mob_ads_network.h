#pragma once
// The one long-lived ad manager: consent, both ad networks, banners, interstitials, rewarded videos
// and app-open ads.
#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace game {

enum class AdSizes { Banner = 0, SmartBanner = 1 };
enum class BannerStatus { Show = 0, Hide = 1 };

class MobAdsNetwork : public ct::Component {
 public:
  static inline ct::Ref<MobAdsNetwork> instance;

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

  BannerStatus statusOfBanner = BannerStatus::Show;
  BannerStatus statusOfCustomBanner = BannerStatus::Hide;
  bool initialized = false;
  bool isAdRunning = false;
  bool isAdClosed = false;
  bool isAppOpenRunning = false;
  bool isCustomBannerLoaded = false;
  bool isRewardedAdLoaded = false;
};

}  // namespace game
