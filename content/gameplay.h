#pragma once
// The gameplay scene "06_GamePlay" built in code: the shelter grounds and the store, the gameplay
// manager with its HUD, dialogs and popups, the player, the objectives screen and the level roots
// of both careers (shelter level 1 wired end to end; the other roots wait for their levels).
#include "base/careers.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string_view>
#include <vector>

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

// Shelter level 1 as a player walks it: press a popup's OK button, or walk into a trigger object.
struct RouteStep {
  enum Kind { Press, Reach } kind;
  std::string_view name;  // the button's or the trigger object's name
};
const std::vector<RouteStep>& level1Route();

// First object with this name in the active scene (inactive ones too), in scene order.
ct::GameObject* findObject(std::string_view name);
ct::Button* findButton(std::string_view name);

// ---- the parts buildGameplayScene puts together ----

// Where the stations are: points on the floor in front of each, for triggers and trails.
struct Grounds {
  ct::GameObject* root = nullptr;
  ct::Vec3 playerStart{0.f};
  float playerStartYaw = 0;
  ct::Vec3 computer{0.f}, foodRack{0.f}, porch{0.f}, horseFoodRack{0.f}, officeDoor{0.f}, playArea{0.f},
      shelters{0.f}, trackStart{0.f}, trackEnd{0.f}, stables{0.f}, doctorRoom{0.f}, bathRoom{0.f},
      shelterRoom{0.f};
};
Grounds buildShelterGrounds(ct::GameObject& environment);
// The store's environment for now: a floor, walls and a sign. Returns the player's start point.
ct::Vec3 buildStoreGrounds(ct::GameObject& environment);

// HUD pieces every shelter director drives.
struct DirectorHud {
  ct::GameObject* hud = nullptr;               // the level HUD
  ct::GameObject* touchControlsCanvas = nullptr;  // carries the touch controls' canvas
  ct::GameObject* objectivesCanvas = nullptr;  // carries the objectives button's canvas
  ct::GameObject* pointer = nullptr;           // the pointer arrow
  ct::TextLabel* instruction = nullptr;        // the instruction line
};
void buildShelterLevel1(ct::GameObject& root, const DirectorHud& hud, const Grounds& g);

}  // namespace gameplay
}  // namespace game
