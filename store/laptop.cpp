/*
 * Runs the store laptop: it opens the catalogue entries a level asks for, adds prices to a cart
 * and pays the cart from the stored money. After start() the set-up waits in a routine for the
 * level's controller, then locks, opens and badges entries. Adding an entry raises CartAmount, and
 * BuyButtonPressed pays it and records the purchase in ManagerModeLevelController or, on level 15,
 * in RefillingRacks. Clear reads those same records to decide what to offer again, so the flags
 * and the badges have to change together.
 */
#include "store/laptop.h"

#include "platform/core/log.h"
#include "base/money.h"
#include "base/progress.h"
#include "store/common.h"
#include "store/items.h"
#include "store/levels.h"
#include "store/stock.h"

#include <string>

namespace game {

using store::levelNumber;

namespace {

// Bounds-checked lookup: a negative index or one past the end gives null, so callers can pass a
// level's configured index straight in and test the result. With two entries, index 2 gives null.
ct::Button* entry(const std::vector<ct::Ref<ct::Button>>& entries, int i) {
  return i >= 0 && i < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(i)].get() : nullptr;
}

void setPulse(ct::Button& b, bool on) {
  if (auto* p = b.getComponent<AttentionPulse>()) p->setEnabled(on);
}

// Levels 5 to 7 share one flow, a rack first and then a product. BuyButtonPressed indexes its
// badge tables with l - 5, so a wider range here needs longer tables there.
bool restockLevel(int l) { return l >= 5 && l <= 7; }

}  // namespace

// LaptopDock is not asked for here; CloseLaptop falls back to the occupied seat when it is unset.
void LaptopManager::refs(ct::SceneRefs& c) {
  c.require("BuyButon", BuyButon);
  c.require("CartAmountText", CartAmountText);
  c.require("UserBalanceText", UserBalanceText);
  c.require("LaptopPanel", LaptopPanel);
  c.requireAll("CategoryButtons", CategoryButtons);
  c.requireAll("ItemsPanels", ItemsPanels);
  c.requireAll("FurnitureItemButtons", FurnitureItemButtons);
  c.requireAll("ProductsItemButtons", ProductsItemButtons);
}

void LaptopManager::start() {
  // The cart starts empty, so there is nothing to buy until addCommon turns the button on.
  buyPressable(false);
  instance = this;
  StoreBalanceView::instance.publish(this);
  if (UserBalanceText) UserBalanceText->text = money::dollars(store::money());
  const int l = levelNumber();
  if (l == 2 || l == 3 || restockLevel(l) || l == 15) startRoutine(levelSetup());
}

ct::Routine LaptopManager::levelSetup() {
  co_await ct::seconds(2);
  // The level's own controller starts with its level, which waits out a start-of-level ad while
  // the building (and this laptop) already runs: set up once it is there.
  co_await ct::until([] {
    // Level 15 is run by RefillingRacks and the other levels that come here by
    // ManagerModeLevelController, so each waits for its own controller.
    return levelNumber() == 15 ? static_cast<bool>(RefillingRacks::instance) : static_cast<bool>(ManagerModeLevelController::instance);
  });
  auto* m = ManagerModeLevelController::instance.get();
  // The badges repeat what earlier levels bought: level 2 buys furniture 0, level 3 product 2,
  // level 5 furniture 1 and product 0, level 6 furniture 2 and product 7. Level 7 therefore badges
  // furniture 0, 1, 2 and products 2, 0, 7. Keep these lists in step with the tables in
  // BuyButtonPressed.
  switch (levelNumber()) {
    case 2:
      if (m) m->LaptopPanelSettings();
      break;
    case 3:
      if (m) m->LaptopPanelSettingsL3();
      showBadge(FurnitureItemButtons, 0);
      break;
    case 5:
      if (m) m->LaptopPanelSettingsL6();
      showBadge(FurnitureItemButtons, 0);
      showBadge(ProductsItemButtons, 2);
      break;
    case 6:
      if (m) m->LaptopPanelSettingsL6();
      for (int f : {0, 1}) showBadge(FurnitureItemButtons, f);
      for (int p : {2, 0}) showBadge(ProductsItemButtons, p);
      break;
    case 7:
      if (m) m->LaptopPanelSettingsL6();
      for (int f : {0, 1, 2}) showBadge(FurnitureItemButtons, f);
      for (int p : {2, 0, 7}) showBadge(ProductsItemButtons, p);
      break;
    case 15:
      if (!ItemsPanels.empty()) ct::setShown(ItemsPanels[0], true);
      if (auto* r = RefillingRacks::instance.get()) r->EnableCoffeeButton();
      break;
    default: break;
  }
}

void LaptopManager::buyPressable(bool on) {
  if (!BuyButon) return;
  if (auto* b = BuyButon->getComponent<ct::Selectable>()) b->interactable = on;
}

// Changes panels and markers but not whether the category buttons can be pressed, unlike
// ItemCategoryButtonPressed. An index that matches no panel hides them all.
void LaptopManager::showCategory(int category) {
  for (size_t i = 0; i < ItemsPanels.size(); ++i) ct::setShown(ItemsPanels[i], static_cast<int>(i) == category);
  for (size_t i = 0; i < CategoryButtons.size(); ++i)
    if (auto* b = CategoryButtons[i].get())
      if (auto* marker = b->gameObject().child(0)) marker->setActive(static_cast<int>(i) == category);
}

// Set-up code locks whole lists with this and then opens the wanted entry with setEntry; in the
// reverse order the wanted entry would end up locked too.
void LaptopManager::lockEntries(const std::vector<ct::Ref<ct::Button>>& entries, bool stopPulse) {
  for (auto& r : entries)
    if (auto* b = r.get()) {
      b->interactable = false;
      if (stopPulse) setPulse(*b, false);
    }
}

void LaptopManager::setEntry(const std::vector<ct::Ref<ct::Button>>& entries, int index, bool pressable, bool pulse) {
  if (auto* b = entry(entries, index)) {
    b->interactable = pressable;
    // The pulse follows the pressable state, so passing false for pressable with pulse on also
    // stops the pulse. With pulse off it is left as it was.
    if (pulse) setPulse(*b, pressable);
  }
}

ct::GameObject* LaptopManager::badgeOf(const std::vector<ct::Ref<ct::Button>>& entries, int index) {
  auto* b = entry(entries, index);
  auto* card = b ? b->gameObject().parent() : nullptr;
  return card ? card->child(2) : nullptr;
}

// An entry whose badge cannot be found keeps its add button, since both changes depend on the
// badge.
void LaptopManager::showBadge(const std::vector<ct::Ref<ct::Button>>& entries, int index) {
  if (auto* badge = badgeOf(entries, index)) {
    badge->setActive(true);
    // The badge takes the add button's place: a bought entry is not offered again.
    if (auto* b = entry(entries, index)) b->gameObject().setActive(false);
  }
}

// Resets all categories first and then selects one, whose button becomes unpressable while it is
// open. An index out of range leaves no panel shown and all category buttons pressable.
void LaptopManager::ItemCategoryButtonPressed(int category) {
  for (auto& p : ItemsPanels) ct::setShown(p, false);
  for (auto& r : CategoryButtons)
    if (auto* b = r.get()) {
      b->interactable = true;
      if (auto* marker = b->gameObject().child(0)) marker->setActive(false);
    }
  if (category >= 0 && category < static_cast<int>(ItemsPanels.size()))
    ct::setShown(ItemsPanels[static_cast<size_t>(category)], true);
  if (auto* b = entry(CategoryButtons, category)) {
    b->interactable = false;
    if (auto* marker = b->gameObject().child(0)) marker->setActive(true);
  }
  ButtonClickSound();
}

// Buy becomes pressable even when the money is short: BuyButtonPressed does the check and offers
// the video instead.
void LaptopManager::addCommon(int price) {
  CartAmount += price;
  UpdateCartAmount();
  buyPressable(true);
  store::playSound(&SoundsManager::AddToCartButtonSound);
}

void LaptopManager::ItemAddToCart(int itemPrice) {
  addCommon(itemPrice);
  const int l = levelNumber();
  // Locking after an add keeps a second press from adding to the cart again, as one purchase sets
  // one flag. On levels 8 and 15 the pulses are left running.
  if (l == 3 || restockLevel(l)) lockEntries(ProductsItemButtons);
  else if (l == 8 || l == 15) lockEntries(ProductsItemButtons, false);  // one product a cart
}

void LaptopManager::FurnitureAddToCart(int itemPrice) {
  addCommon(itemPrice);
  const int l = levelNumber();
  if (l == 2 || restockLevel(l)) lockEntries(FurnitureItemButtons);
}

void LaptopManager::UpdateCartAmount() {
  if (!CartAmountText) return;
  CartAmountText->text = "$ " + std::to_string(CartAmount);
  // Money equal to the cart is enough, by the same test as in BuyButtonPressed: with 50 stored, a
  // cart of 50 gets the OK colour and 51 the short one.
  CartAmountText->color = store::money() < static_cast<float>(CartAmount) ? AmountShortColor : AmountOkColor;
}

void LaptopManager::OnMoneyRewarded() {
  if (UserBalanceText) UserBalanceText->text = money::dollars(store::money());
  // The cart itself has not changed, but its colour depends on the balance: a cart of 100 turns
  // from short to OK when the money goes from 40 to 140.
  UpdateCartAmount();
}

// Empties the cart without paying, then reopens what the level still wants, since adding to the
// cart had locked the list.
void LaptopManager::Clear() {
  if (CartAmountText) {
    CartAmountText->text = "$ 0";
    CartAmountText->color = AmountOkColor;
  }
  CartAmount = 0;
  buyPressable(false);
  ButtonClickSound();
  auto* m = ManagerModeLevelController::instance.get();
  auto* r = RefillingRacks::instance.get();
  const int l = levelNumber();
  if (l == 2) {
    if (m && !m->RackPurchased) setEntry(FurnitureItemButtons, 0, true, true);
  } else if (l == 3) {
    if (m && !m->ItemPurchased) setEntry(ProductsItemButtons, 2, true, true);
  } else if (restockLevel(l) || l == 9) {
    if (m) {
      // A set flag makes its entry unpressable and stops its pulse, so this both offers what is
      // still to buy and locks what is bought.
      setEntry(FurnitureItemButtons, m->FurnitureToPurchase, !m->RackPurchased, true);
      setEntry(ProductsItemButtons, m->ItemToPurchase, !m->ItemPurchased, true);
    }
  } else if (l == 15 && r) {
    // Only while the level asks for a purchase (its laptop marker is up): a product bought and
    // not yet unpacked is not offered again, nor the next one before its carton is in the bin.
    const int next = r->nextProduct();
    if (next >= 0 && r->LaptopIndication && r->LaptopIndication->activeSelf())
      setEntry(ProductsItemButtons, RefillingRacks::kProductButtons[next], true, false);
  }
}

void LaptopManager::BuyButtonPressed() {
  // A refusal returns before anything changes, so the cart is still there to buy after the video.
  if (store::money() < static_cast<float>(CartAmount)) {
    ct::log::line("You Don't Have Enough Money To Purchase These Items.");
    if (auto* g = store::gm()) g->WatchVideo();
    return;
  }
  // Held with the level until it completes, and given back if it does not: what was bought
  // lives only in the level, so a replay must not have paid for it already.
  progress::payInLevel(static_cast<float>(CartAmount));
  // Read after the payment, so the label shows what is left.
  const float left = store::money();
  if (UserBalanceText) UserBalanceText->text = money::dollars(left);
  if (CartAmountText) CartAmountText->text = "$ 0";
  // Zeroed only once the payment has used it; a cart left standing would be charged again by the
  // next buy.
  CartAmount = 0;
  store::playSound(&SoundsManager::BuyButtonSound);
  if (auto* g = store::gm()) g->UpdateUserBalance();
  buyPressable(false);

  auto* m = ManagerModeLevelController::instance.get();
  auto* r = RefillingRacks::instance.get();
  const int l = levelNumber();
  if (l == 2 && m) {
    m->RackPurchased = true;
    showBadge(FurnitureItemButtons, 0);
  } else if (l == 3 && m) {
    m->ItemPurchased = true;
    showBadge(ProductsItemButtons, 2);
  } else if (restockLevel(l) && m) {
    // Indexed by level: level 6 gives l - 5 = 1, so furniture 2 and product 7. The two purchases
    // are told apart by order, the first setting RackPurchased and the second ItemPurchased.
    static constexpr int rackBadge[] = {1, 2, 3}, productBadge[] = {0, 7, 1};
    if (!m->RackPurchased && !m->ItemPurchased) {
      m->RackPurchased = true;
      showBadge(FurnitureItemButtons, rackBadge[l - 5]);
    } else if (m->RackPurchased && !m->ItemPurchased) {
      m->ItemPurchased = true;
      showBadge(ProductsItemButtons, productBadge[l - 5]);
    }
  } else if (l == 15 && r) {
    // Clear offers a product only while this marker is active, so hiding it keeps the list closed
    // until RefillingRacks::ask shows it again.
    ct::setShown(r->LaptopIndication, false);
    buyPressable(false);
    r->markNextBought();
    lockEntries(ProductsItemButtons, false);  // the next one is offered once this carton is in the bin
  }
}

void LaptopManager::CloseLaptop() {
  ct::setShown(LaptopPanel, false);
  if (auto* g = store::gm()) {
    if (g->ControllerCanvas) g->ControllerCanvas->setEnabled(true);
    ct::setShown(g->hud, true);
  }
  ButtonClickSound();
  // Last: the kit reports the stand-up at once, and what the purchase shows (a cutscene that
  // hides the HUD) must come after the panel's own steps.
  if (LaptopDock) LaptopDock->undock(false);
  else if (auto* seat = ct::DockSeat::occupied()) seat->undock(true);
}

void LaptopManager::ButtonClickSound() { store::playSound(&SoundsManager::ButtonSound); }

}  // namespace game
