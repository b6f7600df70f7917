#pragma once
// Sets the game up for a run (save file, settings, scenes, sound, links) and drives the frame loop,
// headless or in a window.
#include "app/options.h"
#include "app/recording.h"
#include "app/save_notice.h"
#include "platform/core/engine.h"
#include "platform/input/pointer_lock.h"
#include "platform/prefs/prefs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace autoplay {
class Bot;
}

namespace app {
class AdOverlay;

// What a run reports back to the caller; the exit code follows from it.
struct RunResult {
  int exitCode = 0;
  int64_t frames = 0;
  double wallSeconds = 0;
};

// A hook that runs once per frame after the engine's tick; returning false ends the run
// (the player bot uses it). exitCode is taken from the hook when it ends the run.
using FrameHook = std::function<bool(ct::Engine&, int& exitCode)>;

class GameApp {
 public:
  explicit GameApp(Options o);
  ~GameApp();

  // Opens the save file and reads the settings; false with a message when the run cannot start.
  bool init(std::string& error);
  ct::Engine& engine() { return *engine_; }
  void setFrameHook(FrameHook h) { hook_ = std::move(h); }
  // The player bot drives the run; in a window it also takes the screenshots its plan asks for.
  void setBot(autoplay::Bot* bot, std::string screenshotDir = {});

  // How saving went in this run (read-only save, writes that did not reach the disk).
  ct::PrefsStatus saveStatus() const;
  // What the save notice told the player (the one on screen now is the last).
  const std::vector<std::string>& notices() const { return notices_; }
  SaveNotice* saveNotice() const { return notice_.get(); }

  // The run's input as recorded so far, with the save as it is now; false with a message when
  // it cannot be written. Only a run with --record, --monkey has a recorder.
  bool writeRecording(const std::string& file, std::string& error);
  bool recording() const { return recorder_ != nullptr; }
  // After a replay: "" when the save ended as the recording's did, otherwise how it differs.
  std::string replayDifference() const;
  bool replaying() const { return replay_ != nullptr; }
  const Options& options() const { return o_; }

  RunResult runHeadless();
  // Falls back to headless, with a line saying so, when no window can be opened.
  RunResult runWindowed();

 private:
  void configureEngine(bool windowed);
  int startScene() const;
  bool initReplay(std::string& error);
  // Feeds a replay's input for this frame and records it; the frame's length to tick.
  double beforeTick(int64_t frame, double dt);
  // Holds or lets go of the pointer for the frame just played, by one rule for a window and a
  // headless run (a bot plays either under it); true when the hold changed.
  bool updatePointerLock(bool windowFocused);

  Options o_;
  std::filesystem::path dataDir_;
  std::unique_ptr<ct::SqlitePrefs> prefs_;
  std::unique_ptr<ct::MemoryPrefs> memoryPrefs_;  // when no save file can be opened
  std::vector<std::string> notices_;
  ct::Ref<SaveNotice> notice_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<Recording> replay_;
  std::unique_ptr<ct::Engine> engine_;
  FrameHook hook_;
  autoplay::Bot* bot_ = nullptr;
  ct::Ref<AdOverlay> adOverlay_;
  std::string shotDir_;
  ct::PointerLock pointerLock_;
  bool touchFromMouse_ = false;  // the left button stands in for a finger while the pointer is free
};

}  // namespace app
