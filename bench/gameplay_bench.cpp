// A frame of the real gameplay scene on the busiest levels built so far, reached as a player
// reaches them: the bot plays the career from a fresh save, with the shipped settings, through every
// level before, then the level itself up to the point where it runs on its own. Candidates at no
// extra load: shelter 1 (the old figure), shelter 9 (the most renderers and colliders, the dearest
// frame), shelter 10, and store 11 (customers queueing and passers-by walking: the most agents).
// Then the busiest shelter and the store day get 10 / 100 / 400 extra animals wandering around
// the player on the navmesh, each a kinematic body with a collider, as arrivals add them.
// A career of ten levels is about 40,000 frames of play, hence the generous frame budget.
#include "autoplay/bot.h"
#include "base/game_settings.h"
#include "autoplay/plans.h"
#include "content/gameplay/scene.h"
#include "content/screens/screens.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

struct Candidate {
  const char* spec;
  const char* chosen;  // the level screen's button line for the last level
  const char* running;  // the step after which the level runs by itself
};
constexpr Candidate kCandidates[] = {
    {"shelter:1", "(choose level 1)", "click 'GoToPCPopUp_OK'"},
    {"shelter:9", "(choose level 9)", "click 'DogToBeAdoptedPopUp_OK'"},
    {"shelter:10", "(choose level 10)", "click 'L10StartPopUp_OK'"},
    {"store:11", "(choose level 11)", "interact with 'TillSeat'"},
};

struct Level {
  ct::MemoryPrefs prefs;
  std::unique_ptr<ct::Engine> engine;
  bool ready = false;
  std::string failure;

  Level(const Candidate& level, int extra) {
    ct::log::setConsoleEnabled(false);
    ct::usePrefs(&prefs);
    ct::Random::seed(20261223);
    // The shipped settings, as the game starts with them: the ads between levels and their timing
    // decide what the bot meets on the way.
    game::GameSettings::setCurrent(game::GameSettings::load(CT_SHIPPED_SETTINGS).settings);
    engine = std::make_unique<ct::Engine>();
    const auto& settings = game::GameSettings::current();
    ct::Device::setPackageId(settings.packageName);
    auto& ads = engine->system<ct::AdSimSystem>();
    settings.applyTo(ads.settings());
    // An ad on screen pauses the game and its close resumes it, as on a device.
    ads.setAppPauseHandler([](bool paused) { ct::Device::notifyPause(paused); });
    // The game's own set-up: arrows and Enter move through menus, but not while the player walks
    // (the bot walks with them).
    engine->system<ct::UISystem>().navigationSuspended = [] { return ct::FirstPersonController::playerHasControl(); };
    game::registerScenes(*engine, game::buildGameplayScene);
    engine->loadSceneNow(0);
    std::string error;
    auto plan = autoplay::planFor(level.spec, error);
    if (!plan) return;
    autoplay::Bot bot(std::move(*plan));
    bool chosen = false;
    bot.setPrinter([&](const std::string& line) {
      if (line.find(level.chosen) != std::string::npos) chosen = true;
      if (chosen && line.find(level.running) != std::string::npos && line.find(": done") != std::string::npos)
        ready = true;
    });
    for (int f = 0; f < 200000 && !ready; ++f) {
      if (int w = 0, h = 0; ct::Screen::takeSizeRequest(w, h)) ct::Screen::setSize(w, h);
      engine->tick(kFrame);
      if (bot.step(*engine) != autoplay::BotState::Running) {
        failure = bot.failure();
        return;
      }
    }
    if (!ready) return;
    auto& nav = engine->system<ct::NavWorld>();
    auto& herd = engine->createObject("Herd");
    // Around the player: each level stands somewhere else in the world.
    ct::Vec3 centre(0.f);
    if (auto* player = engine->findComponent<ct::FirstPersonController>()) centre = player->transform().position();
    for (int i = 0; i < extra; ++i) {
      ct::Vec3 home = centre + ct::Vec3(ct::Random::range(-8.f, 8.f), 0, ct::Random::range(-8.f, 8.f));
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

// range(0): the candidate level, range(1): extra agents.
void BM_GameplayFrame(benchmark::State& st) {
  const Candidate& c = kCandidates[st.range(0)];
  Level level(c, int(st.range(1)));
  if (!level.ready) {
    st.SkipWithError((std::string("the bot did not reach ") + c.spec + ": " + level.failure).c_str());
    return;
  }
  for (auto _ : st) level.engine->tick(kFrame);
  st.SetLabel(c.spec);
  st.counters["agents"] = double(level.engine->system<ct::NavWorld>().agentCount());
  st.counters["colliders"] = double(level.engine->system<ct::PhysicsWorld>().colliderCount());
  st.counters["renderers"] = double(level.engine->findComponents<ct::Renderer>().size());
}
BENCHMARK(BM_GameplayFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->ArgsProduct({{1, 3}, {10, 100, 400}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
