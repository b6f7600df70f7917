/*
 * Gives the store components null-tolerant access to the gameplay and sound managers. A manager is
 * looked up at the time of the call, so a call made before it exists or after it has gone does
 * nothing; the balance goes through the progress helper.
 */
#include "store/common.h"

#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "base/keys.h"
#include "base/progress.h"

namespace game::store {

void showAll(const std::vector<ct::Ref<ct::GameObject>>& objs, bool on) {
  for (auto& o : objs) ct::setShown(o, on);
}

void instruction(const std::string& text, bool animate) {
  auto* g = gm();
  if (!g) return;
  if (g->InstructionText) g->InstructionText->text = text;
  if (animate) g->AnimateInstructionText();
}

void animateInstruction() {
  if (auto* g = gm()) g->AnimateInstructionText();
}

void showHud(bool on) {
  if (auto* g = gm()) ct::setShown(g->hud, on);
}

void showInteractionHud(bool on) {
  if (auto* g = gm()) ct::setShown(g->InteractionHud, on);
}

void enableControllerCanvas(bool on) {
  if (auto* g = gm())
    if (g->ControllerCanvas) g->ControllerCanvas->setEnabled(on);
}

void scaleMovementButtons(float s) {
  auto* g = gm();
  if (!g) return;
  for (auto& b : g->MovementButtons)
    if (b) b->transform().setLocalScale(ct::Vec3(s));
}

void restoreControls() {
  showHud(true);
  showInteractionHud(true);
  enableControllerCanvas(true);
  scaleMovementButtons(1.f);
}

void buttonClick() {
  if (auto* g = gm()) g->buttonClick();
}

// The pointer to member lets a caller name a source without holding the manager; it is applied
// only after the instance is known to exist, and an unset source is skipped.
void playSound(ct::Ref<ct::AudioSource> SoundsManager::*source) {
  auto* sm = SoundsManager::instance.get();
  if (!sm) return;
  if (auto* a = (sm->*source).get()) a->play();
}

// Through the typed helper, so a damaged balance is corrected here as on every other screen.
float money() { return progress::money(); }
void setMoney(float v) { progress::setMoney(v); }

}  // namespace game::store
