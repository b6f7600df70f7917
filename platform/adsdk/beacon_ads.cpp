/*
 * Plays the first ad network on top of AdSimSystem: initialisation, banners, and interstitial,
 * rewarded and app open ads. A load is a scheduled callback that draws its outcome from the
 * settings when it comes due and then hands over an ad or an error. Full-screen ads share
 * showWith(), which checks the ad, fixes the simulated viewer's behaviour and passes a
 * FullScreenShow to the system; banners keep their own visibility and impression state.
 * Initialisation state lives in the system, so without an engine the calls log an error or quietly
 * do nothing.
 */
#include "platform/adsdk/beacon_ads.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

// Returns a reference into the live settings, so a caller reads the values as they are at that
// moment.
AdFormatSim& simFor(AdSimSettings& s, AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return s.banner;
    case AdFormat::Interstitial: return s.interstitial;
    case AdFormat::Rewarded: return s.rewarded;
    case AdFormat::AppOpen: return s.appOpen;
  }
  return s.interstitial;
}

AdSimSystem* sysOrLog(const char* call) {
  auto* sys = AdSimSystem::get();
  if (!sys) log::error("ad sdk: {} called without an engine", call);
  return sys;
}

// One counter for the whole process, starting at 1; a new engine does not restart it.
uint64_t nextResponseId() {
  static uint64_t n = 0;
  return ++n;
}

// Decided when the result is due, so settings changed during the latency still count.
std::optional<LoadAdError> loadOutcome(AdSimSystem& sys, AdFormat f, const std::string& unitId) {
  // The checks run from certain to random, and the first that fails decides. The fill roll is made
  // only for loads that passed the error roll: with loadErrorRate 0.1 and fillRate 0.8, 10% end in
  // a network error, 18% in no fill and 72% in an ad. A load that comes due before initialisation
  // has finished is not refused.
  auto& fs = simFor(sys.settings(), f);
  auto err = [](int code, std::string msg) {
    LoadAdError e;
    e.code = code;
    e.message = std::move(msg);
    return std::optional<LoadAdError>(std::move(e));
  };
  if (unitId.empty()) return err(AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty.");
  if (sys.beacon.init == 2 && sys.beacon.failed)
    return err(AdErrorCode::Internal, "Internal error: the ad SDK failed to initialise.");
  if (AdSimSystem::roll(fs.loadErrorRate)) return err(AdErrorCode::NetworkError, "Network error: the ad request timed out.");
  if (!AdSimSystem::roll(fs.fillRate)) return err(AdErrorCode::NoFill, "No fill.");
  return std::nullopt;
}

ResponseInfo freshResponse() { return ResponseInfo{fmt::format("sim-{}", nextResponseId())}; }

// Shared load path of the full-screen formats. The latency is read at the call and the outcome
// when it has passed; make runs only on success, at that later moment. done gets either a null ad
// with an error or an ad with no error. Without an engine nothing is scheduled, so done is not
// called.
template <class T, class Make>
void loadFullScreen(const char* call, AdFormat f, const std::string& unitId,
                    std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done, Make make) {
  auto* sys = sysOrLog(call);
  if (!sys) return;
  sys->schedule(simFor(sys->settings(), f).loadLatency, [sys, f, unitId, done = std::move(done), make] {
    auto err = loadOutcome(*sys, f, unitId);
    if (err) {
      if (done) AdSimSystem::guard("ad load", [&] { done(nullptr, err); });
      return;
    }
    std::shared_ptr<T> ad = make(freshResponse());
    if (done) AdSimSystem::guard("ad load", [&] { done(ad, std::nullopt); });
  });
}

// Both adapters report the same state, taken from the one failed flag.
InitializationStatus statusNow(AdSimSystem& sys) {
  InitializationStatus st;
  const bool ok = !sys.beacon.failed;
  const std::string desc = ok ? "Ready" : sys.settings().beaconInit.errorMessage;
  for (const char* name : {"beacon.sim", "beacon.mediation.reel"})
    st.adapters[name] = AdapterStatus{ok ? AdapterState::Ready : AdapterState::NotReady, desc, 0.1};
  return st;
}

}  // namespace

std::string AdError::toString() const { return fmt::format("Code: {}, Message: {}, Domain: {}", code, message, domain); }

std::string ResponseInfo::toString() const { return fmt::format("Response ID: {}, Adapter: {}", responseId, adapter); }

// ---- initialisation ----

void BeaconAds::initialize(std::function<void(const InitializationStatus&)> done) {
  auto* sys = sysOrLog("BeaconAds::initialize");
  if (!sys) return;
  // The status is built when the answer runs, not when initialize() is called, so callers that
  // wait see the final result. A failed initialisation also calls done, with adapters that are not
  // ready.
  auto answer = [sys, done = std::move(done)] {
    if (!done) return;
    auto st = statusNow(*sys);
    AdSimSystem::guard("ad init", [&] { done(st); });
  };
  auto& b = sys->beacon;
  if (b.init == 2) {
    sys->schedule(0, std::move(answer));
    return;
  }
  // Calls made while initialisation is running join the waiting list, and only the first call
  // starts the timer. Once init is 2, even after a failure, later calls just get the stored
  // result.
  b.waiting.push_back(std::move(answer));
  if (b.init == 1) return;
  b.init = 1;
  sys->schedule(sys->settings().beaconInit.latency, [sys] {
    auto& st = sys->beacon;
    st.init = 2;
    st.failed = !sys->settings().beaconInit.succeeds;
    if (st.failed) log::warn("ad sdk: {}", sys->settings().beaconInit.errorMessage);
    // The list is moved out and init is already 2, so a handler that calls initialize() again gets
    // a scheduled answer instead of growing the list being walked.
    auto waiting = std::move(st.waiting);
    st.waiting.clear();
    for (auto& w : waiting) w();
  });
}

bool BeaconAds::initialized() {
  auto* sys = AdSimSystem::get();
  return sys && sys->beacon.init == 2 && !sys->beacon.failed;
}

void BeaconAds::setEventsOnMainThread(bool on) {
  if (auto* sys = AdSimSystem::get()) sys->beacon.eventsOnMainThread = on;
}

// ---- banners ----

AdSize AdSize::resolved(int w, int h) const {
  // Smart takes its height from the screen height: 360 gives 32, 720 gives 50 and 721 gives 90.
  // The adaptive height is 15% of the width, held between 50 and 90: a width of 400 gives 60, 320
  // gives 48 and so 50, 640 gives 96 and so 90.
  switch (kind) {
    case Kind::Fixed: return *this;
    case Kind::Smart: return {w, h <= 400 ? 32 : h <= 720 ? 50 : 90, kind};
    case Kind::AdaptiveFullWidth: return {w, std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90), kind};
  }
  return *this;
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position, int x, int y)
    : unitId_(std::move(unitId)), size_(size), position_(position), x_(x), y_(y) {}

// The system keeps only a weak reference, so the caller must hold the returned pointer for the
// banner to stay alive. The view has to be owned by a shared_ptr, because loading, impressions and
// clicks use shared_from_this().
std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
  auto v = std::make_shared<BannerView>(std::move(unitId), size, position, 0, 0);
  if (auto* sys = AdSimSystem::get()) sys->trackBanner(v);
  return v;
}

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, int x, int y) {
  auto v = std::make_shared<BannerView>(std::move(unitId), size, AdPosition::Custom, x, y);
  if (auto* sys = AdSimSystem::get()) sys->trackBanner(v);
  return v;
}

void BannerView::loadAd(const AdRequest&) {
  auto* sys = sysOrLog("BannerView::loadAd");
  if (!sys) return;
  if (destroyed_) {
    log::warn("ad sdk: loadAd on a destroyed banner ({})", unitId_);
    return;
  }
  // Each load takes a new number and a result counts only if its number is still the latest. After
  // two quick calls numbered 1 and 2, the first result is dropped without an event.
  const uint64_t seq = ++loadSeq_;
  std::weak_ptr<BannerView> weak = shared_from_this();
  sys->schedule(sys->settings().banner.loadLatency, [sys, weak, seq] {
    auto v = weak.lock();
    if (!v || v->destroyed_ || seq != v->loadSeq_) return;
    if (auto err = loadOutcome(*sys, AdFormat::Banner, v->unitId_)) {
      // A failed refresh keeps whatever ad the view already shows.
      if (v->onBannerAdLoadFailed) AdSimSystem::guard("banner load failed", [&] { v->onBannerAdLoadFailed(*err); });
      return;
    }
    v->loaded_ = true;
    // Every loaded ad earns its own impression, so a refresh of a visible banner counts again.
    v->impressed_ = false;
    if (sys->settings().bannerShowsOnLoad && !v->hiddenByGame_) v->visible_ = true;
    if (v->onBannerAdLoaded) AdSimSystem::guard("banner loaded", v->onBannerAdLoaded);
    // Covers a view that was shown before its ad arrived. If the loaded handler has already called
    // show(), impressed_ stops a second impression.
    v->impressionIfDue();
  });
}

void BannerView::show() {
  if (destroyed_) return;
  visible_ = true;
  hiddenByGame_ = false;
  impressionIfDue();
}

// hiddenByGame_ outlasts the current ad: with bannerShowsOnLoad set, a later load still leaves the
// banner hidden until show() clears the flag.
void BannerView::hide() {
  visible_ = false;
  hiddenByGame_ = true;
}

// Callbacks already in the queue are not removed; they check destroyed_ when they run and do
// nothing.
void BannerView::destroy() {
  destroyed_ = true;
  visible_ = false;
  loaded_ = false;
}

void BannerView::impressionIfDue() {
  if (!isVisible() || impressed_) return;
  auto* sys = AdSimSystem::get();
  if (!sys) return;
  // Marked before the event is delivered, so repeated show() calls in between do not schedule it
  // twice.
  impressed_ = true;
  std::weak_ptr<BannerView> weak = shared_from_this();
  sys->schedule(0, [sys, weak] {
    auto v = weak.lock();
    if (!v || v->destroyed_) return;
    if (v->onAdImpressionRecorded) AdSimSystem::guard("banner impression", v->onAdImpressionRecorded);
    auto& fs = sys->settings().banner;
    AdValue val{fs.paidValueMicros, fs.currencyCode, AdValue::Precision::Estimated};
    if (v->onAdPaid) AdSimSystem::guard("banner paid", [&] { v->onAdPaid(val); });
  });
}

// A click opens a simulated page that closes half a second later. It does not go through
// beginShow(), so the app is neither paused nor marked as having lost focus.
void BannerView::click() {
  auto* sys = AdSimSystem::get();
  if (!sys) return;
  std::weak_ptr<BannerView> weak = shared_from_this();
  sys->schedule(0, [weak] {
    auto v = weak.lock();
    if (!v || v->destroyed_) return;
    if (v->onAdClicked) AdSimSystem::guard("banner clicked", v->onAdClicked);
    if (v->onAdFullScreenContentOpened) AdSimSystem::guard("banner opened", v->onAdFullScreenContentOpened);
  });
  sys->schedule(0.5, [weak] {
    auto v = weak.lock();
    if (!v || v->destroyed_) return;
    if (v->onAdFullScreenContentClosed) AdSimSystem::guard("banner closed", v->onAdFullScreenContentClosed);
  });
}

// Computes the top left corner from the resolved size. On a 640 by 360 screen a fixed 320 by 50
// banner sits at (160, 310) for Bottom and (160, 155) for Center. Custom coordinates are used as
// given, without clamping to the screen.
BannerFrame BannerView::frame() const {
  auto* sys = AdSimSystem::get();
  const int W = sys ? sys->settings().screenWidth : 640;
  const int H = sys ? sys->settings().screenHeight : 360;
  AdSize s = size_.resolved(W, H);
  int x = 0, y = 0;
  switch (position_) {
    case AdPosition::Top: x = (W - s.width) / 2; break;
    case AdPosition::Bottom: x = (W - s.width) / 2, y = H - s.height; break;
    case AdPosition::TopLeft: break;
    case AdPosition::TopRight: x = W - s.width; break;
    case AdPosition::BottomLeft: y = H - s.height; break;
    case AdPosition::BottomRight: x = W - s.width, y = H - s.height; break;
    case AdPosition::Center: x = (W - s.width) / 2, y = (H - s.height) / 2; break;
    case AdPosition::Custom: x = x_, y = y_; break;
  }
  return {unitId_, x, y, s.width, s.height};
}

// ---- full-screen ads ----

std::optional<AdError> FullScreenAd::notShowable() const {
  if (destroyed_) return AdError{AdErrorCode::NotReady, "The ad is not ready: it was destroyed."};
  if (used_) return AdError{AdErrorCode::AlreadyUsed, "The ad has already been shown."};
  return std::nullopt;
}

bool FullScreenAd::canShow() const { return !notShowable(); }

void FullScreenAd::showWith(std::function<void(const Reward&)> reward) {
  auto* sys = sysOrLog("show");
  if (!sys) return;
  auto self = shared_from_this();
  auto& fs = simFor(sys->settings(), format_);
  std::optional<AdError> err = notShowable();
  // This refusal leaves used_ alone, so the same ad can be shown later. The simulated failure
  // below uses the ad up, and its roll is made only when nothing else has refused the show.
  if (!err && sys->isShowing()) err = AdError{AdErrorCode::AlreadyShowing, "Another full-screen ad is showing."};
  if (!err && AdSimSystem::roll(fs.showErrorRate)) {
    used_ = true;
    err = AdError{AdErrorCode::Internal, "Internal error: the ad failed to show full-screen content."};
  }
  if (err) {
    sys->schedule(0, [self, e = *err] {
      if (self->onAdFullScreenContentFailed) AdSimSystem::guard("ad show failed", [&] { self->onAdFullScreenContentFailed(e); });
    });
    return;
  }
  used_ = true;
  FullScreenShow show;
  show.format = format_;
  show.network = AdNetwork::Beacon;
  show.id = unitId_;
  show.length = fs.adLength;
  show.closableAfter = fs.closableAfter;
  show.rewardable = static_cast<bool>(reward);
  // The viewer's behaviour is settled here, before the ad opens. For a 15 s ad an early leave
  // comes at 7.5 s and a click at 3.75 s; -1 means neither happens.
  show.viewerLeavesAt = AdSimSystem::roll(fs.closeBeforeEndRate) ? fs.adLength * 0.5 : -1;
  show.viewerClicksAt = AdSimSystem::roll(fs.clickRate) ? fs.adLength * 0.25 : -1;
  AdValue value{fs.paidValueMicros, fs.currencyCode, AdValue::Precision::Estimated};
  // The lambdas hold self, so the ad object lives until its show is over even if the game drops
  // it. Destroying the ad meanwhile silences its events but does not end the show.
  show.opened = [self, value] {
    if (self->destroyed_) return;
    if (self->onAdFullScreenContentOpened) AdSimSystem::guard("ad opened", self->onAdFullScreenContentOpened);
    if (self->onAdImpressionRecorded) AdSimSystem::guard("ad impression", self->onAdImpressionRecorded);
    if (self->onAdPaid) AdSimSystem::guard("ad paid", [&] { self->onAdPaid(value); });
  };
  show.clicked = [self] {
    if (!self->destroyed_ && self->onAdClicked) AdSimSystem::guard("ad clicked", self->onAdClicked);
  };
  if (reward) {
    show.rewarded = [self, sys, reward = std::move(reward)] {
      if (self->destroyed_) return;
      Reward r{sys->settings().rewardType, sys->settings().rewardAmount};
      AdSimSystem::guard("ad reward", [&] { reward(r); });
    };
  }
  show.closed = [self](bool) {
    if (!self->destroyed_ && self->onAdFullScreenContentClosed)
      AdSimSystem::guard("ad closed", self->onAdFullScreenContentClosed);
  };
  sys->beginShow(std::move(show));
}

void InterstitialAd::load(const std::string& unitId, const AdRequest&, LoadDone done) {
  loadFullScreen<InterstitialAd>("InterstitialAd::load", AdFormat::Interstitial, unitId, std::move(done),
                                 [unitId](ResponseInfo r) { return std::make_shared<InterstitialAd>(unitId, std::move(r)); });
}

void InterstitialAd::show() { showWith(nullptr); }

void RewardedAd::load(const std::string& unitId, const AdRequest&, LoadDone done) {
  loadFullScreen<RewardedAd>("RewardedAd::load", AdFormat::Rewarded, unitId, std::move(done),
                             [unitId](ResponseInfo r) { return std::make_shared<RewardedAd>(unitId, std::move(r)); });
}

// showWith() treats a show as rewardable only when it gets a handler, so an empty one is replaced
// to keep rewardPending correct for the overlay.
void RewardedAd::show(std::function<void(const Reward&)> onUserEarnedReward) {
  // Without a handler the reward is still earned; there is just nobody to tell.
  if (!onUserEarnedReward) onUserEarnedReward = [](const Reward&) {};
  showWith(std::move(onUserEarnedReward));
}

Reward RewardedAd::rewardItem() const {
  auto* sys = AdSimSystem::get();
  return sys ? Reward{sys->settings().rewardType, sys->settings().rewardAmount} : Reward{};
}

void AppOpenAd::load(const std::string& unitId, ScreenOrientation orientation, const AdRequest&, LoadDone done) {
  loadFullScreen<AppOpenAd>("AppOpenAd::load", AdFormat::AppOpen, unitId, std::move(done), [unitId, orientation](ResponseInfo r) {
    auto* sys = AdSimSystem::get();
    // This runs when the load completes, so the time passed on is that of the finished load, not
    // of the request.
    return std::make_shared<AppOpenAd>(unitId, std::move(r), orientation, sys ? sys->now() : 0);
  });
}

void AppOpenAd::show() { showWith(nullptr); }

bool AppOpenAd::isExpired() const {
  auto* sys = AdSimSystem::get();
  return sys && sys->now() - loadedAt_ >= sys->settings().appOpenExpirySeconds;
}

std::optional<AdError> AppOpenAd::notShowable() const {
  // The general checks come first, so an ad that is both used and expired reports that it was
  // already shown.
  if (auto e = FullScreenAd::notShowable()) return e;
  if (isExpired()) return AdError{AdErrorCode::Expired, "The app open ad has expired."};
  return std::nullopt;
}

bool AppOpenAd::canShow() const { return !notShowable(); }

}  // namespace ct
