#pragma once
// Clips: keyframed motion of a model's parts (legs, head, tail, arms), played by an animator state.
//
// A track moves one named part (a descendant object of the animator's object) on one channel. The
// values are offsets from the part's rest pose, the pose it had when the animator first drove it,
// so one clip serves every figure built from the same part names:
//   Position  metres added to the rest position (local space of the part's parent)
//   Rotation  Euler degrees applied after the rest rotation
//   Scale     factors multiplied into the rest scale
//   Turn      a quaternion applied after the rest rotation (model clips: no Euler wrap-around)
// Keys are interpolated linearly; a looping clip wraps at its length, a clip played once holds its
// last pose.
#include "platform/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

enum class ClipChannel { Position, Rotation, Scale, Turn };

struct ClipKey {
  float time = 0;
  Vec3 value{0.f};
  Quat turn{1.f, 0.f, 0.f, 0.f};  // Turn tracks only
};

struct ClipTrack {
  std::string part;
  ClipChannel channel = ClipChannel::Rotation;
  std::vector<ClipKey> keys;  // sorted by time

  // Value at clip-local time t (0..length); before the first key the first value, after the last
  // key the last value.
  Vec3 sample(float t) const;
  // A Turn track's quaternion at t (spherical interpolation between keys).
  Quat sampleTurn(float t) const;
};

// The neutral value of a channel: no offset, no turn, unit scale.
Vec3 neutralValue(ClipChannel ch);

class AnimClip {
 public:
  AnimClip() = default;
  AnimClip(std::string name, float length, bool loop) : name(std::move(name)), length(length), loop(loop) {}

  std::string name;
  float length = 1;  // seconds at speed 1
  bool loop = true;
  std::vector<ClipTrack> tracks;

  // Adds a key (keeps the track sorted; a key at an existing time replaces it).
  AnimClip& key(std::string_view part, ClipChannel ch, float time, Vec3 value);
  AnimClip& rot(std::string_view part, float time, Vec3 eulerDeg) { return key(part, ClipChannel::Rotation, time, eulerDeg); }
  AnimClip& pos(std::string_view part, float time, Vec3 offset) { return key(part, ClipChannel::Position, time, offset); }
  AnimClip& scale(std::string_view part, float time, Vec3 factor) { return key(part, ClipChannel::Scale, time, factor); }
  AnimClip& turn(std::string_view part, float time, Quat q);
  // A back-and-forth swing on one axis over the whole length: 0, +amp, 0, -amp, 0 (phase in
  // turns shifts it), sampled at `steps` keys per cycle.
  AnimClip& swing(std::string_view part, ClipChannel ch, Vec3 amplitude, float phase = 0, int cycles = 1,
                  int steps = 8, Vec3 bias = Vec3(0.f));

  // Clip-local time for a playing time: wrapped when looping, held at the end otherwise.
  float localTime(float playTime) const;
  const ClipTrack* track(std::string_view part, ClipChannel ch) const;
};

using AnimClipPtr = std::shared_ptr<const AnimClip>;

// The named clips a model brings (its file's animations, as offsets from its rest pose), which
// animator states ask for by name.
struct ClipSet {
  std::string source;  // the file, for log lines
  std::vector<AnimClipPtr> clips;
  const AnimClip* find(std::string_view name) const {
    for (auto& c : clips)
      if (c && c->name == name) return c.get();
    return nullptr;
  }
};
using ClipSetPtr = std::shared_ptr<const ClipSet>;

}  // namespace ct
