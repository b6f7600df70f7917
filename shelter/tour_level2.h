/*
 * Declares the level's director and its four stations, which find it through the static instance.
 * A station passes its own popup and trail to stationArrival and keeps references to the next
 * station's objects for its OK. Only the walking track adds work of its own on arrival.
 */
#pragma once
// Shelter level 2: the play area, the shelters, the walking track and the stables.
#include "shelter/tour.h"

namespace game {

class ObjectHandlingL2 : public TourDirector {
 public:
  // Filled by the first director to start; a station entered before that gets null and does
  // nothing.
  static inline ct::Ref<ObjectHandlingL2> instance;

  ct::Ref<ct::GameObject> L2StartPopUp, GoToPlayAreaPopUp, GoToSheltersPopUp, GoToTrackPopUp, GoToStablesPopUp;
  ct::Ref<ct::GameObject> NoAnimalsObj;
  // start() copies only the rotation of StartingPosition to Player, never its position.
  ct::Ref<ct::GameObject> Player, StartingPosition;

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_StartPopUp();
  void OK_GoToPlayAreaPopUp();
  void OK_GoToSheltersPopUp();
  void OK_GoToTrackPopUp();
  void OK_GoToStablesPopUp();
};

class PlayGroundDemo : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> PlaygroundPopUp, PGFootsteps, PGTrigger, GoToShelterPopUp, ShelterFootsteps, ShelterTrigger;
  void OK_PlayAreaPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL2::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(PlaygroundPopUp, PGFootsteps); }
};

class SheltersTriggerDemo : public StationTrigger {
 public:
  // ShelterFootsteps and ShelterTrigger are also held by PlayGroundDemo, which switches them on;
  // this station switches them off, the trail on arrival and the trigger on its OK.
  ct::Ref<ct::GameObject> SheltersPopUp, ShelterFootsteps, TrackFootsteps, GoToTrackPopUp, TrackTrigger, ShelterTrigger;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL2::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(SheltersPopUp, ShelterFootsteps); }
};

class WalkingTrackDemo : public StationTrigger {
 public:
  // TrackPath is separate from the TrackFootsteps trail: on arrival the trail goes off and the
  // path comes on.
  ct::Ref<ct::GameObject> TrackPopUp, TrackFootsteps, TrackPath, GoTOStablesPopUp, StablesFootsteps, TrackTrigger,
      StablesTrigger;
  void OK_TrackPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL2::instance.get(); }
  void arrive(TourDirector& d) override;
};

class L2StablesTrigger : public StationTrigger {
 public:
  // As the last stop it holds no next station, only its own popup, trail and trigger.
  ct::Ref<ct::GameObject> StablesPopUp, StablesFootsteps, StablesTrigger;
  void OK_StablePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL2::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(StablesPopUp, StablesFootsteps); }
};

}  // namespace game
