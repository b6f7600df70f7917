#pragma once
// Keys, mouse, touches and pointer axes. The window (or a script: tests, the player bot) feeds raw
// events into the InputSystem; they are applied at the start of the next frame, so what game code
// reads stays the same for the whole frame.
//
// One-frame rule: "down this frame" and "up this frame" hold for exactly one frame. A key (mouse
// button, finger) that is pressed and released before a frame starts still reads as down in that
// frame (getKeyDown and getKey true) and as released in the next (getKeyUp true). Events for the
// same key are never merged or dropped; a change that would undo one already applied in this
// frame waits for the next frame, together with every later event for that key.
#include "platform/core/engine.h"
#include "platform/core/math.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

enum class Key : uint16_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Left, Right, Up, Down,
  Space, Shift, Ctrl, Alt,
  Escape,  // also the phone's back key
  Enter, Tab, Backspace, Delete,
  Minus, Period, Comma,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "A", "Num5", "Escape", "F3"...; keyFromName returns Key::None for an unknown name.
std::string_view keyName(Key k);
Key keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};       // pixels, origin top-left, y down
  Vec2 deltaPosition{0.f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool fromMouse = false;   // made by the mouse-as-touch emulation (the UI ignores these)
};

namespace mouse {
constexpr int Left = 0, Right = 1, Middle = 2;
}

// Pixels of mouse movement per unit of the "Mouse X" / "Mouse Y" axes' inverse: one pixel reads
// as 0.1, so a typical look sensitivity of 2 turns 0.2 degrees per pixel.
constexpr float kMouseAxisPerPixel = 0.1f;

class InputSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Input; }
  // The engine's input system (created on first use).
  static InputSystem& get();

  // ---- raw events, queued until the next frame starts ----
  void feedKey(Key k, bool down);
  void feedMouseMove(Vec2 pos);
  void feedMouseButton(int button, bool down);
  void feedScroll(Vec2 delta);  // wheel steps; +y = away from the user
  void feedTouch(int fingerId, TouchPhase phase, Vec2 pos);
  void feedText(std::string utf8);
  // Releases every held key, button and finger (window focus lost). Queued like the rest.
  void releaseAll();

  // When on, the left mouse button also makes a touch with fingerId 0 (on-screen controls and
  // touch-look on a desktop).
  bool mouseAsTouch = false;

  // Applies the queued events for the current engine frame, once per frame (this system's
  // beginFrame, before the UI's: see SystemOrder).
  void apply();
  void beginFrame() override { apply(); }

  // ---- state of the current frame ----
  bool key(Key k) const { return held(k); }
  bool keyDown(Key k) const { return flag(k, downNow_); }
  bool keyUp(Key k) const { return flag(k, upNow_); }
  bool anyKeyDown() const;
  bool mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  Vec2 mousePosition() const { return mousePos_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 mouseScroll() const { return scroll_; }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::string& textThisFrame() const { return text_; }
  // Events still waiting (tests, the bot).
  size_t pending() const { return queue_.size(); }

 private:
  enum class EvType : uint8_t { Key, MouseMove, MouseButton, Scroll, Touch, Text, ReleaseAll };
  struct Event {
    EvType type;
    int code = 0;  // key, button or finger
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vec2 v{0.f};
    std::string text;
  };
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  bool held(Key k) const { return k > Key::None && k < Key::Count && held_[static_cast<size_t>(k)]; }
  static bool flag(Key k, const bool* arr) { return k > Key::None && k < Key::Count && arr[static_cast<size_t>(k)]; }
  void push(Event e);
  bool applyOne(const Event& e);  // false: the event waits for the next frame
  void applyTouch(int id, TouchPhase phase, Vec2 pos, bool fromMouse, bool& ok);

  std::deque<Event> queue_;
  uint64_t appliedFrame_ = UINT64_MAX;
  bool held_[kKeys] = {}, downNow_[kKeys] = {}, upNow_[kKeys] = {};
  bool changed_[kKeys] = {};  // key changed state in this apply pass
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {}, mouseChanged_[3] = {};
  Vec2 mousePos_{0.f}, mouseDelta_{0.f}, scroll_{0.f};
  std::vector<Touch> touches_;
  std::vector<int> touchChanged_;  // fingers that began or ended in this pass
  std::string text_;
};

// Game-facing reads of the current frame. Without an input system everything reads as idle.
struct Input {
  static bool getKey(Key k);
  static bool getKeyDown(Key k);
  static bool getKeyUp(Key k);
  static bool anyKeyDown();  // any key or mouse button went down this frame
  static bool backKeyUp() { return getKeyUp(Key::Escape); }
  static bool getMouseButton(int b);
  static bool getMouseButtonDown(int b);
  static bool getMouseButtonUp(int b);
  static Vec2 mousePosition();  // pixels, origin top-left, y down
  static Vec2 mouseScroll();
  // "Mouse X", "Mouse Y" (this frame's mouse movement times kMouseAxisPerPixel; +Y = up),
  // "Mouse ScrollWheel", "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up): -1..1,
  // raw (no smoothing). Unknown names read 0.
  static float getAxis(std::string_view name);
  static int touchCount();
  static Touch getTouch(int i);  // a default Touch when i is out of range
  static std::string inputString();  // text typed this frame (UTF-8)
};

// The output surface size in pixels. The window sets it; headless runs keep 1280x720.
struct Screen {
  static int width();
  static int height();
  static void setSize(int w, int h);
  static float dpi();
  static void setDpi(float d);
  static Vec2 size() { return Vec2(static_cast<float>(width()), static_cast<float>(height())); }
};

}  // namespace ct
