/*
 * Runs the first tour as a relay between the director and its stations. The director chains the
 * welcome popups, and each go-to OK releases the player to walk until a station's trigger opens
 * that station's popup. Closing the computer or food rack popup retires that trigger and opens the
 * next go-to popup, whose OK belongs to the director again.
 */
#include "shelter/tour_level1.h"

#include "platform/core/log.h"

namespace game {

void ObjectHandlingL1::start() {
  // Stations reach the director through this slot; a later director does not replace one already
  // there.
  if (!instance) instance = this;
  setShown(NoAnimalsObj, true);
  openingState(WelcomePopUp);
}

void ObjectHandlingL1::refs(ct::SceneRefs& c) {
  TourDirector::refs(c);
  c.require("WelcomePopUp", WelcomePopUp);
  c.require("ExplorePopUp", ExplorePopUp);
  c.require("GoToPCPopUp", GoToPCPopUp);
  c.require("GoToFoodPopUp", GoToFoodPopUp);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("NoAnimalsObj", NoAnimalsObj);
}

void ObjectHandlingL1::OK_WelcomePopUp() { popupChain(WelcomePopUp, ExplorePopUp); }
void ObjectHandlingL1::OK_ExplorePopUp() { popupChain(ExplorePopUp, GoToPCPopUp); }
void ObjectHandlingL1::Ok_GoToPCPopUp() { goToOk(GoToPCPopUp, "Go To Your Computer"); }
void ObjectHandlingL1::OK_GoToFoodPopUp() { goToOk(GoToFoodPopUp, "Go To The Food Rack"); }
void ObjectHandlingL1::OK_GoOutsidePopUp() { goToOk(GoToPorchPopUp, "Go Outside On Front Porch"); }

void PCDemo::ClosePopUp() {
  TourDirector::click();
  setShown(PCPopUp, false);
  setShown(PCTrigger, false);
  setShown(FoodRackFootSteps, true);
  setShown(FoodRackTrigger, true);
  // This opens over the backdrop left up by the arrival. The director closes it through its own
  // GoToFoodPopUp, so both fields must refer to the same object.
  setShown(GoToFoodRackPopUp, true);
}

void PCDemo::refs(ct::SceneRefs& c) {
  c.require("PCPopUp", PCPopUp);
  c.require("PCFootsteps", PCFootsteps);
  c.require("PCTrigger", PCTrigger);
  c.require("FoodRackFootSteps", FoodRackFootSteps);
  c.require("FoodRackTrigger", FoodRackTrigger);
  c.require("GoToFoodRackPopUp", GoToFoodRackPopUp);
}

void FoodRackDemo::ClosePopUp() {
  TourDirector::click();
  setShown(FoodRackPopUp, false);
  setShown(FoodTrigger, false);
  setShown(GoToPorchPopUp, true);
  setShown(PorchTrigger, true);
  setShown(PorchFootSteps, true);
}

void FoodRackDemo::refs(ct::SceneRefs& c) {
  c.require("FoodRackPopUp", FoodRackPopUp);
  c.require("FoodFootsteps", FoodFootsteps);
  c.require("FoodTrigger", FoodTrigger);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("PorchTrigger", PorchTrigger);
  c.require("PorchFootSteps", PorchFootSteps);
}

void PorchTriggerL1::ClosePopUp() {
  // finalStation makes the click itself, so none is made here.
  if (auto* d = director()) d->finalStation(PorchPopUp);
  ct::log::line("Level Complete");
}

void PorchTriggerL1::refs(ct::SceneRefs& c) {
  c.require("PorchPopUp", PorchPopUp);
  c.require("PorchFootSteps", PorchFootSteps);
}

}  // namespace game
