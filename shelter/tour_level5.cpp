/*
 * Opens the take-in level, limits the computer's take-in buttons to the cat at first, and sends
 * the player to the computer.
 */
#include "shelter/tour_level5.h"

#include "shelter/pc_canvas.h"

namespace game {

void ObjectHandlingL5::start() {
  if (!instance) instance = this;
  // The take-ins go in order in this level: the cat first, then the dog, then the horse.
  if (auto* pc = PcCanvas::instance.get()) {
    // This is skipped when PcCanvas has no instance yet, so the computer screen must register
    // itself before this start() runs for the order to hold.
    if (pc->DogTakeInBtn) pc->DogTakeInBtn->interactable = false;
    if (pc->HorseTakeInBtn) pc->HorseTakeInBtn->interactable = false;
  }
  // The computer's three take-in objects and the list indicator are shown from the start, before
  // the player gets there.
  for (auto* o : {&NoAnimalsObj, &PCCatTakeIn, &PCDogTakeIn, &PCHorseTakeIn, &AnimalListIndicator}) setShown(*o, true);
  openingState(L4StartPopUp);
}

void ObjectHandlingL5::refs(ct::SceneRefs& c) {
  TourDirector::refs(c);
  c.require("L4StartPopUp", L4StartPopUp);
  c.require("GoTOPCPopUp", GoTOPCPopUp);
  c.require("NoAnimalsObj", NoAnimalsObj);
  c.require("PCCatTakeIn", PCCatTakeIn);
  c.require("PCDogTakeIn", PCDogTakeIn);
  c.require("PCHorseTakeIn", PCHorseTakeIn);
  c.require("AnimalListIndicator", AnimalListIndicator);
}

void ObjectHandlingL5::OK_StartPopUp() { popupChain(L4StartPopUp, GoTOPCPopUp); }
void ObjectHandlingL5::OK_GoTOPCPopUp() { goToOk(GoTOPCPopUp, "Go To Your Computer"); }

}  // namespace game
