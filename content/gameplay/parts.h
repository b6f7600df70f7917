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
class CutSceneManager;
class InteractWithPC;
class ObjectivesHandling;
class Objectivesviewing;
class PcCanvas;
class PcListLayout;
class PcScreenControl;

namespace gameplay {

// ---- grounds (grounds.cpp) ----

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
// The store building and the pieces every store level shares (store_building.cpp). Points are
// in world space; the level files put their racks, cartons and markers at them.
struct StoreSite {
  ct::Vec3 origin{0.f};       // the building's centre on the ground
  ct::Vec3 playerStart{0.f};  // outside, facing the entrance
  ct::Vec3 entrance{0.f};     // the doorway, on the floor
  ct::Vec3 rack[4];           // rack slots along the back wall (floor centre)
  ct::Vec3 spot[4];           // in front of each rack, where the player unloads a carton
  ct::Vec3 delivery{0.f};     // where delivered cartons stand, inside by the door
  ct::Vec3 laptop{0.f};       // the laptop desk
  ct::Vec3 counter{0.f};      // the counter with the till
  ct::Vec3 bin{0.f};          // the trash bin outside
  ct::GameObject* laptopDesk = nullptr;  // carries the laptop seat
  ct::GameObject* trashBin = nullptr;
  CutSceneManager* cutscenes = nullptr;  // the cutscene ends
  ct::GameObject* hudCanvas = nullptr;   // the HUD's canvas, for on-screen prompts
  ct::Vec3 at(float x, float y, float z) const { return origin + ct::Vec3(x, y, z); }
};
// `offset` is where the store's environment sits in the world.
StoreSite buildStoreGrounds(ct::GameObject& environment, ct::Vec3 offset);
// The store's shared managers and screens: the laptop and its panel, the seats, the sign, the bin,
// the kit's store additions and the cutscene ends. Built once the HUD and the player exist.
struct GameplayHud;
void buildStoreShared(ct::Scene& s, gameManager& gm, const GameplayHud& hud, StoreSite& site,
                      ct::GameObject& storeEnvironment);

// ---- HUD, touch controls and the interaction HUD (hud.cpp) ----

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

// ---- the objectives screen (objectives.cpp) ----

struct ObjectivesScreen {
  ct::GameObject* canvas = nullptr;
  ct::GameObject* button = nullptr;
};
// The objectives button and the screen it opens: a tab per animal of each care level, one
// checklist per tab with the tick marks the care volumes switch on.
ObjectivesScreen buildObjectivesScreen(ct::Scene& s, ObjectivesHandling& oh, Objectivesviewing& ov,
                                       std::function<void()> open);

// ---- dialogs, warnings, popups and the loading screen (hud.cpp) ----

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

// ---- the office computer (content/shelter/computer.cpp) ----

struct Computer {
  PcCanvas* pc = nullptr;
  PcScreenControl* control = nullptr;  // on the screen root, which the desk's button shows
  ct::GameObject* desk = nullptr;      // the volume in front of the desk
  ct::Button *catTakeIn = nullptr, *dogTakeIn = nullptr, *horseTakeIn = nullptr;
  // The in-shelter entries of the animals levels 4 and 6 open with.
  ct::GameObject *inShelterCat = nullptr, *inShelterDog = nullptr, *inShelterHorse = nullptr;
  // The "In Shelter" page's rows, in order: Luna, Tobby, Blaze, Tobby again, Inky, Daisy, Akiro.
  PcListLayout* inShelterList = nullptr;
};
// Built after the dialogs: the refusal popup it makes becomes the coin counter's.
Computer buildComputer(ct::Scene& s, const GameplayHud& hud, const DirectorHud& dh, const Grounds& g);

}  // namespace gameplay
}  // namespace game
