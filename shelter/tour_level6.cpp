/*
 * Runs the supplies level: a walk to the computer, then to the food rack, then to the horse's food
 * rack on the porch. The computer visit hands back through ShowGoToDogFoodRackPopUp, after which
 * the stations and the director's go-to OKs alternate. The level ends from a separate completion
 * popup, not from the last station's own.
 */
#include "shelter/tour_level6.h"

#include "shell/game_manager.h"

namespace game {

void ObjectHandlingL6::start() {
  if (!instance) instance = this;
  setShown(ObjectiveAnimals, true);
  openingState(StartPopUp);
  showAnimals();
}

void ObjectHandlingL6::refs(ct::SceneRefs& c) {
  AnimalTourDirector::refs(c);
  c.require("StartPopUp", StartPopUp);
  c.require("GoToPCPopUp", GoToPCPopUp);
  c.require("GoToDogFoodRackPopUp", GoToDogFoodRackPopUp);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("CompletedLevelPopUp", CompletedLevelPopUp);
  c.require("FoodRackFootSteps", FoodRackFootSteps);
  c.require("HorseFoodRackFootSteps", HorseFoodRackFootSteps);
}

void ObjectHandlingL6::OK_StartPopUp() { popupChain(StartPopUp, GoToPCPopUp); }
void ObjectHandlingL6::OK_GoToPC() { goToOk(GoToPCPopUp, "Go To Your Computer"); }

// After the computer the objectives button stays as the computer visit left it: the last two
// go-to OKs bring back only the touch controls.
void ObjectHandlingL6::OK_GoToDogFoodRackPopUp() { goToOk(GoToDogFoodRackPopUp, "Go To Food Rack", false); }

void ObjectHandlingL6::OK_GoToPorchFoodRackPopUp() {
  goToOk(GoToPorchPopUp, "Go To The Front Porch", false);
  // The food rack's arrival passes no trail to hide, so its trail is taken down here as the next
  // one appears.
  setShown(FoodRackFootSteps, false);
  setShown(HorseFoodRackFootSteps, true);
}

// Takes the same steps as finalStation, but for the popup that L6HorseFoodRack opened in place of
// its own.
void ObjectHandlingL6::OK_CompletedPopUp() {
  setShown(CompletedLevelPopUp, false);
  setShown(PopUpBG, false);
  click();
  if (gameManager::instance) gameManager::instance->OnLevelComplete();
}

void ObjectHandlingL6::ShowGoToDogFoodRackPopUp() {
  // A popup that stops play, like a station's; the objectives button is left as it is.
  setCanvasShown(TouchControlsCanvas, false);
  setShown(Hud, false);
  // The backdrop came down when the walk to the computer began, so it has to be raised again for
  // this popup.
  setShown(PopUpBG, true);
  setShown(GoToDogFoodRackPopUp, true);
}

void L6FoodRackTrigger::ClosePopUp() {
  TourDirector::click();
  setShown(L6FoodRackPopUp, false);
  setShown(FoodTrigger, false);
  // Must be the same object as the director's GoToPorchPopUp, which the OK hides.
  setShown(GoToPorchPopUp, true);
  setShown(HorseFoodRackTrigger, true);
}

void L6FoodRackTrigger::refs(ct::SceneRefs& c) {
  c.require("L6FoodRackPopUp", L6FoodRackPopUp);
  c.require("FoodTrigger", FoodTrigger);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("HorseFoodRackTrigger", HorseFoodRackTrigger);
}

void L6HorseFoodRack::ClosePopUp() {
  setShown(HorseFoodPopUp, false);
  setShown(HorseFoodRackTrigger, false);
  // The level is not complete yet: the backdrop stays up, and OK_CompletedPopUp on the director
  // finishes it.
  setShown(CompletedLevelPopUp, true);
  TourDirector::click();
}

void L6HorseFoodRack::refs(ct::SceneRefs& c) {
  c.require("HorseFoodPopUp", HorseFoodPopUp);
  c.require("HorseFoodRackTrigger", HorseFoodRackTrigger);
  c.require("CompletedLevelPopUp", CompletedLevelPopUp);
}

}  // namespace game
