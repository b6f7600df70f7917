#pragma once
// What the store career offers the rest of the game, so the gameplay manager can drive store
// pieces without knowing the store's classes. Each store component that implements one of these
// publishes itself in the interface's `instance` handle when it is created.
#include "platform/core/gameobject.h"

namespace game {

// A class-wide handle to whichever component implements interface I; reads as null once that
// component is gone, like every other `instance`.
template <class I> class InstanceOf {
 public:
  template <class C> void publish(C* c) {
    component_ = static_cast<ct::Component*>(c);
    iface_ = static_cast<I*>(c);
  }
  void clear() { component_.reset(); iface_ = nullptr; }
  I* get() const { return component_ ? iface_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ct::Ref<ct::Component> component_;
  I* iface_ = nullptr;
};

// On a store level root: the level's goals.
class StoreLevelScript {
 public:
  virtual ~StoreLevelScript() = default;
  virtual void OpenObjectives() = 0;
  virtual void ResetObjectivesOnClearBasket() = 0;
};

// The customer cart.
class StoreCart {
 public:
  static inline InstanceOf<StoreCart> instance;
  virtual ~StoreCart() = default;
  // Deactivates every item object in the cart's list, then clears the records and the list.
  virtual void EmptyBasket() = 0;
};

// The laptop.
class StoreBalanceView {
 public:
  static inline InstanceOf<StoreBalanceView> instance;
  virtual ~StoreBalanceView() = default;
  // "Money" changed outside the laptop: refresh its balance label and cart display.
  virtual void OnMoneyRewarded() = 0;
};

}  // namespace game
