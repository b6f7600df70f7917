#pragma once
// The parts buildGameplayScene puts together, one file each: the grounds, the HUD and dialogs,
// the objectives screen. Level content files get what they share through LevelSite (levels.h).
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <functional>

namespace ct {
class Canvas;
class InteractionHud;
class InteractionManager;
class TouchControls;
}  // namespace ct

namespace game {

class gameManager;
class InteractWithPC;
class ObjectivesHandling;
class Objectivesviewing;
class PcCanvas;
class PcScreenControl;

namespace gameplay {

// ---- grounds (gameplay_grounds.cpp) ----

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

// ---- HUD, touch controls and the interaction HUD (gameplay_hud.cpp) ----

struct GameplayHud {
  ct::Canvas* canvas = nullptr;  // "HUDCanvas"
  ct::GameObject* hud = nullptr;  // the level HUD: instruction line, pointer arrow, pause, stats
  ct::GameObject* stats = nullptr;
  ct::TextLabel* instruction = nullptr;
  ct::GameObject* pointer = nullptr;
  ct::GameObject* coinCounter = nullptr;
  ct::TextLabel* coinText = nullptr;
  ct::GameObject* balance = nullptr;
  ct::TextLabel* balanceText = nullptr;
  ct::GameObject* watchVideo = nullptr;
  ct::GameObject* timeUi = nullptr;
  ct::TextLabel* clock = nullptr;
  ct::GameObject* tapHint = nullptr;
  ct::Canvas* controllerCanvas = nullptr;  // carries the touch controls
  ct::TouchControls* touch = nullptr;
  ct::InteractionManager* interaction = nullptr;
  ct::InteractionHud* interactionHud = nullptr;
};
GameplayHud buildHud(ct::Scene& s, gameManager& gm);

// ---- the objectives screen (gameplay_objectives.cpp) ----

struct ObjectivesScreen {
  ct::GameObject* canvas = nullptr;
  ct::GameObject* button = nullptr;
};
// The objectives button and the screen it opens: a tab per animal of each care level, one
// checklist per tab with the tick marks the care volumes switch on.
ObjectivesScreen buildObjectivesScreen(ct::Scene& s, ObjectivesHandling& oh, Objectivesviewing& ov,
                                       std::function<void()> open);

// ---- dialogs, warnings, popups and the loading screen (gameplay_hud.cpp) ----

void buildDialogs(ct::Scene& s, gameManager& gm, const GameplayHud& hud);
void buildLoadingScreen(ct::Scene& s, gameManager& gm);

// HUD pieces every shelter director drives.
struct DirectorHud {
  ct::GameObject* hud = nullptr;                  // the level HUD
  ct::GameObject* touchControlsCanvas = nullptr;  // carries the touch controls' canvas
  ct::GameObject* objectivesCanvas = nullptr;     // carries the objectives button's canvas
  ct::GameObject* pointer = nullptr;              // the pointer arrow
  ct::TextLabel* instruction = nullptr;           // the instruction line
};

// ---- the office computer (gameplay_computer.cpp) ----

struct Computer {
  PcCanvas* pc = nullptr;
  PcScreenControl* control = nullptr;  // on the screen root, which the desk's button shows
  ct::GameObject* desk = nullptr;      // the volume in front of the desk
  ct::Button *catTakeIn = nullptr, *dogTakeIn = nullptr, *horseTakeIn = nullptr;
  // The in-shelter entries of the animals levels 4 and 6 open with.
  ct::GameObject *inShelterCat = nullptr, *inShelterDog = nullptr, *inShelterHorse = nullptr;
};
// Built after the dialogs: the refusal popup it makes becomes the coin counter's.
Computer buildComputer(ct::Scene& s, const GameplayHud& hud, const DirectorHud& dh, const Grounds& g);

}  // namespace gameplay
}  // namespace game
