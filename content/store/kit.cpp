/*
 * Builds the reusable pieces of the store levels: shared materials, product and furniture tables,
 * the ordering laptop, racks, cartons with their placement spots, cutscenes, popups, the task list
 * and simple people. The pieces are wired to one another by pointer, so build order matters. A
 * rack's slots feed a spot, the spot's object is handed to a carton, and the cartons go to the
 * open-box button. The product index ties the catalogue cards, rack stock and carton contents
 * together. Many objects start inactive and wait for the level or a manager to show them.
 */
#include "content/store/kit.h"

#include "content/kit/world_kit.h"
#include "base/careers.h"
#include "base/money.h"
#include "base/progress.h"
#include "platform/fpkit/fpkit.h"
#include "platform/physics/physics.h"
#include "platform/timeline/cutscene.h"
#include "platform/tween/tween.h"
#include "shell/game_manager.h"
#include "store/day_tasks.h"
#include "store/items.h"
#include "store/laptop.h"
#include "store/stock.h"

#include <fmt/format.h>

namespace game::storekit {

using namespace ui;

// The set is built by the first call and kept in a static, so later calls return the same
// materials. Recolouring one at run time would therefore change whatever else shares it.
const Materials& Materials::get() {
  static const Materials m = [] {
    auto c = [](const char* n, ct::Color col) { return ct::Material::create(n, col); };
    Materials q;
    q.shopWall = c("ShopWall", {0.76f, 0.83f, 0.87f, 1});
    q.shopFloor = ct::Material::create("ShopFloor", {1, 1, 1, 1});
    q.shopFloor->mainTexture = ct::Texture::make("ShopFloorTex", ct::TextureKind::Checker, {0.74f, 0.76f, 0.80f, 1},
                                                 {0.56f, 0.60f, 0.67f, 1}, 8);
    // Repeats the checker five times one way and four the other, so a large floor doesn't stretch
    // one copy of the texture.
    q.shopFloor->mainTextureScale = {5, 4};
    q.roofTrim = c("RoofTrim", {0.22f, 0.45f, 0.62f, 1});
    q.awning = c("Awning", {0.86f, 0.30f, 0.26f, 1});
    q.signBoard = c("SignBoard", {0.18f, 0.40f, 0.58f, 1});
    q.glass = c("Glass", {0.62f, 0.82f, 0.92f, 1});
    q.doorFrame = c("DoorFrame", {0.32f, 0.36f, 0.42f, 1});
    q.rubber = c("Rubber", {0.18f, 0.18f, 0.2f, 1});
    q.till = c("Till", {0.25f, 0.27f, 0.30f, 1});
    q.cardMachine = c("CardMachine", {0.12f, 0.13f, 0.15f, 1});
    q.keypad = c("KeypadBody", {0.40f, 0.42f, 0.46f, 1});
    q.key = c("Key", {0.92f, 0.92f, 0.90f, 1});
    q.chair = c("Chair", {0.20f, 0.36f, 0.56f, 1});
    q.laptop = c("Laptop", {0.28f, 0.30f, 0.34f, 1});
    q.fridge = c("Fridge", {0.90f, 0.93f, 0.95f, 1});
    q.bin = c("Bin", {0.25f, 0.52f, 0.32f, 1});
    q.binLid = c("BinLid", {0.18f, 0.40f, 0.24f, 1});
    // Unlit, like the spot, marker and garbage light below: these keep their full colour whatever
    // the scene lighting, so they stand out as lamps or pointers.
    q.lamp = ct::Material::create("Lamp", {1.0f, 0.95f, 0.75f, 1}, ct::ShaderKind::Unlit);
    q.leaves = c("Leaves", {0.30f, 0.58f, 0.28f, 1});
    q.openGreen = c("OpenGreen", {0.20f, 0.70f, 0.32f, 1});
    q.closedRed = c("ClosedRed", {0.85f, 0.22f, 0.20f, 1});
    q.carton = c("Carton", {0.76f, 0.58f, 0.36f, 1});
    q.cartonOpen = c("CartonOpen", {0.66f, 0.48f, 0.28f, 1});
    q.tape = c("Tape", {0.86f, 0.76f, 0.52f, 1});
    q.spot = ct::Material::create("Spot", {0.98f, 0.80f, 0.22f, 1}, ct::ShaderKind::Unlit);
    q.marker = ct::Material::create("Marker", {1.0f, 0.72f, 0.12f, 1}, ct::ShaderKind::Unlit);
    q.garbage = c("Garbage", {0.45f, 0.40f, 0.34f, 1});
    q.garbageLight = ct::Material::create("GarbageLight", {1.0f, 0.9f, 0.3f, 1}, ct::ShaderKind::Unlit);
    q.broomStick = c("BroomStick", {0.70f, 0.50f, 0.30f, 1});
    q.broomHead = c("BroomHead", {0.85f, 0.72f, 0.30f, 1});
    q.rackFrame = c("RackFrame", {0.50f, 0.56f, 0.62f, 1});
    q.person = c("Skin", {0.93f, 0.76f, 0.62f, 1});
    q.shirt = c("Shirt", {0.30f, 0.50f, 0.80f, 1});
    q.shirt2 = c("Shirt2", {0.80f, 0.40f, 0.35f, 1});
    return q;
  }();
  return m;
}

// Looks up a product by zero-based index. The second number in a row is the shelf price in cents,
// and must stay a quarter of the carton price for the margin to hold. Apples: a carton costs 10
// and holds six at 2.50, which sell for 15, so 5 of the 15 is profit. Rows are returned by
// reference to static data, so callers may keep them.
const Product& product(int i, bool refill) {
  // A carton costs four items' shelf price: each item sold earns a third of its price.
  static const Product kProducts[kProductCount] = {
      {"Apples", 10, 250, {0.86f, 0.18f, 0.16f, 1}, ct::Shape::Sphere},
      {"Beef", 16, 400, {0.70f, 0.22f, 0.26f, 1}, ct::Shape::Box},
      {"Chips", 12, 300, {0.98f, 0.78f, 0.16f, 1}, ct::Shape::Box},
      {"Coffee", 8, 200, {0.42f, 0.26f, 0.16f, 1}, ct::Shape::Cylinder},
      {"Chicken", 12, 300, {0.96f, 0.86f, 0.70f, 1}, ct::Shape::Box},
      {"Eggs", 6, 150, {0.98f, 0.96f, 0.88f, 1}, ct::Shape::Box},
      {"Bread", 6, 150, {0.84f, 0.62f, 0.34f, 1}, ct::Shape::Capsule},
      {"Water", 8, 200, {0.40f, 0.70f, 0.95f, 1}, ct::Shape::Cylinder},
  };
  static const Product kPotatoes{"Potatoes", 6, 150, {0.72f, 0.56f, 0.32f, 1}, ct::Shape::Sphere};
  // Tested before the clamp, so the swap applies to index 7 alone: with refill set, 7 gives
  // Potatoes instead of Water, while an index past the table still falls back to its last row.
  if (refill && i == 7) return kPotatoes;
  // An index out of range is pulled to the nearest end rather than reading outside the table: -1
  // gives Apples.
  return kProducts[std::clamp(i, 0, kProductCount - 1)];
}

// The index is clamped like a product's, so a negative one yields the Snack Rack. The row order is
// also the order of the furniture cards on the laptop.
const Furniture& furniture(int i) {
  static const Furniture kFurniture[kFurnitureCount] = {
      {"Snack Rack", 150}, {"Fruit Rack", 100}, {"Drinks Rack", 100},
      {"Meat Rack", 100},  {"Freezer", 300},    {"Display Table", 120},
  };
  return kFurniture[std::clamp(i, 0, kFurnitureCount - 1)];
}

// ---------------------------------------------------------------- the laptop

namespace {

// A category tab: its first child is the selected marker (a bar under the label).
ct::Button& categoryTab(ct::GameObject& parent, const std::string& name, const std::string& text, const Place& where) {
  // The button gets no caption of its own; the text is added as a separate label after the marker,
  // which keeps the marker in first place. Creating the label earlier would break code that finds
  // the marker by child position.
  auto& b = button(parent, name, "", where, {}, Style::Neutral);
  auto& mark = panel(b.gameObject(), name + "Selected", at(0.5f, 0.f).by(0.f, 4.f).sized(180.f, 8.f), palette::accent);
  mark.gameObject().setActive(false);
  label(b.gameObject(), name + "Text", text, center().sized(190.f, 40.f), fonts::button, palette::onButton);
  return b;
}

// A catalogue card: child 0 its picture and name, child 1 the add button, child 2 the purchased
// badge (in the add button's place: a bought entry is not offered again). `detail` is a second
// line under the price (a carton's cost per item against its shelf price).
ct::Button& entryCard(ct::GameObject& grid, const std::string& name, const std::string& title,
                      const std::string& priceLine, const std::string& detail, ct::Color swatch, const Place& where) {
  auto& card = panel(grid, name + "Card", where, ct::Color::hex(0xFFFFFF)).gameObject();
  // Everything to do with the picture goes inside this one group, so it counts as a single child.
  // Adding another direct child to the card before the button or the badge would shift their
  // positions.
  auto& pic = group(card, name + "Picture", fillParent());
  panel(pic, name + "Swatch", at(0.5f, 1.f).by(0.f, -10.f).sized(64.f, 36.f), swatch);
  label(pic, name + "Name", title, at(0.5f, 1.f).by(0.f, -48.f).sized(170.f, 28.f), fonts::small + 2.f);
  label(pic, name + "Price", priceLine, at(0.5f, 1.f).by(0.f, -74.f).sized(170.f, 24.f), fonts::small, palette::inkSoft);
  // Furniture passes an empty detail and gets no third line; an empty label is not created for it.
  if (!detail.empty())
    label(pic, name + "Detail", detail, at(0.5f, 1.f).by(0.f, -97.f).sized(172.f, 20.f), fonts::small - 5.f,
          palette::inkSoft);
  // The name matters beyond this line: the label lookup just below relies on the button naming its
  // label after itself with "Label" added. If no such child is found, the text keeps its normal
  // size.
  auto& add = button(card, name + "_Add", "Add to Cart", at(0.5f, 0.f).by(0.f, 10.f).sized(160.f, 38.f), {},
                     Style::Secondary);
  if (auto* l = add.gameObject().findChild(name + "_AddLabel"))
    if (auto* t = l->getComponent<ct::Text>()) t->fontSize = fonts::small;
  add.interactable = false;  // each level opens only its own entry
  // Added now but switched off, so that opening an entry can enable the pulse without having to
  // create it.
  add.gameObject().addComponent<AttentionPulse>().setEnabled(false);
  auto& badge = panel(card, name + "Purchased", at(0.5f, 0.f).by(0.f, 10.f).sized(160.f, 38.f), palette::secondary);
  label(badge.gameObject(), name + "PurchasedText", "PURCHASED", center().sized(150.f, 34.f), fonts::small,
        palette::onButton);
  // Hidden at the start. It has the same place and size as the add button, so the two are meant to
  // be swapped, not shown together.
  badge.gameObject().setActive(false);
  return add;
}

}  // namespace

// True when the stored level is a store day with laptop purchases that has been finished before.
// Indexes are zero-based, so the buying days are levels 3, 4, 6, 7 and 8. Completion is read from
// the following level being unlocked: at index 5 the test asks for index 6. Another career, or
// index 4 with its serving day, gives false. A new buying day must be added to this list, or
// replaying it will charge again.
bool replayedLaptopDay() {
  if (progress::storedCareer() != careerNumber(Career::Store)) return false;
  const int l = progress::levelIndex(kStoreLevelCount);
  const bool buys = l == 2 || l == 3 || (l >= 5 && l <= 7);
  return buys && progress::unlocked(careerNumber(Career::Store), l + 1);
}

// Builds the whole laptop screen and hooks its buttons to the LaptopManager. Prices and the choice
// of products are settled here from the stored progress, so a change of progress afterwards
// doesn't alter a laptop already built.
void buildLaptop(ct::Scene& s, gameManager& gm, ct::GameObject& storeEnv, ct::DockSeat& seat) {
  // The last store level is the one that offers Potatoes in place of Water. The career is tested
  // as well, since the level index alone could belong to another career.
  const bool refill = progress::storedCareer() == careerNumber(Career::Store) && progress::levelIndex(kStoreLevelCount) == kStoreLevelCount - 1;
  auto& canvas = canvasRoot(storeEnv, "LaptopCanvas", 35).gameObject();
  auto& root = background(canvas, "LaptopPanel", palette::backdrop, true).gameObject();
  root.setActive(false);
  // The manager sits on the canvas rather than on the panel, because the panel is deactivated
  // while the laptop is closed and would take the manager with it.
  auto& lm = canvas.addComponent<LaptopManager>();
  lm.LaptopPanel = &root;
  lm.LaptopDock = &seat;
  gm.LaptopPanel = &root;

  // Sized to fit the narrowest (4:3) and the flattest (phone) screens the canvas scales to.
  auto& bezel = panel(root, "LaptopBezel", center().sized(1080.f, 620.f), ct::Color::hex(0x2E3440)).gameObject();
  auto& screen = panel(bezel, "LaptopScreen", center().sized(1044.f, 588.f), ct::Color::hex(0xF4F7FA)).gameObject();
  auto& bar = panel(screen, "LaptopTopBar", at(0.5f, 1.f).sized(1044.f, 64.f), ct::Color::hex(0x2F5D8A))
                  .gameObject();
  label(bar, "LaptopTitle", "Store Supplies", at(0.f, 0.5f).by(140.f, 0.f).sized(280.f, 50.f), fonts::heading,
        palette::onButton);
  label(bar, "LaptopBalanceCaption", "Balance", at(1.f, 0.5f).by(-372.f, 0.f).sized(120.f, 40.f), fonts::body,
        ct::Color::hex(0xDCE6F0));
  auto& balance = label(bar, "LaptopBalance", "$ 0.00", at(1.f, 0.5f).by(-130.f, 0.f).sized(230.f, 50.f),
                        fonts::heading, palette::onButton);
  lm.UserBalanceText = &balance;

  // Category tabs down the left side: products (0) and furniture (1).
  auto& products = categoryTab(screen, "ProductsTab", "Products", at(0.f, 1.f).by(20.f, -100.f).sized(200.f, 60.f));
  auto& furnitureTab = categoryTab(screen, "FurnitureTab", "Furniture", at(0.f, 1.f).by(20.f, -176.f).sized(200.f, 60.f));
  // List positions, the numbers bound below and the order of ItemsPanels must agree: 0 is products
  // and 1 is furniture in each.
  lm.CategoryButtons = {&products, &furnitureTab};
  bind(products, lm, &LaptopManager::ItemCategoryButtonPressed, 0);
  bind(furnitureTab, lm, &LaptopManager::ItemCategoryButtonPressed, 1);

  // The catalogue panels: four cards a row.
  const Place grid = at(0.5f, 1.f).by(102.f, -166.f);
  const ct::Vec2 cell{180.f, 170.f}, gap{14.f, 10.f};
  auto& productPanel = group(screen, "ProductsPanel", fillParent());
  // A day played again after it was finished finds its goods paid for: replaying never takes
  // money the later days need.
  const bool replay = replayedLaptopDay();
  // This is the amount charged, and the lambda below makes the text shown. Both depend on the same
  // flag, so they can't disagree: Apples read "$ 10 for 6" and add 10 to the cart, or on a replay
  // read "Paid before" and add 0.
  auto priceOf = [replay](int price) { return replay ? 0 : price; };
  auto priceLine = [replay](int price, const char* unit) {
    return replay ? std::string("Paid before") : fmt::format("$ {}{}", price, unit);
  };
  for (int i = 0; i < kProductCount; ++i) {
    const Product& p = product(i, refill);
    auto& add = entryCard(productPanel, fmt::format("Product{}", i), p.name, priceLine(p.price, " for 6"),
                          fmt::format("{} each, sells {}", money::label(p.unitCost()), money::label(p.shelf())), p.color,
                          gridSlot(grid, i, 4, 2, cell, gap).sized(cell.x, cell.y));
    // The price is fixed into the button here, so the cart is given a number and doesn't look the
    // product up again.
    bind(add, lm, &LaptopManager::ItemAddToCart, priceOf(p.price));
    // Buttons are stored in product order, so a position in this list is the product index. Levels
    // depend on that to open the right entry.
    lm.ProductsItemButtons.emplace_back(&add);
  }
  auto& furniturePanel = group(screen, "FurniturePanel", fillParent());
  for (int i = 0; i < kFurnitureCount; ++i) {
    const Furniture& f = furniture(i);
    auto& add = entryCard(furniturePanel, fmt::format("Furniture{}", i), f.name, priceLine(f.price, ""), "",
                          ct::Color::hex(0x8FA3B8), gridSlot(grid, i, 4, 2, cell, gap).sized(cell.x, cell.y));
    bind(add, lm, &LaptopManager::FurnitureAddToCart, priceOf(f.price));
    lm.FurnitureItemButtons.emplace_back(&add);
  }
  // Products is the panel left visible when the laptop is first opened.
  furniturePanel.setActive(false);
  lm.ItemsPanels = {&productPanel, &furniturePanel};

  // The cart along the bottom.
  auto& cart = panel(screen, "LaptopCart", at(0.5f, 0.f).by(0.f, 50.f).sized(1010.f, 76.f), ct::Color::hex(0xE4EBF2))
                   .gameObject();
  label(cart, "CartCaption", "Cart total", at(0.f, 0.5f).by(90.f, 0.f).sized(180.f, 40.f), fonts::body);
  // Takes its starting colour from the manager, so the manager has to exist before the cart is
  // built.
  auto& amount = label(cart, "CartAmount", "$ 0", at(0.f, 0.5f).by(260.f, 0.f).sized(170.f, 50.f), fonts::heading,
                       lm.AmountOkColor);
  lm.CartAmountText = &amount;
  auto& clear = button(cart, "LaptopClearButton", "Clear", at(1.f, 0.5f).by(-385.f, 0.f).sized(160.f, 56.f), {},
                       Style::Neutral);
  auto& buy = button(cart, "LaptopBuyButton", "Buy", at(1.f, 0.5f).by(-210.f, 0.f).sized(160.f, 56.f), {},
                     Style::Secondary);
  auto& close = button(cart, "LaptopCloseButton", "Close", at(1.f, 0.5f).by(-18.f, 0.f).sized(176.f, 56.f), {},
                       Style::Danger);
  close.isCancel = true;  // Esc leaves the laptop before it could pause
  bind(clear, lm, &LaptopManager::Clear);
  bind(buy, lm, &LaptopManager::BuyButtonPressed);
  bind(close, lm, &LaptopManager::CloseLaptop);
  lm.BuyButon = &buy.gameObject();
  (void)s;
}

// ---------------------------------------------------------------- racks, cartons and spots

namespace {

// Makes one sellable item whose origin is at its base, with the body raised above it, so it can be
// set straight onto a shelf or carton floor.
ct::GameObject& item(ct::GameObject& parent, const std::string& name, const Product& p, int id) {
  auto& o = parent.createChild(name);
  auto& body = world::shape(o, name + "Body", p.shape, {0, 0.16f, 0}, {0.24f, 0.3f, 0.2f},
                            ct::Material::create(std::string(p.name) + "Item", p.color), world::None);
  // The default size is wider than it is deep, which would squash round shapes into ovals. Equal x
  // and z scales keep spheres, cylinders and capsules round.
  if (p.shape == ct::Shape::Sphere) body.transform().setLocalScale({0.26f, 0.26f, 0.26f});
  if (p.shape == ct::Shape::Cylinder || p.shape == ct::Shape::Capsule)
    body.transform().setLocalScale({0.2f, 0.16f, 0.2f});
  auto& ip = o.addComponent<ItemPicking>();
  // Item IDs start at 1 while product indexes start at 0: Apples is product 0 but item 1. Code
  // comparing the two must allow for the shift.
  ip.itemID = id + 1;
  ip.Price = static_cast<float>(p.shelf());
  return o;
}

}  // namespace

// Builds a rack at a world position with six slots. A negative stocked value makes an empty rack:
// no name label and no items, but the slots are still there for a spot to fill.
Rack rack(ct::GameObject& parent, const std::string& name, ct::Vec3 c, int stocked, bool refill) {
  const auto& m = Materials::get();
  const auto& p = world::Palette::get();
  Rack r;
  auto& o = parent.createChild(name);
  o.transform().setPosition(c);
  r.root = &o;
  world::box(o, "Back", {0, 1.0f, 0.3f}, {2.8f, 2.0f, 0.06f}, m.rackFrame, world::Blocking);
  for (float x : {-1.38f, 1.38f}) world::box(o, "Side", {x, 1.0f, 0}, {0.06f, 2.0f, 0.62f}, m.rackFrame, world::Blocking);
  for (int i = 0; i < 3; ++i)
    world::box(o, "Board" + std::to_string(i), {0, 0.2f + 0.62f * static_cast<float>(i), 0}, {2.76f, 0.05f, 0.58f},
               p.wood, world::Blocking);
  if (stocked >= 0) world::label(o, product(stocked, refill).name, 2.3f);
  for (int i = 0; i < 6; ++i) {
    auto& slot = o.createChild(fmt::format("{}Slot{}", name, i));
    // Slots 0 to 2 stand on the middle board and 3 to 5 on the top one, left to right. The middle
    // board is centred at 0.82 and is 0.05 thick, so its surface is at 0.845, just under the slot
    // height of 0.85. Slot 4 lands at x 0 and y 1.47. Moving the boards means moving these heights
    // too.
    slot.transform().setLocalPosition({-0.9f + 0.9f * static_cast<float>(i % 3), i < 3 ? 0.85f : 1.47f, -0.05f});
    r.slots.push_back(&slot);
    if (stocked >= 0) item(slot, fmt::format("{}Item{}", name, i), product(stocked, refill), stocked);
  }
  return r;
}

// Builds a hidden carton of six items, together with what is needed to pick it up. The spot must
// already exist, because the carton keeps a pointer to it as its destination. The name must be
// kept as given, since the tag is later found through it.
Carton carton(ct::GameObject& parent, const std::string& name, ct::Vec3 at, int productIndex, ct::GameObject& spotObj,
              bool refill) {
  const auto& m = Materials::get();
  Carton out;
  auto& o = parent.createChild(name);
  o.transform().setPosition(at + ct::Vec3(0, 0.3f, 0));
  o.setActive(false);
  out.root = &o;
  // Child 0: the closed box with its tape; child 1: the open one, flaps up.
  auto& closed = o.createChild(name + "Closed");
  world::box(closed, "Box", {0, 0, 0}, {0.62f, 0.44f, 0.46f}, m.carton, world::None);
  world::box(closed, "TapeTop", {0, 0.225f, 0}, {0.1f, 0.01f, 0.48f}, m.tape, world::None);
  auto& opened = o.createChild(name + "Open");
  world::box(opened, "Bottom", {0, -0.2f, 0}, {0.62f, 0.04f, 0.46f}, m.cartonOpen, world::None);
  for (float x : {-0.3f, 0.3f}) world::box(opened, "Side", {x, 0, 0}, {0.02f, 0.44f, 0.46f}, m.carton, world::None);
  for (float z : {-0.22f, 0.22f}) world::box(opened, "Side", {0, 0, z}, {0.62f, 0.44f, 0.02f}, m.carton, world::None);
  for (float z : {-0.33f, 0.33f}) {
    auto& flap = world::box(opened, "Flap", {0, 0.3f, z}, {0.62f, 0.22f, 0.02f}, m.carton, world::None);
    flap.transform().setLocalRotation(ct::eulerDeg(z < 0 ? 35.f : -35.f, 0.f, 0.f));
  }
  // Both states exist from the start and the carton begins closed; opening is a matter of
  // switching between them.
  opened.setActive(false);
  const Product& p = product(productIndex, refill);
  auto& ic = o.addComponent<ItemsCarton>();
  for (int i = 0; i < 6; ++i) {
    auto& it = item(o, fmt::format("{}Item{}", name, i), p, productIndex);
    // Two rows of three, standing just above the carton's bottom. Scaled to 0.75, a box-shaped
    // item reaches from -0.18 to about 0.05, well under the lid at 0.22, so the closed box hides
    // its contents. Item 4 goes to x 0 and z 0.1.
    it.transform().setLocalPosition({-0.19f + 0.19f * static_cast<float>(i % 3), -0.18f, i < 3 ? -0.1f : 0.1f});
    it.transform().setLocalScale(ct::Vec3(0.75f));
    ic.Items.emplace_back(&it);
  }
  ic.RackPlacement = &spotObj;
  // A single collider on the root covers the whole carton, so a ray that hits it finds the object
  // carrying the pick-up component.
  o.addComponent<ct::BoxCollider>(ct::Vec3(0.62f, 0.44f, 0.46f));
  auto& rb = o.addComponent<ct::Rigidbody>();
  // A kinematic body ignores gravity and pushes, so the carton stays where the level puts it.
  rb.isKinematic = true;
  auto& pick = o.addComponent<ct::PickUpObject>();
  pick.hintText = fmt::format("Pick up the {} box", p.name);
  pick.interactionDistance = 3.0f;
  pick.holdOffset = {0, -0.8f, 0.8f};  // low and ahead, so the player looks into the open box
  // The tag over a waiting carton; hidden while it is carried.
  world::label(o.createChild(name + "Tag"), fmt::format("{} x6", p.name), 0.6f);
  out.carton = &ic;
  return out;
}

// Makes the marked floor area in front of a rack where a carton is emptied. It reads the rack's
// slots at once, so the rack has to be built first. Using it calls StartPlacingItems on its
// Placement. The object starts inactive, which hides the mesh and the marker with it.
Spot spot(ct::GameObject& parent, const std::string& name, ct::Vec3 c, const Rack& r) {
  const auto& m = Materials::get();
  Spot out;
  auto& o = parent.createChild(name);
  // The root is raised by half the trigger's height, so the trigger spans from the floor to 1.0.
  // The mesh is lowered again by 0.48 and lies just above the floor.
  o.transform().setPosition(c + ct::Vec3(0, 0.5f, 0));
  o.setActive(false);
  auto& mesh = world::box(o, name + "Mesh", {0, -0.48f, 0}, {1.6f, 0.03f, 1.0f}, m.spot, world::None);
  o.addComponent<ct::BoxCollider>(ct::Vec3(1.6f, 1.0f, 1.0f)).isTrigger = true;  // walked over, used by the ray
  auto& use = o.addComponent<ct::Interactable>();
  use.hintText = "Put the items on the rack";
  // The player arrives with the carton in hand, so without this the spot could not be used at the
  // moment it is needed.
  use.usableWhileHolding = true;
  use.interactionDistance = 3.0f;
  auto& pl = o.addComponent<Placement>();
  // Slot order is carried over unchanged, so position 0 is the rack's first slot.
  for (auto* s : r.slots) pl.Positions.emplace_back(s);
  pl.Mesh = &mesh;
  // The marker takes a world position even though it is a child of the spot, so it gets the floor
  // point and not an offset from the raised root.
  auto& ind = marker(o, name + "Indication", c, 1.6f);
  pl.PlacementIndication = &ind;
  use.onInteract.addListener(pl, [obj = &o] {
    if (auto* si = ct::InteractionManager::instance.get())
      if (auto* p = obj->getComponent<Placement>()) {
        (void)si;
        p->StartPlacingItems();
      }
  });
  out.root = &o;
  out.placement = &pl;
  return out;
}

// Places a pointer at the given height above a world point. Callers show or hide it through the
// returned object or its parent.
ct::GameObject& marker(ct::GameObject& parent, const std::string& name, ct::Vec3 over, float height) {
  const auto& m = Materials::get();
  auto& o = parent.createChild(name);
  o.transform().setPosition(over + ct::Vec3(0, height, 0));
  auto& ball = world::shape(o, "Ball", ct::Shape::Sphere, {0, 0.25f, 0}, {0.32f, 0.32f, 0.32f}, m.marker, world::None);
  world::box(o, "Stem", {0, -0.05f, 0}, {0.08f, 0.4f, 0.08f}, m.marker, world::None);
  // The ball drifts from 0.25 up to 0.45 in 0.6 seconds and back again without end, while the stem
  // stays still. The tween works in local space, so the marker can be moved without upsetting it.
  ct::tween::localMoveTo(ball, {0, 0.45f, 0}, 0.6f).setEase(ct::Ease::InOutSine).setLoops(-1, ct::LoopType::Yoyo);
  return o;
}

// Prepares an inactive cutscene with its own camera, which glides from one point to another while
// turned to a target. The camera isn't placed until the cue at time zero runs, so nothing is
// computed while building. An empty onEnd and a null playerOut are both accepted.
ct::GameObject& cutscene(ct::GameObject& parent, const std::string& name, const CutsceneShot& shot,
                         std::function<void()> onEnd, ct::CutscenePlayer** playerOut) {
  auto& o = parent.createChild(name);
  o.setActive(false);
  auto& camObj = o.createChild(name + "Camera");
  auto& cam = camObj.addComponent<ct::Camera>();
  cam.depth = 10;  // drawn over the player's view while it plays
  cam.fieldOfView = 55.f;
  auto& player = o.addComponent<ct::CutscenePlayer>(shot.seconds, true);
  ct::Ref<ct::GameObject> camRef(&camObj);
  // The shot is copied because the cue runs long after this function returns, when the caller's
  // object may be gone. The camera is held by a Ref for the same reason and tested before use.
  const CutsceneShot sh = shot;
  player.addCue(0.0, [camRef, sh] {
    if (!camRef) return;
    auto aim = [&](ct::Vec3 from) {
      ct::Vec3 d = sh.look - from;
      // Yaw is measured from the +z axis towards +x: a target straight along +x gives 90 degrees.
      // Pitch is negated because a positive angle tilts the view down: a target one unit ahead and
      // one below gives +45.
      const float yaw = glm::degrees(std::atan2(d.x, d.z));
      const float pitch = -glm::degrees(std::atan2(d.y, glm::length(ct::Vec2(d.x, d.z))));
      return ct::eulerDeg(pitch, yaw, 0.f);
    };
    camRef->transform().setPosition(sh.from);
    camRef->transform().setRotation(aim(sh.from));
    // Moving and turning take nine tenths of the shot, then the camera rests on its final view. A
    // 5-second shot moves for 4.5 seconds and holds for 0.5.
    ct::tween::moveTo(*camRef, sh.to, static_cast<float>(sh.seconds * 0.9)).setEase(ct::Ease::InOutSine);
    // The final angle is worked out from the end position, so the camera finishes pointed at the
    // same target. In between, the rotation is blended, not aimed afresh.
    ct::tween::rotateTo(*camRef, aim(sh.to), static_cast<float>(sh.seconds * 0.9));
  });
  // The wrapper drops the player argument, so callers can pass a plain function.
  if (onEnd) player.addStoppedHandler([onEnd](ct::CutscenePlayer&) { onEnd(); });
  if (playerOut) *playerOut = &player;
  return o;
}

// Uses 40, a higher number than the laptop canvas's 35 and the task list's 25. Keep that ranking
// in mind when choosing a number for a new canvas.
ct::GameObject& popupCanvas(ct::GameObject& root, const std::string& name) {
  return canvasRoot(root, name, 40).gameObject();
}

// Returns the popup's parts rather than just showing it, so the caller can attach its own action
// to the OK button.
ui::Popup guidance(ct::GameObject& canvas, const std::string& name, const std::string& title,
                   const std::string& message, const std::string& okText) {
  PopupOptions o;
  o.okText = okText;
  o.size = {720.f, 380.f};
  return popup(canvas, name, title, message, o);
}

ct::GameObject& tip(ct::GameObject& canvas, const std::string& name, const std::string& text) {
  // Below the money panel and its video button, which sit in the same band under the instruction line.
  auto& strip = panel(canvas, name, at(0.5f, 1.f).by(0.f, -176.f).sized(640.f, 64.f), ct::Color::hex(0x2F5D8A));
  // The strip is for reading only; with this off it doesn't catch clicks meant for what lies
  // beneath it.
  strip.raycastTarget = false;
  body(strip.gameObject(), name + "Text", text, center().sized(610.f, 56.f), fonts::small, ct::TextAlign::MiddleCenter)
      .color = palette::onButton;
  strip.gameObject().setActive(false);
  return strip.gameObject();
}

// Builds the task panel and hands its rows to a DayTasks component, in the order given. The text
// and the callbacks are copied, so the caller's list may go away afterwards. The HUD pointer is
// read during this call, so gm.hud has to be set beforehand.
DayTasks& dayTasks(ct::GameObject& root, gameManager& gm, const std::vector<DayTask>& tasks) {
  auto& dt = root.addComponent<DayTasks>();
  auto& canvas = canvasRoot(root, "DayTasksCanvas", 25).gameObject();
  PopupOptions o;
  o.okText = "Close";
  // The panel grows by 56 for each task, the same step as the rows below: three tasks make it 368
  // high. Change both numbers together.
  o.size = {700.f, 200.f + 56.f * static_cast<float>(tasks.size())};
  auto p = popup(canvas, "DayTasksPanel", "Today's Tasks", "", o);
  // The popup's own message is empty here and its area is used by the rows.
  if (p.message) p.message->gameObject().setActive(false);
  bind(*p.ok, dt, &DayTasks::CloseObjectives);
  dt.Panel = p.root;
  dt.UIToDeactivate = {gm.hud};
  for (size_t i = 0; i < tasks.size(); ++i) {
    const std::string n = fmt::format("DayTask{}", i);
    auto& row = group(*p.panel, n, at(0.5f, 1.f).by(0.f, -96.f - 56.f * static_cast<float>(i)).sized(600.f, 48.f));
    auto& box = panel(row, n + "Box", at(0.f, 0.5f).by(4.f, 0.f).sized(40.f, 40.f), palette::barTrack);
    auto& tick = image(box.gameObject(), n + "Tick", "tick", fillParent(4.f), palette::secondary);
    auto& text = label(row, n + "Text", tasks[i].text, at(0.f, 0.5f).by(60.f, 0.f).sized(530.f, 46.f), fonts::body,
                       palette::ink, ct::TextAlign::MiddleLeft);
    DayTasks::Task t;
    t.text = tasks[i].text;
    t.done = tasks[i].done;
    t.count = tasks[i].count;
    t.label = &text;
    t.tick = &tick.gameObject();
    // A row starts unticked; the tick is kept in the task record so that DayTasks can show it.
    tick.gameObject().setActive(false);
    dt.Tasks.push_back(std::move(t));
  }
  return dt;
}

// Shows itself while a closed carton of its list is in the player's hand.
class OpenBoxPrompt : public ct::Component {
 public:
  std::vector<ct::Ref<ItemsCarton>> cartons;
  ct::Ref<ct::GameObject> button;
  // The closed carton found in the hand by the latest update, or null. The button's action reads
  // it, so it must be refreshed even when the button is hidden.
  ct::Ref<ItemsCarton> held;
  void update() override {
    // Starts from null on each pass, so dropping the carton or opening it clears the result
    // without a separate reset.
    ItemsCarton* h = nullptr;
    if (auto* im = ct::InteractionManager::instance.get())
      if (auto* obj = im->heldObject())
        for (auto& c : cartons)
          if (c && &c->gameObject() == obj && !c->isOpen()) h = c.get();
    held = h;
    // Compares with the current state first, so setActive is called just when the button has to
    // change.
    if (button && button->activeSelf() != (h != nullptr)) button->setActive(h != nullptr);
    // The tag is found by the carton's name with "Tag" added, the name carton() gives it. Renaming
    // the carton object later would leave its tag stuck in its last state, with no error. Cartons
    // that no longer exist are skipped.
    for (auto& c : cartons)
      if (c)
        if (auto* tag = c->gameObject().findChild(c->gameObject().name() + "Tag")) {
          // Only a carton waiting to be picked up wears its tag.
          const bool carried = ct::InteractionManager::instance && ct::InteractionManager::instance->heldObject() == &c->gameObject();
          // An emptied carton loses its tag as well, even when it has been put down.
          const bool want = !carried && !c->isEmpty;
          if (tag->activeSelf() != want) tag->setActive(want);
        }
  }
  // Does nothing when no closed carton is held, which covers a press that comes after the carton
  // has left the hand and an update has noticed.
  void open() {
    if (held) held->Opened();
  }
};

void openBoxButton(ct::GameObject& canvas, const std::vector<ItemsCarton*>& cartons) {
  // The prompt lives on its own object because it has to keep updating while the button is
  // inactive. Placed on the button, it could never switch the button back on.
  auto& holder = canvas.createChild("OpenBoxPrompt");
  auto& prompt = holder.addComponent<OpenBoxPrompt>();
  for (auto* c : cartons) prompt.cartons.emplace_back(c);
  auto& b = button(canvas, "OpenBoxButton", "Open Box", at(0.5f, 0.f).by(0.f, 150.f).sized(300.f, 70.f), {},
                   Style::Primary);
  // The carton is in the hand, the pointer held: the interact key opens it.
  keyPrompt(b).forHeldObject = true;
  b.gameObject().setActive(false);
  prompt.button = &b.gameObject();
  bind(b, prompt, &OpenBoxPrompt::open);
}

// Makes a standing figure from simple shapes, with the origin at the soles so that feet is a floor
// position. The parts stack up from there: legs to 0.9, body to 1.51, and the head on top to 1.84.
// Turning the root turns the whole figure, and the shirt material also colours the arms.
ct::GameObject& person(ct::GameObject& parent, const std::string& name, ct::Vec3 feet, float yawDeg,
                       const ct::MaterialPtr& shirt) {
  const auto& m = Materials::get();
  auto& o = parent.createChild(name);
  o.transform().setPosition(feet);
  o.transform().setRotation(ct::eulerDeg(0.f, yawDeg, 0.f));
  world::box(o, "Legs", {0, 0.45f, 0}, {0.36f, 0.9f, 0.22f}, m.rubber, world::None);
  world::box(o, "Body", {0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, shirt, world::None);
  world::shape(o, "Head", ct::Shape::Sphere, {0, 1.68f, 0}, {0.3f, 0.32f, 0.3f}, m.person, world::None);
  for (float x : {-0.3f, 0.3f}) world::box(o, "Arm", {x, 1.2f, 0}, {0.12f, 0.58f, 0.14f}, shirt, world::None);
  return o;
}

}  // namespace game::storekit
