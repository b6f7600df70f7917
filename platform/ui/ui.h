#pragma once
// The widget kit: canvases, rect layout, images, the two text kinds, buttons, toggles, sliders,
// scroll bars, canvas groups, and the UI system that routes the pointer to them.
//
// Layout space: anchors, pivots and anchoredPosition use the designer's convention, with (0,0)
// at the bottom-left of the parent rect, (1,1) at the top-right and +y up; sizes and offsets are
// in reference-resolution units, multiplied by the canvas scale. Every rect handed out
// (screenRect) is in screen pixels with the origin at the top-left and y down, like
// Input::mousePosition(). Rects are computed from Screen's size on every query, so the layout
// follows the window.
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// Pointer events sent to components (declared in the core as `struct PointerEvent;`).
struct PointerEvent {
  Vec2 position{0.f};        // pixels, top-left origin, y down
  Vec2 delta{0.f};           // movement since the last event of this pointer
  int pointerId = -1;        // -1 the mouse, otherwise a touch's fingerId
  GameObject* target = nullptr;  // the object the event is for (it carries the receiving components)
  Vec2 pressPosition{0.f};   // where this press began
};

// Screen-pixel rectangle, origin top-left, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
  Vec2 center() const { return Vec2(x + w * 0.5f, y + h * 0.5f); }
  Vec2 min() const { return Vec2(x, y); }
  Vec2 max() const { return Vec2(x + w, y + h); }
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // True when r lies wholly inside this rect (with a small tolerance for rounding).
  bool encloses(const Rect& r, float eps = 0.01f) const {
    return r.x >= x - eps && r.y >= y - eps && r.xMax() <= xMax() + eps && r.yMax() <= yMax() + eps;
  }
};

// ---- events with bindings ----

// A list of listeners. A listener bound to a target component does nothing once that component is
// removed. Invoking works on a copy of the list, so listeners may add or remove listeners (or
// remove the widget) while it runs.
template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  // Returns an id for removeListener.
  int addListener(Fn fn) { return add(nullptr, std::move(fn)); }
  int addListener(Component& target, Fn fn) { return add(&target, std::move(fn)); }
  void removeListener(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void removeAllListeners() { entries_.clear(); }
  size_t listenerCount() const { return entries_.size(); }
  void invoke(Args... args) const {
    auto copy = entries_;
    for (auto& e : copy) {
      if (e.bound && !e.target) continue;
      if (e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    bool bound;
    Ref<Component> target;
    Fn fn;
  };
  int add(Component* target, Fn fn) {
    entries_.push_back({nextId_, target != nullptr, Ref<Component>(target), std::move(fn)});
    return nextId_++;
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

// ---- canvas and layout ----

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
 public:
  static constexpr uint32_t kFamily = family::Canvas;
  using FamilyRoot = Canvas;
  int sortingOrder = 0;  // higher draws later and takes the pointer first
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  bool scaleWithScreen = true;          // off: one unit is one pixel
  Vec2 referenceResolution{1280.f, 720.f};
  float matchWidthOrHeight = 0.5f;      // 0 follows the width, 1 the height, between blends them

  // Pixels per layout unit for the current screen size.
  float scaleFactor() const;
  // The whole screen.
  Rect rect() const;
  // Enabled, active in the hierarchy, and not under a disabled or hidden canvas.
  bool shown() const;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // Creation order; breaks ties between canvases of equal sortingOrder (later on top).
  uint64_t sequence() const { return seq_; }

 private:
  uint64_t seq_ = 0;
  static inline uint64_t nextSeq_ = 1;
};

class UIRect : public Component {
 public:
  static constexpr uint32_t kFamily = family::UIRect;
  using FamilyRoot = UIRect;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.f, 100.f};     // size beyond the anchors' span, in layout units
  Vec2 anchoredPosition{0.f, 0.f};  // pivot offset from the anchor point, in layout units, +y up

  // Both anchors at one point of the parent (e.g. (0,0) bottom-left), pivot there too.
  UIRect& anchorAt(Vec2 a) { anchorMin = anchorMax = pivot = a; return *this; }
  // Fills the parent, inset by the given margins (layout units).
  UIRect& stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  UIRect& setSize(Vec2 s) { sizeDelta = s; return *this; }
  UIRect& setPosition(Vec2 p) { anchoredPosition = p; return *this; }

  // The rect in screen pixels, from the parent's rect (or the canvas), the canvas scale and the
  // local scale of this object and its ancestors (about each pivot).
  Rect screenRect() const;
  Canvas* canvas() const;
};

// Multiplies alpha and gates input for every widget below it.
class CanvasGroup : public Component {
 public:
  static constexpr uint32_t kFamily = family::CanvasGroup;
  using FamilyRoot = CanvasGroup;
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Products of the groups from obj up to its canvas.
float groupAlpha(const GameObject& obj);
bool groupsInteractable(const GameObject& obj);
bool groupsBlockRaycasts(const GameObject& obj);
// The rect of an object inside a canvas: its UIRect's, or its nearest ancestor's, or the screen.
Rect rectOf(const GameObject& obj);
// Pixels per layout unit that obj's children get (canvas scale times the local scales on the way).
Vec2 pixelsPerUnit(const GameObject& obj);

// ---- graphics ----

class Graphic : public Component {
 public:
  static constexpr uint32_t kFamily = family::Graphic;
  using FamilyRoot = Graphic;
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes (and so blocks) the pointer
};

// Native sizes of the procedural sprites the renderer draws ("panel", "button", "circle", "star",
// "lock", "arrow", "tick", "coin", "joystick_bg", "joystick_knob", "heart", "paw"...); unknown
// names read 100x100. Content may register its own.
Vec2 spriteNativeSize(std::string_view sprite);
void registerSprite(std::string name, Vec2 nativeSize);

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // empty: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.f;    // 0..1, used when type is Filled
  int fillOrigin = 0;        // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Sizes the object's rect to the sprite's native size (layout units).
  void setNativeSize();
};

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// What both label kinds share; game code that accepts either holds a TextLabel.
class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }  // labels let the pointer through to what they sit on
  std::string text;  // UTF-8
  float fontSize = 24.f;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;
  bool wrap = true;
};

// The plain label: one size, no markup.
class Text : public TextLabel {};

// The styled label: may shrink its font to fit its rect and may carry inline markup
// (<b>, <i>, <color=#rrggbb>, <size=n>) when richText is on.
class StyledText : public TextLabel {
 public:
  bool autoSize = false;
  float fontSizeMin = 10.f;
  float fontSizeMax = 72.f;
  bool richText = true;
  // The text without its markup (markup is left in when richText is off).
  std::string plainText() const;
};

// Sets the text of any label behind a component pointer; false when c is not a label.
bool setLabelText(Component* c, std::string_view text);

// Text measurement (the renderer installs its font metrics; the default estimates from the size).
using TextMeasureFn = std::function<Vec2(std::string_view text, float fontSize, bool bold)>;
void setTextMeasure(TextMeasureFn fn);
Vec2 measureText(std::string_view text, float fontSize, bool bold);
// The font size a label is drawn at in a box of the given pixel size: fontSize times the canvas
// scale, or for an auto-sizing styled label the largest size in its range that fits (one line per
// wrapped box estimate).
float fittedFontSize(const TextLabel& label, Vec2 boxPixels, float canvasScale);

// ---- controls ----

// A component that takes pointer events bubbled up from the graphics under it.
class PointerHandler : public Component {
 public:
  static constexpr uint32_t kFamily = family::PointerHandler;
  using FamilyRoot = PointerHandler;
};

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public PointerHandler {
 public:
  bool interactable = true;  // the pressable flag
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // tinted by the state; defaults to the graphic on this object
  // Tab visits lower groups first, each in reading order (rows top to bottom, then left to right).
  int tabGroup = 0;

  // Pressable now: active and enabled, interactable, every group interactable, canvas shown.
  bool pressableNow() const;
  SelectState state() const;
  Color tint() const;  // the colour block entry for state()
  Graphic* graphic() const;
};

class Button : public Selectable {
 public:
  UIEvent<> onClick;
  // Keyboard and controller roles: Enter (Space, E, pad A) presses the default button of what is
  // on screen when nothing has the focus; Escape (pad B) presses the cancel button.
  bool isDefault = false;
  bool isCancel = false;
  // Runs the click listeners as a press would (does not test the pressable flag).
  void click() { onClick.invoke(); }
  void onPointerClick(const PointerEvent& e) override;
};

// A button a key presses too: a HUD prompt that has to work while the window holds the pointer
// (the player walks with the pointer hidden at the crosshair). The frontmost pressable button
// whose action key goes down is clicked, and the key does nothing else; while the pointer is
// held, a left click that no UI takes does the same for an Interact button. Its label reads the
// key and the caption ("E  Use Computer"), following the player's bindings.
class KeyShortcut : public Component {
 public:
  Action action = Action::Interact;
  // A fixed key of its own instead of the action's binding (T for the Tasks screen); it gives
  // way while the player has bound that key to an action.
  Key key = Key::None;
  // The key that presses it now (None: given way).
  Key currentKey() const;
  std::string caption;      // the button's own words
  Ref<TextLabel> label;     // unset: the label is left alone
  // The prompt concerns what the player holds ("Open Box" on a carton in the hand): it takes the
  // interact key before putting the object down does.
  bool forHeldObject = false;
  // The label's words for the current binding.
  std::string labelText() const;
  void update() override;
};

// Marks a popup: while one is on screen it holds the input (the player neither walks nor looks
// nor uses things, and the window lets go of the pointer), and the keys move through it.
class ModalPanel : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  UIEvent<bool> onValueChanged;
  Ref<GameObject> graphicObject;  // shown while on
  Ref<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;
  void onDestroy() override;
  void setGroup(ToggleGroup* g);

 private:
  void set(bool on, bool notify);
  bool isOn_ = true;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  Toggle* activeToggle() const;

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  void turnedOn(Toggle& t);
  std::vector<Ref<Toggle>> toggles_;
};

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  SlideDirection direction = SlideDirection::LeftToRight;
  UIEvent<float> onValueChanged;
  Ref<UIRect> fillRect;    // optional: its anchors follow the value
  Ref<UIRect> handleRect;  // optional: its anchors follow the value

  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 private:
  void set(float v, bool notify);
  void fromPointer(Vec2 p);
  void placeParts();
  float value_ = 0.f;
};

class Scrollbar : public Selectable {
 public:
  SlideDirection direction = SlideDirection::LeftToRight;
  float size = 0.2f;  // handle length as a share of the track, 0..1
  UIEvent<float> onValueChanged;
  Ref<UIRect> handleRect;  // optional: its anchors follow value and size

  float value() const { return value_; }
  void setValue(float v);  // clamped to 0..1; notifies on change
  void setValueWithoutNotify(float v);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 private:
  void set(float v, bool notify);
  void placeHandle();
  float value_ = 0.f;
  float grab_ = 0.f;  // where on the handle the pointer holds it, in track units
};

// Drags its content inside its own rect (the viewport); mouse scroll also moves it.
class ScrollRect : public PointerHandler {
 public:
  Ref<UIRect> content;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 30.f;  // layout units per wheel step
  Ref<Scrollbar> horizontalScrollbar, verticalScrollbar;
  UIEvent<Vec2> onValueChanged;

  // 0..1 per axis: x 0 = left, y 0 = bottom (like the scroll bars).
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  void onDrag(const PointerEvent& e) override;
  void start() override;
  void update() override;  // wheel over the viewport

 private:
  void clampContent();
  void syncBars();
  bool syncing_ = false;
};

// ---- the UI system ----

// Routes the pointer to the widgets, after the input system has applied the frame's events (see
// SystemOrder). Canvases register themselves when enabled.
class UISystem : public EngineSystem {
 public:
  SystemOrder order() const override { return SystemOrder::UI; }
  UISystem();
  static UISystem& get();

  void beginFrame() override;
  void sceneUnloading(Scene& s) override;

  // The topmost raycast target under pos over every shown canvas (higher sortingOrder first, then
  // later in the hierarchy over earlier), or null.
  GameObject* hitTest(Vec2 pos) const;
  // True when b can be pressed now and is the one a press at its own centre would reach.
  bool isClickable(const Button& b) const;
  bool isClickable(const Selectable& s) const;
  static Vec2 screenCenter(const UIRect& r) { return r.screenRect().center(); }
  // The object that takes events for a hit (the nearest PointerHandler at or above it).
  static GameObject* eventTarget(GameObject* hit);

  // A pointer over any UI (touch-look and world taps skip those).
  bool pointerOverUI(Vec2 pos) const { return hitTest(pos) != nullptr; }
  // Pointer (mouse -1 or fingerId) pressed on a UI object and not yet released.
  bool pointerCaptured(int pointerId) const;

  // Pressed/hovered state for the renderer.
  bool isPressed(const GameObject& obj) const;
  GameObject* hovered() const { return hovered_.get(); }

  // For pointer presses that hit no UI: returns the world object under a screen point (the camera
  // and physics layers install this; its components then get the same pointer events).
  std::function<GameObject*(Vec2)> worldPicker;

  // ---- keyboard and controller navigation ----
  // Arrows, Tab and the pad's d-pad or left stick move a focus between the selectables a click
  // could reach now; Enter, Space, E and pad A press it; Escape and pad B press the cancel button.
  // While navigationSuspended() says so (the player is walking), the keys belong to the game.
  std::function<bool()> navigationSuspended;
  bool navigationActive() const { return !(navigationSuspended && navigationSuspended()); }
  // A widget waiting for a key (rebinding) takes the next key that goes down, before anything
  // else reads it; while set there is no navigation, confirm or back. Cleared after one key.
  std::function<void(Key)> keyCatcher;
  // A popup (ModalPanel) is on screen: it holds the input until it closes.
  bool modalShown() const;
  // The frontmost pressable cancel button, or null.
  Button* cancelButton() const;
  // True while the world takes the interact key itself (the first-person kit sets it: what the
  // crosshair rests on, or putting down what is held unless the prompt is about that): an
  // Interact shortcut then waits, so E picks up and puts down the food by the computer's desk.
  std::function<bool(bool forHeldObject)> worldTakesInteract;
  // The frontmost button a key of this action presses now (a KeyShortcut on a clickable button),
  // or null.
  Button* shortcutButton(Action a) const;
  // The same for a key (an action's binding or a fixed key).
  Button* shortcutButton(Key k) const;
  Selectable* focused() const;
  void setFocus(Selectable* s);
  // Draw the focus ring: something has the focus and the last input was a key or a controller.
  bool focusVisible() const;
  // The selectables a click could reach now, in reading order (top to bottom, then left to right).
  std::vector<Selectable*> navigable() const;

  // Shown canvases, back to front (the draw order).
  std::vector<Canvas*> canvasesBackToFront() const;
  // A canvas's active objects in draw order (parents before children, earlier siblings first);
  // nested canvases are left out (they are canvases of their own).
  static void collectDrawOrder(const Canvas& c, std::vector<GameObject*>& out);

 private:
  friend class Canvas;
  struct Press {
    int pointerId;
    Ref<GameObject> target;
    Vec2 pressPos, lastPos;
  };
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);
  void pointerDown(int id, Vec2 pos);
  void pointerMove(int id, Vec2 pos);
  void pointerUp(int id, Vec2 pos, bool canceled);
  GameObject* pick(Vec2 pos) const;  // UI first, then the world picker

  void navigate(InputSystem& in);
  bool moveFocus(Vec2 dir);
  Selectable* defaultFocus(const std::vector<Selectable*>& all) const;
  bool confirm(InputSystem& in, Key k);
  bool pressShortcut(InputSystem& in);

  friend class ModalPanel;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<ModalPanel>> modals_;
  std::vector<Press> presses_;
  Ref<GameObject> hovered_;
  Ref<Selectable> focus_;
  bool focusShown_ = false;
  float stickRepeat_ = 0.f;  // seconds until a held stick moves the focus again
  Vec2 stickDir_{0.f};
};

}  // namespace ct
