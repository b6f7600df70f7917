// The store's customer days (each level's file, level5.cpp, ..., names its day). Levels 5, 9 and 11: open the market, sit at the till and check out a
// queue of customers who walk in, take items off a rack and bring them to the counter (level 5
// pays the bills into the store's money). Level 12: shop as a customer with a basket and a
// shopping list, then scan and pay at the self-checkout.
//
// No bill can reach 100.00 (the keypad takes five characters): a customer takes at most three
// items and a basket holds at most fifteen, and no shelf price is above 4.00, so the largest
// bill is 60.00. kMaxBill below is checked against the catalogue when a level is built.
#include "content/store/customer_days.h"
#include "content/store/kit.h"
#include "content/kit/ui_kit.h"
#include "content/kit/world_kit.h"
#include "base/money.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/fpkit/fpkit.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "shell/game_manager.h"
#include "store/basket.h"
#include "store/cart.h"
#include "store/checkout.h"
#include "store/customers.h"
#include "store/interaction.h"
#include "store/items.h"
#include "store/keypad.h"
#include "store/levels.h"
#include "store/stock.h"

#include <fmt/format.h>

#include <memory>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace game::levels {

using namespace ui;

namespace {

constexpr int kRackProduct[4] = {2, 0, 7, 1};  // chips, apples, water, beef (as the restocking days left them)
constexpr int kMostItemsPerCustomer = 3;
constexpr int kBasketCapacity = static_cast<int>(StoreInteraction::kBasketCapacity);
constexpr double kMaxBill = 99.99;

// The highest shelf price of the catalogue.
double highestShelfPrice() {
  double hi = 0;
  for (int i = 0; i < storekit::kProductCount; ++i)
    for (bool refill : {false, true}) hi = std::max(hi, storekit::product(i, refill).shelf());
  return hi;
}

// ---------------------------------------------------------------- small scene helpers

// Shows the keypad while the card machine is up (its first child), hides it otherwise.
class KeypadPanelFollower : public ct::Component {
 public:
  ct::Ref<ct::GameObject> machine, panel;
  void update() override {
    if (!machine || !panel) return;
    auto* face = machine->child(0);
    const bool up = face && face->activeSelf();
    if (panel->activeSelf() != up) panel->setActive(up);
  }
};

// A queued customer's stand-in in the line outside; gone once the customer sets off.
class QueueStandIn : public ct::Component {
 public:
  ct::Ref<ct::GameObject> customer;
  void update() override {
    if (customer && customer->activeSelf()) gameObject().setActive(false);
  }
};

// Hands the player's basket to the kit's store additions once they exist.
class BasketHookup : public ct::Component {
 public:
  ct::Ref<ct::GameObject> basket, inside;
  void start() override {
    if (auto* si = StoreInteraction::instance.get()) {
      si->Basket = basket;
      si->BasketTransform = inside;
    }
  }
};

ct::GameObject& anchor(ct::GameObject& parent, const std::string& name, ct::Vec3 world, float yawDeg = 0) {
  auto& a = parent.createChild(name);
  a.transform().setPosition(world);
  a.transform().setRotation(ct::eulerDeg(0.f, yawDeg, 0.f));
  return a;
}

std::shared_ptr<const ct::AnimatorController> walkController() {
  static const auto c = [] {
    auto k = std::make_shared<ct::AnimatorController>();
    k->addBool("IsWalking");
    k->addState("Idle").addState("Walk");
    k->setEntryState("Idle");
    k->addTransition("Idle", "Walk").whenTrue("IsWalking");
    k->addTransition("Walk", "Idle").whenFalse("IsWalking");
    return k;
  }();
  return c;
}

ct::MaterialPtr shirtFor(int i) {
  static const ct::Color kShirts[] = {{0.30f, 0.50f, 0.80f, 1}, {0.80f, 0.40f, 0.35f, 1}, {0.35f, 0.65f, 0.40f, 1},
                                      {0.75f, 0.60f, 0.25f, 1}, {0.55f, 0.40f, 0.70f, 1}, {0.30f, 0.62f, 0.66f, 1}};
  static std::vector<ct::MaterialPtr> mats;
  if (mats.empty())
    for (size_t k = 0; k < std::size(kShirts); ++k)
      mats.push_back(ct::Material::create(fmt::format("CustomerShirt{}", k), kShirts[k]));
  return mats[static_cast<size_t>(i) % mats.size()];
}

// A low-poly walking person: legs and arms hang from hip and shoulder pivots that the walk cycle
// swings; a navigation agent moves it and its animator carries "IsWalking".
ct::GameObject& walker(ct::GameObject& parent, const std::string& name, ct::Vec3 feet, float yawDeg, int look) {
  const auto& m = storekit::Materials::get();
  const auto shirt = shirtFor(look);
  auto& o = parent.createChild(name);
  o.transform().setPosition(feet);
  o.transform().setRotation(ct::eulerDeg(0.f, yawDeg, 0.f));
  auto& wc = o.addComponent<WalkCycle>();
  for (float x : {-0.1f, 0.1f}) {
    auto& hip = o.createChild(x < 0 ? "LeftHip" : "RightHip");
    hip.transform().setLocalPosition({x, 0.9f, 0});
    world::box(hip, "Leg", {0, -0.45f, 0}, {0.16f, 0.9f, 0.2f}, m.rubber, world::None);
    (x < 0 ? wc.leftLimbs : wc.rightLimbs).emplace_back(&hip);
  }
  world::box(o, "Body", {0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, shirt, world::None);
  world::shape(o, "Head", ct::Shape::Sphere, {0, 1.68f, 0}, {0.3f, 0.32f, 0.3f}, m.person, world::None);
  for (float x : {-0.3f, 0.3f}) {
    auto& sh = o.createChild(x < 0 ? "LeftShoulder" : "RightShoulder");
    sh.transform().setLocalPosition({x, 1.48f, 0});
    world::box(sh, "Arm", {0, -0.29f, 0}, {0.12f, 0.58f, 0.14f}, shirt, world::None);
    (x < 0 ? wc.rightLimbs : wc.leftLimbs).emplace_back(&sh);  // arms swing against the legs
  }
  auto& agent = o.addComponent<ct::NavAgent>();
  agent.speed = 1.7f;
  agent.angularSpeed = 360.f;
  agent.stoppingDistance = 0.1f;
  o.addComponent<ct::Animator>(walkController());
  auto& col = o.addComponent<ct::BoxCollider>(ct::Vec3(0.6f, 1.8f, 0.6f), ct::Vec3(0, 0.9f, 0));
  col.isTrigger = true;  // walks through the player rather than shoving them
  o.addComponent<ct::Rigidbody>().isKinematic = true;
  return o;
}

// Shelf items a hand can take: a collider for the ray and the tap, tagged "Item".
void makeTakeable(const storekit::Rack& r, bool pickable) {
  for (auto* slot : r.slots) {
    auto* item = slot ? slot->child(0) : nullptr;
    if (!item) continue;
    item->setTag("Item");
    auto& col = item->addComponent<ct::BoxCollider>(ct::Vec3(0.28f, 0.32f, 0.24f), ct::Vec3(0, 0.16f, 0));
    col.isTrigger = true;  // carried in a basket, it must not push whoever carries it
    if (pickable) {
      auto& p = item->addComponent<ct::PickUpObject>();
      p.hintText = "Put in the basket";
      p.interactionDistance = 3.0f;
    }
  }
}

// The place on the rack whose items customers take, in slot order.
Placement& rackStock(const storekit::Rack& r) {
  auto& pl = r.root->addComponent<Placement>();
  for (auto* slot : r.slots) {
    pl.Positions.emplace_back(slot);
    if (auto* item = slot ? slot->child(0) : nullptr) pl.Items.emplace_back(item);
  }
  pl.ItemsPlaced = true;
  return pl;
}

// ---------------------------------------------------------------- the keypad and bill

struct CheckoutUi {
  ct::GameObject* canvas = nullptr;
  ct::TextLabel* bill = nullptr;
  ct::GameObject* keypadPanel = nullptr;
  Keypad* keypad = nullptr;
};

CheckoutUi checkoutUi(ct::GameObject& root, const std::string& billName, bool billAlwaysShown) {
  CheckoutUi out;
  auto& canvas = canvasRoot(root, "CheckoutCanvas", 30).gameObject();
  out.canvas = &canvas;

  // Left of where the keypad comes up, clear of the pause and objectives buttons.
  // Below the pointer arrow's place under the instruction bar.
  auto& billPanel = panel(canvas, billName + "Panel", at(1.f, 1.f).by(-420.f, -172.f).sized(300.f, 92.f),
                          ct::Color::hex(0x2F5D8A));
  billPanel.raycastTarget = false;
  label(billPanel.gameObject(), billName + "Caption", "Bill  $", at(0.f, 0.5f).by(16.f, 0.f).sized(120.f, 50.f),
        fonts::body, palette::onButton, ct::TextAlign::MiddleLeft);
  auto& bill = label(billPanel.gameObject(), billName, "0.00", at(1.f, 0.5f).by(-16.f, 0.f).sized(150.f, 60.f),
                     fonts::heading, palette::onButton, ct::TextAlign::MiddleRight);
  out.bill = &bill;
  if (!billAlwaysShown) billPanel.gameObject().setActive(true);

  // The card machine's keypad on the right: the typed amount over a 4 x 3 grid of keys.
  auto& kp = panel(canvas, "KeypadPanel", at(1.f, 0.f).by(-24.f, 16.f).sized(380.f, 600.f), ct::Color::hex(0x22262E))
                 .gameObject();
  out.keypadPanel = &kp;
  auto& keypad = canvas.addComponent<Keypad>();  // on the canvas: it runs while its panel is hidden
  out.keypad = &keypad;
  label(kp, "KeypadCaption", "Card Machine", at(0.5f, 1.f).by(0.f, -16.f).sized(340.f, 40.f), fonts::small + 2.f,
        ct::Color::hex(0xB8C4D0));
  auto& screen = panel(kp, "KeypadScreen", at(0.5f, 1.f).by(0.f, -64.f).sized(330.f, 76.f), ct::Color::hex(0x0F1216))
                     .gameObject();
  auto& display = label(screen, "KeypadDisplay", "0", center().sized(310.f, 60.f), fonts::heading, {1, 1, 1, 1});
  keypad.inputText = &display;
  // Digits, the decimal point, a key that takes the last character back and one that clears, OK.
  static const char* const kKeys[14] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0", "\u2190", "C", "OK"};
  const Place grid = at(0.5f, 0.f).by(0.f, 190.f);
  const ct::Vec2 cell{100.f, 70.f}, gap{12.f, 10.f};
  for (int i = 0; i < 14; ++i) {
    const std::string key = kKeys[i];
    Place where = gridSlot(grid, i, 3, 5, cell, gap).sized(cell.x, cell.y);
    if (key == "OK") {  // two keys wide, under the 0 and the arrow
      const Place a = gridSlot(grid, 13, 3, 5, cell, gap), b = gridSlot(grid, 14, 3, 5, cell, gap);
      where = a;
      where.by(0.5f * (a.offset.x + b.offset.x), a.offset.y).sized(2 * cell.x + gap.x, cell.y);
    }
    auto& b = button(kp, key == "\u2190" ? std::string("Keypad_Back") : "Keypad_" + key, key, where, {},
                     key == "OK" ? Style::Secondary : Style::Neutral);
    if (key == "OK") {
      bind(b, keypad, &Keypad::EnterAmount);
      b.isDefault = true;  // Enter pays
    } else if (key == "C") {
      bind(b, keypad, &Keypad::Clear);
    } else if (key == "\u2190") {
      bind(b, keypad, &Keypad::Backspace);
    } else {
      bind(b, keypad, &Keypad::OnButtonPress, key);
    }
    keypad.KeypadButtons.emplace_back(&b);
  }
  kp.setActive(false);

  auto note = [&](const std::string& name, const std::string& text, ct::Color c) -> ct::GameObject& {
    auto& p = panel(canvas, name, center().by(-120.f, 60.f).sized(460.f, 110.f), c);
    p.raycastTarget = false;
    label(p.gameObject(), name + "Text", text, center().sized(440.f, 90.f), fonts::heading, palette::onButton);
    p.gameObject().transform().setLocalScale(ct::Vec3(0.f));
    return p.gameObject();
  };
  keypad.Successful = &note("PaymentSuccessful", "Payment Successful", ct::Color::hex(0x3E9A55));
  keypad.InvalidAmount = &note("InvalidAmountPopup", "Invalid Amount", ct::Color::hex(0xC8443A));
  if (auto* t = keypad.InvalidAmount->findChild("InvalidAmountPopupText")) keypad.InvalidAmountText = t->getComponent<ct::TextLabel>();
  return out;
}

// The counter's card machine (the building's), its rest and raised poses; its screen (child 0)
// shows only while it is raised.
struct Machine {
  ct::GameObject* machine = nullptr;
  ct::GameObject* up = nullptr;
  ct::GameObject* rest = nullptr;
};
Machine cardMachine(const LevelSite& site, ct::GameObject& root) {
  const gameplay::StoreSite& st = *site.store;
  Machine m;
  ct::GameObject* counter = nullptr;
  if (auto* till = site.manager.ManagerModeCounterDock.get())
    if (auto* env = till->parent())
      if (auto* grounds = env->findChild("StoreGrounds"))
        if (auto* shop = grounds->findChild("Store")) counter = shop->findChild("Counter");
  m.machine = counter ? counter->findChild("CardMachine") : nullptr;
  if (m.machine && m.machine->child(0)) m.machine->child(0)->setActive(false);
  m.rest = &anchor(root, "CardMachineRest", m.machine ? m.machine->transform().position() : st.counter);
  m.up = &anchor(root, "CardMachineRaised", st.counter + ct::Vec3(0.25f, 1.25f, -0.55f), 180.f);
  return m;
}

// ---------------------------------------------------------------- customer-serving days

struct CustomerPlan {
  int rack;   // which rack the customer shops at
  int items;  // how many items they take
};

struct ServingDay {
  int index;
  std::vector<CustomerPlan> customers;
  bool passersBy;
};

const ServingDay& servingDay(int index) {
  static const ServingDay kDays[] = {
      {4, {{0, 2}, {0, 2}, {0, 2}}, false},
      {8, {{1, 2}, {2, 3}, {3, 2}}, false},
      {10, {{0, 2}, {1, 1}, {2, 2}, {3, 3}}, true},
  };
  for (const auto& d : kDays)
    if (d.index == index) return d;
  return kDays[0];
}

// Racks standing on a day: rack k was bought at index kRackBought[k] and stocked by the next day.
bool rackStands(int k, int index) {
  constexpr int kRackStocked[4] = {3, 5, 6, 7};
  return kRackStocked[k] < index;
}

}  // namespace

void buildServingDay(const LevelSite& site, int index) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;
  const ServingDay& day = servingDay(index);
  const double shelfMax = highestShelfPrice();
  for (const auto& c : day.customers)
    if (c.items > kMostItemsPerCustomer || c.items * shelfMax > kMaxBill)
      ct::log::error("store level {}: a customer's bill could reach 100.00", index + 1);

  // ---- racks, each with the volume in front of it where customers take items ----
  std::array<Placement*, 4> stock{};
  for (int k = 0; k < 4; ++k) {
    if (!rackStands(k, index)) continue;
    auto r = storekit::rack(root, fmt::format("Rack{}", k), st.rack[k], kRackProduct[k]);
    makeTakeable(r, false);
    stock[k] = &rackStock(r);
    auto& vol = world::trigger(root, fmt::format("Rack{}CustomerVolume", k), st.spot[k] + ct::Vec3(0, 1, 0),
                               {2.0f, 2.0f, 1.0f});
    auto& rt = vol.addComponent<RackTrigger>();
    rt.placement = stock[k];
    rt.TagToCompare = "FruitCustomer";
  }

  // ---- the counter: where baskets and items go, the arrival volume ----
  auto& mc = root.addComponent<ManagerModeCounterManager>();
  mc.CustomerBasketPosition = &anchor(root, "CustomerBasketPosition", st.counter + ct::Vec3(-1.05f, 1.08f, -1.1f));
  mc.ItemsCounterPosition = &anchor(root, "ItemsCounterPosition", st.counter + ct::Vec3(-0.2f, 1.06f, -0.95f), 180.f);
  mc.ItemsScannedPosition = &anchor(root, "ItemsScannedPosition", st.counter + ct::Vec3(0.85f, 1.06f, -0.95f));
  mc.CounterDock = site.manager.ManagerModeCounterDock.get();
  auto& arrival = world::trigger(root, "CashCounterTrigger", st.counter + ct::Vec3(-0.5f, 1, -2.3f), {1.8f, 2, 1.0f});
  arrival.addComponent<CashCounterTrigger>();
  if (auto* c = arrival.getComponent<ct::Collider>()) c->setEnabled(false);
  const Machine machine = cardMachine(site, root);
  mc.CardMachine = machine.machine;
  mc.CardMachinePickupPosition = machine.up;
  mc.CardMachinePuBackPosition = machine.rest;
  root.addComponent<ItemsRemovalInteraction>();
  // The till's view takes in the counter and the customer across it.
  if (auto* till = site.manager.ManagerModeCounterDock.get())
    if (auto* view = till->findChild("TillView")) {
      view->transform().setPosition(st.counter + ct::Vec3(0, 1.6f, 0.5f));
      view->transform().setRotation(ct::eulerDeg(16.f, 180.f, 0.f));
    }

  const CheckoutUi ui = checkoutUi(root, "BillTotal", true);
  mc.TotalTxt = ui.bill;
  auto& follow = root.addComponent<KeypadPanelFollower>();
  follow.machine = machine.machine;
  follow.panel = ui.keypadPanel;

  // ---- the queue: customers wait in a line outside until their turn ----
  auto& dc = root.addComponent<DealingCustomers>();
  dc.CustomersToDeal = static_cast<int>(day.customers.size());
  dc.CounterTrigger = &arrival;
  // Seated at the till the player only scans and types: the movement controls go away.
  dc.ControlsToDeactivate = site.manager.MovementButtons;
  // Under the balance and the clock in the left column, so the "+ $100" button stays free.
  auto& counterPanel = panel(*ui.canvas, "CustomerCounter", at(0.f, 1.f).by(20.f, -248.f).sized(300.f, 80.f),
                             ct::Color::hex(0x2F5D8A));
  counterPanel.raycastTarget = false;
  label(counterPanel.gameObject(), "CustomerCounterCaption", "Served", at(0.f, 0.5f).by(16.f, 0.f).sized(120.f, 50.f),
        fonts::body, palette::onButton, ct::TextAlign::MiddleLeft);
  dc.ServedCustomersText = &label(counterPanel.gameObject(), "ServedCustomersText", "0",
                                  at(1.f, 0.5f).by(-100.f, 0.f).sized(60.f, 60.f), fonts::heading, palette::onButton,
                                  ct::TextAlign::MiddleRight);
  dc.TotalCustomersText = &label(counterPanel.gameObject(), "TotalCustomersText", "/ 0",
                                 at(1.f, 0.5f).by(-16.f, 0.f).sized(80.f, 60.f), fonts::heading, palette::onButton,
                                 ct::TextAlign::MiddleLeft);
  counterPanel.gameObject().setActive(false);
  dc.CustomerCounter = &counterPanel.gameObject();
  if (index >= 8) {  // the days that show the Tasks button
    gameManager* gmp = &site.manager;
    ct::Ref<gameManager> gmRef(gmp);
    ct::Ref<DealingCustomers> dcRef(&dc);
    ct::Ref<ManagerModeCounterManager> mcRef(&mc);
    auto satOnce = std::make_shared<bool>(false);
    storekit::dayTasks(
        root, *gmp,
        {{"Turn the sign by the door to Open", [gmRef] { return gmRef && gmRef->MarketOpened; }, {}},
         {"Sit at the till",
          [mcRef, dcRef, satOnce] {
            *satOnce = *satOnce || (mcRef && mcRef->ManagerAtCounter) || (dcRef && dcRef->CustomersDealed > 0);
            return *satOnce;
          },
          {}},
         {"Serve the customers at the till", [dcRef] { return dcRef && dcRef->CustomersDealed >= dcRef->CustomersToDeal; },
          [dcRef] { return dcRef ? fmt::format("{}/{}", dcRef->CustomersDealed, dcRef->CustomersToDeal) : std::string(); }}});
  }
  if (auto* sign = site.manager.OpenClose.get())
    if (auto* moc = sign->getComponent<MarketOpenClose>()) {
      ct::Ref<DealingCustomers> self(&dc);
      moc->onMarketOpened.addListener(dc, [self] {
        if (self && DealingCustomers::instance.get() == self.get()) self->releaseFront();
      });
    }

  auto& counterSpot = anchor(root, "CustomerCounterPosition", st.counter + ct::Vec3(-0.5f, 0, -2.3f));
  auto& exitSpot = anchor(root, "CustomerExitPosition", st.at(-9.0f, 0, -15.f));
  const auto& m = storekit::Materials::get();
  for (size_t i = 0; i < day.customers.size(); ++i) {
    const CustomerPlan& plan = day.customers[i];
    // The line waits inside by the door, in view of the till, beyond the counter's end from the
    // door: who has paid walks from the counter to the door without crossing it.
    const ct::Vec3 wait = st.at(6.4f + 0.75f * static_cast<float>(i), 0, -5.3f);
    auto& c = walker(root, fmt::format("Customer{}", i + 1), wait, 60.f, static_cast<int>(i) + index);
    c.setTag("FruitCustomer");
    c.setActive(false);
    auto& ai = c.addComponent<CustomerAI>();
    ai.ItemsQuantityToPick = plan.items;
    ai.rackPosition = &anchor(root, fmt::format("Customer{}RackPosition", i + 1), st.spot[plan.rack]);
    ai.counterPosition = &counterSpot;
    ai.exitPosition = &exitSpot;
    auto& basket = c.createChild("CustomerBasket");
    basket.transform().setLocalPosition({0.32f, 0.85f, 0.25f});
    world::box(basket, "BasketBottom", {0, 0, 0}, {0.42f, 0.04f, 0.3f}, m.closedRed, world::None);
    for (float x : {-0.2f, 0.2f}) world::box(basket, "BasketSide", {x, 0.1f, 0}, {0.02f, 0.2f, 0.3f}, m.closedRed, world::None);
    for (float z : {-0.14f, 0.14f}) world::box(basket, "BasketSide", {0, 0.1f, z}, {0.42f, 0.2f, 0.02f}, m.closedRed, world::None);
    ai.CustomerBasket = &basket;
    // Inside the basket, on its floor (in the basket's own frame: the customer stands turned).
    auto& inside = basket.createChild("PickedItemsPosition");
    inside.transform().setLocalPosition({0, 0.03f, 0});
    ai.PickedItemsPosition = &inside;
    auto& bag = world::box(c, "ShoppingBag", {-0.34f, 0.7f, 0.1f}, {0.3f, 0.36f, 0.16f}, m.carton, world::None);
    bag.setActive(false);
    ai.ShoppingBag = &bag;
    dc.Customers.emplace_back(&c);
    // Who is waiting is seen in the line outside.
    auto& standIn = storekit::person(root, fmt::format("Customer{}Waiting", i + 1), wait, 60.f, shirtFor(static_cast<int>(i) + index));
    standIn.addComponent<QueueStandIn>().customer = &c;
  }
  // Everyone in the line holds still; only the released customer walks.
  (void)stock;

  // ---- on the busiest day, people stroll along the street ----
  if (day.passersBy) {
    auto& street = root.createChild("Street");
    auto& tmpl = walker(street, "PasserBy", st.at(-10, 0, -11), 0.f, 3);
    tmpl.setTag("Customer");
    tmpl.setActive(false);
    auto& wander = tmpl.addComponent<Wanderer>();
    auto& sp = street.createChild("CustomerSpawner");
    sp.transform().setPosition(st.at(-11.f, 0, -10.f));
    auto& spawner = sp.addComponent<CustomerSpawner>();
    spawner.customerTemplate = &tmpl;
    spawner.spawnInterval = 5.f;
    spawner.maxCustomers = 10;
    const ct::Vec3 points[] = {{-11, 0, -11}, {-6, 0, -13}, {3, 0, -12.5f}, {10, 0, -11}, {11, 0, -8}, {-10, 0, -8}};
    for (size_t i = 0; i < std::size(points); ++i) {
      auto& w = anchor(street, fmt::format("StreetWaypoint{}", i), st.origin + points[i]);
      spawner.waypoints.emplace_back(&w);
      wander.waypoints.emplace_back(&w);
    }
  }
}

// ---------------------------------------------------------------- the customer's own shopping

namespace {

struct ListEntry {
  int rack;
  int quantity;
};
constexpr ListEntry kShoppingList[] = {{1, 2}, {0, 1}, {2, 2}, {3, 1}};  // apples, chips, water, beef

}  // namespace

void buildShoppingDay(const LevelSite& site, int index) {
  const gameplay::StoreSite& st = *site.store;
  ct::GameObject& root = site.root;
  gameManager& gm = site.manager;
  const auto& m = storekit::Materials::get();
  if (kBasketCapacity * highestShelfPrice() > kMaxBill)
    ct::log::error("store level {}: a full basket could reach 100.00", index + 1);

  auto& lc = root.addComponent<LevelController>();
  auto& lui = root.addComponent<LevelUI>();
  root.addComponent<BasketFullPrompt>();
  std::vector<LevelController::LevelRequirement> list;

  // ---- the racks, every item takeable ----
  std::array<storekit::Rack, 4> racks;
  for (int k = 0; k < 4; ++k) {
    racks[k] = storekit::rack(root, fmt::format("Rack{}", k), st.rack[k], kRackProduct[k]);
    makeTakeable(racks[k], true);
    anchor(root, fmt::format("Rack{}Front", k), st.spot[k]);  // where a shopper stands to reach it
  }

  // ---- the way in: the volume shows the baskets by the door ----
  auto& arrow = storekit::marker(root, "MarketEntranceArrow", st.entrance, 2.9f);
  auto& enter = world::trigger(root, "MarketEntranceTrigger", st.at(0, 1, -4.6f), {3.2f, 2.0f, 1.2f});
  enter.addComponent<MarketEnterTrigger>().ArrowIndication = &arrow;
  auto& baskets = root.createChild("PickableBaskets");
  // On a stand by the door, at hand height.
  world::box(root, "BasketStand", st.at(-3.7f, 0.4f, -3.6f), {1.4f, 0.8f, 0.6f}, m.doorFrame);
  for (int i = 0; i < 2; ++i) {
    auto& b = baskets.createChild("Basket");
    b.transform().setPosition(st.at(-3.4f - 0.6f * static_cast<float>(i), 0.82f, -3.6f));  // clear of the open door leaf
    world::box(b, "BasketBottom", {0, 0, 0}, {0.44f, 0.04f, 0.32f}, m.closedRed, world::None);
    for (float x : {-0.21f, 0.21f}) world::box(b, "BasketSide", {x, 0.11f, 0}, {0.02f, 0.22f, 0.32f}, m.closedRed, world::None);
    for (float z : {-0.15f, 0.15f}) world::box(b, "BasketSide", {0, 0.11f, z}, {0.44f, 0.22f, 0.02f}, m.closedRed, world::None);
    b.addComponent<ct::BoxCollider>(ct::Vec3(0.5f, 0.3f, 0.4f), ct::Vec3(0, 0.1f, 0));
    auto& pick = b.addComponent<ct::PickUpObject>();
    pick.hintText = "Pick up the basket";
    pick.interactionDistance = 3.0f;
    b.setActive(false);
    gm.PickableBaskets.emplace_back(&b);
  }
  world::label(baskets, "Baskets", 1.6f);

  // The basket the player carries, low on the right of the view; items fly into it.
  if (auto* player = gm.Player.get()) {
    auto& pb = player->createChild("PlayerBasket");
    pb.transform().setLocalPosition({0.38f, 0.95f, 0.5f});
    world::box(pb, "BasketBottom", {0, 0, 0}, {0.44f, 0.04f, 0.32f}, m.closedRed, world::None);
    world::box(pb, "BasketHandle", {0, 0.3f, 0}, {0.03f, 0.03f, 0.3f}, m.closedRed, world::None);
    world::box(pb, "BasketRim", {0, 0.22f, 0}, {0.44f, 0.02f, 0.32f}, m.closedRed, world::None);
    auto& inside = pb.createChild("BasketInside");
    inside.transform().setLocalPosition({0, 0.06f, 0});
    pb.setActive(false);
    gm.PlayerBasket = &pb;
    auto& hook = root.addComponent<BasketHookup>();
    hook.basket = &pb;
    hook.inside = &inside;
  }

  // ---- the shopping-list strip along the top, and the objectives panel behind the button ----
  auto& canvas = canvasRoot(root, "ShoppingCanvas", 25).gameObject();
  auto& strip = panel(canvas, "ShoppingListStrip", at(0.5f, 1.f).by(0.f, -100.f).sized(800.f, 96.f),
                      ct::Color::hex(0x2F5D8A));
  strip.raycastTarget = false;
  lc.TopGridPanel = &strip.gameObject();
  auto objectives = popup(canvas, "ShoppingListPanel", "Shopping List", "", {PopupButtons::Ok, "Close", "", "", {700.f, 480.f}});
  bind(*objectives.ok, lc, &LevelController::CloseObjectives);
  lc.ObjectivesPanel = objectives.root;
  lc.UIToDeactivate = {gm.hud, &strip.gameObject()};
  const int n = static_cast<int>(std::size(kShoppingList));
  for (int j = 0; j < n; ++j) {
    const ListEntry& e = kShoppingList[j];
    const auto& p = storekit::product(kRackProduct[e.rack], false);
    list.push_back({kRackProduct[e.rack] + 1, e.quantity});
    // On the dark strip: a tick that turns green, its count beside it (the tile's first child), the name.
    auto& entry = group(strip.gameObject(), fmt::format("ListEntry{}", j), rowSlot(center(), j, n, 186.f, 10.f).sized(186.f, 80.f));
    auto& tile = image(entry, fmt::format("ListTile{}", j), "circle", at(0.f, 0.5f).by(6.f, 0.f).sized(40.f, 40.f));
    tile.raycastTarget = false;
    auto& count = label(tile.gameObject(), fmt::format("ListTile{}Count", j), "0", at(1.f, 0.5f).by(36.f, 0.f).sized(34.f, 50.f),
                        fonts::heading, {1, 1, 1, 1}, ct::TextAlign::MiddleCenter);
    label(entry, fmt::format("ListTile{}Name", j), fmt::format("{} x{}", p.name, e.quantity),
          at(0.f, 0.5f).by(86.f, 0.f).sized(98.f, 44.f), fonts::small - 2.f, palette::onButton, ct::TextAlign::MiddleLeft);
    lc.ItemsinGrid.emplace_back(&tile.gameObject());
    lui.itemTexts.emplace_back(&count);
    // In the panel: a row per entry with its bar, green once enough are in the basket.
    auto& row = group(*objectives.panel, fmt::format("ListRow{}", j),
                      at(0.5f, 1.f).by(0.f, -100.f - 48.f * static_cast<float>(j)).sized(560.f, 44.f));
    label(row, fmt::format("ListRow{}Name", j), fmt::format("{}  x{}  ($ {} each)", p.name, e.quantity, money::label(p.shelf())),
          at(0.f, 0.5f).by(10.f, 0.f).sized(380.f, 44.f), fonts::small + 2.f, palette::ink, ct::TextAlign::MiddleLeft);
    auto& bar = panel(row, fmt::format("ListRow{}Bar", j), at(1.f, 0.5f).by(-10.f, 0.f).sized(140.f, 22.f), {1, 1, 1, 1});
    lc.ObjectivesBarUI.emplace_back(&bar);
    lc.Racks.emplace_back(racks[e.rack].root);
  }
  lc.PendingMark = "circle";
  lc.ReachedMark = "tick";
  lc.setLevel(index + 1, list);
  if (objectives.message) objectives.message->gameObject().setActive(false);

  // ---- the entrance doors close behind the shopper ----
  if (auto* sign = gm.OpenClose.get())
    if (auto* moc = sign->getComponent<MarketOpenClose>())
      if (auto* left = moc->MarketDoor.get()) {
        // The closed leaves keep the shopper in until the checkout; no extra blocking volumes.
        lc.LeftDoor = left->swing();
        if (auto* doors = left->gameObject().parent())
          if (auto* right = doors->findChild("RightDoor")) lc.RightDoor = right->getComponent<ct::SwingDoor>();
      }

  // ---- the self-checkout at the counter ----
  auto& cc = root.addComponent<CashCounterManager>();
  const CheckoutUi ui = checkoutUi(root, "CheckoutBill", true);
  cc.TotalTxt = ui.bill;
  cc.KeypadPanel = ui.keypadPanel;
  cc.TouchControlsCanvas = gm.TouchControls;
  const Machine machine = cardMachine(site, root);
  cc.CardMachine = machine.machine;
  cc.CardMachinePickupPosition = machine.up;
  cc.CardMachinePuBackPosition = machine.rest;
  auto& follow = root.addComponent<KeypadPanelFollower>();
  follow.machine = machine.machine;
  follow.panel = ui.keypadPanel;
  root.addComponent<ItemsRemovalInteraction>();
  ui.bill->gameObject().parent()->setActive(false);  // comes up at the checkout

  auto& seatObj = root.createChild("CheckoutSeat");
  seatObj.transform().setPosition(st.counter + ct::Vec3(0, 0.8f, 0));
  seatObj.addComponent<ct::BoxCollider>(ct::Vec3(0.9f, 0.8f, 0.9f));
  auto& eye = seatObj.createChild("CheckoutView");
  eye.transform().setPosition(st.counter + ct::Vec3(0, 1.6f, 0.5f));
  eye.transform().setRotation(ct::eulerDeg(16.f, 180.f, 0.f));
  auto& seat = seatObj.addComponent<ct::DockSeat>();
  seat.dockPoint = &eye;
  seat.hintText = "Sit at the checkout";
  // Seated, the view turns over the counter, so the crosshair scans what is on it.
  seat.lookYawLimit = 60.f;
  seat.lookPitchRange = {-10.f, 70.f};
  auto& ss = seatObj.addComponent<StoreSeat>();
  ss.BasketPosition = &anchor(root, "CheckoutBasketPosition", st.counter + ct::Vec3(-1.05f, 1.08f, -0.95f));
  ss.ItemPosition = &anchor(root, "CheckoutItemPosition", st.counter + ct::Vec3(-0.2f, 1.06f, -0.95f));
  ss.ItemScannedPosition = &anchor(root, "CheckoutScannedPosition", st.counter + ct::Vec3(0.85f, 1.06f, -0.95f));
  ss.Cashier = &storekit::person(root, "Cashier", st.counter + ct::Vec3(0.6f, 0, 0.3f), 180.f, m.shirt);
  for (int i = 0; i < 2; ++i) {
    auto& fig = storekit::person(root, fmt::format("CounterCustomer{}", i), st.counter + ct::Vec3(-0.4f, 0, -2.2f), 0.f,
                                 shirtFor(i + 2));
    fig.setActive(false);
    ss.CustomerCharacters.emplace_back(&fig);
  }
  ss.UIToDisable = {&strip.gameObject()};
  seat.onDocked.addListener(ss, [x = &ss] { x->SwitchToCashier(); });
  seatObj.setActive(false);
  gm.CounterDock = &seatObj;
  cc.CounterDock = &seatObj;
  // Shown when the player sits down: the scan area on the counter.
  auto& cube = world::box(root, "CounterCube", st.counter + ct::Vec3(-0.2f, 1.03f, -0.95f), {0.5f, 0.01f, 0.4f},
                          m.spot, world::None);
  cube.setActive(false);
  lc.CounterCube = &cube;
  auto& cashArrow = storekit::marker(root, "CashCounterArrow", st.counter, 2.4f);
  cashArrow.setActive(false);
  if (auto* till = gm.ManagerModeCounterDock.get())
    if (auto* env = till->parent())
      if (auto* grounds = env->findChild("StoreGrounds"))
        if (auto* shop = grounds->findChild("Store"))
          if (auto* counter = shop->findChild("Counter")) {
            auto& cart = root.addComponent<CartManager>();
            cart.CashCounter = counter;
            cart.CashCounterArrowIndication = &cashArrow;
          }
  // The bill panel shows once the player is at the checkout.
  class BillShow : public ct::Component {
   public:
    ct::Ref<ct::GameObject> panel, seat;
    void update() override {
      auto* s = seat ? seat->getComponent<ct::DockSeat>() : nullptr;
      if (panel && s && s->isDocked() && !panel->activeSelf()) panel->setActive(true);
    }
  };
  auto& bs = root.addComponent<BillShow>();
  bs.panel = ui.bill->gameObject().parent();
  bs.seat = &seatObj;
}

// ---------------------------------------------------------------- routes

namespace {

// Each serving day: open the market, sit at the till, then per customer tap every item and pay.
std::vector<RouteStep> servingRoute(int index) {
  std::vector<RouteStep> r;
  r.push_back({RouteStep::Use, "OpenCloseSign"});
  r.push_back({RouteStep::Use, "TillSeat"});
  const ServingDay& day = servingDay(index);
  for (size_t i = 0; i < day.customers.size(); ++i) {
    for (int k = 0; k < day.customers[i].items; ++k) {
      r.push_back({RouteStep::Tap, "ItemsCounterPosition"});
      if (i == 0 && k == 0) r.push_back({RouteStep::Shot, index == 10 ? "store11_queue.png" : index == 4 ? "store5_queue.png" : "store9_counter.png"});
    }
    r.push_back({RouteStep::Type, "BillTotal"});
    if (i == 0) r.push_back({RouteStep::Shot, index == 4 ? "store5_keypad.png" : index == 8 ? "store9_keypad.png" : "store11_keypad.png"});
  }
  return r;
}

}  // namespace

const std::vector<RouteStep>& servingDayRoute(int index) {
  static std::vector<RouteStep> r4 = servingRoute(4), r8 = servingRoute(8), r10 = servingRoute(10);
  return index == 4 ? r4 : index == 8 ? r8 : r10;
}

const std::vector<RouteStep>& shoppingDayRoute() {
  static const std::vector<RouteStep> r = [] {
    // In, a basket, a look at the list behind the Tasks button, then the shopping.
    std::vector<RouteStep> v = {{RouteStep::Reach, "MarketEntranceTrigger"}, {RouteStep::Use, "Basket"},
                                {RouteStep::Press, "ObjectivesButton"},        {RouteStep::Shot, "store12_list_panel.png"},
                                {RouteStep::Press, "ShoppingListPanel_OK"}};
    static std::vector<std::string> names;
    names.reserve(32);
    int itemsTaken = 0;
    for (const auto& e : kShoppingList) {
      names.push_back(fmt::format("Rack{}Front", e.rack));
      for (int q = 0; q < e.quantity; ++q) names.push_back(fmt::format("Rack{}Item{}", e.rack, q));
    }
    for (const auto& n : names) {
      if (n.ends_with("Front")) {
        v.push_back({RouteStep::Reach, n});
        continue;
      }
      v.push_back({RouteStep::Use, n});
      if (++itemsTaken == 3) v.push_back({RouteStep::Shot, "store12_shopping_list.png"});
    }
    v.push_back({RouteStep::Shot, "store12_list_done.png"});
    v.push_back({RouteStep::Use, "CheckoutSeat"});
    for (int i = 0; i < itemsTaken; ++i) v.push_back({RouteStep::Tap, "CheckoutItemPosition"});
    v.push_back({RouteStep::Type, "CheckoutBill"});
    v.push_back({RouteStep::Shot, "store12_keypad.png"});
    return v;
  }();
  return r;
}

}  // namespace game::levels
