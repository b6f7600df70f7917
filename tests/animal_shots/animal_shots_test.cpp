// The shelter's animals drawn in the real gameplay scene, one view per activity: the bodies must
// show what the agents do (head down at a bowl, lying asleep, shaking in the tub, carried).
// Set CT_ANIMAL_SHOTS to a folder to keep the frames as PNGs. Skipped without a display.
#include "animals/agents.h"
#include "animals/keeper.h"
#include "content/gameplay/scene.h"
#include "content/screens/screens.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/fx/fx.h"
#include "platform/model/model.h"
#include "platform/prefs/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using ct::Vec3;
using game::gameplay::findObject;

class AnimalShots : public ::testing::Test {
 protected:
  // Runs once per suite, and again for KeeperShots, which inherits it. Without a display it
  // returns early and window stays null, which is the sign for SetUp() to skip the test.
  static void SetUpTestSuite() {
    ct::log::setConsoleEnabled(false);
    if (!ct::Window::displayAvailable()) return;
    std::string error;
    ct::WindowSettings s;
    s.width = 1280;
    s.height = 720;
    window = ct::Window::open(s, error).release();
    if (!window) return;
    gl = new ct::GLRenderer();
    painter = new ct::Painter2D();
    if (!gl->init(error) || !painter->init(error)) {
      delete painter, delete gl, delete window;
      window = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete painter;
    delete gl;
    delete window;
    window = nullptr;
  }

  // GTEST_SKIP() returns at once, so nothing below it runs without a window. The preferences are
  // swapped in before the scene loads, and index 0 is the gameplay scene because no other is added
  // to this engine.
  void SetUp() override {
    if (!window) GTEST_SKIP() << "no display";
    ct::usePrefs(&store);
    ct::Screen::setSize(1280, 720);
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    engine.loadSceneNow(0);
    frames(3);
    // Level 1 has no animals yet; these views show the group as the later levels do.
    findObject("ShelterAnimals")->setActive(true);
    if (auto* none = findObject("NoAnimalsObj")) none->setActive(false);
    player = findObject("Player")->getComponent<ct::FirstPersonController>();
    // Only the 3-D view: the level's popups are not what these frames are about.
    for (auto* c : ct::Engine::current().findComponents<ct::Canvas>()) c->gameObject().setActive(false);
    frames(2);
  }
  // The store is a member of the fixture and dies with it, so the global pointer has to be dropped
  // first.
  void TearDown() override { ct::usePrefs(nullptr); }

  void frames(int n) { engine.tickFrames(n, 1.0 / 60); }
  void view(Vec3 feet, Vec3 lookAt) {
    player->teleport(feet);
    frames(2);
    player->lookAt(lookAt);
  }
  void shot(const std::string& name) {
    ct::SceneRenderer scene(*gl, *painter);
    scene.render(1280, 720);
    if (const char* dir = std::getenv("CT_ANIMAL_SHOTS")) {
      std::string err;
      EXPECT_TRUE(ct::Screenshot::save(std::string(dir) + "/" + name + ".png", &err)) << err;
    }
    window->swap();
  }
  float headHeight(const char* animal) {
    auto* a = findObject(animal);
    ct::GameObject* head = a->findChild("Head");  // a body of parts, or a model's joint
    if (auto* model = a->findChild("Model")) head = model->getComponent<ct::ModelInstance>()->node("Head");
    return head->transform().position().y - a->transform().position().y;
  }

  static inline ct::Window* window = nullptr;
  static inline ct::GLRenderer* gl = nullptr;
  static inline ct::Painter2D* painter = nullptr;
  ct::MemoryPrefs store;
  ct::Engine engine;
  ct::FirstPersonController* player = nullptr;
};

TEST_F(AnimalShots, CagesShowEatingSleepingDrinkingAndWalking) {
  view({2.4f, 0.05f, 15.6f}, {2.4f, -0.6f, 19.5f});
  frames(60);
  // The baseline is read before any flag is set; the later check wants the head more than 0.05
  // below it.
  const float idleHead = headHeight("Tobby");
  game::DogNavMesh::instance->FoodServed = true;
  game::DogNavMesh2::instance->Is_ill = true;
  game::DogNavMesh3::instance->WaterServed = true;
  game::DogNavMesh4::instance->InPlayground = true;  // off to the ball, as the play volume says
  game::DogNavMesh4::instance->InCage = false;
  frames(60);
  EXPECT_EQ(findObject("Akiro")->getComponent<ct::Animator>()->currentState(), "Playing");
  // Akiro is checked after one second; the others get 150 frames since the flags, 2.5 s in all.
  frames(90);
  EXPECT_LT(headHeight("Tobby"), idleHead - 0.05f) << "head down at the bowl";
  EXPECT_EQ(findObject("Tobby")->getComponent<ct::Animator>()->currentState(), "Eating");
  EXPECT_EQ(findObject("Inky")->getComponent<ct::Animator>()->currentState(), "Sleeping");
  EXPECT_EQ(findObject("Daisy")->getComponent<ct::Animator>()->currentState(), "Drinking");
  shot("animals_cages");
}

TEST_F(AnimalShots, TheTubTheStableThePlayAreaAndACarriedCat) {
  // Tobby into the tub, as the player would put him down there.
  auto* tobby = findObject("Tobby");
  // Only the position is changed here. Placed_at_Tub has to be raised by the scene itself within
  // the 42 frames before the check, two in view() and 40 after it.
  tobby->getComponent<ct::NavAgent>()->warp({13.5f, 0.7f, 6.8f});
  view({13.5f, 0.05f, 3.0f}, {13.5f, 0.8f, 6.8f});
  frames(40);
  EXPECT_TRUE(game::DogNavMesh::instance->Placed_at_Tub);
  EXPECT_EQ(tobby->getComponent<ct::Animator>()->currentState(), "Bathing");
  EXPECT_TRUE(findObject("TobbyBathTimer")->activeInHierarchy());
  shot("animals_tub");

  game::HorseNavMesh::instance->FoodServed = true;
  view({26.6f, 0.05f, 14.6f}, {28.f, 0.9f, 19.f});
  frames(60);
  EXPECT_EQ(findObject("Blaze")->getComponent<ct::Animator>()->currentState(), "Eating");
  shot("animals_stable");

  auto* daisy = findObject("Daisy");
  daisy->getComponent<ct::NavAgent>()->warp({26.f, 0.f, -3.f});
  // InPlayground is not set by the test either: the scene has ten frames to notice the dog at its
  // new spot.
  frames(10);
  EXPECT_TRUE(game::DogNavMesh3::instance->InPlayground);
  frames(60);
  view({22.5f, 0.05f, -2.f}, {28.f, 0.3f, -2.f});
  frames(2);
  shot("animals_play");

  auto* luna = findObject("Luna");
  view({10.8f, 0.05f, 16.8f}, {10.8f, 0.2f, 19.5f});
  frames(2);
  ct::InteractionManager::instance->moveObjectToHand(*luna);
  player->setYawPitch(200.f, 10.f);
  frames(30);
  EXPECT_TRUE(luna->getComponent<ct::Animator>()->getBool("IsPicked"));
  EXPECT_EQ(luna->getComponent<ct::Animator>()->currentState(), "Carried");
  shot("animals_carried");
}

}  // namespace

namespace {

// The menu keeper in the middle of each gesture.
class KeeperShots : public AnimalShots {
 protected:
  // Does not call the base version, so no gameplay scene is loaded and player stays null. The test
  // adds the menu itself, which makes it index 0. The inherited TearDown() still drops the store.
  void SetUp() override {
    if (!window) GTEST_SKIP() << "no display";
    ct::usePrefs(&store);
    ct::Screen::setSize(1280, 720);
  }
};

TEST_F(KeeperShots, EveryGestureMovesTheFigure) {
  engine.addScene("02_MainMenu", game::buildMainMenu);
  engine.loadSceneNow(0);
  frames(30);
  auto* gestures = game::AnimationChanging::instance.get();
  ASSERT_TRUE(gestures);
  auto* keeper = findObject("Keeper");
  ASSERT_TRUE(keeper && keeper->findChild("Model")) << "the keeper is drawn from its model";
  auto* arm = keeper->findChild("Model")->getComponent<ct::ModelInstance>()->node("ArmRight");
  ASSERT_TRUE(arm);
  const ct::Quat rest = arm->transform().localRotation();
  struct G {
    void (game::AnimationChanging::*op)();
    const char* name;
  };
  for (const G& g : {G{&game::AnimationChanging::Wave, "keeper_wave"},
                     G{&game::AnimationChanging::PointingGesture, "keeper_point"},
                     G{&game::AnimationChanging::HipHopDancing, "keeper_dance"},
                     G{&game::AnimationChanging::shakingItOff, "keeper_shake"}}) {
    (gestures->*g.op)();
    frames(50);
    EXPECT_GT(std::abs(glm::dot(arm->transform().localRotation(), rest) - 1.f), 1e-3f)
        << g.name << " " << findObject("Keeper")->getComponent<ct::Animator>()->currentState();
    shot(g.name);
    gestures->StopCurrentAnimation();
    frames(120);  // the stopped gesture's own routine still ends it later; let it
  }
}

}  // namespace

namespace {

// The animals drawn from their models, in each of their clips.
class ModelShots : public AnimalShots {
 protected:
  struct Silhouette {
    int pixels = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    std::vector<uint8_t> mask;
  };
  // What it covers: the frame with it against the frame without its model.
  Silhouette silhouette(ct::GameObject& animal, const std::string& name) {
    auto draw = [&] {
      ct::SceneRenderer scene(*gl, *painter);
      scene.render(1280, 720);
      ct::Bitmap b = ct::Screenshot::capture();
      window->swap();
      return b;
    };
    ct::GameObject* model = animal.findChild("Model");
    model->setActive(false);
    ct::Bitmap without = draw();
    model->setActive(true);
    shot(name);
    ct::Bitmap with = draw();
    Silhouette s;
    s.mask.assign(size_t(with.width) * size_t(with.height), 0);
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const uint8_t* a = with.at(x, y);
        const uint8_t* b = without.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
        s.mask[size_t(y) * size_t(with.width) + size_t(x)] = 1;
        ++s.pixels;
        s.left = std::min(s.left, x), s.right = std::max(s.right, x);
        s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
      }
    return s;
  }
};

// Every animal drawn from a model, in each clip its states play: where it stands, of its size, and
// its shape changing from clip to clip (lying down asleep sits lower).
TEST_F(ModelShots, EachClipShowsTheAnimalWhereItStandsAndChangesItsShape) {
  struct Clip {
    const char* state;
    const char* param;  // what the game sets for it
    float pace;
  };
  struct Animal {
    const char* name;
    int minPixels;      // about its size, seen from `distance` away
    float distance;     // metres from the camera, the whole animal in the frame
    float lieDown;      // how much lower its top is asleep, in pixels (0: it has no sleep)
    std::vector<Clip> clips;
  };
  const std::vector<Animal> animals = {
      {"Inky", 8000, 2.2f, 20,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Eating", "IsEating", 0}, {"Sleeping", "ill", 0},
        {"Drinking", "IsDrinking", 0}, {"Carried", "IsPicked", 0}, {"Bathing", "InBathTub", 0}}},
      {"Tobby", 12000, 2.2f, 20,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Eating", "IsEating", 0}, {"Sleeping", "IsSleeping", 0},
        {"Drinking", "IsDrinking", 0}, {"Playing", "InPlayground", 0}, {"Carried", "IsPicked", 0},
        {"Bathing", "InBathTub", 0}}},
      {"Daisy", 10000, 2.2f, 0,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Eating", "IsEating", 0}, {"Drinking", "IsDrinking", 0},
        {"Playing", "Playing", 0}, {"Carried", "IsPicked", 0}, {"Bathing", "InBath", 0}}},
      {"Akiro", 16000, 2.2f, 0,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Eating", "IsEating", 0}, {"Drinking", "IsDrinking", 0},
        {"Playing", "Playing", 0}, {"Carried", "IsPicked", 0}, {"Bathing", "InBath", 0}}},
      {"Luna", 3000, 2.2f, 0,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Playing", "InPlayground", 0}, {"Carried", "IsPicked", 0},
        {"Bathing", "InBath", 0}}},
      {"Blaze", 15000, 5.5f, 0,
       {{"Idle", nullptr, 0}, {"Walk", nullptr, 1}, {"Eating", "IsEating", 0}}},
  };
  const Vec3 at(20.f, 0.f, 2.f);
  // The area rays would write the play flag back every frame.
  for (auto* d : ct::Engine::current().findComponents<game::CageDetection>()) d->setEnabled(false);
  for (const Animal& animal : animals) {
    SCOPED_TRACE(animal.name);
    auto* body = findObject(animal.name);
    ASSERT_TRUE(body && body->findChild("Model")) << animal.name << " is drawn from its model";
    // Held still in the open, its states set by hand: the agent and the gait would walk it off.
    body->forEachComponent([&](ct::Component& c) {
      if (!dynamic_cast<ct::Animator*>(&c) && !dynamic_cast<ct::WorldLabel*>(&c)) c.setEnabled(false);
    });
    body->transform().setPosition(at);
    body->transform().setRotation(ct::eulerDeg(0.f, 90.f, 0.f));  // side on, nose to +x
    view(at + Vec3(0.f, 0.f, -animal.distance), at + Vec3(0.f, 0.3f * animal.distance / 2.2f, 0.f));
    auto* anim = body->getComponent<ct::Animator>();
    std::map<std::string, Silhouette> seen;
    for (const Clip& c : animal.clips) {
      for (const Clip& other : animal.clips)
        if (other.param) anim->setBool(other.param, c.param && std::string_view(other.param) == c.param);
      anim->setFloat("Pace", c.pace);
      frames(50);  // past the blend, into the clip
      ASSERT_EQ(anim->currentState(), c.state);
      ASSERT_TRUE(anim->currentClip());
      ASSERT_TRUE(anim->clipSet()->find(anim->currentClip()->name)) << c.state << " plays the model's own clip";
      std::string shotName = animal.name;
      for (auto& ch : shotName) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      Silhouette s = silhouette(*body, shotName + "_" + c.state);
      auto feet = ct::SceneRenderer::viewFor(*ct::Camera::main(), 1280, 720).project(at);
      ASSERT_TRUE(feet);
      EXPECT_GT(s.pixels, animal.minPixels) << c.state;
      EXPECT_LT(s.left, feet->x) << c.state;
      EXPECT_GT(s.right, feet->x) << c.state;
      // Carried, it is lifted off the floor by the hand, not here: its feet still hang near it.
      EXPECT_NEAR(float(s.bottom), feet->y, 60.f) << c.state;
      EXPECT_LT(s.right - s.left, 900) << c.state;
      seen[c.state] = std::move(s);
    }
    // Every clip is its own shape (eating and drinking both hold the head down at the bowl).
    for (auto& [a, sa] : seen)
      for (auto& [b, sb] : seen) {
        if (a >= b || (a == "Drinking" && b == "Eating")) continue;
        int differ = 0;
        for (size_t i = 0; i < sa.mask.size(); ++i) differ += sa.mask[i] != sb.mask[i];
        EXPECT_GT(differ, sa.pixels / 20) << a << " and " << b << " look the same";
      }
    if (animal.lieDown > 0) {
      EXPECT_GT(seen["Sleeping"].top, seen["Idle"].top + animal.lieDown) << "lying down";
    }
    // Back out of the way of the next one.
    body->transform().setPosition(at + Vec3(0.f, -20.f, 0.f));
    for (const Clip& c : animal.clips)
      if (c.param) anim->setBool(c.param, false);
  }
}

}  // namespace
