#pragma once
// The shelter's objective flags with their tick marks, and the objectives screen.
#include "platform/core/engine.h"

namespace game {

// Flags only ever go from false to true; a new level or a retry reloads the scene.
class ObjectivesHandling : public ct::Component {
 public:
  static inline ct::Ref<ObjectivesHandling> instance;

  ct::Ref<ct::GameObject> L7DogTick1, L7DogTick2, L7DogTick3, L8DogTick1, L8DogTick2, L8CatTick1, L8HorseTick1,
      L9DogTick1, L9CatTick1, L9CatTick2, L9HorseTick1, L10CatTick1, L10HorseTick1;

  // Care-level objectives.
  bool DogFoodObjL7 = false, DogPlayObjL7 = false, DogWalkObjL7 = false;
  bool DogWaterObjL8 = false, DogBathObjL8 = false, CatFoodObjL8 = false, HorseFoodObjL8 = false;
  bool DogAdoptObjL9 = false, CatFoodObjL9 = false, CatWaterObjL9 = false, HorseWaterObjL9 = false;
  bool CatAdoptObjL10 = false, HorseFoodObjL10 = false;
  // Named-animal progress.
  bool L3Obj1 = false, L3Obj2 = false, L3Obj3 = false;
  bool L4Obj1 = false, L4Obj2 = false, L4Obj3 = false;
  bool L7Obj2 = false, L7Obj3 = false;
  bool L8Obj1 = false, L8Obj2 = false, L8Obj3 = false;
  bool L9Obj1Daisy = false, L9Obj2Daisy = false, L9Obj2Akiro = false, L9Obj3Akiro = false;
  bool L10Obj1 = false, L10Obj2 = false, L10Obj3 = false, L10Obj4 = false;

  // Sets a care-level flag and shows its tick in the same step.
  static void set(bool& flag, const ct::Ref<ct::GameObject>& tick);

  void onCreate() override;
  void refs(ct::SceneRefs& c) override;
};

class Objectivesviewing : public ct::Component {
 public:
  static inline ct::Ref<Objectivesviewing> instance;

  ct::Ref<ct::GameObject> TouchControls, ObjPanel, Hud, EmptyObjectives;
  ct::Ref<ct::GameObject> DogObjectivesL7, DogObjectivesL8, CatObjectivesL8, HorseObjectivesL8, DogObjectivesL9,
      CatObjectivesL9, HorseObjectivesL9, CatObjectivesL10, HorseObjectivesL10;
  ct::Ref<ct::GameObject> TakenInPopUp, ToBeAdoptedPopUp;

  void onCreate() override;
  void refs(ct::SceneRefs& c) override;

  void OpenObjectives();
  void CloseObjectives();
  void OpenEmptyObjectives();
  void OpenDogObjectivesL7();
  void OpenEmptyObjectivesL7();
  void OpenDogObjectivesL8();
  void OpenCatObjectivesL8();
  void OpenHorseObjectivesL8();
  void OpenEmptyObjectivesL8();
  void OpenDogObjectivesL9();
  void OpenCatObjectivesL9();
  void OpenHorseObjectivesL9();
  void OpenEmptyObjectivesL9();
  void OpenCatObjectivesL10();
  void OpenHorseObjectivesL10();
  void OpenEmptyObjectivesL10();
  void TakenInPopUpClose();
  void ToBeAdoptedPopUpClose();
  // Named-animal tabs: they change nothing (the checklists above carry the content).
  void OpenCeasarObjectivesL7() {}
  void OpenDaisyObjectivesL7() {}
  void OpenDaisyObjectivesL8() {}
  void OpenDaisyObjectivesL9() {}
  void OpenAkiroObjectivesL9() {}
  void OpenAkiroObjectivesL10() {}

 private:
  void click();
  void showOnly(const ct::Ref<ct::GameObject>& show, std::initializer_list<const ct::Ref<ct::GameObject>*> hide);
};

class ObjPanelHandeling : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Dog1Objectives, Dog2Objectives;
  void onDog1Selected();
  void onDog2Selected();
  void refs(ct::SceneRefs& c) override;
};

}  // namespace game
