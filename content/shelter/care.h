#pragma once
// What the care levels 7 to 10 share in the scene: their director's HUD and animals, floor trails
// along the walkable way between the stations, put-back spots and the two rack triggers.
#include "content/levels.h"

#include <initializer_list>

namespace game {
class CareDirector;
}

namespace game::levels::care {

// Where the trails go: stations as the player stands at them.
struct Spots {
  ct::Vec3 pc, rack, porchRack, inkyCage, catCage, stables, trackStart, trackEnd, playArea, bathroom;
};
Spots spots(const LevelSite& site);

// The director's HUD and animals (Inky is the care levels' dog); its popups' canvas.
ct::GameObject& setUp(const LevelSite& site, CareDirector& d, const char* canvasName, bool withDog = true);
// A trail from station to station, hidden; it goes out of the office through its door.
ct::GameObject& trail(const LevelSite& site, ct::GameObject& parent, const char* name, ct::Vec3 from, ct::Vec3 to);
// A glowing disc where the carried thing goes, hidden.
ct::GameObject& putBack(ct::GameObject& parent, const char* name, ct::Vec3 at);
// The office food rack's and the porch rack's triggers, inactive.
ct::GameObject& foodRackTrigger(const LevelSite& site, ct::GameObject& parent, const char* name = "FoodRackTrigger");
ct::GameObject& horseRackTrigger(const LevelSite& site, ct::GameObject& parent, const char* name = "HorseFoodRackTrigger");
// The objectives screen's tab and first checklist of a level.
ct::GameObject* screenObject(const LevelSite& site, const char* name);

}  // namespace game::levels::care
