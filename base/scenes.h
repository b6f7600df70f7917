#pragma once
// The scenes of the build list: names and build positions, spelled once. The game moves to the
// main menu and the gameplay scene by name and everywhere else one position forward or back.
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view Splash = "00_Splash";
inline constexpr std::string_view AdStart = "01_AdStart";
inline constexpr std::string_view MainMenu = "02_MainMenu";
inline constexpr std::string_view ModeSelection = "03_ModeSelection";
inline constexpr std::string_view VehicleSelection = "04_VehicleSelection";
inline constexpr std::string_view LevelSelection = "05_LevelSelection";
inline constexpr std::string_view GamePlay = "06_GamePlay";
inline constexpr std::string_view ItemShop = "07_ItemShop";

// Build positions.
namespace index {
inline constexpr int Splash = 0, AdStart = 1, MainMenu = 2, ModeSelection = 3, VehicleSelection = 4,
                     LevelSelection = 5, GamePlay = 6, ItemShop = 7;
}

}  // namespace game::scenes
