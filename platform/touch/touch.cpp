/*
 * Turns pointer events into a stick value and button states, and builds the standard layout.
 * Events only store state; game code polls it, and value() and held() on the buttons mask it while
 * the canvas is hidden. buildTouchControls() creates the objects and links them into
 * TouchControls, which reapplies visibility on each update through a CanvasGroup and leaves the
 * Canvas alone.
 */
#include "platform/touch/touch.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {
// A control with no Canvas above it counts as shown.
bool canvasShown(const Component& c) {
  auto* cv = c.gameObject().getComponentInParent<Canvas>();
  return !cv || cv->shown();
}
}  // namespace

// ---- joystick ----

Vec2 TouchJoystick::value() const { return canvasShown(*this) ? value_ : Vec2(0.f); }

void TouchJoystick::follow(Vec2 pos) {
  Rect r = rectOf(gameObject());
  // At least 1, so the divisions below cannot divide by zero. A 240 by 240 rect with range 0.5
  // gives 120; a pointer 180 to the right of the centre is pulled back to 120 and reads (1, 0).
  float radius = std::max(1.f, range * std::min(r.w, r.h));
  Vec2 off = pos - r.center();
  float len = std::sqrt(off.x * off.x + off.y * off.y);
  if (len > radius) off *= radius / len;
  Vec2 v(off.x / radius, -off.y / radius);  // screen y down, value y up
  // The length is tested, not each axis: with a dead zone of 0.05, (0.04, 0.02) reads zero but
  // (0.04, 0.9) keeps its small x. Values outside are not rescaled.
  if (std::sqrt(v.x * v.x + v.y * v.y) < deadZone) v = Vec2(0.f);
  value_ = v;
  if (auto* k = knob.get()) {
    Vec2 ppu = pixelsPerUnit(gameObject());
    // The knob uses the clamped offset even inside the dead zone, converted from pixels to canvas
    // units.
    k->anchoredPosition = Vec2(ppu.x > 0 ? off.x / ppu.x : 0.f, ppu.y > 0 ? -off.y / ppu.y : 0.f);
  }
}

void TouchJoystick::release() {
  pointerId_ = kNone;
  value_ = Vec2(0.f);
  if (auto* k = knob.get()) k->anchoredPosition = Vec2(0.f);
}

void TouchJoystick::onPointerDown(const PointerEvent& e) {
  if (pointerId_ != kNone && pointerId_ != e.pointerId) return;  // another finger holds it
  pointerId_ = e.pointerId;
  follow(e.position);
}

void TouchJoystick::onDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_) follow(e.position);
}

void TouchJoystick::onPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) release();
}

// ---- buttons ----

uint64_t TouchButton::frameNow() { return Engine::exists() ? Engine::current().frameCount() : 0; }

bool TouchButton::held() const { return held_ && canvasShown(*this); }

void TouchButton::onPointerDown(const PointerEvent&) {
  // A repeated press while held keeps the first down frame.
  if (held_) return;
  held_ = true;
  downFrame_ = frameNow();
}

void TouchButton::onPointerUp(const PointerEvent&) {
  if (!held_) return;
  held_ = false;
  upFrame_ = frameNow();
}

// Disabling counts as a release, so the button does not stay held and upThisFrame() reports it.
// The empty event is enough because onPointerUp() ignores its argument, and it does nothing if the
// button was not held.
void TouchButton::onDisable() { onPointerUp({}); }

// ---- root ----

void TouchControls::show(bool on) {
  if (auto* c = canvas.get()) c->setEnabled(on);
  else gameObject().setActive(on);
}

bool TouchControls::shown() const {
  if (auto* c = canvas.get()) return c->shown();
  return gameObject().activeInHierarchy();
}

bool TouchControls::visible() const {
  if (!autoHide || alwaysVisible) return true;
  // Without an engine or an input system no touch can be known, so the controls stay hidden.
  auto* in = Engine::exists() ? Engine::current().findSystem<InputSystem>() : nullptr;
  return in && in->touchUsed();
}

void TouchControls::applyVisibility() {
  auto* g = getComponent<CanvasGroup>();
  if (!g) g = &gameObject().addComponent<CanvasGroup>();
  const bool on = visible();
  // Alpha only affects drawing, so the other two flags change with it to keep invisible controls
  // from taking presses.
  g->alpha = on ? 1.f : 0.f;
  g->interactable = on;
  g->blocksRaycasts = on;
}

void TouchControls::setScale(float s) {
  // Zero or a negative scale falls back to the standard size.
  scale_ = s > 0 ? s : 1.f;
  // Each control scales about its own corner pivot, so they stay in their corners.
  auto scaleOf = [&](const Component* c) {
    if (c) c->transform().setLocalScale(Vec3(scale_, scale_, 1.f));
  };
  scaleOf(joystick.get());
  scaleOf(runButton.get());
  scaleOf(jumpButton.get());
  scaleOf(interactButton.get());
}

namespace {

GameObject& control(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, float size, const char* sprite) {
  GameObject& o = parent.createChild(name);
  auto& r = o.addComponent<UIRect>();
  r.anchorAt(anchor);
  r.anchoredPosition = pos;
  r.sizeDelta = Vec2(size);
  auto& img = o.addComponent<Image>();
  img.sprite = sprite;
  img.color = Color{0.16f, 0.12f, 0.10f, 0.45f};  // dark glass: reads on white walls and bright floors
  return o;
}

TouchButton& button(GameObject& parent, const char* name, const char* label, Vec2 pos, float size) {
  // Anchored to the bottom-right corner, which is why the callers pass a negative x to move the
  // button inwards.
  GameObject& o = control(parent, name, Vec2(1, 0), pos, size, "circle");
  GameObject& t = o.createChild("Label");
  t.addComponent<UIRect>().stretch();
  auto& txt = t.addComponent<Text>();
  txt.text = label;
  // The label grows with the button: size 150 gives 33, size 120 gives 26.4.
  txt.fontSize = size * 0.22f;
  txt.bold = true;
  txt.color = Color{1, 1, 1, 0.95f};
  return o.addComponent<TouchButton>();
}

}  // namespace

TouchControls& buildTouchControls(GameObject& parentCanvasObject) {
  Canvas* cv = parentCanvasObject.getComponent<Canvas>();
  if (!cv) cv = &parentCanvasObject.addComponent<Canvas>();

  GameObject& root = parentCanvasObject.createChild("TouchControls");
  root.addComponent<UIRect>().stretch();
  auto& tc = root.addComponent<TouchControls>();
  tc.canvas = cv;

  GameObject& area = control(root, "Joystick", Vec2(0, 0), Vec2(60, 60), 240, "joystick_bg");
  GameObject& knob = area.createChild("Knob");
  auto& kr = knob.addComponent<UIRect>();
  kr.sizeDelta = Vec2(100);
  knob.addComponent<Image>().sprite = "joystick_knob";
  // Presses on the knob must reach the area beneath it, which carries the TouchJoystick.
  knob.getComponent<Image>()->raycastTarget = false;
  auto& js = area.addComponent<TouchJoystick>();
  js.knob = &kr;
  tc.joystick = &js;

  tc.interactButton = &button(root, "InteractButton", "Use", Vec2(-60, 60), 150);
  tc.jumpButton = &button(root, "JumpButton", "Jump", Vec2(-240, 60), 120);
  tc.runButton = &button(root, "RunButton", "Run", Vec2(-60, 240), 120);
  return tc;
}

}  // namespace ct
