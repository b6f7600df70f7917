#include "platform/input/input.h"

#include <algorithm>
#include <array>

namespace ct {

namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7",
    "Num8", "Num9", "Left", "Right", "Up", "Down", "Space", "Shift", "Ctrl", "Alt", "Escape", "Enter",
    "Tab", "Backspace", "Delete", "Minus", "Period", "Comma", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12"};

int gScreenW = 1280, gScreenH = 720;
float gDpi = 96.f;

InputSystem* sys() { return Engine::exists() ? Engine::current().findSystem<InputSystem>() : nullptr; }

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

std::string_view keyName(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

Key keyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

// ---- InputSystem ----

InputSystem& InputSystem::get() { return Engine::current().system<InputSystem>(); }

void InputSystem::push(Event e) { queue_.push_back(std::move(e)); }

void InputSystem::feedKey(Key k, bool down) {
  if (k <= Key::None || k >= Key::Count) return;
  push({EvType::Key, static_cast<int>(k), down});
}
void InputSystem::feedMouseMove(Vec2 pos) { push({EvType::MouseMove, 0, false, TouchPhase::Began, pos}); }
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

bool InputSystem::anyKeyDown() const {
  for (size_t i = 1; i < kKeys; ++i)
    if (downNow_[i]) return true;
  return mouseDown_[0] || mouseDown_[1] || mouseDown_[2];
}

void InputSystem::apply() {
  uint64_t frame = Engine::exists() ? Engine::current().frameCount() : 0;
  if (frame == appliedFrame_) return;
  appliedFrame_ = frame;

  std::fill(std::begin(downNow_), std::end(downNow_), false);
  std::fill(std::begin(upNow_), std::end(upNow_), false);
  std::fill(std::begin(changed_), std::end(changed_), false);
  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = mouseChanged_[b] = false;
  mouseDelta_ = Vec2(0.f);
  scroll_ = Vec2(0.f);
  text_.clear();
  touchChanged_.clear();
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
        if (changed_[k]) { ok = false; keyBlocked[k] = true; break; }
        held_[k] = e.down;
        (e.down ? downNow_ : upNow_)[k] = true;
        changed_[k] = true;
        break;
      }
      case EvType::MouseMove: {
        if (mouseBlocked) { ok = false; break; }
        if (mouseAsTouch && mouseHeld_[0]) {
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
          applyTouch(0, e.down ? TouchPhase::Began : TouchPhase::Ended, mousePos_, true, ok);
          if (!ok) { mouseBlocked = true; break; }
        }
        mouseHeld_[b] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[b] = true;
        mouseChanged_[b] = true;
        break;
      }
      case EvType::Scroll: scroll_ += e.v; break;
      case EvType::Text: text_ += e.text; break;
      case EvType::Touch: {
        if (contains(fingerBlocked, e.code)) { ok = false; break; }
        applyTouch(e.code, e.phase, e.v, false, ok);
        if (!ok) fingerBlocked.push_back(e.code);
        break;
      }
      case EvType::ReleaseAll: {
        // Expanded in place: releases of everything held now or still waiting in this pass.
        std::vector<Event> ups;
        for (size_t k = 1; k < kKeys; ++k)
          if (held_[k] || keyBlocked[k]) ups.push_back({EvType::Key, static_cast<int>(k), false});
        for (int b = 0; b < 3; ++b)
          if (mouseHeld_[b] || mouseBlocked) ups.push_back({EvType::MouseButton, b, false});
        for (auto& t : touches_)
          if (!t.fromMouse) ups.push_back({EvType::Touch, t.fingerId, false, TouchPhase::Canceled, t.position});
        for (int f : fingerBlocked) ups.push_back({EvType::Touch, f, false, TouchPhase::Canceled, Vec2(0.f)});
        for (auto it = ups.rbegin(); it != ups.rend(); ++it) queue_.push_front(*it);
        break;
      }
    }
    if (!ok) rest.push_back(std::move(e));
  }
  queue_ = std::move(rest);
}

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

float Input::getAxis(std::string_view name) {
  auto* s = sys();
  if (!s) return 0.f;
  auto pair = [&](Key negA, Key negB, Key posA, Key posB) {
    float v = 0.f;
    if (s->key(posA) || s->key(posB)) v += 1.f;
    if (s->key(negA) || s->key(negB)) v -= 1.f;
    return v;
  };
  if (name == "Mouse X") return s->mouseDelta().x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return -s->mouseDelta().y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return s->mouseScroll().y * 0.1f;
  if (name == "Horizontal") return pair(Key::A, Key::Left, Key::D, Key::Right);
  if (name == "Vertical") return pair(Key::S, Key::Down, Key::W, Key::Up);
  return 0.f;
}

int Input::touchCount() { auto* s = sys(); return s ? static_cast<int>(s->touches().size()) : 0; }

Touch Input::getTouch(int i) {
  auto* s = sys();
  if (!s || i < 0 || i >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<size_t>(i)];
}

std::string Input::inputString() { auto* s = sys(); return s ? s->textThisFrame() : std::string(); }

// ---- Screen ----

int Screen::width() { return gScreenW; }
int Screen::height() { return gScreenH; }
void Screen::setSize(int w, int h) {
  gScreenW = w > 0 ? w : 1;
  gScreenH = h > 0 ? h : 1;
}
float Screen::dpi() { return gDpi; }
void Screen::setDpi(float d) { gDpi = d > 0 ? d : 96.f; }

}  // namespace ct
