#pragma once
// The pointer arrow at the top of the screen that draws the eye to a new instruction.
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace game {

// Hides the pointer arrow by deactivating the object that carries it.
class PointerArrowOff : public ct::Component {
 public:
  void Off_Pointer();
};

// Pulses while shown and then switches the arrow off (through PointerArrowOff on the same
// object), so it leads to the next stop without staying in the way.
class PointerArrowPulse : public ct::Component {
 public:
  float seconds = 4.f;
  void onEnable() override;
  void onDisable() override;

 private:
  ct::TweenHandle pulse_;
  uint64_t hide_ = 0;
};

}  // namespace game
