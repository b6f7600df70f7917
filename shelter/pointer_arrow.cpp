/*
 * Turns an on-screen arrow toward the current step and pulses it while it is shown. The pulse's
 * delayed switch-off and the per-frame aiming both ask liveTarget, so the arrow is not timed out
 * while it still has somewhere to lead. Aiming goes from target to walkable path, to the next
 * corner, to a bearing relative to the player's yaw.
 */
#include "shelter/pointer_arrow.h"

#include "platform/fpkit/fpkit.h"
#include "platform/nav/nav.h"
#include "shelter/footstep_trail.h"

#include <cmath>

namespace game {

void PointerArrowOff::Off_Pointer() { gameObject().setActive(false); }

void PointerArrowPulse::onEnable() {
  // A pulse killed midway leaves the scale between 1 and 1.25, so each showing starts again from
  // 1.
  gameObject().transform().setLocalScale(ct::Vec3(1.f));
  pulse_ = ct::tween::scaleTo(gameObject(), 1.25f, 0.4f).setEase(ct::Ease::InOutSine).setLoops(-1, ct::LoopType::Yoyo);
  ct::Ref<ct::GameObject> self(&gameObject());
  hide_ = invoke(
      [self] {
        if (!self) return;
        if (auto* aim = self->getComponent<PointerArrowAim>(); aim && aim->liveTarget()) return;
        if (auto* off = self->getComponent<PointerArrowOff>()) off->Off_Pointer();
      },
      seconds);
}

void PointerArrowPulse::onDisable() {
  pulse_.kill();
  // Otherwise a timer from an earlier showing could hide the arrow too soon in the next one.
  cancelInvoke(hide_);
}

float PointerArrowAim::arrowAngle(float bearing) {
  // Dead ahead (0) gives 90, straight up; 90 to the right gives 0; -135 gives 225, which wraps to
  // -135.
  float a = 90.f - bearing;
  while (a > 180.f) a -= 360.f;
  while (a <= -180.f) a += 360.f;
  return a;
}

void PointerArrowAim::onCreate() { instance = this; }

// A negative time forces a fresh path on the next aimed frame.
void PointerArrowAim::onEnable() { pathTime_ = -1; }

const ct::GameObject* PointerArrowAim::liveTarget(ct::Vec3* at) const {
  if (const FootstepTrail* trail = FootstepTrail::newestShown()) {
    if (at) *at = trail->destination();
    return &trail->gameObject();
  }
  for (const auto& t : targets)
    if (t && t->activeInHierarchy()) {
      if (at) *at = t->transform().position();
      return t.get();
    }
  return nullptr;
}

void PointerArrowAim::lateUpdate() {
  auto* fp = ct::FirstPersonController::instance.get();
  if (!fp) return;
  ct::Vec3 goal;
  const ct::GameObject* target = liveTarget(&goal);
  if (!target) return;
  const ct::Vec3 feet = fp->transform().position();
  // The way there, looked up again a few times a second as the player moves.
  const double now = ct::Time::realtimeSinceStartup();
  if (target != pathTarget_ || pathTime_ < 0 || now - pathTime_ > 0.3) {
    auto* nav = ct::Engine::current().findSystem<ct::NavWorld>();
    path_ = nav ? nav->findPath(feet, goal) : std::vector<ct::Vec3>{};
    pathTarget_ = target;
    pathTime_ = now;
  }
  ct::Vec3 aim = goal;
  // Corners within 1 unit on the ground count as reached; with none farther off, or no path, the
  // arrow points straight at the goal.
  for (const auto& corner : path_)
    if (glm::length(ct::Vec2(corner.x - feet.x, corner.z - feet.z)) > 1.0f) {
      aim = corner;
      break;
    }
  const ct::Vec3 d = aim - feet;
  // Standing on the point gives no usable direction, so the last rotation stays.
  if (std::abs(d.x) + std::abs(d.z) < 1e-3f) return;
  const float bearing = glm::degrees(std::atan2(d.x, d.z)) - fp->yaw();
  gameObject().transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, arrowAngle(bearing)));
}

}  // namespace game
