#pragma once
// The second ad network (simulated): a video network addressed by game id and placement ids.
// Listeners are interfaces the game implements (the ad manager is its own listener). Every call
// reaches the listener on the frame loop, once per request, guarded against exceptions. A listener
// that is also an engine object (a component) is skipped once it has been removed.
//
// A placement must be loaded before it shows; a show uses the load up.
#include "platform/adsdk/ad_sim.h"

#include <string>

namespace ct {

enum class ReelInitError { Internal, InvalidArgument, AdBlockerDetected };
enum class ReelLoadError { InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ReelShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection,
                           AlreadyShowing, InternalError };
enum class ReelShowCompletionState { Skipped, Completed, Unknown };

const char* toString(ReelInitError e);
const char* toString(ReelLoadError e);
const char* toString(ReelShowError e);
const char* toString(ReelShowCompletionState s);

class ReelInitListener {
 public:
  virtual ~ReelInitListener() = default;
  virtual void onInitializationComplete() = 0;
  virtual void onInitializationFailed(ReelInitError error, const std::string& message) = 0;
};

class ReelLoadListener {
 public:
  virtual ~ReelLoadListener() = default;
  virtual void onAdLoaded(const std::string& placementId) = 0;
  virtual void onAdFailedToLoad(const std::string& placementId, ReelLoadError error, const std::string& message) = 0;
};

class ReelShowListener {
 public:
  virtual ~ReelShowListener() = default;
  virtual void onShowFailure(const std::string& placementId, ReelShowError error, const std::string& message) = 0;
  virtual void onShowStart(const std::string& placementId) = 0;
  virtual void onShowClick(const std::string& placementId) = 0;
  virtual void onShowComplete(const std::string& placementId, ReelShowCompletionState state) = 0;
};

class ReelAds {
 public:
  // Completes or fails once. Ignored (with a log line) while running or after success; allowed
  // again after a failure.
  static void initialize(const std::string& gameId, bool testMode, ReelInitListener* listener);
  static bool isInitialized();
  static bool isSupported() { return true; }
  static bool testMode();
  static const std::string& gameId();

  // Loads fail with InitializeFailed before initialisation has completed.
  static void load(const std::string& placementId, ReelLoadListener* listener);
  // Started then completed (Completed, or Skipped when closed before the end), or a show failure.
  static void show(const std::string& placementId, ReelShowListener* listener);
  static bool isLoaded(const std::string& placementId);
};

}  // namespace ct
