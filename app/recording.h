#pragma once
// A run's input, written down so the run can be played again: the seed, frame time, start scene
// and settings it ran with, the save it started from, every raw input event with the frame it
// reached the game in, each frame's length, and the save it ended with.
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Recording {
  struct Frame {
    double dt = 0;
    std::vector<ct::InputEvent> events;  // fed before this frame's tick
    int screenW = 0, screenH = 0;        // > 0: the screen took this size before the tick
  };
  std::uint64_t seed = 0;
  double frameTime = 1.0 / 60;
  std::string scene;
  bool window = false;   // recorded in a window (touch from the mouse, ads drawn with a close button)
  std::string settings;  // the settings file's text (empty: the built-in defaults)
  std::vector<ct::PrefsEntry> start, end;
  std::vector<Frame> frames;

  std::string text() const;
  bool write(const std::filesystem::path& file, std::string& error) const;
  // Every line is checked; a bad one gives "FILE:LINE: why" and no recording.
  static std::optional<Recording> parse(std::string_view text, std::string_view source, std::string& error);
  static std::optional<Recording> read(const std::filesystem::path& file, std::string& error);
};

// Collects a run's input as it is fed, frame by frame.
class Recorder {
 public:
  Recording rec;
  // Hand this to InputSystem::onFeed.
  void fed(const ct::InputEvent& e) { pending_.events.push_back(e); }
  // The next tick is dt long and sees what was fed since the last one.
  void frame(double dt, int screenW, int screenH);

 private:
  Recording::Frame pending_;
  int lastW_ = 0, lastH_ = 0;
};

// "" when both saves hold the same entries, else the first difference in words.
std::string compareSaves(const std::vector<ct::PrefsEntry>& want, const std::vector<ct::PrefsEntry>& got);

}  // namespace app
