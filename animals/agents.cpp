/*
 * Steers the animals frame by frame. Each update() turns state flags, such as FoodServed or
 * InPlayground, into destinations, rotations and animator parameters. Meals, drinks and play are
 * timed by coroutines: a token's begin() gates the start, its serial goes to the routine, and
 * after the wait the routine checks that the serial is still current before changing anything.
 * Dropping the flag cancels the token, so an outdated routine ends without effect. CageDetection
 * finds the cage and the play area by ray casts for DogNavMesh, and the functions at the end turn
 * a tag into the matching animal's parts.
 */
#include "animals/agents.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"

#include <cmath>

namespace game {

namespace {

// A missing agent counts as standing still.
bool speedBelow(const ct::Ref<ct::NavAgent>& a, float limit) {
  return !a || glm::length(a->velocity()) < limit;
}

// With no agent or no marker nothing happens and the earlier destination stays. When several steps
// of one update() call this, the last call sets the target.
void go(const ct::Ref<ct::NavAgent>& a, const ct::Ref<ct::GameObject>& marker) {
  if (a && marker) a->setDestination(marker->transform().position());
}

void stopping(const ct::Ref<ct::NavAgent>& a, float d) {
  if (a) a->stoppingDistance = d;
}

// Turned at once so its forward axis points at the marker (about the vertical only, so an animal
// never tips over towards a ball on the ground).
void face(ct::Component& self, const ct::Ref<ct::GameObject>& marker) {
  if (!marker) return;
  ct::Transform& t = self.transform();
  ct::Vec3 d = marker->transform().position() - t.position();
  // Dropping the height keeps the turn level. From (0, 1, 0) towards a ball at (3, 0, 4) the
  // difference (3, -1, 4) becomes (3, 0, 4), which normalizes to (0.6, 0, 0.8).
  d.y = 0;
  // A marker straight above or below leaves no direction to normalize, so the old rotation is
  // kept.
  if (glm::length(d) < 1e-4f) return;
  t.setRotation(ct::lookRotation(glm::normalize(d)));
}

void takeRotation(ct::Component& self, const ct::Ref<ct::GameObject>& marker) {
  // Copies the marker's own rotation, unlike face(), which looks towards the marker. The markers'
  // orientation in the scene therefore decides how an animal stands at a bowl.
  if (marker) self.transform().setRotation(marker->transform().rotation());
}

void setBool(const ct::Ref<ct::Animator>& a, std::string_view p, bool v) {
  if (a) a->setBool(p, v);
}

// Without an animator each parameter reads as false, so an animal lacking one never counts as
// carried.
bool getBool(const ct::Ref<ct::Animator>& a, std::string_view p) { return a && a->getBool(p); }

void setActive(const std::vector<ct::Ref<ct::GameObject>>& list, bool on) {
  for (auto& o : list)
    if (o) o->setActive(on);
}

void setAgentOn(const ct::Ref<ct::NavAgent>& a, bool on) {
  if (a) a->setEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------- Tobby

void DogNavMesh::onCreate() { navMeshAgent = getComponent<ct::NavAgent>(); }

void DogNavMesh::start() {
  // The probe and the tag lookups reach this dog through `instance`, so they find nothing before
  // start() has run.
  instance = this;
  animator = getComponent<ct::Animator>();
  setBool(animator, "Reached", false);
}

// Switches only the agent; update() keeps running and keeps writing the animator parameters.
void DogNavMesh::AgentDeactivation() { setAgentOn(navMeshAgent, false); }
void DogNavMesh::AgentActivation() { setAgentOn(navMeshAgent, true); }

// The steps run in a fixed order and later ones override the destination or rotation of earlier
// ones, so water beats food and the bath beats both. Being carried suppresses play, walking and
// greeting, but not food, water or the bath.
void DogNavMesh::update() {
  CageDetection* probe = CageDetection::instance.get();
  // Read once, so all steps of this frame agree on whether the dog is carried.
  const bool carried = getBool(animator, "IsPicked");

  // 1. Back in the cage with nothing to do: rest, and the walk is over.
  if (probe && probe->InCage && !FoodServed && !WaterServed && !PlayernearCage) {
    go(navMeshAgent, DeafaultPos);
    // Cleared before step 3 reads it, so the walk stops in this same frame.
    probe->OnWalkingTrack = false;
    setBool(animator, "InCage", false);
  }
  // 2. Play: one play per stay in the play area; taken out of it, the next stay plays anew.
  const bool inPlayArea = probe && probe->InPlayground && !carried;
  if (!inPlayArea) {
    // Leaving the area, or being picked up in it, also outdates a running FinishedPlaying, which
    // then returns without marking the new stay as played.
    played_ = false;
    play_.cancel();
  } else if (!played_) {
    go(navMeshAgent, PlayBall);
    setBool(animator, "InPlayground", true);
    face(*this, PlayBall);
    // This block runs each frame of the stay; the token's begin() keeps it from starting a routine
    // each time.
    if (play_.begin()) startRoutine(FinishedPlaying(play_.serial));
  }
  // 3. Walk.
  if (probe && probe->OnWalkingTrack && !carried) {
    go(navMeshAgent, followTarget);
    setBool(animator, "OnTrack", true);
  } else {
    setBool(animator, "OnTrack", false);
  }
  // 4. Greeting the player at the cage.
  if (PlayernearCage && !carried) {
    // Goes to the resting place but looks at followTarget, so the dog does not walk up to it.
    go(navMeshAgent, DeafaultPos);
    face(*this, followTarget);
  }
  // 5. Illness: the line once when it starts, not every frame.
  if (Isill) {
    if (!illLogged_) ct::log::line("Dog is ill");
    illLogged_ = true;
    setBool(animator, "IsSleeping", true);
  } else {
    illLogged_ = false;
  }
  // 6. Food; "Reached" is still last frame's value here.
  if (!FoodServed) meal_.cancel();
  if (FoodServed) {
    go(navMeshAgent, EatingPos);
    takeRotation(*this, EatingPos);
    // Eating starts only when the dog stood still at the end of the last frame, because step 10
    // writes this value after the food step has read it.
    if (getBool(animator, "Reached")) {
      setBool(animator, "IsEating", true);
      if (meal_.begin()) startRoutine(FinishEating(meal_.serial));
    }
  }
  // 7. Water. The agent stops within its stopping distance of the bowl, never on the exact
  // point, so "on the spot" is measured across the ground with that margin.
  if (!WaterServed) drink_.cancel();
  if (WaterServed) {
    go(navMeshAgent, DrinkingPos);
    takeRotation(*this, DrinkingPos);
    if (DrinkingPos) {
      ct::Vec3 d = transform().position() - DrinkingPos->transform().position();
      // With a stopping distance of 0.5 the margin is 0.65: a dog 0.3 and 0.4 away along the two
      // ground axes is 0.5 from the bowl and counts as there. Without an agent only the 0.15
      // remains.
      const float margin = (navMeshAgent ? navMeshAgent->stoppingDistance : 0.f) + 0.15f;
      // Height is tested separately, so a difference between the dog's origin and the marker does
      // not use up the ground margin.
      if (std::hypot(d.x, d.z) <= margin && std::abs(d.y) < 1.f) {
        if (animator) animator->play("Eating");
        // Raised here so the body shows drinking; the drink's own routine lowers it.
        setBool(animator, "IsDrinking", true);
        // The drink ends by itself once the dog has had its time at the bowl.
        if (drink_.begin()) startRoutine(FinishDrinking(drink_.serial));
      }
    }
  }
  // 8. Bath.
  if (Placed_at_Tub) {
    go(navMeshAgent, TubPos);
    takeRotation(*this, TubPos);
    setBool(animator, "InBathTub", true);
  }
  // 9. Carried.
  if (carried) takeRotation(*this, PickupPos);
  // 10. Standing still?
  setBool(animator, "Reached", speedBelow(navMeshAgent, 0.01f));
}

ct::Routine DogNavMesh::FinishedPlaying(unsigned play) {
  co_await ct::seconds(kPlaySeconds);
  // If the stay ended during the wait, the serial is outdated and the routine must not touch a
  // newer play.
  if (!play_.current(play)) co_return;
  play_.cancel();
  // Keeps update() from starting another play until the dog has left the area; only then is it
  // reset.
  played_ = true;
  go(navMeshAgent, PlaygroundPos);
  setBool(animator, "InPlayground", false);
}

ct::Routine DogNavMesh::FinishEating(unsigned meal) {
  ct::log::line("Enters delay function");
  co_await ct::seconds(kMealSeconds);
  if (!meal_.current(meal)) co_return;
  meal_.cancel();
  ct::log::line("After Delay of 10 sec");
  setBool(animator, "IsEating", false);
  // Must be cleared together with the token: if it stayed set, the next update() could begin the
  // same meal again.
  FoodServed = false;
  go(navMeshAgent, DeafaultPos);
}

ct::Routine DogNavMesh::FinishDrinking(unsigned drink) {
  co_await ct::seconds(kDrinkSeconds);
  // Water taken away during the wait cancels the token, so this routine neither clears a newly
  // served bowl nor sends the dog off.
  if (!drink_.current(drink)) co_return;
  drink_.cancel();
  setBool(animator, "IsDrinking", false);
  // Ends the water step from the next update() on, so the destination set below is not overwritten
  // by the bowl.
  WaterServed = false;
  go(navMeshAgent, DeafaultPos);
}

void DogNavMesh::refs(ct::SceneRefs& c) {
  // Each name matches its member. The helpers skip an empty marker, so a missing one shows up as
  // an animal that does not move or turn rather than as a crash.
  c.require("DeafaultPos", DeafaultPos);
  c.require("EatingPos", EatingPos);
  c.require("DrinkingPos", DrinkingPos);
  c.require("PlaygroundPos", PlaygroundPos);
  c.require("TubPos", TubPos);
  c.require("PickupPos", PickupPos);
  c.require("PlayBall", PlayBall);
  c.require("followTarget", followTarget);
  c.record("NavAgent", getComponent<ct::NavAgent>() != nullptr);
  c.record("Animator", getComponent<ct::Animator>() != nullptr);
}

// ---------------------------------------------------------------- the probe

void CageDetection::start() { instance = this; }

ct::Animator* CageDetection::dogAnimator() const {
  // An animator assigned to the probe comes first; otherwise the running dog's is used. The result
  // can be null, for instance before the dog's start(), so callers test it.
  if (dog) return dog.get();
  DogNavMesh* d = DogNavMesh::instance.get();
  return d ? d->animator.get() : nullptr;
}

// Casts the same ray twice with different layer masks, first for the cage and then for the play
// area. Both casts write to `hit`, and the second one has the last word on InCage and
// InPlayground.
void CageDetection::update() {
  ct::Animator* a = dogAnimator();
  const ct::Ray ray{transform().position(), transform().forward()};
  // The area markers are trigger boxes on their own layer, so the rays see triggers.
  if (ct::Physics::raycast(ray, kRayLength, hit, layermask, ct::QueryTriggers::Collide)) {
    if (hit.gameObject && hit.gameObject->compareTag("Cage")) {
      InCage = true;
      // Provisional: the second cast below sets this flag again in either branch.
      InPlayground = false;
      // The comma joins both calls under the one test, so neither runs without an animator.
      if (a) a->setBool("InCage", true), a->setBool("InPlayground", false);
    } else {
      InCage = false;
      if (a) a->setBool("InCage", false);
    }
  } else {
    InCage = false;
  }
  if (ct::Physics::raycast(ray, kRayLength, hit, layermask2, ct::QueryTriggers::Collide) && hit.gameObject &&
      hit.gameObject->compareTag("Playground")) {
    // If the ray meets both areas, the play area wins and the cage flag set above is taken back.
    InCage = false;
    InPlayground = true;
    if (a) a->setBool("InPlayground", true);
  } else {
    InPlayground = false;
    if (a) a->setBool("InPlayground", false);
  }
}

void CageDetection::ReAssignPos2() { startRoutine(DelayonReaching()); }

ct::Routine CageDetection::DelayonReaching() {
  co_await ct::seconds(10);
  ReAssignPos();
  // Looked up only after the wait, since the dog may have been replaced or removed in those ten
  // seconds.
  if (ct::Animator* a = dogAnimator()) a->setBool("Reached", false);
}

// ---------------------------------------------------------------- Inky

void DogNavMesh2::start() {
  instance = this;
  animator = getComponent<ct::Animator>();
  // Inky starts in the standing pose; from the first update() on, the agent's speed decides.
  setBool(animator, "IsStopped", true);
  navMeshAgent = getComponent<ct::NavAgent>();
}

void DogNavMesh2::AgentDeactivation() { setAgentOn(navMeshAgent, false); }
void DogNavMesh2::AgentActivation() { setAgentOn(navMeshAgent, true); }

// Later steps win the destination: food, water, walk, play, tub and finally the sleeping place. An
// ill dog therefore goes to sleepingPos whatever else is set.
void DogNavMesh2::update() {
  setBool(animator, "IsStopped", speedBelow(navMeshAgent, 0.01f));
  if (!FoodServed) meal_.cancel();
  if (!WaterServed) drink_.cancel();
  if (FoodServed) {
    go(navMeshAgent, EatingPosition);
    takeRotation(*this, EatingPosition);
    // Lets Inky come close to the bowl; the routine that ends the meal widens the distance to 1.5
    // again for the cage.
    stopping(navMeshAgent, 0.5f);
    if (meal_.begin()) {
      // Two routines share one serial and both count from the serving: one raises the eating pose
      // after the time allowed for walking there, the other ends the meal. Cancelling the token
      // stops both.
      startRoutine(WaitForReachingFoodPos(meal_.serial));
      startRoutine(WaitforEating(meal_.serial));
    }
  }
  if (WaterServed) {
    go(navMeshAgent, DrinkingPosition);
    takeRotation(*this, DrinkingPosition);
    stopping(navMeshAgent, 0.5f);
    if (drink_.begin()) {
      startRoutine(WaitForReaching(drink_.serial));
      startRoutine(WaitforDrinking(drink_.serial));
    }
  }
  if (OnWalkingTrack) go(navMeshAgent, followTarget);
  if (InPlayground && !InCage) go(navMeshAgent, PlayBallPosition);
  if (Placed_in_Tub) {
    go(navMeshAgent, TubPos);
    takeRotation(*this, TubPos);
    setBool(animator, "InBathTub", true);
  }
  if (Is_ill) {
    go(navMeshAgent, sleepingPos);
    setBool(animator, "ill", true);
  }
  if (getBool(animator, "IsPicked")) takeRotation(*this, PickupPos);
}

ct::Routine DogNavMesh2::WaitForReachingFoodPos(unsigned meal) {
  co_await ct::seconds(kReachSeconds);
  // Time, not distance, decides that the bowl has been reached. A meal cancelled before that never
  // raises the pose.
  if (meal_.current(meal)) setBool(animator, "IsEating", true);
}

ct::Routine DogNavMesh2::WaitForReaching(unsigned drink) {
  co_await ct::seconds(kReachSeconds);
  if (drink_.current(drink)) setBool(animator, "IsDrinking", true);
}

ct::Routine DogNavMesh2::WaitforEating(unsigned meal) {
  co_await ct::seconds(kMealSeconds);
  // An outdated meal leaves everything alone, including the flag of a meal served since.
  if (!meal_.current(meal)) co_return;
  meal_.cancel();
  FoodServed = false;
  setBool(animator, "IsEating", false);
  // Holds only until the next update(), which works the value out from the speed again.
  setBool(animator, "IsStopped", true);
  go(navMeshAgent, DefaultCagePos);
  stopping(navMeshAgent, 1.5f);
}

ct::Routine DogNavMesh2::WaitforDrinking(unsigned drink) {
  // Drinking lasts as long as a meal here; the walk to the bowl is part of that time.
  co_await ct::seconds(kMealSeconds);
  if (!drink_.current(drink)) co_return;
  drink_.cancel();
  WaterServed = false;
  setBool(animator, "IsDrinking", false);
  go(navMeshAgent, DefaultCagePos);
  stopping(navMeshAgent, 1.5f);
}

void DogNavMesh2::refs(ct::SceneRefs& c) {
  c.require("DefaultCagePos", DefaultCagePos);
  c.require("EatingPosition", EatingPosition);
  c.require("DrinkingPosition", DrinkingPosition);
  c.require("PlayBallPosition", PlayBallPosition);
  c.require("TubPos", TubPos);
  c.require("sleepingPos", sleepingPos);
  c.require("followTarget", followTarget);
  c.require("PickupPos", PickupPos);
  c.record("NavAgent", getComponent<ct::NavAgent>() != nullptr);
  c.record("Animator", getComponent<ct::Animator>() != nullptr);
}

// ---------------------------------------------------------------- Daisy and Akiro

void DogVariantAgent::AgentDeactivation() { setAgentOn(navMeshAgent, false); }
void DogVariantAgent::AgentActivation() { setAgentOn(navMeshAgent, true); }

void DogVariantAgent::takeParts() {
  // Called from the start() of the derived dogs. Until then both pointers are empty and the
  // helpers do nothing.
  animator = getComponent<ct::Animator>();
  navMeshAgent = getComponent<ct::NavAgent>();
}

// The part of update() that Daisy and Akiro share. If food and water are both served, the bowl of
// water sets the destination while both timers run; an active walk overrides both.
void DogVariantAgent::foodWaterWalk() {
  setBool(animator, "IsStopped", speedBelow(navMeshAgent, 0.01f));
  if (!FoodServed) meal_.cancel();
  if (!WaterServed) drink_.cancel();
  if (FoodServed) {
    go(navMeshAgent, EatingPosition);
    takeRotation(*this, EatingPosition);
    // Zero sends the dog right up to the marker. The walk below sets 1.5 so that it keeps some
    // distance from followTarget.
    stopping(navMeshAgent, 0.f);
    // Raised as soon as the food is served, without waiting for arrival, so the pose can begin
    // while the dog is still walking.
    setBool(animator, "IsEating", true);
    if (meal_.begin()) startRoutine(WaitforEating(meal_.serial));
  }
  if (WaterServed) {
    go(navMeshAgent, DrinkingPosition);
    takeRotation(*this, DrinkingPosition);
    stopping(navMeshAgent, 0.f);
    setBool(animator, "IsDrinking", true);
    if (drink_.begin()) startRoutine(WaitforDrinking(drink_.serial));
  }
  if (OnWalkingTrack) {
    go(navMeshAgent, followTarget);
    stopping(navMeshAgent, 1.5f);
  }
}

ct::Routine DogVariantAgent::WaitforEating(unsigned meal) {
  co_await ct::seconds(kMealSeconds);
  if (!meal_.current(meal)) co_return;
  meal_.cancel();
  FoodServed = false;
  setBool(animator, "IsEating", false);
  // Despite its name, the flag makes this step raise IsStopped. foodWaterWalk() works the value
  // out again from the speed on the next update.
  if (lowersStoppedAfterMeal_) setBool(animator, "IsStopped", true);
  go(navMeshAgent, DefaultCagePos);
}

ct::Routine DogVariantAgent::WaitforDrinking(unsigned drink) {
  co_await ct::seconds(kMealSeconds);
  if (!drink_.current(drink)) co_return;
  drink_.cancel();
  // Cleared before the next update, which would otherwise raise the drinking pose again and return
  // the dog to the bowl.
  WaterServed = false;
  setBool(animator, "IsDrinking", false);
  go(navMeshAgent, DefaultCagePos);
}

void DogVariantAgent::playAtTheBall() {
  // Called each frame of a stay in the play area. Once a play is over this returns at once, until
  // the caller resets played_ because the dog has left.
  if (played_) return;
  setBool(animator, "Playing", true);
  if (play_.begin()) startRoutine(WaitBeforeChangingPlayPos(play_.serial));
}

ct::Routine DogVariantAgent::WaitBeforeChangingPlayPos(unsigned play) {
  co_await ct::seconds(kPlaySeconds);
  // A dog that left early has had its token cancelled, so its next stay still gets a full play.
  if (!play_.current(play)) co_return;
  play_.cancel();
  played_ = true;
  setBool(animator, "Playing", false);
}

void DogVariantAgent::refs(ct::SceneRefs& c) {
  c.require("DefaultCagePos", DefaultCagePos);
  c.require("PlayBallPosition", PlayBallPosition);
  c.require("EatingPosition", EatingPosition);
  c.require("DrinkingPosition", DrinkingPosition);
  c.require("TubPos", TubPos);
  c.require("followTarget", followTarget);
  c.require("PickupPos", PickupPos);
  c.record("NavAgent", getComponent<ct::NavAgent>() != nullptr);
  c.record("Animator", getComponent<ct::Animator>() != nullptr);
}

void DogNavMesh3::start() {
  instance = this;
  takeParts();
}

void DogNavMesh3::update() {
  // Runs first, so the play area below overrides the destinations for food, water and walking.
  foodWaterWalk();
  if (InPlayground && !InCage) {
    go(navMeshAgent, PlayBallPosition);
    playAtTheBall();
  } else {
    // Both must be reset: played_ so that the next stay plays anew, the token so that a routine
    // still waiting does not end that play early.
    played_ = false;
    play_.cancel();
  }
  // Only the pose changes; unlike Akiro, Daisy is given no destination at the tub here.
  if (Placed_in_Tub) setBool(animator, "InBath", true);
  if (getBool(animator, "IsPicked")) takeRotation(*this, PickupPos);
}

void DogNavMesh4::start() {
  instance = this;
  takeParts();
}

void DogNavMesh4::update() {
  foodWaterWalk();
  if (InPlayground && !InCage) {
    go(navMeshAgent, PlayBallPosition);
    // Comes after foodWaterWalk(), so looking at the ball replaces a rotation taken from a bowl in
    // the same frame.
    face(*this, PlayBallPosition);
    // Akiro's play ends like Daisy's, 6 s after it began.
    playAtTheBall();
  } else {
    played_ = false;
    play_.cancel();
  }
  if (Placed_in_Tub) {
    go(navMeshAgent, TubPos);
    setBool(animator, "InBath", true);
  }
  if (getBool(animator, "IsPicked")) {
    // Last of the rotations in this update, so a carried dog follows the pickup marker even if the
    // ball or a bowl had turned it.
    takeRotation(*this, PickupPos);
    if (animator) animator->play("Idle");
  }
}

// ---------------------------------------------------------------- the horse

void HorseNavMesh::start() {
  instance = this;
  animator = getComponent<ct::Animator>();
}

// The horse has no agent and stays where it is: serving only raises a pose and starts its timer.
// Eating and drinking have separate tokens and can overlap.
void HorseNavMesh::update() {
  if (!FoodServed) meal_.cancel();
  if (!WaterServed) drink_.cancel();
  if (FoodServed) {
    setBool(animator, "IsEating", true);
    if (meal_.begin()) startRoutine(WaitforEating(meal_.serial));
  }
  if (WaterServed) {
    setBool(animator, "IsDrinking", true);
    if (drink_.begin()) startRoutine(WaitforDrinking(drink_.serial));
  }
}

ct::Routine HorseNavMesh::WaitforEating(unsigned meal) {
  co_await ct::seconds(kMealSeconds);
  if (!meal_.current(meal)) co_return;
  meal_.cancel();
  FoodServed = false;
  setBool(animator, "IsEating", false);
  // Hides the buckets in the list once the meal is over; empty entries are skipped.
  setActive(FoodBucket, false);
}

ct::Routine HorseNavMesh::WaitforDrinking(unsigned drink) {
  co_await ct::seconds(kMealSeconds);
  if (!drink_.current(drink)) co_return;
  drink_.cancel();
  // Without this the next update() would begin another drink, although the buckets are hidden
  // below.
  WaterServed = false;
  setBool(animator, "IsDrinking", false);
  setActive(WaterBucket, false);
}

void HorseNavMesh::refs(ct::SceneRefs& c) {
  c.record("Animator", getComponent<ct::Animator>() != nullptr);
}

// ---------------------------------------------------------------- the cat

void BlackCatNavMesh::start() {
  instance = this;
  animator = getComponent<ct::Animator>();
  navMeshAgent = getComponent<ct::NavAgent>();
}

void BlackCatNavMesh::update() {
  setBool(animator, "IsStopped", speedBelow(navMeshAgent, 0.01f));
  // Resting in the cage cancels play and walking before their blocks are reached. With InCage and
  // InPlayground both set and nothing served, the cage wins; with food served this block is
  // skipped and the play area wins.
  if (InCage && !FoodServed && !WaterServed) {
    InPlayground = false;
    OnWalkingTrack = false;
    go(navMeshAgent, DefaultCagePos);
    takeRotation(*this, DefaultCagePos);
    setBool(animator, "InCage", true);
    setBool(animator, "InPlayground", false);
  }
  if (InPlayground) {
    // Also turns off the food and water blocks below, which need InCage, so the cat does not leave
    // the play area for a bowl.
    InCage = false;
    go(navMeshAgent, PlayBallPosition);
    setBool(animator, "InCage", false);
    setBool(animator, "InPlayground", true);
  }
  // There is no timer for the cat: nothing in this update clears FoodServed or WaterServed, so the
  // cat stays at the bowl while the flag is set.
  if (FoodServed && InCage) {
    go(navMeshAgent, EatingPosition);
    takeRotation(*this, EatingPosition);
  }
  if (WaterServed && InCage) {
    go(navMeshAgent, DrinkingPosition);
    takeRotation(*this, DrinkingPosition);
  }
  if (OnWalkingTrack) {
    go(navMeshAgent, followTarget);
    stopping(navMeshAgent, 1.5f);
  }
  if (Placed_in_Tub) setBool(animator, "InBath", true);
  if (getBool(animator, "IsPicked")) takeRotation(*this, PickupPos);
}

void BlackCatNavMesh::refs(ct::SceneRefs& c) {
  c.require("DefaultCagePos", DefaultCagePos);
  c.require("PlayBallPosition", PlayBallPosition);
  c.require("EatingPosition", EatingPosition);
  c.require("DrinkingPosition", DrinkingPosition);
  c.require("followTarget", followTarget);
  c.require("PickupPos", PickupPos);
  c.record("NavAgent", getComponent<ct::NavAgent>() != nullptr);
  c.record("Animator", getComponent<ct::Animator>() != nullptr);
}

// ---------------------------------------------------------------- by tag

ct::Component* animalAgentForTag(std::string_view tag) {
  // Tags must match exactly. The result is null for an unknown tag and for an animal that has not
  // started, so callers have to test it. The horse has no entry.
  if (tag == "Dog") return DogNavMesh::instance.get();
  if (tag == "Dog2") return DogNavMesh2::instance.get();
  if (tag == "Dog3") return DogNavMesh3::instance.get();
  if (tag == "Dog4") return DogNavMesh4::instance.get();
  if (tag == "BlackCat") return BlackCatNavMesh::instance.get();
  return nullptr;
}

ct::Animator* animalAnimatorForTag(std::string_view tag) {
  // The instance is tested before its member is read. Even then the result can be null, when the
  // animal has no animator.
  if (tag == "Dog") return DogNavMesh::instance ? DogNavMesh::instance->animator.get() : nullptr;
  if (tag == "Dog2") return DogNavMesh2::instance ? DogNavMesh2::instance->animator.get() : nullptr;
  if (tag == "Dog3") return DogNavMesh3::instance ? DogNavMesh3::instance->animator.get() : nullptr;
  if (tag == "Dog4") return DogNavMesh4::instance ? DogNavMesh4::instance->animator.get() : nullptr;
  if (tag == "BlackCat") return BlackCatNavMesh::instance ? BlackCatNavMesh::instance->animator.get() : nullptr;
  return nullptr;
}

ct::NavAgent* animalNavAgentForTag(std::string_view tag) {
  // Follows the same tags as the two functions above, so an animal added to one of them needs an
  // entry in all three.
  if (tag == "Dog") return DogNavMesh::instance ? DogNavMesh::instance->navMeshAgent.get() : nullptr;
  if (tag == "Dog2") return DogNavMesh2::instance ? DogNavMesh2::instance->navMeshAgent.get() : nullptr;
  if (tag == "Dog3") return DogNavMesh3::instance ? DogNavMesh3::instance->navMeshAgent.get() : nullptr;
  if (tag == "Dog4") return DogNavMesh4::instance ? DogNavMesh4::instance->navMeshAgent.get() : nullptr;
  if (tag == "BlackCat") return BlackCatNavMesh::instance ? BlackCatNavMesh::instance->navMeshAgent.get() : nullptr;
  return nullptr;
}

}  // namespace game
