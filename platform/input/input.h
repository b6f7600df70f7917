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
#include <functional>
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
  // Game controller buttons read like keys (held, down, up, bindings). Appended so the stored
  // key bindings of the keys above keep their numbers.
  PadA, PadB, PadX, PadY, PadBack, PadStart, PadLeftStick, PadRightStick, PadLeftShoulder,
  PadRightShoulder, PadUp, PadDown, PadLeft, PadRight, PadLeftTrigger, PadRightTrigger,
  Count
};

constexpr bool isPadButton(Key k) { return k >= Key::PadA && k < Key::Count; }

// Game controller sticks, -1..1 (+y down, as SDL reports them), and triggers 0..1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
constexpr float kPadDeadZone = 0.2f;

// What the player used last: the HUD shows keys, pad buttons or the on-screen controls.
enum class InputDevice : uint8_t { KeyboardMouse, Touch, Gamepad };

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

// One raw event as fed to the input system; what a recording of a run holds.
struct InputEvent {
  enum class Type : uint8_t { Key, MouseMove, MousePlace, MouseDelta, MouseButton, Scroll, Touch, Text, PadAxis, ReleaseAll };
  Type type = Type::Key;
  int code = 0;  // key, button or finger
  bool down = false;
  TouchPhase phase = TouchPhase::Began;
  Vec2 v{0.f};
  std::string text;
};

class InputSystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Input; }
  // The engine's input system (created on first use).
  static InputSystem& get();

  // ---- raw events, queued until the next frame starts ----
  void feedKey(Key k, bool down);
  void feedMouseMove(Vec2 pos);
  // Motion while the pointer is captured: the position stays, only the delta counts.
  void feedMouseDelta(Vec2 delta);
  // Puts the pointer at pos without motion (a held pointer rests at the middle of the screen).
  void feedMousePlace(Vec2 pos);
  void feedPadAxis(PadAxis a, float value);
  void feedMouseButton(int button, bool down);
  void feedScroll(Vec2 delta);  // wheel steps; +y = away from the user
  void feedTouch(int fingerId, TouchPhase phase, Vec2 pos);
  void feedText(std::string utf8);
  // Releases every held key, button and finger (window focus lost). Queued like the rest.
  void releaseAll();
  // Any of the above, as a recording holds it; an event naming no key, button or phase there is
  // is dropped (a recording is outside input).
  void feed(InputEvent e);
  // Sees every event as it is fed (a recording of the run); unset, nothing is kept.
  std::function<void(const InputEvent&)> onFeed;

  // When on, the left mouse button also makes a touch with fingerId 0 (on-screen controls and
  // touch-look on a desktop).
  bool mouseAsTouch = false;

  // Swallows a key from now until it is next released: it reads as not held, not down and not
  // up, so a key a menu used (Esc closing a dialog) does not also reach the game.
  void swallow(Key k);
  // The same for a mouse button (a click a HUD prompt took does not also reach the world).
  void swallowMouseButton(int b);

  // The window holds the pointer (hidden, at the middle of the screen): motion reaches the game
  // only as deltas, and a move to a position is dropped, as no person can make one. Set at once,
  // not queued, by whoever runs the pointer lock (the window, or a headless run the same way).
  void setPointerHeld(bool held) { pointerHeld_ = held; }
  bool pointerHeld() const { return pointerHeld_; }

  // Applies the queued events for the current engine frame, once per frame (this system's
  // beginFrame, before the UI's: see SystemOrder).
  void apply();
  void beginFrame() override { apply(); }

  // ---- state of the current frame ----
  bool key(Key k) const { return held(k); }
  bool keyDown(Key k) const { return flag(k, downNow_); }
  bool keyUp(Key k) const { return flag(k, upNow_); }
  bool anyKeyDown() const;
  bool mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b] && !mouseSwallowed_[b]; }
  bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b] && !mouseSwallowed_[b]; }
  bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b] && !mouseSwallowed_[b]; }
  Vec2 mousePosition() const { return mousePos_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 mouseScroll() const { return scroll_; }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::string& textThisFrame() const { return text_; }
  float padAxis(PadAxis a) const { return a < PadAxis::Count ? pad_[static_cast<size_t>(a)] : 0.f; }
  InputDevice lastDevice() const { return lastDevice_; }
  // A real finger touched the screen in this run (not the mouse standing in for one).
  bool touchUsed() const { return touchUsed_; }
  // The key that went down this frame, or None (key rebinding waits for one).
  Key firstKeyDown() const;
  // Events still waiting (tests, the bot).
  size_t pending() const { return queue_.size(); }

 private:
  using EvType = InputEvent::Type;
  using Event = InputEvent;
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  bool held(Key k) const {
    return k > Key::None && k < Key::Count && held_[static_cast<size_t>(k)] && !swallowed_[static_cast<size_t>(k)];
  }
  bool flag(Key k, const bool* arr) const {
    return k > Key::None && k < Key::Count && arr[static_cast<size_t>(k)] && !swallowed_[static_cast<size_t>(k)];
  }
  void push(Event e);
  bool applyOne(const Event& e);  // false: the event waits for the next frame
  void applyTouch(int id, TouchPhase phase, Vec2 pos, bool fromMouse, bool& ok);

  std::deque<Event> queue_;
  uint64_t appliedFrame_ = UINT64_MAX;
  bool held_[kKeys] = {}, downNow_[kKeys] = {}, upNow_[kKeys] = {};
  bool changed_[kKeys] = {};  // key changed state in this apply pass
  bool swallowed_[kKeys] = {};
  float pad_[static_cast<size_t>(PadAxis::Count)] = {};
  InputDevice lastDevice_ = InputDevice::KeyboardMouse;
  bool touchUsed_ = false;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {}, mouseChanged_[3] = {}, mouseSwallowed_[3] = {};
  bool pointerHeld_ = false;
  Vec2 mousePos_{0.f}, mouseDelta_{0.f}, scroll_{0.f};
  std::vector<Touch> touches_;
  std::vector<int> touchChanged_;  // fingers that began or ended in this pass
  std::string text_;
};

// The player's actions and the keys they are bound to. Movement keys also have the arrow keys,
// every action has a fixed controller button; only the keys are rebound. Escape stays the back
// key, F11 the fullscreen key and F12 the screenshot key; none can be given to an action.
enum class Action : uint8_t { MoveForward, MoveBack, MoveLeft, MoveRight, Run, Jump, Interact, Toss, Zoom, Count };

struct Bindings {
  static Key key(Action a);
  static Key defaultKey(Action a);
  static Key padButton(Action a);
  // Binds k to a; an action that had k takes a's old key, so no key does two things. False
  // (nothing changes) for keys that cannot be bound.
  static bool rebind(Action a, Key k);
  static bool bindable(Key k);
  static void resetAll();
  static std::string_view name(Action a);   // "MoveForward": part of the stored setting's key
  static std::string_view label(Action a);  // "Move forward": what the settings show
  static bool held(Action a);  // its key or its controller button
  static bool down(Action a);
  static bool up(Action a);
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
  static float padAxis(PadAxis a);  // 0 inside the dead zone
  static InputDevice lastDevice();
};

// The output surface size in pixels. The window sets it; headless runs keep 1280x720.
struct Screen {
  static int width();
  static int height();
  static void setSize(int w, int h);
  // A size a player would drag the window to: a window applies it to itself (and learns the
  // size it got), a headless run takes it as it is at the start of the next frame.
  static void requestSize(int w, int h);
  static bool takeSizeRequest(int& w, int& h);
  static float dpi();
  static void setDpi(float d);
  static Vec2 size() { return Vec2(static_cast<float>(width()), static_cast<float>(height())); }
};

}  // namespace ct
