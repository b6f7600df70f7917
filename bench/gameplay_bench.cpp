// A frame of the real gameplay scene: shelter level 1 built as the game builds it, played by the
// bot up to its first walk (popups closed, the level running), then 10 / 100 / 400 extra animals
// wandering the shelter on the navmesh, each a kinematic body with a collider, as arrivals add them.
#include "autoplay/bot.h"
#include "autoplay/plans.h"
#include "content/gameplay.h"
#include "content/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kFrame = 1.0 / 60;

// Walks to a new spot near home every few seconds, like an animal let loose in the yard.
struct Wanderer : ct::Component {
  ct::Vec3 home{0.f};
  double next = 0;
  void update() override {
    if (ct::Time::time() < next) return;
    next = ct::Time::time() + ct::Random::range(2.f, 5.f);
    auto& nav = ct::Engine::current().system<ct::NavWorld>();
    ct::Vec3 goal = home + ct::Vec3(ct::Random::range(-6.f, 6.f), 0, ct::Random::range(-6.f, 6.f));
    if (auto p = nav.nearestPoint(goal, 3.f)) getComponent<ct::NavAgent>()->setDestination(*p);
  }
};

struct Level {
  ct::MemoryPrefs prefs;
  std::unique_ptr<ct::Engine> engine;
  bool ready = false;

  explicit Level(int extra) {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&prefs);
    ct::Random::seed(20261223);
    engine = std::make_unique<ct::Engine>();
    game::registerScenes(*engine, game::buildGameplayScene);
    engine->loadSceneNow(0);
    std::string error;
    auto plan = autoplay::planFor("shelter:1", error);
    if (!plan) return;
    autoplay::Bot bot(std::move(*plan));
    bot.setPrinter([](const std::string&) {});
    // Up to the first walk: every popup before it closed, the player free to move.
    for (int f = 0; f < 20000 && !ready; ++f) {
      engine->tick(kFrame);
      if (bot.step(*engine) != autoplay::BotState::Running) return;
      for (const auto& line : bot.transcript())
        if (line.find("GoToPCPopUp_OK") != std::string::npos) ready = true;
    }
    if (!ready) return;
    auto& nav = engine->system<ct::NavWorld>();
    auto& herd = engine->createObject("Herd");
    for (int i = 0; i < extra; ++i) {
      ct::Vec3 home(ct::Random::range(-8.f, 8.f), 0, ct::Random::range(-8.f, 8.f));
      auto at = nav.nearestPoint(home, 10.f);
      if (!at) continue;
      auto& a = engine->createObject("Animal", &herd);
      a.transform().setPosition(*at);
      a.addComponent<ct::CapsuleCollider>(0.3f, 0.8f);
      a.addComponent<ct::Rigidbody>().isKinematic = true;
      a.addComponent<ct::NavAgent>().speed = 1.5f;
      a.addComponent<Wanderer>().home = *at;
    }
    engine->tick(kFrame);
  }
  ~Level() {
    engine.reset();
    ct::usePrefs(nullptr);
  }
};

void BM_GameplayFrame(benchmark::State& st) {
  Level level(int(st.range(0)));
  if (!level.ready) {
    st.SkipWithError("the bot did not reach the level");
    return;
  }
  for (auto _ : st) level.engine->tick(kFrame);
  st.counters["agents"] = double(level.engine->system<ct::NavWorld>().agentCount());
  st.counters["colliders"] = double(level.engine->system<ct::PhysicsWorld>().colliderCount());
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
