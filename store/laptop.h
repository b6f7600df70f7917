#pragma once
// The manager's laptop: a catalogue of racks and products, a cart with its amount, and paying the
// cart from the stored "Money". Each level leaves only its own purchase pressable.
#include "platform/core/engine.h"
#include "platform/fpkit/fpkit.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"

#include <vector>

namespace game {

class LaptopManager : public ct::Component, public StoreBalanceView {
 public:
  static inline ct::Ref<LaptopManager> instance;

  ct::Ref<ct::GameObject> BuyButon;
  ct::Ref<ct::TextLabel> CartAmountText;
  ct::Ref<ct::TextLabel> UserBalanceText;
  int CartAmount = 0;
  ct::Ref<ct::GameObject> LaptopPanel;
  ct::Ref<ct::DockSeat> LaptopDock;
  std::vector<ct::Ref<ct::Button>> CategoryButtons;  // first child of each: its selected marker
  std::vector<ct::Ref<ct::GameObject>> ItemsPanels;  // 0 products, 1 furniture
  std::vector<ct::Ref<ct::Button>> FurnitureItemButtons;
  std::vector<ct::Ref<ct::Button>> ProductsItemButtons;
  ct::Color AmountOkColor{0.18f, 0.62f, 0.30f, 1};
  ct::Color AmountShortColor{0.86f, 0.20f, 0.18f, 1};

  void ItemCategoryButtonPressed(int category);
  void ItemAddToCart(int itemPrice);
  void FurnitureAddToCart(int itemPrice);
  void Clear();
  void BuyButtonPressed();
  void CloseLaptop();
  void ButtonClickSound();
  void UpdateCartAmount();
  void OnMoneyRewarded() override;

  // Catalogue switches shared with the level controllers and the cutscene ends.
  // Shows one category's panel and marker, hiding the other's.
  void showCategory(int category);
  // Every entry of a list not pressable, its pulse stopped (or left running).
  static void lockEntries(const std::vector<ct::Ref<ct::Button>>& entries, bool stopPulse = true);
  // One entry pressable (or not) again; `pulse` restarts its pulse.
  static void setEntry(const std::vector<ct::Ref<ct::Button>>& entries, int index, bool pressable, bool pulse);
  // The purchased badge of an entry: the third child of the entry button's parent.
  static void showBadge(const std::vector<ct::Ref<ct::Button>>& entries, int index);
  static ct::GameObject* badgeOf(const std::vector<ct::Ref<ct::Button>>& entries, int index);

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  ct::Routine levelSetup();
  void buyPressable(bool on);
  void addCommon(int price);
};

}  // namespace game
