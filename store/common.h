#pragma once
// Small services every store component leans on: the gameplay manager's instruction line, its
// controls and HUD switches, the sound manager's sources and the store balance.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "shell/game_manager.h"
#include "shell/sounds_manager.h"

#include <string>
#include <vector>

namespace game::store {

inline gameManager* gm() { return gameManager::instance.get(); }
// The running level index, or -1 without a gameplay manager.
inline int levelNumber() { return gm() ? gm()->LevelNumber : -1; }

void showAll(const std::vector<ct::Ref<ct::GameObject>>& objs, bool on);
// The instruction line; `animate` replays its appearance.
void instruction(const std::string& text, bool animate = true);
void animateInstruction();
void showHud(bool on);
void showInteractionHud(bool on);
void enableControllerCanvas(bool on);
// Every movement button's scale at once (0 while a popup or cutscene is up, 1 after).
void scaleMovementButtons(float s);
// hud, interaction HUD and controller canvas together, with the movement buttons.
void restoreControls();
void buttonClick();  // the gameplay manager's click
// A source of the sound manager, skipped when there is no sound manager.
void playSound(ct::Ref<ct::AudioSource> SoundsManager::*source);

float money();
void setMoney(float v);

}  // namespace game::store
