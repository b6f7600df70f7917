/*
 * Simulates a video ad network used in three steps: initialise, load a placement, show it. A
 * record in the ad simulation system holds the initialisation state and a loaded flag for each
 * placement; a successful load sets the flag and a started show clears it. Initialisation and load
 * outcomes are decided when their scheduled task runs, while show() decides at once and hands the
 * ad to the system with callbacks that lead back to the listener.
 */
#include "platform/adsdk/reel_ads.h"

#include "platform/core/log.h"

#include <memory>

namespace ct {

namespace {

// A listener pointer that reads as gone once a listening component has been removed.
template <class L>
struct Held {
  L* ptr = nullptr;
  // Stays null for a listener that is not an engine object. Removal of such a listener cannot be
  // noticed, so it must outlive its requests.
  std::shared_ptr<LifeToken> token;
  explicit Held(L* p) : ptr(p) {
    if (auto* o = dynamic_cast<Object*>(p)) token = o->lifeToken();
  }
  // Without a token the pointer is returned as it is; with one, only while the token still has a
  // target.
  L* get() const { return ptr && (!token || token->target) ? ptr : nullptr; }
};

AdSimSystem* sysOrLog(const char* call) {
  auto* sys = AdSimSystem::get();
  if (!sys) log::error("ad sdk: {} called without an engine", call);
  return sys;
}

// The result points into the settings map, so delayed work looks the placement up again instead of
// keeping the pointer.
const AdFormat* placementFormat(AdSimSystem& sys, const std::string& id) {
  auto& m = sys.settings().reelPlacements;
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

// An unknown placement gets the interstitial settings, which gives load() a latency to wait before
// it reports the bad id.
AdFormatSim& simFor(AdSimSystem& sys, const AdFormat* f) {
  return f && *f == AdFormat::Rewarded ? sys.settings().reelRewarded : sys.settings().reelInterstitial;
}

constexpr int kInitRunning = 1, kInitDone = 2, kInitFailed = 3;

}  // namespace

const char* toString(ReelInitError e) {
  switch (e) {
    case ReelInitError::Internal: return "INTERNAL_ERROR";
    case ReelInitError::InvalidArgument: return "INVALID_ARGUMENT";
    case ReelInitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
  }
  return "?";
}

const char* toString(ReelLoadError e) {
  switch (e) {
    case ReelLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case ReelLoadError::Internal: return "INTERNAL_ERROR";
    case ReelLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case ReelLoadError::NoFill: return "NO_FILL";
    case ReelLoadError::Timeout: return "TIMEOUT";
  }
  return "?";
}

const char* toString(ReelShowError e) {
  switch (e) {
    case ReelShowError::NotInitialized: return "NOT_INITIALIZED";
    case ReelShowError::NotReady: return "NOT_READY";
    case ReelShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ReelShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ReelShowError::NoConnection: return "NO_CONNECTION";
    case ReelShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ReelShowError::InternalError: return "INTERNAL_ERROR";
  }
  return "?";
}

const char* toString(ReelShowCompletionState s) {
  switch (s) {
    case ReelShowCompletionState::Skipped: return "SKIPPED";
    case ReelShowCompletionState::Completed: return "COMPLETED";
    case ReelShowCompletionState::Unknown: return "UNKNOWN";
  }
  return "?";
}

void ReelAds::initialize(const std::string& gameId, bool testMode, ReelInitListener* listener) {
  auto* sys = sysOrLog("ReelAds::initialize");
  if (!sys) return;
  auto& st = sys->reel;
  // A failed initialisation is not caught here, so the game may try again.
  if (st.init == kInitRunning || st.init == kInitDone) {
    log::warn("ad sdk: second network initialize ignored: already {}", st.init == kInitDone ? "initialized" : "initializing");
    return;
  }
  // Set before the task is scheduled, so a second call during the latency is refused.
  st.init = kInitRunning;
  st.gameId = gameId;
  st.testMode = testMode;
  Held<ReelInitListener> held(listener);
  sys->schedule(sys->settings().reelInit.latency, [sys, held, gameId] {
    auto& cfg = sys->settings().reelInit;
    std::optional<std::pair<ReelInitError, std::string>> fail;
    // An empty id fails even when the settings ask for success.
    if (gameId.empty()) fail.emplace(ReelInitError::InvalidArgument, "Game id is empty.");
    else if (!cfg.succeeds) fail.emplace(ReelInitError::Internal, cfg.errorMessage);
    // The state is settled before the listener is looked up. Initialisation therefore finishes
    // even if the listener is gone, and isInitialized() is already right inside the callback.
    sys->reel.init = fail ? kInitFailed : kInitDone;
    auto* l = held.get();
    if (!l) return;
    if (fail) AdSimSystem::guard("second network init failed", [&] { l->onInitializationFailed(fail->first, fail->second); });
    else AdSimSystem::guard("second network init", [&] { l->onInitializationComplete(); });
  });
}

bool ReelAds::isInitialized() {
  auto* sys = AdSimSystem::get();
  return sys && sys->reel.init == kInitDone;
}

bool ReelAds::testMode() {
  auto* sys = AdSimSystem::get();
  return sys && sys->reel.testMode;
}

const std::string& ReelAds::gameId() {
  // Gives the returned reference something to refer to when there is no engine.
  static const std::string none;
  auto* sys = AdSimSystem::get();
  return sys ? sys->reel.gameId : none;
}

bool ReelAds::isLoaded(const std::string& placementId) {
  auto* sys = AdSimSystem::get();
  if (!sys) return false;
  // Uses find() so that a query does not add an entry for an unknown placement.
  auto it = sys->reel.loaded.find(placementId);
  return it != sys->reel.loaded.end() && it->second;
}

void ReelAds::load(const std::string& placementId, ReelLoadListener* listener) {
  auto* sys = sysOrLog("ReelAds::load");
  if (!sys) return;
  Held<ReelLoadListener> held(listener);
  sys->schedule(simFor(*sys, placementFormat(*sys, placementId)).loadLatency, [sys, held, placementId] {
    // Everything but the latency is evaluated now. A load requested while initialisation is
    // running can succeed if initialisation finishes first.
    const AdFormat* fmt = placementFormat(*sys, placementId);
    auto& fs = simFor(*sys, fmt);
    std::optional<std::pair<ReelLoadError, std::string>> fail;
    // The first failing check names the error. The fill roll comes after the error roll: with an
    // error rate of 0.1 and a fill rate of 0.8, read as chances, 10% time out, 72% load and 18%
    // get no fill.
    if (sys->reel.init != kInitDone) fail.emplace(ReelLoadError::InitializeFailed, "The second ad network is not initialized.");
    else if (!fmt) fail.emplace(ReelLoadError::InvalidArgument, "Placement not found: " + placementId);
    else if (AdSimSystem::roll(fs.loadErrorRate)) fail.emplace(ReelLoadError::Timeout, "The ad request timed out.");
    else if (!AdSimSystem::roll(fs.fillRate)) fail.emplace(ReelLoadError::NoFill, "No fill for placement " + placementId);
    // A failed load does not clear the flag, so an ad loaded earlier can still be shown.
    if (!fail) sys->reel.loaded[placementId] = true;
    auto* l = held.get();
    if (!l) return;
    if (fail) AdSimSystem::guard("second network load failed", [&] { l->onAdFailedToLoad(placementId, fail->first, fail->second); });
    else AdSimSystem::guard("second network loaded", [&] { l->onAdLoaded(placementId); });
  });
}

void ReelAds::show(const std::string& placementId, ReelShowListener* listener) {
  auto* sys = sysOrLog("ReelAds::show");
  if (!sys) return;
  Held<ReelShowListener> held(listener);
  const AdFormat* fmt = placementFormat(*sys, placementId);
  auto& fs = simFor(*sys, fmt);
  std::optional<std::pair<ReelShowError, std::string>> fail;
  // The player error is rolled last, so it strikes only a show that could otherwise have started.
  if (sys->reel.init != kInitDone) fail.emplace(ReelShowError::NotInitialized, "The second ad network is not initialized.");
  else if (!fmt) fail.emplace(ReelShowError::InvalidArgument, "Placement not found: " + placementId);
  else if (!isLoaded(placementId)) fail.emplace(ReelShowError::NotReady, "Placement " + placementId + " is not ready.");
  else if (sys->isShowing()) fail.emplace(ReelShowError::AlreadyShowing, "Another ad is showing.");
  else if (AdSimSystem::roll(fs.showErrorRate)) {
    // A player error uses up the load; the failures above leave it in place.
    sys->reel.loaded[placementId] = false;
    fail.emplace(ReelShowError::VideoPlayerError, "Video player error.");
  }
  if (fail) {
    // Goes through the scheduler even with no delay, as the other results do. The error pair is
    // copied because the local ends with this call.
    sys->schedule(0, [held, placementId, f = *fail] {
      if (auto* l = held.get())
        AdSimSystem::guard("second network show failed", [&] { l->onShowFailure(placementId, f.first, f.second); });
    });
    return;
  }
  // Cleared before the show begins, so a load requested from one of the callbacks below is not
  // wiped out by this show.
  sys->reel.loaded[placementId] = false;
  FullScreenShow show;
  show.format = *fmt;
  show.network = AdNetwork::Reel;
  show.id = placementId;
  show.length = fs.adLength;
  show.closableAfter = fs.closableAfter;
  show.rewardable = *fmt == AdFormat::Rewarded;
  // The two rolls are separate, so a viewer may click and then leave. With a length of 30 the
  // click falls at 7.5 and the exit at 15; -1 means it does not happen.
  show.viewerLeavesAt = AdSimSystem::roll(fs.skipRate) ? fs.adLength * 0.5 : -1;
  show.viewerClicksAt = AdSimSystem::roll(fs.clickRate) ? fs.adLength * 0.25 : -1;
  show.opened = [held, placementId] {
    if (auto* l = held.get()) AdSimSystem::guard("second network show start", [&] { l->onShowStart(placementId); });
  };
  show.clicked = [held, placementId] {
    if (auto* l = held.get()) AdSimSystem::guard("second network click", [&] { l->onShowClick(placementId); });
  };
  show.closed = [held, placementId](bool watchedToEnd) {
    // Closing early and leaving early both arrive as watchedToEnd false and are reported as
    // Skipped.
    auto state = watchedToEnd ? ReelShowCompletionState::Completed : ReelShowCompletionState::Skipped;
    if (auto* l = held.get()) AdSimSystem::guard("second network show complete", [&] { l->onShowComplete(placementId, state); });
  };
  sys->beginShow(std::move(show));
}

}  // namespace ct
