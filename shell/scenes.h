#pragma once
// Scene names the game moves to by name; every other move goes by build position.
#include <string_view>

namespace game::scenes {
inline constexpr std::string_view MainMenu = "02_MainMenu";
inline constexpr std::string_view GamePlay = "06_GamePlay";
}  // namespace game::scenes
