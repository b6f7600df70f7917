#pragma once
// The start-up, menu, selection and vehicle screens, built in code, and the build list of scenes.
#include "platform/core/engine.h"

#include <functional>
#include <string_view>

namespace game {

// Builds the gameplay scene "06_GamePlay"; empty: an empty scene stands in for it.
using GameplayBuilder = std::function<void(ct::Scene&)>;

// Registers the eight scenes in build order. Call once on a fresh engine.
void registerScenes(ct::Engine& engine, GameplayBuilder gameplay = {});

// The screens one by one (registerScenes uses these; tests build them on their own).
void buildSplash(ct::Scene& s);
void buildAdStart(ct::Scene& s);
void buildMainMenu(ct::Scene& s);
void buildModeSelection(ct::Scene& s);
void buildVehicleSelection(ct::Scene& s);
void buildLevelSelection(ct::Scene& s);
void buildItemShop(ct::Scene& s);

// The long-lived managers, created by whichever scene is opened first: the sound manager (with
// its settings panel on its own canvas) and the menu music carrier. No-ops when they exist.
// Both return the live one, or the one just placed in this scene.
class SoundsManager;
class DontDestroy;
SoundsManager& ensureSoundsManager(ct::Scene& s);
DontDestroy& ensureMusicCarrier(ct::Scene& s);

}  // namespace game
