#include "platform/input/pointer_lock.h"

namespace ct {

bool PointerLock::update(const Situation& s) {
  const bool wanted = s.windowFocused && s.playerHasControl && !s.screenTaken;
  bool next = held_;
  if (!wanted) next = false;
  // Taking the pointer waits until the buttons are up: a click that closed a popup or a slider
  // drag must finish where it began. Letting go never waits.
  else if (!held_ && !s.buttonHeld) next = true;
  if (next == held_) return false;
  held_ = next;
  return true;
}

}  // namespace ct
