/*
 * Directs the guided care levels 7 to 10. When a level starts, its director publishes itself
 * through CareGuidance and shows the level's objects and computer pages. Purchases, adoptions and
 * rack visits then arrive through the care functions at the end, which pick the live level and its
 * step number; applyGuidanceStep moves the trails, triggers, put-back spots and instruction on.
 * Steps read the objective flags in ObjectivesHandling but do not set them, so whoever reports an
 * act must have set its flag. CareDirector::update polls those flags and ends the level.
 */
#include "shelter/care_levels.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "shell/game_manager.h"
#include "shelter/pc_canvas.h"

namespace game {

namespace {

using R = ct::Ref<ct::GameObject>;

void show(const R& o, bool on) { setShown(o, on); }

// Null while no ObjectivesHandling exists; callers test the result before reading a flag.
ObjectivesHandling* flags() { return ObjectivesHandling::instance.get(); }

}  // namespace

// ---- shared ----

void CareDirector::refs(ct::SceneRefs& c) {
  TourDirector::refs(c);
  c.require("Cat", Cat);
  c.require("Horse", Horse);
  c.require("InShelterCat", InShelterCat);
  c.require("InShelterHorse", InShelterHorse);
  c.optional(Dog);  // level 10 has none: Inky has found a home
  c.optional(InShelterDog);
}

void CareDirector::update() {
  if (LevelCompleted) return;
  const ObjectivesHandling* o = flags();
  if (!o || !allFlagsSet(*o)) return;
  // The flags are set during a frame (a volume, a button); the level ends in the next one.
  const uint64_t frame = ct::Time::frameCount();
  // Remembers the first frame in which the flags were found complete. If that is frame 100, this
  // call returns below and the level ends at the update in frame 101.
  if (!allSeen_) {
    allSeen_ = true;
    allSetFrame_ = frame;
  }
  if (frame == allSetFrame_) return;
  // Set before the call so that later updates return at the top and the level is completed once,
  // even where completeLevel only opens a popup.
  LevelCompleted = true;
  completeLevel();
}

// Level 10 has its own version, which shows the closing popup first and comes back to this one
// when the popup is confirmed.
void CareDirector::completeLevel() {
  if (gameManager::instance) gameManager::instance->OnLevelComplete();
  ct::log::line("Level Completed");
}

// Replaces the previous instruction, so the last step applied decides what the player reads. The
// pointer is shown even when there is no label.
void CareDirector::say(const std::string& text) {
  if (IndicationText) IndicationText->text = text;
  show(IndicationPointer, true);
}

// Moves the player from one leg of the route to the next. It hides just the one trail it is given;
// a step that can be reached by two routes has to hide both itself.
void CareDirector::trail(const R& from, const R& to) {
  show(from, false);
  show(to, true);
}

// Opens the given pages in place of the logo. Pages that are already open stay open, so a step
// that changes the stock on offer must hide the old page itself.
void CareDirector::computerPages(std::initializer_list<ct::GameObject*> pages) {
  PcCanvas* pc = PcCanvas::instance.get();
  if (!pc) return;
  show(pc->Logo, false);
  for (auto* p : pages)
    if (p) p->setActive(true);
}

// Shared by the popups that open levels 7, 9 and 10: takes the popup and its backdrop away and
// gives back the HUD, touch controls and objectives. It writes no instruction; the caller does
// that where one is still needed.
void CareDirector::closeStartPopup(const R& popup) {
  show(popup, false);
  show(PopUpBG, false);
  show(Hud, true);
  setCanvasShown(TouchControlsCanvas, true);
  setCanvasShown(ObjectivesCanvas, true);
  click();
}

// ---- level 7: dog food, walk and play with Inky ----

void ObjectHandlingL7::start() {
  instance = this;
  // From here on CareGuidance::live(7) finds this director, which is how the care functions below
  // reach it.
  CareGuidance::publish(7, *this);
  // The null test is needed although computerPages has its own, because the list reads the pages
  // through pc before the call is made.
  if (PcCanvas* pc = PcCanvas::instance.get()) computerPages({pc->BuySupplies.get(), pc->DogSupplies.get()});
  for (auto* o : {&L7ObjectivesAnimals, &L7Objectives, &Cat, &Dog, &Horse, &InShelterCat, &InShelterDog, &InShelterHorse})
    show(*o, true);
  openingState(L7StartPopUp);
}

void ObjectHandlingL7::refs(ct::SceneRefs& c) {
  CareDirector::refs(c);
  c.require("L7StartPopUp", L7StartPopUp);
  c.require("L7ObjectivesAnimals", L7ObjectivesAnimals);
  c.require("L7Objectives", L7Objectives);
  c.require("PCFootSteps", PCFootSteps);
  c.require("PCToFoodRackFootSteps", PCToFoodRackFootSteps);
  c.require("FoodRackToCageFootSteps", FoodRackToCageFootSteps);
  c.require("CageToWalkingTrackFootSteps", CageToWalkingTrackFootSteps);
  c.require("WalkingTrackToPlayGroundFootSteps", WalkingTrackToPlayGroundFootSteps);
  c.require("TrackPutBack", TrackPutBack);
  c.require("PlayGroundPutBack", PlayGroundPutBack);
  c.require("FoodRackTrigger", FoodRackTrigger);
  c.optional(TrackWalkFootSteps);
}

void ObjectHandlingL7::OK_StartPopUp() {
  closeStartPopup(L7StartPopUp);
  say("Purchase Dog Food From Computer");
}

// Level 7 is a straight line: its steps test no flags and take effect whenever they are applied.
// The opening instruction comes from OK_StartPopUp, so the numbers here begin at 2, and unknown
// numbers are ignored.
void ObjectHandlingL7::applyGuidanceStep(int step) {
  switch (step) {
    case 2:  // dog food bought
      show(PCFootSteps, false);
      show(FoodRackTrigger, true);
      show(PCToFoodRackFootSteps, true);
      say("Pick Dog Food From Food Rack");
      break;
    case 3:  // at the food rack
      trail(PCToFoodRackFootSteps, FoodRackToCageFootSteps);
      // With the trigger hidden, rackLive answers false, so taking a bag from the rack afterwards
      // does not run this step a second time.
      show(FoodRackTrigger, false);
      say("Pick Food And Go To Inky's Cage");
      break;
    case 4:  // food in Inky's bowl
      trail(FoodRackToCageFootSteps, CageToWalkingTrackFootSteps);
      show(TrackPutBack, true);
      say("Pick Inky and Take Him To Walking Track");
      break;
    case 5:  // Inky on the track
      show(CageToWalkingTrackFootSteps, false);
      show(TrackWalkFootSteps, true);
      say("Walk Inky On Track");
      break;
    case 6:  // Inky at the end of the track
      show(TrackPutBack, false);
      show(TrackWalkFootSteps, false);
      show(WalkingTrackToPlayGroundFootSteps, true);
      show(PlayGroundPutBack, true);
      say("Pick and Take Inky To Play Area");
      break;
    default: break;
  }
}

// Becomes true when the feeding, the walk and the play are all done, in whatever order their flags
// were set.
bool ObjectHandlingL7::allFlagsSet(const ObjectivesHandling& o) const {
  return o.DogFoodObjL7 && o.DogPlayObjL7 && o.DogWalkObjL7;
}

// ---- level 8: cat food, dog water, horse food, dog bath ----

void ObjectHandlingL8::start() {
  instance = this;
  CareGuidance::publish(8, *this);
  if (PcCanvas* pc = PcCanvas::instance.get()) computerPages({pc->BuySupplies.get(), pc->CatSupplies.get()});
  for (auto* o : {&L8ObjectiveAnimals, &L8Objectives, &Cat, &Dog, &Horse, &InShelterCat, &InShelterDog, &InShelterHorse})
    show(*o, true);
  // This level has no opening popup, so the first instruction is written at once.
  say("Purchase Cat Food From Your Computer");
}

void ObjectHandlingL8::refs(ct::SceneRefs& c) {
  CareDirector::refs(c);
  c.require("L8ObjectiveAnimals", L8ObjectiveAnimals);
  c.require("L8Objectives", L8Objectives);
  // The first entry spells out std::pair to fix the element type that the other braces convert to.
  // Entries hold the address of each handle, so require receives the member itself and not a copy.
  // A new handle needs a row here to be checked.
  for (auto [n, r] : {std::pair{"PCFootSteps", &PCFootSteps}, {"FoodRackFootSteps", &FoodRackFootSteps},
                      {"CatCageFootSteps", &CatCageFootSteps}, {"CatCageToPCFootSteps", &CatCageToPCFootSteps},
                      {"CatCageToFoodRackFootSteps", &CatCageToFoodRackFootSteps}, {"FoodRackToDogCage", &FoodRackToDogCage},
                      {"DogCageToPC", &DogCageToPC}, {"DogCageToHorseFoodRack", &DogCageToHorseFoodRack},
                      {"PCToHorseFoodRack", &PCToHorseFoodRack}, {"HorseFoodRackToStables", &HorseFoodRackToStables},
                      {"StablesToDogCage", &StablesToDogCage}, {"DogCageToBathroom", &DogCageToBathroom},
                      {"CatFoodPutBack", &CatFoodPutBack}, {"DogWaterPutBack", &DogWaterPutBack},
                      {"HorseFoodPutBack", &HorseFoodPutBack}, {"DogTubPutBack", &DogTubPutBack},
                      {"FoodRackTrigger", &FoodRackTrigger}, {"HorseFoodRackTrigger", &HorseFoodRackTrigger}})
    c.require(n, *r);
}

// The player may buy supplies ahead of the route. A purchase step for water or horse food
// therefore records the purchase first and changes the guidance only if the earlier animals are
// done; the step that finishes an animal then reads the record and picks the trail to the rack or
// back to the computer.
void ObjectHandlingL8::applyGuidanceStep(int step) {
  const ObjectivesHandling* o = flags();
  if (!o) return;
  PcCanvas* pc = PcCanvas::instance.get();
  switch (step) {
    case 2:  // cat food bought
      // The cat is already fed, so a further purchase must not send the player back to the rack.
      if (o->CatFoodObjL8) break;
      CatFoodPurchased = true;
      show(PCFootSteps, false);
      show(FoodRackTrigger, true);
      show(FoodRackFootSteps, true);
      say("Pick Cat Food From Food Rack");
      break;
    case 3:  // at the food rack for the cat's food
      // The rack can be entered before anything is bought or after the cat is fed; neither may
      // start the trail to her cage.
      if (o->CatFoodObjL8 || !CatFoodPurchased) break;
      trail(FoodRackFootSteps, CatCageFootSteps);
      show(FoodRackTrigger, false);
      show(CatFoodPutBack, true);
      say("Pick Food And Go To Cat's Cage");
      break;
    case 4:  // the cat fed: on to the dog's water, bought already or not
      show(CatCageFootSteps, false);
      if (pc) {
        show(pc->CatSupplies, false);
        show(pc->DogSupplies, true);
      }
      // Example: water bought before the cat was fed has set DogWaterPurchased in step 5 and
      // stopped there, so the player goes straight to the rack. Otherwise the trail leads to the
      // computer, and step 5 shows the way to the rack later.
      if (DogWaterPurchased) {
        show(CatCageToFoodRackFootSteps, true);
        show(FoodRackTrigger, true);
        say("Pick Dog Water From Food Rack");
      } else {
        show(CatCageToPCFootSteps, true);
        say("Purchase Dog Water From Your Computer");
      }
      break;
    case 5:  // dog water bought
      // Must come before the test below: step 4 relies on this record when the water was bought
      // early.
      DogWaterPurchased = true;
      if (!o->CatFoodObjL8) break;
      show(FoodRackFootSteps, true);
      show(CatCageToPCFootSteps, false);
      show(FoodRackTrigger, true);
      say("Pick Dog Water From Food Rack");
      break;
    case 6:  // at the food rack for the dog's water
      if (!o->CatFoodObjL8 || o->DogWaterObjL8 || !DogWaterPurchased) break;
      // The player came either from the computer or straight from the cat's cage, so both possible
      // trails are hidden.
      show(FoodRackFootSteps, false);
      show(CatCageToFoodRackFootSteps, false);
      show(FoodRackToDogCage, true);
      show(FoodRackTrigger, false);
      show(DogWaterPutBack, true);
      say("Pick Water And Go To Dog's Cage");
      break;
    // The same choice as in step 4, now for the horse: the computer changes to horse supplies, and
    // HorseFoodPurchased decides between the porch and another purchase.
    case 7:  // water in Inky's bowl: on to the horse's food
      if (pc) {
        show(pc->DogSupplies, false);
        show(pc->HorseSupplies, true);
      }
      show(FoodRackToDogCage, false);
      if (HorseFoodPurchased) {
        show(DogCageToHorseFoodRack, true);
        show(HorseFoodRackTrigger, true);
        say("Pick Horse Food From Front Porch");
      } else {
        show(DogCageToPC, true);
        say("Purchase Horse Food From Your Computer");
      }
      break;
    case 8:  // horse food bought
      // Recorded even while the cat or the dog still waits; step 7 picks it up once the water is
      // delivered.
      HorseFoodPurchased = true;
      if (!o->CatFoodObjL8 || !o->DogWaterObjL8) break;
      show(DogCageToPC, false);
      show(PCToHorseFoodRack, true);
      show(HorseFoodPutBack, true);
      show(HorseFoodRackTrigger, true);
      say("Pick Horse Food From Front Porch");
      break;
    case 9:  // at the porch's horse food rack
      if (o->HorseFoodObjL8) break;
      // Step 8 shows this spot too, but not when the food was bought early and step 7 led here, so
      // it is shown again.
      show(HorseFoodPutBack, true);
      show(PCToHorseFoodRack, false);
      show(DogCageToHorseFoodRack, false);
      show(HorseFoodRackToStables, true);
      say("Pick Food And Go To Stables");
      break;
    case 10:  // the horse fed
      trail(HorseFoodRackToStables, StablesToDogCage);
      // Taking horse food again no longer counts as a rack visit, since supplyTaken asks for a
      // live trigger.
      show(HorseFoodRackTrigger, false);
      show(DogTubPutBack, true);
      say("Go To Dog Cage To Pick Him");
      break;
    case 11:  // Inky picked up once the rest is done
      trail(StablesToDogCage, DogCageToBathroom);
      say("Take Inky To BathRoom");
      break;
    case 12:  // Inky in the tub
      show(Hud, false);
      break;
    default: break;
  }
}

// All four tasks count equally. The bath is the last one guided, but the order in which the flags
// were set plays no part.
bool ObjectHandlingL8::allFlagsSet(const ObjectivesHandling& o) const {
  return o.DogWaterObjL8 && o.DogBathObjL8 && o.CatFoodObjL8 && o.HorseFoodObjL8;
}

// ---- level 9: Inky adopted, the cat's food and water, the horse's water ----

void ObjectsHandlingL9::start() {
  instance = this;
  CareGuidance::publish(9, *this);
  if (PcCanvas* pc = PcCanvas::instance.get()) computerPages({pc->AdoptList.get(), pc->ToBeAdoptedPanel.get()});
  for (auto* o : {&Cat, &Dog, &Horse, &InShelterCat, &InShelterDog, &InShelterHorse, &PCDogToBeAdopted, &ObjectiveAnimals,
                  &L9Objectives})
    show(*o, true);
  // Written before the popup is closed; OK_ToBeAdoptedPopUp adds no text of its own.
  say("Get Inky Adopted From Your Computer");
  openingState(DogToBeAdoptedPopUp);
}

void ObjectsHandlingL9::refs(ct::SceneRefs& c) {
  CareDirector::refs(c);
  for (auto [n, r] : {std::pair{"DogToBeAdoptedPopUp", &DogToBeAdoptedPopUp}, {"ObjectiveAnimals", &ObjectiveAnimals},
                      {"L9Objectives", &L9Objectives}, {"PCDogToBeAdopted", &PCDogToBeAdopted},
                      {"PCFootSteps", &PCFootSteps}, {"PCToFoodRack", &PCToFoodRack},
                      {"FoodRackToCatCage", &FoodRackToCatCage}, {"CatCageToPC", &CatCageToPC},
                      {"PCToHorseFoodRack", &PCToHorseFoodRack}, {"HorseFoodRackToStables", &HorseFoodRackToStables},
                      {"CatCageToFoodRack", &CatCageToFoodRack}, {"CatCageToHorseFoodRack", &CatCageToHorseFoodRack},
                      {"CatFoodPutBack", &CatFoodPutBack}, {"CatWaterPutBack", &CatWaterPutBack},
                      {"HorseWaterPutBack", &HorseWaterPutBack}, {"FoodRackTrigger", &FoodRackTrigger},
                      {"HorseFoodRackTrigger", &HorseFoodRackTrigger}})
    c.require(n, *r);
}

void ObjectsHandlingL9::OK_ToBeAdoptedPopUp() { closeStartPopup(DogToBeAdoptedPopUp); }

// Follows the same scheme as level 8: water purchases are recorded first and acted on when their
// turn comes. One food rack serves two errands here, the cat's food and then her water, and
// atFoodRack tells them apart by CatFoodObjL9.
void ObjectsHandlingL9::applyGuidanceStep(int step) {
  const ObjectivesHandling* o = flags();
  if (!o) return;
  PcCanvas* pc = PcCanvas::instance.get();
  switch (step) {
    case 2:  // Inky adopted: he has gone to his new home
      show(Dog, false);
      // The computer moves from the adoption list to the cat's supplies, so the next purchase can
      // be made there.
      if (pc) {
        show(pc->AdoptList, false);
        show(pc->BuySupplies, true);
        show(pc->CatSupplies, true);
      }
      show(CatFoodPutBack, true);
      say("Purchase Cat Food");
      break;
    case 3:  // cat food bought
      // Step 4 refuses to send the player to the cage until this is set.
      CatFoodPurchased = true;
      if (o->CatFoodObjL9) break;
      show(PCFootSteps, false);
      show(FoodRackTrigger, true);
      show(PCToFoodRack, true);
      say("Pick Cat Food From Food Rack");
      break;
    case 4:  // at the food rack for the cat's food; the rack stays live
      if (o->CatFoodObjL9 || !CatFoodPurchased) break;
      trail(PCToFoodRack, FoodRackToCatCage);
      say("Pick Food and Go To Cat's Cage");
      break;
    case 5:  // the cat fed: on to her water
      show(FoodRackToCatCage, false);
      // Water bought before the cat was fed was recorded by step 6, so the trip to the computer is
      // left out.
      if (CatWaterPurchased) {
        show(CatCageToFoodRack, true);
        show(FoodRackTrigger, true);
        say("Pick Cat Water From Food Rack");
      } else {
        show(CatCageToPC, true);
        say("Purchase Cat Water From Your Computer");
      }
      break;
    case 6:  // cat water bought
      CatWaterPurchased = true;
      // Stops here while the cat is unfed, leaving step 5 to give the direction, and also once she
      // has her water, when the guidance has moved on to the horse.
      if (!o->CatFoodObjL9 || o->CatWaterObjL9) break;
      show(CatCageToPC, false);
      show(FoodRackTrigger, true);
      show(PCToFoodRack, true);
      say("Pick Cat Water From Food Rack");
      break;
    case 7:  // at the food rack for the cat's water
      if (!o->CatFoodObjL9 || !CatWaterPurchased) break;
      // Depending on when the water was bought, the player was following the trail from the
      // computer or the one from the cage; hiding the three covers both routes.
      for (auto* t : {&PCToFoodRack, &CatCageToPC, &CatCageToFoodRack}) show(*t, false);
      show(FoodRackToCatCage, true);
      show(CatWaterPutBack, true);
      say("Pick Water and Go To Cat's Cage");
      break;
    case 8:  // the cat has her water: on to the horse's
      show(FoodRackToCatCage, false);
      if (HorseWaterPurchased) {
        show(CatCageToHorseFoodRack, true);
        show(HorseFoodRackTrigger, true);
        say("Pick Horse Water From Front Porch");
      } else {
        // This trail is used twice: step 5 shows it for the cat's water and step 6 hides it, then
        // it returns here for the horse's water until step 9.
        show(CatCageToPC, true);
        if (pc) {
          show(pc->HorseSupplies, true);
          show(pc->CatSupplies, false);
        }
        say("Purchase Water For Horse");
      }
      break;
    case 9:  // horse water bought
      HorseWaterPurchased = true;
      // The purchase is already stored above, so leaving early loses nothing: step 8 reads it when
      // the cat has been served.
      if (o->HorseWaterObjL9 || !o->CatFoodObjL9 || !o->CatWaterObjL9) break;
      show(PCToHorseFoodRack, true);
      show(CatCageToPC, false);
      show(HorseFoodRackTrigger, true);
      say("Pick Horse Water From Front Porch");
      break;
    case 10:  // at the porch rack for the horse's water
      // The porch trigger stays active after this step, so a later visit must be turned away once
      // the horse has its water.
      if (o->HorseWaterObjL9 || !o->CatFoodObjL9 || !o->CatWaterObjL9) break;
      show(HorseWaterPutBack, true);
      show(PCToHorseFoodRack, false);
      show(CatCageToHorseFoodRack, false);
      show(HorseFoodRackToStables, true);
      say("Pick Water and Go To Stables");
      break;
    default: break;
  }
}

// The adoption counts as a task here beside the three deliveries.
bool ObjectsHandlingL9::allFlagsSet(const ObjectivesHandling& o) const {
  return o.DogAdoptObjL9 && o.CatFoodObjL9 && o.CatWaterObjL9 && o.HorseWaterObjL9;
}

// ---- level 10: Luna adopted, the horse's food, the end of the career ----

void ObjectHandlingL10::start() {
  instance = this;
  CareGuidance::publish(10, *this);
  if (PcCanvas* pc = PcCanvas::instance.get()) computerPages({pc->AdoptList.get(), pc->ToBeAdoptedPanel.get()});
  for (auto* o : {&Cat, &Horse, &InShelterCat, &InShelterHorse, &PCCatAdopted, &L10ObjectivesAnimals, &L10Objectives})
    show(*o, true);
  openingState(L10StartPopUp);
}

void ObjectHandlingL10::refs(ct::SceneRefs& c) {
  CareDirector::refs(c);
  for (auto [n, r] : {std::pair{"L10StartPopUp", &L10StartPopUp}, {"GameEndsPopUp", &GameEndsPopUp},
                      {"L10ObjectivesAnimals", &L10ObjectivesAnimals}, {"L10Objectives", &L10Objectives},
                      {"PCCatAdopted", &PCCatAdopted}, {"PCFootSteps", &PCFootSteps},
                      {"PCToHorseFoodRack", &PCToHorseFoodRack}, {"HorseFoodRackToStables", &HorseFoodRackToStables},
                      {"HorseFoodPutBack", &HorseFoodPutBack}, {"HorseFoodRack", &HorseFoodRack}})
    c.require(n, *r);
}

void ObjectHandlingL10::OK_ToBeAdoptedPopUp() {
  closeStartPopup(L10StartPopUp);
  say("Get Luna Adopted");
}

void ObjectHandlingL10::applyGuidanceStep(int step) {
  const ObjectivesHandling* o = flags();
  if (!o) return;
  PcCanvas* pc = PcCanvas::instance.get();
  switch (step) {
    case 2:  // Luna adopted: she has gone to her new home
      show(Cat, false);
      if (pc) {
        show(pc->AdoptList, false);
        show(pc->BuySupplies, true);
        show(pc->HorseSupplies, true);
      }
      show(HorseFoodPutBack, true);
      // Chooses between the porch and the computer by whether the food is already recorded as
      // bought.
      if (FoodPurchased) {
        show(PCFootSteps, false);
        show(PCToHorseFoodRack, true);
        show(HorseFoodRack, true);
        say("Pick Horse Food From Front Porch");
      } else {
        say("Purchase Horse Food");
      }
      break;
    case 3:  // horse food bought; before the adoption it does not count
      // The test stands before the record, unlike the water purchases of levels 8 and 9: food
      // bought before the adoption leaves FoodPurchased false and changes no guidance.
      if (!o->CatAdoptObjL10) break;
      FoodPurchased = true;
      show(PCToHorseFoodRack, true);
      show(PCFootSteps, false);
      show(HorseFoodRack, true);
      say("Pick Horse Food From Front Porch");
      break;
    case 4:  // at the porch rack
      if (!o->CatAdoptObjL10) break;
      show(PCToHorseFoodRack, false);
      // In this level HorseFoodRack is the handle rackLive looks at, so hiding it keeps a second
      // taking of food from repeating the step.
      show(HorseFoodRack, false);
      show(HorseFoodRackToStables, true);
      show(HorseFoodPutBack, true);
      say("Pick Food and Go To Stables");
      break;
    default: break;
  }
}

bool ObjectHandlingL10::allFlagsSet(const ObjectivesHandling& o) const { return o.CatAdoptObjL10 && o.HorseFoodObjL10; }

// Holds the real completion back: the controls go away and the closing popup appears, and
// OK_GameEndsPopUp finishes the level. LevelCompleted is already true by now, so update does not
// open the popup again.
void ObjectHandlingL10::completeLevel() {
  show(Hud, false);
  setCanvasShown(TouchControlsCanvas, false);
  show(PopUpBG, true);
  show(GameEndsPopUp, true);
}

void ObjectHandlingL10::OK_GameEndsPopUp() {
  // The popup goes with its button, so the level is completed from here once.
  if (!GameEndsPopUp || !GameEndsPopUp->activeInHierarchy()) return;
  // Hidden before the level is completed, so a second press finds the popup inactive and returns
  // above.
  show(GameEndsPopUp, false);
  show(PopUpBG, false);
  click();
  CareDirector::completeLevel();
}

// ---- the computer and the racks ----

namespace care {

// Turns a purchase into the step number of whichever level is live. Cat food is step 2 in level 8
// but step 3 in level 9. applyCareGuidance returns true whenever the director is live, even if the
// step itself then does nothing, so the second level is tried only when the first is not running.
// With no matching level live, the purchase changes no guidance.
void purchased(Supply s) {
  switch (s) {
    case Supply::DogFood: applyCareGuidance(7, 2); break;
    case Supply::CatFood:
      if (!applyCareGuidance(8, 2)) applyCareGuidance(9, 3);
      break;
    case Supply::HorseFood:
      if (!applyCareGuidance(8, 8)) applyCareGuidance(10, 3);
      break;
    case Supply::DogWater: applyCareGuidance(8, 5); break;
    case Supply::CatWater: applyCareGuidance(9, 6); break;
    case Supply::HorseWater: applyCareGuidance(9, 9); break;
  }
}

void inkyAdopted() { applyCareGuidance(9, 2); }
void lunaAdopted() { applyCareGuidance(10, 2); }

}  // namespace care

void FoodRackTrigger::onTriggerEnter(ct::Collider& other) {
  // Animals, carried items and other colliders that enter the volume must not advance the
  // guidance.
  if (other.gameObject().compareTag("Player")) care::atFoodRack();
}

void HorseFoodRackTrigger::onTriggerEnter(ct::Collider& other) {
  if (other.gameObject().compareTag("Player")) care::atHorseFoodRack();
}

namespace care {

namespace {

bool live(const R& trigger) { return trigger && trigger->activeInHierarchy(); }

// Tells whether the rack's trigger is active in the running level, found by which director
// instance is set. Level 7 has no horse rack and level 10 has nothing but one, so the other kind
// answers false there.
bool rackLive(bool horse) {
  if (auto* d = ObjectHandlingL7::instance.get()) return !horse && live(d->FoodRackTrigger);
  if (auto* d = ObjectHandlingL8::instance.get()) return live(horse ? d->HorseFoodRackTrigger : d->FoodRackTrigger);
  if (auto* d = ObjectsHandlingL9::instance.get()) return live(horse ? d->HorseFoodRackTrigger : d->FoodRackTrigger);
  if (auto* d = ObjectHandlingL10::instance.get()) return horse && live(d->HorseFoodRack);
  return false;
}

}  // namespace

// Picks the errand by progress: in level 8 a visit means step 3 until the cat is fed and step 6
// afterwards, in level 9 step 4 and then step 7. The steps check for themselves whether the goods
// were bought, so an early visit does no more than call them.
void atFoodRack() {
  const ObjectivesHandling* o = flags();
  if (!o) return;
  if (applyCareGuidance(7, 3)) return;
  if (CareGuidance::live(8)) {
    applyCareGuidance(8, o->CatFoodObjL8 ? 6 : 3);
    return;
  }
  if (CareGuidance::live(9)) applyCareGuidance(9, o->CatFoodObjL9 ? 7 : 4);
}

// In level 9 the porch matters only after the cat has both food and water, and in level 10 only
// after the adoption. Visits outside those conditions do nothing.
void atHorseFoodRack() {
  const ObjectivesHandling* o = flags();
  if (!o) return;
  if (CareGuidance::live(8) && !o->HorseFoodObjL8) applyCareGuidance(8, 9);
  else if (CareGuidance::live(9) && !o->HorseWaterObjL9 && o->CatFoodObjL9 && o->CatWaterObjL9) applyCareGuidance(9, 10);
  else if (CareGuidance::live(10) && o->CatAdoptObjL10) applyCareGuidance(10, 4);
}

// Lets picking up an item stand for walking into the rack's volume. The item is matched by
// identity against the computer's supply lists, which also tell the horse's rack from the food
// rack; an object in none of them is ignored.
void supplyTaken(const ct::GameObject& item) {
  const PcCanvas* pc = PcCanvas::instance.get();
  if (!pc) return;
  auto in = [&](const std::vector<ct::Ref<ct::GameObject>>& list) {
    for (const auto& r : list)
      if (r.get() == &item) return true;
    return false;
  };
  // The rack's step runs only while its trigger is live, as when the player walks in.
  if (in(pc->HorseFood) || in(pc->HorseWater)) {
    if (rackLive(true)) atHorseFoodRack();
  } else if (in(pc->DogFood) || in(pc->DogWater) || in(pc->CatFood) || in(pc->CatWater)) {
    if (rackLive(false)) atFoodRack();
  }
}

}  // namespace care

}  // namespace game
