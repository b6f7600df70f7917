#pragma once
// Cutscene player: runs a fixed-length sequence on scaled game time, switches objects on and off
// along the way, fires timed cues and calls its end handlers when it reaches the end.
//
// - play(): from Stopped starts at 0, from Paused resumes, while Playing does nothing.
// - Reaching the end: time stays at duration, state becomes Stopped, then every end handler runs
//   once, in the order added. stop() aborts: time goes back to 0 and no end handler runs;
//   skipToEnd() finishes at once as if the end had been reached.
// - Deactivating the player's object stops it; with playOnAwake, every activation plays it.
#include "platform/core/engine.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ct {

class CutscenePlayer : public Component {
 public:
  enum class State { Stopped, Playing, Paused };

  // An object that is active only while start <= time < end.
  struct Activation {
    Ref<GameObject> object;
    double start = 0, end = 0;
  };
  // A call made once per play when time passes `at`.
  struct Cue {
    double at = 0;
    std::function<void()> fn;
  };

  double duration = 0;
  bool playOnAwake = true;
  std::vector<Activation> activations;
  std::vector<Cue> cues;
  std::vector<std::function<void(CutscenePlayer&)>> stoppedHandlers;

  CutscenePlayer() = default;
  explicit CutscenePlayer(double seconds, bool playOnAwake = true) : duration(seconds), playOnAwake(playOnAwake) {}

  void addStoppedHandler(std::function<void(CutscenePlayer&)> fn) { stoppedHandlers.push_back(std::move(fn)); }
  void addActivation(GameObject& obj, double start, double end) { activations.push_back({Ref<GameObject>(&obj), start, end}); }
  void addCue(double at, std::function<void()> fn) { cues.push_back({at, std::move(fn)}); }

  void play();
  void stop();
  void pause();
  void resume();
  void skipToEnd();
  double time() const { return time_; }
  State state() const { return state_; }
  bool isPlaying() const { return state_ == State::Playing; }

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void refs(SceneRefs& r) override;

 private:
  void advanceTo(double t);
  void applyActivations();
  void reachEnd();

  State state_ = State::Stopped;
  double time_ = 0;
  std::vector<int8_t> shown_;  // last applied state per activation: -1 none yet
  size_t nextCue_ = 0;
  std::vector<size_t> cueOrder_;  // cues by time, fixed when play starts
  uint64_t playId_ = 0;           // changes on every start and stop, so callbacks can tell
};

}  // namespace ct
