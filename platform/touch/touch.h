#pragma once
// On-screen touch controls: a virtual joystick and held buttons on their own canvas. They take
// the pointer through the UI system, so on a desktop the mouse works them as a finger would.
#include "platform/ui/ui.h"

namespace ct {

class TouchJoystick : public PointerHandler {
 public:
  Ref<UIRect> knob;         // follows the pointer inside the area
  float range = 0.5f;       // knob travel as a share of the area's smaller side (radius)
  float deadZone = 0.05f;   // |value| below this reads 0

  // -1..1 per axis, +x right, +y up; zero when not held.
  // Reads zero while the controls' canvas is hidden.
  Vec2 value() const;
  bool held() const { return pointerId_ != kNone; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override { release(); }

 private:
  static constexpr int kNone = -1000;
  void follow(Vec2 pos);
  void release();
  Vec2 value_{0.f};
  int pointerId_ = kNone;
};

// Held while a pointer presses it. downThisFrame/upThisFrame hold for the frame in which the
// press or release happened (the UI delivers them at the start of that frame).
class TouchButton : public PointerHandler {
 public:
  bool held() const;  // false while the controls' canvas is hidden
  bool downThisFrame() const { return downFrame_ == frameNow(); }
  bool upThisFrame() const { return upFrame_ == frameNow(); }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override;

 private:
  static uint64_t frameNow();
  bool held_ = false;
  uint64_t downFrame_ = UINT64_MAX, upFrame_ = UINT64_MAX;
};

class TouchControls : public Component {
 public:
  Ref<TouchJoystick> joystick;
  Ref<TouchButton> runButton, jumpButton, interactButton;
  Ref<Canvas> canvas;  // the controls' own canvas (show() switches it)

  // Shows or hides the controls (enables or disables the canvas they sit on, else the object).
  void show(bool on);
  bool shown() const;
  // Size of the controls relative to the standard layout.
  void setScale(float s);
  float scale() const { return scale_; }

  // Drawn and pressable only when wanted. With autoHide (a desktop window turns it on) they show
  // once a real finger has touched the screen, or always when alwaysVisible (a setting). Hidden
  // this way the canvas stays shown, so it still says "the player has control".
  static inline bool autoHide = false;
  static inline bool alwaysVisible = false;
  bool visible() const;

  static inline Ref<TouchControls> instance;
  void onCreate() override {
    if (!instance) instance = this;
    applyVisibility();
  }
  void update() override { applyVisibility(); }

 private:
  void applyVisibility();

 public:

 private:
  float scale_ = 1.f;
};

// The standard layout under parentCanvasObject (which gets a Canvas if it has none): joystick at
// the bottom-left, run, jump and interact buttons at the bottom-right. Returns the root component.
TouchControls& buildTouchControls(GameObject& parentCanvasObject);

}  // namespace ct
