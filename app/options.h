#pragma once
// Command line of the caretaker executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int64_t frames = -1;          // -1: run until the game quits (headless with no scenes: 60)
  double frameTime = 1.0 / 60;  // headless fixed frame time, seconds
  bool frameTimeGiven = false;  // a window run then also steps at this fixed time
  bool noFrameCap = false;      // window: fixed steps drawn as fast as they come (faster than real time)
  std::string settingsFile;     // empty: the shipped data/settings.ini
  std::string dataDir;          // empty: the desktop data folder
  uint64_t seed = 20261223;
  bool seedGiven = false;
  std::string autoplay;         // "shelter:1", "store:3", or "screens"
  std::string shotsDir;         // where the bot's screenshots go (window runs)
  std::string screenshot;       // PNG path
  int64_t afterFrames = 0;      // screenshot after this many frames
  int64_t benchFrames = 0;      // render this many frames and print timing
  std::string renderScale;      // "auto", or 0.25..1 of the window; empty: auto (full size for --screenshot)
  int width = 1280, height = 720;
  std::string startScene;       // start at this scene instead of the splash
  int startSceneIndex = -1;     // the build position when startScene is a number
  double monkeySeconds = 0;     // > 0: the random player plays this much game time
  std::string recordFile;       // write the input this run receives
  std::string replayFile;       // play back a recorded run
  bool verbose = false;
  bool quiet = false;
};

struct ParseResult {
  std::optional<Options> options;  // empty when the program should exit
  int exitCode = 0;
  std::string output;  // help, version, or the error message
};

// Every value is checked here: a bad one gives a message naming the option and exit code 2.
ParseResult parseOptions(const std::vector<std::string>& args);
std::string versionString();

// Largest settings file or recording the game reads; anything bigger is not one of ours.
inline constexpr int64_t kMaxSettingsBytes = 64 * 1024;
inline constexpr int64_t kMaxRecordingBytes = 256ll * 1024 * 1024;

// The first line of every recording.
inline constexpr char kRecordingHeader[] = "caretaker recording 1";

// Empty when a recording may be written at path: a new name, an empty file or an earlier
// recording; otherwise why not (a device, a pipe, a folder, a file of something else).
std::string checkRecordTarget(const std::string& path);

// Empty when path is a regular, readable file of at most maxBytes; otherwise why not.
std::string checkReadableFile(const std::string& path, int64_t maxBytes);

}  // namespace app
