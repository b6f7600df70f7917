#pragma once
// Writes what the player is told as it changes: the instruction line ("instruction: ...") and
// where the pointer arrow leads ("arrow: ..."), so a run's log (--verbose) reads like the HUD.
// The instruction bar shows only while it has something to say.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <string>

namespace game {

class GuidanceLog : public ct::Component {
 public:
  ct::Ref<ct::TextLabel> Instruction;  // the instruction line; the gameplay manager's when unset
  ct::Ref<ct::GameObject> Bar;         // optional: the panel behind the line

  void lateUpdate() override;

 private:
  std::string said_, aimed_;
  bool first_ = true;
};

}  // namespace game
