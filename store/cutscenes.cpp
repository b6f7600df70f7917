/*
 * Hands control back to the player when a store cutscene ends, and unlocks the shelter's next-day
 * button. The chips, apples, arguing and racks endings hide scene objects, bring back the HUD and
 * controller canvas and reset the movement buttons' scale; the shelf ending completes the level
 * instead. Managers are reached through gm() or static instances and tested first, so an absent
 * one skips only its own steps. The button part polls four objective flags, then leaves completing
 * the level to the press.
 */
#include "store/cutscenes.h"

#include "shelter/objectives.h"
#include "store/cleaning.h"
#include "store/common.h"
#include "store/laptop.h"
#include "store/levels.h"

namespace game {

using store::gm;

void CutSceneManager::EndstartcutSceneL1() {
  auto* c = Cleaning::instance.get();
  if (c) {
    ct::setShown(c->CutSceneComponents, false);
    // With the instruction panel turned off, its OK handler is called directly, so whatever
    // follows a dismissal still happens.
    if (gm() && gm()->ShowControlsInstruction) ct::setShown(c->ControlsInstructionPanel, true);
    else c->OK_ControlInstructionPanel();
  }
  store::scaleMovementButtons(1.f);
}

void CutSceneManager::EndShelfPlacementScene() {
  if (auto* g = gm()) g->OnLevelComplete();
}

void CutSceneManager::EndChipsPlacementScene() {
  store::showHud(true);
  store::showInteractionHud(true);
  store::enableControllerCanvas(true);
  if (auto* m = ManagerModeLevelController::instance.get()) ct::setShown(m->CutSceneComponents, false);
  if (auto* g = gm()) ct::setShown(g->DepthOnlyCamera, true);
  store::scaleMovementButtons(1.f);
}

void CutSceneManager::EndApplesPlacementScene() { EndChipsPlacementScene(); }

void CutSceneManager::EndArguingSceneL6() {
  auto* m = ManagerModeLevelController::instance.get();
  if (m) {
    ct::setShown(m->StartCutSceneComponents, false);
    ct::setShown(m->LaptopIndication, true);
  }
  store::showHud(true);
  store::showInteractionHud(true);
  store::enableControllerCanvas(true);
  if (auto* g = gm()) ct::setShown(g->PlayerData, true);
  store::scaleMovementButtons(1.f);
}

void CutSceneManager::EndRacksPlacementSceneL6() {
  auto* m = ManagerModeLevelController::instance.get();
  if (m) {
    ct::setShown(m->LaptopIndication, true);
    ct::setShown(m->RacksPlacementCutSceneComponents, false);
  }
  auto* g = gm();
  const int l = store::levelNumber();
  if (g && g->InstructionText) {
    if (l == 5) g->InstructionText->text = "Purchase Apples From Your Laptop";
    else if (l == 6) g->InstructionText->text = "Purchase Water From Your Laptop";
    else if (l == 7) g->InstructionText->text = "Purchase Beef From Your Laptop";
  }
  store::animateInstruction();
  store::showHud(true);
  store::showInteractionHud(true);
  store::enableControllerCanvas(true);
  if (g) ct::setShown(g->PlayerData, true);
  // The next purchase is a product, so the laptop is turned from panel 1 to panel 0, the category
  // marks follow, and the level's product entry becomes pressable and pulses. The size checks
  // allow for shorter lists in the scene.
  if (auto* lm = LaptopManager::instance.get()) {
    if (lm->ItemsPanels.size() > 1) ct::setShown(lm->ItemsPanels[1], false);
    if (lm->CategoryButtons.size() > 1 && lm->CategoryButtons[1])
      if (auto* mark = lm->CategoryButtons[1]->gameObject().child(0)) mark->setActive(false);
    if (!lm->ItemsPanels.empty()) ct::setShown(lm->ItemsPanels[0], true);
    if (!lm->CategoryButtons.empty() && lm->CategoryButtons[0])
      if (auto* mark = lm->CategoryButtons[0]->gameObject().child(0)) mark->setActive(true);
    if (m) LaptopManager::setEntry(lm->ProductsItemButtons, m->ItemToPurchase, true, true);
  }
  if (g) ct::setShown(g->DepthOnlyCamera, true);
  store::scaleMovementButtons(1.f);
}

void GameEnd::start() { instance = this; }

void GameEnd::update() {
  auto* oh = ObjectivesHandling::instance.get();
  // All four flags must hold together; until then the button and its glint are left as they were.
  // Nothing here sets GameEnded back to false.
  if (!oh || !(oh->L10Obj1 && oh->L10Obj2 && oh->L10Obj3 && oh->L10Obj4)) return;
  GameEnded = true;
  if (NxtDay) NxtDay->interactable = true;
  if (Shine) Shine->setEnabled(true);
}

void GameEnd::OnNextLevel() {
  if (auto* g = gm()) {
    g->OnLevelComplete();
    g->buttonClick();
  }
  ct::setShown(ThisBtn, false);
}

}  // namespace game
