#pragma once
// The first ad network (simulated): initialisation, banners, interstitials, rewarded videos and
// app-open ads. Callbacks are single slots assigned by the game; each one is delivered on the
// frame loop and guarded (an exception thrown by a handler is logged and swallowed).
//
// Full-screen ads are loaded with a static `load(unitId, request, done)`; `done` receives the ad
// or the load error, exactly once. A loaded ad shows once; after that (or after destroy()) it
// cannot show again and a new one must be loaded.
#include "platform/adsdk/ad_sim.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ct {

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// Error codes carried by AdError.
namespace AdErrorCode {
constexpr int Internal = 0;
constexpr int InvalidRequest = 1;
constexpr int NetworkError = 2;
constexpr int NoFill = 3;
constexpr int AlreadyUsed = 4;
constexpr int NotReady = 5;
constexpr int AlreadyShowing = 6;
constexpr int Expired = 7;
}  // namespace AdErrorCode

struct AdError {
  int code = AdErrorCode::Internal;
  std::string message;
  std::string domain = "beacon.ads";
  // "Code: 3, Message: No fill., Domain: beacon.ads"
  std::string toString() const;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapter = "beacon.sim";
  std::string toString() const;
};

struct LoadAdError : AdError {
  ResponseInfo response;
};

struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  int64_t valueMicros = 0;
  std::string currencyCode;
  Precision precision = Precision::Estimated;
};

struct Reward {
  std::string type;
  double amount = 0;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  double latency = 0;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

class BeaconAds {
 public:
  // Completion arrives once on the frame loop; calling again after completion answers at once
  // (next delivery) with the same status.
  static void initialize(std::function<void(const InitializationStatus&)> done);
  static bool initialized();
  // Kept for parity with phone SDKs: every event is on the frame loop already.
  static void setEventsOnMainThread(bool on);
};

// ---- banners ----

struct AdSize {
  enum class Kind { Fixed, Smart, AdaptiveFullWidth };
  int width = 320;
  int height = 50;
  Kind kind = Kind::Fixed;

  static AdSize banner() { return {320, 50, Kind::Fixed}; }
  static AdSize mediumRectangle() { return {300, 250, Kind::Fixed}; }
  // Full screen width; height 32, 50 or 90 dp after the screen height.
  static AdSize smartBanner() { return {-1, -1, Kind::Smart}; }
  // Full screen width; height about a sixth of the width, 50..90 dp.
  static AdSize adaptiveFullWidth() { return {-1, -1, Kind::AdaptiveFullWidth}; }
  // The size on a screen of w by h dp.
  AdSize resolved(int screenW, int screenH) const;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  // Use create(): the system tracks live banners for the overlay.
  static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);
  // Custom position: top-left corner at (x, y) dp.
  static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, int x, int y);

  void loadAd(const AdRequest& request = {});
  void show();
  void hide();
  void destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return loaded_ && visible_ && !destroyed_; }
  bool isDestroyed() const { return destroyed_; }
  // Frame on the simulated screen.
  BannerFrame frame() const;

  std::function<void()> onBannerAdLoaded;
  std::function<void(const LoadAdError&)> onBannerAdLoadFailed;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;  // the click opened the ad's page
  std::function<void()> onAdFullScreenContentClosed;  // and the user came back
  std::function<void()> onAdImpressionRecorded;
  std::function<void(const AdValue&)> onAdPaid;

  // Public for make_shared; use create().
  BannerView(std::string unitId, AdSize size, AdPosition position, int x, int y);

 private:
  friend class AdSimSystem;
  void click();
  void impressionIfDue();
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  int x_ = 0, y_ = 0;
  bool loaded_ = false, visible_ = false, destroyed_ = false, impressed_ = false;
  bool hiddenByGame_ = false;  // hide() wins over showing on load
  uint64_t loadSeq_ = 0;  // a newer loadAd supersedes an older one in flight
};

// ---- full-screen ads ----

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;

  // Loaded, not shown yet, not destroyed, not expired.
  virtual bool canShow() const;
  // Drops the ad: it can no longer show and pending events for it are not delivered.
  void destroy() { destroyed_ = true; }
  bool isDestroyed() const { return destroyed_; }
  const std::string& unitId() const { return unitId_; }
  AdFormat format() const { return format_; }
  const ResponseInfo& responseInfo() const { return response_; }

  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void(const AdValue&)> onAdPaid;

 protected:
  FullScreenAd(AdFormat f, std::string unitId, ResponseInfo r)
      : format_(f), unitId_(std::move(unitId)), response_(std::move(r)) {}
  // Shared show path; reward is null for formats without one.
  void showWith(std::function<void(const Reward&)> reward);
  virtual std::optional<AdError> notShowable() const;

  AdFormat format_;
  std::string unitId_;
  ResponseInfo response_;
  bool used_ = false, destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
  static void load(const std::string& unitId, const AdRequest& request, LoadDone done);
  void show();

  InterstitialAd(std::string unitId, ResponseInfo r)
      : FullScreenAd(AdFormat::Interstitial, std::move(unitId), std::move(r)) {}
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
  static void load(const std::string& unitId, const AdRequest& request, LoadDone done);
  // onUserEarnedReward runs once, when the video reaches its end, before the closed event.
  void show(std::function<void(const Reward&)> onUserEarnedReward);
  Reward rewardItem() const;

  RewardedAd(std::string unitId, ResponseInfo r)
      : FullScreenAd(AdFormat::Rewarded, std::move(unitId), std::move(r)) {}
};

enum class ScreenOrientation { Unknown, Portrait, Landscape };

class AppOpenAd : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
  static void load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadDone done);
  void show();
  // False once the expiry time after load has passed.
  bool canShow() const override;
  bool isExpired() const;
  double loadedAt() const { return loadedAt_; }
  ScreenOrientation orientation() const { return orientation_; }

  AppOpenAd(std::string unitId, ResponseInfo r, ScreenOrientation o, double loadedAt)
      : FullScreenAd(AdFormat::AppOpen, std::move(unitId), std::move(r)), orientation_(o), loadedAt_(loadedAt) {}

 protected:
  std::optional<AdError> notShowable() const override;

 private:
  ScreenOrientation orientation_;
  double loadedAt_;
};

}  // namespace ct
