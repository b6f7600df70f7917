#include "platform/core/log.h"
#include "platform/nav/nav.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

constexpr int kCorridorPolys = 512;
constexpr int kStepCorners = 4;
constexpr int kAllCorners = 64;
// A transform further than this from where the agent left it was moved by someone else.
constexpr float kMovedTolerance = 1e-3f;
// How far the reachable end may lie from the request before it counts as unreachable.
constexpr float kReachSlack = 0.5f;

Vec3 v3(const float* p) { return Vec3(p[0], p[1], p[2]); }

}  // namespace

NavAgent::NavAgent() : corridor_(std::make_unique<dtPathCorridor>()) { corridor_->init(kCorridorPolys); }

NavAgent::NavAgent(const NavAgent& o)
    : Component(o),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance),
      baseOffset(o.baseOffset),
      isStopped(o.isStopped),
      updateRotation(o.updateRotation),
      autoBraking(o.autoBraking),
      corridor_(std::make_unique<dtPathCorridor>()) {
  corridor_->init(kCorridorPolys);
}

NavAgent::~NavAgent() {
  if (world_) world_->removeAgent(*this);
}

void NavAgent::onEnable() {
  clearRuntime();
  world_ = &Engine::current().system<NavWorld>();
  world_->addAgent(*this);
}

void NavAgent::onDisable() {
  if (world_) world_->removeAgent(*this);
  world_ = nullptr;
  clearRuntime();
}

void NavAgent::clearRuntime() {
  hasTarget_ = pending_ = hasPath_ = complete_ = placed_ = everPlaced_ = offMeshLogged_ = false;
  velocity_ = Vec3(0.f);
  curSpeed_ = 0;
}

bool NavAgent::setDestination(const Vec3& target) {
  if (!world_ || !isActiveAndEnabled()) return false;
  // Asking again for the destination already being walked to keeps the path (and its log line).
  if (!pending_ && hasTarget_ && hasPath_ && glm::all(glm::lessThan(glm::abs(target - requested_), Vec3(1e-4f))))
    return true;
  requested_ = target;
  hasTarget_ = true;
  pending_ = true;
  return true;
}

Vec3 NavAgent::destination() const { return hasTarget_ ? requested_ : gameObject().transform().position(); }

Vec3 NavAgent::velocity() const { return world_ && !isStopped ? velocity_ : Vec3(0.f); }

bool NavAgent::hasPath() {
  if (world_ && (pending_ || generation_ != world_->generation())) sync(*world_);
  return hasPath_;
}

bool NavAgent::pathComplete() { return hasPath() && complete_; }

Vec3 NavAgent::pathEnd() { return hasPath() ? pathEnd_ : gameObject().transform().position(); }

float NavAgent::remainingDistance() {
  if (!world_ || !sync(*world_) || !hasPath_) return 0.f;
  float cv[kAllCorners * 3];
  unsigned char cf[kAllCorners];
  dtPolyRef cp[kAllCorners];
  int n = corridor_->findCorners(cv, cf, cp, kAllCorners, world_->query_, world_->filter_.get());
  float d = 0;
  Vec3 at = pos_;
  for (int i = 0; i < n; ++i) {
    d += glm::distance(at, v3(cv + i * 3));
    at = v3(cv + i * 3);
  }
  return d;
}

void NavAgent::resetPath() {
  hasTarget_ = pending_ = hasPath_ = complete_ = false;
  curSpeed_ = 0;
  velocity_ = Vec3(0.f);
}

bool NavAgent::warp(const Vec3& pos) {
  if (!world_ || !isActiveAndEnabled()) return false;
  world_->ensureBaked();
  resetPath();
  return place(*world_, pos, 5.f, true);
}

bool NavAgent::place(NavWorld& w, const Vec3& pos, float radius, bool snapObject) {
  Vec3 on;
  dtPolyRef ref = w.nearestPoly(pos - Vec3(0, baseOffset, 0), on, radius);
  generation_ = w.generation();
  if (!ref) {
    placed_ = false;
    return false;
  }
  corridor_->reset(ref, &on.x);
  pos_ = on;
  placed_ = everPlaced_ = true;
  offMeshLogged_ = false;
  if (snapObject)
    writeTransform(on);
  else
    written_ = gameObject().transform().position();
  return true;
}

void NavAgent::writeTransform(const Vec3& meshPos) {
  Transform& t = gameObject().transform();
  t.setPosition(meshPos + Vec3(0, baseOffset, 0));
  written_ = t.position();
}

bool NavAgent::sync(NavWorld& w) {
  w.ensureBaked();
  if (!w.query_) {
    placed_ = hasPath_ = false;
    pending_ = hasTarget_;
    return false;
  }
  Vec3 at = gameObject().transform().position();
  bool stale = generation_ != w.generation();
  bool moved = placed_ && glm::any(glm::greaterThan(glm::abs(at - written_), Vec3(kMovedTolerance)));
  if (stale && placed_ && !moved && (hasPath_ ? complete_ : !hasTarget_) &&
      corridor_->isValid(corridor_->getPathCount(), w.query_, w.filter_.get())) {
    // The re-bake swapped only tiles this agent's path does not touch (theirs would carry new
    // refs): it walks on. A path short of its goal is searched again, a change may have opened it.
    generation_ = w.generation();
    stale = false;
  }
  if (!placed_ || stale || moved) {
    // Only the first placement snaps the object; after an outside move or a re-bake the agent
    // leaves the object where it is until it walks again.
    bool first = !placed_ && !everPlaced_;
    if (hasTarget_) pending_ = true;  // re-plan from the new spot
    hasPath_ = false;
    if (!place(w, at, 2.f, first)) {
      if (!offMeshLogged_)
        log::warn("NavAgent '{}' is not on the navmesh at ({:.2f}, {:.2f}, {:.2f})", name(), at.x, at.y, at.z);
      offMeshLogged_ = true;
      return false;
    }
  }
  if (pending_) resolve(w);
  return true;
}

void NavAgent::resolve(NavWorld& w) {
  pending_ = false;
  NavWorld::PathResult r;
  if (!w.searchPath(corridor_->getFirstPoly(), pos_, requested_, r)) {
    hasPath_ = complete_ = false;
    log::warn("NavAgent '{}': no path to ({:.2f}, {:.2f}, {:.2f})", name(), requested_.x, requested_.y, requested_.z);
    return;
  }
  corridor_->reset(r.polys.front(), &pos_.x);
  corridor_->setCorridor(&r.end.x, r.polys.data(), static_cast<int>(r.polys.size()));
  hasPath_ = true;
  pathEnd_ = r.end;
  Vec3 gap = r.end - requested_;
  float slack = std::max(kReachSlack, stoppingDistance);
  complete_ = r.complete && glm::length(Vec2(gap.x, gap.z)) <= slack && std::abs(gap.y) <= w.settings.agentHeight;
  if (!complete_)
    log::warn("NavAgent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is unreachable; going to the nearest reachable "
              "point ({:.2f}, {:.2f}, {:.2f})",
              name(), requested_.x, requested_.y, requested_.z, r.end.x, r.end.y, r.end.z);
}

void NavAgent::step(NavWorld& w, float dt) {
  if (!sync(w)) {
    velocity_ = Vec3(0.f);
    curSpeed_ = 0;
    return;
  }
  if (dt <= 0) return;  // paused: hold everything as it is
  if (isStopped || !hasPath_) {
    velocity_ = Vec3(0.f);
    curSpeed_ = 0;
    return;
  }
  dtNavMeshQuery* q = w.query_;
  const dtQueryFilter* f = w.filter_.get();
  float cv[kStepCorners * 3];
  unsigned char cf[kStepCorners];
  dtPolyRef cp[kStepCorners];
  int n = corridor_->findCorners(cv, cf, cp, kStepCorners, q, f);

  float rem = 0;
  Vec3 at = pos_;
  for (int i = 0; i < n; ++i) {
    rem += glm::distance(at, v3(cv + i * 3));
    at = v3(cv + i * 3);
  }
  const bool endInSight = n == 0 || (cf[n - 1] & DT_STRAIGHTPATH_END);
  const float stopAt = std::max(stoppingDistance, 0.f);
  if (endInSight && rem <= stopAt + 1e-4f) {
    velocity_ = Vec3(0.f);
    curSpeed_ = 0;
    return;
  }

  float want = std::max(speed, 0.f);
  if (autoBraking && endInSight) want = std::min(want, std::sqrt(2.f * std::max(acceleration, 0.f) * (rem - stopAt)));
  if (acceleration <= 0 || want < curSpeed_)
    curSpeed_ = want;
  else
    curSpeed_ = std::min(want, curSpeed_ + acceleration * dt);
  float left = curSpeed_ * dt;
  if (endInSight) left = std::min(left, rem - stopAt);

  // Walk the corners one leg at a time so a long step does not cut across a wall.
  const Vec3 from = pos_;
  const dtPolyRef firstPoly = corridor_->getFirstPoly();
  for (int leg = 0; leg < 4 && left > 1e-6f && n > 0; ++leg) {
    Vec3 corner = v3(cv);
    float d = glm::distance(pos_, corner);
    Vec3 target = d <= left ? corner : pos_ + (corner - pos_) * (left / d);
    corridor_->movePosition(&target.x, q, f);
    pos_ = v3(corridor_->getPos());
    if (d > left) break;
    left -= d;
    n = corridor_->findCorners(cv, cf, cp, kStepCorners, q, f);
  }
  // Entering a polygon can leave the corridor running round a vertex several polygons share (a
  // tile corner above all) and back, with the agent rocking on the spot: a short local search
  // from the new polygon cuts such a detour out.
  if (corridor_->getFirstPoly() != firstPoly) corridor_->optimizePathTopology(q, f);
  velocity_ = (pos_ - from) / dt;
  writeTransform(pos_);

  if (updateRotation) {
    Vec2 dir(pos_.x - from.x, pos_.z - from.z);
    if (glm::length(dir) > 1e-5f) {
      Transform& t = gameObject().transform();
      Vec3 fwd = t.forward();
      float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
      float goal = glm::degrees(std::atan2(dir.x, dir.y));
      float delta = std::remainder(goal - yaw, 360.f);
      float turn = std::max(angularSpeed, 0.f) * dt;
      yaw += std::clamp(delta, -turn, turn);
      t.setRotation(eulerDeg(0, yaw, 0));
    }
  }
}

}  // namespace ct
