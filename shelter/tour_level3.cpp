/*
 * Runs the third tour: doctor's room, bathroom, then shelter room. Control passes back and forth,
 * with the director's go-to OKs freeing the player to walk and the stations' triggers stopping
 * them again with a popup. The first two stations open the way to the next one when their popup is
 * closed, and the shelter room completes the level.
 */
#include "shelter/tour_level3.h"

#include "platform/core/log.h"

namespace game {

void ObjectHandlingL3::start() {
  if (!instance) instance = this;
  setShown(NoAnimalsObj, true);
  openingState(L3StartPopUp);
}

void ObjectHandlingL3::refs(ct::SceneRefs& c) {
  // The base call registers the shared references; without it Hud, PopUpBG and the rest would not
  // be requested.
  TourDirector::refs(c);
  c.require("L3StartPopUp", L3StartPopUp);
  c.require("GoToDoctorRoomPopUp", GoToDoctorRoomPopUp);
  c.require("GoBathRoomPopUp", GoBathRoomPopUp);
  c.require("GoToSheltersPopUp", GoToSheltersPopUp);
  c.require("NoAnimalsObj", NoAnimalsObj);
}

void ObjectHandlingL3::OK_StartPopUp() { popupChain(L3StartPopUp, GoToDoctorRoomPopUp); }
// Leaves showObjectives at its default of true, so the objectives canvas returns on every walk of
// this level.
void ObjectHandlingL3::OK_GoToDoctorRoomPopUp() { goToOk(GoToDoctorRoomPopUp, "Go To The Doctor's Room"); }
void ObjectHandlingL3::OK_GoToBathRoomPopUp() { goToOk(GoBathRoomPopUp, "Go To The BathRoom"); }
void ObjectHandlingL3::OK_GoToShelterRoomPopUp() { goToOk(GoToSheltersPopUp, "Go To The ShelterRoom"); }

void DoctorRoomTrigger::OK_DoctorRoomPopUp() {
  TourDirector::click();
  setShown(DoctorRoomPopUp, false);
  // The director closes this popup through its field GoBathRoomPopUp, so the two names must refer
  // to one object.
  setShown(GoToBathRoomPopUp, true);
  setShown(DoctorTrigger, false);
  setShown(BathRoomFootSteps, true);
  setShown(BathRoomTrigger, true);
}

void DoctorRoomTrigger::refs(ct::SceneRefs& c) {
  c.require("DoctorRoomPopUp", DoctorRoomPopUp);
  c.require("DoctorRoomFootSteps", DoctorRoomFootSteps);
  c.require("GoToBathRoomPopUp", GoToBathRoomPopUp);
  c.require("DoctorTrigger", DoctorTrigger);
  c.require("BathRoomFootSteps", BathRoomFootSteps);
  c.require("BathRoomTrigger", BathRoomTrigger);
}

void BathRoomTrigger::OK_BathRoomPopUp() {
  TourDirector::click();
  setShown(BathRoomPopUp, false);
  // Likewise the same object as the director's GoToSheltersPopUp.
  setShown(GoToShelterRoomPopUp, true);
  setShown(BathTrigger, false);
  setShown(ShelterFootSteps, true);
  setShown(ShelterTrigger, true);
}

void BathRoomTrigger::refs(ct::SceneRefs& c) {
  c.require("BathRoomPopUp", BathRoomPopUp);
  c.require("BathRoomFootSteps", BathRoomFootSteps);
  c.require("GoToShelterRoomPopUp", GoToShelterRoomPopUp);
  c.require("BathTrigger", BathTrigger);
  c.require("ShelterFootSteps", ShelterFootSteps);
  c.require("ShelterTrigger", ShelterTrigger);
}

void ShelterRoomTrigger::OK_ShelterRoomPopUp() {
  if (auto* d = director()) d->finalStation(ShelterRoomPopUp);
  ct::log::line("LevelCompleted");
}

void ShelterRoomTrigger::refs(ct::SceneRefs& c) {
  c.require("ShelterRoomPopUp", ShelterRoomPopUp);
  c.require("ShelterRoomFootSteps", ShelterRoomFootSteps);
}

}  // namespace game
