/*
 * Steers a flyer by a countdown and moves decorations by timers. DroneAI runs down its wait in
 * update, calls decide once it is used up, and turns the chosen state into a step for the mover
 * or, without one, for the transform. AnimationScript runs its effects independently, each behind
 * its own flag.
 */
#include "animals/drone.h"

#include "platform/core/random.h"

#include <algorithm>

namespace game {

void DroneAI::start() { characterController = getComponent<ct::CharacterMover>(); }

void DroneAI::decide() {
  // The whole-number offset is added after the draw, so a goal can lie past the box maximum: with
  // both x limits at 200, x comes out at 202 or more.
  targetPosition.x = ct::Random::range(minPositionX, maxPostionX) + static_cast<float>(ct::Random::range(2, 5));
  targetPosition.y = ct::Random::range(minPositionY, maxPostionY) + static_cast<float>(ct::Random::range(1, 4));
  targetPosition.z = ct::Random::range(minPositionZ, maxPositionZ) + static_cast<float>(ct::Random::range(2, 5));
  timethink = ct::Random::range(AiDelayMin, AiDelayMax);
  state = ct::Random::range(0, 2);
}

void DroneAI::update() {
  const float dt = static_cast<float>(ct::Time::deltaTime());
  if (timethink <= 0.f) decide();
  else timethink -= dt;
  if (state == 0) {
    const ct::Vec3 to = targetPosition - transform().position();
    const float len = glm::length(to);
    const ct::Vec3 dir = len > 1e-6f ? to / len : ct::Vec3(0.f);
    // Closes a share of the gap to dir each frame: Slip 10 and dt 0.02 give 0.2. The clamp keeps a
    // long frame from overshooting.
    moveDirection += (dir - moveDirection) * std::clamp(dt * Slip, 0.f, 1.f);
  } else {
    moveDirection = ct::Vec3(0.f);
  }
  const ct::Vec3 step = moveDirection * Speed * dt;
  if (auto* m = characterController.get()) m->move(step);
  else transform().translate(step);
}

void AnimationScript::fixedUpdate() {
  if (!isAnimated) return;
  const float dt = static_cast<float>(ct::Time::deltaTime());
  if (isRotating) transform().rotate(rotationAngle * rotationSpeed * dt);
  if (isFloating) {
    floatTimer += dt;
    transform().translate(transform().rotation() * ct::Vec3(0.f, floatSpeed, 0.f));
    if (floatTimer >= floatRate) {
      if (goingUp) {
        goingUp = false;
        floatTimer = 0.f;
        floatSpeed = -floatSpeed;
      } else {
        goingUp = true;
        floatTimer = 0.f;
      }
    }
  }
  if (isScaling) {
    scaleTimer += dt;
    const ct::Vec3 goal = scalingUp ? endScale : startScale;
    const ct::Vec3 s = transform().localScale();
    // Closes part of the remaining gap, so the change slows near the goal.
    transform().setLocalScale(s + (goal - s) * std::clamp(scaleSpeed * dt, 0.f, 1.f));
    if (scaleTimer >= scaleRate) {
      scaleTimer = 0.f;
      scalingUp = !scalingUp;
    }
  }
}

}  // namespace game
