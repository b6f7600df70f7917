#include "shelter/tour.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "shell/game_manager.h"

namespace game {

void TourDirector::checkRefs(ct::RefCheck& c) const {
  c.require("Hud", Hud);
  c.require("TouchControlsCanvas", TouchControlsCanvas);
  c.require("ObjectivesCanvas", ObjectivesCanvas);
  c.require("PopUpBG", PopUpBG);
  c.require("IndicationText", IndicationText);
  c.require("IndicationPointer", IndicationPointer);
}

void TourDirector::click() {
  if (gameManager::instance) gameManager::instance->buttonClick();
}

void TourDirector::setCanvasShown(const ct::Ref<ct::GameObject>& holder, bool on) {
  if (!holder) return;
  // The canvas may sit on the holder or just below it; the object itself always stays active.
  auto* c = holder->getComponent<ct::Canvas>();
  if (!c) c = holder->getComponentInChildren<ct::Canvas>(true);
  if (c) c->setEnabled(on);
}

void TourDirector::openingState(const ct::Ref<ct::GameObject>& startPopup) {
  setCanvasShown(TouchControlsCanvas, false);
  setCanvasShown(ObjectivesCanvas, false);
  setShown(Hud, false);
  setShown(PopUpBG, true);
  setShown(startPopup, true);
}

void TourDirector::popupChain(const ct::Ref<ct::GameObject>& current, const ct::Ref<ct::GameObject>& next) {
  setShown(current, false);
  setShown(next, true);
  click();
}

void TourDirector::goToOk(const ct::Ref<ct::GameObject>& popup, const std::string& text, bool showObjectives) {
  setShown(popup, false);
  setShown(PopUpBG, false);
  setCanvasShown(TouchControlsCanvas, true);
  if (showObjectives) setCanvasShown(ObjectivesCanvas, true);
  setShown(Hud, true);
  click();
  if (IndicationText) IndicationText->text = text;
  setShown(IndicationPointer, true);
}

void TourDirector::stationArrival(const ct::Ref<ct::GameObject>& stationPopup, const ct::Ref<ct::GameObject>& trail) {
  setCanvasShown(TouchControlsCanvas, false);
  setCanvasShown(ObjectivesCanvas, false);
  setShown(Hud, false);
  setShown(PopUpBG, true);
  setShown(trail, false);
  setShown(stationPopup, true);
}

void TourDirector::finalStation(const ct::Ref<ct::GameObject>& stationPopup) {
  setShown(stationPopup, false);
  setShown(PopUpBG, false);
  click();
  if (gameManager::instance) gameManager::instance->OnLevelComplete();
}

// ---- level 1 ----

void ObjectHandlingL1::start() {
  if (!instance) instance = this;
  setShown(NoAnimalsObj, true);
  openingState(WelcomePopUp);
}

void ObjectHandlingL1::checkRefs(ct::RefCheck& c) const {
  TourDirector::checkRefs(c);
  c.require("WelcomePopUp", WelcomePopUp);
  c.require("ExplorePopUp", ExplorePopUp);
  c.require("GoToPCPopUp", GoToPCPopUp);
  c.require("GoToFoodPopUp", GoToFoodPopUp);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("NoAnimalsObj", NoAnimalsObj);
}

void ObjectHandlingL1::OK_WelcomePopUp() { popupChain(WelcomePopUp, ExplorePopUp); }
void ObjectHandlingL1::OK_ExplorePopUp() { popupChain(ExplorePopUp, GoToPCPopUp); }
void ObjectHandlingL1::Ok_GoToPCPopUp() { goToOk(GoToPCPopUp, "Go To Your Computer"); }
void ObjectHandlingL1::OK_GoToFoodPopUp() { goToOk(GoToFoodPopUp, "Go To The Food Rack"); }
void ObjectHandlingL1::OK_GoOutsidePopUp() { goToOk(GoToPorchPopUp, "Go Outside On Front Porch"); }

void PointerArrowOff::Off_Pointer() { gameObject().setActive(false); }

// ---- stations ----

void StationTrigger::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (TourDirector* d = director()) arrive(*d);
}

void PCDemo::ClosePopUp() {
  TourDirector::click();
  setShown(PCPopUp, false);
  setShown(PCTrigger, false);
  setShown(FoodRackFootSteps, true);
  setShown(FoodRackTrigger, true);
  setShown(GoToFoodRackPopUp, true);
}

void PCDemo::checkRefs(ct::RefCheck& c) const {
  c.require("PCPopUp", PCPopUp);
  c.require("PCFootsteps", PCFootsteps);
  c.require("PCTrigger", PCTrigger);
  c.require("FoodRackFootSteps", FoodRackFootSteps);
  c.require("FoodRackTrigger", FoodRackTrigger);
  c.require("GoToFoodRackPopUp", GoToFoodRackPopUp);
}

void FoodRackDemo::ClosePopUp() {
  TourDirector::click();
  setShown(FoodRackPopUp, false);
  setShown(FoodTrigger, false);
  setShown(GoToPorchPopUp, true);
  setShown(PorchTrigger, true);
  setShown(PorchFootSteps, true);
}

void FoodRackDemo::checkRefs(ct::RefCheck& c) const {
  c.require("FoodRackPopUp", FoodRackPopUp);
  c.require("FoodFootsteps", FoodFootsteps);
  c.require("FoodTrigger", FoodTrigger);
  c.require("GoToPorchPopUp", GoToPorchPopUp);
  c.require("PorchTrigger", PorchTrigger);
  c.require("PorchFootSteps", PorchFootSteps);
}

void PorchTriggerL1::ClosePopUp() {
  if (auto* d = director()) d->finalStation(PorchPopUp);
  ct::log::line("Level Complete");
}

void PorchTriggerL1::checkRefs(ct::RefCheck& c) const {
  c.require("PorchPopUp", PorchPopUp);
  c.require("PorchFootSteps", PorchFootSteps);
}

}  // namespace game
