/*
 * Builds keyframed tracks and reads values back between their keys. The builder calls all go
 * through key(), which creates a track on demand and keeps its keys in time order; the samplers'
 * binary searches depend on that order. The samplers hold the end values and never wrap, so
 * looping comes from localTime().
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace ct {

Vec3 neutralValue(ClipChannel ch) { return ch == ClipChannel::Scale ? Vec3(1.f) : Vec3(0.f); }

Vec3 ClipTrack::sample(float t) const {
  if (keys.empty()) return neutralValue(channel);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key times, so hi is a real key
  // and hi - 1 exists. Keys at 0 and 2 with t = 0.5 give u = 0.25.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float u = span > 0 ? (t - lo->time) / span : 1.f;
  return glm::mix(lo->value, hi->value, u);
}

Quat ClipTrack::sampleTurn(float t) const {
  if (keys.empty()) return Quat(1.f, 0.f, 0.f, 0.f);
  if (t <= keys.front().time) return keys.front().turn;
  if (t >= keys.back().time) return keys.back().turn;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float u = span > 0 ? (t - lo->time) / span : 1.f;
  return glm::slerp(lo->turn, hi->turn, u);
}

AnimClip& AnimClip::turn(std::string_view part, float time, Quat q) {
  // Creates or finds the key at this time; the loop then matches that exact time to store the
  // quaternion, which key() cannot take.
  key(part, ClipChannel::Turn, time, Vec3(0.f));
  for (auto& t : tracks)
    if (t.part == part && t.channel == ClipChannel::Turn)
      for (auto& k : t.keys)
        if (k.time == time) k.turn = q;
  return *this;
}

AnimClip& AnimClip::key(std::string_view part, ClipChannel ch, float time, Vec3 value) {
  ClipTrack* tr = nullptr;
  for (auto& t : tracks)
    if (t.part == part && t.channel == ch) tr = &t;
  if (!tr) {
    // Growing the vector can move every track, so pointers got earlier from track() may dangle.
    tracks.push_back({std::string(part), ch, {}});
    tr = &tracks.back();
  }
  auto it = std::lower_bound(tr->keys.begin(), tr->keys.end(), time,
                             [](const ClipKey& k, float v) { return k.time < v; });
  if (it != tr->keys.end() && it->time == time)
    it->value = value;
  else
    tr->keys.insert(it, {time, value});
  return *this;
}

AnimClip& AnimClip::swing(std::string_view part, ClipChannel ch, Vec3 amplitude, float phase, int cycles, int steps,
                          Vec3 bias) {
  cycles = std::max(cycles, 1);
  steps = std::max(steps, 2);
  const int n = cycles * steps;
  // Runs to n inclusive, putting a key at exactly length; whole cycles make it match the first, so
  // a loop has no jump.
  for (int i = 0; i <= n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);
    const float s = std::sin((u * static_cast<float>(cycles) + phase) * 6.2831853f);
    key(part, ch, u * length, neutralValue(ch) + bias + amplitude * s);
  }
  return *this;
}

float AnimClip::localTime(float playTime) const {
  if (length <= 0) return 0;
  if (!loop) return std::clamp(playTime, 0.f, length);
  float t = std::fmod(playTime, length);
  // fmod keeps the sign: length 2 and playTime -0.5 give -0.5, wrapped to 1.5.
  return t < 0 ? t + length : t;
}

const ClipTrack* AnimClip::track(std::string_view part, ClipChannel ch) const {
  for (auto& t : tracks)
    if (t.part == part && t.channel == ch) return &t;
  return nullptr;
}

}  // namespace ct
