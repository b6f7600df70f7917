// Placeholder bodies so the rest of the game links while the ad manager is being written.
// Every call is logged; nothing is shown.
#include "ads/mob_ads_network.h"

#include "platform/core/log.h"

namespace game {

void MobAdsNetwork::ShowBanner() { ct::log::debug("ads: ShowBanner (ad manager not built yet)"); }
void MobAdsNetwork::HideBanner() { ct::log::debug("ads: HideBanner (ad manager not built yet)"); }
void MobAdsNetwork::ShowCustomBanner() { ct::log::debug("ads: ShowCustomBanner (ad manager not built yet)"); }
void MobAdsNetwork::HideCustomBanner() { ct::log::debug("ads: HideCustomBanner (ad manager not built yet)"); }
void MobAdsNetwork::ShowInterstitial() { ct::log::debug("ads: ShowInterstitial (ad manager not built yet)"); }
void MobAdsNetwork::ShowSecondNetworkInterstitial() { ct::log::debug("ads: ShowSecondNetworkInterstitial (ad manager not built yet)"); }
void MobAdsNetwork::ShowRewardedAd(std::function<void()>, std::function<void()> fail) {
  ct::log::debug("ads: ShowRewardedAd (ad manager not built yet)");
  if (fail) fail();
}
void MobAdsNetwork::InitializeAds() {}
void MobAdsNetwork::RemoveBanner() {}
void MobAdsNetwork::ShowRewardedAd() {}
void MobAdsNetwork::ShowSecondNetworkRewarded() {}
void MobAdsNetwork::RateUs() {}

}  // namespace game
