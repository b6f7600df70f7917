#pragma once
// The checkout: the customer's self-checkout counter and the manager's till, the till's arrival
// volume, and tapping the item on the counter to scan it. Both counters add the scanned prices
// into a bill and raise the card machine once the basket is empty (the keypad is keypad.h).
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <vector>

namespace game {

class CustomerAI;

class CashCounterManager : public ct::Component {
 public:
  static inline ct::Ref<CashCounterManager> instance;
  ct::Ref<ct::TextLabel> TotalTxt;
  float Total = 0;
  ct::Ref<ct::GameObject> CardMachine;
  ct::Ref<ct::GameObject> KeypadPanel;
  ct::Ref<ct::GameObject> TouchControlsCanvas;
  ct::Ref<ct::GameObject> CardMachinePickupPosition, CardMachinePuBackPosition;
  ct::Ref<ct::GameObject> CounterDock;

  void ItemScanned(float price);
  void CardMachinePickup();
  void MachinePutBack();

  void onCreate() override { instance = this; }
  void start() override { instance = this; }
  void refs(ct::SceneRefs& c) override;
};

class ManagerModeCounterManager : public ct::Component {
 public:
  static inline ct::Ref<ManagerModeCounterManager> instance;
  ct::Ref<ct::TextLabel> TotalTxt;
  float Total = 0;
  ct::Ref<ct::GameObject> CardMachine;
  ct::Ref<ct::GameObject> CardMachinePickupPosition, CardMachinePuBackPosition;
  ct::Ref<ct::GameObject> CustomerBasketPosition;
  ct::Ref<ct::GameObject> ItemsCounterPosition;
  ct::Ref<ct::GameObject> ItemsScannedPosition;
  bool ManagerAtCounter = false;
  ct::Ref<ct::GameObject> CounterDock, TouchControlsCanvas;

  void ItemScanned(float price);
  void CardMachinePickup();
  void MachinePutBack();
  void ItemOutOfTheBasket();

  void onCreate() override { instance = this; }
  void start() override { instance = this; }
  void refs(ct::SceneRefs& c) override;
};

// The till's arrival volume.
class CashCounterTrigger : public ct::Component {
 public:
  static inline ct::Ref<CashCounterTrigger> instance;
  ct::Ref<CustomerAI> customer;
  bool istriggered = false;

  void onTriggerEnter(ct::Collider& other) override;
  // A customer has reached the counter (the volume's step, also driven by tests).
  void arrived(CustomerAI& c);
  void RemoveLastTriggeredCustomer();

  void onCreate() override { instance = this; }

 private:
  ct::Routine forgetCustomer(ct::Ref<CustomerAI> served);
};

// Watches taps on the item lying on the counter.
class ItemsRemovalInteraction : public ct::Component {
 public:
  void update() override;
  // What a tap at this screen point does (the frame step calls it on a tap).
  void tapAt(ct::Vec2 screenPoint);
  // An item waiting to be scanned lies under this screen point.
  bool scannableAt(ct::Vec2 screenPoint) const;
};

}  // namespace game
