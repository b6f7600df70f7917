/*
 * Steers heads towards tagged objects, switches off colliding ones and colours a crosshair by ray.
 * Both looking components search only while they have no target, and start turning on a later step
 * than the find. Their turn is a share of the remaining angle, so it slows as it closes in.
 */
#include "animals/sentry.h"

#include <algorithm>

namespace game {

namespace {
void turnTowards(ct::Transform& t, const ct::Vec3& at, double fraction) {
  const ct::Quat want = ct::lookRotation(at - t.position());
  // The clamp stops overshoot after a long frame: 20.0 times 0.1 s gives 2, which becomes 1 and
  // lands exactly on the wanted direction.
  t.setRotation(glm::slerp(t.rotation(), want, static_cast<float>(std::clamp(fraction, 0.0, 1.0))));
}
}  // namespace

ct::GameObject* nearestTagged(const ct::Vec3& from, const std::vector<std::string>& tags, double limit) {
  ct::GameObject* found = nullptr;
  for (const auto& tag : tags) {
    // Starting again from limit lets a later tag win from farther away: with limit 10, a first-tag
    // object at 2 loses to a second-tag one at 9.
    double best = limit;
    for (ct::GameObject* o : ct::Engine::current().findAllWithTag(tag)) {
      const double d = glm::length(o->transform().position() - from);
      if (d < best) {
        best = d;
        found = o;
      }
    }
  }
  return found;
}

void AILook::fixedUpdate() {
  if (target) {
    turnTowards(transform(), target->transform().position(), 3.0 * ct::Time::deltaTime());
    return;
  }
  if (auto* o = nearestTagged(transform().position(), TargetTag, 2147483648.0)) target = o;
}

void AILookUpdated::update() {
  if (target) {
    turnTowards(transform(), target->transform().position(), 20.0 * ct::Time::deltaTime());
    return;
  }
  if (auto* o = nearestTagged(transform().position(), TargetTag, Distance)) target = o;
}

void AIDetection::onCollisionEnter(const ct::Collision& c) {
  if (c.gameObject && c.gameObject->layer() == kLayer) c.gameObject->setActive(false);
}

void RayCast::fixedUpdate() {
  ct::RaycastHit hit;
  if (!ct::Physics::raycast(transform().position(), transform().forward(), Range, hit)) return;
  if (!CrossHair || !hit.gameObject) return;
  const bool onTarget = hit.gameObject->layer() == kTargetLayer || hit.gameObject->compareTag("Drone");
  CrossHair->color = onTarget ? ct::Color{1, 0, 0, 1} : ct::Color{1, 1, 1, 1};
}

}  // namespace game
