#pragma once
// What stands on the store's shelves: the item record every store item carries, the grow-in of
// objects that appear, and the attention pulse of the laptop's catalogue entries.
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace game {

class ItemPicking : public ct::Component {
 public:
  enum class ItemStatus { OnShelf = 0, IsPicked = 1, AtCounter = 2, BeingScanned = 3 };
  ItemStatus Status = ItemStatus::OnShelf;
  float Price = 1.5f;
  int itemID = 1;
};

// Grows the object in from nothing when it first runs.
class ItemsScaling : public ct::Component {
 public:
  ct::Vec3 TargetScale{1.f};
  float Duration = 0.25f;
  void start() override;
};

// A gentle scale pulse while enabled; the laptop switches it off for entries a level does not sell.
class AttentionPulse : public ct::Component {
 public:
  float amount = 0.06f;
  float period = 0.5f;
  void onEnable() override;
  void onDisable() override;

 private:
  ct::TweenHandle pulse_;
  ct::Vec3 rest_{1.f};
};

}  // namespace game
