// The store building: the shop room with its two swinging entrance doors, the open/closed sign,
// the counter with the till seat, card machine and keypad, the laptop desk, the trash bin
// outside; and the pieces every store level shares (the laptop panel, the seats, the kit's store
// additions and the cutscene ends).
#include "content/gameplay/parts.h"
#include "content/store/kit.h"
#include "shell/world_sounds.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "shell/game_manager.h"
#include "store/cutscenes.h"
#include "store/interaction.h"
#include "store/items.h"
#include "store/laptop.h"
#include "store/levels.h"
#include "store/stock.h"

#include <fmt/format.h>

namespace game::gameplay {

using world::Palette;
using world::Side;
using namespace ui;

namespace {

// A leaf of the entrance: the hinge turns, the panel with its glass hangs from it.
ct::GameObject& doorLeaf(ct::GameObject& parent, const std::string& name, ct::Vec3 hinge, float width, float dir) {
  const auto& k = storekit::Materials::get();
  auto& h = parent.createChild(name);
  h.transform().setLocalPosition(hinge);
  auto& panel = world::box(h, name + "Panel", {dir * width * 0.5f, 1.2f, 0}, {width, 2.4f, 0.08f}, k.doorFrame,
                           world::Solid);
  world::box(panel, name + "Glass", {0, 0.1f, 0}, {0.8f, 0.7f, 1.3f}, k.glass, world::None);
  world::box(panel, name + "Handle", {-dir * 0.38f, -0.05f, -0.9f}, {0.06f, 0.12f, 1.2f}, Palette::get().metal,
             world::None);
  auto& door = h.addComponent<ct::SwingDoor>();
  h.addComponent<game::DoorSounds>();
  door.openAngle = -dir * 100.f;  // swings inwards, flat against the front wall
  door.hintText = "Open door";
  door.closeHint = "Close door";
  door.interactionDistance = 3.0f;
  // The panel's collider is what the ray hits; the door itself sits on the hinge.
  h.addComponent<game::MarketSwingDoor>();
  door.setOpenImmediate(true);  // open while the manager works; customers' days close them
  return h;
}

ct::GameObject& shelfRack(ct::GameObject& parent, const std::string& name, ct::Vec3 c) {
  const auto& p = Palette::get();
  auto& r = parent.createChild(name);
  r.transform().setLocalPosition(c);
  world::box(r, "Back", {0, 1.0f, 0.28f}, {2.8f, 2.0f, 0.05f}, p.metal);
  for (int i = 0; i < 3; ++i)
    world::box(r, "Board" + std::to_string(i), {0, 0.25f + 0.6f * static_cast<float>(i), 0}, {2.8f, 0.05f, 0.6f},
               p.wood, world::None);
  return r;
}

}  // namespace

StoreSite buildStoreGrounds(ct::GameObject& env, ct::Vec3 offset) {
  const auto& p = Palette::get();
  const auto& k = storekit::Materials::get();
  StoreSite site;
  site.origin = offset;
  auto& store = env.createChild("StoreGrounds");
  world::box(store, "Ground", {0, -0.25f, 0}, {60, 0.5f, 50}, p.grass, world::Solid | world::Walkable);
  world::box(store, "Pavement", {0, 0.01f, -9.5f}, {24, 0.02f, 7}, p.gravel, world::None);
  world::box(store, "Path", {0, 0.012f, -14}, {3.2f, 0.02f, 6}, p.gravel, world::None);

  // ---- the shop: 20 x 14 m, the entrance in the middle of the front (south) wall ----
  auto& shop = world::room(store, "Store", {-10, -6}, {10, 8}, {{Side::South, 8.4f, 11.6f}}, k.shopFloor, k.shopWall,
                           3.5f);
  world::box(shop, "Roof", {0, 3.6f, 1}, {20.6f, 0.2f, 14.6f}, k.roofTrim, world::None);
  world::box(shop, "Awning", {0, 3.1f, -6.9f}, {8.0f, 0.12f, 1.6f}, k.awning, world::None);
  auto& name = world::box(shop, "StoreNameBoard", {0, 3.95f, -6.2f}, {6.5f, 0.7f, 0.12f}, k.signBoard, world::None);
  auto& title = world::label(name, "Your Store", 0.0f);
  title.size = 0.5f;
  title.visibleDistance = 40.f;
  for (float x : {-6.5f, 6.5f}) {
    world::box(shop, "Window", {x, 1.6f, -6.13f}, {4.0f, 1.6f, 0.04f}, k.glass, world::None);
    world::box(shop, "WindowSill", {x, 0.78f, -6.2f}, {4.2f, 0.08f, 0.2f}, k.doorFrame, world::None);
  }
  world::box(shop, "BaseStripe", {-6.0f, 0.25f, -6.12f}, {8.0f, 0.5f, 0.04f}, k.roofTrim, world::None);
  world::box(shop, "BaseStripe", {6.0f, 0.25f, -6.12f}, {8.0f, 0.5f, 0.04f}, k.roofTrim, world::None);
  world::box(shop, "DoorFrameTop", {0, 2.5f, -6}, {3.4f, 0.2f, 0.24f}, k.doorFrame, world::None);

  // Two swinging doors meeting in the middle; they stand open for the manager.
  auto& doors = shop.createChild("EntranceDoors");
  doorLeaf(doors, "LeftDoor", {-1.6f, 0, -6}, 1.58f, 1.f);
  doorLeaf(doors, "RightDoor", {1.6f, 0, -6}, 1.58f, -1.f);

  // ---- the counter with the till, card machine and keypad, by the door on the right ----
  auto& counter = shop.createChild("Counter");
  world::box(counter, "CounterBody", {5.5f, 0.5f, -3.0f}, {3.2f, 1.0f, 0.9f}, p.wood);
  world::box(counter, "CounterTop", {5.5f, 1.02f, -3.0f}, {3.4f, 0.05f, 1.0f}, p.darkWood, world::None);
  world::box(counter, "Conveyor", {4.6f, 1.06f, -3.0f}, {1.3f, 0.03f, 0.6f}, k.rubber, world::None);
  auto& till = world::box(counter, "Till", {6.3f, 1.22f, -2.9f}, {0.5f, 0.35f, 0.45f}, k.till, world::None);
  world::box(till, "TillScreen", {0, 0.9f, 0.2f}, {0.8f, 0.6f, 0.2f}, p.screen, world::None);
  auto& card = world::box(counter, "CardMachine", {5.6f, 1.1f, -2.75f}, {0.14f, 0.06f, 0.24f}, k.cardMachine,
                          world::None);
  world::box(card, "CardMachineScreen", {0, 0.6f, 0.2f}, {0.8f, 0.2f, 0.3f}, p.screen, world::None);
  auto& keypad = world::box(counter, "Keypad", {6.9f, 1.08f, -2.75f}, {0.3f, 0.04f, 0.3f}, k.keypad, world::None);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      world::box(keypad, fmt::format("Key{}{}", r, c),
                 {-0.28f + 0.28f * static_cast<float>(c), 0.8f, -0.28f + 0.28f * static_cast<float>(r)},
                 {0.2f, 0.6f, 0.2f}, k.key, world::None);
  // On the body, not the group: the group sits at the shop's centre, and so did the label.
  world::label(*counter.findChild("CounterBody"), "Counter", 1.4f);
  auto& stool = world::shape(counter, "TillStool", ct::Shape::Cylinder, {5.5f, 0.35f, -1.9f}, {0.45f, 0.35f, 0.45f},
                             k.chair, world::Blocking);
  (void)stool;
  site.counter = site.at(5.5f, 0, -1.9f);

  // ---- the laptop desk in the west corner at the back ----
  auto& desk = shop.createChild("LaptopDesk");
  world::box(desk, "DeskTop", {-8.6f, 0.76f, 1.5f}, {1.0f, 0.06f, 1.8f}, p.wood);
  for (float z : {0.7f, 2.3f})
    for (float x : {-9.0f, -8.2f})
      world::box(desk, "DeskLeg", {x, 0.37f, z}, {0.06f, 0.74f, 0.06f}, p.darkWood, world::None);
  world::box(desk, "LaptopBase", {-8.7f, 0.8f, 1.5f}, {0.4f, 0.03f, 0.55f}, k.laptop, world::None);
  auto& lid = world::box(desk, "LaptopLid", {-8.9f, 0.98f, 1.5f}, {0.03f, 0.36f, 0.55f}, k.laptop, world::None);
  world::box(lid, "LaptopScreen", {0.6f, 0, 0}, {0.2f, 0.85f, 0.9f}, p.screen, world::None);
  world::shape(desk, "DeskChair", ct::Shape::Cylinder, {-7.7f, 0.25f, 1.5f}, {0.5f, 0.25f, 0.5f}, k.chair,
               world::Blocking);
  world::label(*desk.findChild("DeskTop"), "Laptop", 0.9f);
  site.laptop = site.at(-8.6f, 0, 1.5f);

  // ---- rack slots along the back wall, and the spots in front of them ----
  const float rackX[4] = {-6.f, -2.f, 2.f, 6.f};
  for (int i = 0; i < 4; ++i) {
    site.rack[i] = site.at(rackX[i], 0, 7.2f);
    site.spot[i] = site.at(rackX[i], 0, 6.0f);
  }
  // A standing fruit stall and a fridge make the shop feel lived in from the first day.
  auto& fridge = world::box(shop, "Fridge", {-9.4f, 1.0f, 5.5f}, {0.9f, 2.0f, 1.6f}, k.fridge);
  world::box(fridge, "FridgeDoor", {-0.52f, 0, 0}, {0.05f, 0.9f, 0.9f}, k.glass, world::None);
  (void)shelfRack;
  site.delivery = site.at(-3.0f, 0, -2.5f);
  site.entrance = site.at(0, 0, -6);

  // ---- outside: the trash bin, a bench and a lamp post ----
  auto& bin = world::shape(store, "TrashBin", ct::Shape::Cylinder, {6.5f, 0.5f, -9.5f}, {0.8f, 0.5f, 0.8f},
                           k.bin);
  world::shape(bin, "BinLid", ct::Shape::Cylinder, {0, 1.05f, 0}, {1.1f, 0.08f, 1.1f}, k.binLid, world::None);
  auto& inside = bin.createChild("BinTransform");
  inside.transform().setLocalPosition({0, 0.6f, 0});
  world::label(bin, "Trash Bin", 1.4f);
  site.trashBin = &bin;
  site.bin = site.at(6.5f, 0, -9.5f);
  world::box(store, "Bench", {-6.5f, 0.25f, -9.5f}, {2.0f, 0.5f, 0.6f}, p.wood);
  auto& lamp = world::shape(store, "LampPost", ct::Shape::Cylinder, {-4.0f, 1.5f, -12.f}, {0.15f, 1.5f, 0.15f},
                            p.metal, world::Blocking);
  world::shape(lamp, "Lamp", ct::Shape::Sphere, {0, 1.1f, 0}, {3.0f, 0.3f, 3.0f}, k.lamp, world::None);
  for (int i = 0; i < 5; ++i) {
    const float x = -22.f + 11.f * static_cast<float>(i);
    auto& t = world::shape(store, "Tree" + std::to_string(i), ct::Shape::Cylinder, {x, 1.0f, 18.f}, {0.4f, 1.0f, 0.4f},
                           p.darkWood, world::Blocking);
    world::shape(t, "Crown", ct::Shape::Sphere, {0, 1.8f, 0}, {6.f, 2.2f, 6.f}, k.leaves, world::None);
  }

  site.playerStart = site.at(0, 0.05f, -14.f);
  return site;
}

void buildStoreShared(ct::Scene& s, gameManager& gm, const GameplayHud& hud, StoreSite& site, ct::GameObject& env) {
  const auto& k = storekit::Materials::get();
  ct::GameObject* shop = env.findChild("StoreGrounds");
  shop = shop ? shop->findChild("Store") : nullptr;

  // ---- the kit's store additions and the cutscene ends ----
  auto& si = hud.interaction->gameObject().addComponent<StoreInteraction>();
  (void)si;
  auto& cutscenes = env.createChild("CutSceneManager").addComponent<CutSceneManager>();
  site.cutscenes = &cutscenes;
  site.hudCanvas = &hud.canvas->gameObject();

  // ---- the open/closed sign by the door: closed (red) side out until the market opens ----
  auto& post = world::box(env, "SignPost", site.at(-2.6f, 0.7f, -6.6f) - site.origin, {0.08f, 1.4f, 0.08f},
                          Palette::get().metal, world::None);
  (void)post;
  auto& sign = env.createChild("OpenCloseSign");
  sign.transform().setLocalPosition(site.at(-2.6f, 1.55f, -6.6f) - site.origin);
  sign.transform().setLocalRotation(ct::eulerDeg(0.f, -180.f, 0.f));
  // Turned half round, the closed side faces the street; opening turns the open side out.
  world::box(sign, "OpenSide", {0, 0, -0.03f}, {0.9f, 0.45f, 0.04f}, k.openGreen, world::None);
  world::box(sign, "ClosedSide", {0, 0, 0.03f}, {0.9f, 0.45f, 0.04f}, k.closedRed, world::None);
  sign.addComponent<ct::BoxCollider>(ct::Vec3(0.9f, 0.45f, 0.1f));
  auto& signUse = sign.addComponent<ct::Interactable>();
  signUse.hintText = "Open / close the market";
  auto& moc = sign.addComponent<MarketOpenClose>();
  world::label(sign, "Open / Closed", 0.5f);
  signUse.onInteract.addListener(moc, [m = &moc] { m->OpenCloseMarket(); });
  if (shop)
    if (auto* doors = shop->findChild("EntranceDoors"))
      if (auto* left = doors->findChild("LeftDoor")) moc.MarketDoor = left->getComponent<MarketSwingDoor>();
  gm.OpenClose = &sign;

  // ---- the trash bin: used with an empty carton in hand ----
  if (auto* bin = site.trashBin) {
    auto& col = bin->addComponent<ct::BoxCollider>(ct::Vec3(1.f, 2.2f, 1.f));
    col.setEnabled(false);  // switched on once a carton has been unloaded
    auto& use = bin->addComponent<ct::Interactable>();
    use.hintText = "Throw the carton away";
    use.usableWhileHolding = true;
    use.interactionDistance = 3.0f;
    auto& tb = bin->addComponent<TrashBin>();
    tb.BinTransform = bin->findChild("BinTransform");
    use.onInteract.addListener(tb, [t = &tb] { t->DisposeCarton(); });
    gm.TrashBin = bin;
  }

  // ---- the laptop seat (the chair) and the till seat ----
  auto& laptopSeat = env.createChild("LaptopSeat");
  laptopSeat.transform().setLocalPosition(site.laptop - site.origin + ct::Vec3(0.2f, 0.9f, 0));
  laptopSeat.addComponent<ct::BoxCollider>(ct::Vec3(1.0f, 0.8f, 1.4f));
  auto& eye = laptopSeat.createChild("LaptopView");
  eye.transform().setPosition(site.laptop + ct::Vec3(1.0f, 1.35f, 0));
  eye.transform().setRotation(ct::eulerDeg(28.f, -90.f, 0.f));
  auto& stand = laptopSeat.createChild("LaptopStand");
  stand.transform().setPosition(site.laptop + ct::Vec3(1.8f, 0.05f, 0));
  auto& lseat = laptopSeat.addComponent<ct::DockSeat>();
  lseat.dockPoint = &eye;
  lseat.standPoint = &stand;
  lseat.hintText = "Sit at the laptop";
  lseat.interactionDistance = 3.0f;
  auto& lss = laptopSeat.addComponent<StoreSeat>();
  lseat.onDocked.addListener(lss, [x = &lss] { x->SitOnLaptop(); });
  lseat.onUndocked.addListener(lss, [x = &lss] { x->Undocked(); });
  gm.LaptopDock = &laptopSeat;
  site.laptopDesk = &laptopSeat;

  auto& tillSeat = env.createChild("TillSeat");
  tillSeat.setActive(false);  // offered once the market is open
  tillSeat.transform().setLocalPosition(site.counter - site.origin + ct::Vec3(0, 0.8f, 0));
  tillSeat.addComponent<ct::BoxCollider>(ct::Vec3(0.9f, 0.8f, 0.9f));
  auto& teye = tillSeat.createChild("TillView");
  teye.transform().setPosition(site.counter + ct::Vec3(0, 1.45f, 0.1f));
  teye.transform().setRotation(ct::eulerDeg(30.f, 180.f, 0.f));
  auto& tseat = tillSeat.addComponent<ct::DockSeat>();
  tseat.dockPoint = &teye;
  tseat.hintText = "Sit at the till";
  // The view turns over the counter and the queue, no further.
  tseat.lookYawLimit = 75.f;
  tseat.lookPitchRange = {-20.f, 70.f};
  auto& tss = tillSeat.addComponent<StoreSeat>();
  tseat.onDocked.addListener(tss, [x = &tss] { x->ManagerSitOnCounter(); });
  tseat.onUndocked.addListener(tss, [x = &tss] { x->UndockedFromManagerCounter(); });
  gm.ManagerModeCounterDock = &tillSeat;
  // Getting up from the till on the paying day: the seat shows this button while the player sits
  // there, where the hidden joystick was.
  ct::Ref<ct::DockSeat> tillRef(&tseat);
  ct::Ref<gameManager> gmRef(&gm);
  auto& leave = button(*hud.hud, "LeaveCheckoutButton", "Leave Till", at(0.f, 0.f).by(24.f, 84.f).sized(260.f, 72.f),
                       [tillRef, gmRef] {
                         if (gmRef) gmRef->buttonClick();
                         if (tillRef) tillRef->undock();
                       },
                       Style::Neutral);
  leave.gameObject().setActive(false);
  gm.LeaveCheckoutButton = &leave.gameObject();
  gm.PlayerData = hud.balance;

  // ---- the laptop panel ----
  storekit::buildLaptop(s, gm, env, lseat);
}

}  // namespace game::gameplay
