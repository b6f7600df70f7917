#include "platform/nav/nav.h"

#include "platform/core/log.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <sys/resource.h>

#include <chrono>
#include <mutex>
#include <string>
#include <cmath>
#include <type_traits>

namespace ct {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "the header keeps polygon refs as unsigned");

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kQueryNodes = 4096;

// Recast's own messages become warnings in the game log, written by the main thread once the
// bake is taken in (a bake may run on a worker).
class BuildContext : public rcContext {
 public:
  explicit BuildContext(std::vector<std::string>& out) : rcContext(true), out_(&out) {}

 protected:
  void doLog(const rcLogCategory cat, const char* msg, const int) override {
    if (cat == RC_LOG_ERROR || cat == RC_LOG_WARNING) out_->emplace_back(msg);
  }

 private:
  std::vector<std::string>* out_;
};

struct Box {
  Mat4 toLocal;      // world -> unit box [-0.5, 0.5]^3
  Vec3 lo, hi;       // world bounds
  bool walkableTop;  // top face gentle enough to walk on
};

bool makeBox(const Transform& t, const Vec3& size, const Vec3& center, float maxSlopeDeg, Box& out) {
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) return false;
  Mat4 m = t.localToWorld() * glm::translate(Mat4(1.f), center) * glm::scale(Mat4(1.f), size);
  float det = glm::determinant(Mat4(m));
  if (std::abs(det) < 1e-12f) return false;
  out.toLocal = glm::inverse(m);
  out.lo = Vec3(1e30f);
  out.hi = Vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    Vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    Vec3 w = Vec3(m * Vec4(c, 1.f));
    out.lo = glm::min(out.lo, w);
    out.hi = glm::max(out.hi, w);
  }
  // Normal of the top face in world space: inverse-transpose of the box matrix applied to +y.
  Vec3 n = glm::normalize(Vec3(glm::transpose(out.toLocal) * Vec4(0, 1, 0, 0)));
  out.walkableTop = n.y >= std::cos(glm::radians(maxSlopeDeg));
  return true;
}

// Where the vertical line through (x, z) enters and leaves the box; exitTop when it leaves
// through the top face.
bool columnThrough(const Box& b, float x, float z, float& y0, float& y1, bool& exitTop) {
  Vec3 a = Vec3(b.toLocal * Vec4(x, 0, z, 1));
  Vec3 d = Vec3(b.toLocal * Vec4(0, 1, 0, 0));
  float tmin = -1e30f, tmax = 1e30f;
  int exitAxis = -1;
  float exitSide = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -0.5f || a[i] > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - a[i]) / d[i], t1 = (0.5f - a[i]) / d[i];
    float s1 = 0.5f;
    if (t0 > t1) std::swap(t0, t1), s1 = -0.5f;
    tmin = std::max(tmin, t0);
    if (t1 < tmax) tmax = t1, exitAxis = i, exitSide = s1;
  }
  if (tmin > tmax) return false;
  y0 = tmin;
  y1 = tmax;
  exitTop = exitAxis == 1 && exitSide > 0;
  return true;
}

template <class F> void forColumns(const rcHeightfield& hf, const Box& b, F&& fn) {
  int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - hf.bmin[0]) / hf.cs)));
  int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.hi.x - hf.bmin[0]) / hf.cs)));
  int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - hf.bmin[2]) / hf.cs)));
  int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.hi.z - hf.bmin[2]) / hf.cs)));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      float wx = hf.bmin[0] + (x + 0.5f) * hf.cs, wz = hf.bmin[2] + (z + 0.5f) * hf.cs;
      float y0, y1;
      bool top;
      if (columnThrough(b, wx, wz, y0, y1, top)) fn(x, z, y0, y1, top);
    }
}

// The same for obstacles, but a cell counts when the box covers any part of it: a wall thinner
// than a cell that falls between two cell centres must still cut the floor.
template <class F> void forTouchedColumns(const rcHeightfield& hf, const Box& b, F&& fn) {
  int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - hf.bmin[0]) / hf.cs)));
  int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.hi.x - hf.bmin[0]) / hf.cs)));
  int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - hf.bmin[2]) / hf.cs)));
  int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.hi.z - hf.bmin[2]) / hf.cs)));
  const float q = hf.cs * 0.49f;
  const float offsets[5][2] = {{0, 0}, {-q, -q}, {q, -q}, {-q, q}, {q, q}};
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const float cx = hf.bmin[0] + (x + 0.5f) * hf.cs, cz = hf.bmin[2] + (z + 0.5f) * hf.cs;
      float lo = 1e30f, hi = -1e30f;
      for (const auto& o : offsets) {
        float y0, y1;
        bool top;
        if (columnThrough(b, cx + o[0], cz + o[1], y0, y1, top)) lo = std::min(lo, y0), hi = std::max(hi, y1);
      }
      if (lo <= hi) fn(x, z, lo, hi, false);
    }
}

// Owns the intermediate Recast data of one bake.
struct BakeScratch {
  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  ~BakeScratch() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

// ---- geometry components ----

static void touchWorld() {
  if (Engine::exists())
    if (auto* w = Engine::current().findSystem<NavWorld>()) w->markDirty();
}

void NavSurface::onEnable() { Engine::current().system<NavWorld>().markDirty(); }
void NavSurface::onDisable() { touchWorld(); }
void NavObstacle::onEnable() { Engine::current().system<NavWorld>().markDirty(); }
void NavObstacle::onDisable() { touchWorld(); }

// ---- world ----

NavWorld::NavWorld() : filter_(std::make_unique<dtQueryFilter>()) {}

NavWorld::~NavWorld() {
  dropPending();
  for (NavAgent* a : agents_) a->world_ = nullptr;
  clearMesh();
}

void NavWorld::clearMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  polyCount_ = 0;
}

namespace {

struct Geometry {
  NavBakeSettings settings;
  std::vector<Box> floors, blocks;
  uint64_t key = 0;  // hash of all of the above
};

uint64_t mix(uint64_t h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

uint64_t keyOf(const Geometry& g) {
  uint64_t h = 14695981039346656037ull;
  h = mix(h, &g.settings, sizeof g.settings);
  for (const auto* list : {&g.floors, &g.blocks}) {
    size_t n = list->size();
    h = mix(h, &n, sizeof n);
    for (const Box& b : *list) {
      h = mix(h, &b.toLocal, sizeof b.toLocal);
      h = mix(h, &b.walkableTop, sizeof b.walkableTop);
    }
  }
  return h;
}

// The Recast/Detour work of a bake: reads only its own copy of the geometry, so it may run on a
// worker thread.
std::shared_ptr<NavBake> build(const Geometry& g) {
  auto out = std::make_shared<NavBake>();
  out->key = g.key;
  auto t0 = std::chrono::steady_clock::now();
  const NavBakeSettings& s = g.settings;
  const auto& floors = g.floors;
  const auto& blocks = g.blocks;
  out->surfaces = floors.size();
  out->obstacles = blocks.size();
  if (floors.empty()) return out;

  Vec3 lo(1e30f), hi(-1e30f);
  for (auto& b : floors) lo = glm::min(lo, b.lo), hi = glm::max(hi, b.hi);
  hi.y += s.agentHeight;
  const float cs = s.cellSize, ch = s.cellHeight;
  const int walkHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  const int walkClimb = static_cast<int>(std::floor(s.agentClimb / ch));
  const int walkRadius = static_cast<int>(std::ceil(s.agentRadius / cs - 1e-4f));

  BuildContext ctx(out->messages);
  BakeScratch b;
  int w = 0, h = 0;
  rcCalcGridSize(&lo.x, &hi.x, cs, &w, &h);
  if (!rcCreateHeightfield(&ctx, *b.hf, w, h, &lo.x, &hi.x, cs, ch)) return out;

  // Floors go in as solid columns so thick slabs and ramps have no hollow inside.
  for (auto& f : floors)
    forColumns(*b.hf, f, [&](int x, int z, float y0, float y1, bool top) {
      int smin = std::clamp(static_cast<int>(std::floor((y0 - lo.y) / ch + 1e-3f)), 0, RC_SPAN_MAX_HEIGHT - 1);
      int smax = std::clamp(static_cast<int>(std::ceil((y1 - lo.y) / ch - 1e-3f)), smin + 1, RC_SPAN_MAX_HEIGHT);
      unsigned char area = top && f.walkableTop ? RC_WALKABLE_AREA : RC_NULL_AREA;
      rcAddSpan(&ctx, *b.hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area, walkClimb);
    });
  // Obstacles knock out every floor span they stand on or hang too low above.
  for (auto& o : blocks)
    forTouchedColumns(*b.hf, o, [&](int x, int z, float y0, float y1, bool) {
      for (rcSpan* sp = b.hf->spans[x + z * b.hf->width]; sp; sp = sp->next) {
        float top = lo.y + sp->smax * ch;
        if (y1 > top + ch * 0.5f && y0 < top + s.agentHeight) sp->area = RC_NULL_AREA;
      }
    });

  rcFilterLowHangingWalkableObstacles(&ctx, walkClimb, *b.hf);
  rcFilterLedgeSpans(&ctx, walkHeight, walkClimb, *b.hf);
  rcFilterWalkableLowHeightSpans(&ctx, walkHeight, *b.hf);
  if (!rcBuildCompactHeightfield(&ctx, walkHeight, walkClimb, *b.hf, *b.chf)) return out;
  if (!rcErodeWalkableArea(&ctx, walkRadius, *b.chf)) return out;
  if (!rcBuildDistanceField(&ctx, *b.chf)) return out;
  const int minRegion = std::max(1, static_cast<int>(s.minIslandArea / (cs * cs)));
  if (!rcBuildRegions(&ctx, *b.chf, 0, minRegion, 400)) return out;
  if (!rcBuildContours(&ctx, *b.chf, 1.3f, static_cast<int>(12.f / cs), *b.cset)) return out;
  if (!rcBuildPolyMesh(&ctx, *b.cset, DT_VERTS_PER_POLYGON, *b.pmesh)) return out;
  if (!rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cs * 6, ch, *b.dmesh)) return out;
  if (b.pmesh->npolys == 0) {
    out->messages.emplace_back("no walkable area");
    return out;
  }
  for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p{};
  p.verts = b.pmesh->verts;
  p.vertCount = b.pmesh->nverts;
  p.polys = b.pmesh->polys;
  p.polyAreas = b.pmesh->areas;
  p.polyFlags = b.pmesh->flags;
  p.polyCount = b.pmesh->npolys;
  p.nvp = b.pmesh->nvp;
  p.detailMeshes = b.dmesh->meshes;
  p.detailVerts = b.dmesh->verts;
  p.detailVertsCount = b.dmesh->nverts;
  p.detailTris = b.dmesh->tris;
  p.detailTriCount = b.dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, b.pmesh->bmin);
  rcVcopy(p.bmax, b.pmesh->bmax);
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    out->messages.push_back("could not build the mesh data (" + std::to_string(b.pmesh->npolys) + " polygons)");
    return out;
  }
  out->data.assign(data, data + size);
  dtFree(data);
  out->polygons = b.pmesh->npolys;
  out->ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return out;
}

// Bakes by geometry, so a level entered again (a replay, the next run of a test) costs nothing.
class BakeCache {
 public:
  std::shared_ptr<NavBake> find(uint64_t key) {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& b : list_)
      if (b->key == key) return b;
    return nullptr;
  }
  void put(std::shared_ptr<NavBake> b) {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& x : list_)
      if (x->key == b->key) return;
    list_.push_back(std::move(b));
    if (list_.size() > 8) list_.erase(list_.begin());
  }

 private:
  std::mutex m_;
  std::vector<std::shared_ptr<NavBake>> list_;
};

BakeCache& bakeCache() {
  static BakeCache c;
  return c;
}

Geometry collect(const NavBakeSettings& s) {
  Geometry g;
  g.settings = s;
  Engine& e = Engine::current();
  for (NavSurface* c : e.findComponents<NavSurface>()) {
    Box b;
    if (c->enabled() && makeBox(c->transform(), c->size, c->center, s.maxSlopeDeg, b)) g.floors.push_back(b);
  }
  for (NavObstacle* c : e.findComponents<NavObstacle>()) {
    Box b;
    if (c->enabled() && makeBox(c->transform(), c->size, c->center, s.maxSlopeDeg, b)) g.blocks.push_back(b);
  }
  g.key = keyOf(g);
  return g;
}

}  // namespace

bool NavWorld::bake() {
  dropPending();
  dirty_ = false;
  Geometry g = collect(settings);
  std::shared_ptr<NavBake> r = g.floors.empty() ? nullptr : bakeCache().find(g.key);
  if (!r) r = build(g);
  return install(*r);
}

void NavWorld::endFrame() {
  // Geometry switched on or off this frame: bake it on a worker while the next frames run, so the
  // first path query finds it ready instead of paying for it. What the query sees is the same
  // either way (it waits for the bake if it comes too soon).
  if (!dirty_ || pending_.valid()) return;
  Geometry g = collect(settings);
  if (g.floors.empty()) return;
  dirty_ = false;
  if (auto hit = bakeCache().find(g.key)) {
    std::promise<std::shared_ptr<NavBake>> ready;
    ready.set_value(hit);
    pending_ = ready.get_future();
    return;
  }
  pending_ = std::async(std::launch::async, [g = std::move(g)] {
    // Behind the frame's own threads (the renderer's included): a slower bake, not a slower frame.
    // On Linux the nice value is the calling thread's own.
    setpriority(PRIO_PROCESS, 0, 10);
    return build(g);
  });
}

void NavWorld::dropPending() {
  if (pending_.valid()) pending_.get();  // joins the worker; its result is stale
}

bool NavWorld::install(const NavBake& r) {
  clearMesh();
  ++generation_;
  for (const auto& m : r.messages) log::warn("navmesh bake: {}", m);
  if (r.data.empty()) return false;
  if (r.ms > 0) bakeCache().put(std::make_shared<NavBake>(r));
  auto* data = static_cast<unsigned char*>(dtAlloc(int(r.data.size()), DT_ALLOC_PERM));
  std::copy(r.data.begin(), r.data.end(), data);
  mesh_ = dtAllocNavMesh();
  if (dtStatusFailed(mesh_->init(data, int(r.data.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    clearMesh();
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    clearMesh();
    return false;
  }
  polyCount_ = r.polygons;
  log::debug("navmesh baked: {} polygons from {} surfaces and {} obstacles in {:.1f} ms", polyCount_, r.surfaces,
             r.obstacles, r.ms);
  return true;
}

void NavWorld::ensureBaked() {
  if (dirty_) {
    bake();  // changed again since the worker's copy was taken (or never handed out)
  } else if (pending_.valid()) {
    std::shared_ptr<NavBake> r = pending_.get();
    install(*r);
  }
}

bool NavWorld::hasMesh() {
  ensureBaked();
  return query_ != nullptr;
}

void NavWorld::sceneLoaded(Scene&) { bake(); }

void NavWorld::sceneUnloading(Scene&) {
  // The next scene bakes its own; nothing walks on the old floors meanwhile.
  dropPending();
  clearMesh();
  ++generation_;
  dirty_ = true;
}

void NavWorld::lateFrame(double dt, double) {
  if (agents_.empty()) return;
  ensureBaked();
  for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->step(*this, static_cast<float>(dt));
}

unsigned NavWorld::nearestPoly(const Vec3& pos, Vec3& out, float wideRadius) {
  if (!query_) return 0;
  const float tight[3] = {settings.agentRadius + settings.cellSize * 2, settings.agentHeight, settings.agentRadius + settings.cellSize * 2};
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&pos.x, tight, filter_.get(), &ref, nearest);
  if (!ref && wideRadius > tight[0]) {
    const float wide[3] = {wideRadius, std::max(wideRadius, settings.agentHeight), wideRadius};
    query_->findNearestPoly(&pos.x, wide, filter_.get(), &ref, nearest);
  }
  if (ref) out = Vec3(nearest[0], nearest[1], nearest[2]);
  return ref;
}

bool NavWorld::searchPath(unsigned startRef, const Vec3& start, const Vec3& target, PathResult& out) {
  ++pathSearches_;
  out.polys.clear();
  Vec3 end;
  dtPolyRef endRef = nearestPoly(target, end, 1000.f);
  if (!startRef || !endRef) return false;
  out.polys.resize(kMaxPathPolys);
  int n = 0;
  dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), out.polys.data(), &n, kMaxPathPolys);
  out.polys.resize(static_cast<size_t>(std::max(n, 0)));
  if (dtStatusFailed(st) || n == 0) return false;
  out.start = start;
  out.complete = !(st & DT_PARTIAL_RESULT) && out.polys.back() == endRef;
  if (out.complete) {
    out.end = end;
  } else {
    float c[3];
    query_->closestPointOnPoly(out.polys.back(), &target.x, c, nullptr);
    out.end = Vec3(c[0], c[1], c[2]);
  }
  return true;
}

std::optional<Vec3> NavWorld::nearestPoint(const Vec3& pos, float searchRadius) {
  ensureBaked();
  Vec3 out;
  if (!nearestPoly(pos, out, searchRadius)) return std::nullopt;
  return out;
}

std::vector<Vec3> NavWorld::findPath(const Vec3& from, const Vec3& to, bool* reachesTarget) {
  if (reachesTarget) *reachesTarget = false;
  ensureBaked();
  Vec3 start;
  dtPolyRef startRef = nearestPoly(from, start, 5.f);
  PathResult r;
  if (!searchPath(startRef, start, to, r)) return {};
  std::vector<float> pts(kMaxPathPolys * 3);
  int n = 0;
  query_->findStraightPath(&r.start.x, &r.end.x, r.polys.data(), static_cast<int>(r.polys.size()), pts.data(),
                           nullptr, nullptr, &n, kMaxPathPolys);
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
  if (reachesTarget) *reachesTarget = r.complete;
  return out;
}

void NavWorld::addAgent(NavAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavWorld::removeAgent(NavAgent& a) {
  auto it = std::find(agents_.begin(), agents_.end(), &a);
  if (it != agents_.end()) {
    *it = agents_.back();
    agents_.pop_back();
  }
}

}  // namespace ct
