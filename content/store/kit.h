#pragma once
// Building blocks the store's level files share: colours, the laptop panel, racks with their
// shelf slots and goods, delivered cartons, the spots in front of the racks, floating markers,
// short camera cutscenes and the levels' popups.
#include "content/gameplay/parts.h"
#include "content/kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"

#include <functional>
#include <string>
#include <vector>

namespace ct {
class DockSeat;
class CutscenePlayer;
}  // namespace ct

namespace game {
class gameManager;
class Placement;
class ItemsCarton;
class DayTasks;
}  // namespace game

namespace game::storekit {

struct Materials {
  ct::MaterialPtr shopFloor, shopWall, roofTrim, awning, signBoard, glass, doorFrame, rubber, till, cardMachine, keypad, key,
      chair, laptop, fridge, bin, binLid, lamp, leaves, openGreen, closedRed, carton, cartonOpen, tape, spot, marker,
      garbage, garbageLight, broomStick, broomHead, rackFrame, person, shirt, shirt2;
  static const Materials& get();
};

inline constexpr int kCartonItems = 6;
// The catalogue: what the laptop sells. Product 7 is water in the shop's restocking days and
// potatoes in the refill level.
struct Product {
  const char* name;
  int price;    // dollars, a carton of kCartonItems
  int shelfCents;  // what one item sells for on the shelf
  ct::Color color;
  ct::Shape shape;
  double shelf() const { return shelfCents / 100.0; }
  double unitCost() const { return static_cast<double>(price) / kCartonItems; }
};
const Product& product(int index, bool refillLevel);
inline constexpr int kProductCount = 8;
struct Furniture {
  const char* name;
  int price;
};
const Furniture& furniture(int index);
inline constexpr int kFurnitureCount = 6;

// The store level being loaded is a laptop day finished before (its next level is open): its
// goods are paid for already.
bool replayedLaptopDay();

// The laptop panel on its own canvas, wired to a LaptopManager; the seat stands the player up.
void buildLaptop(ct::Scene& s, gameManager& gm, ct::GameObject& storeEnv, ct::DockSeat& seat);

// A rack at a slot: frame and three boards, and six slot anchors on the two upper boards
// ("<name>Slot0".."5"). `stocked` puts a product's items on every slot.
struct Rack {
  ct::GameObject* root = nullptr;
  std::vector<ct::GameObject*> slots;
};
Rack rack(ct::GameObject& parent, const std::string& name, ct::Vec3 floorCenter, int stockedProduct = -1,
          bool refillLevel = false);

// A closed carton of six items of a product, standing at `at`, hidden until delivered; its
// items go onto `spot`'s slots. Returns the carton's object ("<name>").
struct Carton {
  ct::GameObject* root = nullptr;
  ItemsCarton* carton = nullptr;
};
Carton carton(ct::GameObject& parent, const std::string& name, ct::Vec3 at, int productIndex, ct::GameObject& spot,
              bool refillLevel = false);

// The spot in front of a rack where a carton is unloaded ("<name>"), hidden until a carton is
// opened; its use places the carton's items on the rack's slots.
struct Spot {
  ct::GameObject* root = nullptr;
  Placement* placement = nullptr;
};
Spot spot(ct::GameObject& parent, const std::string& name, ct::Vec3 floorCenter, const Rack& rack);

// A floating marker (a bobbing ball and stem) over a point.
ct::GameObject& marker(ct::GameObject& parent, const std::string& name, ct::Vec3 over, float height = 2.4f);

// A short cutscene: its own camera glides from `from` to `to` looking at `look`; `onEnd` runs when
// it has played. The root starts hidden; showing it plays it.
struct CutsceneShot {
  ct::Vec3 from, to, look;
  double seconds = 3.0;
};
ct::GameObject& cutscene(ct::GameObject& parent, const std::string& name, const CutsceneShot& shot,
                         std::function<void()> onEnd, ct::CutscenePlayer** playerOut = nullptr);

// A level's popup canvas (its own, over the HUD) and a guidance popup on it.
ct::GameObject& popupCanvas(ct::GameObject& root, const std::string& name);
ui::Popup guidance(ct::GameObject& canvas, const std::string& name, const std::string& title,
                   const std::string& message, const std::string& okText = "OK");

// A one-time tip strip under the instruction line (a tutorial overlay's picture); it lets the
// pointer through.
ct::GameObject& tip(ct::GameObject& canvas, const std::string& name, const std::string& text);

// The Tasks screen of a day without a shopping list, on its own canvas: a row per step with a
// tick, a Close button; the Tasks button opens it (DayTasks on `root`).
struct DayTask {
  std::string text;
  std::function<bool()> done;
  std::function<std::string()> count;
};
DayTasks& dayTasks(ct::GameObject& root, gameManager& gm, const std::vector<DayTask>& tasks);

// The on-screen button that opens the carton in the hand ("OpenBoxButton" on the HUD canvas).
void openBoxButton(ct::GameObject& canvas, const std::vector<ItemsCarton*>& cartons);

// A person of the low-poly style (body, head, arms) standing at a point, facing `yawDeg`.
ct::GameObject& person(ct::GameObject& parent, const std::string& name, ct::Vec3 feet, float yawDeg,
                       const ct::MaterialPtr& shirt);

}  // namespace game::storekit
