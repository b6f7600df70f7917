#pragma once
// When the window holds the mouse pointer: hidden, its motion only turns the view, and clicks
// go to the world through the middle of the screen. It is held while the player walks and looks
// and let go whenever something else takes the screen, so a menu is never under a hidden pointer.
// Every run goes by it, a bot's and a headless one's too: what a person cannot press with the
// pointer held, no test presses either.
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace ct {

class PointerLock {
 public:
  struct Situation {
    bool windowFocused = true;
    bool playerHasControl = false;  // the player body takes input (no pause, popup, cutscene)
    bool screenTaken = false;       // UI that takes clicks sits at the middle of the screen
    bool buttonHeld = false;        // a mouse button is down (a press that began on UI ends first)
    bool freeAsked = false;         // the player holds the key that frees the pointer
  };
  // Held down, this key lets go of the pointer so the HUD's buttons can be clicked (unless the
  // player has bound it to an action).
  static constexpr Key kFreeKey = Key::Alt;
  static bool freeKeyAvailable();
  // Moves to the state the situation asks for; true when held() changed.
  bool update(const Situation& s);
  bool held() const { return held_; }
  // Where the pointer is put while held (and where it reappears): the middle of the screen.
  static Vec2 restingPoint(Vec2 screenSize) { return screenSize * 0.5f; }

 private:
  bool held_ = false;
};

}  // namespace ct
