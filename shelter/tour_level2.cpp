/*
 * Runs the second tour, from the play area through the shelters and the walking track to the
 * stables. The director turns the player to the starting direction, shows the opening popup and
 * handles the go-to OKs. Each station's OK retires its own trigger; the first three also bring out
 * the next trail, trigger and go-to popup, while the stables end the level. At most one leg of the
 * route is therefore handed on at a time.
 */
#include "shelter/tour_level2.h"

#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"

#include <cmath>

namespace game {

void ObjectHandlingL2::start() {
  if (!instance) instance = this;
  setShown(NoAnimalsObj, true);
  openingState(L2StartPopUp);
  // Both references are needed; with either one empty the player's heading is left alone.
  if (Player && StartingPosition) {
    // Rotation only: the player stays where the level's start marker put them.
    Player->transform().setRotation(StartingPosition->transform().rotation());
    // The controller keeps its own yaw and would turn the body back on its next step.
    if (auto* fpc = Player->getComponent<ct::FirstPersonController>()) {
      // Yaw is measured from +z towards +x, which is why x is the first argument. A forward of (0,
      // 0, 1) gives 0 degrees and (1, 0, 0) gives 90. Pitch is set to 0, so the view starts level.
      const ct::Vec3 f = StartingPosition->transform().forward();
      fpc->setYawPitch(glm::degrees(std::atan2(f.x, f.z)), 0.f);
    }
  }
}

void ObjectHandlingL2::refs(ct::SceneRefs& c) {
  TourDirector::refs(c);
  c.require("L2StartPopUp", L2StartPopUp);
  c.require("GoToPlayAreaPopUp", GoToPlayAreaPopUp);
  c.require("GoToSheltersPopUp", GoToSheltersPopUp);
  c.require("GoToTrackPopUp", GoToTrackPopUp);
  c.require("GoToStablesPopUp", GoToStablesPopUp);
  c.require("NoAnimalsObj", NoAnimalsObj);
  c.require("Player", Player);
  c.require("StartingPosition", StartingPosition);
}

// Level 2 keeps the objectives button away for the whole tour: only the touch controls come back.
void ObjectHandlingL2::OK_StartPopUp() { popupChain(L2StartPopUp, GoToPlayAreaPopUp); }
void ObjectHandlingL2::OK_GoToPlayAreaPopUp() { goToOk(GoToPlayAreaPopUp, "Go To The Play Area", false); }
void ObjectHandlingL2::OK_GoToSheltersPopUp() { goToOk(GoToSheltersPopUp, "Go To Shelters", false); }
void ObjectHandlingL2::OK_GoToTrackPopUp() { goToOk(GoToTrackPopUp, "Go To The Walking Track", false); }
void ObjectHandlingL2::OK_GoToStablesPopUp() { goToOk(GoToStablesPopUp, "Go To Stables", false); }

void PlayGroundDemo::OK_PlayAreaPopUp() {
  TourDirector::click();
  setShown(PlaygroundPopUp, false);
  setShown(PGTrigger, false);
  // The OK of this popup is OK_GoToSheltersPopUp, which hides the director's GoToSheltersPopUp.
  // The two fields must refer to the same object or the popup stays up.
  setShown(GoToShelterPopUp, true);
  setShown(ShelterFootsteps, true);
  setShown(ShelterTrigger, true);
}

void PlayGroundDemo::refs(ct::SceneRefs& c) {
  c.require("PlaygroundPopUp", PlaygroundPopUp);
  c.require("PGFootsteps", PGFootsteps);
  c.require("PGTrigger", PGTrigger);
  c.require("GoToShelterPopUp", GoToShelterPopUp);
  c.require("ShelterFootsteps", ShelterFootsteps);
  c.require("ShelterTrigger", ShelterTrigger);
}

void SheltersTriggerDemo::ClosePopUp() {
  TourDirector::click();
  setShown(SheltersPopUp, false);
  setShown(TrackFootsteps, true);
  setShown(GoToTrackPopUp, true);
  setShown(TrackTrigger, true);
  // Without this, walking back into the volume would open the shelters popup again.
  setShown(ShelterTrigger, false);
}

void SheltersTriggerDemo::refs(ct::SceneRefs& c) {
  c.require("SheltersPopUp", SheltersPopUp);
  c.require("ShelterFootsteps", ShelterFootsteps);
  c.require("TrackFootsteps", TrackFootsteps);
  c.require("GoToTrackPopUp", GoToTrackPopUp);
  c.require("TrackTrigger", TrackTrigger);
  c.require("ShelterTrigger", ShelterTrigger);
}

// Adds one step to the usual arrival: the path is displayed while the station's popup is open, and
// OK_TrackPopUp hides it again.
void WalkingTrackDemo::arrive(TourDirector& d) {
  d.stationArrival(TrackPopUp, TrackFootsteps);
  setShown(TrackPath, true);
}

void WalkingTrackDemo::OK_TrackPopUp() {
  TourDirector::click();
  setShown(TrackPopUp, false);
  setShown(GoTOStablesPopUp, true);
  setShown(StablesFootsteps, true);
  setShown(TrackTrigger, false);
  setShown(StablesTrigger, true);
  setShown(TrackPath, false);
}

void WalkingTrackDemo::refs(ct::SceneRefs& c) {
  c.require("TrackPopUp", TrackPopUp);
  c.require("TrackFootsteps", TrackFootsteps);
  c.require("TrackPath", TrackPath);
  c.require("GoTOStablesPopUp", GoTOStablesPopUp);
  c.require("StablesFootsteps", StablesFootsteps);
  c.require("TrackTrigger", TrackTrigger);
  c.require("StablesTrigger", StablesTrigger);
}

void L2StablesTrigger::OK_StablePopUp() {
  setShown(StablesTrigger, false);
  // The click and the hiding of the popup happen inside finalStation, so neither is repeated here.
  if (auto* d = director()) d->finalStation(StablesPopUp);
  ct::log::line("Leve 2 completed");
}

void L2StablesTrigger::refs(ct::SceneRefs& c) {
  c.require("StablesPopUp", StablesPopUp);
  c.require("StablesFootsteps", StablesFootsteps);
  c.require("StablesTrigger", StablesTrigger);
}

}  // namespace game
