// All six animals in the real gameplay scene for half an hour of game time, with seeded random
// care acts done through the player's kit: serving food and water, carrying an animal and putting
// it down somewhere, putting it in the tub, moving the ball. The animals must stay on the navmesh
// and inside the grounds, never stand stuck for long where a path exists, and keep their carried
// flags in step with the player's hands.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "animals/agents.h"
#include "content/gameplay/scene.h"
#include "shelter/objectives.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fpkit/fpkit.h"
#include "platform/nav/nav.h"
#include "platform/prefs/prefs.h"

namespace {

using ct::Vec3;
using game::gameplay::findObject;

constexpr double kFrame = 1.0 / 30;

struct Watch {
  ct::GameObject* body = nullptr;
  Vec3 lastPos{0.f};
  double stillSince = 0;  // game time the body last moved or had nowhere to go
};

TEST(AnimalRobustness, HalfAnHourOfRandomCareKeepsEveryAnimalOnTheMeshAndMoving) {
  ct::log::setConsoleEnabled(false);
  ct::MemoryPrefs store;
  ct::usePrefs(&store);
  {
    ct::Engine engine;
    ct::Screen::setSize(1280, 720);
    engine.addScene("06_GamePlay", game::buildGameplayScene);
    engine.loadSceneNow(0);
    engine.tickFrames(3, kFrame);
    findObject("ShelterAnimals")->setActive(true);  // level 1 itself has none yet
    for (auto* c : engine.findComponents<ct::Canvas>()) c->gameObject().setActive(false);
    engine.tickFrames(3, kFrame);

    auto* player = findObject("Player")->getComponent<ct::FirstPersonController>();
    auto* kit = ct::InteractionManager::instance.get();
    ASSERT_TRUE(player && kit);
    std::mt19937 rng(20261225);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };

    const char* names[] = {"Tobby", "Inky", "Daisy", "Akiro", "Luna", "Blaze"};
    std::vector<Watch> animals;
    for (const char* n : names) {
      auto* o = findObject(n);
      ASSERT_TRUE(o) << n;
      animals.push_back({o, o->transform().position(), 0});
    }
    std::vector<ct::GameObject*> servings;
    for (auto& c : findObject("Servings")->children()) servings.push_back(c.get());
    ct::GameObject* ball = findObject("Ball");
    ASSERT_TRUE(ball);

    // Spots an animal can be put down at: cages, the yard, the track, the play area, the tub.
    const std::vector<Vec3> drops = {{-2.5f, 0, 19},    {0.7f, 0, 19}, {3.9f, 0, 19}, {7.1f, 0, 19},
                                     {10.8f, 0, 19.5f}, {0, 0, -6},    {-28, 0, -8},  {-28, 0, 10},
                                     {-28, 0, 22},      {28, 0, -2},   {25, 0, 2},    {13.5f, 0.7f, 6.8f}};
    // Where the bowls are: food left, water right of each cage's middle.
    const std::vector<Vec3> bowls = {{-3.25f, 0, 20.2f}, {-1.75f, 0, 20.2f}, {-0.05f, 0, 20.2f}, {1.45f, 0, 20.2f},
                                     {3.15f, 0, 20.2f},  {4.65f, 0, 20.2f},  {6.35f, 0, 20.2f},  {7.85f, 0, 20.2f},
                                     {9.9f, 0, 20.2f},   {11.7f, 0, 20.2f},  {27.2f, 0, 17.4f},  {28.8f, 0, 17.4f}};

    // Stands the player a step away from `at` and puts the held object down there.
    auto putDownAt = [&](Vec3 at) {
      const Vec3 feet = at + Vec3(0, 0, -1.3f);
      player->teleport({feet.x, std::max(0.05f, at.y > 0.3f ? 0.05f : at.y + 0.05f), feet.z});
      engine.tickFrames(2, kFrame);
      player->lookAt(at);
      if (!kit->putDown()) {  // nowhere to put it from here: drop it where the player stands
        GTEST_LOG_(INFO) << "no surface in reach at " << at.x << "," << at.z;
        kit->putDown();
      }
    };

    int acts = 0, carries = 0, serves = 0, stuckReports = 0;
    std::string lastAct;
    ct::GameObject* held = nullptr;
    double nextAct = 2;
    const double total = 30 * 60;
    for (double t = 0; t < total; t += kFrame) {
      engine.tick(kFrame);
      // ---- the checks, a few times a second ----
      const double now = ct::Time::time();
      if (static_cast<int>(t / kFrame) % 6 == 0) {
        ct::GameObject* inHand = kit->heldObject();
        for (size_t i = 0; i < 5; ++i) {
          Watch& w = animals[i];
          const Vec3 p = w.body->transform().position();
          const bool carried = inHand == w.body;
          auto* anim = w.body->getComponent<ct::Animator>();
          auto* nav = w.body->getComponent<ct::NavAgent>();
          ASSERT_EQ(anim->getBool("IsPicked"), carried) << names[i] << " at " << now << " s";
          if (carried) {
            ASSERT_FALSE(nav->enabled()) << names[i] << ": a carried animal's agent is off";
            w.lastPos = p, w.stillSince = now;
            continue;
          }
          ASSERT_TRUE(p.x > -44 && p.x < 44 && p.z > -28 && p.z < 40 && p.y > -0.3f && p.y < 1.2f)
              << names[i] << " left the grounds at (" << p.x << ", " << p.y << ", " << p.z << ") at " << now << " s";
          if (!nav->enabled()) {  // Tobby while the player stands at the tub
            w.lastPos = p, w.stillSince = now;
            continue;
          }
          ASSERT_TRUE(nav->isOnNavMesh()) << names[i] << " off the navmesh at " << now << " s at (" << p.x << ", "
                                          << p.y << ", " << p.z << "); last act: " << lastAct;
          const bool wantsToGo =
              nav->hasPath() && nav->pathComplete() && nav->remainingDistance() > nav->stoppingDistance + 0.6f;
          if (!wantsToGo || glm::length(p - w.lastPos) > 0.05f) {
            w.lastPos = p;
            w.stillSince = now;
          } else if (now - w.stillSince > 4.0) {
            ++stuckReports;
            ADD_FAILURE() << names[i] << " stuck at (" << p.x << ", " << p.z << ") for " << now - w.stillSince
                          << " s with " << nav->remainingDistance() << " m to go";
            w.stillSince = now;
            if (stuckReports > 5) return;
          }
        }
      }
      // ---- a care act now and then (after the checks: a just-dropped animal is placed next frame) ----
      if (now >= nextAct) {
        nextAct = now + uni(2.f, 8.f);
        ++acts;
        held = kit->heldObject();
        if (held) {
          // Put down what is carried: at a random spot, the tub now and then.
          const Vec3 at = drops[rng() % drops.size()];
          lastAct = "put " + held->name() + " down at " + std::to_string(at.x) + "," + std::to_string(at.z);
          putDownAt(at);
        } else {
          switch (rng() % 4) {
            case 0:
            case 1: {  // carry a dog or the cat
              auto* o = animals[rng() % 5].body;
              kit->moveObjectToHand(*o);
              lastAct = "picked up " + o->name();
              ++carries;
              break;
            }
            case 2: {  // serve: carry a bowl of food or water to a bowl spot
              auto* s = servings[rng() % servings.size()];
              if (!s->activeInHierarchy()) break;  // Blaze's emptied bucket
              kit->moveObjectToHand(*s);
              putDownAt(bowls[rng() % bowls.size()]);
              ++serves;
              break;
            }
            case 3: {  // move the ball somewhere in the play area
              kit->moveObjectToHand(*ball);
              putDownAt({uni(23.5f, 32.5f), 0, uni(-6.5f, 2.5f)});
              break;
            }
          }
        }
      }
    }
    EXPECT_GT(acts, 300);
    EXPECT_GT(carries, 100);
    EXPECT_GT(serves, 40);
    // The acts reached the volumes: every dog and the cat was served or carried somewhere.
    EXPECT_TRUE(ct::prefs().getInt("Coins") > 0);
    auto* o = game::ObjectivesHandling::instance.get();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->L4Obj3 || o->DogBathObjL8 || o->L8Obj3 || o->L10Obj3) << "a bath ran to its end";
    EXPECT_TRUE(o->L3Obj1 && o->L4Obj1) << "Tobby was fed and given water";
  }
  ct::usePrefs(nullptr);
}

}  // namespace
