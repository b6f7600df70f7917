/*
 * Translates SDL key codes, controller buttons and axes into the game's own values and passes
 * them, along with mouse, wheel and text events, to the InputSystem given at construction. The two
 * lookup functions return Key::None for anything the game has no key for, and the key and button
 * handlers drop those events. Losing focus or being minimized releases held input first and then
 * runs the matching callback, if one is set. A resize goes to Screen instead, and a quit is both
 * remembered here and passed to the engine.
 */
#include "platform/render/input_pump.h"

#include "platform/core/engine.h"

#include <SDL.h>

namespace ct {

// The range checks need Key's letters, digits and function keys to be declared consecutively in
// SDL's order: SDLK_c is SDLK_a + 2, so it becomes Key::A + 2. Reordering those enumerators would
// silently remap keys.
Key keyFromSdl(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  // Keypad digits share keys with the top row. SDL numbers keypad 1 to 9 before 0, so SDLK_KP_0
  // lies outside this range and has its own case below.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::Num1) + (k - SDLK_KP_1));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_KP_0: return Key::Num0;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_LALT: case SDLK_RALT: return Key::Alt;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;  // the phone's back key arrives as AC Back
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_PERIOD: case SDLK_KP_PERIOD: return Key::Period;
    case SDLK_COMMA: return Key::Comma;
    default: return Key::None;
  }
}

Key keyFromPadButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Key::PadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Key::PadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return Key::None;
  }
}

void InputPump::onPadButton(int button, bool down) {
  Key k = keyFromPadButton(button);
  if (k == Key::None) return;
  input_->feedKey(k, down);
  // Start is the controller's back key: it pauses and resumes like Escape.
  if (k == Key::PadStart) input_->feedKey(Key::Escape, down);
}

void InputPump::onPadAxis(int axis, float value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input_->feedPadAxis(PadAxis::LeftX, value); break;
    case SDL_CONTROLLER_AXIS_LEFTY: input_->feedPadAxis(PadAxis::LeftY, value); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: input_->feedPadAxis(PadAxis::RightX, value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: input_->feedPadAxis(PadAxis::RightY, value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const bool left = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      // Both readings are fed on each trigger event, so the button is let go once the value is
      // back at 0.5 or lower.
      input_->feedPadAxis(left ? PadAxis::LeftTrigger : PadAxis::RightTrigger, value);
      // A trigger pulled past half way also reads as a button.
      input_->feedKey(left ? Key::PadLeftTrigger : Key::PadRightTrigger, value > 0.5f);
      break;
    }
    default: break;
  }
}

void InputPump::onKey(int key, std::string_view, bool down, bool repeat) {
  if (repeat) return;  // held state is already down
  Key k = keyFromSdl(key);
  if (k != Key::None) input_->feedKey(k, down);
}

void InputPump::onMouseButton(MouseButton b, bool down, Vec2 pos, int) {
  if (b == MouseButton::Other) return;
  // The position goes in before the button, so the click applies where the pointer is now. In
  // relative mode the position must not move, so it is skipped.
  if (!relativeMouse) input_->feedMouseMove(pos);
  input_->feedMouseButton(int(b), down);
}

void InputPump::onMouseMotion(Vec2 pos, Vec2 delta) {
  if (relativeMouse) input_->feedMouseDelta(delta);
  else input_->feedMouseMove(pos);
}
void InputPump::onWheel(Vec2 delta) { input_->feedScroll(delta); }
void InputPump::onText(std::string_view utf8) { input_->feedText(std::string(utf8)); }
void InputPump::onResize(int width, int height) { Screen::setSize(width, height); }

void InputPump::onFocus(bool gained) {
  if (!gained) input_->releaseAll();  // keys let go while away would otherwise stay held
  if (focusChanged) focusChanged(gained);
}

void InputPump::onMinimize(bool minimized) {
  if (minimized) input_->releaseAll();
  if (minimizedChanged) minimizedChanged(minimized);
}

void InputPump::onQuit() {
  // Set whether or not an engine exists, so code polling quit() still sees the request when there
  // is none to ask.
  quit_ = true;
  if (Engine::exists()) Engine::current().requestQuit();
}

}  // namespace ct
