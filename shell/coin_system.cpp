/*
 * Coin changes go through the save: rewards add to the scene's count and store it, a purchase pays
 * from the stored coins and reads the count back, and the label is rewritten from the count each
 * frame. The other components run a notice, a fail screen countdown and a typed label.
 */
#include "shell/coin_system.h"

#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "shell/game_manager.h"
#include "base/keys.h"
#include "base/progress.h"
#include "shell/typing.h"
#include "base/game_settings.h"

#include <cmath>

namespace game {

// ---- coin counter ----

void CoinSystem::onCreate() {
  // Claimed early so that other components can find a counter before start; an instance already
  // set is kept until start takes over.
  if (!instance) instance = this;
  count = progress::coins();
}

void CoinSystem::start() {
  instance = this;
  count = progress::coins();
}

void CoinSystem::update() {
  if (text) text->text = " " + std::to_string(count);
}

void CoinSystem::SaveCount() { progress::setCoins(count); }

void CoinSystem::RewardCoins() {
  count = progress::addCount(count, 10);
  SaveCount();
}

void CoinSystem::RewardCoinsOnDog() {
  count = progress::addCount(count, 20);
  SaveCount();
}

void CoinSystem::UpdateCoinsOnPurchase() {
  if (progress::coins() < 15) {
    if (NotEnoughCoins) NotEnoughCoins->setActive(true);
    if (PopUpBG) PopUpBG->setActive(true);
    return;
  }
  // Held with the level until it completes, like every purchase in a level.
  progress::payCoinsInLevel(15);
  // Read back rather than reduced by 15, so a change to count that never went through SaveCount is
  // dropped here.
  count = progress::coins();
}

void CoinSystem::refs(ct::SceneRefs& c) {
  c.require("text", text);
  c.require("NotEnoughCoins", NotEnoughCoins);
  c.require("PopUpBG", PopUpBG);
}

// ---- data-use notice ----

void Experience::start() {
  auto& p = ct::prefs();
  // IsOnce stops a second showing in this run, the stored key in later runs.
  if (!IsOnce && p.getInt(keys::Consent) == 0) {
    if (panel) panel->setActive(true);
    IsOnce = true;
    p.setInt(keys::Consent, 1);
  }
}

void Experience::I_Agree() {
  if (panel) panel->setActive(false);
}

void Experience::Not_Agree() {
  if (panel) panel->setActive(false);
}

void Experience::LearnHow() { ct::Device::openURL(GameSettings::current().dataUsePolicy); }

void Experience::refs(ct::SceneRefs& c) { c.require("panel", panel); }

// ---- revive countdown ----

void ReviveTimer::onEnable() {
  ReviveTime = 10;
  LevelFail = false;
  LevelFailed = false;
}

void ReviveTimer::fixedUpdate() {
  // Halves go to the even neighbour (the default rounding mode), so 0.5 still reads 0.
  const long shown = std::lrint(ReviveTime);
  if (shown == 0 && !LevelFail) LevelFail = true;
  if (ReviveTimeTxt) ReviveTimeTxt->text = std::to_string(shown);
  // LevelFail marks that the shown number reached 0, LevelFailed that it was acted on; onEnable
  // clears both, so each showing can fail the level anew.
  if (LevelFail && !LevelFailed) {
    if (gameManager::instance) gameManager::instance->OnLevelFail();
    gameObject().setActive(false);
    LevelFailed = true;
  }
}

void ReviveTimer::refs(ct::SceneRefs& c) { c.require("ReviveTimeTxt", ReviveTimeTxt); }

// ---- label typer ----

void TextTyper::start() {
  sound = getComponent<ct::AudioSource>();
  textComp = getComponent<ct::TextLabel>();
  message = objective_text;
  startRoutine(typeLetters(message, textComp, sound, letterPause));
}

}  // namespace game
