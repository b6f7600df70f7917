/*
 * Runs a cutscene's clock and everything that hangs on it. play(), update() and skipToEnd() all go
 * through advanceTo(), which fires due cues, then switches objects, then ends the sequence once
 * the clock reaches duration. Cues and end handlers may call back into the player, so playId_ and
 * state_ are checked again after each cue.
 */
#include "platform/timeline/cutscene.h"

#include <algorithm>
#include <numeric>

namespace ct {

void CutscenePlayer::play() {
  if (state_ == State::Playing) return;
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  state_ = State::Playing;
  time_ = 0;
  ++playId_;
  // -1 equals neither 0 nor 1, so the first pass applies each activation, switching off objects
  // whose window has not opened yet.
  shown_.assign(activations.size(), -1);
  cueOrder_.resize(cues.size());
  std::iota(cueOrder_.begin(), cueOrder_.end(), size_t{0});
  // Indices are sorted, leaving cues itself untouched; the stable sort keeps cues with equal times
  // in the order they were added.
  std::stable_sort(cueOrder_.begin(), cueOrder_.end(), [this](size_t a, size_t b) { return cues[a].at < cues[b].at; });
  nextCue_ = 0;
  advanceTo(0);
}

void CutscenePlayer::stop() {
  state_ = State::Stopped;
  time_ = 0;
  ++playId_;
}

void CutscenePlayer::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void CutscenePlayer::resume() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void CutscenePlayer::skipToEnd() {
  if (state_ == State::Stopped) return;
  // A paused player must be Playing here, or advanceTo() would return after the first cue.
  state_ = State::Playing;
  advanceTo(duration);
}

void CutscenePlayer::update() {
  if (state_ == State::Playing) advanceTo(time_ + Time::deltaTime());
}

void CutscenePlayer::advanceTo(double t) {
  const uint64_t id = playId_;
  time_ = std::min(t, std::max(duration, 0.0));
  while (nextCue_ < cueOrder_.size()) {
    const size_t i = cueOrder_[nextCue_];
    if (i >= cues.size() || cues[i].at > time_) break;
    // Moved on before the call: a cue that calls skipToEnd() re-enters this loop and must not fire
    // itself again.
    ++nextCue_;
    auto fn = cues[i].fn;  // a cue may edit the list
    if (fn) fn();
    if (playId_ != id || state_ != State::Playing) return;  // stopped or restarted by the cue
  }
  applyActivations();
  if (time_ >= duration) reachEnd();
}

void CutscenePlayer::applyActivations() {
  if (shown_.size() < activations.size()) shown_.resize(activations.size(), -1);
  for (size_t i = 0; i < activations.size(); ++i) {
    const Activation& a = activations[i];
    const int8_t want = a.start <= time_ && time_ < a.end ? 1 : 0;
    // Only on change, so content may still switch the object itself between edges.
    if (shown_[i] == want) continue;
    shown_[i] = want;
    if (GameObject* o = a.object.get()) o->setActive(want != 0);
  }
}

void CutscenePlayer::reachEnd() {
  // Set before the handlers run, so a handler can call play() and start again from 0.
  state_ = State::Stopped;
  auto handlers = stoppedHandlers;  // a handler may add or clear handlers
  for (auto& h : handlers)
    if (h) h(*this);
}

void CutscenePlayer::onEnable() {
  if (playOnAwake && state_ == State::Stopped) play();
}

void CutscenePlayer::onDisable() {
  if (state_ != State::Stopped) stop();
}

void CutscenePlayer::refs(SceneRefs& r) {
  for (auto& a : activations) r.optional(a.object);
}

}  // namespace ct
