/*
 * Declares the level's director and three stations that share it through a static instance.
 * Arrival goes from a station to the director's stationArrival, while the OK methods move the tour
 * on. The stations hold the next go-to popup to open it, and the director holds it to close it.
 */
#pragma once
// Shelter level 3: the doctor's room, the bathroom and the shelter room.
#include "shelter/tour.h"

namespace game {

class ObjectHandlingL3 : public TourDirector {
 public:
  // Set in start(), and null to the stations until then.
  static inline ct::Ref<ObjectHandlingL3> instance;

  ct::Ref<ct::GameObject> L3StartPopUp, GoToDoctorRoomPopUp, GoBathRoomPopUp, GoToSheltersPopUp;
  ct::Ref<ct::GameObject> NoAnimalsObj;

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_StartPopUp();
  void OK_GoToDoctorRoomPopUp();
  void OK_GoToBathRoomPopUp();
  void OK_GoToShelterRoomPopUp();
};

class DoctorRoomTrigger : public StationTrigger {
 public:
  // Inside this class BathRoomTrigger names the scene object that is switched on, and hides the
  // station class of the same name declared below.
  ct::Ref<ct::GameObject> DoctorRoomPopUp, DoctorRoomFootSteps, GoToBathRoomPopUp, DoctorTrigger, BathRoomFootSteps,
      BathRoomTrigger;
  void OK_DoctorRoomPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL3::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(DoctorRoomPopUp, DoctorRoomFootSteps); }
};

class BathRoomTrigger : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> BathRoomPopUp, BathRoomFootSteps, GoToShelterRoomPopUp, BathTrigger, ShelterFootSteps,
      ShelterTrigger;
  void OK_BathRoomPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL3::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(BathRoomPopUp, BathRoomFootSteps); }
};

class ShelterRoomTrigger : public StationTrigger {
 public:
  // Nothing of a next station is held here, because this station's OK ends the level.
  ct::Ref<ct::GameObject> ShelterRoomPopUp, ShelterRoomFootSteps;
  void OK_ShelterRoomPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL3::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(ShelterRoomPopUp, ShelterRoomFootSteps); }
};

}  // namespace game
