/*
 * Runs the shop screen and gives the equipped pair its effect on the player. Ownership and the
 * equipped pair are kept as preferences: the screen writes them, and the player's component reads
 * them once when it starts. On the screen, arrayIndex is the shared state; paging moves it, and
 * showItem redraws the pair and reads the price if it is not yet owned. Buying takes two steps,
 * "Buy" and then "Yes", with confirmation carrying the outcome of the first to the second. A
 * purchase does not equip the pair; that is a separate button.
 */
#include "store/item_shop.h"

#include "ads/mob_ads_network.h"
#include "base/keys.h"
#include "base/money.h"
#include "base/progress.h"
#include "base/scenes.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/fpkit/fpkit.h"
#include "platform/prefs/prefs.h"
#include "shell/sounds_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace game {

namespace {

// The first pair walks, runs and jumps as every keeper always has. No pair jumps 1.2 m: the
// grounds' boundary fence is that tall.
constexpr ShopItem kItems[] = {
    {"Yard Boots", "Sturdy and a little muddy. Every keeper starts in these.", 0, 3.5f, 6.5f, 1.0f, 0x8A6A55, 0x3E2A1E},
    {"Trail Runners", "Light soles for long walks: quicker on your feet.", 400, 4.0f, 7.2f, 1.05f, 0x5E9BC9, 0xFFFAF0},
    {"Spring Sneakers", "A bounce in every step: jump higher than ever.", 900, 3.7f, 6.9f, 1.15f, 0xF0924A, 0xFFFFFF},
    {"Rescue Boots", "For the keeper who is first on the scene: the fastest pair.", 1800, 4.4f, 8.0f, 1.1f,
     0xE0685A, 0x2F2F2F},
};

// The range must not be empty, because its width is the divisor. Values outside it are clamped to
// 0 or 1.
float span01(float v, float lo, float hi) { return std::clamp((v - lo) / (hi - lo), 0.f, 1.f); }

void setText(const ct::Ref<ct::TextLabel>& t, std::string s) {
  if (t) t->text = std::move(s);
}

// Returns null both for an index out of range and for an empty Ref, so callers need a single check
// and the lists may be shorter than itemSwipe.
template <class T> T* at(const std::vector<ct::Ref<T>>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

float valueAt(const std::vector<float>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0.f;
}

}  // namespace

std::span<const ShopItem> shopItems() { return kItems; }
// The range is wider than the speeds on sale, so even the slowest pair shows some bar: 3.5 gives
// 0.5 / 1.5, about 0.33, and 4.4 gives about 0.93.
float walkBar(const ShopItem& i) { return span01(i.walkSpeed, 3.f, 4.5f); }
float runBar(const ShopItem& i) { return span01(i.runSpeed, 6.f, 8.5f); }
float jumpBar(const ShopItem& i) { return span01(i.jumpHeight, 0.8f, 1.2f); }

// Index 0 maps to number 0, index 1 to 101 and index 2 to 102. Changing the offset would orphan
// pairs already bought.
std::string shopItemKey(int index) { return keys::buyItemKey(index == 0 ? 0 : kShopKeyOffset + index); }
// The first pair counts as owned without a look at the preferences; for the others only a stored 1
// does.
bool shopItemOwned(int index) { return index == 0 || ct::prefs().getInt(shopItemKey(index)) == 1; }

// The result is a valid index into kItems, which EquippedBoots relies on. The range is tested
// before ownership, and a bad value is overwritten with 0, so the next call passes without another
// warning.
int equippedShopItem() {
  auto& p = ct::prefs();
  const int stored = p.getInt(keys::EquipeItem);
  const int n = static_cast<int>(std::size(kItems));
  if (stored >= 0 && stored < n && shopItemOwned(stored)) return stored;
  ct::log::warn("stored \"{}\" {} is no pair the player owns; using 0 instead", keys::EquipeItem, stored);
  p.setInt(keys::EquipeItem, 0);
  return 0;
}

void EquippedBoots::start() {
  auto* fpc = getComponent<ct::FirstPersonController>();
  if (!fpc) return;
  const ShopItem& i = kItems[static_cast<size_t>(equippedShopItem())];
  fpc->moveSpeed = i.walkSpeed;
  fpc->runSpeed = i.runSpeed;
  fpc->jumpHeight = i.jumpHeight;
}

// ---------------------------------------------------------------- the shop screen

void playerStoreManager::start() {
  setShown(VideoButton, false);
  confirmation = false;
  ct::Time::setTimeScale(1);
  showCash(progress::cash());
  ct::prefs().setInt(shopItemKey(0), 1);
  // An index of 7 with four items becomes 3. The count is tested first because std::clamp is
  // undefined when the upper bound, here -1 for an empty list, lies below the lower one.
  if (count() > 0 && (arrayIndex < 0 || arrayIndex >= count())) arrayIndex = std::clamp(arrayIndex, 0, count() - 1);
  showItem();
  paging();
}

void playerStoreManager::showCash(int cash) { setText(totalCashText, money::cash(cash)); }

void playerStoreManager::showItem() {
  for (int i = 0; i < count(); ++i) {
    setShown(itemSwipe[static_cast<size_t>(i)], i == arrayIndex);
    if (auto* m = at(ModelSwipe, i)) m->setActive(i == arrayIndex);
  }
  if (FirstProperty) FirstProperty->setValueWithoutNotify(valueAt(FirstValues, arrayIndex));
  if (SecondProperty) SecondProperty->setValueWithoutNotify(valueAt(SecondValues, arrayIndex));
  if (ThirdProperty) ThirdProperty->setValueWithoutNotify(valueAt(ThirdValues, arrayIndex));
  auto* price = at(ItemPrices, arrayIndex);
  auto* badge = at(ItemPricesImages, arrayIndex);
  // The early return leaves ItemPrice at its previous value; "Buy" and "Yes" test ownership before
  // they use it.
  if (shopItemOwned(arrayIndex)) {
    if (price) price->setEnabled(false);
    if (badge) badge->setActive(false);
    setShown(buy_button, false);
    const bool worn = ct::prefs().getInt(keys::EquipeItem) == arrayIndex;
    setShown(select_button, !worn);
    setShown(selected_button, worn);
    return;
  }
  // A label that holds no whole number prices the pair out of reach rather than giving it away.
  ItemPrice = INT_MAX;
  if (price) {
    int v = 0;
    const std::string& s = price->text;
    // The price charged comes from the label's text, not from ShopItem::price, so the two must
    // agree. The entire text has to be digits: "400" is accepted, while "$400" or "400 " stops the
    // parse early and is refused, as is a number too large for int.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && end == s.data() + s.size() && v >= 0) ItemPrice = v;
    else ct::log::warn("playerStoreManager: price \"{}\" of item {} is no whole number", s, arrayIndex);
    price->setEnabled(true);
  }
  if (badge) badge->setActive(true);
  setShown(buy_button, true);
  setShown(select_button, false);
  setShown(selected_button, false);
}

// With four items "Next" disappears at index 3 and "Previous" at index 0; with none, both stay
// hidden.
void playerStoreManager::paging() {
  setShown(next_button, arrayIndex + 1 < count());
  setShown(prev_button, arrayIndex > 0);
}

void playerStoreManager::BtnController(std::string name) {
  BtnSoundControl();
  if (name == "Next") {
    if (arrayIndex + 1 < count()) {
      ++arrayIndex;
      showItem();
    }
  } else if (name == "Previous") {
    if (arrayIndex > 0 && count() > 0) {
      --arrayIndex;
      showItem();
    }
  } else if (name == "Buy") {
    if (!shopItemOwned(arrayIndex)) {
      // Cash equal to the price is enough. Nothing is paid here; the flag only lets a later "Yes"
      // go through.
      confirmation = progress::cash() >= ItemPrice;
      setShown(confirmation ? ConfirmBuy : NECMessage, true);
      if (!confirmation) setShown(VideoButton, true);
    }
  } else if (name == "Equipe") {
    if (shopItemOwned(arrayIndex)) {
      {
        // The inner block closes the batch, so both keys are written as one before the buttons
        // change.
        ct::PrefsBatch equip;
        auto& p = ct::prefs();
        p.setInt(keys::EquipeItem, arrayIndex);
        p.setInt(keys::CurrentItem, arrayIndex);
      }
      setShown(buy_button, false);
      setShown(select_button, false);
      setShown(selected_button, true);
    }
  } else if (name == "Back") {
    ct::Engine::current().loadScene(scenes::MainMenu);
  } else if (name == "Proceed") {
    ct::Engine::current().loadScene(scenes::LevelSelection);
  }
  paging();
}

void playerStoreManager::YNButton(std::string btnName) {
  BtnSoundControl();
  // Paging does not clear confirmation, so ownership and cash are tested again for the pair now on
  // screen.
  if (btnName == "Yes" && confirmation && !shopItemOwned(arrayIndex)) {
    const int cash = progress::cash();
    if (cash >= ItemPrice) {
      // The test above keeps the result from going below zero: 1000 in cash less a price of 400
      // leaves 600.
      const int left = progress::addCount(cash, -ItemPrice);
      {
        ct::PrefsBatch purchase;  // the cash paid and the pair owned are saved together
        ct::prefs().setInt(shopItemKey(arrayIndex), 1);
        progress::setCash(left);
      }
      showCash(left);
      if (auto* price = at(ItemPrices, arrayIndex)) price->setEnabled(false);
      if (auto* badge = at(ItemPricesImages, arrayIndex)) badge->setActive(false);
      setShown(buy_button, false);
      setShown(select_button, true);
      setShown(selected_button, false);
    }
  }
  // Reset whatever the answer was, so each purchase needs a fresh "Buy".
  confirmation = false;
  setShown(ConfirmBuy, false);
}

void playerStoreManager::OKButton() {
  BtnSoundControl();
  setShown(NECMessage, false);
  setShown(VideoButton, false);
}

void playerStoreManager::BtnSoundControl() { playButtonClick(); }

void playerStoreManager::WatchVideo() {
  setShown(NECMessage, false);
  setShown(PermissionForAd, true);
  BtnSoundControl();
}

void playerStoreManager::WatchVideo_yes() {
  setShown(PermissionForAd, false);
  if (ct::Device::isOnline() && MobAdsNetwork::instance) {
    // The ad's callbacks can arrive after the screen has gone, so they test this Ref before
    // calling back.
    ct::Ref<playerStoreManager> self(this);
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
          if (self) self->RewardSuccessfull();
        },
        [self] {
          if (self) self->RewardFailed();
        });
  } else {
    setShown(CheckInternet, true);
  }
  BtnSoundControl();
}

void playerStoreManager::WatchVideo_No() {
  setShown(PermissionForAd, false);
  BtnSoundControl();
}

void playerStoreManager::RewardSuccessfull() {
  // The cash is read afresh when the reward arrives, not remembered from when the ad was offered.
  // With the default reward, 250 becomes 450.
  const int cash = progress::addCount(progress::cash(), RewardedCash);
  progress::setCash(cash);
  showCash(cash);
  setShown(youAreRewarded, true);
}

// A failed ad shows the same notice as having no connection.
void playerStoreManager::RewardFailed() { setShown(CheckInternet, true); }

void playerStoreManager::Ok_CheckInternet() {
  setShown(CheckInternet, false);
  BtnSoundControl();
}

void playerStoreManager::refs(ct::SceneRefs& c) {
  // Recorded separately because count() comes from this list: when it is empty there is nothing to
  // page through, and requireAll has no entry to test.
  c.record("itemSwipe", !itemSwipe.empty());
  c.requireAll("itemSwipe", itemSwipe);
  c.requireAll("ModelSwipe", ModelSwipe);
  c.require("FirstProperty", FirstProperty);
  c.require("SecondProperty", SecondProperty);
  c.require("ThirdProperty", ThirdProperty);
  c.requireAll("ItemPrices", ItemPrices);
  c.requireAll("ItemPricesImages", ItemPricesImages);
  c.require("buy_button", buy_button);
  c.require("select_button", select_button);
  c.require("selected_button", selected_button);
  c.require("next_button", next_button);
  c.require("prev_button", prev_button);
  c.require("ConfirmBuy", ConfirmBuy);
  c.require("NECMessage", NECMessage);
  c.require("totalCashText", totalCashText);
  c.optional(VideoButton);
  c.optional(PermissionForAd);
  c.optional(CheckInternet);
  c.optional(youAreRewarded);
}

}  // namespace game
