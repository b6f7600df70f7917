#pragma once
// Every key of the save file (prefs), spelled once. Readers and writers use these, never literals.
#include <string>
#include <string_view>

namespace game::keys {

// Career progress.
inline constexpr std::string_view SceneNumber = "SceneNumber";
inline constexpr std::string_view Level_Number = "Level_Number";
inline constexpr std::string_view FirstPlay = "FirstPlay";
inline constexpr std::string_view ShowAdonStart = "ShowAdonStart";
inline constexpr std::string_view Demo = "Demo";

// Currencies.
inline constexpr std::string_view Money = "Money";  // float
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Cash = "Cash";
// What the running level has paid so far, given back unless the level completes.
inline constexpr std::string_view HeldMoney = "HeldMoney";  // float
inline constexpr std::string_view HeldCoins = "HeldCoins";

// Vehicles and shop items.
inline constexpr std::string_view EquipedItem = "EquipedItem";
inline constexpr std::string_view Speed = "Speed";  // float
inline constexpr std::string_view EquipeItem = "EquipeItem";
inline constexpr std::string_view CurrentItem = "CurrentItem";

// Audio settings.
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Vibration = "Vibration";
inline constexpr std::string_view G_Sound = "G_Sound";  // float
inline constexpr std::string_view G_Music = "G_Music";  // float

// Play settings of the desktop build (absent or 0: the default).
inline constexpr std::string_view LookSensitivity = "LookSensitivity";  // float, degrees per 10 pixels
inline constexpr std::string_view InvertY = "InvertY";
inline constexpr std::string_view FieldOfView = "FieldOfView";  // float, degrees
inline constexpr std::string_view Fullscreen = "Fullscreen";
inline constexpr std::string_view Vsync = "Vsync";
inline constexpr std::string_view RenderQuality = "RenderQuality";  // 0 automatic, 1 full, 2 half resolution
inline constexpr std::string_view TouchControls = "TouchControls";  // 1: on-screen controls always shown
// The key bound to an action ("Key_Jump"): a key number, 0 for the default key.
inline std::string bindingKey(std::string_view action) { return "Key_" + std::string(action); }

// One-time notices.
inline constexpr std::string_view Privacy = "Privacy";
inline constexpr std::string_view Consent = "Consent";
inline constexpr std::string_view RateUsDone = "RateUsDone";
inline constexpr std::string_view LoanPopUpShown = "LoanPopUpShown";
inline constexpr std::string_view CarTutorial = "CarTutorial";
inline constexpr std::string_view RoboTutorial = "RoboTutorial";

// Unlock of level `index` (0-based) of mode `mode`: "levels_1_3".
inline std::string levelsKey(int mode, int index) {
  return "levels_" + std::to_string(mode) + "_" + std::to_string(index);
}
// Ownership of vehicle or shop item `index`: "BuyItem_0".
inline std::string buyItemKey(int index) { return "BuyItem_" + std::to_string(index); }
// The second purchase mark of a vehicle: the bare index, "3".
inline std::string vehicleMarkKey(int index) { return std::to_string(index); }

}  // namespace game::keys
