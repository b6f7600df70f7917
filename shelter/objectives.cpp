/*
 * Keeps the shelter's care objectives as flags with matching tick marks, and switches the
 * objectives screen between per-animal checklists. The first component of each singleton class to
 * be created publishes itself as that class's static instance. Care-level progress goes through
 * ObjectivesHandling::set, while the viewing classes only show and hide objects and do not read
 * the flags. Opening the panel takes the touch controls and HUD away, so each OpenObjectives needs
 * a CloseObjectives to bring them back.
 */
#include "shelter/objectives.h"

#include "shell/game_manager.h"

namespace game {

void ObjectivesHandling::onCreate() {
  if (!instance) instance = this;
}

// The caller must pass a flag together with the tick that belongs to it, as
// PcCanvas::CeasarAdopted does with DogAdoptObjL9 and L9DogTick1; nothing here checks the pairing.
// Repeating the call for an objective already met leaves its flag and tick as they are.
void ObjectivesHandling::set(bool& flag, const ct::Ref<ct::GameObject>& tick) {
  flag = true;
  setShown(tick, true);
}

void ObjectivesHandling::refs(ct::SceneRefs& c) {
  c.require("L7DogTick1", L7DogTick1);
  c.require("L7DogTick2", L7DogTick2);
  c.require("L7DogTick3", L7DogTick3);
  c.require("L8DogTick1", L8DogTick1);
  c.require("L8DogTick2", L8DogTick2);
  c.require("L8CatTick1", L8CatTick1);
  c.require("L8HorseTick1", L8HorseTick1);
  c.require("L9DogTick1", L9DogTick1);
  c.require("L9CatTick1", L9CatTick1);
  c.require("L9CatTick2", L9CatTick2);
  c.require("L9HorseTick1", L9HorseTick1);
  c.require("L10CatTick1", L10CatTick1);
  c.require("L10HorseTick1", L10HorseTick1);
}

void Objectivesviewing::onCreate() {
  if (!instance) instance = this;
}

void Objectivesviewing::refs(ct::SceneRefs& c) {
  c.require("TouchControls", TouchControls);
  c.require("ObjPanel", ObjPanel);
  c.require("Hud", Hud);
  c.require("EmptyObjectives", EmptyObjectives);
}

void Objectivesviewing::click() {
  if (gameManager::instance) gameManager::instance->buttonClick();
}

// The hide list must name each sibling that could be open, since a panel left out stays on screen
// beside the new one. It holds pointers so that the references are not copied. An empty list, as
// in OpenEmptyObjectives, hides nothing.
void Objectivesviewing::showOnly(const ct::Ref<ct::GameObject>& show,
                                 std::initializer_list<const ct::Ref<ct::GameObject>*> hide) {
  setShown(show, true);
  for (auto* h : hide) setShown(*h, false);
  click();
}

void Objectivesviewing::OpenObjectives() {
  click();
  setShown(ObjPanel, true);
  setShown(TouchControls, false);
  setShown(Hud, false);
}

// Puts the touch controls and HUD back whatever their state was before OpenObjectives;
// PcScreenControl, by contrast, restores what it saved.
void Objectivesviewing::CloseObjectives() {
  setShown(ObjPanel, false);
  setShown(TouchControls, true);
  click();
  setShown(Hud, true);
}

void Objectivesviewing::OpenEmptyObjectives() { showOnly(EmptyObjectives, {}); }
void Objectivesviewing::OpenDogObjectivesL7() { showOnly(DogObjectivesL7, {&EmptyObjectives}); }
void Objectivesviewing::OpenEmptyObjectivesL7() { showOnly(EmptyObjectives, {&DogObjectivesL7}); }
void Objectivesviewing::OpenDogObjectivesL8() {
  showOnly(DogObjectivesL8, {&CatObjectivesL8, &HorseObjectivesL8, &EmptyObjectives});
}
void Objectivesviewing::OpenCatObjectivesL8() {
  showOnly(CatObjectivesL8, {&DogObjectivesL8, &HorseObjectivesL8, &EmptyObjectives});
}
void Objectivesviewing::OpenHorseObjectivesL8() {
  showOnly(HorseObjectivesL8, {&DogObjectivesL8, &CatObjectivesL8, &EmptyObjectives});
}
void Objectivesviewing::OpenEmptyObjectivesL8() {
  showOnly(EmptyObjectives, {&DogObjectivesL8, &CatObjectivesL8, &HorseObjectivesL8});
}
void Objectivesviewing::OpenDogObjectivesL9() {
  showOnly(DogObjectivesL9, {&CatObjectivesL9, &HorseObjectivesL9, &EmptyObjectives});
}
void Objectivesviewing::OpenCatObjectivesL9() {
  showOnly(CatObjectivesL9, {&DogObjectivesL9, &HorseObjectivesL9, &EmptyObjectives});
}
void Objectivesviewing::OpenHorseObjectivesL9() {
  showOnly(HorseObjectivesL9, {&DogObjectivesL9, &CatObjectivesL9, &EmptyObjectives});
}
void Objectivesviewing::OpenEmptyObjectivesL9() {
  showOnly(EmptyObjectives, {&DogObjectivesL9, &CatObjectivesL9, &HorseObjectivesL9});
}
void Objectivesviewing::OpenCatObjectivesL10() { showOnly(CatObjectivesL10, {&HorseObjectivesL10, &EmptyObjectives}); }
void Objectivesviewing::OpenHorseObjectivesL10() { showOnly(HorseObjectivesL10, {&CatObjectivesL10, &EmptyObjectives}); }
void Objectivesviewing::OpenEmptyObjectivesL10() {
  showOnly(EmptyObjectives, {&CatObjectivesL10, &HorseObjectivesL10});
}
void Objectivesviewing::TakenInPopUpClose() { setShown(TakenInPopUp, false); }
void Objectivesviewing::ToBeAdoptedPopUpClose() { setShown(ToBeAdoptedPopUp, false); }

// Both selection handlers set both lists, so the result does not depend on which one was showing
// before.
void ObjPanelHandeling::onDog1Selected() {
  setShown(Dog1Objectives, true);
  setShown(Dog2Objectives, false);
}
void ObjPanelHandeling::onDog2Selected() {
  setShown(Dog1Objectives, false);
  setShown(Dog2Objectives, true);
}
void ObjPanelHandeling::refs(ct::SceneRefs& c) {
  c.require("Dog1Objectives", Dog1Objectives);
  c.require("Dog2Objectives", Dog2Objectives);
}

}  // namespace game
