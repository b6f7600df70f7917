/*
 * Moves the shared pieces of a guided tour between two states: a popup over the backdrop with the
 * controls hidden, and free walking with the controls back and an instruction line set.
 * openingState and stationArrival enter the first state, popupChain stays in it and goToOk enters
 * the second. finalStation takes the last popup down and reports the level complete.
 * StationTrigger turns the player's entry into a volume into a call on the level's director.
 */
#include "shelter/tour.h"

#include "platform/physics/physics.h"
#include "shell/game_manager.h"

namespace game {

void TourDirector::refs(ct::SceneRefs& c) {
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

// Tries the object itself before its children. The result is null for an empty holder or when
// neither carries a canvas, so callers must test it.
ct::Canvas* canvasOf(const ct::Ref<ct::GameObject>& holder) {
  if (!holder) return nullptr;
  auto* c = holder->getComponent<ct::Canvas>();
  return c ? c : holder->getComponentInChildren<ct::Canvas>(true);
}

void setCanvasShown(const ct::Ref<ct::GameObject>& holder, bool on) {
  if (auto* c = canvasOf(holder)) c->setEnabled(on);
}

bool canvasShown(const ct::Ref<ct::GameObject>& holder) {
  auto* c = canvasOf(holder);
  return c && c->enabled();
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
  // When showObjectives is false the canvas is left as it was, not hidden.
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

// The touch controls and Hud stay hidden from the arrival, because no walk follows.
void TourDirector::finalStation(const ct::Ref<ct::GameObject>& stationPopup) {
  setShown(stationPopup, false);
  setShown(PopUpBG, false);
  click();
  if (gameManager::instance) gameManager::instance->OnLevelComplete();
}

// ---- stations ----

void StationTrigger::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // With no director the arrival is dropped and no popup opens.
  if (TourDirector* d = director()) arrive(*d);
}

void TakeInTobby::start() {
  setShown(TobbyTakeIn, true);
  setShown(TakeInPopUp, true);
  setShown(NextDayBtn, true);
}

void TakeInTobby::refs(ct::SceneRefs& c) {
  c.require("TobbyTakeIn", TobbyTakeIn);
  c.require("TakeInPopUp", TakeInPopUp);
  c.require("NextDayBtn", NextDayBtn);
}

}  // namespace game
