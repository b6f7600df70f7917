#pragma once
// Care levels 7 to 10: the player buys supplies, serves them, walks, plays with and bathes a dog
// and arranges adoptions. The care volumes, the computer, the rack triggers and the pick-up set
// the objective flags and ask the running director for the guidance step of what they saw; the
// director polls its flags every frame and ends the level once, in the frame after the last.
#include "shelter/care_guidance.h"
#include "shelter/tour.h"

#include <cstdint>
#include <string>

namespace game {

class CareDirector : public TourDirector, public CareGuidance {
 public:
  ct::Ref<ct::GameObject> Cat, Dog, Horse, InShelterCat, InShelterDog, InShelterHorse;
  bool LevelCompleted = false;

  void refs(ct::SceneRefs& c) override;
  void update() override;

 protected:
  // The completion test of the level and what it does once it passes.
  virtual bool allFlagsSet(const ObjectivesHandling& o) const = 0;
  virtual void completeLevel();
  // The instruction line and the pointer arrow.
  void say(const std::string& text);
  // Trail `from` hidden, trail `to` shown.
  static void trail(const ct::Ref<ct::GameObject>& from, const ct::Ref<ct::GameObject>& to);
  // The computer's pages: `Logo` hidden, the given ones shown.
  static void computerPages(std::initializer_list<ct::GameObject*> show);
  // The start popup's OK: popup and backdrop down, HUD and both canvases back, click.
  void closeStartPopup(const ct::Ref<ct::GameObject>& popup);

 private:
  bool allSeen_ = false;
  uint64_t allSetFrame_ = 0;
};

class ObjectHandlingL7 : public CareDirector {
 public:
  static inline ct::Ref<ObjectHandlingL7> instance;
  ct::Ref<ct::GameObject> L7StartPopUp, L7ObjectivesAnimals, L7Objectives;
  ct::Ref<ct::GameObject> PCFootSteps, PCToFoodRackFootSteps, FoodRackToCageFootSteps, CageToWalkingTrackFootSteps,
      WalkingTrackToPlayGroundFootSteps;
  ct::Ref<ct::GameObject> TrackPutBack, PlayGroundPutBack, FoodRackTrigger;
  // Optional: footprints along the track itself, shown while Inky is walked.
  ct::Ref<ct::GameObject> TrackWalkFootSteps;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void applyGuidanceStep(int step) override;
  void OK_StartPopUp();

 protected:
  bool allFlagsSet(const ObjectivesHandling& o) const override;
};

class ObjectHandlingL8 : public CareDirector {
 public:
  static inline ct::Ref<ObjectHandlingL8> instance;
  ct::Ref<ct::GameObject> L8ObjectiveAnimals, L8Objectives;
  ct::Ref<ct::GameObject> PCFootSteps, FoodRackFootSteps, CatCageFootSteps, CatCageToPCFootSteps,
      CatCageToFoodRackFootSteps, FoodRackToDogCage, DogCageToPC, DogCageToHorseFoodRack, PCToHorseFoodRack,
      HorseFoodRackToStables, StablesToDogCage, DogCageToBathroom;
  ct::Ref<ct::GameObject> CatFoodPutBack, DogWaterPutBack, HorseFoodPutBack, DogTubPutBack;
  ct::Ref<ct::GameObject> FoodRackTrigger, HorseFoodRackTrigger;
  bool CatFoodPurchased = false, DogWaterPurchased = false, HorseFoodPurchased = false;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void applyGuidanceStep(int step) override;

 protected:
  bool allFlagsSet(const ObjectivesHandling& o) const override;
};

class ObjectsHandlingL9 : public CareDirector {
 public:
  static inline ct::Ref<ObjectsHandlingL9> instance;
  ct::Ref<ct::GameObject> DogToBeAdoptedPopUp, ObjectiveAnimals, L9Objectives, PCDogToBeAdopted;
  ct::Ref<ct::GameObject> PCFootSteps, PCToFoodRack, FoodRackToCatCage, CatCageToPC, PCToHorseFoodRack,
      HorseFoodRackToStables, CatCageToFoodRack, CatCageToHorseFoodRack;
  ct::Ref<ct::GameObject> CatFoodPutBack, CatWaterPutBack, HorseWaterPutBack;
  ct::Ref<ct::GameObject> FoodRackTrigger, HorseFoodRackTrigger;
  bool CatFoodPurchased = false, CatWaterPurchased = false, HorseWaterPurchased = false;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void applyGuidanceStep(int step) override;
  void OK_ToBeAdoptedPopUp();

 protected:
  bool allFlagsSet(const ObjectivesHandling& o) const override;
};

class ObjectHandlingL10 : public CareDirector {
 public:
  static inline ct::Ref<ObjectHandlingL10> instance;
  ct::Ref<ct::GameObject> L10StartPopUp, GameEndsPopUp, L10ObjectivesAnimals, L10Objectives, PCCatAdopted;
  ct::Ref<ct::GameObject> PCFootSteps, PCToHorseFoodRack, HorseFoodRackToStables;
  ct::Ref<ct::GameObject> HorseFoodPutBack, HorseFoodRack;
  bool FoodPurchased = false;

  void start() override;
  void refs(ct::SceneRefs& c) override;
  void applyGuidanceStep(int step) override;
  void OK_ToBeAdoptedPopUp();
  // The button of GameEndsPopUp: the last shelter level ends here.
  void OK_GameEndsPopUp();

 protected:
  bool allFlagsSet(const ObjectivesHandling& o) const override;
  void completeLevel() override;
};

// The computer's purchases and adoptions, and the racks, ask the running care level for its step.
namespace care {
enum class Supply { DogFood, DogWater, CatFood, CatWater, HorseFood, HorseWater };
void purchased(Supply s);
void inkyAdopted();
void lunaAdopted();
// The player at a rack: the office food rack, or the porch's horse food rack.
void atFoodRack();
void atHorseFoodRack();
// A bought supply taken into the hand counts as being at its rack: one can reach the shelf from
// outside the rack's volume.
void supplyTaken(const ct::GameObject& item);
}  // namespace care

// The food rack in the office: the player reaching it in a care level.
class FoodRackTrigger : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

// The horse's food rack on the porch.
class HorseFoodRackTrigger : public ct::Component {
 public:
  void onTriggerEnter(ct::Collider& other) override;
};

}  // namespace game
