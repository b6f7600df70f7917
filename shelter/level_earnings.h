#pragma once
// The completion dialog's line about coins: what the shelter level paid and what it cost, counted
// from every change of the balance while the level ran.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>

namespace game {

class LevelEarnings : public ct::Component {
 public:
  ct::Ref<ct::GameObject> Dialog;   // the completion dialog
  ct::Ref<ct::TextLabel> Line;      // its coins line

  // "You earned 30 coins and spent 15" and the like.
  static std::string say(int earned, int spent);
  int earned() const { return earned_; }
  int spent() const { return spent_; }
  void update() override;

 private:
  bool started_ = false, written_ = false;
  int last_ = 0, earned_ = 0, spent_ = 0;
};

}  // namespace game
