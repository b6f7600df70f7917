/*
 * Keeps the shopper's basket and shows how far it meets the level's shopping list. Each add or
 * removal changes the item's record and the running total, refreshes the cart UI, decides whether
 * the counter dock is shown, and then has the level controller repaint its objective tiles from
 * the records. The two classes reach each other through CartManager's instance and the level
 * controller it looks up at start, so both starts must run before shopping counts toward the
 * level.
 */
#include "store/cart.h"

#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/physics/physics.h"
#include "base/money.h"
#include "store/common.h"
#include "store/items.h"
#include "store/levels.h"

#include <fmt/format.h>

namespace game {

using store::gm;

// ---------------------------------------------------------------- customer-mode level

void LevelController::start() {
  instance = this;
  store::instruction("Enter The Market.");
}

void LevelController::OpenObjectives() {
  store::showAll(UIToDeactivate, false);
  ct::setShown(ObjectivesPanel, true);
}

void LevelController::CloseObjectives() {
  store::showAll(UIToDeactivate, true);
  ct::setShown(ObjectivesPanel, false);
}

// The bar and the grid are checked separately, so their lengths may differ. The count label is
// expected on the tile's first child.
void LevelController::paintTile(size_t j, bool reached, int count) {
  const ct::Color& c = reached ? Reached : Pending;
  if (j < ObjectivesBarUI.size() && ObjectivesBarUI[j]) ObjectivesBarUI[j]->color = c;
  if (j < ItemsinGrid.size() && ItemsinGrid[j]) {
    auto& tile = *ItemsinGrid[j];
    if (auto* img = tile.getComponent<ct::Image>()) {
      img->color = c;
      // A tick reads as done: only a reached count wears one.
      const std::string& mark = reached ? ReachedMark : PendingMark;
      // With no mark set, the tile keeps the sprite it has.
      if (!mark.empty()) img->sprite = mark;
    }
    if (auto* child = tile.child(0))
      if (auto* label = child->getComponent<ct::TextLabel>()) {
        label->color = c;
        label->text = std::to_string(count);
      }
  }
}

void LevelController::CheckObjectivesStatus() {
  auto* cart = CartManager::instance.get();
  if (!cart) return;
  for (const auto& rec : cart->cartItems)
    for (size_t j = 0; j < levelRequirements.size(); ++j) {
      if (levelRequirements[j].itemID != rec.itemID) continue;
      // With 2 required, a count of 1 paints the tile pending and a count of 2 paints it reached.
      const bool reached = rec.quantity >= levelRequirements[j].requiredQuantity;
      paintTile(j, reached, rec.quantity);
      // Racks runs parallel to the requirements: entry j is the rack whose highlight goes once
      // requirement j is met.
      if (reached && j < Racks.size() && Racks[j]) ct::Outline::remove(*Racks[j]);
    }
}

void LevelController::ResetObjectivesOnClearBasket() {
  // Runs to the longer of the two lists; paintTile skips the one that has ended.
  for (size_t j = 0; j < std::max(ObjectivesBarUI.size(), ItemsinGrid.size()); ++j) paintTile(j, false, 0);
}

void LevelController::CloseMarketDoors() {
  // Only a fully open door is operated; one that is shut or still moving is left as it is.
  for (auto* d : {LeftDoor.get(), RightDoor.get()})
    if (d && d->isFullyOpen()) d->operate();
  // The colliders go off whether or not a door was operated, and an object may carry several.
  for (auto& c : {LeftDoorCollider, RightDoorCollider})
    if (c)
      for (auto& comp : c->components())
        if (auto* col = dynamic_cast<ct::Collider*>(comp.get())) col->setEnabled(false);
}

// ---------------------------------------------------------------- the shopping cart

void CartManager::start() {
  instance = this;
  StoreCart::instance.publish(this);
  auto* g = gm();
  // Without a level the controller stays null, and the cart then treats the requirements as unmet.
  if (!g || !g->LevelParent) return;
  // A negative level number falls back to the first child.
  if (auto* root = g->LevelParent->child(static_cast<size_t>(std::max(0, g->LevelNumber)))) {
    levelcontroller = root->getComponent<LevelController>();
    levelUI = root->getComponent<LevelUI>();
  }
}

// The pointer leads into cartItems, so don't keep it across an add or an erase.
CartItem* CartManager::find(int itemID) {
  for (auto& r : cartItems)
    if (r.itemID == itemID) return &r;
  return nullptr;
}

void CartManager::AddItemToCart(ct::GameObject& item) {
  auto* ip = item.getComponent<ItemPicking>();
  if (!ip) return;
  // One record per item ID: two items with the same ID and a price of 3 give one record with
  // quantity 2, and 6 on the total.
  if (auto* rec = find(ip->itemID)) rec->quantity += 1;
  else cartItems.emplace_back(ip->itemID, ip->Price, 1);
  totalPrice = money::add(totalPrice, ip->Price);
  UpdateCartUI();
  auto* g = gm();
  // Checked after the record is updated, so the item just added counts.
  const bool met = levelcontroller && CheckLevelRequirements(levelcontroller->LevelRequirements());
  if (met) {
    ct::log::line("Req Met");
    if (g) ct::setShown(g->CounterDock, true);
    store::instruction("Proceed To The Cash Counter");
    // This branch runs again for each item added after the list is met; the check keeps the
    // counter from being outlined twice.
    if (CashCounter && !ct::Outline::has(*CashCounter)) ct::Outline::add(*CashCounter);
    ct::setShown(CashCounterArrowIndication, true);
  } else {
    ct::log::line("Req Not Met");
    if (g) ct::setShown(g->CounterDock, false);
    store::instruction("Add Mentioned Items In The Basket", false);
  }
  item.setLayer(17);
  if (levelcontroller) levelcontroller->CheckObjectivesStatus();
}

void CartManager::RemoveItemFromCart(int itemID, float price) {
  auto* rec = find(itemID);
  // An unknown ID leaves the total untouched. The price taken off is the caller's, not the
  // record's.
  if (!rec) return;
  totalPrice = money::add(totalPrice, -static_cast<double>(price));
  // The last unit removes the whole record, so no record is left at zero. rec must not be used
  // after this.
  if (rec->quantity == 1) std::erase_if(cartItems, [itemID](const CartItem& r) { return r.itemID == itemID; });
  else rec->quantity -= 1;
  UpdateCartUI();
  // Taking an item out can undo a met list, so the dock is decided again from what is left.
  if (auto* g = gm())
    ct::setShown(g->CounterDock, levelcontroller && CheckLevelRequirements(levelcontroller->LevelRequirements()));
  if (levelcontroller) levelcontroller->CheckObjectivesStatus();
}

// Every requirement must be covered; extra items do no harm, and an empty list counts as met.
// Needing 2 of one ID and 1 of another, a basket with only 2 of the first fails, as the second has
// no record.
bool CartManager::CheckLevelRequirements(const std::vector<LevelController::LevelRequirement>& requirements) const {
  for (const auto& req : requirements) {
    const CartItem* rec = nullptr;
    for (auto& r : cartItems)
      if (r.itemID == req.itemID) {
        rec = &r;
        break;
      }
    if (!rec || rec->quantity < req.requiredQuantity) return false;
  }
  return true;
}

void CartManager::UpdateCartUI() {
  ct::log::line("Items in cart:");
  for (auto& r : cartItems) ct::log::line(fmt::format("Item ID: {} x{}", r.itemID, r.quantity));
  ct::log::line(fmt::format("Total Price: {}", totalPrice));
  if (TotalPriceTxt) TotalPriceTxt->text = fmt::format("{}", totalPrice);
}

void CartManager::EmptyBasket() {
  // The objects are hidden while Items still lists them; the clear below drops those references.
  for (auto& o : Items) ct::setShown(o, false);
  cartItems.clear();
  Items.clear();
}

}  // namespace game
