/*
 * Turns raw key, mouse, pad, touch and text events into input state that holds still for a frame.
 * The feed functions check events and queue them, and apply() drains the queue once per frame into
 * held, pressed and released flags, touches and deltas. An event that would hide an earlier change
 * of the same key, button or finger waits for a later frame. The static Input queries read that
 * state through the engine's InputSystem, and Bindings maps actions onto those key queries. Game
 * code therefore sees a frame's input only after apply() has run for it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cmath>

namespace ct {

namespace {

// Indexed by the numeric value of Key, so the order here has to follow the enum exactly. A key
// added to the enum needs its name at the same position, or every later name shifts.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7",
    "Num8", "Num9", "Left", "Right", "Up", "Down", "Space", "Shift", "Ctrl", "Alt", "Escape", "Enter",
    "Tab", "Backspace", "Delete", "Minus", "Period", "Comma", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "PadA", "PadB", "PadX", "PadY", "PadBack", "PadStart",
    "PadLeftStick", "PadRightStick", "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft",
    "PadRight", "PadLeftTrigger", "PadRightTrigger"};

int gScreenW = 1280, gScreenH = 720;
float gDpi = 96.f;

// Null while no engine exists, which is why the Input queries below test the pointer and fall back
// to false, zero or an empty value.
InputSystem* sys() { return Engine::exists() ? Engine::current().findSystem<InputSystem>() : nullptr; }

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

std::string_view keyName(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

// The search starts at 1, so "None" and an unknown name both end at Key::None.
Key keyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

// ---- InputSystem ----

InputSystem& InputSystem::get() { return Engine::current().system<InputSystem>(); }

// The feed functions all queue through here, so onFeed sees each accepted event in feed order. It
// has to run before the move, which empties the event's text. The releases that apply() expands
// from ReleaseAll go straight into the queue and do not reach onFeed.
void InputSystem::push(Event e) {
  if (onFeed) onFeed(e);
  queue_.push_back(std::move(e));
}

// None and Count are turned away because apply() uses the code as an array index without checking
// it again.
void InputSystem::feedKey(Key k, bool down) {
  if (k <= Key::None || k >= Key::Count) return;
  push({EvType::Key, static_cast<int>(k), down});
}
// Began is only a filler in these initialisers, needed to reach the vector field; apply() reads
// the phase for Touch events alone.
void InputSystem::feedMouseMove(Vec2 pos) { push({EvType::MouseMove, 0, false, TouchPhase::Began, pos}); }
void InputSystem::feedMouseDelta(Vec2 delta) { push({EvType::MouseDelta, 0, false, TouchPhase::Began, delta}); }
void InputSystem::feedMousePlace(Vec2 pos) { push({EvType::MousePlace, 0, false, TouchPhase::Began, pos}); }
// The axis value travels in the x of the event's vector, limited to -1..1.
void InputSystem::feedPadAxis(PadAxis a, float value) {
  if (a >= PadAxis::Count) return;
  push({EvType::PadAxis, static_cast<int>(a), false, TouchPhase::Began, Vec2(std::clamp(value, -1.f, 1.f), 0.f)});
}
// The mark lasts until apply() starts a frame with the key no longer held, so the frame that
// reports the release is still covered.
void InputSystem::swallow(Key k) {
  if (k > Key::None && k < Key::Count) swallowed_[static_cast<size_t>(k)] = true;
}
void InputSystem::swallowMouseButton(int b) {
  if (b >= 0 && b < 3) mouseSwallowed_[b] = true;
}
// With several presses in one frame the lowest Key value wins, not the one pressed first.
Key InputSystem::firstKeyDown() const {
  for (size_t i = 1; i < kKeys; ++i)
    if (downNow_[i] && !swallowed_[i]) return static_cast<Key>(i);
  return Key::None;
}
void InputSystem::feedMouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  push({EvType::MouseButton, button, down});
}
void InputSystem::feedScroll(Vec2 delta) { push({EvType::Scroll, 0, false, TouchPhase::Began, delta}); }
void InputSystem::feedTouch(int fingerId, TouchPhase phase, Vec2 pos) {
  push({EvType::Touch, fingerId, false, phase, pos});
}
void InputSystem::feedText(std::string utf8) {
  Event e{EvType::Text};
  e.text = std::move(utf8);
  push(std::move(e));
}
void InputSystem::releaseAll() { push({EvType::ReleaseAll}); }

// Takes a ready-made event, whose code, phase and numbers may be out of range, and checks it
// before queueing. Keys, buttons and pad axes go through their own feed functions for the range
// checks.
void InputSystem::feed(InputEvent e) {
  const bool finite = std::isfinite(e.v.x) && std::isfinite(e.v.y);
  switch (e.type) {
    // Clamping before the cast sends a negative code to 0 (None) and a too large one to Count,
    // both of which feedKey drops.
    case EvType::Key: return feedKey(static_cast<Key>(std::clamp(e.code, 0, static_cast<int>(Key::Count))), e.down);
    case EvType::MouseButton: return feedMouseButton(e.code, e.down);
    case EvType::MouseMove:
    case EvType::MousePlace:
    case EvType::MouseDelta:
    case EvType::Scroll:
      if (finite) push(std::move(e));
      return;
    case EvType::PadAxis:
      // The finite test matters because std::clamp lets a NaN through.
      if (e.code >= 0 && e.code < static_cast<int>(PadAxis::Count) && finite)
        feedPadAxis(static_cast<PadAxis>(e.code), e.v.x);
      return;
    case EvType::Touch:
      if (finite && e.phase >= TouchPhase::Began && e.phase <= TouchPhase::Canceled) push(std::move(e));
      return;
    case EvType::Text:
    case EvType::ReleaseAll: push(std::move(e)); return;
  }
}

bool InputSystem::anyKeyDown() const {
  for (size_t i = 1; i < kKeys; ++i)
    if (downNow_[i]) return true;
  return mouseDown_[0] || mouseDown_[1] || mouseDown_[2];
}

// Builds this frame's state: clears the one-frame flags, ages the touches, then replays the queue.
// For a key that goes down, up and down again within one frame, the first frame reports the press,
// the second the release and the third the new press, so a quick tap is not lost.
void InputSystem::apply() {
  uint64_t frame = Engine::exists() ? Engine::current().frameCount() : 0;
  // A second call in the same frame would wipe the pressed and released flags before everyone had
  // read them.
  if (frame == appliedFrame_) return;
  appliedFrame_ = frame;

  std::fill(std::begin(downNow_), std::end(downNow_), false);
  std::fill(std::begin(upNow_), std::end(upNow_), false);
  std::fill(std::begin(changed_), std::end(changed_), false);
  // A swallowed key is let go once its release has been seen.
  for (size_t k = 1; k < kKeys; ++k)
    if (swallowed_[k] && !held_[k]) swallowed_[k] = false;
  for (int b = 0; b < 3; ++b) {
    if (mouseSwallowed_[b] && !mouseHeld_[b]) mouseSwallowed_[b] = false;
    mouseDown_[b] = mouseUp_[b] = mouseChanged_[b] = false;
  }
  mouseDelta_ = Vec2(0.f);
  scroll_ = Vec2(0.f);
  text_.clear();
  touchChanged_.clear();
  // A finished touch stays in the list for the frame that reports its end and is dropped at the
  // start of the next.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
  }

  // Streams that hold back one event hold back every later event of the same stream, so the
  // order of a key's (button's, finger's) changes is kept across frames.
  bool keyBlocked[kKeys] = {};
  // One flag serves the pointer and all three buttons, so a click delayed to the next frame also
  // delays the moves after it and still lands where it was made.
  bool mouseBlocked = false;
  std::vector<int> fingerBlocked;
  std::deque<Event> rest;

  while (!queue_.empty()) {
    Event e = std::move(queue_.front());
    queue_.pop_front();
    bool ok = true;
    switch (e.type) {
      case EvType::Key: {
        auto k = static_cast<size_t>(e.code);
        if (keyBlocked[k]) { ok = false; break; }
        if (held_[k] == e.down) break;  // repeat or stray release
        // The key already changed in this frame. This event and the key's later ones wait, while
        // other keys carry on.
        if (changed_[k]) { ok = false; keyBlocked[k] = true; break; }
        held_[k] = e.down;
        (e.down ? downNow_ : upNow_)[k] = true;
        changed_[k] = true;
        if (e.down) lastDevice_ = isPadButton(static_cast<Key>(k)) ? InputDevice::Gamepad : InputDevice::KeyboardMouse;
        break;
      }
      // Relative motion adds to the delta and leaves the position alone; MousePlace does the
      // opposite, so a jump of the pointer is not read as movement.
      case EvType::MouseDelta: mouseDelta_ += e.v; break;
      case EvType::MousePlace: mousePos_ = e.v; break;
      case EvType::PadAxis: {
        pad_[static_cast<size_t>(e.code)] = e.v.x;
        // Half deflection is required so that a drifting stick does not take over as the last used
        // device.
        if (std::abs(e.v.x) > 0.5f) lastDevice_ = InputDevice::Gamepad;
        break;
      }
      case EvType::MouseMove: {
        if (pointerHeld_) break;  // a held pointer stays where it rests
        if (mouseBlocked) { ok = false; break; }
        if (mouseAsTouch && mouseHeld_[0]) {
          // The mouse plays finger 0. If that touch began in this frame the move has to wait, and
          // the mouse position waits with it.
          applyTouch(0, TouchPhase::Moved, e.v, true, ok);
          if (!ok) { mouseBlocked = true; break; }
        }
        mouseDelta_ += e.v - mousePos_;
        mousePos_ = e.v;
        break;
      }
      case EvType::MouseButton: {
        int b = e.code;
        if (mouseBlocked) { ok = false; break; }
        if (mouseHeld_[b] == e.down) break;
        if (mouseChanged_[b]) { ok = false; mouseBlocked = true; break; }
        if (mouseAsTouch && b == mouse::Left) {
          // The touch goes first: if it cannot change in this frame, the button must stay
          // unchanged too, or the two would disagree.
          applyTouch(0, e.down ? TouchPhase::Began : TouchPhase::Ended, mousePos_, true, ok);
          if (!ok) { mouseBlocked = true; break; }
        }
        mouseHeld_[b] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[b] = true;
        mouseChanged_[b] = true;
        if (e.down) lastDevice_ = InputDevice::KeyboardMouse;
        break;
      }
      case EvType::Scroll: scroll_ += e.v; break;
      case EvType::Text: text_ += e.text; break;
      case EvType::Touch: {
        if (contains(fingerBlocked, e.code)) { ok = false; break; }
        applyTouch(e.code, e.phase, e.v, false, ok);
        if (!ok) fingerBlocked.push_back(e.code);
        touchUsed_ = true;
        lastDevice_ = InputDevice::Touch;
        break;
      }
      case EvType::ReleaseAll: {
        // Expanded in place: releases of everything held now or still waiting in this pass.
        std::vector<Event> ups;
        // Blocked keys count as well. With a held key and the queue up, down, ReleaseAll, the up
        // is applied and the down waits; without a release queued behind it the key would be stuck
        // down from the next frame.
        for (size_t k = 1; k < kKeys; ++k)
          if (held_[k] || keyBlocked[k]) ups.push_back({EvType::Key, static_cast<int>(k), false});
        for (int b = 0; b < 3; ++b)
          if (mouseHeld_[b] || mouseBlocked) ups.push_back({EvType::MouseButton, b, false});
        // Touches made by the mouse are left to the button release queued just above.
        for (auto& t : touches_)
          if (!t.fromMouse) ups.push_back({EvType::Touch, t.fingerId, false, TouchPhase::Canceled, t.position});
        for (int f : fingerBlocked) ups.push_back({EvType::Touch, f, false, TouchPhase::Canceled, Vec2(0.f)});
        for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
          ups.push_back({EvType::PadAxis, a, false, TouchPhase::Began, Vec2(0.f)});
        // Pushed to the front in reverse, so the releases run in the order built and ahead of
        // anything fed after the ReleaseAll.
        for (auto it = ups.rbegin(); it != ups.rend(); ++it) queue_.push_front(*it);
        break;
      }
    }
    if (!ok) rest.push_back(std::move(e));
  }
  // The waiting events keep their order and come before whatever is fed for the next frame.
  queue_ = std::move(rest);
}

// Applies one touch event, or sets ok to false to make the caller hold it back. A finger may begin
// or end only once per frame; moves are not limited and add up, so going from (10,10) to (14,10)
// to (14,13) gives a delta of (4,3).
void InputSystem::applyTouch(int id, TouchPhase phase, Vec2 pos, bool fromMouse, bool& ok) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
  bool changedNow = contains(touchChanged_, id);
  if (phase == TouchPhase::Began) {
    if (it != touches_.end() && !changedNow) phase = TouchPhase::Moved;  // already down: a move
    else if (changedNow) { ok = false; return; }                          // ended this frame
    else {
      touches_.push_back({id, pos, Vec2(0.f), TouchPhase::Began, fromMouse});
      touchChanged_.push_back(id);
      return;
    }
  }
  if (it == touches_.end()) return;  // a move or release of a finger that is not down
  if (changedNow) { ok = false; return; }  // began (or ended) in this frame: wait a frame
  it->deltaPosition += pos - it->position;
  it->position = pos;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    it->phase = phase;
    touchChanged_.push_back(id);
  } else if (phase == TouchPhase::Moved) {
    it->phase = TouchPhase::Moved;
  }
}

// ---- Input ----

bool Input::getKey(Key k) { auto* s = sys(); return s && s->key(k); }
bool Input::getKeyDown(Key k) { auto* s = sys(); return s && s->keyDown(k); }
bool Input::getKeyUp(Key k) { auto* s = sys(); return s && s->keyUp(k); }
bool Input::anyKeyDown() { auto* s = sys(); return s && s->anyKeyDown(); }
bool Input::getMouseButton(int b) { auto* s = sys(); return s && s->mouseButton(b); }
bool Input::getMouseButtonDown(int b) { auto* s = sys(); return s && s->mouseButtonDown(b); }
bool Input::getMouseButtonUp(int b) { auto* s = sys(); return s && s->mouseButtonUp(b); }
Vec2 Input::mousePosition() { auto* s = sys(); return s ? s->mousePosition() : Vec2(0.f); }
Vec2 Input::mouseScroll() { auto* s = sys(); return s ? s->mouseScroll() : Vec2(0.f); }

// Unknown names read as 0. Mouse Y and the pad's LeftY are negated, as both are taken to grow
// downwards while the axes grow upwards.
float Input::getAxis(std::string_view name) {
  auto* s = sys();
  if (!s) return 0.f;
  // Two keys for one direction count once, and opposite directions cancel to 0. The arrow keys
  // work whatever the bindings are. A full key plus 0.4 of stick makes 1.4, which the callers
  // clamp to 1.
  auto pair = [&](Key negA, Key negB, Key posA, Key posB) {
    float v = 0.f;
    if (s->key(posA) || s->key(posB)) v += 1.f;
    if (s->key(negA) || s->key(negB)) v -= 1.f;
    return v;
  };
  if (name == "Mouse X") return s->mouseDelta().x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return -s->mouseDelta().y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return s->mouseScroll().y * 0.1f;
  if (name == "Horizontal")
    return std::clamp(pair(Bindings::key(Action::MoveLeft), Key::Left, Bindings::key(Action::MoveRight), Key::Right) +
                          padAxis(PadAxis::LeftX),
                      -1.f, 1.f);
  if (name == "Vertical")
    return std::clamp(pair(Bindings::key(Action::MoveBack), Key::Down, Bindings::key(Action::MoveForward), Key::Up) -
                          padAxis(PadAxis::LeftY),
                      -1.f, 1.f);
  return 0.f;
}

// Values inside the dead zone become 0; the rest pass unscaled, so the reading jumps from 0 to the
// zone's edge.
float Input::padAxis(PadAxis a) {
  auto* s = sys();
  if (!s) return 0.f;
  float v = s->padAxis(a);
  return std::abs(v) < kPadDeadZone ? 0.f : v;
}

InputDevice Input::lastDevice() {
  auto* s = sys();
  return s ? s->lastDevice() : InputDevice::KeyboardMouse;
}

int Input::touchCount() { auto* s = sys(); return s ? static_cast<int>(s->touches().size()) : 0; }

Touch Input::getTouch(int i) {
  auto* s = sys();
  if (!s || i < 0 || i >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<size_t>(i)];
}

std::string Input::inputString() { auto* s = sys(); return s ? s->textThisFrame() : std::string(); }

// ---- Bindings ----

namespace {

constexpr size_t kActions = static_cast<size_t>(Action::Count);
// This table and the three after it are indexed by Action and must share one order. None marks an
// action without a pad button; movement uses the stick through getAxis.
constexpr std::array<Key, kActions> kDefaultKeys = {Key::W, Key::S, Key::A, Key::D, Key::Shift,
                                                     Key::Space, Key::E, Key::Q, Key::Z};
constexpr std::array<Key, kActions> kPadButtons = {Key::None, Key::None, Key::None, Key::None,
                                                   Key::PadLeftStick, Key::PadA, Key::PadX, Key::PadY,
                                                   Key::PadRightShoulder};
constexpr std::array<std::string_view, kActions> kActionNames = {
    "MoveForward", "MoveBack", "MoveLeft", "MoveRight", "Run", "Jump", "Interact", "Toss", "Zoom"};
constexpr std::array<std::string_view, kActions> kActionLabels = {
    "Move forward", "Move back", "Move left", "Move right", "Run", "Jump", "Interact", "Throw", "Zoom"};
std::array<Key, kActions> gBound = kDefaultKeys;

// Keeps the index inside the tables; callers test for Count first.
size_t slot(Action a) { return std::min(static_cast<size_t>(a), kActions - 1); }

}  // namespace

Key Bindings::key(Action a) { return a < Action::Count ? gBound[slot(a)] : Key::None; }
Key Bindings::defaultKey(Action a) { return a < Action::Count ? kDefaultKeys[slot(a)] : Key::None; }
Key Bindings::padButton(Action a) { return a < Action::Count ? kPadButtons[slot(a)] : Key::None; }
std::string_view Bindings::name(Action a) { return a < Action::Count ? kActionNames[slot(a)] : "None"; }
std::string_view Bindings::label(Action a) { return a < Action::Count ? kActionLabels[slot(a)] : ""; }

// Pad buttons are excluded because they have their own fixed table; Escape, F11 and F12 cannot be
// assigned to actions.
bool Bindings::bindable(Key k) {
  return k > Key::None && k < Key::Count && !isPadButton(k) && k != Key::Escape && k != Key::F11 && k != Key::F12;
}

// Swaps rather than overwrites, so no two actions share a key and none is left without one. With
// the defaults, binding Jump to Shift gives Run the Space key. Picking the key the action already
// has changes nothing.
bool Bindings::rebind(Action a, Key k) {
  if (a >= Action::Count || !bindable(k)) return false;
  Key old = gBound[slot(a)];
  for (auto& b : gBound)
    if (b == k) b = old;
  gBound[slot(a)] = k;
  return true;
}

void Bindings::resetAll() { gBound = kDefaultKeys; }

// Either source is enough. For actions without a pad button this asks for Key::None, which feedKey
// never lets in.
bool Bindings::held(Action a) { return Input::getKey(key(a)) || Input::getKey(padButton(a)); }
bool Bindings::down(Action a) { return Input::getKeyDown(key(a)) || Input::getKeyDown(padButton(a)); }
bool Bindings::up(Action a) { return Input::getKeyUp(key(a)) || Input::getKeyUp(padButton(a)); }

// ---- Screen ----

int Screen::width() { return gScreenW; }
int Screen::height() { return gScreenH; }
// Sizes stay at least 1, so an aspect ratio can be computed even when a window reports 0.
void Screen::setSize(int w, int h) {
  gScreenW = w > 0 ? w : 1;
  gScreenH = h > 0 ? h : 1;
}
namespace {
int gRequestW = 0, gRequestH = 0;
}
void Screen::requestSize(int w, int h) {
  gRequestW = w;
  gRequestH = h;
}
// Hands a request over once and then clears it. A newer request replaces one not yet taken, and
// one with a side of 0 or less counts as none; w and h are untouched when it returns false.
bool Screen::takeSizeRequest(int& w, int& h) {
  if (gRequestW <= 0 || gRequestH <= 0) return false;
  w = gRequestW;
  h = gRequestH;
  gRequestW = gRequestH = 0;
  return true;
}
float Screen::dpi() { return gDpi; }
void Screen::setDpi(float d) { gDpi = d > 0 ? d : 96.f; }

}  // namespace ct
