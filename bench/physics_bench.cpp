// Cost of a physics step, a ray cast and a character move in a shop-sized scene.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Scene {
  ct::Engine engine;
  std::vector<ct::Rigidbody*> sliders, carried;
  ct::CharacterMover* player = nullptr;

  // 1,000 static colliders over 80 x 80 m (a quarter of them triggers) and 50 bodies: 25 crates
  // sliding on the floor, 25 kinematic items carried around in circles. A grown level keeps the
  // density: its statics spread over a larger floor.
  explicit Scene(int statics = 1000, int bodies = 50, bool grownLevel = false) {
    ct::log::setConsoleEnabled(false);
    ct::Random::seed(7);
    auto& floor = engine.createObject("Floor");
    floor.transform().setPosition(ct::Vec3(0, -0.5f, 0));
    floor.addComponent<ct::BoxCollider>(ct::Vec3(200, 1, 200));
    const float half = grownLevel ? 40.f * std::sqrt(float(statics) / 1000.f) : 40.f;
    for (int i = 1; i < statics; ++i) {
      auto& o = engine.createObject("Static");
      o.transform().setPosition(ct::Vec3(ct::Random::range(-half, half), ct::Random::range(0.f, 3.f),
                                         ct::Random::range(-half, half)));
      o.transform().setEulerAngles(ct::Vec3(0, ct::Random::range(0.f, 90.f), 0));
      switch (i % 4) {
        case 0: o.addComponent<ct::BoxCollider>(ct::Vec3(2, 2, 2)).isTrigger = true; break;
        case 1: o.addComponent<ct::BoxCollider>(ct::Vec3(1, 0.5f, 1)); break;
        case 2: o.addComponent<ct::SphereCollider>(0.4f); break;
        default: o.addComponent<ct::CapsuleCollider>(0.3f, 1.5f); break;
      }
    }
    for (int i = 0; i < bodies; ++i) {
      auto& o = engine.createObject("Body");
      o.transform().setPosition(ct::Vec3(ct::Random::range(-30.f, 30.f), 0.5f, ct::Random::range(-30.f, 30.f)));
      o.addComponent<ct::BoxCollider>(ct::Vec3(0.5f));
      auto& rb = o.addComponent<ct::Rigidbody>();
      if (i % 2) {
        rb.isKinematic = true;
        carried.push_back(&rb);
      } else {
        sliders.push_back(&rb);
      }
    }
    auto& p = engine.createObject("Player");
    p.transform().setPosition(ct::Vec3(0, 1.1f, 0));
    player = &p.addComponent<ct::CharacterMover>();
    engine.tick(ct::Engine::kFixedStep);
  }

  void keepMoving(int frame) {
    for (auto* rb : sliders)
      if (glm::length(rb->velocity) < 1.f)
        rb->velocity = ct::Vec3(ct::Random::range(-4.f, 4.f), 0, ct::Random::range(-4.f, 4.f));
    for (size_t i = 0; i < carried.size(); ++i) {
      float a = float(frame) * 0.02f + float(i);
      ct::Vec3 c(float(i % 5) * 12 - 24, 1.2f, float(i / 5) * 6 - 24);
      carried[i]->movePosition(c + ct::Vec3(std::cos(a), 0, std::sin(a)) * 3.f);
    }
  }
};

void BM_PhysicsStep(benchmark::State& st) {
  Scene s(int(st.range(0)), int(st.range(1)));
  auto& world = s.engine.system<ct::PhysicsWorld>();
  int frame = 0;
  for (auto _ : st) {
    s.keepMoving(frame++);
    world.fixedStep(ct::Engine::kFixedStep);
  }
  st.counters["triggerPairs"] = double(world.triggerPairCount());
}
BENCHMARK(BM_PhysicsStep)
    ->Args({1000, 50})
    ->Args({4000, 50})
    ->Args({16000, 50})
    ->Args({1000, 200})
    ->Args({1000, 400})
    ->Args({1000, 800})
    ->Args({1000, 1600})
    ->Unit(benchmark::kMicrosecond);

// Statics of a growing level at the same density: a ray or a move should not pay for the far ones.
void BM_Raycast(benchmark::State& st) {
  Scene s(int(st.range(0)), 50, true);
  ct::RaycastHit hit;
  float a = 0;
  for (auto _ : st) {
    a += 0.1f;
    ct::Ray ray{ct::Vec3(0, 1.5f, 0), glm::normalize(ct::Vec3(std::cos(a), -0.05f, std::sin(a)))};
    benchmark::DoNotOptimize(ct::Physics::raycast(ray, 30.f, hit));
  }
}
BENCHMARK(BM_Raycast)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_CharacterMove(benchmark::State& st) {
  Scene s(int(st.range(0)), 50, true);
  float a = 0;
  for (auto _ : st) {
    a += 0.05f;
    s.player->move(ct::Vec3(std::cos(a) * 0.08f, -0.03f, std::sin(a) * 0.08f));
  }
}
BENCHMARK(BM_CharacterMove)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// Ray casts between moves of the bodies, as a frame has them (the interaction ray after the
// player and the animals moved).
void BM_RaycastAfterMoves(benchmark::State& st) {
  Scene s(int(st.range(0)), 50, true);
  ct::RaycastHit hit;
  int frame = 0;
  for (auto _ : st) {
    s.keepMoving(frame++);
    for (auto* rb : s.carried) rb->transform().setPosition(rb->position() + ct::Vec3(0.001f, 0, 0));
    ct::Ray ray{ct::Vec3(0, 1.5f, 0), glm::normalize(ct::Vec3(std::cos(float(frame)), -0.05f, std::sin(float(frame))))};
    benchmark::DoNotOptimize(ct::Physics::raycast(ray, 30.f, hit));
  }
}
BENCHMARK(BM_RaycastAfterMoves)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
