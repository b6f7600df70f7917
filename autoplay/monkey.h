#pragma once
// A random player: presses keys, moves and clicks the mouse, touches the screen and changes the
// screen size the way an impatient person would, on whatever screen is up, and checks after
// every frame that the saved progress and the scenes still make sense. The same seed gives the
// same input, so every failure names what it needs to be seen again.
#include "autoplay/bot.h"
#include "platform/core/engine.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace autoplay {

struct MonkeyOptions {
  std::uint64_t seed = 0;
  std::int64_t frames = 0;     // how long it plays
  bool play = true;            // false: only check (a replay brings its own input)
};

class Monkey {
 public:
  explicit Monkey(MonkeyOptions options);

  // Called once after every frame: checks the invariants, then feeds the input for the next.
  BotState step(ct::Engine& e);
  BotState state() const { return state_; }
  // "frame F (seed S): what broke", empty while all is well.
  const std::string& failure() const { return failure_; }
  // Scenes entered and how often, levels entered, quits, clicks: printed at the end of a run.
  std::string summary() const;
  // The levels played, as (career, 0-based level), and the scenes seen.
  const std::set<std::pair<int, int>>& levelsEntered() const { return levelsEntered_; }
  std::size_t scenesSeen() const { return scenesEntered_.size(); }
  // After this many frames with nothing new (no new scene, level or button), the player makes
  // for the way out: back buttons and Escape, up to the menu and a level not played yet.
  static constexpr std::int64_t kStaleFrames = 12000;
  std::int64_t frames() const { return frames_; }

 private:
  bool checkInvariants(ct::Engine& e, std::string& why);
  void act(ct::Engine& e);
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  MonkeyOptions o_;
  std::mt19937_64 rng_;
  BotState state_ = BotState::Running;
  std::string failure_;
  std::int64_t frames_ = 0;
  std::size_t errorsAtStart_ = 0;
  bool started_ = false;

  // Held inputs and the frame each one is let go.
  std::map<int, std::int64_t> keysHeld_;
  std::map<int, std::int64_t> buttonsHeld_;
  std::int64_t fingerUntil_ = -1;
  float mouseX_ = 640, mouseY_ = 360;

  // What the invariants remember.
  std::set<std::string> unlocked_;
  std::string scene_;
  std::int64_t sceneFrames_ = 0;
  std::map<std::string, int> scenesEntered_;
  std::map<std::string, int> presses_;  // by button name
  std::set<std::pair<int, int>> levelsEntered_;
  std::int64_t lastNew_ = 0;
  std::int64_t lastClick_ = 0, lastSceneChange_ = 0, lastNewLevel_ = 0;
  const void* gm_ = nullptr;  // the gameplay manager whose level was counted  // the frame something was seen or pressed for the first time
  int quits_ = 0, clicks_ = 0, resizes_ = 0, staleSpells_ = 0;
  bool stale_ = false;
};

}  // namespace autoplay
