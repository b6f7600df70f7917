/*
 * Turns collider settings and an object's world matrix into world-space shapes, and ties the
 * enabling, disabling and destruction of components to the physics world. The shape builders split
 * the matrix into unit axes and column lengths, then scale their own dimensions by those. Forces
 * and kinematic targets are only stored on the body, for the world to pick up later. Whatever
 * changes which body or mover a collider belongs to must also raise the world's attachment count.
 */
#include "platform/physics/physics.h"

#include <algorithm>

namespace ct {
namespace {

// Used where the engine may already be gone; callers must handle null.
PhysicsWorld* worldIfAny() { return Engine::exists() ? Engine::current().findSystem<PhysicsWorld>() : nullptr; }

// Column lengths (scale) and unit columns (rotation) of a world matrix.
void decompose(const Mat4& m, Vec3 axes[3], Vec3& scale) {
  static const Vec3 basis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    Vec3 col(m[i]);
    float len = glm::length(col);
    scale[i] = len;
    // A column scaled to zero has no direction, so the plain basis axis stands in and no division
    // by zero occurs. Lengths are never negative, so mirroring shows up in the axes, not the
    // scale.
    axes[i] = len > 1e-9f ? col / len : basis[i];
  }
}

// The radius follows the larger scale across the axis, the height the scale along it. With radius
// 0.5, height 2, scale (1, 2, 3) and direction 1, r is 1.5 and halfSeg 0.5, so the full height is
// 4.
phys::Shape capsuleShape(const Mat4& m, const Vec3& center, float radius, float height, int direction) {
  Vec3 axes[3], scale;
  decompose(m, axes, scale);
  int d = std::clamp(direction, 0, 2);
  float radial = 0;
  for (int i = 0; i < 3; ++i)
    if (i != d) radial = std::max(radial, scale[i]);
  float r = radius * radial;
  // A height below the diameter leaves no segment, and the capsule becomes a sphere.
  float halfSeg = std::max(0.f, height * scale[d] * 0.5f - r);
  Vec3 c(m * Vec4(center, 1.f));
  return phys::Shape::capsule(c - axes[d] * halfSeg, c + axes[d] * halfSeg, r);
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// ---------------------------------------------------------------- colliders

Rigidbody* Collider::attachedRigidbody() const {
  for (const GameObject* g = &gameObject(); g; g = g->parent()) {
    for (auto* rb : g->getComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
    // Checked after this object's own bodies, so an enabled body beside the mover wins, while
    // bodies further up do not claim it.
    if (g->getComponent<CharacterMover>()) return nullptr;
  }
  return nullptr;
}

const phys::Shape& Collider::worldShape() {
  // Only registered colliders have a slot; others rebuild their shape on each call.
  if (rt_.slot >= 0)
    Physics::world().sync(*this);
  else
    rt_.shape = buildShape(gameObject().transform().localToWorld());
  return rt_.shape;
}

bool Collider::raycast(const Ray& ray, float maxDist, RaycastHit& hit) {
  const phys::Shape& s = worldShape();
  float len = glm::length(ray.direction);
  if (len < 1e-9f) return false;
  // Normalizing makes the hit distance a world length whatever the length of ray.direction.
  Vec3 d = ray.direction / len;
  float t;
  Vec3 n;
  if (!phys::raycast(s, ray.origin, d, maxDist, t, n)) return false;
  hit = {this, &gameObject(), ray.origin + d * t, n, t};
  return true;
}

void Collider::onEnable() { Physics::world().addCollider(*this); }

void Collider::onTransformChanged() {
  if (rt_.slot >= 0 && !rt_.dirty)
    if (auto* w = worldIfAny()) w->noteMoved(*this);
}

void Collider::onDisable() {
  if (auto* w = worldIfAny()) w->removeCollider(*this);
}

Collider::~Collider() {
  // The derived class is already destroyed here, so removal must not need buildShape or
  // shapeParams.
  if (rt_.slot >= 0)
    if (auto* w = worldIfAny()) w->removeCollider(*this, true);
}

phys::Shape BoxCollider::buildShape(const Mat4& m) const {
  Vec3 axes[3], scale;
  decompose(m, axes, scale);
  return phys::Shape::box(Vec3(m * Vec4(center, 1.f)), axes, size * 0.5f * scale);
}

// The last number differs per collider class. A new shape setting must be added to this array, or
// edits to it go unnoticed.
std::array<float, 8> BoxCollider::shapeParams() const { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }

phys::Shape SphereCollider::buildShape(const Mat4& m) const {
  Vec3 axes[3], scale;
  decompose(m, axes, scale);
  // A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  float s = std::max(scale.x, std::max(scale.y, scale.z));
  return phys::Shape::sphere(Vec3(m * Vec4(center, 1.f)), radius * s);
}

std::array<float, 8> SphereCollider::shapeParams() const { return {center.x, center.y, center.z, radius, 0, 0, 0, 1}; }

phys::Shape CapsuleCollider::buildShape(const Mat4& m) const { return capsuleShape(m, center, radius, height, direction); }

std::array<float, 8> CapsuleCollider::shapeParams() const {
  return {center.x, center.y, center.z, radius, height, float(direction), 0, 2};
}

// The skin is part of the shape everyone else sees, so a body resting on the mover rests on the
// same surface the mover keeps clear.
phys::Shape CharacterMover::buildShape(const Mat4& m) const {
  // The skin is added after scaling and grows both ends: at unit scale the defaults give radius
  // 0.58 and total height 2.16.
  return capsuleShape(m, center, radius, height, 1).inflated(std::max(0.f, skinWidth));
}

std::array<float, 8> CharacterMover::shapeParams() const {
  return {center.x, center.y, center.z, radius, height, skinWidth, 0, 3};
}

void CharacterMover::onEnable() {
  Collider::onEnable();
  Physics::world().attachmentsChanged();
}

void CharacterMover::onDisable() {
  Collider::onDisable();
  if (auto* w = worldIfAny()) w->attachmentsChanged();
}

// ---------------------------------------------------------------- bodies

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  // Forces and impulses add up separately until used. The mass-independent modes are multiplied by
  // mass first: acceleration 3 on mass 2 adds a force of 6.
  switch (mode) {
    case ForceMode::Force: rt_.force += f; break;
    case ForceMode::Acceleration: rt_.force += f * mass; break;
    case ForceMode::Impulse: rt_.impulse += f; break;
    case ForceMode::VelocityChange: rt_.impulse += f * mass; break;
  }
}

void Rigidbody::movePosition(const Vec3& p) {
  if (isKinematic) {
    // A later call before the step replaces the earlier target.
    rt_.hasTarget = true;
    rt_.target = p;
  } else {
    transform().setPosition(p);
  }
}

void Rigidbody::moveRotation(const Quat& q) {
  if (isKinematic) {
    rt_.hasTargetRot = true;
    rt_.targetRot = q;
  } else {
    transform().setRotation(q);
  }
}

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::onEnable() {
  PhysicsWorld& w = Physics::world();
  w.addBody(*this);
  w.attachmentsChanged();
}

void Rigidbody::onDisable() {
  if (auto* w = worldIfAny()) {
    w->removeBody(*this);
    w->attachmentsChanged();
  }
}

// ---------------------------------------------------------------- hinges

void HingeJoint::onEnable() {
  // Values configured during an earlier enable must not count as current.
  rt_.configured = false;
  Physics::world().addJoint(*this);
}

void HingeJoint::onDisable() {
  if (auto* w = worldIfAny()) w->removeJoint(*this);
}

}  // namespace ct
