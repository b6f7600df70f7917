#pragma once
// Shelter level 4: the cat's cage, the dog's cage and the stables, with the animals in place.
#include "shelter/tour.h"

namespace game {

// A tour director whose level opens with the animals in the shelter (levels 4 and 6).
class AnimalTourDirector : public TourDirector {
 public:
  ct::Ref<ct::GameObject> Cat, Dog, Horse, InShelterCat, InShelterDog, InShelterHorse, ObjectiveAnimals;

  void refs(ct::SceneRefs& c) override;
  void showAnimals();
};

class ObjectHandlingL4 : public AnimalTourDirector {
 public:
  static inline ct::Ref<ObjectHandlingL4> instance;

  ct::Ref<ct::GameObject> L4StartPopUp, GoToCatPopUp, GoToDogPopUp, GoToHorsePopUp;
  ct::Ref<ct::GameObject> CatFootSteps, DogFootSteps, HorseFootSteps;

  void start() override;
  void refs(ct::SceneRefs& c) override;

  void OK_StartPopUp();
  void OK_GoToCatPopUp();
  void OK_GoToDogPopUp();
  void OK_GoToHorsePopUp();
};

// Level 4's stations hide no trail on arrival; the director switches the trails in its go-to OKs.
class L4CatCageTrigger : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> CatPopUp, GoToDogPopUp, CatCageTrigger, DogCageTrigger;
  void OK_CatPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL4::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(CatPopUp, {}); }
};

class L4DogCageTrigger : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> DogPopUp, GoToHorsePopUp, DogCageTrigger, HorseStableTrigger;
  void OK_DogPopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL4::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(DogPopUp, {}); }
};

class L4HorseStableTrigger : public StationTrigger {
 public:
  ct::Ref<ct::GameObject> HorsePopUp, HorseStableTrigger;
  void OK_HorsePopUp();
  void refs(ct::SceneRefs& c) override;

 protected:
  TourDirector* director() const override { return ObjectHandlingL4::instance.get(); }
  void arrive(TourDirector& d) override { d.stationArrival(HorsePopUp, {}); }
};

}  // namespace game
