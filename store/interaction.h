#pragma once
// The store's additions to the first-person kit: what taking an object means (a basket, the
// broom, an item into the basket, a carton into the hand), the placement spots, and what the
// seats at the laptop, the checkout and the till do when the player sits down or gets up.
#include "platform/core/engine.h"
#include "platform/fpkit/fpkit.h"

#include <vector>

namespace game {

// Next to the interaction manager; installs the pick-up decision and the held-item bookkeeping.
class StoreInteraction : public ct::Component {
 public:
  static inline ct::Ref<StoreInteraction> instance;
  static constexpr size_t kBasketCapacity = 15;

  ct::Ref<ct::InteractionManager> manager;  // unset: the one on this object
  ct::Ref<ct::GameObject> Basket;
  ct::Ref<ct::GameObject> BasketTransform;

  // True when the store took the object over (the kit then does not take it into the hand).
  bool decide(ct::GameObject& obj);
  void BasketPicked(ct::GameObject& obj);
  void BroomPicked(ct::GameObject& obj);
  void MoveObjectToBasket(ct::GameObject& obj);
  void PlaceItems(ct::GameObject& obj);
  void moveObjectToPlayersHand(ct::GameObject& go);

  void onCreate() override;
  // The gameplay manager's interaction button follows what the ray rests on.
  void update() override;

 private:
  ct::InteractionManager* im() const;
  void pickedUp(ct::GameObject& go);
};

// Next to a DockSeat; content binds the seat's docked and undocked events to these.
class StoreSeat : public ct::Component {
 public:
  ct::Ref<ct::GameObject> UnDockBtn;
  ct::Ref<ct::GameObject> Cashier;
  std::vector<ct::Ref<ct::GameObject>> CustomerCharacters;
  ct::Ref<ct::GameObject> BasketPosition;
  ct::Ref<ct::GameObject> ItemPosition;
  ct::Ref<ct::GameObject> ItemScannedPosition;
  std::vector<ct::Ref<ct::GameObject>> UIToDisable;

  void SwitchToCashier();
  void ItemOutOfTheBasket();
  void SitOnLaptop();
  void Undocked();
  void ManagerSitOnCounter();
  void UndockedFromManagerCounter();
};

}  // namespace game
