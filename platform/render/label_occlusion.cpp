/*
 * Casts a ray from the eye to a label's anchor and reports whether a solid collider blocks it,
 * passing over the viewer's whole tree and the labelled object with its descendants.
 */
#include "platform/render/label_occlusion.h"

#include "platform/physics/physics.h"

namespace ct {

namespace {

const GameObject* rootOf(const GameObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

bool under(const GameObject* o, const GameObject* top) {
  for (; o; o = o->parent())
    if (o == top) return true;
  return false;
}

}  // namespace

bool labelOccluded(const WorldLabel& label, const Vec3& eye, const GameObject* viewer) {
  const Vec3 to = label.anchor() - eye;
  const float dist = glm::length(to);
  // Text within a hand's width of a surface (a tag on a box) still reads.
  constexpr float kSlack = 0.2f;
  // Also keeps the division by dist below away from zero.
  if (dist <= kSlack) return false;
  const GameObject* body = rootOf(viewer);
  const GameObject* named = &label.gameObject();
  // Stops kSlack short: for a label 5 units away, hits beyond 4.8 don't count. Every hit is
  // examined because the nearest may be an ignored one.
  for (const RaycastHit& h : Physics::raycastAll(Ray{eye, to / dist}, dist - kSlack)) {
    if (!h.collider || h.collider->isTrigger) continue;
    const GameObject* o = h.gameObject;
    if (under(o, named) || (body && under(o, body))) continue;
    return true;
  }
  return false;
}

}  // namespace ct
