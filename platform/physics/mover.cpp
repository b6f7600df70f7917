/*
 * Moves a character capsule by hand: the world is synced, nearby solids are gathered once, and a
 * local copy of the shape advances in short steps, being pushed out of solids after each one. Only
 * the final offset is written to the transform, followed by the flags, grounded state and
 * velocity. Contact callbacks come last, when the mover's state is complete, because they run game
 * code that may remove the mover.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace ct {
namespace {
constexpr float kTouch = 0.002f;  // contacts within this gap still count (standing still stays grounded)
// Leaving one solid can push the capsule into another, so each step gets several passes and stops
// early once nothing pushes.
constexpr int kIterations = 4;
}  // namespace

unsigned CharacterMover::move(const Vec3& delta) {
  if (!isActiveAndEnabled() || rt_.slot < 0) return 0;
  PhysicsWorld& w = Physics::world();
  // Must come before the shape is copied and solids are gathered, as both read stored shapes.
  w.syncAll();
  Transform& t = transform();
  const Vec3 start = t.position();
  phys::Shape s = rt_.shape;
  const Vec3 c0 = s.center;
  const Vec3 up(0, 1, 0);

  phys::Aabb box = s.bounds();
  // Covers the start, the end and the room a step up may need; with the default stepOffset the
  // margin is 0.352.
  box = box.merged(box.translated(delta)).expanded(std::max(0.f, stepOffset) + kTouch + 0.05f);
  std::vector<Collider*> solids;
  w.gatherSolids(box, this, gameObject().layer(), solids);

  struct Hit {
    Collider* c;
    phys::Contact ct;
  };
  std::vector<Hit> hits;
  const float groundCos = std::cos(glm::radians(slopeLimit));
  // Still the grounded state of the previous move; st_ is not updated until the end.
  const bool mayStep = stepOffset > 0 && st_.grounded;
  // Pushes sh out of every solid; motion into a surface is removed from `motion` so the rest slides.
  // A ledge no higher than stepOffset above the feet lifts the capsule instead of stopping it.
  auto resolve = [&](phys::Shape& sh, Vec3& motion, unsigned flagsSoFar) {
    unsigned fl = 0;
    for (int it = 0; it < kIterations; ++it) {
      bool pushed = false;
      for (Collider* o : solids) {
        phys::Contact ct;
        // The enlarged copy also finds surfaces just short of touching; the extra kTouch is taken
        // off the depth below.
        if (!phys::penetration(sh.inflated(kTouch), o->rt_.shape, ct)) continue;
        const bool side = ct.normal.y < groundCos && ct.normal.y > -groundCos;
        if (side && (mayStep || ((flagsSoFar | fl) & Below))) {
          const Vec3 low = sh.a.y < sh.b.y ? sh.a : sh.b;
          const float r = sh.radius, foot = low.y - r;
          const Vec2 dh(low.x - ct.point.x, low.z - ct.point.z);
          const float d2 = glm::dot(dh, dh);
          if (ct.point.y > foot && ct.point.y - foot <= stepOffset + kTouch && d2 < r * r) {
            // Raises the lower sphere until it rests on the contact point. With r 0.5, the point
            // 0.2 above the foot and 0.3 away horizontally, the lift is 0.2 + 0.4 - 0.5 = 0.1.
            float lift = ct.point.y + std::sqrt(r * r - d2) - low.y;
            if (lift > 0 && lift <= stepOffset + kTouch) {
              sh.translate(up * lift);
              pushed = true;
              fl |= Below;
              hits.push_back({o, ct});
              // Skips the clipping below, so forward motion survives the climb.
              continue;
            }
          }
        }
        float depth = ct.depth - kTouch;
        if (depth > 0) {
          sh.translate(ct.normal * depth);
          pushed = true;
        }
        float vn = glm::dot(motion, ct.normal);
        // A motion of (1, -1, 0) on flat ground becomes (1, 0, 0). The caller passes its step by
        // reference, so later steps keep sliding too.
        if (vn < 0) motion -= ct.normal * vn;
        fl |= ct.normal.y >= groundCos ? Below : (ct.normal.y <= -groundCos ? Above : Sides);
        hits.push_back({o, ct});
      }
      if (!pushed) break;
    }
    return fl;
  };

  // Steps of at most half the radius, so a normal walking speed cannot pass through a wall.
  const float len = glm::length(delta);
  const float maxStep = std::max(0.02f, rt_.shape.radius * 0.5f);
  // A zero delta still runs one step, which refreshes the ground contact. With radius 0.58 a move
  // of 1 takes 4 steps of 0.25.
  const int n = len < 1e-7f ? 1 : std::clamp(int(std::ceil(len / maxStep)), 1, 256);
  Vec3 step = delta / float(n);
  unsigned flags = 0;
  for (int i = 0; i < n; ++i) {
    s.translate(step);
    flags |= resolve(s, step, flags);
  }

  const Vec3 moved = s.center - c0;
  t.setPosition(start + moved);
  w.sync(*this);
  st_.grounded = flags & Below;
  st_.flags = flags;
  const double dt = Time::deltaTime();
  st_.velocity = dt > 0 ? moved / float(dt) : Vec3(0.f);

  // One report per collider touched; contact starts are judged against the previous frame.
  const uint64_t frame = Time::frameCount();
  if (frame != st_.touchFrame) {
    // Several moves in one frame share touchNow. From frame 10 to 11 the lists swap; from 10 to 13
    // the old touches are dropped, so contacts count as new.
    if (frame == st_.touchFrame + 1)
      st_.touchPrev.swap(st_.touchNow);
    else
      st_.touchPrev.clear();
    st_.touchNow.clear();
    st_.touchFrame = frame;
  }
  std::vector<Hit> unique;
  for (auto& h : hits)
    if (std::none_of(unique.begin(), unique.end(), [&](const Hit& u) { return u.c == h.c; })) unique.push_back(h);
  Ref<CharacterMover> self(this);
  for (auto& h : unique) {
    if (!self || h.c->rt_.slot < 0) continue;
    const uint64_t id = h.c->rt_.id;
    auto has = [id](const std::vector<uint64_t>& v) { return std::find(v.begin(), v.end(), id) != v.end(); };
    // Must be worked out before the id joins touchNow, or no contact would ever count as started.
    bool started = !has(st_.touchPrev) && !has(st_.touchNow);
    if (!has(st_.touchNow)) st_.touchNow.push_back(id);
    Vec3 other(0.f);
    if (Rigidbody* b = h.c->rt_.body) other = b->velocity;
    Collision mine{h.c, &h.c->gameObject(), h.ct.point, h.ct.normal, st_.velocity - other};
    if (onHit) onHit(mine);
    // onHit runs on every move, the collision events only when a contact starts. self is tested
    // again after each callback before members are used.
    if (!started || !self || h.c->rt_.slot < 0) continue;
    w.deliverCollision(*this, mine);
    if (!self || h.c->rt_.slot < 0) continue;
    w.deliverCollision(*h.c, {this, &gameObject(), h.ct.point, -h.ct.normal, other - st_.velocity});
  }
  return flags;
}

}  // namespace ct
