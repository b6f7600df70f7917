/*
 * Turns objects entering the shelter's trigger volumes into care progress. A matching tag lets a
 * volume raise flags on the animal's live agent, mark objectives, start effects and move the
 * guidance on. Agents, objectives and coins are reached through static instances and skipped when
 * these are absent. Many volumes count their entries and pay coins when the count reads 1, so
 * repeated care still works but is not paid again. A bath takes longer: the tub volume starts it,
 * a countdown reaching zero calls the timer component beside it, and that component finds the tub
 * through its instance and completes the bath.
 */
#include "animals/care_volumes.h"

#include "platform/fpkit/fpkit.h"

#include "animals/agents.h"
#include "shelter/care_guidance.h"
#include "platform/core/log.h"
#include "shell/coin_system.h"
#include "shelter/objectives.h"

#include <cmath>
#include <string>

namespace game {

namespace {

ObjectivesHandling* objectives() { return ObjectivesHandling::instance.get(); }

// Sets an objective flag (and its tick) when the objectives component is there.
template <class F> void objective(F&& fn) {
  // The callback gets a reference and so needs no null test of its own; without the component it
  // is not run at all.
  if (ObjectivesHandling* o = objectives()) fn(*o);
}

void param(ct::Animator* a, std::string_view name, bool v) {
  if (a) a->setBool(name, v);
}

}  // namespace

void CareVolume::reward() {
  if (CoinSystem* c = CoinSystem::instance.get()) c->RewardCoins();
}
void CareVolume::play(const ct::Ref<ct::ParticleEffect>& e) {
  if (e) e->play();
}
void CareVolume::stop(const ct::Ref<ct::ParticleEffect>& e) {
  if (e) e->stop();
}
// Compares the entering object with the one in the player's hand. With no interaction kit nothing
// counts as carried.
bool CareVolume::carried(const ct::Collider& other) {
  auto* kit = ct::InteractionManager::instance.get();
  return kit && kit->heldObject() == &other.gameObject();
}

// Accepts an unset reference, so callers can pass scene objects that a level leaves out.
void CareVolume::show(const ct::Ref<ct::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

// ---------------------------------------------------------------- food

void FoodPlaced::start() {
  instance = this;
  show(NextDayBtn, true);
  show(PcTobby, true);
}

// The flag and the objective are set again at a second serving, which changes nothing for the
// objective; the coins depend on the count, so at TobbyEats 2 nothing is paid.
void FoodPlaced::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++TobbyEats;
  if (auto* d = DogNavMesh::instance.get()) d->FoodServed = true;
  objective([](ObjectivesHandling& o) { o.L3Obj1 = true; });
  if (TobbyEats == 1) reward();
}

// Raises the agent's flag and no more. FoodDetectionCage2 raises the same flag and also does the
// counting, the objective, the guidance and the coins.
void FoodInCage2::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  if (auto* d = DogNavMesh2::instance.get()) d->FoodServed = true;
}

void FoodDetectionCage2::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++CeasarEats;
  show(IndicationSprite, false);
  if (auto* d = DogNavMesh2::instance.get()) d->FoodServed = true;
  // Here the flag goes through set together with its tick, unlike the plain assignments used for
  // objectives that have no tick beside them in this code.
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.DogFoodObjL7, o.L7DogTick1); });
  applyCareGuidance(7, 4);
  if (CeasarEats == 1) reward();
}

void FoodServedCage3::start() {
  ct::log::line("Level 7 Start Popup");
  show(PcCeasar, true);
  show(PcCeasarToAdopted, true);
}

void FoodServedCage3::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++DaisyEats;
  if (auto* d = DogNavMesh3::instance.get()) d->FoodServed = true;
  play(Heart);
  // One serving meets an objective of level 7 and one of level 9. The second is half of what
  // Dog3PlaygroundDetection::update waits for.
  objective([](ObjectivesHandling& o) { o.L7Obj2 = o.L9Obj1Daisy = true; });
  if (DaisyEats == 1) reward();
}

void FoodServedL9::start() {
  ct::log::line("Level 9 Start Popup");
  show(NextDayBtn, true);
}

void FoodServedL9::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++DaisyEats;
  if (auto* d = DogNavMesh3::instance.get()) d->FoodServed = true;
  play(Heart);
  // Marks the level 9 objective alone, while FoodServedCage3 marks the level 7 one with it.
  objective([](ObjectivesHandling& o) { o.L9Obj1Daisy = true; });
  if (DaisyEats == 1) reward();
}

void FoodServedCage4::start() { show(PcInShelterAkiro, true); }

void FoodServedCage4::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++AkiroEats;
  if (auto* d = DogNavMesh4::instance.get()) d->FoodServed = true;
  play(Heart);
  // One of the four flags that WaterServedCage4::update needs before it shows the end of the game.
  objective([](ObjectivesHandling& o) { o.L10Obj1 = true; });
  if (AkiroEats == 1) reward();
}

void CatFoodDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++LunaEats;
  show(Sprite, false);
  if (auto* c = BlackCatNavMesh::instance.get()) c->FoodServed = true;
  // The live level decides which objective and guidance row this serving counts for. Level 8 is
  // tested first, so a single serving never marks both; with neither live, Luna is still fed and
  // the first serving still paid.
  if (CareGuidance::live(8)) {
    // AnimalPickUp::PickedUp reads this flag, with the horse's food and the dog's water, before it
    // sends the player to the bathroom.
    objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.CatFoodObjL8, o.L8CatTick1); });
    applyCareGuidance(8, 4);
  } else if (CareGuidance::live(9)) {
    objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.CatFoodObjL9, o.L9CatTick2); });
    applyCareGuidance(9, 5);
  }
  ct::log::line("Food Detected");
  if (LunaEats == 1) reward();
}

void HorseFoodDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Food")) return;
  ++BlazeEats;
  show(Sprite, false);
  if (auto* h = HorseNavMesh::instance.get()) h->FoodServed = true;
  // The same choice as for the cat's food, but between levels 8 and 10. The level 8 flag is the
  // horse's part of the condition tested in AnimalPickUp::PickedUp.
  if (CareGuidance::live(8)) {
    objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.HorseFoodObjL8, o.L8HorseTick1); });
    applyCareGuidance(8, 10);
  } else if (CareGuidance::live(10)) {
    objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.HorseFoodObjL10, o.L10HorseTick1); });
    applyCareGuidance(10, 5);
  }
  if (BlazeEats == 1) reward();
}

// ---------------------------------------------------------------- water

void WaterInCage1::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  if (auto* d = DogNavMesh::instance.get()) d->WaterServed = true;
}

// As with Tobby's water, this raises the flag alone; WaterServedCage2 adds the count, the
// objective and the guidance.
void WaterInCage2::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  if (auto* d = DogNavMesh2::instance.get()) d->WaterServed = true;
}

void WaterServedCage1::start() {
  show(NextDayBtn, true);
  show(PcTobby, true);
}

void WaterServedCage1::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++TobbyDrinks;
  if (auto* d = DogNavMesh::instance.get()) d->WaterServed = true;
  objective([](ObjectivesHandling& o) { o.L4Obj1 = true; });
  if (TobbyDrinks == 1) reward();
}

void WaterServedCage2::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++CeasaarDrinks;
  show(Sprite, false);
  if (auto* d = DogNavMesh2::instance.get()) d->WaterServed = true;
  ct::log::line("Water Detected");
  // The last of the three care flags tested in AnimalPickUp::PickedUp. It is set whichever level
  // is live, as no live test surrounds it here.
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.DogWaterObjL8, o.L8DogTick1); });
  applyCareGuidance(8, 7);
  if (CeasaarDrinks == 1) reward();
}

void WaterServedCage3::start() { show(NextDayBtn, true); }

void WaterServedCage3::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++DaisyDrinks;
  if (auto* d = DogNavMesh3::instance.get()) d->WaterServed = true;
  play(Heart);
  objective([](ObjectivesHandling& o) { o.L8Obj2 = true; });
  if (DaisyDrinks == 1) reward();
}

// The four objectives are finished through different volumes and in no fixed order, so they are
// polled here and not checked in one trigger. GameEnds is set with the first success, after which
// the method returns at once and does not open the pop-up again.
void WaterServedCage4::update() {
  if (GameEnds) return;
  ObjectivesHandling* o = objectives();
  if (o && o->L10Obj1 && o->L10Obj2 && o->L10Obj3 && o->L10Obj4) {
    GameEnds = true;
    show(GameEndPopUp, true);
  }
}

void WaterServedCage4::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++AkiroDrinks;
  if (auto* d = DogNavMesh4::instance.get()) d->WaterServed = true;
  play(Star);
  // Akiro's water is the second of the four flags polled by update above.
  objective([](ObjectivesHandling& o) { o.L10Obj2 = true; });
  if (AkiroDrinks == 1) reward();
}

void CatWaterDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++LunaDrinks;
  show(Sprite, false);
  if (auto* c = BlackCatNavMesh::instance.get()) c->WaterServed = true;
  // Luna's water counts for an objective in level 9 alone; at other times the serving raises her
  // flag and may pay, but moves no guidance.
  if (CareGuidance::live(9)) {
    objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.CatWaterObjL9, o.L9CatTick1); });
    applyCareGuidance(9, 8);
  }
  if (LunaDrinks == 1) reward();
}

void HorseWaterDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Water")) return;
  ++BlazeDrinks;
  show(Sprite, false);
  if (auto* h = HorseNavMesh::instance.get()) h->WaterServed = true;
  // Marked without a live test, and no guidance row follows from it, unlike the horse's food.
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.HorseWaterObjL9, o.L9HorseTick1); });
  if (BlazeDrinks == 1) reward();
}

// ---------------------------------------------------------------- cages

void InkyCageDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog2")) return;
  if (auto* d = DogNavMesh2::instance.get()) {
    d->InCage = true;
    d->InPlayground = false;
    d->OnWalkingTrack = false;
  }
}

void CageDetectionAkiro::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog4")) return;
  // Coming back to the cage ends both the walk and the stay in the play area for Akiro.
  if (auto* d = DogNavMesh4::instance.get()) {
    d->InCage = true;
    d->InPlayground = false;
    d->OnWalkingTrack = false;
  }
}

// Raises no flag. Daisy is given the cage mark as her destination, which her agent walks to over
// time, while her rotation is set at once. Without a mark or a live agent component nothing
// happens; without a navigation agent she is still turned.
void CageDetectionDaisy::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3")) return;
  auto* d = DogNavMesh3::instance.get();
  if (!d || !CagePos) return;
  if (d->navMeshAgent) d->navMeshAgent->setDestination(CagePos->transform().position());
  d->transform().setRotation(CagePos->transform().rotation());
}

// Luna's flag follows the volume itself: raised on entry and lowered on exit, with her other place
// flags left alone.
void BlackCatCageDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "BlackCat")) return;
  if (auto* c = BlackCatNavMesh::instance.get()) c->InCage = true;
}

void BlackCatCageDetection::onTriggerExit(ct::Collider& other) {
  if (!tagged(other, "BlackCat")) return;
  if (auto* c = BlackCatNavMesh::instance.get()) c->InCage = false;
}

// ---------------------------------------------------------------- the bath

void TubVolume::effects(bool on) {
  // Goes through play and stop, which skip unset effects, so a tub need not have all five.
  for (auto* e : {&TapWater, &ShowerWAter, &BubbleWhirl, &BubbleWhirl2, &Envbubbles}) on ? play(*e) : stop(*e);
}

// Starts what the bath shows and takes the touch controls away until endBath returns them. The
// caller says whether the jump button goes too, and must pass the matching value to endBath:
// Inky's tub passes false both times, the other three pass true.
void TubVolume::beginBath(bool hideJump) {
  bathing_ = true;
  show(TubTimer, true);
  for (auto* c : {&TouchJoystick, &TouchRun, &TouchInteract}) show(*c, false);
  if (hideJump) show(TouchJump, false);
  effects(true);
  show(ObjectivesBtn, false);
}

// Undoes beginBath, except for the timer object: TubTimer::TimerDeactivation has already switched
// off its own BathTimer before it asks for completion. The put-back object is hidden if the caller
// asks for it, which Tobby's tub does not.
void TubVolume::endBath(bool showJump, bool putBackOff) {
  bathing_ = false;
  if (putBackOff) {
    show(TubPutBack, false);
    ct::log::line("BathCompleted Function");
  }
  for (auto* c : {&TouchJoystick, &TouchRun, &TouchInteract, &ObjectivesBtn}) show(*c, true);
  if (showJump) show(TouchJump, true);
  effects(false);
  play(Heart);
}

// The timer component has no direct link to the tub and finds it through this instance when the
// time is up.
void TubDetection::start() { instance = this; }

void TubDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog")) return;
  if (auto* d = DogNavMesh::instance.get()) d->Placed_at_Tub = true;
  // Counted on entry but paid at the end: BathCompleted gives the coins when this count reads 1.
  ++TobbyBath;
  beginBath(true);
}

void TubDetection::onTriggerExit(ct::Collider& other) {
  if (!tagged(other, "Dog")) return;
  if (auto* d = DogNavMesh::instance.get()) d->Placed_at_Tub = false;
}

// Reached from TubTimerFalse::complete when the countdown ends. Tobby's tub flag is not touched
// here, since it is lowered when he leaves the volume.
void TubDetection::BathCompleted() {
  endBath(true, false);
  if (auto* d = DogNavMesh::instance.get(); d && d->animator) {
    d->animator->setBool("InBathTub", false);
    d->animator->play("Idle");
  }
  objective([](ObjectivesHandling& o) { o.L4Obj3 = true; });
  if (TobbyBath == 1) reward();
}

void CeasarInTubDetection::start() { instance = this; }

// Being in the tub excludes the other three places, so their flags are lowered together with
// raising this one.
void CeasarInTubDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog2")) return;
  ++CeasarBath;
  if (auto* d = DogNavMesh2::instance.get()) {
    d->Placed_in_Tub = true;
    d->InCage = d->OnWalkingTrack = d->InPlayground = false;
  }
  if (ShowerSound) ShowerSound->play();
  beginBath(false);  // the jump button stays for this bath
  // The guidance rows follow the order of the bath: 11 at the pick-up in AnimalPickUp, 12 on
  // entering the tub and 13 when the bath is done.
  applyCareGuidance(8, 12);
}

void CeasarInTubDetection::onTriggerExit(ct::Collider& other) {
  if (!tagged(other, "Dog2")) return;
  if (auto* d = DogNavMesh2::instance.get()) d->Placed_in_Tub = false;
}

// Stops the shower sound that the entry started, then ends the bath. Placed_in_Tub stays raised
// until Inky leaves the volume, where onTriggerExit lowers it.
void CeasarInTubDetection::BathCompleted() {
  if (ShowerSound) ShowerSound->stop();
  endBath(false, true);
  if (auto* d = DogNavMesh2::instance.get(); d && d->animator) d->animator->setBool("InBathTub", false);
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.DogBathObjL8, o.L8DogTick2); });
  applyCareGuidance(8, 13);
  if (CeasarBath == 1) reward();
}

void DaisyInTubDetection::start() { instance = this; }

void DaisyInTubDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3")) return;
  if (auto* d = DogNavMesh3::instance.get()) d->Placed_in_Tub = true;
  ++DaisyBath;
  beginBath(true);
}

// Lowers Placed_in_Tub itself, where Tobby's and Inky's tubs leave that to the exit from the
// volume. The animator flag for Daisy and Akiro is "InBath", not "InBathTub".
void DaisyInTubDetection::BathCompleted() {
  endBath(true, true);
  if (auto* d = DogNavMesh3::instance.get()) {
    d->Placed_in_Tub = false;
    if (d->animator) d->animator->setBool("InBath", false);
  }
  objective([](ObjectivesHandling& o) { o.L8Obj3 = true; });
  if (DaisyBath == 1) reward();
}

void AkiroInBathTub::start() { instance = this; }

void AkiroInBathTub::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog4")) return;
  ++AkiroBath;
  if (auto* d = DogNavMesh4::instance.get()) d->Placed_in_Tub = true;
  beginBath(true);
}

// Follows the same steps as Daisy's bath; the objective it sets is the third of the four that end
// the game.
void AkiroInBathTub::BathCompleted() {
  endBath(true, true);
  if (auto* d = DogNavMesh4::instance.get()) {
    d->Placed_in_Tub = false;
    if (d->animator) d->animator->setBool("InBath", false);
  }
  objective([](ObjectivesHandling& o) { o.L10Obj3 = true; });
  if (AkiroBath == 1) reward();
}

void TubTimer::TimerDeactivation() {
  // Switching an object off can run other code, so a Ref is taken first and tested before the
  // virtual call. The timer is hidden before complete runs, so the controls come back with it
  // already gone.
  ct::Ref<TubTimer> self(this);
  if (BathTimer) BathTimer->setActive(false);
  if (self) complete();
}

// The timer subclasses differ just in which tub they complete. Each looks its tub up at this
// moment and does nothing if there is none.
void TubTimerFalse::complete() {
  if (auto* t = TubDetection::instance.get()) t->BathCompleted();
}
void Lvl6TubTimerOff::complete() {
  if (auto* t = CeasarInTubDetection::instance.get()) t->BathCompleted();
}
void L8TubTimerOff::complete() {
  if (auto* t = DaisyInTubDetection::instance.get()) t->BathCompleted();
}
void L10TubTimerOff::complete() {
  if (auto* t = AkiroInBathTub::instance.get()) t->BathCompleted();
}

// Starts the full time anew whenever the component is enabled, so a second bath gets a whole
// countdown and may fire again.
void BathCountdown::onEnable() {
  left_ = seconds;
  fired_ = false;
}

void BathCountdown::update() {
  left_ -= static_cast<float>(ct::Time::deltaTime());
  if (label || worldLabel) {
    // Rounded up, so the display reaches zero when the time is really over: 8.3 seconds left show
    // as "Bath 0:09" and 59.2 as "Bath 1:00". Time below zero is shown as zero.
    const int s = static_cast<int>(std::ceil(std::max(left_, 0.f)));
    const std::string t = "Bath " + std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
    if (label) label->text = t;
    if (worldLabel) worldLabel->text = t;
  }
  // The component may go on updating after the end, so fired_ limits it to one completion per
  // enabling. It is set before the call, which may disable this object.
  if (left_ > 0 || fired_) return;
  fired_ = true;
  if (auto* t = getComponent<TubTimer>()) t->TimerDeactivation();
}

// The player's approach, not the dog's, switches Tobby's agent; the exit below switches it on
// again.
void NearTubNavMeshOff::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Player")) return;
  if (auto* d = DogNavMesh::instance.get()) d->AgentDeactivation();
}

void NearTubNavMeshOff::onTriggerExit(ct::Collider& other) {
  if (!tagged(other, "Player")) return;
  if (auto* d = DogNavMesh::instance.get()) d->AgentActivation();
}

// ---------------------------------------------------------------- walking track

void WalkStartingPoint::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog")) return;
  // Tobby's track flag is kept by CageDetection and not by his agent class, as it is for the other
  // animals.
  if (auto* p = CageDetection::instance.get()) p->OnWalkingTrack = true;
}

void Track2Detection::start() { instance = this; }

// Raises Inky's track flag, lowers his other places and shows the path markers, which stay until
// L5TrackEnds hides them.
void Track2Detection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog2")) return;
  show(TrackPathMarkers, true);
  show(Indication, false);
  if (auto* d = DogNavMesh2::instance.get()) {
    d->OnWalkingTrack = true;
    d->InCage = d->InPlayground = false;
    param(d->animator.get(), "OnWalkingTrack", true);
  }
  applyCareGuidance(7, 5);
}

void Track3Detection::start() {
  show(Daisy, true);
  show(InShelterDaisy, true);
}

// Daisy's animator is told through "OnWalk", where Inky's listens to "OnWalkingTrack"; the names
// must match the controller each dog uses.
void Track3Detection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3")) return;
  if (auto* d = DogNavMesh3::instance.get()) {
    d->OnWalkingTrack = true;
    param(d->animator.get(), "OnWalk", true);
  }
}

void TrackDetectionL9::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog4")) return;
  if (auto* d = DogNavMesh4::instance.get()) {
    d->OnWalkingTrack = true;
    // Set directly on entry, beside the agent's own flag, using the same parameter name as for
    // Daisy.
    param(d->animator.get(), "OnWalk", true);
  }
}

void BlackCatTrackPutBack::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "BlackCat")) return;
  if (auto* c = BlackCatNavMesh::instance.get()) c->OnWalkingTrack = true;
}

void TrackEnds::onTriggerEnter(ct::Collider& other) {
  // A dog carried over the end has not walked the track, so it gets neither the objective nor the
  // coins. The other dogs' track ends make the same test.
  if (!tagged(other, "Dog") || carried(other)) return;
  ++TobbyWalk;
  if (auto* d = DogNavMesh::instance.get()) param(d->animator.get(), "TrackEnds", true);
  objective([](ObjectivesHandling& o) { o.L3Obj2 = true; });
  if (TobbyWalk == 1) {
    reward();
    play(Smile);
  }
}

void L5TrackEnds::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog2") || carried(other)) return;
  ++InkyWalk;
  show(TrackPathMarkers, false);
  show(TrackPutBack, false);
  if (auto* d = DogNavMesh2::instance.get()) param(d->animator.get(), "TrackEnds", true);
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.DogWalkObjL7, o.L7DogTick3); });
  // The markers were shown through the start volume's own reference, so they are hidden through it
  // as well as through this volume's.
  if (auto* t = Track2Detection::instance.get()) show(t->TrackPathMarkers, false);
  applyCareGuidance(7, 6);
  if (InkyWalk == 1) {
    reward();
    play(Star);
  }
}

void Track3Ends::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3") || carried(other)) return;
  ++DaisyWalk;
  // The animator hears of the end on every finished walk, while the effect and the coins belong to
  // the first.
  if (auto* d = DogNavMesh3::instance.get()) param(d->animator.get(), "TrackEnds", true);
  objective([](ObjectivesHandling& o) { o.L8Obj1 = true; });
  if (DaisyWalk == 1) {
    play(Star);
    reward();
  }
}

void Dog4TrackEnds::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog4") || carried(other)) return;
  ++AkiroWalk;
  if (auto* d = DogNavMesh4::instance.get()) param(d->animator.get(), "TrackEnds", true);
  // Sets a level 9 objective, so a finished walk by Akiro does not count towards the four flags
  // that end the game.
  objective([](ObjectivesHandling& o) { o.L9Obj3Akiro = true; });
  if (AkiroWalk == 1) {
    play(Smile);
    reward();
  }
}

void BlackCatTrackEndDetection::onTriggerEnter(ct::Collider& other) {
  if (tagged(other, "BlackCat")) reward();
}

// ---------------------------------------------------------------- play area

void PlaygroundScript::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog")) return;
  ++TobbyPlayed;
  play(Heart);
  objective([](ObjectivesHandling& o) { o.L3Obj3 = true; });
  if (TobbyPlayed == 1) reward();
}

void TobbyPlaygroundDetectionL4::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog")) return;
  ++TobbyPlays;
  play(Star);
  // The same visit as above but for the level 4 objective, with a counter of its own name.
  objective([](ObjectivesHandling& o) { o.L4Obj2 = true; });
  if (TobbyPlays == 1) reward();
}

void PlaygroundDetectionDog2::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog2")) return;
  ++CeasarPlay;
  if (auto* d = DogNavMesh2::instance.get()) {
    // Raised together with lowering the other two places, as in Inky's cage and track volumes.
    d->InPlayground = true;
    d->InCage = d->OnWalkingTrack = false;
  }
  stop(PuPosIndication);
  play(Smile);
  objective([](ObjectivesHandling& o) { ObjectivesHandling::set(o.DogPlayObjL7, o.L7DogTick2); });
  if (CeasarPlay == 1) reward();
}

void Dog3PlaygroundDetection::start() { show(NextDayBtn, true); }

void Dog3PlaygroundDetection::update() {
  ObjectivesHandling* o = objectives();
  // Needs Daisy's meal and her play, in either order. Once both are done the three objects are
  // switched on again in each frame, so hiding one of them elsewhere does not last while this
  // component runs.
  if (!o || !o->L9Obj1Daisy || !o->L9Obj2Daisy) return;
  show(PcDaisyToAdopted, true);
  show(PcCeasar, true);
  show(PcInShelterCeasar, true);
  // Once, not in every frame the condition holds.
  if (!loggedDaisy_) ct::log::line("Level9 DAisy");
  loggedDaisy_ = true;
}

void Dog3PlaygroundDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3")) return;
  ++DaisyPlay;
  if (auto* d = DogNavMesh3::instance.get()) {
    d->InPlayground = true;
    d->InCage = false;
  }
  play(Smile);
  // A single visit meets the play objectives of levels 7 and 9, just as her meal in
  // FoodServedCage3 does for both levels.
  objective([](ObjectivesHandling& o) { o.L7Obj3 = o.L9Obj2Daisy = true; });
  if (DaisyPlay == 1) reward();
}

void GroundDetectionL9::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog3")) return;
  ++DaisyPlays;
  if (auto* d = DogNavMesh3::instance.get()) {
    d->InPlayground = true;
    d->InCage = false;
  }
  play(Smile);
  // Marks level 9 alone; with Daisy's meal done, this completes the condition polled in
  // Dog3PlaygroundDetection::update.
  objective([](ObjectivesHandling& o) { o.L9Obj2Daisy = true; });
  if (DaisyPlays == 1) reward();
}

void Dog4PlaygroundDetection::onTriggerEnter(ct::Collider& other) {
  if (!tagged(other, "Dog4")) return;
  ++AkiroPlay;
  // Akiro's track flag is left as it is here; his cage volume is where it is lowered.
  if (auto* d = DogNavMesh4::instance.get()) {
    d->InPlayground = true;
    d->InCage = false;
  }
  play(Heart);
  objective([](ObjectivesHandling& o) { o.L9Obj2Akiro = true; });
  if (AkiroPlay == 1) reward();
}

// ---------------------------------------------------------------- the player at a cage

namespace {

// The player stepping up to a dog's cage or away from it: the dog's flag and its animator hear it.
template <class Dog, class Owner>
void playerAtCage(ct::Collider& other, bool Owner::*flag, const char* parameter, bool near) {
  // The flag is passed as a pointer to member, with its owner deduced apart from the dog:
  // PlayerNearCage3 is inherited, so its pointer has the type of DogVariantAgent although the dog
  // is DogNavMesh3. The agent and its animator are set to the same value, so both follow the
  // player in and out.
  if (!other.gameObject().compareTag("Player")) return;
  if (auto* d = Dog::instance.get()) {
    d->*flag = near;
    param(d->animator.get(), parameter, near);
  }
}

}  // namespace

// Entry and exit must use the same flag and parameter name, or the dog would go on as if the
// player were still there.
void playernearcage::onTriggerEnter(ct::Collider& other) {
  playerAtCage<DogNavMesh>(other, &DogNavMesh::PlayernearCage, "PlayerNearCage", true);
}
void playernearcage::onTriggerExit(ct::Collider& other) {
  playerAtCage<DogNavMesh>(other, &DogNavMesh::PlayernearCage, "PlayerNearCage", false);
}
void PlayerNearCage2::onTriggerEnter(ct::Collider& other) {
  playerAtCage<DogNavMesh2>(other, &DogNavMesh2::PlayerNearCage2, "PlayerNearCage2", true);
}
void PlayerNearCage2::onTriggerExit(ct::Collider& other) {
  playerAtCage<DogNavMesh2>(other, &DogNavMesh2::PlayerNearCage2, "PlayerNearCage2", false);
}
// The parameter name differs from the flag's name for this dog, unlike the two above.
void PlayerNearCage3::onTriggerEnter(ct::Collider& other) {
  playerAtCage<DogNavMesh3>(other, &DogNavMesh3::PlayerNearCage3, "OnPlayerDetection", true);
}
void PlayerNearCage3::onTriggerExit(ct::Collider& other) {
  playerAtCage<DogNavMesh3>(other, &DogNavMesh3::PlayerNearCage3, "OnPlayerDetection", false);
}

}  // namespace game
