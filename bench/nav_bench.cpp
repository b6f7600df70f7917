// Navmesh bake time for a shelter-sized floor and the per-frame cost of agents walking on it.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 60 m x 60 m floor with 40 wall pieces in a grid, every other one turned a quarter.
void buildShelter(ct::Engine& e) {
  auto& f = e.createObject("Floor");
  f.transform().setPosition(ct::Vec3(0, -0.1f, 0));
  f.addComponent<ct::NavSurface>().size = ct::Vec3(60, 0.2f, 60);
  for (int i = 0; i < 40; ++i) {
    auto& w = e.createObject("Wall");
    float x = -24.f + static_cast<float>(i % 8) * 7.f, z = -20.f + static_cast<float>(i / 8) * 10.f;
    w.transform().setPosition(ct::Vec3(x, 1.f, z));
    if (i % 2) w.transform().setEulerAngles(ct::Vec3(0, 90, 0));
    w.addComponent<ct::NavObstacle>().size = ct::Vec3(4, 2, 0.3f);
  }
}

ct::Vec3 randomSpot(ct::NavWorld& w) {
  ct::Vec3 p(ct::Random::range(-29.f, 29.f), 0, ct::Random::range(-29.f, 29.f));
  return w.nearestPoint(p).value_or(ct::Vec3(0));
}

// Tiles baked by the last bake, where the mesh is tiled (the counter reads -1 otherwise).
template <class W> auto rebuiltTiles(W& w, int) -> decltype(double(w.tilesRebuilt())) { return w.tilesRebuilt(); }
template <class W> double rebuiltTiles(W&, long) { return -1; }

// A first bake of the whole floor: each round moves the floor by a millimetre, so no earlier
// bake of any part of it can be reused.
void BM_NavBakeShelterFloor(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  buildShelter(e);
  auto& w = e.system<ct::NavWorld>();
  ct::Transform& floor = e.findByName("Floor")->transform();
  int round = 0;
  for (auto _ : st) {
    floor.setPosition(ct::Vec3(float(++round % 100000) * 1e-5f, -0.1f, 0));
    benchmark::DoNotOptimize(w.bake());
  }
  st.counters["polygons"] = w.polygonCount();
  st.counters["tiles_baked"] = rebuiltTiles(w, 0);
}
BENCHMARK(BM_NavBakeShelterFloor)->Unit(benchmark::kMillisecond);

// One wall moved (a door swung, a crate pushed): each round to a place not baked before.
void BM_NavBakeObstacleMoved(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  buildShelter(e);
  auto& w = e.system<ct::NavWorld>();
  w.bake();
  ct::Transform& wall = e.findByName("Wall")->transform();
  int round = 0;
  for (auto _ : st) {
    wall.setPosition(ct::Vec3(-24.f + float(++round % 100000) * 1e-5f, 1.f, -20.f));
    benchmark::DoNotOptimize(w.bake());
  }
  st.counters["polygons"] = w.polygonCount();
  st.counters["tiles_baked"] = rebuiltTiles(w, 0);
}
BENCHMARK(BM_NavBakeObstacleMoved)->Unit(benchmark::kMillisecond);

// The same level entered again (a retry, the next level on the same grounds).
void BM_NavBakeShelterFloorAgain(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Engine e;
  buildShelter(e);
  auto& w = e.system<ct::NavWorld>();
  w.bake();
  for (auto _ : st) benchmark::DoNotOptimize(w.bake());
  st.counters["polygons"] = w.polygonCount();
  st.counters["tiles_baked"] = rebuiltTiles(w, 0);
}
BENCHMARK(BM_NavBakeShelterFloorAgain)->Unit(benchmark::kMillisecond);

void BM_NavAgentsWalking(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Random::seed(7);
  ct::Engine e;
  buildShelter(e);
  auto& w = e.system<ct::NavWorld>();
  w.bake();
  const int n = static_cast<int>(st.range(0));
  std::vector<ct::NavAgent*> agents;
  for (int i = 0; i < n; ++i) {
    auto& o = e.createObject("Agent");
    o.transform().setPosition(randomSpot(w));
    agents.push_back(&o.addComponent<ct::NavAgent>());
  }
  uint64_t frame = 0;
  for (auto _ : st) {
    // Idle agents get a new errand twice a second, as the game's own steps would.
    if (frame++ % 30 == 0)
      for (auto* a : agents)
        if (!a->hasPath() || glm::length(a->velocity()) < 0.01f) a->setDestination(randomSpot(w));
    e.tick(1.0 / 60);
  }
  st.counters["per_agent"] = benchmark::Counter(static_cast<double>(st.iterations()) * n,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  st.counters["paths"] = static_cast<double>(w.pathSearches());
}
BENCHMARK(BM_NavAgentsWalking)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
