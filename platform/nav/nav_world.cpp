#include "platform/nav/nav.h"

#include "platform/core/log.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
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

// ---- tiles ----

namespace {

struct Geometry {
  NavBakeSettings settings;
  std::vector<Box> floors, blocks;
};

// What one tile is baked from: the boxes reaching into it or its border.
struct TilePlan {
  int x = 0, z = 0;
  uint64_t key = 0;
  std::vector<int> floors, blocks;  // into Geometry
};

// A baked tile: Detour's data for it and what to report about it.
struct NavTile {
  int x = 0, z = 0;
  uint64_t key = 0;
  std::vector<unsigned char> data;  // empty when nothing in the tile is walkable
  int polygons = 0;
  std::vector<std::string> messages;  // Recast's warnings
};

uint64_t coordKey(int x, int z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

uint64_t mix(uint64_t h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

// Tile (0, 0) sits about the world's origin, its borders a cell off round numbers: levels are laid
// out on round coordinates, and a walk straight along a tile border is the one place Detour's
// corridors can fold back on themselves.
struct Grid {
  float width;   // of a tile, m
  float origin;  // of tile (0, 0) on x and z
  int border;    // cells baked around a tile so its edges see the geometry beyond them
  int walkHeight, walkClimb, walkRadius;
  explicit Grid(const NavBakeSettings& s)
      : width(static_cast<float>(std::max(s.tileCells, 8)) * s.cellSize),
        walkHeight(static_cast<int>(std::ceil(s.agentHeight / s.cellHeight))),
        walkClimb(static_cast<int>(std::floor(s.agentClimb / s.cellHeight))),
        walkRadius(static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f))) {
    border = walkRadius + 3;
    origin = -static_cast<float>(std::max(s.tileCells, 8) / 2 + 1) * s.cellSize;
  }
  int cells(const NavBakeSettings& s) const { return std::max(s.tileCells, 8); }
};

// Every tile some floor covers, with the boxes that reach into it and its border. A box moved,
// added or removed changes the key of exactly the tiles its old or new bounds reach.
std::vector<TilePlan> planTiles(const Geometry& g) {
  const Grid grid(g.settings);
  const float pad = static_cast<float>(grid.border) * g.settings.cellSize;
  std::unordered_map<uint64_t, TilePlan> tiles;
  auto range = [&](const Box& b, float margin, int& x0, int& x1, int& z0, int& z1) {
    x0 = static_cast<int>(std::floor((b.lo.x - margin - grid.origin) / grid.width));
    x1 = static_cast<int>(std::floor((b.hi.x + margin - grid.origin) / grid.width));
    z0 = static_cast<int>(std::floor((b.lo.z - margin - grid.origin) / grid.width));
    z1 = static_cast<int>(std::floor((b.hi.z + margin - grid.origin) / grid.width));
  };
  int x0, x1, z0, z1;
  // A tile exists where a floor lies inside it; floors only in its border still go into its bake.
  for (const Box& f : g.floors) {
    range(f, 0, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        TilePlan& t = tiles[coordKey(x, z)];
        t.x = x, t.z = z;
      }
  }
  for (size_t i = 0; i < g.floors.size(); ++i) {
    range(g.floors[i], pad, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (auto it = tiles.find(coordKey(x, z)); it != tiles.end()) it->second.floors.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < g.blocks.size(); ++i) {
    range(g.blocks[i], pad, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (auto it = tiles.find(coordKey(x, z)); it != tiles.end()) it->second.blocks.push_back(static_cast<int>(i));
  }
  std::vector<TilePlan> out;
  out.reserve(tiles.size());
  for (auto& [_, t] : tiles) {
    uint64_t h = 14695981039346656037ull;
    h = mix(h, &g.settings, sizeof g.settings);
    h = mix(h, &t.x, sizeof t.x);
    h = mix(h, &t.z, sizeof t.z);
    for (const auto* list : {&t.floors, &t.blocks}) {
      size_t n = list->size();
      h = mix(h, &n, sizeof n);
      for (int i : *list) {
        const Box& b = list == &t.floors ? g.floors[size_t(i)] : g.blocks[size_t(i)];
        h = mix(h, &b.toLocal, sizeof b.toLocal);
        h = mix(h, &b.walkableTop, sizeof b.walkableTop);
      }
    }
    t.key = h;
    out.push_back(std::move(t));
  }
  std::sort(out.begin(), out.end(), [](const TilePlan& a, const TilePlan& b) { return a.z != b.z ? a.z < b.z : a.x < b.x; });
  return out;
}

// The Recast/Detour work for one tile: reads only its own copy of the geometry, so it may run on
// a worker thread.
std::shared_ptr<NavTile> buildTile(const Geometry& g, const TilePlan& t) {
  auto out = std::make_shared<NavTile>();
  out->x = t.x, out->z = t.z, out->key = t.key;
  const NavBakeSettings& s = g.settings;
  const Grid grid(s);
  const float cs = s.cellSize, ch = s.cellHeight;
  const float pad = static_cast<float>(grid.border) * cs;
  if (t.floors.empty()) return out;

  // Heights count from a multiple of the cell height, so neighbouring tiles' heights line up.
  float ylo = 1e30f, yhi = -1e30f;
  for (int i : t.floors) ylo = std::min(ylo, g.floors[size_t(i)].lo.y), yhi = std::max(yhi, g.floors[size_t(i)].hi.y);
  ylo = std::floor(ylo / ch) * ch;
  yhi += s.agentHeight;
  const float ox = grid.origin + static_cast<float>(t.x) * grid.width, oz = grid.origin + static_cast<float>(t.z) * grid.width;
  const Vec3 lo(ox - pad, ylo, oz - pad);
  const Vec3 hi(ox + grid.width + pad, yhi, oz + grid.width + pad);
  const int size = grid.cells(s) + 2 * grid.border;
  const int walkHeight = grid.walkHeight, walkClimb = grid.walkClimb;

  BuildContext ctx(out->messages);
  BakeScratch b;
  if (!rcCreateHeightfield(&ctx, *b.hf, size, size, &lo.x, &hi.x, cs, ch)) return out;

  // Floors go in as solid columns so thick slabs and ramps have no hollow inside.
  for (int i : t.floors) {
    const Box& f = g.floors[size_t(i)];
    forColumns(*b.hf, f, [&](int x, int z, float y0, float y1, bool top) {
      int smin = std::clamp(static_cast<int>(std::floor((y0 - lo.y) / ch + 1e-3f)), 0, RC_SPAN_MAX_HEIGHT - 1);
      int smax = std::clamp(static_cast<int>(std::ceil((y1 - lo.y) / ch - 1e-3f)), smin + 1, RC_SPAN_MAX_HEIGHT);
      unsigned char area = top && f.walkableTop ? RC_WALKABLE_AREA : RC_NULL_AREA;
      rcAddSpan(&ctx, *b.hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area, walkClimb);
    });
  }
  // Obstacles knock out every floor span they stand on or hang too low above.
  for (int i : t.blocks)
    forTouchedColumns(*b.hf, g.blocks[size_t(i)], [&](int x, int z, float y0, float y1, bool) {
      for (rcSpan* sp = b.hf->spans[x + z * b.hf->width]; sp; sp = sp->next) {
        float top = lo.y + static_cast<float>(sp->smax) * ch;
        if (y1 > top + ch * 0.5f && y0 < top + s.agentHeight) sp->area = RC_NULL_AREA;
      }
    });

  rcFilterLowHangingWalkableObstacles(&ctx, walkClimb, *b.hf);
  rcFilterLedgeSpans(&ctx, walkHeight, walkClimb, *b.hf);
  rcFilterWalkableLowHeightSpans(&ctx, walkHeight, *b.hf);
  if (!rcBuildCompactHeightfield(&ctx, walkHeight, walkClimb, *b.hf, *b.chf)) return out;
  if (!rcErodeWalkableArea(&ctx, grid.walkRadius, *b.chf)) return out;
  if (!rcBuildDistanceField(&ctx, *b.chf)) return out;
  const int minRegion = std::max(1, static_cast<int>(s.minIslandArea / (cs * cs)));
  if (!rcBuildRegions(&ctx, *b.chf, grid.border, minRegion, 400)) return out;
  if (!rcBuildContours(&ctx, *b.chf, 1.3f, static_cast<int>(12.f / cs), *b.cset)) return out;
  if (!rcBuildPolyMesh(&ctx, *b.cset, DT_VERTS_PER_POLYGON, *b.pmesh)) return out;
  if (!rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cs * 6, ch, *b.dmesh)) return out;
  if (b.pmesh->npolys == 0) return out;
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
  p.tileX = t.x;
  p.tileY = t.z;
  p.tileLayer = 0;
  rcVcopy(p.bmin, b.pmesh->bmin);
  rcVcopy(p.bmax, b.pmesh->bmax);
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int bytes = 0;
  if (!dtCreateNavMeshData(&p, &data, &bytes)) {
    out->messages.push_back("could not build the mesh data of tile (" + std::to_string(t.x) + ", " +
                            std::to_string(t.z) + ", " + std::to_string(b.pmesh->npolys) + " polygons)");
    return out;
  }
  out->data.assign(data, data + bytes);
  dtFree(data);
  out->polygons = b.pmesh->npolys;
  return out;
}

// Tiles by geometry, so a level entered again (a replay, the next run of a test) or a door
// swinging back costs nothing. Least recently used tiles go first.
class TileCache {
 public:
  std::shared_ptr<const NavTile> find(uint64_t key) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    it->second.used = ++clock_;
    return it->second.tile;
  }
  void put(std::shared_ptr<const NavTile> t) {
    std::lock_guard<std::mutex> lock(m_);
    auto& e = map_[t->key];
    e.tile = std::move(t);
    e.used = ++clock_;
    if (map_.size() <= kCapacity) return;
    auto oldest = map_.begin();
    for (auto it = map_.begin(); it != map_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    map_.erase(oldest);
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_);
    map_.clear();
  }

 private:
  static constexpr size_t kCapacity = 256;  // tiles: a few layouts of both careers' grounds
  struct Entry {
    std::shared_ptr<const NavTile> tile;
    uint64_t used = 0;
  };
  std::mutex m_;
  std::unordered_map<uint64_t, Entry> map_;
  uint64_t clock_ = 0;
};

TileCache& tileCache() {
  static TileCache c;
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
  return g;
}

// Detour refs are 32 bits: tile, polygon and salt bits share them (the salt needs at least 10).
constexpr int kMaxTiles = 1 << 10;
constexpr int kMaxTilePolys = 1 << 12;

// One per core this process may run on, at most 4 (the frame keeps its own threads).
size_t bakeThreads() {
  static const size_t n = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return static_cast<size_t>(std::clamp(cores, 1, 4));
  }();
  return n;
}

}  // namespace

struct NavWorld::Job {
  NavBakeSettings settings;
  std::shared_ptr<const Geometry> geometry;
  std::vector<std::pair<uint64_t, uint64_t>> target;  // tile coordinates -> key, every tile of the geometry
  std::vector<TilePlan> toBuild;                      // not in the live mesh nor in the cache
  std::vector<std::shared_ptr<const NavTile>> tiles;  // to swap in: from the cache, then baked
  int rebuilt = 0;
  double ms = 0;

  // Tiles bake apart from each other: a bake of many (a level's first) shares them out over a
  // few threads. Helpers of a worker's bake run behind the frame like the worker itself.
  void run(bool background) {
    auto t0 = std::chrono::steady_clock::now();
    const size_t n = toBuild.size();
    std::vector<std::shared_ptr<NavTile>> built(n);
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next.fetch_add(1)) < n;) built[i] = buildTile(*geometry, toBuild[i]);
    };
    std::vector<std::thread> helpers;
    const size_t threads = std::min<size_t>(bakeThreads(), (n + 1) / 2);
    for (size_t i = 1; i < threads; ++i)
      helpers.emplace_back([&] {
        if (background) setpriority(PRIO_PROCESS, 0, 10);
        work();
      });
    work();
    for (auto& h : helpers) h.join();
    tiles.insert(tiles.end(), built.begin(), built.end());
    rebuilt = static_cast<int>(n);
    toBuild.clear();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
};

// ---- world ----

NavWorld::NavWorld() : filter_(std::make_unique<dtQueryFilter>()) {}

NavWorld::~NavWorld() {
  dropPending();
  for (NavAgent* a : agents_) a->world_ = nullptr;
  clearMesh();
}

void NavWorld::forgetBakes() { tileCache().clear(); }

int NavWorld::tileCount() const {
  int n = 0;
  for (auto& [_, t] : live_) n += t.polygons > 0;
  return n;
}

void NavWorld::clearMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  polyCount_ = 0;
  live_.clear();
}

// What the current geometry asks of the live mesh: the tiles whose key changed, from the cache
// where it has them; the rest are left for run().
std::shared_ptr<NavWorld::Job> NavWorld::plan() {
  auto j = std::make_shared<Job>();
  j->settings = settings;
  auto g = std::make_shared<Geometry>(collect(settings));
  const bool sameGrid = mesh_ && meshSettings_ == settings;
  for (TilePlan& t : planTiles(*g)) {
    uint64_t at = coordKey(t.x, t.z);
    j->target.emplace_back(at, t.key);
    if (sameGrid || !mesh_)
      if (auto it = live_.find(at); it != live_.end() && it->second.key == t.key) continue;
    if (auto hit = tileCache().find(t.key))
      j->tiles.push_back(std::move(hit));
    else
      j->toBuild.push_back(std::move(t));
  }
  if (!j->toBuild.empty()) j->geometry = std::move(g);
  return j;
}

bool NavWorld::bake() {
  // A bake still running on the worker was taken from older geometry: its tiles go to the cache,
  // where this bake finds those still wanted.
  if (pending_.valid())
    if (auto done = pending_.get())
      for (auto& t : done->tiles) tileCache().put(t);
  dirty_ = false;
  auto j = plan();
  j->run(false);
  return install(*j);
}

void NavWorld::endFrame() {
  // Geometry switched on or off this frame: bake the changed tiles on a worker while the next
  // frames run, so the first path query finds them ready instead of paying for them. What the
  // query sees is the same either way (it waits for the bake if it comes too soon).
  if (!dirty_ || pending_.valid()) return;
  auto j = plan();
  if (j->target.empty()) return;  // nothing walkable: the next query clears the mesh
  dirty_ = false;
  if (j->toBuild.empty()) {
    std::promise<std::shared_ptr<Job>> ready;
    ready.set_value(std::move(j));
    pending_ = ready.get_future();
    return;
  }
  pending_ = std::async(std::launch::async, [j = std::move(j)] {
    // Behind the frame's own threads (the renderer's included): a slower bake, not a slower frame.
    // On Linux the nice value is the calling thread's own.
    setpriority(PRIO_PROCESS, 0, 10);
    j->run(true);
    return j;
  });
}

void NavWorld::dropPending() {
  if (pending_.valid()) pending_.get();  // joins the worker; its result is stale
}

bool NavWorld::install(const Job& j) {
  tilesRebuilt_ = j.rebuilt;
  tilesChanged_ = 0;
  if (mesh_ && !(meshSettings_ == j.settings)) {
    // Another tile grid: nothing of the old mesh fits it (every tile of the job is new).
    clearMesh();
    ++tilesChanged_;
  }
  std::unordered_map<uint64_t, uint64_t> wanted(j.target.begin(), j.target.end());
  auto dropTile = [&](int x, int z) {
    if (!mesh_) return;
    if (dtTileRef ref = mesh_->getTileRefAt(x, z, 0)) mesh_->removeTile(ref, nullptr, nullptr);
  };
  for (auto it = live_.begin(); it != live_.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    dropTile(static_cast<int>(it->first >> 32), static_cast<int>(static_cast<uint32_t>(it->first)));
    polyCount_ -= it->second.polygons;
    it = live_.erase(it);
    ++tilesChanged_;
  }
  for (const auto& t : j.tiles) {
    for (const auto& m : t->messages) log::warn("navmesh bake: {}", m);
    tileCache().put(t);
    LiveTile& lt = live_[coordKey(t->x, t->z)];
    dropTile(t->x, t->z);
    polyCount_ -= lt.polygons;
    lt = LiveTile{t->key, 0};
    ++tilesChanged_;
    if (t->data.empty()) continue;
    if (t->polygons > kMaxTilePolys) {
      log::warn("navmesh bake: tile ({}, {}) has {} polygons, more than {}; left out", t->x, t->z, t->polygons,
                kMaxTilePolys);
      continue;
    }
    if (!mesh_) {
      dtNavMeshParams p{};
      const Grid grid(j.settings);
      p.orig[0] = p.orig[2] = grid.origin;
      p.orig[1] = 0;
      p.tileWidth = p.tileHeight = grid.width;
      p.maxTiles = kMaxTiles;
      p.maxPolys = kMaxTilePolys;
      mesh_ = dtAllocNavMesh();
      query_ = dtAllocNavMeshQuery();
      if (dtStatusFailed(mesh_->init(&p)) || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        log::error("navmesh: could not set up the tiled mesh");
        clearMesh();
        ++generation_;
        return false;
      }
      meshSettings_ = j.settings;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(int(t->data.size()), DT_ALLOC_PERM));
    std::copy(t->data.begin(), t->data.end(), data);
    if (dtStatusFailed(mesh_->addTile(data, int(t->data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      log::warn("navmesh bake: tile ({}, {}) did not fit in the mesh; left out", t->x, t->z);
      continue;
    }
    lt.polygons = t->polygons;
    polyCount_ += t->polygons;
  }
  if (tilesChanged_ > 0) ++generation_;
  if (polyCount_ <= 0 && mesh_) {
    clearMesh();  // nothing walkable left: no mesh, as before any bake
    for (auto& [at, key] : j.target) live_[at] = LiveTile{key, 0};
  }
  if (!j.target.empty() && polyCount_ <= 0 && tilesChanged_ > 0) log::warn("navmesh bake: no walkable area");
  if (!query_) return false;
  if (tilesChanged_ > 0)
    log::debug("navmesh baked: {} polygons in {} tiles, {} tiles baked anew in {:.1f} ms, {} swapped", polyCount_,
               tileCount(), j.rebuilt, j.ms, tilesChanged_);
  return true;
}

void NavWorld::ensureBaked() {
  if (dirty_) {
    bake();  // changed again since the worker's copy was taken (or never handed out)
  } else if (pending_.valid()) {
    auto t0 = std::chrono::steady_clock::now();
    std::shared_ptr<Job> j = pending_.get();
    double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (waited >= 1) log::debug("navmesh: the frame waited {:.1f} ms for the bake", waited);
    install(*j);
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

namespace {

// The nearest polygon as Detour's own search picks it, except that of two about as near the one
// nearer `prefer` wins: a target on the middle line of a wall is reached on the walker's side.
class NearestPoly : public dtPolyQuery {
 public:
  NearestPoly(const dtNavMeshQuery& q, const Vec3& pos, const Vec3* prefer) : q_(q), pos_(pos), prefer_(prefer) {}
  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float c[3];
      bool over = false;
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], &pos_.x, c, &over))) continue;
      const Vec3 p(c[0], c[1], c[2]);
      // Straight above a polygon within climbing height counts as on it.
      float d = over ? std::max(std::abs(p.y - pos_.y) - tile->header->walkableClimb, 0.f) : glm::distance(p, pos_);
      float toPrefer = prefer_ ? glm::distance(p, *prefer_) : 0.f;
      if (!ref || d < dist - kTie || (d <= dist + kTie && toPrefer < preferDist)) {
        ref = refs[i], at = p, dist = d, preferDist = toPrefer;
      }
    }
  }
  dtPolyRef ref = 0;
  Vec3 at{0.f};

 private:
  static constexpr float kTie = 0.01f;
  const dtNavMeshQuery& q_;
  Vec3 pos_;
  const Vec3* prefer_;
  float dist = 0, preferDist = 0;
};

}  // namespace

unsigned NavWorld::nearestPoly(const Vec3& pos, Vec3& out, float wideRadius, const Vec3* prefer) {
  if (!query_) return 0;
  const float tight[3] = {settings.agentRadius + settings.cellSize * 2, settings.agentHeight, settings.agentRadius + settings.cellSize * 2};
  NearestPoly near(*query_, pos, prefer);
  query_->queryPolygons(&pos.x, tight, filter_.get(), &near);
  if (!near.ref && wideRadius > tight[0]) {
    const float wide[3] = {wideRadius, std::max(wideRadius, settings.agentHeight), wideRadius};
    query_->queryPolygons(&pos.x, wide, filter_.get(), &near);
  }
  if (near.ref) out = near.at;
  return near.ref;
}

bool NavWorld::searchPath(unsigned startRef, const Vec3& start, const Vec3& target, PathResult& out) {
  ++pathSearches_;
  out.polys.clear();
  Vec3 end;
  dtPolyRef endRef = nearestPoly(target, end, 1000.f, &start);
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
