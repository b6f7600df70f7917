#pragma once
// World-space collision shapes and the exact tests between them. Spheres are capsules whose
// segment has no length, so every pair is one of box-box, box-capsule or capsule-capsule.
#include "platform/core/math.h"

#include <cstdint>

namespace ct::phys {

struct Aabb {
  Vec3 lo{0.f}, hi{0.f};
  bool overlaps(const Aabb& o) const {
    return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z && hi.z >= o.lo.z;
  }
  Aabb expanded(float m) const { return {lo - Vec3(m), hi + Vec3(m)}; }
  Aabb merged(const Aabb& o) const { return {glm::min(lo, o.lo), glm::max(hi, o.hi)}; }
  Aabb translated(const Vec3& d) const { return {lo + d, hi + d}; }
};

struct Shape {
  enum class Kind : uint8_t { Box, Capsule };
  Kind kind = Kind::Capsule;
  // Box: centre, unit axes and half extents. Capsule: segment a-b and radius (centre = midpoint).
  Vec3 center{0.f};
  Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 half{0.f};
  Vec3 a{0.f}, b{0.f};
  float radius = 0;

  static Shape box(const Vec3& c, const Vec3 axes[3], const Vec3& half);
  static Shape capsule(const Vec3& a, const Vec3& b, float r);
  static Shape sphere(const Vec3& c, float r) { return capsule(c, c, r); }

  void translate(const Vec3& d) {
    center += d;
    a += d;
    b += d;
  }
  Shape inflated(float m) const;
  Aabb bounds() const;
  // Smallest distance from the centre to the surface: the step size that cannot skip the shape.
  float minExtent() const;
};

struct Contact {
  Vec3 normal{0.f, 1.f, 0.f};  // unit; moving s along it by depth separates s from o
  float depth = 0;
  Vec3 point{0.f};             // on o's surface
};

// True when s and o overlap (depth > 0), with the shortest way out for s.
bool penetration(const Shape& s, const Shape& o, Contact& out);
bool overlaps(const Shape& s, const Shape& o);
bool contains(const Shape& s, const Vec3& p);

// Distance along a unit direction at which the ray enters the shape. A ray that starts inside
// does not hit it.
bool raycast(const Shape& s, const Vec3& origin, const Vec3& dir, float maxDist, float& t, Vec3& normal);
bool rayHitsAabb(const Aabb& box, const Vec3& origin, const Vec3& invDir, float maxDist);

Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
void closestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2);
Vec3 closestOnBox(const Shape& box, const Vec3& p);

}  // namespace ct::phys
