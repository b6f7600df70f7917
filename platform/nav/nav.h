#pragma once
// Walkable geometry, the baked navmesh and the agents that walk on it (Recast/Detour underneath).
#include "platform/core/engine.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <optional>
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
};

class NavAgent;

// The outcome of one bake: Detour's mesh data and what to report about it.
struct NavBake {
  uint64_t key = 0;  // the geometry it was baked from
  std::vector<unsigned char> data;
  int polygons = 0;
  size_t surfaces = 0, obstacles = 0;
  double ms = 0;
  std::vector<std::string> messages;  // Recast's warnings
};

class NavWorld : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Navigation; }
  NavWorld();
  ~NavWorld() override;

  NavBakeSettings settings;

  // Rebuilds the mesh from every active NavSurface and NavObstacle; false when nothing is walkable.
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
  uint64_t generation() const { return generation_; }  // bumps on every bake
  uint64_t pathSearches() const { return pathSearches_; }
  size_t agentCount() const { return agents_.size(); }

  void sceneLoaded(Scene& s) override;
  void sceneUnloading(Scene& s) override;
  void lateFrame(double dt, double unscaledDt) override;
  void endFrame() override;

 private:
  friend class NavAgent;
  struct PathResult {
    std::vector<unsigned> polys;  // dtPolyRef
    Vec3 start{0.f}, end{0.f};
    bool complete = false;
  };
  void ensureBaked();
  void clearMesh();
  bool install(const NavBake& r);
  void dropPending();
  // Nearest polygon: a tight search first, then a wide one.
  unsigned nearestPoly(const Vec3& pos, Vec3& out, float wideRadius);
  bool searchPath(unsigned startRef, const Vec3& start, const Vec3& target, PathResult& out);
  void addAgent(NavAgent& a);
  void removeAgent(NavAgent& a);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<NavAgent*> agents_;
  uint64_t generation_ = 0;
  uint64_t pathSearches_ = 0;
  int polyCount_ = 0;
  bool dirty_ = true;
  std::future<std::shared_ptr<NavBake>> pending_;  // a bake running on a worker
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
