#pragma once
// Shelter level 6: buying supplies on the computer, then the food rack and the horse's food rack
// on the front porch.
#include "shelter/tour_level4.h"

namespace game {

class ObjectHandlingL6 : public AnimalTourDirector {
 public:
  static inline ct::Ref<ObjectHandlingL6> instance;

  ct::Ref<ct::GameObject> StartPopUp, GoToPCPopUp, GoToDogFoodRackPopUp, GoToPorchPopUp, CompletedLevelPopUp;
  ct::Ref<ct::GameObject> FoodRackFootSteps, HorseFoodRackFootSteps;
  int Opened = 0;  // 1: the computer walks the player through its supplies pages

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_StartPopUp();
  void OK_GoToPC();
  void OK_GoToDogFoodRackPopUp();
  void OK_GoToPorchFoodRackPopUp();
  void OK_CompletedPopUp();
  // The player left the computer after its tour: send them on to the food rack.
  void ShowGoToDogFoodRackPopUp();
};

class L6FoodRackTrigger : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> L6FoodRackPopUp, FoodTrigger, GoToPorchPopUp, HorseFoodRackTrigger;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL6::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(L6FoodRackPopUp, {}); }
};

class L6HorseFoodRack : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> HorseFoodPopUp, HorseFoodRackTrigger, CompletedLevelPopUp;
  void ClosePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL6::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(HorseFoodPopUp, {}); }
};

}  // namespace game
