#pragma once
// Warns the shopper once the basket holds all it can: the basket-full popup offers to empty it,
// since one more item would end the day.
#include "platform/core/engine.h"

namespace game {

class BasketFullPrompt : public ct::Component {
 public:
  void update() override;

 private:
  bool shown_ = false;  // for this filling; again once the basket has room
};

}  // namespace game
