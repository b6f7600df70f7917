#pragma once
// The customer's side of the store: the shopping cart that records what goes into the basket,
// and the customer-mode level controller with its shopping list and objectives display.
#include "platform/core/engine.h"
#include "platform/fpkit/fpkit.h"
#include "platform/ui/ui.h"
#include "shell/game_manager.h"

#include <string>
#include <vector>

namespace game {

class LevelUI : public ct::Component {
 public:
  std::vector<ct::Ref<ct::TextLabel>> itemTexts;
};

class LevelController : public ct::Component, public StoreLevelScript {
 public:
  struct LevelRequirement {
    int itemID = 0;
    int requiredQuantity = 1;
  };
  static inline ct::Ref<LevelController> instance;

  ct::Ref<ct::GameObject> ObjectivesPanel;
  ct::Ref<ct::GameObject> TopGridPanel;
  std::vector<ct::Ref<ct::GameObject>> UIToDeactivate;
  std::vector<ct::Ref<ct::Image>> ObjectivesBarUI;
  std::vector<ct::Ref<ct::GameObject>> ItemsinGrid;  // an image whose first child is the count label
  std::vector<ct::Ref<ct::GameObject>> Racks;
  ct::Ref<ct::SwingDoor> LeftDoor, RightDoor;
  ct::Ref<ct::GameObject> LeftDoorCollider, RightDoorCollider;
  ct::Ref<ct::GameObject> CounterCube;
  ct::Color Reached{0.18f, 0.70f, 0.30f, 1};
  ct::Color Pending{1, 1, 1, 1};
  // The tile's picture while the count is short and once it is reached (empty: left as it is).
  std::string PendingMark, ReachedMark;

  int LevelNumber() const { return levelNumber; }
  const std::vector<LevelRequirement>& LevelRequirements() const { return levelRequirements; }
  // Replaces the whole list. Its order has to follow the tiles and racks, which are picked by the
  // same index.
  void setLevel(int number, std::vector<LevelRequirement> list) {
    levelNumber = number;
    levelRequirements = std::move(list);
  }

  void OpenObjectives() override;
  void CloseObjectives();
  void CheckObjectivesStatus();
  void ResetObjectivesOnClearBasket() override;
  void CloseMarketDoors();

  void start() override;

 private:
  void paintTile(size_t j, bool reached, int count);
  int levelNumber = 0;
  std::vector<LevelRequirement> levelRequirements;
};

struct CartItem {
  CartItem(int id, float unitPrice, int qty) : itemID(id), price(unitPrice), quantity(qty) {}
  int itemID;
  // Taken from the first unit added; further units of the same id raise only quantity.
  float price;
  int quantity;
};

class CartManager : public ct::Component, public StoreCart {
 public:
  static inline ct::Ref<CartManager> instance;

  std::vector<CartItem> cartItems;
  // The objects themselves, apart from the records in cartItems; EmptyBasket hides them before
  // dropping both lists.
  std::vector<ct::Ref<ct::GameObject>> Items;
  // Running sum, adjusted by each add and removal; CalculateTotalPrice returns it without going
  // through the records.
  float totalPrice = 0;
  ct::Ref<ct::TextLabel> TotalPriceTxt;
  ct::Ref<LevelController> levelcontroller;
  ct::Ref<LevelUI> levelUI;
  ct::Ref<ct::GameObject> CashCounter;
  ct::Ref<ct::GameObject> CashCounterArrowIndication;

  void AddItemToCart(ct::GameObject& item);
  void RemoveItemFromCart(int itemID, float price);
  bool CheckLevelRequirements(const std::vector<LevelController::LevelRequirement>& requirements) const;
  float CalculateTotalPrice() const { return totalPrice; }
  void EmptyBasket() override;

  void start() override;

 private:
  void UpdateCartUI();
  CartItem* find(int itemID);
};

}  // namespace game
