// What the shelter's animals cost per frame: the six of them with their care volumes in the
// gameplay scene (the frame with the animals shown minus the frame without), and animal agents
// with their bodies and clips on a floor as their number grows.
#include "animals/agents.h"
#include "content/shelter/animal_bodies.h"
#include "content/gameplay/scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

// The whole gameplay scene frame, with the animals group shown (1) or hidden (0).
void BM_GameplayFrameAnimals(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::MemoryPrefs store;
  ct::usePrefs(&store);
  {
    ct::Engine e;
    ct::Screen::setSize(1280, 720);
    e.addScene("06_GamePlay", game::buildGameplayScene);
    e.loadSceneNow(0);
    e.tickFrames(3, kFrame);
    game::gameplay::findObject("ShelterAnimals")->setActive(st.range(0) != 0);
    e.tickFrames(2, kFrame);
    if (st.range(0)) {  // give them something to do: a meal, a walk and a play
      game::DogNavMesh3::instance->FoodServed = true;
      game::DogNavMesh4::instance->InPlayground = true;
      game::DogNavMesh4::instance->InCage = false;
      game::BlackCatNavMesh::instance->OnWalkingTrack = true;
    }
    e.tickFrames(120, kFrame);
    for (auto _ : st) e.tick(kFrame);
  }
  ct::usePrefs(nullptr);
}
BENCHMARK(BM_GameplayFrameAnimals)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// n dogs with bodies, clips and agents chasing balls that jump about a 60 m floor. Playing
// (range 1 = 1) starts a routine instance per dog per frame, as the shelter's play always has;
// walking after a target (range 1 = 0) starts none.
void BM_AnimalAgents(benchmark::State& st) {
  ct::log::setConsoleEnabled(false);
  ct::Random::seed(3);
  ct::Engine e;
  auto& f = e.createObject("Floor");
  f.transform().setPosition({0, -0.1f, 0});
  f.addComponent<ct::NavSurface>().size = {60, 0.2f, 60};
  e.system<ct::NavWorld>().bake();
  const int n = static_cast<int>(st.range(0));
  std::vector<ct::GameObject*> balls;
  for (int i = 0; i < 8; ++i) {
    auto& b = e.createObject("Ball");
    b.transform().setPosition({ct::Random::range(-28.f, 28.f), 0, ct::Random::range(-28.f, 28.f)});
    balls.push_back(&b);
  }
  auto& rest = e.createObject("Rest");
  auto& herd = e.createObject("Herd");
  for (int i = 0; i < n; ++i) {
    auto* o = game::makeAnimalBody(herd, game::AnimalKind::Daisy, "Dog");
    o->transform().setPosition({ct::Random::range(-28.f, 28.f), 0, ct::Random::range(-28.f, 28.f)});
    o->addComponent<ct::NavAgent>().speed = 2.5f;
    auto& d = o->addComponent<game::DogNavMesh3>();
    d.DefaultCagePos = d.EatingPosition = d.DrinkingPosition = d.TubPos = d.PickupPos = &rest;
    d.PlayBallPosition = d.followTarget = balls[static_cast<size_t>(i) % balls.size()];
    if (st.range(1)) d.InPlayground = true;
    else d.OnWalkingTrack = true;
  }
  e.tickFrames(2, kFrame);
  int frame = 0;
  for (auto _ : st) {
    if (++frame % 120 == 0)  // a ball moves every two seconds
      balls[static_cast<size_t>(frame / 120) % balls.size()]->transform().setPosition(
          {ct::Random::range(-28.f, 28.f), 0, ct::Random::range(-28.f, 28.f)});
    e.tick(kFrame);
  }
}
BENCHMARK(BM_AnimalAgents)
    ->ArgsProduct({{6, 60, 600}, {0, 1}})
    ->ArgNames({"dogs", "playing"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
