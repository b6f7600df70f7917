#pragma once
// A wandering flyer and the spin, bob and pulse of floating decorations.
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

#include <string>

namespace game {

// Picks a random goal in its box every few seconds (and after every bump), then either flies
// towards it with a heading that turns at Slip or hovers. Moves through its character mover.
class DroneAI : public ct::Component {
 public:
  float Slip = 10.f;
  ct::Ref<ct::GameObject> AnimationObject;  // scene data; not driven here
  float Speed = 3.f;
  float AiDelayMax = 10.f;
  float AiDelayMin = 1.f;
  ct::Vec3 targetPosition{0.f};
  std::string RunPose = "Run", IdlePose = "Idle";
  float minPositionX = 200.f, maxPostionX = 200.f;
  float minPositionY = 30.f, maxPostionY = 100.f;
  float minPositionZ = 200.f, maxPositionZ = 200.f;
  int state = 0;  // 0 fly to the goal, 1 hover

  // Picks the next goal, wait and state.
  void decide();
  ct::Vec3 heading() const { return moveDirection; }
  float timeToThink() const { return timethink; }

  void start() override;
  void update() override;
  void onCollisionEnter(const ct::Collision& c) override { decide(); }
  void refs(ct::SceneRefs& c) override { c.optional(AnimationObject); }

 private:
  ct::Vec3 moveDirection{0.f};
  float timethink = 0.f;
  ct::Ref<ct::CharacterMover> characterController;
};

// Spins, bobs and pulses a decoration every physics step while isAnimated.
class AnimationScript : public ct::Component {
 public:
  bool isAnimated = false;
  bool isRotating = false;
  bool isFloating = false;
  bool isScaling = false;
  ct::Vec3 rotationAngle{0.f};
  float rotationSpeed = 0.f;
  float floatSpeed = 0.f;  // distance per physics step
  float floatRate = 0.f;   // seconds per bob half-cycle
  ct::Vec3 startScale{1.f}, endScale{1.f};
  float scaleSpeed = 0.f;
  float scaleRate = 0.f;

  bool goingUpNow() const { return goingUp; }

  void fixedUpdate() override;

 private:
  bool goingUp = true;
  float floatTimer = 0.f;
  bool scalingUp = true;
  float scaleTimer = 0.f;
};

}  // namespace game
