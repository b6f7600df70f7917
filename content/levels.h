#pragma once
// The table of levels of both careers. The gameplay scene builder fills each level root from its
// row, the level screen shows a button per row, and the player bot plays a row's route. Adding a
// level: one content file that defines its LevelContent, and its row in levels.cpp.
//
// Rows carry the 0-based index ("Level_Number" - 1); players, file names and plans use the number
// (index + 1), in both careers alike: shelter index 0 is shelter level 1 (content/shelter/level1.cpp),
// store index 15 is store level 16 (content/store/level16.cpp).
#include "base/careers.h"
#include "content/gameplay/parts.h"
#include "content/shelter/animals.h"
#include "content/kit/ui_kit.h"

#include <span>
#include <string>
#include <initializer_list>
#include <string_view>

namespace game {
class TourDirector;
class AnimalTourDirector;
}

namespace game::levels {

// One step of the bot's way through a level, as a player takes it.
struct RouteStep {
  enum Kind {
    Press,  // press the popup button with this name once it is on screen and pressable
    Reach,  // walk into the trigger object with this name
    Shot,   // a screenshot with this file name (window runs)
    Use,    // walk up to this object and use it (the interact key)
    Dismiss,  // "Popup>Button": a popup that only comes up sometimes, closed with that button
    Pause,    // let this many seconds pass ("1.5"), for a camera move to show something
    Tap,      // click the item that comes to rest at this anchor (the checkout's scan)
    Type,     // read the amount on this label and type it on the card machine's keypad, then OK
    PickUp,   // walk up to this object and take it into the hand
    PutDown,  // carry what is held into this volume and put it down there
    Until,    // wait until this object has been switched on (a tick on the objectives screen)
  } kind;
  std::string_view name;
};

// What a level's content builder gets: its root (inactive, under the career's level container)
// and what the scene shares.
struct LevelSite {
  ct::Scene& scene;
  ct::GameObject& root;
  gameManager& manager;
  ObjectivesHandling& objectives;
  const gameplay::DirectorHud& hud;
  const gameplay::Grounds& grounds;  // the shelter's stations
  const gameplay::Computer& computer;
  ct::Vec3 storeStart;               // the store's player start, in world space
  const gameplay::StoreSite* store = nullptr;  // the store building's points
  const gameplay::ShelterAnimals* animals = nullptr;  // the shelter's animals and care volumes
};

// A level's own file: its objects and director, and the bot's route.
struct LevelContent {
  void (*build)(const LevelSite& site) = nullptr;
  std::span<const RouteStep> route;  // empty: the bot has no route for it
  std::string_view startPopup;       // the popup the level opens with; the bot waits for it
};

// Adds a level's stations to the pointer arrow, in the order it should prefer them when more
// than one is live.
void aimArrowAt(const LevelSite& site, std::initializer_list<ct::GameObject*> stations);
// An empty object at the computer desk, for the arrow to aim at.
ct::GameObject& computerMarker(const LevelSite& site, const char* name);
// Sets a tour director's HUD references and gives it a popup canvas with its dimming backdrop;
// returns the canvas for the level's popups.
ct::GameObject& tourPopups(const LevelSite& site, TourDirector& d, const char* canvasName);
// Which of the shared animals a level shows: the group shown or hidden, and the animals of the
// group kept out of sight while it is shown (they may be shown later by the level).
AnimalsOnLevel* animalsOnLevel(const LevelSite& site, bool shown, std::initializer_list<ct::GameObject*> hidden = {});
// The hidden "No animals yet" board at the shelters, which a tour level shows while its cages are empty.
ct::GameObject& noAnimalsBoard(const LevelSite& site);
// A tour that opens with the first three animals in the shelter (levels 4 and 6): the group
// shown without the dogs that come later, and the director's animal references.
void firstThreeAnimals(const LevelSite& site, AnimalTourDirector& d);
// A guidance popup over the level's shared backdrop (PopUpBG): its own root only catches clicks.
ui::Popup guidancePopup(ct::GameObject& canvas, const char* name, const char* title, const char* message,
                        const char* okText = "OK");

struct Level {
  Career career;
  int index;                    // 0-based level index ("Level_Number" - 1)
  LevelContent (*content)();    // null: the level root stays empty for now
  int number() const { return index + 1; }
};

// Every level, career by career in level order.
std::span<const Level> table();
// The row of level `index` of `career`, or null.
const Level* find(Career career, int index);
// How many levels `career` has in the table.
int count(Career career);
// "shelter:3" / "store:1" (1-based numbers); null when it names no level of the table.
const Level* parse(std::string_view spec);
// "shelter:3": how plans and messages name a level.
std::string specOf(const Level& level);

}  // namespace game::levels
