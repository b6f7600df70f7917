#include "platform/input/pointer_lock.h"

namespace ct {

bool PointerLock::update(const Situation& s) {
  const bool wanted = s.windowFocused && s.playerHasControl && !s.screenTaken && !s.freeAsked;
  bool next = held_;
  if (!wanted) next = false;
  // Taking the pointer waits until the buttons are up: a click that closed a popup or a slider
  // drag must finish where it began. Letting go never waits.
  else if (!held_ && !s.buttonHeld) next = true;
  if (next == held_) return false;
  held_ = next;
  return true;
}

bool PointerLock::freeKeyAvailable() {
  for (size_t a = 0; a < static_cast<size_t>(Action::Count); ++a)
    if (Bindings::key(static_cast<Action>(a)) == kFreeKey) return false;
  return true;
}

}  // namespace ct
