/*
 * Runs the tour of the animals, from the cat's cage to the dog's cage and the stables. Arrivals
 * hide no trail in this level, so the director changes trails when the player accepts the next
 * walk. The stations' OKs switch the triggers and open the next go-to popup. AnimalTourDirector
 * supplies the animal objects and the step that shows them all.
 */
#include "shelter/tour_level4.h"

namespace game {

void AnimalTourDirector::refs(ct::SceneRefs& c) {
  TourDirector::refs(c);
  c.require("Cat", Cat);
  c.require("Dog", Dog);
  c.require("Horse", Horse);
  c.require("InShelterCat", InShelterCat);
  c.require("InShelterDog", InShelterDog);
  c.require("InShelterHorse", InShelterHorse);
  c.require("ObjectiveAnimals", ObjectiveAnimals);
}

void AnimalTourDirector::showAnimals() {
  // The list holds the addresses of the fields, so the loop reads them in place and copies no
  // reference.
  for (auto* o : {&ObjectiveAnimals, &Cat, &Dog, &Horse, &InShelterCat, &InShelterDog, &InShelterHorse})
    setShown(*o, true);
}

void ObjectHandlingL4::start() {
  if (!instance) instance = this;
  openingState(L4StartPopUp);
  showAnimals();
}

void ObjectHandlingL4::refs(ct::SceneRefs& c) {
  AnimalTourDirector::refs(c);
  c.require("L4StartPopUp", L4StartPopUp);
  c.require("GoToCatPopUp", GoToCatPopUp);
  c.require("GoToDogPopUp", GoToDogPopUp);
  c.require("GoToHorsePopUp", GoToHorsePopUp);
  c.require("CatFootSteps", CatFootSteps);
  c.require("DogFootSteps", DogFootSteps);
  c.require("HorseFootSteps", HorseFootSteps);
}

void ObjectHandlingL4::OK_StartPopUp() { popupChain(L4StartPopUp, GoToCatPopUp); }
void ObjectHandlingL4::OK_GoToCatPopUp() { goToOk(GoToCatPopUp, "Go To The Cat's Cage"); }

void ObjectHandlingL4::OK_GoToDogPopUp() {
  goToOk(GoToDogPopUp, "Go To Dog's Cage");
  // The cat's trail stays up through the cat's popup and goes only now, as the dog's trail
  // replaces it.
  setShown(CatFootSteps, false);
  setShown(DogFootSteps, true);
}

void ObjectHandlingL4::OK_GoToHorsePopUp() {
  goToOk(GoToHorsePopUp, "Go To Stables");
  setShown(DogFootSteps, false);
  setShown(HorseFootSteps, true);
}

void L4CatCageTrigger::OK_CatPopUp() {
  TourDirector::click();
  setShown(CatPopUp, false);
  // The backdrop is still up from the arrival, so only the popup changes. Its OK in the director
  // swaps the trails.
  setShown(GoToDogPopUp, true);
  setShown(CatCageTrigger, false);
  // Each cage's trigger comes on only when the one before is done, which keeps the stations in
  // order.
  setShown(DogCageTrigger, true);
}

void L4CatCageTrigger::refs(ct::SceneRefs& c) {
  c.require("CatPopUp", CatPopUp);
  c.require("GoToDogPopUp", GoToDogPopUp);
  c.require("CatCageTrigger", CatCageTrigger);
  c.require("DogCageTrigger", DogCageTrigger);
}

void L4DogCageTrigger::OK_DogPopUp() {
  TourDirector::click();
  setShown(DogPopUp, false);
  setShown(GoToHorsePopUp, true);
  setShown(DogCageTrigger, false);
  setShown(HorseStableTrigger, true);
}

void L4DogCageTrigger::refs(ct::SceneRefs& c) {
  c.require("DogPopUp", DogPopUp);
  c.require("GoToHorsePopUp", GoToHorsePopUp);
  c.require("DogCageTrigger", DogCageTrigger);
  c.require("HorseStableTrigger", HorseStableTrigger);
}

void L4HorseStableTrigger::OK_HorsePopUp() {
  // Done outside the director check, so the trigger is retired even when no director is found.
  setShown(HorseStableTrigger, false);
  if (auto* d = director()) d->finalStation(HorsePopUp);
}

void L4HorseStableTrigger::refs(ct::SceneRefs& c) {
  c.require("HorsePopUp", HorsePopUp);
  c.require("HorseStableTrigger", HorseStableTrigger);
}

}  // namespace game
