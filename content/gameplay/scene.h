#pragma once
// The gameplay scene "06_GamePlay" built in code: the shelter grounds and the store, the gameplay
// manager with its HUD, dialogs and popups, the player, the objectives screen and the level roots
// of both careers, whose content comes from the level table (content/levels.h).
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace game {

void buildGameplayScene(ct::Scene& scene);

namespace gameplay {

// Stable names of the objects tests and the player bot look for.
namespace names {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view GameManager = "GameManager";
inline constexpr std::string_view ShelterLevels = "ShelterLevels";
inline constexpr std::string_view StoreLevels = "StoreLevels";
inline constexpr std::string_view Level1 = "ShelterLevel1";
inline constexpr std::string_view ObjectivesButton = "ObjectivesButton";
inline constexpr std::string_view CloseObjectives = "ObjPanel_Close";
inline constexpr std::string_view PauseButton = "PauseButton";
}  // namespace names

// First object with this name in the active scene (inactive ones too), in scene order.
ct::GameObject* findObject(std::string_view name);
ct::Button* findButton(std::string_view name);

}  // namespace gameplay
}  // namespace game
