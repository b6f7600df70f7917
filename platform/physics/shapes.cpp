/*
 * Contact and ray tests for boxes and capsules; a capsule whose ends coincide acts as a sphere. A
 * contact's normal points from the second shape towards the first, its depth is how far the first
 * must travel along that normal, and penetration() picks the routine for each pair of kinds. Box
 * tests work in the box's own coordinates and turn the result back to world space. Nothing is kept
 * between calls, and box axes and ray directions must be unit length.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ct::phys {
namespace {

constexpr float kTiny = 1e-9f;

// Box-local coordinates of a world point.
Vec3 toLocal(const Shape& box, const Vec3& p) {
  Vec3 d = p - box.center;
  return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

// Undoes toLocal only while the box axes are unit length and perpendicular.
Vec3 toWorld(const Shape& box, const Vec3& l) {
  return box.center + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}

float distSqToLocalBox(const Vec3& p, const Vec3& h) {
  // Clamping leaves inside points unchanged, so their distance is 0.
  Vec3 q = glm::clamp(p, -h, h);
  Vec3 d = p - q;
  return glm::dot(d, d);
}

Vec3 anyPerpendicular(const Vec3& v) {
  // The helper axis must not be nearly parallel to v, or the cross product vanishes. For v = (1,
  // 0, 0) the result is (0, 1, 0), so a level axis gives an upward normal.
  Vec3 o = std::fabs(v.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(glm::cross(v, o), v));
}

bool capsuleCapsule(const Shape& s, const Shape& o, Contact& out) {
  Vec3 p, q;
  closestSegmentSegment(s.a, s.b, o.a, o.b, p, q);
  Vec3 d = p - q;
  float dist2 = glm::dot(d, d);
  float r = s.radius + o.radius;
  // Shapes that just touch do not count as a contact.
  if (dist2 >= r * r) return false;
  float dist = std::sqrt(dist2);
  if (dist > 1e-6f) {
    out.normal = d / dist;
  } else {
    // Cores cross: leave sideways from the other's axis, or upwards for two spheres.
    Vec3 c = s.center - o.center;
    Vec3 ax = o.b - o.a;
    if (glm::dot(ax, ax) > kTiny) {
      // Removes the part of c along the axis, leaving the sideways offset.
      Vec3 side = c - ax * (glm::dot(c, ax) / glm::dot(ax, ax));
      out.normal = glm::dot(side, side) > kTiny ? glm::normalize(side) : anyPerpendicular(glm::normalize(ax));
    } else {
      out.normal = glm::dot(c, c) > kTiny ? glm::normalize(c) : Vec3(0, 1, 0);
    }
  }
  out.depth = r - dist;
  // The point lies on the second shape's surface.
  out.point = q + out.normal * o.radius;
  return true;
}

// Capsule s against box o.
bool capsuleBox(const Shape& s, const Shape& o, Contact& out) {
  // In local coordinates the box is axis-aligned, so the nearest point is a plain clamp.
  Vec3 la = toLocal(o, s.a), lb = toLocal(o, s.b);
  // Distance to a convex set along a segment is convex: a golden-section search finds the minimum.
  float t = 0;
  Vec3 ab = lb - la;
  if (glm::dot(ab, ab) > kTiny) {
    float lo = 0, hi = 1;
    const float g = 0.6180340f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = distSqToLocalBox(la + ab * x1, o.half), f2 = distSqToLocalBox(la + ab * x2, o.half);
    for (int i = 0; i < 28; ++i) {
      if (f1 <= f2) {
        // The order of these assignments matters: each value is copied before it is overwritten.
        // One sample is reused, so a pass costs a single new distance.
        hi = x2, x2 = x1, f2 = f1;
        x1 = hi - g * (hi - lo);
        f1 = distSqToLocalBox(la + ab * x1, o.half);
      } else {
        lo = x1, x1 = x2, f1 = f2;
        x2 = lo + g * (hi - lo);
        f2 = distSqToLocalBox(la + ab * x2, o.half);
      }
    }
    t = 0.5f * (lo + hi);
    // The ends are common minima (a capsule standing on a box); check them exactly.
    if (distSqToLocalBox(la, o.half) <= distSqToLocalBox(la + ab * t, o.half)) t = 0;
    // The strict comparison keeps the first end on a tie, as with a capsule lying flat on a face.
    if (distSqToLocalBox(lb, o.half) < distSqToLocalBox(la + ab * t, o.half)) t = 1;
  }
  Vec3 p = la + ab * t;
  Vec3 q = glm::clamp(p, -o.half, o.half);
  Vec3 d = p - q;
  float dist2 = glm::dot(d, d);
  // A capsule of zero radius therefore never touches a box.
  if (dist2 >= s.radius * s.radius) return false;
  if (dist2 > 1e-10f) {
    float dist = std::sqrt(dist2);
    Vec3 n = d / dist;
    out.normal = glm::normalize(o.axis[0] * n.x + o.axis[1] * n.y + o.axis[2] * n.z);
    out.depth = s.radius - dist;
    out.point = toWorld(o, q);
    return true;
  }
  // The core segment is inside the box: leave through the face that needs the least travel.
  float best = FLT_MAX;
  int bestAxis = 1;
  float bestSign = 1;
  for (int k = 0; k < 3; ++k) {
    // Measures the whole capsule, not just the nearest point. With half 1, the core from 0.5 to
    // 0.9 and radius 0.2, leaving upwards takes 1 - 0.3 = 0.7 and downwards 1.1 + 1 = 2.1, so up
    // wins.
    float mn = std::min(la[k], lb[k]) - s.radius, mx = std::max(la[k], lb[k]) + s.radius;
    float up = o.half[k] - mn;    // travel along +axis
    float down = mx + o.half[k];  // travel along -axis
    if (up < best) best = up, bestAxis = k, bestSign = 1;
    if (down < best) best = down, bestAxis = k, bestSign = -1;
  }
  out.normal = o.axis[bestAxis] * bestSign;
  out.depth = best;
  Vec3 lp = p;
  // Moves the contact point onto the face the capsule leaves through.
  lp[bestAxis] = o.half[bestAxis] * bestSign;
  out.point = toWorld(o, lp);
  return true;
}

// Separating axis test: the boxes are apart if their projections miss each other on one of the 15
// axes, three faces of each box and nine edge pairs. Otherwise the axis with the least overlap
// gives the normal.
bool boxBox(const Shape& s, const Shape& o, Contact& out) {
  Vec3 d = s.center - o.center;
  float best = FLT_MAX, bestDepth = 0;
  Vec3 bestAxis(0, 1, 0);
  auto test = [&](Vec3 l, float bias) {
    float len2 = glm::dot(l, l);
    if (len2 < 1e-8f) return true;  // parallel edges: covered by the face axes
    l /= std::sqrt(len2);
    float rs = 0, ro = 0;
    for (int i = 0; i < 3; ++i) {
      rs += s.half[i] * std::fabs(glm::dot(s.axis[i], l));
      ro += o.half[i] * std::fabs(glm::dot(o.axis[i], l));
    }
    float dist = glm::dot(d, l);
    // Half extents of 1 and 1 with centres 1.5 apart overlap by 0.5.
    float ov = rs + ro - std::fabs(dist);
    if (ov <= 0) return false;
    // The bias affects only the choice, while bestDepth keeps the true overlap. An edge overlap of
    // 0.097 counts as about 0.102 and loses to a face overlap of 0.1.
    if (ov * bias < best) {
      best = ov * bias;
      bestDepth = ov;
      // Flipped when needed so the normal points from o towards s.
      bestAxis = dist < 0 ? -l : l;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(o.axis[i], 1.f) || !test(s.axis[i], 1.f)) return false;
  // Edge axes only win by a clear margin, so resting boxes keep their face normals.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(s.axis[i], o.axis[j]), 1.05f)) return false;
  out.normal = bestAxis;
  out.depth = bestDepth;
  // When the centre of s is inside o, this is that centre itself, not a surface point.
  out.point = closestOnBox(o, s.center);
  return true;
}

bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  float disc = b * b - cc;
  if (disc < 0) return false;
  // The nearer root is the entry point. It is negative when the ray starts inside or has passed
  // the sphere, and both count as a miss.
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

Shape Shape::box(const Vec3& c, const Vec3 axes[3], const Vec3& h) {
  Shape s;
  s.kind = Kind::Box;
  s.center = c;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  // A negative size would otherwise turn the clamps to -half and half inside out.
  s.half = glm::abs(h);
  s.a = s.b = c;
  return s;
}

Shape Shape::capsule(const Vec3& a, const Vec3& b, float r) {
  Shape s;
  s.kind = Kind::Capsule;
  s.a = a;
  s.b = b;
  s.center = 0.5f * (a + b);
  s.radius = std::max(0.f, r);
  return s;
}

Shape Shape::inflated(float m) const {
  Shape s = *this;
  // A box grows by m on each face and keeps its sharp corners; a capsule grows evenly all round.
  if (kind == Kind::Box)
    s.half += Vec3(m);
  else
    s.radius += m;
  return s;
}

Aabb Shape::bounds() const {
  if (kind == Kind::Capsule) return {glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
  Vec3 e(0.f);
  // Each axis adds its reach along the world axes. A box of half 1 turned 45 degrees about y
  // reaches 0.707 + 0.707 = 1.414 along x.
  for (int j = 0; j < 3; ++j) e += glm::abs(axis[j]) * half[j];
  return {center - e, center + e};
}

float Shape::minExtent() const {
  if (kind == Kind::Capsule) return radius;
  return std::min(half.x, std::min(half.y, half.z));
}

bool penetration(const Shape& s, const Shape& o, Contact& out) {
  using K = Shape::Kind;
  if (s.kind == K::Capsule && o.kind == K::Capsule) return capsuleCapsule(s, o, out);
  if (s.kind == K::Capsule) return capsuleBox(s, o, out);
  if (o.kind == K::Box) return boxBox(s, o, out);
  // Box s against capsule o: the way out for the capsule, reversed.
  Contact c;
  if (!capsuleBox(o, s, c)) return false;
  out.normal = -c.normal;
  out.depth = c.depth;
  // capsuleBox put its point on the box, which is the first shape here, so the point is worked out
  // anew on the capsule's surface.
  out.point = closestOnSegment(o.a, o.b, c.point) + out.normal * o.radius;
  return true;
}

bool overlaps(const Shape& s, const Shape& o) {
  Contact c;
  return penetration(s, o, c);
}

bool contains(const Shape& s, const Vec3& p) {
  if (s.kind == Shape::Kind::Box) {
    Vec3 l = toLocal(s, p);
    // Points exactly on the surface count as outside.
    return std::fabs(l.x) < s.half.x && std::fabs(l.y) < s.half.y && std::fabs(l.z) < s.half.z;
  }
  Vec3 d = p - closestOnSegment(s.a, s.b, p);
  return glm::dot(d, d) < s.radius * s.radius;
}

bool raycast(const Shape& s, const Vec3& o, const Vec3& d, float maxDist, float& t, Vec3& normal) {
  if (s.kind == Shape::Kind::Box) {
    Vec3 lo = toLocal(s, o);
    Vec3 ld(glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2]));
    // tmin starts below zero so that a ray starting inside is told apart by its negative entry
    // distance.
    float tmin = -FLT_MAX, tmax = FLT_MAX;
    int axisIn = -1;
    float signIn = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(ld[i]) < 1e-12f) {
        if (std::fabs(lo[i]) > s.half[i]) return false;
        continue;
      }
      float t1 = (-s.half[i] - lo[i]) / ld[i], t2 = (s.half[i] - lo[i]) / ld[i];
      // A ray travelling along +axis enters through the negative face, so the normal is negative.
      // From -3 towards +x, a box of half 1 is entered at t = 2 and left at 4.
      float sign = -1;
      if (t1 > t2) std::swap(t1, t2), sign = 1;
      // The ray is inside once it has entered all the slabs, so the latest entry gives the
      // distance and face.
      if (t1 > tmin) tmin = t1, axisIn = i, signIn = sign;
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    if (axisIn < 0 || tmin < 0 || tmin > maxDist) return false;  // behind, or starting inside
    t = tmin;
    normal = s.axis[axisIn] * signIn;
    return true;
  }
  // Matches the box case: a ray starting inside reports no hit.
  if (contains(s, o)) return false;
  float best = FLT_MAX, tt;
  Vec3 ab = s.b - s.a;
  float ab2 = glm::dot(ab, ab);
  if (ab2 > kTiny) {
    // Side of the cylinder around the core segment.
    Vec3 ao = o - s.a;
    // Dropping the parts along the axis reduces the cylinder to a circle, solved as a quadratic in
    // t.
    Vec3 dp = d - ab * (glm::dot(d, ab) / ab2);
    Vec3 op = ao - ab * (glm::dot(ao, ab) / ab2);
    float A = glm::dot(dp, dp), B = 2 * glm::dot(dp, op), C = glm::dot(op, op) - s.radius * s.radius;
    // A ray parallel to the axis can only hit the end spheres.
    if (A > 1e-12f) {
      float disc = B * B - 4 * A * C;
      if (disc >= 0) {
        tt = (-B - std::sqrt(disc)) / (2 * A);
        // Hits beyond the segment's ends are left to the end spheres.
        float along = glm::dot(ao + d * tt, ab) / ab2;
        if (tt >= 0 && along >= 0 && along <= 1) best = tt;
      }
    }
  }
  // Whole spheres can be tested because their inner halves lie behind the cylinder's surface, so
  // the smallest t is still the outer hit.
  if (raySphere(o, d, s.a, s.radius, tt)) best = std::min(best, tt);
  if (ab2 > kTiny && raySphere(o, d, s.b, s.radius, tt)) best = std::min(best, tt);
  if (best == FLT_MAX || best > maxDist) return false;  // missed (an endless ray must not hit at FLT_MAX)
  t = best;
  Vec3 p = o + d * t;
  Vec3 n = p - closestOnSegment(s.a, s.b, p);
  // With no radius the hit lies on the core itself and has no outward direction, so the normal
  // faces back along the ray.
  normal = glm::dot(n, n) > kTiny ? glm::normalize(n) : -d;
  return true;
}

bool rayHitsAabb(const Aabb& box, const Vec3& o, const Vec3& inv, float maxDist) {
  // Starting at 0 makes a ray that begins inside the box count as a hit, unlike raycast(). inv
  // holds one over each direction component and may be infinite.
  float tmin = 0, tmax = maxDist;
  for (int i = 0; i < 3; ++i) {
    float t1 = (box.lo[i] - o[i]) * inv[i], t2 = (box.hi[i] - o[i]) * inv[i];
    if (std::isnan(t1) || std::isnan(t2)) {  // parallel and on a slab plane
      if (o[i] < box.lo[i] || o[i] > box.hi[i]) return false;
      continue;
    }
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  // A segment without length would divide by zero below.
  if (l2 <= kTiny) return a;
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.f, 1.f);
  return a + ab * t;
}

void closestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
    c1 = p1, c2 = p2;
    return;
  }
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have many closest pairs; starting from s = 0 picks one of them.
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      // Finds the best t for this s. If t falls outside the segment it is clamped and s is solved
      // again for that end. For (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s is 0.5 and t is -0.5,
      // clamped to 0, giving (1,0,0) and (1,1,0).
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// A point inside the box comes back unchanged rather than moved to a face.
Vec3 closestOnBox(const Shape& box, const Vec3& p) { return toWorld(box, glm::clamp(toLocal(box, p), -box.half, box.half)); }

}  // namespace ct::phys
