/*
 * Keeps registered colliders in a hash grid, answers ray and sphere queries from it, and moves
 * bodies in fixed steps with push-out, hinge joints and enter, stay and exit events. A collider's
 * cached shape, box and owner are refreshed by sync, and queries and steps begin with syncAll so
 * that they read current poses. A step integrates bodies in registration order, solves joints,
 * refreshes moving colliders, and then calls handlers. Removal leaves null holes in the lists
 * until compact closes them. Ids grow with registration and settle ordering, so results do not
 * depend on how cells happen to be filled.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ct {
namespace {

constexpr float kCell = 4.f;                 // broad-phase grid cell, metres
// A box covering 8 x 8 x 8 cells, about 32 m a side, is exactly 512 and still goes in the grid;
// one more cell along an axis makes it big. gatherNear uses the same limit to choose between
// visiting cells and scanning every collider.
constexpr int64_t kMaxCells = 512;           // bigger colliders sit in one list checked by everyone
// Moving colliders share the grid with the static ones: a move that stays within its cells costs a
// comparison, one that crosses a cell border re-files it.
constexpr float kMargin = 0.01f;             // contacts are noticed this far before they touch
constexpr int kIterations = 3;               // push-out passes per (sub)step
constexpr int kJointIterations = 8;
// Clamping to this many cells keeps the float to int conversion in range, and it is below 2^20,
// which lets cellKey give each clamped cell its own key.
constexpr float kCellLimit = 1e6f;
constexpr size_t kShapeChecksPerStep = 1024; // settled colliders whose shape settings a step compares

// Floor, not truncation, so cells stay equally wide across zero: x = -0.5 falls in cell -1 and x =
// 9 in cell 2. Truncating would merge the two cells around zero.
glm::ivec3 cellOf(const Vec3& p) {
  Vec3 c = glm::clamp(glm::floor(p / kCell), Vec3(-kCellLimit), Vec3(kCellLimit));
  return glm::ivec3(c);
}

// Packs three 21-bit fields into one key. The bias of 2^20 makes negative cells non-negative
// first: -1 becomes 1048575 and 0 becomes 1048576. Coordinates beyond the range cellOf produces
// would wrap and share keys.
uint64_t cellKey(int x, int y, int z) {
  auto u = [](int v) { return uint64_t(uint32_t(v + (1 << 20)) & 0x1fffffu); };
  return (u(x) << 42) | (u(y) << 21) | u(z);
}

bool finite(const phys::Aabb& b) {
  return std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.lo.z) && std::isfinite(b.hi.x) &&
         std::isfinite(b.hi.y) && std::isfinite(b.hi.z);
}

// Both corners are included, so equal corners count as one cell. The product is taken in 64 bits:
// the widest clamped range is 2000001 cells per axis, whose cube is about 8.0e18 and still fits.
int64_t cellCount(const glm::ivec3& lo, const glm::ivec3& hi) {
  return int64_t(hi.x - lo.x + 1) * int64_t(hi.y - lo.y + 1) * int64_t(hi.z - lo.z + 1);
}

// Removes the first match and keeps the order of the rest; a value that is absent is ignored.
template <class T> void eraseValue(std::vector<T>& v, const T& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// Components may outlive the world, so their slots go back to -1. The remove functions return
// early on such a slot instead of indexing lists that no longer exist.
PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_)
    if (c) c->rt_.slot = -1, c->rt_.id = 0;
  for (Rigidbody* b : bodies_)
    if (b) b->rt_.slot = -1;
  for (HingeJoint* j : joints_)
    if (j) j->rt_.slot = -1;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& c) {
  auto& r = c.rt_;
  // A slot of zero or more means registered, so adding twice does nothing.
  if (r.slot >= 0) return;
  r.slot = int32_t(colliders_.size());
  // Ids are handed out in increasing order and not reused, which makes them fit as sort keys and
  // as halves of pair keys. Zero marks a collider that is not registered.
  r.id = ++nextId_;
  r.built = false;
  r.attachEpoch = 0;
  r.owner = nullptr;
  r.body = nullptr;
  r.inGrid = false;
  r.dirty = false;
  r.fresh = true;
  colliders_.push_back(&c);
  fresh_.push_back(&c);
  c.watchTransform(true);
  // With built and inGrid false, this first sync builds the shape, finds the owner and files the
  // collider in the grid.
  sync(c);
}

// Records the move and leaves the work to the next syncAll, so many moves between two syncs cost
// one rebuild. Call it only while dirty is false: the push does not look for an existing entry,
// and removeCollider erases just one.
void PhysicsWorld::noteMoved(Collider& c) {
  c.rt_.dirty = true;
  dirty_.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c, bool silent) {
  auto& r = c.rt_;
  if (r.slot < 0) return;
  c.watchTransform(false);
  if (r.dirty) eraseValue(dirty_, &c), r.dirty = false;
  if (r.fresh) eraseValue(fresh_, &c), r.fresh = false;
  // Must run while the stored cell range and big flag still describe where the collider was filed.
  gridRemove(c);
  if (r.owner) movingChanged_ = true;
  eraseValue(moving_, &c);
  if (r.body) eraseValue(r.body->rt_.colliders, &c);
  // The entry becomes a hole instead of being erased, so the slots of later colliders stay valid
  // until compact renumbers them.
  colliders_[size_t(r.slot)] = nullptr;
  collidersDirty_ = true;
  // Cleared before any exit event goes out, so a handler that removes this collider again returns
  // at once.
  r.slot = -1;
  const uint64_t id = r.id;
  // remove_if keeps the remaining keys in order, which the binary search in contactEvents relies
  // on.
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [id](const Key& k) { return k.first == id || k.second == id; }),
                  touching_.end());
  // Silent removal forgets the overlap pairs without telling anyone. Otherwise endPairsOf reports
  // them as exits, and it needs the id, which is why the id is zeroed after this block.
  if (silent) {
    for (auto it = live_.begin(); it != live_.end();)
      it = (it->first.first == id || it->first.second == id) ? live_.erase(it) : std::next(it);
  } else {
    endPairsOf(c);
  }
  r.id = 0;
  r.owner = nullptr;
  r.body = nullptr;
}

void PhysicsWorld::addBody(Rigidbody& b) {
  if (b.rt_.slot >= 0) return;
  b.rt_.slot = int32_t(bodies_.size());
  bodies_.push_back(&b);
}

// The colliders' own owner and body pointers are not touched here. They are looked up again by
// attach, which sync runs once attachEpoch_ has changed.
void PhysicsWorld::removeBody(Rigidbody& b) {
  if (b.rt_.slot < 0) return;
  bodies_[size_t(b.rt_.slot)] = nullptr;
  b.rt_.slot = -1;
  b.rt_.colliders.clear();
  bodiesDirty_ = true;
}

void PhysicsWorld::addJoint(HingeJoint& j) {
  if (j.rt_.slot >= 0) return;
  j.rt_.slot = int32_t(joints_.size());
  joints_.push_back(&j);
}

void PhysicsWorld::removeJoint(HingeJoint& j) {
  if (j.rt_.slot < 0) return;
  joints_[size_t(j.rt_.slot)] = nullptr;
  j.rt_.slot = -1;
  jointsDirty_ = true;
}

// Holes left by removals are not counted, so the result can be smaller than the list.
size_t PhysicsWorld::colliderCount() const {
  return size_t(std::count_if(colliders_.begin(), colliders_.end(), [](Collider* c) { return c != nullptr; }));
}

// Closes the holes while keeping registration order: A, null, B becomes A, B. It must not run
// while another loop is indexing one of these lists.
void PhysicsWorld::compact() {
  auto pack = [](auto& list, auto slotOf) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]) {
        list[w] = list[i];
        // The slot has to follow the move, since removal indexes the list by it; B in the example
        // goes from slot 2 to slot 1.
        slotOf(list[w]) = int32_t(w);
        ++w;
      }
    list.resize(w);
  };
  if (collidersDirty_) pack(colliders_, [](Collider* c) -> int32_t& { return c->rt_.slot; });
  if (bodiesDirty_) pack(bodies_, [](Rigidbody* b) -> int32_t& { return b->rt_.slot; });
  if (jointsDirty_) pack(joints_, [](HingeJoint* j) -> int32_t& { return j->rt_.slot; });
  collidersDirty_ = bodiesDirty_ = jointsDirty_ = false;
}

// Writes both rows to keep the table symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2
// of row 5, so layersCollide may read either one. Layer numbers wrap at 32, so 33 acts as 1.
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  a &= 31, b &= 31;
  if (ignore) {
    layerMask_[size_t(a)] &= ~(1u << b);
    layerMask_[size_t(b)] &= ~(1u << a);
  } else {
    layerMask_[size_t(a)] |= 1u << b;
    layerMask_[size_t(b)] |= 1u << a;
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const { return (layerMask_[size_t(a & 31)] >> (b & 31)) & 1u; }

// ---------------------------------------------------------------- shapes and the grid

void PhysicsWorld::sync(Collider& c) {
  // Decides separately whether the shape must be rebuilt (moved) and whether the parent chain
  // changed so that another owner may apply (chain). Both are found by comparing local transforms
  // with the copy taken at the last build, without computing a world matrix when nothing changed.
  auto& r = c.rt_;
  const GameObject& o = c.gameObject();
  bool moved = !r.built, chain = !r.built;
  auto differs = [](const Collider::Level& l, const GameObject* g) {
    const Transform& t = g->transform();
    return l.p != t.localPosition() || l.r != t.localRotation() || l.s != t.localScale();
  };
  if (!moved) {
    if (r.self.obj != &o) {
      moved = chain = true;
    } else if (differs(r.self, &o)) {
      moved = true;
    } else {
      size_t i = 0;
      for (const GameObject* g = o.parent(); g; g = g->parent(), ++i) {
        if (i >= r.up.size() || r.up[i].obj != g) {
          moved = chain = true;
          break;
        }
        if (differs(r.up[i], g)) {
          moved = true;
          break;
        }
      }
      // The walk ran out of parents before the saved list did: with three saved ancestors and two
      // now, i ends at 2 and the chain has become shorter.
      if (!moved && i != r.up.size()) moved = chain = true;
    }
  }
  // Size settings can change without any transform moving, so they are compared as well.
  std::array<float, 8> params = c.shapeParams();
  if (params != r.params) moved = true;
  if (moved) {
    auto level = [](const GameObject* g) {
      const Transform& t = g->transform();
      return Collider::Level{g, t.localPosition(), t.localScale(), t.localRotation()};
    };
    // The saved levels and the shape are renewed together; if one lagged behind, a later sync
    // would compare against a pose the shape does not have.
    r.self = level(&o);
    r.up.clear();
    for (const GameObject* g = o.parent(); g; g = g->parent()) r.up.push_back(level(g));
    r.params = params;
    r.shape = c.buildShape(o.transform().localToWorld());
    r.box = r.shape.bounds();
    r.built = true;
  }
  bool reattached = false;
  if (chain || r.attachEpoch != attachEpoch_) {
    Component* before = r.owner;
    attach(c);
    reattached = before != r.owner;
    // Going from no owner to one adds the collider to moving_, and losing the owner takes it out.
    // A change from one owner to another leaves it in the list, but movingChanged_ still makes the
    // per-body lists rebuild.
    if (reattached && r.slot >= 0) {
      if (r.owner && !before) moving_.push_back(&c);
      if (!r.owner && before) eraseValue(moving_, &c);
      movingChanged_ = true;
    }
  }
  // An unregistered collider gets its shape and owner refreshed but stays out of the grid.
  if (r.slot < 0) return;
  if (!r.inGrid) {
    gridInsert(c);
  } else if (moved) {
    bool big = !finite(r.box);
    glm::ivec3 lo{0}, hi{0};
    if (!big) {
      lo = cellOf(r.box.lo);
      hi = cellOf(r.box.hi);
      big = cellCount(lo, hi) > kMaxCells;
    }
    // Re-filing is needed only if the cell range or the big flag differs. A box spanning x 0.5 to
    // 1.5 that moves to 2.5 to 3.5 stays in cell 0 and costs a comparison; at 3.5 to 4.5 it spans
    // cells 0 and 1 and is filed again.
    if (big != r.big || (!big && (lo != r.cellLo || hi != r.cellHi))) {
      gridRemove(c);
      gridInsert(c);
    }
  }
}

// Walks from the collider's own object towards the root and stops at the first registered body or
// mover, so the nearest one wins. If one object holds both, component order decides.
void PhysicsWorld::attach(Collider& c) {
  auto& r = c.rt_;
  r.attachEpoch = attachEpoch_;
  r.owner = nullptr;
  r.body = nullptr;
  for (const GameObject* g = &c.gameObject(); g && !r.owner; g = g->parent()) {
    for (auto& comp : g->components()) {
      if (!comp) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rt_.slot >= 0) {
        r.owner = rb;
        r.body = rb;
        break;
      }
      if (auto* m = dynamic_cast<CharacterMover*>(comp.get()); m && m->rt_.slot >= 0) {
        // body stays null for a mover, so participates has no detectCollisions flag to ask, and
        // integrate treats such a collider as having zero velocity.
        r.owner = m;
        break;
      }
    }
  }
}

void PhysicsWorld::gridInsert(Collider& c) {
  auto& r = c.rt_;
  r.inGrid = true;
  r.big = false;
  // An infinite or NaN box has no usable cell range, so it joins the big list that every grid
  // query and ray checks.
  if (!finite(r.box)) {
    r.big = true;
  } else {
    r.cellLo = cellOf(r.box.lo);
    r.cellHi = cellOf(r.box.hi);
    r.big = cellCount(r.cellLo, r.cellHi) > kMaxCells;
  }
  if (r.big) {
    bigStatics_.push_back(&c);
    return;
  }
  // High below low means that nothing has been filed yet. Afterwards the bounds only grow;
  // gridRemove does not shrink them, so they may cover empty cells but do not miss a filed one.
  if (gridHi_.x < gridLo_.x) {
    gridLo_ = r.cellLo;
    gridHi_ = r.cellHi;
  } else {
    gridLo_ = glm::min(gridLo_, r.cellLo);
    gridHi_ = glm::max(gridHi_, r.cellHi);
  }
  for (int x = r.cellLo.x; x <= r.cellHi.x; ++x)
    for (int y = r.cellLo.y; y <= r.cellHi.y; ++y)
      for (int z = r.cellLo.z; z <= r.cellHi.z; ++z) cells_[cellKey(x, y, z)].push_back(&c);
}

// Walks the stored cell range, not the current box, so sync may update the box first and still
// find all the old entries.
void PhysicsWorld::gridRemove(Collider& c) {
  auto& r = c.rt_;
  if (!r.inGrid) return;
  r.inGrid = false;
  if (r.big) {
    eraseValue(bigStatics_, &c);
    return;
  }
  for (int x = r.cellLo.x; x <= r.cellHi.x; ++x)
    for (int y = r.cellLo.y; y <= r.cellHi.y; ++y)
      for (int z = r.cellLo.z; z <= r.cellHi.z; ++z) {
        auto it = cells_.find(cellKey(x, y, z));
        if (it == cells_.end()) continue;
        auto& v = it->second;
        auto f = std::find(v.begin(), v.end(), &c);
        if (f != v.end()) {
          *f = v.back();
          // Swapping with the last entry makes removal cheap but scrambles the order inside a
          // cell, which is one reason the queries order their results by id.
          v.pop_back();
        }
        // Empty cells are dropped so the map holds just the occupied ones; v must not be used
        // after this.
        if (v.empty()) cells_.erase(it);
      }
}

// Brings lists, shapes and owners up to date. When the attach epoch has moved, every collider is
// synced, which also covers the dirty ones; otherwise the dirty and fresh lists are enough.
void PhysicsWorld::syncAll() {
  if (collidersDirty_ || bodiesDirty_ || jointsDirty_) {
    compact();
    movingChanged_ = true;
  }
  if (syncedEpoch_ != attachEpoch_) {
    // A body or mover came or went: any collider may move with something else now.
    syncedEpoch_ = attachEpoch_;
    for (Collider* c : dirty_) c->rt_.dirty = false;
    dirty_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (Collider* c = colliders_[i]) sync(*c);
    movingChanged_ = true;
  } else {
    for (size_t i = 0; i < dirty_.size(); ++i) {
      Collider* c = dirty_[i];
      c->rt_.dirty = false;
      sync(*c);
    }
    dirty_.clear();
    // Fresh colliders stay in this list until the next fixedStep, so settings changed just after
    // creation are seen by queries made before that step.
    for (size_t i = 0; i < fresh_.size(); ++i) sync(*fresh_[i]);
  }
  if (movingChanged_) rebuildMoving();
}

void PhysicsWorld::rebuildMoving() {
  movingChanged_ = false;
  // Moving colliders in registration order, and each body's own list.
  moving_.clear();
  // The per-body lists are derived from the body pointers set by attach, so they are emptied
  // before refilling; otherwise each rebuild would add duplicates.
  for (Rigidbody* b : bodies_)
    if (b) b->rt_.colliders.clear();
  for (Collider* c : colliders_) {
    if (!c || !c->rt_.owner) continue;
    moving_.push_back(c);
    if (c->rt_.body) c->rt_.body->rt_.colliders.push_back(c);
  }
}

// Colliders that are static or belong to a mover take part whenever they are registered.
bool PhysicsWorld::participates(const Collider& c) const {
  return c.rt_.slot >= 0 && (!c.rt_.body || c.rt_.body->detectCollisions);
}

void PhysicsWorld::nextStamp() {
  // A new stamp marks all colliders as unvisited without touching them. When the counter wraps to
  // zero, old stamps could match again and hide a collider, so they are reset and counting
  // restarts at 1.
  if (++stamp_ == 0) {
    for (Collider* c : colliders_)
      if (c) c->rt_.stamp = 0;
    stamp_ = 1;
  }
}

// Collects colliders whose boxes touch the given box, in no particular order. Triggers and
// colliders that do not participate are included; callers filter them.
void PhysicsWorld::gatherNear(const phys::Aabb& box, std::vector<Collider*>& out) {
  out.clear();
  nextStamp();
  auto take = [&](Collider* c) {
    if (c->rt_.stamp == stamp_) return;
    // Stamped before the box test, so a collider spread over many cells is tested once even if it
    // fails.
    c->rt_.stamp = stamp_;
    if (c->rt_.box.overlaps(box)) out.push_back(c);
  };
  glm::ivec3 lo = cellOf(box.lo), hi = cellOf(box.hi);
  // When the box is not finite or spans too many cells, scanning the collider list replaces the
  // cell walk.
  if (!finite(box) || cellCount(lo, hi) > kMaxCells) {
    for (Collider* c : colliders_)
      if (c) take(c);
  } else {
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) {
          auto it = cells_.find(cellKey(x, y, z));
          if (it == cells_.end()) continue;
          for (Collider* c : it->second) take(c);
        }
    for (Collider* c : bigStatics_) take(c);
  }
}

// Keeps the participating solids that do not belong to self. A negative layer skips the layer
// test, which integrate uses because its shapes may lie on different layers and it tests them one
// by one.
void PhysicsWorld::gatherSolids(const phys::Aabb& box, const Component* self, int layer, std::vector<Collider*>& out) {
  gatherNear(box, out);
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](Collider* c) {
                             return c->isTrigger || !participates(*c) || (self && c->rt_.owner == self) ||
                                    (layer >= 0 && !layersCollide(layer, c->gameObject().layer()));
                           }),
            out.end());
  // Push-out results depend on the order in which solids are handled, so id order keeps them
  // repeatable.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->rt_.id < b->rt_.id; });
}

// ---------------------------------------------------------------- queries

template <class F> void PhysicsWorld::walkRay(const Vec3& origin, const Vec3& d, float maxDist, F&& visit) {
  // Shows visit each candidate at most once and takes its return value as the new distance limit,
  // so a caller looking for the nearest hit can end the walk early.
  nextStamp();
  float limit = maxDist;
  auto take = [&](Collider* c) {
    if (c->rt_.stamp == stamp_) return;
    c->rt_.stamp = stamp_;
    limit = visit(c);
  };
  // Big colliders are in no cell, so they go first; a hit among them already shortens the grid
  // walk.
  for (Collider* c : bigStatics_) take(c);
  if (gridHi_.x < gridLo_.x) return;
  // The ray's stretch inside the cells in use, then cell by cell (3-D DDA), nearest first.
  const Vec3 lo = Vec3(gridLo_) * kCell, hi = Vec3(gridHi_ + 1) * kCell;
  float t0 = 0, t1 = limit;
  for (int a = 0; a < 3; ++a) {
    // The ray runs parallel to this pair of planes: either it stays outside them and meets no cell
    // in use, or this axis sets no limit.
    if (std::fabs(d[a]) < 1e-12f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return;
      continue;
    }
    float ta = (lo[a] - origin[a]) / d[a], tb = (hi[a] - origin[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t0 <= t1)) return;
  // Rounding at the entry point can land one cell outside the bounds, hence the clamp.
  glm::ivec3 cell = glm::clamp(cellOf(origin + d * t0), gridLo_, gridHi_);
  glm::ivec3 step;
  Vec3 next, delta;
  for (int a = 0; a < 3; ++a) {
    if (d[a] > 1e-12f) {
      step[a] = 1;
      // next is the distance along the ray to the coming cell border on this axis, and delta the
      // distance between borders. From x = 1 with direction 1, next is 3 and delta is 4, so
      // borders are met at 3, 7, 11.
      next[a] = ((float(cell[a]) + 1.f) * kCell - origin[a]) / d[a];
      delta[a] = kCell / d[a];
    } else if (d[a] < -1e-12f) {
      step[a] = -1;
      next[a] = (float(cell[a]) * kCell - origin[a]) / d[a];
      delta[a] = -kCell / d[a];
    } else {
      step[a] = 0;
      next[a] = delta[a] = std::numeric_limits<float>::infinity();
    }
  }
  for (;;) {
    auto it = cells_.find(cellKey(cell.x, cell.y, cell.z));
    if (it != cells_.end())
      for (Collider* c : it->second) take(c);
    int a = next.x < next.y ? (next.x < next.z ? 0 : 2) : (next.y < next.z ? 1 : 2);
    // Whatever the next cells hold starts beyond the nearest hit so far.
    if (next[a] > std::min(limit, t1)) return;
    cell[a] += step[a];
    // Nothing is filed outside the bounds, and a straight ray that leaves them does not come back.
    if (cell[a] < gridLo_[a] || cell[a] > gridHi_[a]) return;
    next[a] += delta[a];
  }
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDist, RaycastHit& hit, uint32_t layerMask, QueryTriggers q) {
  float len = glm::length(ray.direction);
  // Written as a negation so that a NaN distance is refused too. On failure hit is left as it was.
  if (len < 1e-9f || !(maxDist > 0)) return false;
  syncAll();
  const Vec3 d = ray.direction / len;
  const Vec3 inv = 1.f / d;
  bool found = false;
  float best = maxDist;
  uint64_t bestId = 0;
  // Returning best lets walkRay stop after the nearest hit. Cells that begin exactly at that
  // distance are still visited, which the tie rule needs.
  walkRay(ray.origin, d, maxDist, [&](Collider* c) {
    if (!participates(*c) || !(layerMask & Physics::layerBit(c->gameObject().layer())) ||
        (c->isTrigger && q == QueryTriggers::Ignore) || !phys::rayHitsAabb(c->rt_.box, ray.origin, inv, best))
      return best;
    float t;
    Vec3 n;
    // Equal distances go to the first registered, whatever order the cells give them in.
    if (phys::raycast(c->rt_.shape, ray.origin, d, best, t, n) &&
        (!found || t < best || (t == best && c->rt_.id < bestId))) {
      found = true;
      best = t;
      bestId = c->rt_.id;
      hit = {c, &c->gameObject(), ray.origin + d * t, n, t};
    }
    return best;
  });
  return found;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDist, uint32_t layerMask, QueryTriggers q) {
  std::vector<RaycastHit> out;
  float len = glm::length(ray.direction);
  if (len < 1e-9f || !(maxDist > 0)) return out;
  syncAll();
  const Vec3 d = ray.direction / len;
  const Vec3 inv = 1.f / d;
  // The limit returned is maxDist every time, so hits do not shorten the walk and all of them are
  // collected.
  walkRay(ray.origin, d, maxDist, [&](Collider* c) {
    if (!participates(*c) || !(layerMask & Physics::layerBit(c->gameObject().layer())) ||
        (c->isTrigger && q == QueryTriggers::Ignore) || !phys::rayHitsAabb(c->rt_.box, ray.origin, inv, maxDist))
      return maxDist;
    float t;
    Vec3 n;
    if (phys::raycast(c->rt_.shape, ray.origin, d, maxDist, t, n))
      out.push_back({c, &c->gameObject(), ray.origin + d * t, n, t});
    return maxDist;
  });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->rt_.id < b.collider->rt_.id;
  });
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers q) {
  std::vector<Collider*> out;
  syncAll();
  phys::Shape s = phys::Shape::sphere(center, radius);
  phys::Aabb box = s.bounds();
  // scratch_ is shared by the queries and the step, so its contents hold only until the next
  // gather.
  gatherNear(box, scratch_);
  for (Collider* c : scratch_) {
    if (!participates(*c)) continue;
    if (!(layerMask & Physics::layerBit(c->gameObject().layer()))) continue;
    if (c->isTrigger && q == QueryTriggers::Ignore) continue;
    if (phys::overlaps(s, c->rt_.shape)) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->rt_.id < b->rt_.id; });
  return out;
}

bool Physics::raycast(const Vec3& origin, const Vec3& dir, float maxDist, RaycastHit& hit, uint32_t layerMask,
                      QueryTriggers q) {
  return world().raycast(Ray{origin, dir}, maxDist, hit, layerMask, q);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixedStep(double dtd) {
  const float dt = float(dtd);
  if (dt <= 0) return;
  syncAll();
  // Shape settings are plain fields, so a slice of the settled colliders is compared each step: an
  // edit is noticed within a step or a few, however many colliders there are.
  if (size_t n = colliders_.size()) {
    // With 3000 colliders, 1024 are compared per step and a full round takes three steps.
    for (size_t k = 0, budget = std::min(n, kShapeChecksPerStep); k < budget; ++k) {
      Collider* c = colliders_[paramCursor_++ % n];
      // Owned colliders are skipped because the sync over moving_ below compares their settings
      // every step.
      if (c && !c->rt_.owner && c->shapeParams() != c->rt_.params) sync(*c);
    }
  }
  for (Collider* c : fresh_) c->rt_.fresh = false;
  fresh_.clear();
  contacts_.clear();
  // Bodies move one after another, and each syncs its colliders at the end, so later bodies meet
  // earlier ones at their new places.
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (Rigidbody* b = bodies_[i]) integrate(*b, dt);
  solveJoints(dt);
  // A body nested under another is carried by its parent without its own colliders being synced
  // there. The event passes below need current boxes and shapes for those too.
  for (Collider* c : moving_) sync(*c);
  // Handlers run after the movement loops are finished. A collider they remove is taken out of
  // moving_ at once, so triggerPass does not meet it.
  contactEvents();
  triggerPass();
}

void PhysicsWorld::integrate(Rigidbody& b, float dt) {
  auto& r = b.rt_;
  Transform& t = b.transform();
  // Kinematic bodies jump to their target without push-out and discard accumulated forces. Their
  // speed is derived from the distance covered, so moving 0.1 m in 0.02 s makes others feel 5 m/s;
  // the target is used once.
  if (b.isKinematic) {
    Vec3 before = t.position();
    if (r.hasTarget) t.setPosition(r.target);
    if (r.hasTargetRot) t.setRotation(r.targetRot);
    r.hasTarget = r.hasTargetRot = false;
    r.force = r.impulse = Vec3(0.f);
    r.contactVelocity = (t.position() - before) / dt;
    for (Collider* c : r.colliders) sync(*c);
    return;
  }
  const float m = std::max(b.mass, 1e-6f);
  Vec3 v = b.velocity;
  if (b.useGravity) v += gravity * dt;
  // Force is spread over the step while an impulse acts in full: with mass 2 and dt 0.02, a force
  // of 10 adds 0.1 m/s and an impulse of 10 adds 5 m/s.
  v += r.force / m * dt + r.impulse / m;
  r.force = r.impulse = Vec3(0.f);
  // This form cannot reverse the motion: drag 100 at dt 0.02 scales speed by 1/3, where 1 - drag *
  // dt would give -1.
  if (b.drag > 0) v *= 1.f / (1.f + b.drag * dt);
  auto freeze = [&](Vec3& x) {
    if (b.constraints & RigidbodyConstraints::FreezePositionX) x.x = 0;
    if (b.constraints & RigidbodyConstraints::FreezePositionY) x.y = 0;
    if (b.constraints & RigidbodyConstraints::FreezePositionZ) x.z = 0;
  };
  freeze(v);
  // Kept from before any contact changes v, because events report the speed at impact.
  r.contactVelocity = v;
  const Vec3 pos0 = t.position();

  // The body's solid shapes, moved together.
  std::vector<Collider*> own;
  for (Collider* c : r.colliders)
    if (!c->isTrigger) own.push_back(c);
  // With nothing solid to collide, the body moves freely, but its triggers still have to follow.
  if (!b.detectCollisions || own.empty()) {
    t.setPosition(pos0 + v * dt);
    b.velocity = v;
    for (Collider* c : r.colliders) sync(*c);
    return;
  }
  std::vector<phys::Shape> shapes;
  phys::Aabb sweep = own[0]->rt_.box;
  float ext = 1e9f;
  for (Collider* c : own) {
    shapes.push_back(c->rt_.shape);
    // The box covers both the start and the unobstructed end of the move, so one gather serves all
    // substeps.
    sweep = sweep.merged(c->rt_.box).merged(c->rt_.box.translated(v * dt));
    ext = std::min(ext, c->rt_.shape.minExtent());
  }
  gatherSolids(sweep.expanded(kMargin + 0.05f), &b, -1, scratch_);
  std::vector<Collider*> solids = scratch_;

  // Continuous modes cut a fast move into steps no longer than half the body's thinnest extent.
  int n = 1;
  // A 0.55 m move with a thinnest extent of 0.25 m gives 0.55 / 0.125 = 4.4, hence 5 substeps of
  // 0.11 m. The cap of 16 bounds the cost, so very fast moves take longer substeps.
  if (b.collisionDetection != CollisionDetection::Discrete && ext > 1e-4f)
    n = std::clamp(int(std::ceil(glm::length(v * dt) / (0.5f * ext))), 1, 16);

  Vec3 moved(0.f);
  // Shape copies move together while moved sums the travel and the pushes; the transform is
  // written once, after the loop.
  auto shift = [&](const Vec3& d) {
    for (auto& s : shapes) s.translate(d);
    moved += d;
  };
  for (int step = 0; step < n && !solids.empty(); ++step) {
    shift(v * (dt / float(n)));
    // Leaving one solid can press the body into another, so passes repeat until one makes no push
    // or the count runs out.
    for (int it = 0; it < kIterations; ++it) {
      bool pushed = false;
      for (size_t k = 0; k < own.size(); ++k) {
        const int layer = own[k]->gameObject().layer();
        for (Collider* s : solids) {
          if (!layersCollide(layer, s->gameObject().layer())) continue;
          phys::Contact c;
          // Testing a shape grown by kMargin keeps a resting body in contact from step to step. A
          // reported depth of 0.03 means a real push of 0.02, while 0.004 is recorded as a contact
          // without any push.
          if (!phys::penetration(shapes[k].inflated(kMargin), s->rt_.shape, c)) continue;
          Vec3 vb(0.f);
          // A kinematic body's motion is measured in contactVelocity, so that is read instead of
          // its velocity field.
          if (Rigidbody* ob = s->rt_.body) vb = ob->isKinematic ? ob->rt_.contactVelocity : ob->velocity;
          uint64_t ia = own[k]->rt_.id, ib = s->rt_.id;
          // The smaller id goes first so both bodies produce the same key. One pair may be
          // recorded several times in a step; contactEvents keeps the first.
          contacts_.push_back({{std::min(ia, ib), std::max(ia, ib)}, own[k], s, c.point, c.normal, r.contactVelocity, vb});
          float depth = c.depth - kMargin;
          if (depth > 0) {
            shift(c.normal * depth);
            pushed = true;
          }
          // Stop moving into the surface, and lose some sliding speed to friction.
          float vn = glm::dot(v - vb, c.normal);
          // Only approach is cancelled; a separating body keeps its speed. The other body's
          // velocity is not changed here.
          if (vn < 0) {
            v -= c.normal * vn;
            Vec3 rel = v - vb;
            Vec3 vt = rel - c.normal * glm::dot(rel, c.normal);
            // Friction takes off at most the speed there is: with friction 0.5 and vn = -4, drop
            // is 2, so sliding at 5 becomes 3 and sliding at 1.5 stops instead of reversing.
            float tl = glm::length(vt), drop = b.friction * -vn;
            v -= tl > drop ? vt * (drop / tl) : vt;
          }
        }
      }
      if (!pushed) break;
    }
  }
  // The substep loop does not run without solids, so the whole move is applied here.
  if (solids.empty()) moved = v * dt;
  // Contact response may have put speed back on a frozen axis.
  freeze(v);
  t.setPosition(pos0 + moved);
  b.velocity = v;
  for (Collider* c : r.colliders) sync(*c);
}

// Holds each joint's origin at its starting distance from an axis through the connected body or
// anchor. It corrects positions, not rotations, and sweeps several times because fixing one joint
// disturbs others that share a body.
void PhysicsWorld::solveJoints(float dt) {
  struct Link {
    HingeJoint* j;
    Rigidbody *own, *other;
  };
  std::vector<Link> links;
  for (HingeJoint* j : joints_) {
    if (!j || !j->isActiveAndEnabled()) continue;
    Rigidbody* own = j->getComponent<Rigidbody>();
    if (own && own->rt_.slot < 0) own = nullptr;
    Rigidbody* other = j->connectedBody.get();
    if (other && other->rt_.slot < 0) other = nullptr;
    auto& r = j->rt_;
    Vec3 pA = j->transform().position();
    // The rest pose is taken on first use and again when the connected body changes. The offset is
    // split along the axis and across it: with the axis on x, an offset of (3, 4, 0) gives axial 3
    // and length 4.
    if (!r.configured || r.configuredWith != other) {
      if (!other && j->autoConfigureConnectedAnchor) j->connectedAnchor = j->transform().transformPoint(j->anchor);
      Vec3 pB = other ? other->position() : j->connectedAnchor;
      Vec3 ax = j->transform().rotation() * j->axis;
      r.worldAxis = glm::length(ax) > 1e-6f ? glm::normalize(ax) : Vec3(1, 0, 0);
      Vec3 off = pA - pB;
      r.axial = glm::dot(off, r.worldAxis);
      r.length = glm::length(off - r.worldAxis * r.axial);
      r.configured = true;
      r.configuredWith = other;
    }
    links.push_back({j, own, other});
  }
  if (links.empty()) return;
  std::vector<Rigidbody*> moved;
  for (int it = 0; it < kJointIterations; ++it) {
    for (auto& l : links) {
      float wA = l.own ? l.own->inverseMass() : 0.f, wB = l.other ? l.other->inverseMass() : 0.f;
      // Neither side can move, and dividing by the weight sum below would fail.
      if (wA + wB <= 0) continue;
      auto& r = l.j->rt_;
      Vec3 pA = l.j->transform().position();
      Vec3 pB = l.other ? l.other->position() : l.j->connectedAnchor;
      Vec3 off = pA - pB;
      Vec3 perp = off - r.worldAxis * glm::dot(off, r.worldAxis);
      float pl = glm::length(perp);
      // With the joint on its axis no direction is defined, so one is made up. The small downward
      // term keeps the vector non-zero when the axis is z, where the cross product vanishes.
      Vec3 dir = pl > 1e-6f ? perp / pl : glm::normalize(glm::cross(r.worldAxis, Vec3(0, 0, 1)) + Vec3(0, -1e-3f, 0));
      // The wanted offset minus the present one. With the axis on z, axial 0 and length 2, an
      // offset of (3, 0, 0) gives (-1, 0, 0).
      Vec3 fix = r.worldAxis * r.axial + dir * r.length - off;
      if (glm::dot(fix, fix) < 1e-12f) continue;
      auto apply = [&](Rigidbody* b, const Vec3& d) {
        b->transform().setPosition(b->position() + d);
        b->velocity += d / dt;  // position-based: the correction becomes velocity
        if (std::find(moved.begin(), moved.end(), b) == moved.end()) moved.push_back(b);
      };
      // The correction is shared by inverse mass so the lighter body moves more: weights 1 and 0.5
      // split it into 2/3 and 1/3, in opposite directions.
      if (wA > 0) apply(l.own, fix * (wA / (wA + wB)));
      if (wB > 0) apply(l.other, -fix * (wB / (wA + wB)));
    }
  }
  // The sweeps read transforms only, so colliders are synced once at the end.
  for (Rigidbody* b : moved)
    for (Collider* c : b->rt_.colliders) sync(*c);
}

// ---------------------------------------------------------------- events

void PhysicsWorld::deliverCollision(Collider& receiver, const Collision& c) {
  GameObject& o = receiver.gameObject();
  if (!o.activeInHierarchy()) return;
  Ref<GameObject> keep(&o);
  o.forEachComponent([&](Component& comp) {
    // Checked before every component, because the handler just called may have destroyed or
    // deactivated the object.
    if (keep && o.activeInHierarchy() && comp.enabled()) comp.onCollisionEnter(c);
  });
}

// The stable sort keeps records of one pair in the order they were made, so unique leaves the
// earliest. A pair is reported when it was not touching in the previous step; if 1-4 touched
// before and 1-4 and 2-7 touch now, only 2-7 starts.
void PhysicsWorld::contactEvents() {
  std::stable_sort(contacts_.begin(), contacts_.end(), [](const ContactRec& a, const ContactRec& b) { return a.key < b.key; });
  contacts_.erase(std::unique(contacts_.begin(), contacts_.end(), [](const ContactRec& a, const ContactRec& b) { return a.key == b.key; }),
                  contacts_.end());
  std::vector<Key> now;
  std::vector<ContactRec> starts;
  for (auto& c : contacts_) {
    now.push_back(c.key);
    if (!std::binary_search(touching_.begin(), touching_.end(), c.key)) starts.push_back(c);
  }
  // Replaced before handlers run, so a removal inside one prunes the new list. It is sorted
  // because contacts_ was.
  touching_ = std::move(now);
  for (auto& c : starts) {
    Ref<Collider> a(c.a), b(c.b);
    if (!a || !b || c.a->rt_.slot < 0 || c.b->rt_.slot < 0) continue;
    deliverCollision(*c.a, {c.b, &c.b->gameObject(), c.point, c.normal, c.va - c.vb});
    // The first handler may have destroyed or unregistered either side. The second side then gets
    // the normal and relative velocity negated, as seen from it.
    if (!a || !b || c.a->rt_.slot < 0 || c.b->rt_.slot < 0) continue;
    deliverCollision(*c.b, {c.a, &c.a->gameObject(), c.point, -c.normal, c.vb - c.va});
  }
}

void PhysicsWorld::triggerPass() {
  struct Found {
    Key key;
    Collider *a, *b;
  };
  std::vector<Found> found;
  // Starting from moving colliders means that two static ones are not paired.
  for (size_t i = 0; i < moving_.size(); ++i) {
    Collider* m = moving_[i];
    if (!participates(*m)) continue;
    gatherNear(m->rt_.box, scratch_);
    for (Collider* c : scratch_) {
      if (c == m || (!m->isTrigger && !c->isTrigger) || !participates(*c)) continue;
      if (c->rt_.owner) {
        if (c->rt_.owner == m->rt_.owner) continue;  // parts of one body or mover
        // When both move, the pair is kept from the lower id: 3 finds 9, and 9 skips 3.
        if (c->rt_.id < m->rt_.id) continue;         // found from the other side
      }
      if (!layersCollide(m->gameObject().layer(), c->gameObject().layer())) continue;
      if (!phys::overlaps(m->rt_.shape, c->rt_.shape)) continue;
      if (m->rt_.id < c->rt_.id)
        found.push_back({{m->rt_.id, c->rt_.id}, m, c});
      else
        found.push_back({{c->rt_.id, m->rt_.id}, c, m});
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());

  // Merge with the pairs of the last step, in key order.
  struct Event {
    Ev ev;
    Key key;
    Pair pair;
  };
  std::vector<Event> events;
  // Two sorted sequences are walked together. With 1-5 and 2-6 live and 2-6 and 3-4 found, the
  // events are exit, stay, enter. They are listed first and sent later because handlers may change
  // live_.
  auto it = live_.begin();
  size_t j = 0;
  while (it != live_.end() || j < found.size()) {
    if (j == found.size() || (it != live_.end() && it->first < found[j].key)) {
      events.push_back({Ev::Exit, it->first, {}});
      ++it;
    } else if (it == live_.end() || found[j].key < it->first) {
      events.push_back({Ev::Enter, found[j].key, {Ref<Collider>(found[j].a), Ref<Collider>(found[j].b)}});
      ++j;
    } else {
      events.push_back({Ev::Stay, it->first, {}});
      ++it, ++j;
    }
  }

  // While this is set, removals inside handlers queue their exits, and flushExits sends them after
  // the current event and not in the middle of it.
  dispatching_ = true;
  for (auto& e : events) {
    if (e.ev == Ev::Enter) {
      Collider *a = e.pair.a.get(), *b = e.pair.b.get();
      if (!a || !b || a->rt_.slot < 0 || b->rt_.slot < 0) continue;
      // Stored before delivery, so if a handler removes one side, endPairsOf finds the pair and
      // its exit follows the enter.
      live_[e.key] = e.pair;
      deliver(Ev::Enter, *a, *b);
    } else {
      auto f = live_.find(e.key);
      if (f == live_.end()) continue;  // already ended when a side went away
      Pair p = f->second;
      if (e.ev == Ev::Exit) live_.erase(f);
      if (p.a && p.b) deliver(e.ev, *p.a, *p.b);
    }
    flushExits();
  }
  dispatching_ = false;
}

void PhysicsWorld::deliver(Ev ev, Collider& a, Collider& b) {
  Ref<Collider> ra(&a), rb(&b);
  auto side = [&](Collider& self, const Ref<Collider>& other) {
    GameObject& o = self.gameObject();
    // Objects in the scene being unloaded get no events, though the other side still may.
    if (!o.activeInHierarchy() || (unloading_ && o.scene() == unloading_)) return;
    Ref<GameObject> keep(&o);
    o.forEachComponent([&](Component& comp) {
      if (!keep || !other || !o.activeInHierarchy() || !comp.enabled()) return;
      switch (ev) {
        case Ev::Enter: comp.onTriggerEnter(*other); break;
        case Ev::Stay: comp.onTriggerStay(*other); break;
        case Ev::Exit: comp.onTriggerExit(*other); break;
      }
    });
  };
  side(a, rb);
  // The second side hears of the event only if both colliders survived the first side's handlers.
  if (ra && rb) side(b, ra);
}

// Pairs leave live_ before their exits are sent, so triggerPass cannot end the same pair again.
void PhysicsWorld::endPairsOf(Collider& c) {
  const uint64_t id = c.rt_.id;
  for (auto it = live_.begin(); it != live_.end();) {
    if (it->first.first == id || it->first.second == id) {
      pendingExits_.push_back(it->second);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
  if (!dispatching_) flushExits();
}

void PhysicsWorld::flushExits() {
  if (pendingExits_.empty()) return;
  bool was = dispatching_;
  dispatching_ = true;  // exits caused by these exits queue up behind them
  // Handlers can append to the queue, so the size is read each time and the pair is copied before
  // the storage can move.
  for (size_t i = 0; i < pendingExits_.size(); ++i) {
    Pair p = pendingExits_[i];
    if (p.a && p.b) deliver(Ev::Exit, *p.a, *p.b);
  }
  pendingExits_.clear();
  dispatching_ = was;
}

}  // namespace ct
