#pragma once
// The start-up, menu, selection and vehicle screens, built in code, and the build list of scenes.
#include "platform/core/engine.h"

#include <functional>
#include <string_view>

namespace game {

// Builds the gameplay scene "06_GamePlay"; empty: an empty scene stands in for it.
using GameplayBuilder = std::function<void(ct::Scene&)>;

// Build positions of the scenes.
namespace scene_index {
inline constexpr int Splash = 0, AdStart = 1, MainMenu = 2, ModeSelection = 3, VehicleSelection = 4,
                     LevelSelection = 5, GamePlay = 6;
}
inline constexpr std::string_view kSplashScene = "00_Splash";
inline constexpr std::string_view kAdStartScene = "01_AdStart";
inline constexpr std::string_view kModeSelectionScene = "03_ModeSelection";
inline constexpr std::string_view kVehicleSelectionScene = "04_VehicleSelection";
inline constexpr std::string_view kLevelSelectionScene = "05_LevelSelection";

// Levels per mode on the level screen: mode 0 the shelter, mode 1 the store.
inline constexpr int kShelterLevels = 10, kStoreLevels = 16;

// Registers the seven scenes in build order. Call once on a fresh engine.
void registerScenes(ct::Engine& engine, GameplayBuilder gameplay = {});

// The screens one by one (registerScenes uses these; tests build them on their own).
void buildSplash(ct::Scene& s);
void buildAdStart(ct::Scene& s);
void buildMainMenu(ct::Scene& s);
void buildModeSelection(ct::Scene& s);
void buildVehicleSelection(ct::Scene& s);
void buildLevelSelection(ct::Scene& s);

// The long-lived managers, created by whichever scene is opened first: the sound manager (with
// its settings panel on its own canvas) and the menu music carrier. No-ops when they exist.
// Both return the live one, or the one just placed in this scene.
class SoundsManager;
class DontDestroy;
SoundsManager& ensureSoundsManager(ct::Scene& s);
DontDestroy& ensureMusicCarrier(ct::Scene& s);

}  // namespace game
