#pragma once
// Walkable geometry, the baked navmesh and the agents that walk on it (Recast/Detour underneath).
#include "platform/core/engine.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtPathCorridor;
class dtQueryFilter;

namespace ct {

// A box (size in local space, centred on the object plus center); its top face is walkable floor.
class NavSurface : public Component {
 public:
  Vec3 size{1.f};
  Vec3 center{0.f};
  void onEnable() override;
  void onDisable() override;
};

// A box carved out of the walkable area: walls, counters, cages.
class NavObstacle : public Component {
 public:
  Vec3 size{1.f};
  Vec3 center{0.f};
  void onEnable() override;
  void onDisable() override;
};

struct NavBakeSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float maxSlopeDeg = 45.f;
  float minIslandArea = 1.f;  // m²; smaller separate patches are dropped
  int tileCells = 160;        // a tile's side in cells (32 m): either career's grounds are 3 x 3 tiles
  bool operator==(const NavBakeSettings&) const = default;
};

class NavAgent;

class NavWorld : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Navigation; }
  NavWorld();
  ~NavWorld() override;

  NavBakeSettings settings;

  // Brings the mesh up to every active NavSurface and NavObstacle; false when nothing is walkable.
  // The mesh is cut into square tiles: only the tiles whose geometry changed are baked again (or
  // taken from the bake cache) and swapped in, the rest stay as they are.
  bool bake();
  // Surfaces and obstacles call this when they switch on or off; the next query or frame re-bakes.
  // Moving one does not: call bake() after moving geometry.
  void markDirty() { dirty_ = true; }
  bool hasMesh();

  // Closest point on the mesh within searchRadius (horizontally and vertically).
  std::optional<Vec3> nearestPoint(const Vec3& pos, float searchRadius = 5.f);
  // Corner points from the start (snapped onto the mesh) to the end; when the target cannot be
  // reached the path ends at the nearest reachable point and *reachesTarget is false.
  // Empty when the start is off the mesh or there is no mesh.
  std::vector<Vec3> findPath(const Vec3& from, const Vec3& to, bool* reachesTarget = nullptr);

  int polygonCount() const { return polyCount_; }
  uint64_t generation() const { return generation_; }  // bumps on every bake that changes the mesh
  // The last bake taken in: tiles Recast baked for it (not found in the cache), and tiles it
  // replaced, added or removed.
  int tilesRebuilt() const { return tilesRebuilt_; }
  int tilesChanged() const { return tilesChanged_; }
  int tileCount() const;  // tiles with walkable polygons in the mesh
  // Empties the process-wide bake cache, so the next bake of any geometry starts from scratch.
  static void forgetBakes();
  uint64_t pathSearches() const { return pathSearches_; }
  size_t agentCount() const { return agents_.size(); }

  void sceneLoaded(Scene& s) override;
  void sceneUnloading(Scene& s) override;
  void lateFrame(double dt, double unscaledDt) override;
  void endFrame() override;

 private:
  friend class NavAgent;
  struct Job;  // one bake: the tiles to swap in and the tile keys the mesh ends with
  struct LiveTile {
    uint64_t key = 0;  // hash of the geometry it was baked from
    int polygons = 0;
  };
  struct PathResult {
    std::vector<unsigned> polys;  // dtPolyRef
    Vec3 start{0.f}, end{0.f};
    bool complete = false;
  };
  void ensureBaked();
  void clearMesh();
  std::shared_ptr<Job> plan();
  bool install(const Job& j);
  void dropPending();
  // Nearest polygon: a tight search first, then a wide one; near ties go to the one nearer prefer.
  unsigned nearestPoly(const Vec3& pos, Vec3& out, float wideRadius, const Vec3* prefer = nullptr);
  bool searchPath(unsigned startRef, const Vec3& start, const Vec3& target, PathResult& out);
  void addAgent(NavAgent& a);
  void removeAgent(NavAgent& a);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<NavAgent*> agents_;
  uint64_t generation_ = 0;
  uint64_t pathSearches_ = 0;
  NavBakeSettings meshSettings_;  // what the live mesh's tile grid was made for
  std::unordered_map<uint64_t, LiveTile> live_;  // by tile coordinates, empty tiles included
  int polyCount_ = 0;
  int tilesRebuilt_ = 0, tilesChanged_ = 0;
  bool dirty_ = true;
  std::future<std::shared_ptr<Job>> pending_;  // a bake running on a worker
};

// Walks its object along the mesh towards a destination: accelerates to speed, turns to face the
// motion, brakes to stop within stoppingDistance, keeps to the mesh height. Moves run in the world's
// late frame step, on scaled time. The object is snapped onto the mesh when the agent is first
// placed; an idle agent leaves alone an object moved by something else (a carry) and re-plans from
// there, but a walking one pulls it back onto the mesh: stop it or switch it off while carried.
class NavAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.f;  // degrees per second
  float acceleration = 8.f;
  float stoppingDistance = 0.f;
  float baseOffset = 0.f;      // object pivot height above the mesh
  bool isStopped = false;      // halts at once and keeps the path
  bool updateRotation = true;
  bool autoBraking = true;

  NavAgent();
  NavAgent(const NavAgent& o);  // settings only; a copy starts with no path
  ~NavAgent() override;

  // False (and nothing kept) while the agent is off. The last request in a frame wins; the path
  // is searched once, when the agent next moves or is asked about its path.
  bool setDestination(const Vec3& target);
  // The last requested destination; the agent's own position when it has none.
  Vec3 destination() const;
  bool pathPending() const { return pending_; }
  bool hasPath();
  // False when the destination could not be reached and the path ends at the nearest point.
  bool pathComplete();
  Vec3 pathEnd();
  // Along the path; 0 without one.
  float remainingDistance();
  Vec3 velocity() const;
  bool isOnNavMesh() const { return placed_; }
  // Moves to the nearest mesh point at once and drops the path.
  bool warp(const Vec3& pos);
  void resetPath();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavWorld;
  bool sync(NavWorld& w);  // placement, re-bakes and outside moves; false when off the mesh
  bool place(NavWorld& w, const Vec3& pos, float radius, bool snapObject);
  void resolve(NavWorld& w);
  void step(NavWorld& w, float dt);
  void writeTransform(const Vec3& meshPos);
  void clearRuntime();

  std::unique_ptr<dtPathCorridor> corridor_;
  NavWorld* world_ = nullptr;
  Vec3 requested_{0.f};
  Vec3 pathEnd_{0.f};
  Vec3 pos_{0.f};       // on the mesh
  Vec3 written_{0.f};   // what this agent last wrote to the transform
  Vec3 velocity_{0.f};
  float curSpeed_ = 0.f;
  uint64_t generation_ = 0;
  bool hasTarget_ = false, pending_ = false, hasPath_ = false, complete_ = false;
  bool placed_ = false, everPlaced_ = false, offMeshLogged_ = false;
};

}  // namespace ct
