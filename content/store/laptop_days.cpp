// The store's laptop days, levels 3, 4, 6, 7 and 8: level 3 buys the first rack; level 4 buys chips
// and unpacks them; levels 6 to 8 each buy a rack and its product, unpack the delivery and throw
// the carton away. (Level 5 serves customers.) One builder serves all five; each level's file
// (level3.cpp, ...) holds its route.
#include "content/store/laptop_days.h"
#include "content/store/kit.h"
#include "content/kit/world_kit.h"
#include "platform/timeline/cutscene.h"
#include "shell/game_manager.h"
#include "store/cutscenes.h"
#include "store/items.h"
#include "store/levels.h"
#include "store/stock.h"
#include "store/tutorials.h"

#include <fmt/format.h>

namespace game::levels {

namespace {

// Rack k is bought at level index kRackBought[k] and stocked with product kRackProduct[k] at
// kRackStocked[k]; racks bought or stocked earlier stand ready.
constexpr int kRackBought[4] = {2, 5, 6, 7};
constexpr int kRackStocked[4] = {3, 5, 6, 7};
constexpr int kRackProduct[4] = {2, 0, 7, 1};

int rackBoughtAt(int index) {
  for (int k = 0; k < 4; ++k)
    if (kRackBought[k] == index) return k;
  return -1;
}
int rackStockedAt(int index) {
  for (int k = 0; k < 4; ++k)
    if (kRackStocked[k] == index) return k;
  return -1;
}

// The rack appears with a grow-in when its cutscene shows it.
void growIn(ct::GameObject& rack) {
  rack.transform().setLocalScale(ct::Vec3(0.05f));
  rack.addComponent<ItemsScaling>().Duration = 0.8f;
}

}  // namespace

void buildLaptopDay(const LevelSite& site, int index) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;
  CutSceneManager* cs = st.cutscenes;

  auto& c = root.addComponent<ManagerModeLevelController>();
  const int buys = rackBoughtAt(index);
  const int stocks = rackStockedAt(index);
  c.FurnitureToPurchase = buys >= 0 ? buys : 0;
  c.ItemToPurchase = stocks >= 0 ? kRackProduct[stocks] : 0;
  static const char* const starts[] = {"", "", "Go To Your Laptop and Purchase A Rack",
                                       "Go To Your Laptop and Purchase Chips", "",
                                       "Go To Your Laptop and Purchase A Fruit Rack",
                                       "Go To Your Laptop and Purchase A Drinks Rack",
                                       "Go To Your Laptop and Purchase A Meat Rack"};
  c.LevelStartInstruction = starts[index];
  c.LaptopIndication = &storekit::marker(root, "LaptopIndication", st.laptop + ct::Vec3(1.3f, 0, 0), 2.6f);  // over the stool, clear of the "Laptop" label

  // The first laptop day and the first delivery day each carry a one-time tip.
  if (index == 2 || index == 3) {
    auto& tips = ui::canvasRoot(root, "StoreTips", 30).gameObject();  // under the laptop panel
    if (index == 2)
      root.addComponent<RobotTutorial>().Tutorial = &storekit::tip(
          tips, "LaptopTip", "Tip: sit at the laptop, add what you need to the cart and press Buy.");
    else
      root.addComponent<CarTutorial>().Tutorial = &storekit::tip(
          tips, "DeliveryTip", "Tip: pick up the box, press Open Box, then use the yellow spot by its rack.");
  }

  // ---- the racks: those of earlier days, and today's (hidden until its cutscene) ----
  storekit::Rack today;
  for (int k = 0; k < 4; ++k) {
    if (kRackBought[k] > index) continue;
    const bool stocked = kRackStocked[k] < index;
    auto r = storekit::rack(root, fmt::format("Rack{}", k), st.rack[k], stocked ? kRackProduct[k] : -1);
    if (kRackBought[k] == index) {
      r.root->setActive(false);
      growIn(*r.root);
    }
    if (k == stocks) today = r;
  }
  ct::GameObject* newRack = buys >= 0 ? root.findChild(fmt::format("Rack{}", buys)) : nullptr;

  // A rack appears: the camera turns to its slot while it grows in.
  auto rackShot = [&](int k) {
    const ct::Vec3 at = st.rack[k];
    return storekit::CutsceneShot{at + ct::Vec3(-3.0f, 2.6f, -6.0f), at + ct::Vec3(0.8f, 1.8f, -3.6f),
                                  at + ct::Vec3(0, 1.0f, 0), 3.0};
  };
  auto cueShow = [](ct::GameObject& scene, ct::GameObject* what) {
    if (!what) return;
    ct::Ref<ct::GameObject> ref(what);
    if (auto* p = scene.getComponent<ct::CutscenePlayer>()) p->addCue(0.4, [ref] {
        if (ref) ref->setActive(true);
      });
  };

  if (index == 2) {
    // Buying the first rack: its cutscene ends the level.
    auto& scene = storekit::cutscene(root, "ShelfPlacementCutscene", rackShot(0), [cs] {
      if (cs) cs->EndShelfPlacementScene();
    });
    cueShow(scene, newRack);
    c.CutSceneComponents = &scene;
    return;
  }

  if (buys >= 0) {
    auto& scene = storekit::cutscene(root, "RacksPlacementCutscene", rackShot(buys), [cs] {
      if (cs) cs->EndRacksPlacementSceneL6();
    });
    cueShow(scene, newRack);
    c.RacksPlacementCutSceneComponents = &scene;
    c.RackToActivate = newRack;
  }

  // ---- today's delivery: the carton by the door, the spot in front of its rack ----
  if (stocks >= 0 && today.root) {
    const int p = kRackProduct[stocks];
    auto spot = storekit::spot(root, fmt::format("Rack{}Spot", stocks), st.spot[stocks], today);
    auto box = storekit::carton(root, fmt::format("{}Carton", storekit::product(p, false).name), st.delivery, p,
                                *spot.root);
    auto& pickHint = world::trigger(*box.root, "PickBoxTrigger", {0, 0.7f, -0.4f}, {3.0f, 2.0f, 2.4f});
    pickHint.addComponent<TriggerToShowInstruction>();
    if (index == 3) {
      c.RackToActivate = box.root;
      // Over the waiting carton, with its tag: it goes once the carton is picked up.
      ct::GameObject* tag = box.root->findChild(box.root->name() + "Tag");
      auto& ind = storekit::marker(tag ? *tag : *box.root, "DeliveryIndication", st.delivery, 1.6f);
      ind.setActive(false);
      c.RackIndication = &ind;
    } else {
      c.PurchasedItem = box.root;
    }
    if (st.hudCanvas) storekit::openBoxButton(*st.hudCanvas, {box.carton});
    // The items land on the rack: the camera looks at the shelves.
    const ct::Vec3 at = st.rack[stocks];
    auto& placed = storekit::cutscene(root, index == 3 ? "ChipsPlacementCutscene" : "ItemsPlacementCutscene",
                                      {at + ct::Vec3(-1.6f, 1.9f, -3.2f), at + ct::Vec3(1.2f, 1.6f, -2.6f),
                                       at + ct::Vec3(0, 1.1f, 0), 2.5},
                                      [cs, index] {
                                        if (!cs) return;
                                        if (index == 3) cs->EndChipsPlacementScene();
                                        else cs->EndApplesPlacementScene();
                                      });
    c.CutSceneComponents = &placed;
  }

  // ---- the first restocking day opens on a customer asking for fruit ----
  if (index == 5) {
    c.HaveCutSceneInStart = true;
    auto& scene = storekit::cutscene(root, "ArguingCutscene",
                                     {st.counter + ct::Vec3(-3.5f, 2.0f, -5.0f), st.counter + ct::Vec3(-1.2f, 1.7f, -3.4f),
                                      st.counter + ct::Vec3(0, 1.3f, -1.1f), 4.0},
                                     [cs] {
                                       if (cs) cs->EndArguingSceneL6();
                                     });
    const auto& m = storekit::Materials::get();
    auto& customer = storekit::person(scene, "AngryCustomer", st.counter + ct::Vec3(-0.2f, 0, -2.0f), 0.f, m.shirt2);
    world::label(customer, "No fruit in this shop?!", 2.1f);
    auto& clerk = storekit::person(scene, "Clerk", st.counter + ct::Vec3(0, 0, 0.2f), 180.f, m.shirt);
    world::label(clerk, "We'll have apples soon!", 2.1f);
    c.StartCutSceneComponents = &scene;
  }
}

}  // namespace game::levels
