// The care volumes: tag tests, counters, one-time rewards, objectives, guidance steps, the bath
// and its countdown, and the animal pick-up.
#include "animals/agents.h"
#include "animals/animal_handling.h"
#include "shelter/care_guidance.h"
#include "animals/care_volumes.h"
#include "base/keys.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "shell/coin_system.h"
#include "shelter/objectives.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace game;

// A level director that records the guidance steps the volumes apply.
class FakeDirector : public ct::Component, public CareGuidance {
 public:
  // Steps are kept in the order applied, so a test can check both which step came and that no
  // second one followed.
  std::vector<int> steps;
  void applyGuidanceStep(int step) override { steps.push_back(step); }
};

// Shared fixture: one engine with the coin system, the objectives and the six animals, plus
// helpers that make volumes and tagged bodies. The tests call the trigger handlers directly, so no
// body has to be moved into a volume by physics.
class CareVolumes : public ::testing::Test {
 protected:
  // The memory store is installed before any component exists, so coins saved during a test go
  // there and each test starts from zero.
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&store);
    coins = &engine.createObject("Coins").addComponent<CoinSystem>();
    objectives = &engine.createObject("Objectives").addComponent<ObjectivesHandling>();
    // The three ticks start hidden; a tick found active later was therefore shown by a volume.
    for (auto* t : {&objectives->L8CatTick1, &objectives->L9CatTick2, &objectives->L7DogTick1}) {
      *t = &engine.createObject("Tick");
      (*t)->setActive(false);
    }
    tobby = &agent<DogNavMesh>("Tobby");
    inky = &agent<DogNavMesh2>("Inky");
    daisy = &agent<DogNavMesh3>("Daisy");
    akiro = &agent<DogNavMesh4>("Akiro");
    luna = &agent<BlackCatNavMesh>("Luna");
    blaze = &agent<HorseNavMesh>("Blaze");
    probe = &engine.createObject("Probe").addComponent<CageDetection>();
    // One frame lets the new components start before a test uses them.
    frames(1);
  }
  void TearDown() override { ct::usePrefs(nullptr); }

  // The animator is added before the agent. Nothing here assigns the agent's animator field, yet
  // tests read parameters through it, so the agent has to find it on its own object.
  template <class A> A& agent(const char* name) {
    auto& o = engine.createObject(name);
    o.addComponent<ct::Animator>();
    return o.addComponent<A>();
  }
  // Each call makes a new volume and runs one frame, which also moves the whole engine on by 0.25
  // s. Build volumes before starting anything whose timing is checked.
  template <class V> V& volume(const char* name = "Volume") {
    auto& v = engine.createObject(name).addComponent<V>();
    frames(1);
    return v;
  }
  // A body with this tag, as it reaches the volume.
  ct::Collider& body(const std::string& tag) {
    // A new object each time, so two calls with one tag are two different bodies to the volume.
    auto& o = engine.createObject("Body");
    o.setTag(tag);
    return o.addComponent<ct::BoxCollider>();
  }
  // A frame is a quarter of a second, so four frames make one second. 0.25 is exact in binary, and
  // sums such as 39 frames = 9.75 s carry no rounding error.
  void frames(int n) { engine.tickFrames(n, 0.25); }
  // Reads the saved value and not a field of the coin system, so a reward check also proves that
  // the coins were stored.
  int stored() { return ct::prefs().getInt(keys::Coins); }
  ct::GameObject& obj(const char* name) {
    auto& o = engine.createObject(name);
    return o;
  }

  ct::MemoryPrefs store;  // outlives the engine
  ct::Engine engine;
  CoinSystem* coins = nullptr;
  ObjectivesHandling* objectives = nullptr;
  DogNavMesh* tobby = nullptr;
  DogNavMesh2* inky = nullptr;
  DogNavMesh3* daisy = nullptr;
  DogNavMesh4* akiro = nullptr;
  BlackCatNavMesh* luna = nullptr;
  HorseNavMesh* blaze = nullptr;
  CageDetection* probe = nullptr;
};

// Every food and water volume: its tag raises its agent's flag, counts, and pays on the first
// event only; a body with another tag does nothing. The plain ones count and pay nothing.
TEST_F(CareVolumes, FoodAndWaterVolumesRaiseTheFlagCountAndPayOnce) {
  // One volume under test. make is a function so that the volume is built inside the loop, after
  // the flags are cleared. counter casts to the concrete type of its own row, so it may only be
  // given what that row's make returned. A null objective means that none is checked.
  struct Row {
    const char* name;
    const char* tag;
    std::function<ct::Component&()> make;
    std::function<bool()> flag;
    std::function<int(ct::Component&)> counter;  // null: counts nothing and never pays
    std::function<bool()> objective;
  };
  auto& o = *objectives;
  // The lambdas capture the fixture and o by reference, so the rows must not outlive this test
  // body.
  const std::vector<Row> rows = {
      {"FoodPlaced", "Food", [&]() -> ct::Component& { return volume<FoodPlaced>(); }, [&] { return tobby->FoodServed; },
       [](ct::Component& c) { return static_cast<FoodPlaced&>(c).TobbyEats; }, [&] { return o.L3Obj1; }},
      {"FoodInCage2", "Food", [&]() -> ct::Component& { return volume<FoodInCage2>(); },
       [&] { return inky->FoodServed; }, nullptr, nullptr},
      {"FoodDetectionCage2", "Food", [&]() -> ct::Component& { return volume<FoodDetectionCage2>(); },
       [&] { return inky->FoodServed; }, [](ct::Component& c) { return static_cast<FoodDetectionCage2&>(c).CeasarEats; },
       [&] { return o.DogFoodObjL7; }},
      {"FoodServedCage3", "Food", [&]() -> ct::Component& { return volume<FoodServedCage3>(); },
       [&] { return daisy->FoodServed; }, [](ct::Component& c) { return static_cast<FoodServedCage3&>(c).DaisyEats; },
       [&] { return o.L7Obj2 && o.L9Obj1Daisy; }},
      {"FoodServedL9", "Food", [&]() -> ct::Component& { return volume<FoodServedL9>(); },
       [&] { return daisy->FoodServed; }, [](ct::Component& c) { return static_cast<FoodServedL9&>(c).DaisyEats; },
       [&] { return o.L9Obj1Daisy; }},
      {"FoodServedCage4", "Food", [&]() -> ct::Component& { return volume<FoodServedCage4>(); },
       [&] { return akiro->FoodServed; }, [](ct::Component& c) { return static_cast<FoodServedCage4&>(c).AkiroEats; },
       [&] { return o.L10Obj1; }},
      {"CatFoodDetection", "Food", [&]() -> ct::Component& { return volume<CatFoodDetection>(); },
       [&] { return luna->FoodServed; }, [](ct::Component& c) { return static_cast<CatFoodDetection&>(c).LunaEats; },
       nullptr},
      {"HorseFoodDetection", "Food", [&]() -> ct::Component& { return volume<HorseFoodDetection>(); },
       [&] { return blaze->FoodServed; },
       [](ct::Component& c) { return static_cast<HorseFoodDetection&>(c).BlazeEats; }, nullptr},
      {"WaterInCage1", "Water", [&]() -> ct::Component& { return volume<WaterInCage1>(); },
       [&] { return tobby->WaterServed; }, nullptr, nullptr},
      {"WaterInCage2", "Water", [&]() -> ct::Component& { return volume<WaterInCage2>(); },
       [&] { return inky->WaterServed; }, nullptr, nullptr},
      {"WaterServedCage1", "Water", [&]() -> ct::Component& { return volume<WaterServedCage1>(); },
       [&] { return tobby->WaterServed; },
       [](ct::Component& c) { return static_cast<WaterServedCage1&>(c).TobbyDrinks; }, [&] { return o.L4Obj1; }},
      {"WaterServedCage2", "Water", [&]() -> ct::Component& { return volume<WaterServedCage2>(); },
       [&] { return inky->WaterServed; },
       [](ct::Component& c) { return static_cast<WaterServedCage2&>(c).CeasaarDrinks; },
       [&] { return o.DogWaterObjL8; }},
      {"WaterServedCage3", "Water", [&]() -> ct::Component& { return volume<WaterServedCage3>(); },
       [&] { return daisy->WaterServed; },
       [](ct::Component& c) { return static_cast<WaterServedCage3&>(c).DaisyDrinks; }, [&] { return o.L8Obj2; }},
      {"WaterServedCage4", "Water", [&]() -> ct::Component& { return volume<WaterServedCage4>(); },
       [&] { return akiro->WaterServed; },
       [](ct::Component& c) { return static_cast<WaterServedCage4&>(c).AkiroDrinks; }, [&] { return o.L10Obj2; }},
      {"CatWaterDetection", "Water", [&]() -> ct::Component& { return volume<CatWaterDetection>(); },
       [&] { return luna->WaterServed; },
       [](ct::Component& c) { return static_cast<CatWaterDetection&>(c).LunaDrinks; }, nullptr},
      {"HorseWaterDetection", "Water", [&]() -> ct::Component& { return volume<HorseWaterDetection>(); },
       [&] { return blaze->WaterServed; },
       [](ct::Component& c) { return static_cast<HorseWaterDetection&>(c).BlazeDrinks; },
       [&] { return o.HorseWaterObjL9; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rows share agents: FoodInCage2 and FoodDetectionCage2 both raise Inky's FoodServed. Without
    // this reset the second of them would fail the check that the flag is still down.
    tobby->FoodServed = tobby->WaterServed = inky->FoodServed = inky->WaterServed = false;
    daisy->FoodServed = daisy->WaterServed = akiro->FoodServed = akiro->WaterServed = false;
    luna->FoodServed = luna->WaterServed = blaze->FoodServed = blaze->WaterServed = false;
    ct::Component& v = r.make();
    // Coins add up across rows in one store, so each row is measured as a difference. FoodPlaced
    // takes it from 0 to 10, FoodInCage2 leaves it at 10, and FoodDetectionCage2 takes it to 20.
    const int before = stored();
    // Food in a water volume (or water in a food one), or an animal: nothing at all.
    v.onTriggerEnter(body(std::string(r.tag) == "Food" ? "Water" : "Food"));
    v.onTriggerEnter(body("Dog"));
    EXPECT_FALSE(r.flag());
    // The wrong tags must not count either: the reward goes with the first counted event, so a
    // stray count here would cost the real bowl its coins.
    if (r.counter) {
      EXPECT_EQ(r.counter(v), 0);
    }
    v.onTriggerEnter(body(r.tag));
    EXPECT_TRUE(r.flag());
    if (r.objective) {
      EXPECT_TRUE(r.objective());
    }
    if (r.counter) {
      EXPECT_EQ(r.counter(v), 1);
      EXPECT_EQ(stored(), before + 10);
    } else {
      EXPECT_EQ(stored(), before);
    }
    v.onTriggerEnter(body(r.tag));  // a second bowl: counted, the flag raised again, no reward
    EXPECT_TRUE(r.flag());
    if (r.counter) {
      EXPECT_EQ(r.counter(v), 2);
    }
    // After two events the total is still one reward for a counting row and none for a plain one.
    EXPECT_EQ(stored(), before + (r.counter ? 10 : 0));
  }
}

// One volume takes three events while the set of live directors changes. Coins come with the first
// event only, but objective and guidance follow the live director on later events too: the second
// sets CatFoodObjL9 and applies step 5 with the stored coins still at 10.
TEST_F(CareVolumes, TheCatFoodVolumeTicksAndGuidesForWhicheverDirectorIsLive) {
  auto& v = volume<CatFoodDetection>();
  auto& sprite = obj("Sprite");
  v.Sprite = &sprite;
  v.onTriggerEnter(body("Food"));  // no director: no objective, still the reward
  EXPECT_FALSE(objectives->CatFoodObjL8 || objectives->CatFoodObjL9);
  EXPECT_FALSE(sprite.activeSelf());
  EXPECT_EQ(stored(), 10);
  EXPECT_TRUE(ct::log::contains("Food Detected"));

  auto& l9 = engine.createObject("L9").addComponent<FakeDirector>();
  // Publishing registers the director under its level number, which is how the volume finds it.
  CareGuidance::publish(9, l9);
  v.onTriggerEnter(body("Food"));
  EXPECT_TRUE(objectives->CatFoodObjL9);
  EXPECT_TRUE(objectives->L9CatTick2->activeSelf());
  EXPECT_EQ(l9.steps, std::vector<int>{5});

  auto& l8 = engine.createObject("L8").addComponent<FakeDirector>();
  CareGuidance::publish(8, l8);
  v.onTriggerEnter(body("Food"));  // level 8 is asked first
  EXPECT_TRUE(objectives->CatFoodObjL8);
  EXPECT_EQ(l8.steps, std::vector<int>{4});
  // Level 9's director is still live here, but its list stays at one step: the third event went to
  // level 8 alone.
  EXPECT_EQ(l9.steps.size(), 1u);
  EXPECT_EQ(stored(), 10);
  // The directors are removed while the engine is still running, and the check below shows that
  // removal alone clears the entry for the level.
  engine.destroyImmediate(l8.gameObject());
  engine.destroyImmediate(l9.gameObject());
  EXPECT_EQ(CareGuidance::live(8), nullptr) << "a removed director is no longer live";
}

// Adds a fully wired tub to the fixture: five screen controls, a shower effect and a ten-second
// countdown on an object of its own that the tub switches on.
class Bath : public CareVolumes {
 protected:
  void SetUp() override {
    // The base set-up comes first because volume() and obj() need the engine, and the tub needs
    // Tobby to exist.
    CareVolumes::SetUp();
    tub = &volume<TubDetection>("TubDetection");
    // Each control gets its own active object, so hiding and giving back can be seen on each one.
    for (auto* c : {&tub->TouchJoystick, &tub->TouchRun, &tub->TouchJump, &tub->TouchInteract, &tub->ObjectivesBtn})
      *c = &obj("Control");
    auto& shower = engine.createObject("Shower");
    tub->ShowerWAter = &shower.addComponent<ct::ParticleEffect>();
    auto& timerObj = engine.createObject("BathCountdown");
    // Switched off before its components are added, so the countdown cannot run until the tub
    // activates the object.
    timerObj.setActive(false);
    // BathTimer and the tub's TubTimer are the same object, the one holding the countdown; the
    // tests watch its active flag to see the bath start and end.
    timerObj.addComponent<TubTimerFalse>().BathTimer = &timerObj;
    countdown = &timerObj.addComponent<BathCountdown>();
    // Ten seconds are 40 frames of 0.25 s; the frame counts in the bath tests depend on this
    // value.
    countdown->seconds = 10;
    label = &timerObj.addComponent<ct::WorldLabel>();
    countdown->worldLabel = label;
    tub->TubTimer = &timerObj;
    frames(1);
  }
  TubDetection* tub = nullptr;
  BathCountdown* countdown = nullptr;
  ct::WorldLabel* label = nullptr;
};

TEST_F(Bath, TheCountdownShowsRunsOutAndGivesTheControlsBackWithOneReward) {
  auto& dog = body("Dog");
  tub->onTriggerEnter(dog);
  EXPECT_TRUE(tobby->Placed_at_Tub);
  EXPECT_TRUE(tub->TubTimer->activeSelf());
  EXPECT_FALSE(tub->TouchJoystick->activeSelf());
  EXPECT_FALSE(tub->ObjectivesBtn->activeSelf());
  EXPECT_TRUE(tub->ShowerWAter->isPlaying());
  // Four frames are one second, so 9 of the 10 seconds are left on the label.
  frames(4);
  EXPECT_EQ(label->text, "Bath 0:09");
  frames(35);  // 9.75 s of countdown
  EXPECT_TRUE(tub->TubTimer->activeSelf());
  // Leaving does not stop the countdown: the controls come back and the reward is paid only when
  // it runs out.
  tub->onTriggerExit(dog);  // lifted out just before the end
  EXPECT_EQ(stored(), 0);
  // Two more frames bring the countdown to 10.25 s, just past its end.
  frames(2);
  EXPECT_FALSE(tub->TubTimer->activeSelf());
  EXPECT_TRUE(tub->TouchJoystick->activeSelf());
  EXPECT_TRUE(tub->ObjectivesBtn->activeSelf());
  EXPECT_FALSE(tub->ShowerWAter->isPlaying());
  EXPECT_FALSE(tobby->animator->getBool("InBathTub"));
  EXPECT_EQ(tobby->animator->currentState(), "Idle");
  EXPECT_TRUE(objectives->L4Obj3);
  EXPECT_EQ(stored(), 10);
}

// The reward is decided at the end from the number of entries. One entry pays 10 in the test
// above; here TobbyBath is 2 and nothing is paid, though the objective is still set.
TEST_F(Bath, ADogPutInTwiceBeforeTheBathEndsEarnsNothing) {
  auto& dog = body("Dog");
  tub->onTriggerEnter(dog);
  tub->onTriggerExit(dog);
  EXPECT_FALSE(tobby->Placed_at_Tub);
  tub->onTriggerEnter(dog);
  // 45 frames are 11.25 s. No frame ran between the two entries, so this is past the end whether
  // or not the second entry restarted the countdown.
  frames(45);
  EXPECT_FALSE(tub->TubTimer->activeSelf());
  EXPECT_EQ(tub->TobbyBath, 2);
  EXPECT_TRUE(objectives->L4Obj3);
  EXPECT_EQ(stored(), 0);
}

TEST_F(CareVolumes, InkysBathEndLowersInBathTubButHisAgentRaisesItAgainWhileInTheTub) {
  auto& t = volume<CeasarInTubDetection>();
  t.onTriggerEnter(body("Dog2"));
  // Raised by hand between the entries, so the checks below show that entering the tub clears the
  // other area flags.
  inky->InCage = inky->OnWalkingTrack = true;
  t.onTriggerEnter(body("Dog2"));
  EXPECT_TRUE(inky->Placed_in_Tub);
  EXPECT_FALSE(inky->InCage || inky->OnWalkingTrack || inky->InPlayground);
  // Called directly, with no countdown in between, so the state is seen before Inky's agent has
  // had another update.
  t.BathCompleted();
  EXPECT_FALSE(inky->animator->getBool("InBathTub"));
  EXPECT_EQ(stored(), 0) << "entered twice";
  // He was never taken out, so a single update of his agent is enough to raise the parameter
  // again.
  frames(1);
  EXPECT_TRUE(inky->animator->getBool("InBathTub"));
}

TEST_F(CareVolumes, TrackEndsPayOnceExceptTheCatsWhichPaysEveryTime) {
  auto& cat = volume<BlackCatTrackEndDetection>();
  // Three entries at 10 coins each give 30, unlike the volume below, where two entries add only 10
  // and bring the total to 40.
  for (int i = 0; i < 3; ++i) cat.onTriggerEnter(body("BlackCat"));
  EXPECT_EQ(stored(), 30);
  auto& end = volume<TrackEnds>();
  end.onTriggerEnter(body("Dog"));
  end.onTriggerEnter(body("Dog"));
  EXPECT_EQ(end.TobbyWalk, 2);
  EXPECT_TRUE(tobby->animator->getBool("TrackEnds"));
  EXPECT_TRUE(objectives->L3Obj2);
  EXPECT_EQ(stored(), 40);
  // The start of the track: Tobby's walk is his probe's flag; Inky's is his own.
  volume<WalkStartingPoint>().onTriggerEnter(body("Dog"));
  EXPECT_TRUE(probe->OnWalkingTrack);
  // Set first, so that the check below proves the track volume clears it.
  inky->InCage = true;
  volume<Track2Detection>().onTriggerEnter(body("Dog2"));
  EXPECT_TRUE(inky->OnWalkingTrack);
  EXPECT_FALSE(inky->InCage);
  EXPECT_TRUE(inky->animator->getBool("OnWalkingTrack"));
}

TEST_F(CareVolumes, PlayAreaCageAndPlayerVolumesSetTheirAnimalsAreaFlags) {
  auto& play = volume<PlaygroundDetectionDog2>();
  // Both other areas are raised first, since entering one area has to lower the rest; the cage
  // volume below then does the same in reverse.
  inky->InCage = inky->OnWalkingTrack = true;
  play.onTriggerEnter(body("Dog2"));
  EXPECT_TRUE(inky->InPlayground);
  EXPECT_FALSE(inky->InCage || inky->OnWalkingTrack);
  EXPECT_TRUE(objectives->DogPlayObjL7);
  EXPECT_EQ(stored(), 10);
  volume<InkyCageDetection>().onTriggerEnter(body("Dog2"));
  EXPECT_TRUE(inky->InCage);
  EXPECT_FALSE(inky->InPlayground);

  auto& catCage = volume<BlackCatCageDetection>();
  catCage.onTriggerEnter(body("BlackCat"));
  EXPECT_TRUE(luna->InCage);
  // The exit comes from a different body than the entry: the volume goes by the tag and does not
  // remember which collider came in.
  catCage.onTriggerExit(body("BlackCat"));
  EXPECT_FALSE(luna->InCage);

  auto& near = volume<playernearcage>();
  near.onTriggerEnter(body("Player"));
  EXPECT_TRUE(tobby->PlayernearCage);
  EXPECT_TRUE(tobby->animator->getBool("PlayerNearCage"));
  near.onTriggerExit(body("Player"));
  EXPECT_FALSE(tobby->PlayernearCage);
}

// ---------------------------------------------------------------- the pick-up

TEST_F(CareVolumes, PickingUpInkyMarksHimCarriedSwitchesHisAgentOffAndPuttingDownUndoesIt) {
  // The nav agent is added after Inky's component has started, so the field is set by hand.
  auto& nav = inky->gameObject().addComponent<ct::NavAgent>();
  inky->navMeshAgent = &nav;
  // agent() sets no tag, and the pick-up tells the animals apart by tag. Tobby stays untagged, and
  // his animator must not change.
  inky->gameObject().setTag("Dog2");
  auto& pick = engine.createObject("PickUp").addComponent<AnimalPickUp>();
  frames(1);
  pick.PickedUp(inky->gameObject());
  EXPECT_TRUE(inky->animator->getBool("IsPicked"));
  EXPECT_FALSE(tobby->animator->getBool("IsPicked"));
  EXPECT_FALSE(nav.enabled());
  pick.PutDown(inky->gameObject());
  EXPECT_FALSE(inky->animator->getBool("IsPicked"));
  EXPECT_TRUE(nav.enabled());

  // Level 8: a pick-up of anything moves the guidance on once its three flags are set.
  auto& l8 = engine.createObject("L8").addComponent<FakeDirector>();
  CareGuidance::publish(8, l8);
  auto& bowl = obj("Bowl");
  // The bowl is no animal, and with the three level 8 flags still down the guidance must not move.
  pick.PickedUp(bowl);
  EXPECT_TRUE(l8.steps.empty());
  objectives->DogWaterObjL8 = objectives->CatFoodObjL8 = objectives->HorseFoodObjL8 = true;
  pick.PickedUp(bowl);
  EXPECT_EQ(l8.steps, std::vector<int>{AnimalPickUp::kLevel8PickUpStep});
  // Takes the director out of the live set, so level 8 guidance does not stay pointed at this
  // test's object.
  engine.destroyImmediate(l8.gameObject());
}

}  // namespace
