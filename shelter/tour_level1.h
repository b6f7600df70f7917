/*
 * Ties the level's three stations to one director through a shared static instance. When the
 * player arrives, a station hands the director its popup to open and its trail to hide. The food
 * rack and porch go-to popups are held on both sides: the station before opens them and the
 * director closes them.
 */
#pragma once
// Shelter level 1: the welcome tour of the office, the food rack and the front porch.
#include "shelter/tour.h"

namespace game {

class ObjectHandlingL1 : public TourDirector {
 public:
  // Empty until start() fills it; until then director() returns null and arrivals are ignored.
  static inline ct::Ref<ObjectHandlingL1> instance;

  ct::Ref<ct::GameObject> WelcomePopUp, ExplorePopUp, GoToPCPopUp, GoToFoodPopUp, GoToPorchPopUp;
  ct::Ref<ct::GameObject> NoAnimalsObj;

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_WelcomePopUp();
  void OK_ExplorePopUp();
  void Ok_GoToPCPopUp();
  void OK_GoToFoodPopUp();
  void OK_GoOutsidePopUp();
};

class PCDemo : public StationTrigger {
 public:
  // Besides its own popup, trail and trigger, the station holds the next station's trail, trigger
  // and go-to popup, which ClosePopUp brings out.
  ct::Ref<ct::GameObject> PCPopUp, PCFootsteps, PCTrigger, FoodRackFootSteps, FoodRackTrigger, GoToFoodRackPopUp;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL1::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(PCPopUp, PCFootsteps); }
};

class FoodRackDemo : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> FoodRackPopUp, FoodFootsteps, FoodTrigger, GoToPorchPopUp, PorchTrigger, PorchFootSteps;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL1::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(FoodRackPopUp, FoodFootsteps); }
};

class PorchTriggerL1 : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> PorchPopUp, PorchFootSteps;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL1::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(PorchPopUp, PorchFootSteps); }
};

}  // namespace game
