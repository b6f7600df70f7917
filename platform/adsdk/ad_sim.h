#pragma once
// The simulated ad back end shared by both ad networks and the consent module.
//
// Nothing leaves the machine: fills, errors, latencies and viewer behaviour come from
// AdSimSettings and the engine's seeded random source, so a test can force every path. Every
// callback reaches the game from the frame loop (beginFrame or afterUpdate), never inside the SDK
// call that caused it, and timing runs on real time so ads keep loading at time scale 0.
//
// Full-screen ads: while one is on screen `showing()` describes it for the window's overlay, which
// calls `setOverlayAttached(true)` and closes it with `closeShowing()`. Headless (no overlay) the
// simulated viewer closes it by itself after its length (or earlier, per the settings).
//
// Focus: like a real full-screen ad, a showing ad takes the app's focus. The keys are the ad's
// while it shows (AdFocusGate): none reaches the game, and one pressed or held then stays away
// from the game until it is released. `appFocusLost()` reads true from the opened event to the
// closed event, and (unless `pauseAppDuringFullScreen` is off)
// the app gets onApplicationPause(true) right after the opened event and onApplicationPause(false)
// right after the closed event. The default handler sends it to every component of every active
// object; the app may route it through the device layer instead with setAppPauseHandler.
#include "platform/core/engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ct {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
enum class AdNetwork { Beacon, Reel };  // first network, second network

const char* toString(AdFormat f);
const char* toString(AdNetwork n);

// Behaviour of one ad format (or one second-network placement kind).
struct AdFormatSim {
  float fillRate = 1;             // 0..1: share of loads that get an ad
  double loadLatency = 0.5;       // real seconds from load to result
  float loadErrorRate = 0;        // 0..1: share of loads that fail with a network error
  float showErrorRate = 0;        // 0..1: share of shows that fail
  double adLength = 5;            // real seconds of content
  double closableAfter = 0;       // the close button works after this many seconds
  float closeBeforeEndRate = 0;   // headless viewer closes a first-network ad halfway (no reward)
  float skipRate = 0;             // headless viewer skips a second-network video halfway (Skipped)
  float clickRate = 0;            // headless viewer clicks the ad once
  int64_t paidValueMicros = 2500; // value reported by the paid event
  std::string currencyCode = "USD";
};

struct AdInitSim {
  bool succeeds = true;
  double latency = 0.3;
  int errorCode = 1;
  std::string errorMessage = "Initialization failed: the ad service could not be reached.";
};

enum class ConsentOutcome {
  NotRequired,  // no form: ads may be requested
  Consents,     // a form is shown and the user answers it: ads may be requested
  Dismisses,    // a form is shown and closed without an answer: ads may not be requested
  UpdateFails,  // the consent information update fails with the error below
  FormFails,    // the update succeeds but the form fails with the error below
};

struct ConsentSim {
  ConsentOutcome outcome = ConsentOutcome::NotRequired;
  bool obtainedEarlier = false;  // consent from an earlier run: ads may be requested before update
  bool privacyOptionsRequired = false;
  double latency = 0.2;          // update and form, each
  int errorCode = 2;
  std::string errorMessage = "Consent information could not be updated: no network.";
};

struct AdSimSettings {
  // First network.
  AdFormatSim banner{.loadLatency = 0.4};
  AdFormatSim interstitial{};
  AdFormatSim rewarded{.adLength = 15};
  AdFormatSim appOpen{};
  AdInitSim beaconInit{};
  std::string rewardType = "Reward";
  double rewardAmount = 1;
  double appOpenExpirySeconds = 4 * 3600.0;
  bool bannerShowsOnLoad = false;  // a loaded banner waits for show() unless this is set
  // Second network; placements not listed here fail to load as unknown.
  AdFormatSim reelInterstitial{.closableAfter = 5};
  AdFormatSim reelRewarded{.adLength = 15};
  AdInitSim reelInit{};
  std::map<std::string, AdFormat> reelPlacements{{"Rewarded_Android", AdFormat::Rewarded},
                                                 {"Interstitial_Android", AdFormat::Interstitial}};
  // Consent module.
  ConsentSim consent{};
  // Screen in density-independent pixels, for banner frames.
  int screenWidth = 640;
  int screenHeight = 360;
  bool pauseAppDuringFullScreen = true;
};

// The full-screen ad on screen, for the overlay.
struct ShowingAd {
  AdFormat format;
  AdNetwork network;
  std::string id;         // ad unit id or placement id
  double length;          // seconds
  double remaining;       // seconds of content left (0 at the end card)
  bool closable;          // the close button works now
  bool rewardPending;     // a rewarded video whose reward is not yet earned: closing forfeits it
};

// A visible banner, in screen dp with the origin at the top left.
struct BannerFrame {
  std::string unitId;
  int x, y, width, height;
};

// One full-screen showing as the SDK classes hand it to the system.
struct FullScreenShow {
  AdFormat format = AdFormat::Interstitial;
  AdNetwork network = AdNetwork::Beacon;
  std::string id;
  double length = 5;
  double closableAfter = 0;
  bool rewardable = false;      // the reward is earned at the end of the content
  double viewerLeavesAt = -1;   // headless: close after this many seconds; < 0 watches to the end
  double viewerClicksAt = -1;   // headless: click after this many seconds; < 0 never
  std::function<void()> opened;
  std::function<void()> clicked;
  std::function<void()> rewarded;
  std::function<void(bool watchedToEnd)> closed;
};

class BannerView;

class AdSimSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::AdSdk; }
  // The current engine's ad system, or null when no engine exists.
  static AdSimSystem* get();

  AdSimSettings& settings() { return settings_; }

  // ---- overlay ----
  std::optional<ShowingAd> showing() const;
  bool isShowing() const { return show_.has_value(); }
  // The player's close button. False when nothing shows or it is not closable yet. The closed
  // events follow on the frame loop; a rewarded video closed before its end earns nothing.
  bool closeShowing();
  // The player taps the ad (one click per showing is reported).
  bool clickShowing();
  void setOverlayAttached(bool on) { overlay_ = on; }
  bool overlayAttached() const { return overlay_; }
  std::vector<BannerFrame> visibleBanners() const;
  bool clickBanner(BannerView& view);

  bool appFocusLost() const { return focusLost_; }
  // Real time at which the last full-screen ad left the screen; negative before the first.
  double lastShowEnded() const { return lastShowEnded_; }
  void setAppPauseHandler(std::function<void(bool paused)> h) { pauseHandler_ = std::move(h); }

  // ---- used by the SDK classes ----
  // Runs fn on the frame loop once `realSeconds` have passed (0: at the next delivery point).
  void schedule(double realSeconds, std::function<void()> fn);
  // False when another full-screen ad is on screen.
  bool beginShow(FullScreenShow show);
  // A chance roll that draws from the random source only for 0 < p < 1.
  static bool roll(float p);
  double now() const;
  // Runs a game callback; an exception is logged with its message and goes no further.
  template <class F> static void guard(const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      logThrow(what, e.what());
    } catch (...) {
      logThrow(what, "unknown exception");
    }
  }
  void trackBanner(const std::shared_ptr<BannerView>& view);

  // Consent state lives here so that it follows the engine.
  struct ConsentState {
    int status = 0;    // ConsentStatus
    int privacy = 0;   // PrivacyOptionsRequirementStatus
    bool loaded = false;
  } consent;
  // Second-network state.
  struct ReelState {
    int init = 0;  // 0 not started, 1 running, 2 done, 3 failed
    std::string gameId;
    bool testMode = false;
    std::map<std::string, bool> loaded;
  } reel;
  // First-network init state.
  struct BeaconState {
    int init = 0;  // 0 not started, 1 running, 2 done
    bool failed = false;
    bool eventsOnMainThread = false;
    std::vector<std::function<void()>> waiting;
  } beacon;

  // ---- frame hooks ----
  void beginFrame() override { deliver(); }
  void afterUpdate() override { deliver(); }

 private:
  struct Show {
    FullScreenShow ad;
    double start = 0;
    bool openedSent = false, ended = false, clickedSent = false, closeRequested = false;
    double closedAt = 0;  // seconds into the ad when the close button was pressed
  };
  static void logThrow(const char* what, const char* msg);
  void deliver();
  void advanceShow();
  void finishShow();
  void appPause(bool paused);

  AdSimSettings settings_;
  std::map<std::pair<double, uint64_t>, std::function<void()>> queue_;
  uint64_t seq_ = 0;
  std::optional<Show> show_;
  bool overlay_ = false;
  bool focusLost_ = false;
  double lastShowEnded_ = -1;
  bool delivering_ = false;
  std::function<void(bool)> pauseHandler_;
  std::vector<std::weak_ptr<BannerView>> banners_;
};

// Runs right after the input system has applied the frame's events: while a full-screen ad shows,
// every key that is held, pressed or released is swallowed, so the game reads none of them (Esc
// does not pause under the ad, W does not walk). F11 and F12 stay the window's (fullscreen,
// screenshot). The ad system adds it with its first showing.
class AdFocusGate : public EngineSystem {
 public:
  SystemOrder order() const override { return static_cast<SystemOrder>(static_cast<int>(SystemOrder::Input) + 1); }
  void beginFrame() override;
};

}  // namespace ct
