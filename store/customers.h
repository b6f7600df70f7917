#pragma once
// The market's customers in the customer-serving days: the customer walking entrance -> rack ->
// counter -> exit on the navmesh, the volume in front of a rack where customers take items, the
// queue with its served count, and a timed spawner of passers-by.
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav.h"
#include "platform/ui/ui.h"
#include "store/stock.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class CustomerAI : public ct::Component {
 public:
  ct::Ref<ct::GameObject> rackPosition, counterPosition, exitPosition;
  ct::Ref<ct::GameObject> CustomerBasket;
  ct::Ref<ct::GameObject> ShoppingBag;
  ct::Ref<ct::GameObject> PickedItemsPosition;
  int ItemsQuantityToPick = 1;
  std::vector<ct::Ref<ct::GameObject>> PickedItems;
  ct::Ref<ct::Animator> animator;
  bool isAtRack = false, ItemsPicked = false, isAtCounter = false, isBilled = false;

  void GoToRack();
  void GoToCounter();
  void GoToExit();
  ct::NavAgent* agent() const { return agent_.get(); }

  void start() override;
  void refs(ct::SceneRefs& c) override;

 private:
  void walkTo(const ct::Ref<ct::GameObject>& target);
  ct::Ref<ct::NavAgent> agent_;
};

// The volume in front of a rack.
class RackTrigger : public ct::Component {
 public:
  ct::Ref<Placement> placement;
  std::string TagToCompare = "Customer";
  void onTriggerEnter(ct::Collider& other) override;
  // The customer takes its items (also the step a test drives without physics).
  void take(CustomerAI& customer);
  // In the basket an item is shrunk to this share and put in its own place, three a row along the
  // basket, so none overlaps another or sticks out; the till gives it its size back.
  static constexpr float kInBasketScale = 0.55f;
  static constexpr float kInBasketSpacing = 0.13f;
  void refs(ct::SceneRefs& c) override { c.require("placement", placement); }
};

class DealingCustomers : public ct::Component {
 public:
  static inline ct::Ref<DealingCustomers> instance;
  std::vector<ct::Ref<ct::GameObject>> Customers;
  int CustomersToDeal = 1;
  int CustomersDealed = 0;
  ct::Ref<ct::GameObject> CounterTrigger;
  ct::Ref<ct::GameObject> CustomerCounter;
  ct::Ref<ct::TextLabel> ServedCustomersText, TotalCustomersText;
  std::vector<ct::Ref<ct::GameObject>> ControlsToDeactivate;

  void EnableNextCustomer();
  void UpdateCustomerCounterText();
  // Opening the market releases the front customer of the queue.
  void releaseFront();
  bool completionStarted() const { return isCompleted; }

  void onCreate() override { instance = this; }
  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override { c.require("CounterTrigger", CounterTrigger); }

 private:
  ct::Routine completeLevel();
  bool isCompleted = false;
};

// Spawns a copy of the template every interval while fewer than maxCustomers "Customer" objects exist.
class CustomerSpawner : public ct::Component {
 public:
  ct::Ref<ct::GameObject> customerTemplate;
  std::vector<ct::Ref<ct::GameObject>> waypoints;
  int maxCustomers = 10;
  float spawnInterval = 5.f;

  void update() override;
  void refs(ct::SceneRefs& c) override { c.require("customerTemplate", customerTemplate); }

 private:
  void spawn();
  float timer = 0;
};

// Swings a figure's arms and legs while its agent walks, and keeps "IsWalking" on its animator in
// step with the agent's speed.
class WalkCycle : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> leftLimbs, rightLimbs;  // swing in opposite phase
  float swingDeg = 28.f;
  float stride = 1.1f;  // metres per full swing cycle
  void update() override;
  void refs(ct::SceneRefs& r) override;

 private:
  float phase_ = 0;
};

// A passer-by of the spawner walks on to a new waypoint once it has reached its own.
class Wanderer : public ct::Component {
 public:
  std::vector<ct::Ref<ct::GameObject>> waypoints;
  void update() override;
};

}  // namespace game
