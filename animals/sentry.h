#pragma once
// Sentry pieces: heads that turn towards the nearest tagged target, a sink that switches off
// what touches it on one layer, and an aiming ray that colours a crosshair over a target.
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace game {

// Turns towards the nearest object with one of its tags, found once and then kept.
class AILook : public ct::Component {
 public:
  std::vector<std::string> TargetTag{"Face"};
  ct::Ref<ct::GameObject> target;

  void fixedUpdate() override;
  void refs(ct::SceneRefs& c) override { c.optional(target); }
};

// As AILook, but only finds targets within Distance, and turns faster.
class AILookUpdated : public ct::Component {
 public:
  std::vector<std::string> TargetTag{"Face"};
  float Distance = 1000.f;
  ct::Ref<ct::GameObject> target;

  void update() override;
  void refs(ct::SceneRefs& c) override { c.optional(target); }
};

// Switches off whatever on layer 20 collides with its object.
class AIDetection : public ct::Component {
 public:
  static constexpr int kLayer = 20;
  void onCollisionEnter(const ct::Collision& c) override;
};

// Casts a ray along its forward axis: the crosshair turns red over a target (layer 13 or tagged
// "Drone"), white over anything else, and keeps its colour when the ray hits nothing.
class RayCast : public ct::Component {
 public:
  static constexpr int kTargetLayer = 13;
  float Range = 50.f;
  ct::Ref<ct::Image> CrossHair;

  void fixedUpdate() override;
  void refs(ct::SceneRefs& c) override { c.require("CrossHair", CrossHair); }
};

// The nearest object carrying one of the tags within limit of `from`, the later tags' nearest
// replacing earlier ones; null when none.
ct::GameObject* nearestTagged(const ct::Vec3& from, const std::vector<std::string>& tags, double limit);

}  // namespace game
