#pragma once
// Feeds window events to the input system: keys, mouse, wheel, text; keeps Screen's size in step
// with the window; lets go of everything when the window loses focus.
#include "platform/input/input.h"
#include "platform/render/window.h"

#include <functional>

namespace ct {

// The game key for an SDL key code (Key::None for keys the game does not use).
Key keyFromSdl(int sdlKey);
// The game key for an SDL game controller button (Key::None for buttons the game does not use).
Key keyFromPadButton(int sdlButton);

class InputPump : public WindowEvents {
 public:
  explicit InputPump(InputSystem& input) : input_(&input) {}

  void onKey(int key, std::string_view name, bool down, bool repeat) override;
  void onMouseButton(MouseButton b, bool down, Vec2 pos, int clicks) override;
  void onMouseMotion(Vec2 pos, Vec2 delta) override;
  void onWheel(Vec2 delta) override;
  void onText(std::string_view utf8) override;
  void onResize(int width, int height) override;
  void onFocus(bool gained) override;
  void onMinimize(bool minimized) override;
  void onQuit() override;
  void onPadButton(int button, bool down) override;
  void onPadAxis(int axis, float value) override;

  // While the window holds the pointer, motion is fed as deltas (the position does not move).
  bool relativeMouse = false;

  std::function<void(bool)> focusChanged;
  std::function<void(bool)> minimizedChanged;  // the desktop's "app in the background"
  bool quit() const { return quit_; }

 private:
  InputSystem* input_;
  bool quit_ = false;
};

}  // namespace ct
