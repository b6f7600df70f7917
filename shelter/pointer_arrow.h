#pragma once
// The pointer arrow at the top of the screen that draws the eye to a new instruction.
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

#include <vector>

namespace game {

// Hides the pointer arrow by deactivating the object that carries it.
class PointerArrowOff : public ct::Component {
 public:
  void Off_Pointer();
};

// Pulses while shown and then switches the arrow off (through PointerArrowOff on the same
// object), so it leads to the next stop without staying in the way. While a PointerArrowAim on
// the same object still leads to a station, the arrow stays up until the player gets there:
// a turn after the first corner would otherwise never be shown.
class PointerArrowPulse : public ct::Component {
 public:
  float seconds = 4.f;
  void onEnable() override;
  void onDisable() override;

 private:
  ct::TweenHandle pulse_;
  uint64_t hide_ = 0;
};

// Turns the arrow toward where the current step leads: the footprint trail shown last, or else
// the first of `targets` that is live in the scene (each level lists its stations; only the
// running level's are live). It follows the walkable way there, so a station behind a wall is
// shown through the door. Straight up means ahead. It stays on at the station: the step, not the
// distance, decides where it leads.
class PointerArrowAim : public ct::Component {
 public:
  static inline ct::Ref<PointerArrowAim> instance;
  std::vector<ct::Ref<ct::GameObject>> targets;
  // What the arrow leads to now (a trail or a station), or null; `at` gets the point.
  const ct::GameObject* liveTarget(ct::Vec3* at = nullptr) const;
  void onCreate() override;
  void onEnable() override;
  void lateUpdate() override;
  // Degrees the arrow turns counter-clockwise from pointing right, for a target `bearing`
  // degrees to the right of where the player looks.
  static float arrowAngle(float bearing);

 private:
  std::vector<ct::Vec3> path_;
  const ct::GameObject* pathTarget_ = nullptr;
  double pathTime_ = -1;
};

}  // namespace game
