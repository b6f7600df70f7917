#pragma once
// The shelter animals' agents: each turns its flags, every frame, into a destination for the
// animal's navigation agent, a facing and animation parameters, and ends timed activities with
// routines of its own. The care volumes raise the flags; the agents never raise one themselves.
//
// A timed care act (a meal, a drink, a play) begins once per serving: its routine starts in the
// first frame its condition holds and only that routine ends it, so a later serving is a whole
// act of its own and never ends early.
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"

#include <vector>

namespace game {

// One timed care act of an agent. `begin` starts a new act unless one is running; a routine ends
// the act only if it is still the one it was started for (`current`).
struct CareAct {
  bool running = false;
  unsigned serial = 0;
  bool begin() {
    if (running) return false;
    running = true;
    ++serial;
    return true;
  }
  bool current(unsigned s) const { return running && serial == s; }
  // The flag that held the act up was lowered from outside: a later serving begins anew.
  void cancel() { running = false; }
};

// Tobby, the dog tagged "Dog".
class DogNavMesh : public ct::Component {
 public:
  static inline ct::Ref<DogNavMesh> instance;
  static constexpr double kMealSeconds = 10, kPlaySeconds = 10, kDrinkSeconds = 10;

  ct::Ref<ct::GameObject> DeafaultPos, EatingPos, DrinkingPos, PlaygroundPos, TubPos, PickupPos, PlayBall;
  bool PlayernearCage = false;
  bool Isill = false;
  bool FoodServed = false;
  bool WaterServed = false;
  bool Placed_at_Tub = false;
  ct::Ref<ct::NavAgent> navMeshAgent;
  ct::Ref<ct::Animator> animator;
  ct::Ref<ct::GameObject> followTarget;

  void AgentDeactivation();
  void AgentActivation();
  ct::Routine FinishedPlaying(unsigned play);
  ct::Routine FinishEating(unsigned meal);
  ct::Routine FinishDrinking(unsigned drink);

  void onCreate() override;
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  bool illLogged_ = false;
  CareAct meal_, drink_, play_;
  bool played_ = false;  // this stay in the play area has had its play
};

// The area probe that moves with Tobby: a ray along its forward axis tells the cage (a collider
// tagged "Cage"), a second one the play area ("Playground").
class CageDetection : public ct::Component {
 public:
  static inline ct::Ref<CageDetection> instance;
  static constexpr float kRayLength = 10;

  uint32_t layermask = 0;
  uint32_t layermask2 = 0;
  ct::RaycastHit hit;
  bool InCage = false;
  bool InPlayground = false;
  bool OnWalkingTrack = false;
  ct::Ref<ct::Animator> dog;  // the dog's controller; unset: DogNavMesh::instance's

  void ReAssignPos2();
  void ReAssignPos() {}
  ct::Routine DelayonReaching();

  void start() override;
  void update() override;

 private:
  ct::Animator* dogAnimator() const;
};

// Inky ("Dog2"; the counters call him Ceasar too).
class DogNavMesh2 : public ct::Component {
 public:
  static inline ct::Ref<DogNavMesh2> instance;
  static constexpr double kReachSeconds = 3, kMealSeconds = 8;

  ct::Ref<ct::GameObject> DefaultCagePos, EatingPosition, DrinkingPosition, PlayBallPosition, TubPos, sleepingPos,
      followTarget, PickupPos;
  bool InCage = false;
  bool InPlayground = false;
  bool OnWalkingTrack = false;
  bool FoodServed = false;
  bool PlayerNearCage2 = false;
  bool WaterServed = false;
  bool Placed_in_Tub = false;
  bool Is_ill = false;
  ct::Ref<ct::NavAgent> navMeshAgent;
  ct::Ref<ct::Animator> animator;

  void AgentDeactivation();
  void AgentActivation();
  ct::Routine WaitForReachingFoodPos(unsigned meal);
  ct::Routine WaitForReaching(unsigned drink);
  ct::Routine WaitforEating(unsigned meal);
  ct::Routine WaitforDrinking(unsigned drink);

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  CareAct meal_, drink_;
};

// Daisy ("Dog3") and Akiro ("Dog4") share their fields and most of their steps.
class DogVariantAgent : public ct::Component {
 public:
  static constexpr double kMealSeconds = 8, kPlaySeconds = 6;

  ct::Ref<ct::GameObject> DefaultCagePos, PlayBallPosition, EatingPosition, DrinkingPosition, TubPos, followTarget,
      PickupPos;
  bool InCage = false;
  bool InPlayground = false;
  bool OnWalkingTrack = false;
  bool FoodServed = false;
  bool WaterServed = false;
  bool PlayerNearCage3 = false;
  bool Placed_in_Tub = false;
  ct::Ref<ct::NavAgent> navMeshAgent;
  ct::Ref<ct::Animator> animator;

  void AgentDeactivation();
  void AgentActivation();
  ct::Routine WaitforEating(unsigned meal);
  ct::Routine WaitforDrinking(unsigned drink);
  ct::Routine WaitBeforeChangingPlayPos(unsigned play);

  void refs(ct::SceneRefs& c) override;

 protected:
  void takeParts();
  void foodWaterWalk();
  // The play step's timing: "Playing" and its end once per stay in the play area.
  void playAtTheBall();
  bool lowersStoppedAfterMeal_ = false;
  CareAct meal_, drink_, play_;
  bool played_ = false;
};

class DogNavMesh3 : public DogVariantAgent {
 public:
  static inline ct::Ref<DogNavMesh3> instance;
  void start() override;
  void update() override;
};

class DogNavMesh4 : public DogVariantAgent {
 public:
  static inline ct::Ref<DogNavMesh4> instance;
  DogNavMesh4() { lowersStoppedAfterMeal_ = true; }
  void start() override;
  void update() override;
};

// Blaze the horse stands in the stables: it only eats, drinks and has its buckets cleared away.
class HorseNavMesh : public ct::Component {
 public:
  static inline ct::Ref<HorseNavMesh> instance;
  static constexpr double kMealSeconds = 8;

  bool FoodServed = false;
  bool WaterServed = false;
  ct::Ref<ct::Animator> animator;
  std::vector<ct::Ref<ct::GameObject>> FoodBucket, WaterBucket;

  ct::Routine WaitforEating(unsigned meal);
  ct::Routine WaitforDrinking(unsigned drink);

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;

 private:
  CareAct meal_, drink_;
};

// Luna the black cat ("BlackCat"): no routines, so her activities follow the volumes only.
class BlackCatNavMesh : public ct::Component {
 public:
  static inline ct::Ref<BlackCatNavMesh> instance;

  ct::Ref<ct::GameObject> DefaultCagePos, PlayBallPosition, EatingPosition, DrinkingPosition, followTarget, PickupPos;
  bool InCage = false;
  bool InPlayground = false;
  bool OnWalkingTrack = false;
  bool FoodServed = false;
  bool WaterServed = false;
  bool Placed_in_Tub = false;
  ct::Ref<ct::NavAgent> navMeshAgent;
  ct::Ref<ct::Animator> animator;

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override;
};

// The animal agent behind an animal tag ("Dog" ... "BlackCat"), for the pick-up; null when the
// tag is no animal's or its agent is not live.
ct::Component* animalAgentForTag(std::string_view tag);
// That agent's animation controller and navigation agent.
ct::Animator* animalAnimatorForTag(std::string_view tag);
ct::NavAgent* animalNavAgentForTag(std::string_view tag);

}  // namespace game
