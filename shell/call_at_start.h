#pragma once
// Calls a function when its scene starts (the moments that may prompt for a rating).
#include "platform/core/engine.h"

#include <functional>

namespace game {

class CallAtStart : public ct::Component {
 public:
  std::function<void()> fn;
  void start() override {
    if (fn) fn();
  }
};

}  // namespace game
