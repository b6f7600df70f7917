#pragma once
// The checkout's and the customer queue's state that the seats and the sign read. Only the
// fields those reads need live here; the counters' behaviour (scanning, the card machine, the
// keypad, the queue) builds on these classes.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <vector>

namespace game {

class CashCounterManager : public ct::Component {
 public:
  static inline ct::Ref<CashCounterManager> instance;
  // The card machine is taken once every basket item is scanned.
  ct::UIEvent<> onCardMachinePickup;
  void CardMachinePickup() { onCardMachinePickup.invoke(); }
  void onCreate() override { instance = this; }
};

class ManagerModeCounterManager : public ct::Component {
 public:
  static inline ct::Ref<ManagerModeCounterManager> instance;
  bool ManagerAtCounter = false;
  float Total = 0;
  void onCreate() override { instance = this; }
};

class CashCounterTrigger : public ct::Component {
 public:
  static inline ct::Ref<CashCounterTrigger> instance;
  ct::Ref<ct::GameObject> customer;  // the customer waiting at the till, if any
  void onCreate() override { instance = this; }
};

class DealingCustomers : public ct::Component {
 public:
  static inline ct::Ref<DealingCustomers> instance;
  std::vector<ct::Ref<ct::GameObject>> Customers;
  std::vector<ct::Ref<ct::GameObject>> ControlsToDeactivate;
  int CustomersToDeal = 0;
  int CustomersDealed = 0;
  void onCreate() override { instance = this; }
};

}  // namespace game
