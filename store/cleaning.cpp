/*
 * Counts swept garbage toward the level's goal and, separately, clears the cat cage's droppings.
 * Cleaning::start hides the controls until the popup handlers bring them back; a Garbage piece
 * touched by the broom raises ItemsCleaned, and Cleaning::update polls that count to end the
 * level.
 */
#include "store/cleaning.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "store/common.h"

namespace game {

using store::gm;

void Cleaning::refs(ct::SceneRefs& c) {
  c.require("InstructionPopup", InstructionPopup);
  c.require("ControlsInstructionPanel", ControlsInstructionPanel);
}

void Cleaning::start() {
  instance = this;
  ct::setShown(CutSceneComponents, true);
  store::showHud(false);
  store::enableControllerCanvas(false);
  store::showInteractionHud(false);
  store::instruction("Enter Your Store");
  if (auto* g = gm()) ct::setShown(g->LaptopDock, false);
}

void Cleaning::update() {
  // The flag makes completion run once instead of every frame. ItemsToClean has to be set before
  // the first update, since its default of 0 already meets the test.
  if (ItemsCleaned >= ItemsToClean && !iscompleted) {
    iscompleted = true;
    if (auto* g = gm()) g->OnLevelComplete();
    store::scaleMovementButtons(0.f);
  }
}

void Cleaning::ActivateParticles() {
  for (auto& g : GarbageItems)
    if (g)
      if (auto* h = g->child(0)) h->setActive(true);
}

void Cleaning::CloseInstructionPopup() {
  ct::setShown(InstructionPopup, false);
  store::showHud(true);
  store::enableControllerCanvas(true);
  store::scaleMovementButtons(1.f);
}

void Cleaning::OK_ControlInstructionPanel() {
  ct::setShown(ControlsInstructionPanel, false);
  store::enableControllerCanvas(true);
  store::showHud(true);
  store::showInteractionHud(true);
  store::buttonClick();
}

void Garbage::onTriggerEnter(ct::Collider& other) {
  if (!other.gameObject().compareTag("Broom")) return;
  if (auto* c = getComponent<ct::Collider>()) {
    if (!c->enabled()) return;  // already swept this step
    // Disabling the collider is what keeps a piece from being counted twice: it stays in the scene
    // while it shrinks for a second, and the broom may touch it again.
    c->setEnabled(false);
  }
  if (auto* h = gameObject().child(0)) h->setActive(false);
  ct::tween::scaleTo(gameObject(), 0.f, 1.f);
  if (auto* cl = Cleaning::instance.get()) cl->ItemsCleaned += 1;
  store::playSound(&SoundsManager::GarbageScaleDownSound);
}

void CatDunkRemoval::removal(const ct::Ref<ct::GameObject>& dropping, const ct::Ref<ct::ParticleEffect>& fx) {
  if (fx) fx->play();
  RemovalCounter += 1;
  ct::setShown(dropping, false);
}

void CatDunkRemoval::Removal1() { removal(CatShit1, CleanParticle1); }
void CatDunkRemoval::Removal2() { removal(CatShit2, CleanParticle2); }
void CatDunkRemoval::Removal3() { removal(CatShit3, CleanParticle3); }
void CatDunkRemoval::Removal4() { removal(CatShit4, CleanParticle4); }

void CatDunkRemoval::update() {
  if (RemovalCounter > 3) ct::log::line("CageCleaned");
}

}  // namespace game
