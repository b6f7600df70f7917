/*
 * Turns the object tree into pixel rectangles and runs the stock controls on top of them. Layout
 * is worked out afresh from the root down on every query, so a control that writes anchors, sizes
 * or positions sees the result the next time it asks for a rect. Sliders and scroll bars turn a
 * pointer position into a 0..1 share, scroll views turn movement into a content offset, and each
 * places its parts before firing its change event. Screen pixels run y down while anchors, pivots
 * and anchored positions run y up, so the sign flips wherever the two meet.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace ct {

// ---- canvas ----

float Canvas::scaleFactor() const {
  // A reference size of zero or less has no usable ratio or logarithm, so the scale falls back to
  // 1.
  if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  // Blend in log space so a screen twice as wide and half as tall keeps the scale at 1.
  float lw = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // With a 1280x720 reference, a 2560x720 screen and a match of 0.5, lw is 1 and lh is 0, giving
  // 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::rect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::shown() const {
  if (!isActiveAndEnabled()) return false;
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

void Canvas::onCreate() {
  UISystem::get();
  // The number is taken once at creation, so disabling and enabling a canvas does not change it.
  seq_ = nextSeq_++;
}
void Canvas::onEnable() { UISystem::get().addCanvas(*this); }
void Canvas::onDisable() {
  // The lookup may find no UI system, in which case there is nothing to leave.
  if (auto* ui = Engine::current().findSystem<UISystem>()) ui->removeCanvas(*this);
}

// ---- layout ----

namespace {

struct Layout {
  Rect r;
  Vec2 scale;  // pixels per layout unit along x and y
};

// Recurses up to the root, then resolves each level inside its parent's rect on the way back. The
// cost grows with depth, so keep the result when a loop needs it more than once.
Layout layoutOf(const GameObject& o) {
  const GameObject* parent = o.parent();
  auto* canvas = o.getComponent<Canvas>();
  // Only the outermost canvas takes the whole screen; a nested one falls through and is placed
  // like any other object.
  if (canvas && (!parent || !parent->getComponentInParent<Canvas>()))
    return {canvas->rect(), Vec2(canvas->scaleFactor())};
  if (!parent) return {{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, Vec2(1.f)};

  Layout p = layoutOf(*parent);
  Vec3 ls3 = o.transform().localScale();
  Vec2 ls(ls3.x, ls3.y);
  auto* ui = o.getComponent<UIRect>();
  if (!ui) {
    // A plain object passes its parent's rect on, scaled about its centre.
    Vec2 c = p.r.center();
    Vec2 size(p.r.w * ls.x, p.r.h * ls.y);
    return {{c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y}, p.scale * ls};
  }
  // Offsets are in the parent's units. The object's own local scale affects only its finished size
  // and what it hands to its children.
  const Vec2 s = p.scale;
  // Anchor corners in pixels; the parent's bottom edge is its yMax in y-down pixels.
  float ax0 = p.r.x + ui->anchorMin.x * p.r.w;
  float ax1 = p.r.x + ui->anchorMax.x * p.r.w;
  float ayLow = p.r.yMax() - ui->anchorMin.y * p.r.h;   // pixel y of anchorMin (lower)
  float ayHigh = p.r.yMax() - ui->anchorMax.y * p.r.h;  // pixel y of anchorMax (upper)
  // With both anchors at one point the span is zero and sizeDelta is the whole size; with anchors
  // apart it is added to the span, so -20 insets the rect by 20 units in total.
  float w = (ax1 - ax0) + ui->sizeDelta.x * s.x;
  float h = (ayLow - ayHigh) + ui->sizeDelta.y * s.y;
  float px = ax0 + ui->pivot.x * (ax1 - ax0) + ui->anchoredPosition.x * s.x;
  float py = ayLow - ui->pivot.y * (ayLow - ayHigh) - ui->anchoredPosition.y * s.y;
  // Scaling comes after the pivot point is fixed, so the rect grows or shrinks about its pivot. A
  // negative result is cut to an empty rect.
  w = std::max(0.f, w * ls.x);
  h = std::max(0.f, h * ls.y);
  // The rect stores its top edge but pivot.y counts from the bottom, hence 1 - pivot.y. In an
  // 800x600 parent at scale 1, centred anchors and pivot, size 100x40 and position (10, 20) put
  // the pivot at (410, 280) and the rect at (360, 260).
  return {{px - ui->pivot.x * w, py - (1.f - ui->pivot.y) * h, w, h}, s * ls};
}

// Tests the object's own groups and those of every ancestor, stopping at the first refusal.
// Disabled groups are skipped, and an object with no group passes.
template <class F> bool allGroups(const GameObject& obj, F&& test) {
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->getComponents<CanvasGroup>())
      if (g->enabled() && !test(*g)) return false;
  return true;
}

}  // namespace

UIRect& UIRect::stretch(float left, float bottom, float right, float top) {
  anchorMin = Vec2(0.f);
  anchorMax = Vec2(1.f);
  pivot = Vec2(0.5f);
  sizeDelta = Vec2(-(left + right), -(bottom + top));
  // Uneven margins shift the centre by half their difference: left 10 and right 30 give a width
  // change of -40 and an x of -10, which leaves exactly those gaps.
  anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
  return *this;
}

Rect UIRect::screenRect() const { return layoutOf(gameObject()).r; }
Canvas* UIRect::canvas() const { return gameObject().getComponentInParent<Canvas>(); }
Rect rectOf(const GameObject& obj) { return layoutOf(obj).r; }
Vec2 pixelsPerUnit(const GameObject& obj) { return layoutOf(obj).scale; }

float groupAlpha(const GameObject& obj) {
  float a = 1.f;
  // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25.
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->getComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}
bool groupsInteractable(const GameObject& obj) {
  return allGroups(obj, [](const CanvasGroup& g) { return g.interactable; });
}
bool groupsBlockRaycasts(const GameObject& obj) {
  return allGroups(obj, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

// ---- sprites ----

namespace {
std::map<std::string, Vec2, std::less<>>& spriteTable() {
  // Built on first use, so sprites can be registered at any point in start-up. The transparent
  // comparator lets a string_view be looked up without building a string.
  static std::map<std::string, Vec2, std::less<>> t = {
      {"panel", {400, 300}},       {"button", {160, 60}},      {"circle", {64, 64}},
      {"star", {64, 64}},          {"lock", {48, 48}},         {"arrow", {64, 64}},
      {"tick", {48, 48}},          {"coin", {48, 48}},         {"joystick_bg", {220, 220}},
      {"joystick_knob", {100, 100}}, {"heart", {48, 48}},      {"paw", {48, 48}},
  };
  return t;
}
}  // namespace

Vec2 spriteNativeSize(std::string_view sprite) {
  auto& t = spriteTable();
  auto it = t.find(sprite);
  return it == t.end() ? Vec2(100.f) : it->second;
}
// Registering a name again replaces its size, built-in names included.
void registerSprite(std::string name, Vec2 nativeSize) { spriteTable()[std::move(name)] = nativeSize; }

void Image::setNativeSize() {
  if (auto* r = getComponent<UIRect>()) r->sizeDelta = spriteNativeSize(sprite);
}

// ---- text ----

namespace {

bool isMarkupTag(std::string_view body) {
  if (!body.empty() && body[0] == '/') body.remove_prefix(1);
  size_t n = 0;
  while (n < body.size() && std::isalpha(static_cast<unsigned char>(body[n]))) ++n;
  // Only the leading letters are compared, so "color=red" and "size=20" count as tags while "bold"
  // does not.
  std::string_view name = body.substr(0, n);
  return name == "b" || name == "i" || name == "u" || name == "color" || name == "size";
}

std::string stripMarkup(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      // A '<' with no closing '>' or with an unknown name stays as text, so "a < b" survives.
      if (close != std::string_view::npos && isMarkupTag(s.substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

TextMeasureFn& measureFn() {
  static TextMeasureFn fn;
  return fn;
}

}  // namespace

std::string StyledText::plainText() const { return richText ? stripMarkup(text) : text; }

// Returns false for null as well as for a component that is not a label.
bool setLabelText(Component* c, std::string_view text) {
  auto* l = dynamic_cast<TextLabel*>(c);
  if (!l) return false;
  l->text = std::string(text);
  return true;
}

void setTextMeasure(TextMeasureFn fn) { measureFn() = std::move(fn); }

Vec2 measureText(std::string_view text, float fontSize, bool bold) {
  if (measureFn()) return measureFn()(text, fontSize, bold);
  // Estimate: an average glyph is a little over half the size wide.
  float perGlyph = fontSize * (bold ? 0.6f : 0.55f);
  float widest = 0, line = 0;
  int lines = 1;
  for (unsigned char ch : text) {
    if (ch == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    } else if ((ch & 0xC0) != 0x80) {
      // Continuation bytes of UTF-8 are skipped, so a character of several bytes adds one glyph
      // width.
      line += perGlyph;
    }
  }
  widest = std::max(widest, line);
  // "Hi\nyou" at size 20, not bold, measures 33 by 48: three glyphs of 11 and two lines of 24.
  // Empty text is still one line tall.
  return Vec2(widest, static_cast<float>(lines) * fontSize * 1.2f);
}

float fittedFontSize(const TextLabel& label, Vec2 box, float canvasScale) {
  auto* st = dynamic_cast<const StyledText*>(&label);
  if (!st || !st->autoSize) return label.fontSize * canvasScale;
  std::string plain = st->plainText();
  float lo = std::min(st->fontSizeMin, st->fontSizeMax), hi = std::max(st->fontSizeMin, st->fontSizeMax);
  // Tries sizes from the largest down in steps of one layout unit and takes the first that fits.
  // Each try measures the text again, so a wide range costs more.
  for (float size = hi; size >= lo; size -= 1.f) {
    float px = size * canvasScale;
    Vec2 m = measureText(plain, px, st->bold);
    bool fits;
    if (st->wrap && box.x > 0) {
      // Wrapping is estimated from the unwrapped width: 250 pixels in a box of 100 counts as 3
      // lines, which at 20 pixels need a height of 72.
      float lines = std::max(1.f, std::ceil(m.x / box.x));
      fits = lines * px * 1.2f <= box.y + 0.01f && (lines == 1.f || m.x / lines <= box.x);
    } else {
      fits = m.x <= box.x + 0.01f && m.y <= box.y + 0.01f;
    }
    if (fits) return px;
  }
  // When nothing fits, the smallest size is used and the text may overflow the box.
  return lo * canvasScale;
}

// ---- selectables ----

bool Selectable::pressableNow() const {
  if (!isActiveAndEnabled() || !interactable || !groupsInteractable(gameObject())) return false;
  auto* c = gameObject().getComponentInParent<Canvas>();
  // A control outside any canvas counts as pressable.
  return !c || c->shown();
}

Graphic* Selectable::graphic() const {
  if (auto* g = targetGraphic.get()) return g;
  return getComponent<Graphic>();
}

SelectState Selectable::state() const {
  // The order sets the priority: disabled beats pressed, and pressed beats highlighted.
  if (!pressableNow()) return SelectState::Disabled;
  auto* ui = Engine::current().findSystem<UISystem>();
  if (ui && ui->isPressed(gameObject())) return SelectState::Pressed;
  if (ui && ui->hovered() == &gameObject()) return SelectState::Highlighted;
  return SelectState::Normal;
}

Color Selectable::tint() const {
  switch (state()) {
    case SelectState::Highlighted: return colors.highlighted;
    case SelectState::Pressed: return colors.pressed;
    case SelectState::Disabled: return colors.disabled;
    default: return colors.normal;
  }
}

void Button::onPointerClick(const PointerEvent&) {
  // Checked again at the click, so a button disabled after the press does not fire.
  if (pressableNow()) onClick.invoke();
}

// ---- toggles ----

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the group and the listeners run, so they read the new state and a repeated call
  // with the same value returns at once.
  isOn_ = on;
  if (auto* g = graphicObject.get()) g->setActive(on);
  // The other toggles go off first, so their events arrive before this one's.
  if (on)
    if (auto* grp = group.get()) grp->turnedOn(*this);
  if (notify) onValueChanged.invoke(on);
}

void Toggle::setIsOn(bool on) { set(on, true); }

// Silent for this toggle only: the group turns the others off through setIsOn(), which does
// notify.
void Toggle::setIsOnWithoutNotify(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  if (auto* g = graphicObject.get()) g->setActive(on);
  if (on)
    if (auto* grp = group.get()) grp->turnedOn(*this);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (!pressableNow()) return;
  // This binds clicks only; setIsOn(false) from code can leave the group with none on.
  if (isOn_ && group && !group->allowSwitchOff) return;  // one of the group stays on
  setIsOn(!isOn_);
}

void Toggle::onEnable() {
  if (auto* g = graphicObject.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
  if (auto* grp = group.get()) grp->add(*this);
}

// Membership lasts while the toggle is disabled and ends here or in setGroup().
void Toggle::onDestroy() {
  if (auto* grp = group.get()) grp->remove(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
  if (auto* old = group.get()) old->remove(*this);
  group = g;
  if (g) {
    g->add(*this);
    if (isOn_) g->turnedOn(*this);
  }
}

void ToggleGroup::add(Toggle& t) {
  for (auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
  // Also sweeps out references to toggles that no longer exist.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::turnedOn(Toggle& t) {
  // Turning a toggle off runs listeners that may change the group, so the loop walks a copy and
  // checks each reference as it goes.
  auto copy = toggles_;
  for (auto& r : copy)
    if (r && r.get() != &t && r->isOn()) r->setIsOn(false);
}

Toggle* ToggleGroup::activeToggle() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return r.get();
  return nullptr;
}

// ---- slider and scroll bar ----

namespace {

// Position of p along a rect in the given direction, 0..1.
float along(const Rect& r, Vec2 p, SlideDirection d) {
  float t = 0;
  switch (d) {
    case SlideDirection::LeftToRight: t = r.w > 0 ? (p.x - r.x) / r.w : 0; break;
    case SlideDirection::RightToLeft: t = r.w > 0 ? (r.xMax() - p.x) / r.w : 0; break;
    // Measured up from the bottom edge: in a rect with y 100 and height 200, a pointer at y 250
    // gives (300 - 250) / 200 = 0.25.
    case SlideDirection::BottomToTop: t = r.h > 0 ? (r.yMax() - p.y) / r.h : 0; break;
    case SlideDirection::TopToBottom: t = r.h > 0 ? (p.y - r.y) / r.h : 0; break;
  }
  return std::clamp(t, 0.f, 1.f);
}

// Anchors covering [a, b] of the parent along the direction, full span across it.
void placeSpan(UIRect& r, float a, float b, SlideDirection d) {
  switch (d) {
    case SlideDirection::LeftToRight: r.anchorMin = {a, 0}; r.anchorMax = {b, 1}; break;
    // Reversed directions mirror the span: 0 to 0.3 becomes anchors 0.7 to 1.
    case SlideDirection::RightToLeft: r.anchorMin = {1 - b, 0}; r.anchorMax = {1 - a, 1}; break;
    case SlideDirection::BottomToTop: r.anchorMin = {0, a}; r.anchorMax = {1, b}; break;
    case SlideDirection::TopToBottom: r.anchorMin = {0, 1 - b}; r.anchorMax = {1, 1 - a}; break;
  }
}

}  // namespace

void Slider::set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  // Rounded before the comparison, so a drag within the same whole number fires no event.
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Done even when the value is unchanged, since the range may have moved under it.
  placeParts();
  if (changed && notify) onValueChanged.invoke(v);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.f;
  // Works for a reversed range too: with minValue 10 and maxValue 0, a value of 7.5 gives 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f)); }

void Slider::fromPointer(Vec2 p) {
  if (!pressableNow()) return;
  setNormalizedValue(along(rectOf(gameObject()), p, direction));
}

void Slider::onPointerDown(const PointerEvent& e) { fromPointer(e.position); }
void Slider::onDrag(const PointerEvent& e) { fromPointer(e.position); }

void Slider::placeParts() {
  float t = normalizedValue();
  if (auto* f = fillRect.get()) placeSpan(*f, 0, t, direction);
  // Both anchors sit at t, so the handle has no span along the track and its length there comes
  // from its sizeDelta.
  if (auto* h = handleRect.get()) placeSpan(*h, t, t, direction);
}

void Scrollbar::set(float v, bool notify) {
  v = std::clamp(v, 0.f, 1.f);
  bool changed = v != value_;
  value_ = v;
  placeHandle();
  if (changed && notify) onValueChanged.invoke(v);
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::placeHandle() {
  if (auto* h = handleRect.get()) {
    float sz = std::clamp(size, 0.f, 1.f);
    // The handle travels only the free part of the track: size 0.25 at value 1 covers 0.75 to 1.
    float a = value_ * (1 - sz);
    placeSpan(*h, a, a + sz, direction);
  }
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
  if (!pressableNow()) return;
  float sz = std::clamp(size, 0.f, 1.f);
  float t = along(rectOf(gameObject()), e.position, direction);
  // With size 0.2 and value 0.5 the handle starts at 0.4. A press at 0.45 keeps a grip of 0.05 and
  // leaves the value alone; a press at 0.9 takes a grip of 0.1 and gives (0.9 - 0.1) / 0.8 = 1.
  float start = value_ * (1 - sz);
  // Grabbing the handle keeps the grip point; a press on the track centres the handle there.
  grab_ = (t >= start && t <= start + sz) ? t - start : sz * 0.5f;
  onDrag(e);
}

void Scrollbar::onDrag(const PointerEvent& e) {
  if (!pressableNow()) return;
  float sz = std::clamp(size, 0.f, 1.f);
  // A handle that fills the track has no travel, and going on would divide by zero.
  if (sz >= 1.f) return;
  float t = along(rectOf(gameObject()), e.position, direction);
  setValue((t - grab_) / (1 - sz));
}

// ---- scroll rect ----

namespace {
float unitsPerPixel(const Component& c) {
  auto* cv = c.gameObject().getComponentInParent<Canvas>();
  float s = cv ? cv->scaleFactor() : 1.f;
  return s > 0 ? 1.f / s : 1.f;
}
}  // namespace

void ScrollRect::start() {
  if (auto* h = horizontalScrollbar.get())
    h->onValueChanged.addListener(*this, [this](float v) {
      // syncBars() sets the bars' values, which calls this listener; the flag stops that from
      // moving the content again.
      if (!syncing_) setNormalizedPosition({v, normalizedPosition().y});
    });
  if (auto* v = verticalScrollbar.get())
    v->onValueChanged.addListener(*this, [this](float y) {
      if (!syncing_) setNormalizedPosition({normalizedPosition().x, y});
    });
  clampContent();
}

Vec2 ScrollRect::normalizedPosition() const {
  auto* c = content.get();
  if (!c) return Vec2(0.f);
  Rect view = rectOf(gameObject()), r = c->screenRect();
  // Content that fits on an axis reads as left or top.
  Vec2 out(0.f, 1.f);
  if (r.w > view.w) out.x = std::clamp((view.x - r.x) / (r.w - view.w), 0.f, 1.f);
  // Here 1 is the top: content 300 tall, scrolled up 50 pixels in a view 100 tall, reads 1 - 50 /
  // 200 = 0.75.
  if (r.h > view.h) out.y = std::clamp(1.f - (view.y - r.y) / (r.h - view.h), 0.f, 1.f);
  return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  auto* c = content.get();
  if (!c) return;
  Rect view = rectOf(gameObject()), r = c->screenRect();
  float k = unitsPerPixel(*this);
  if (horizontal && r.w > view.w) {
    // Finds the wanted pixel edge and moves by the difference, so the content's anchors and pivot
    // do not matter.
    float wantX = view.x - std::clamp(p.x, 0.f, 1.f) * (r.w - view.w);
    c->anchoredPosition.x += (wantX - r.x) * k;
  }
  if (vertical && r.h > view.h) {
    float wantY = view.y - (1.f - std::clamp(p.y, 0.f, 1.f)) * (r.h - view.h);
    c->anchoredPosition.y -= (wantY - r.y) * k;  // pixel y down, layout y up
  }
  syncBars();
  onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::clampContent() {
  auto* c = content.get();
  if (!c) return;
  Rect view = rectOf(gameObject()), r = c->screenRect();
  float k = unitsPerPixel(*this);
  // Larger content may move only until its far edge meets the view's: 300 wide in a view from 0 to
  // 100, its x stays within -200 to 0. No event fires here; callers do that.
  float dx = 0, dy = 0;
  if (r.w <= view.w) dx = view.x - r.x;
  else dx = std::clamp(r.x, view.xMax() - r.w, view.x) - r.x;
  if (r.h <= view.h) dy = view.y - r.y;  // short content sits at the top
  else dy = std::clamp(r.y, view.yMax() - r.h, view.y) - r.y;
  c->anchoredPosition.x += dx * k;
  c->anchoredPosition.y -= dy * k;
}

void ScrollRect::syncBars() {
  syncing_ = true;
  Vec2 p = normalizedPosition();
  auto* c = content.get();
  Rect view = rectOf(gameObject());
  Rect r = c ? c->screenRect() : view;
  if (auto* h = horizontalScrollbar.get()) {
    // The size must be set before the value, because setValue() places the handle from both.
    h->size = r.w > 0 ? std::min(1.f, view.w / r.w) : 1.f;
    h->setValue(p.x);
  }
  if (auto* v = verticalScrollbar.get()) {
    v->size = r.h > 0 ? std::min(1.f, view.h / r.h) : 1.f;
    v->setValue(p.y);
  }
  syncing_ = false;
}

void ScrollRect::onDrag(const PointerEvent& e) {
  auto* c = content.get();
  if (!c) return;
  float k = unitsPerPixel(*this);
  if (horizontal) c->anchoredPosition.x += e.delta.x * k;
  if (vertical) c->anchoredPosition.y -= e.delta.y * k;
  clampContent();
  syncBars();
  onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::update() {
  Vec2 wheel = Input::mouseScroll();
  if (wheel == Vec2(0.f) || !content) return;
  Vec2 m = Input::mousePosition();
  if (!rectOf(gameObject()).contains(m)) return;
  auto* ui = Engine::current().findSystem<UISystem>();
  // Only the object under the pointer counts, so a panel drawn over this view keeps the wheel from
  // scrolling it.
  GameObject* hit = ui ? ui->hitTest(m) : nullptr;
  bool mine = false;
  for (GameObject* o = hit; o; o = o->parent())
    if (o == &gameObject()) mine = true;
  if (!mine) return;
  if (vertical) content->anchoredPosition.y -= wheel.y * scrollSensitivity;
  if (horizontal) content->anchoredPosition.x += wheel.x * scrollSensitivity;
  clampContent();
  syncBars();
  onValueChanged.invoke(normalizedPosition());
}

}  // namespace ct

namespace ct {

Key KeyShortcut::currentKey() const {
  if (key == Key::None) return Bindings::key(action);
  // A fixed key gives way once any action is bound to it, so one press does not mean two things.
  for (size_t a = 0; a < static_cast<size_t>(Action::Count); ++a)
    if (Bindings::key(static_cast<Action>(a)) == key) return Key::None;
  return key;
}

std::string KeyShortcut::labelText() const {
  std::string name;
  if (key == Key::None && Input::lastDevice() == InputDevice::Gamepad && Bindings::padButton(action) != Key::None) {
    name = std::string(keyName(Bindings::padButton(action)));
    if (name.starts_with("Pad")) name = name.substr(3);
  } else {
    name = std::string(keyName(currentKey()));
  }
  return name.empty() || currentKey() == Key::None ? caption : name + "  " + caption;
}

void KeyShortcut::update() {
  if (TextLabel* l = label.get()) {
    std::string t = labelText();
    // Compared every frame, so a rebind or a change of device shows up by itself while the label
    // is written only when its text differs.
    if (l->text != t) l->text = std::move(t);
  }
}

}  // namespace ct
