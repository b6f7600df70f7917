#pragma once
// Camera rigs and pointer-driven viewers: a follow camera with an offset in the target's frame, a
// damped chase camera, a damped look-at, a camera cycler, a drag-to-turn object viewer and a
// snapping horizontal scroll menu.
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/ui/ui.h"

#include <vector>

namespace game {

// Follows its target at an offset given in the target's own axes (or in world axes).
class CameraController : public ct::Component {
 public:
  static inline ct::Ref<CameraController> Static;  // the controller started last

  ct::Ref<ct::GameObject> target;
  ct::Vec3 lookAtOffset{0.f, 0.f, 0.f};
  ct::Vec3 followPosition{0.f, 2.f, -5.f};
  bool useRotation = true;
  bool tiltWithSlopes = false;
  float followSpeed = 5.f;

  void SetMiningPosition();

  void start() override;
  void fixedUpdate() override;
  void refs(ct::SceneRefs& c) override { c.require("target", target); }

 private:
  ct::Vec3 offsetPoint(const ct::Vec3& o) const;
  ct::Vec3 goalPos{0.f}, finalLookPos{0.f};
  ct::Quat goalRot{1.f, 0.f, 0.f, 0.f};
  ct::Ref<ct::Camera> _camera;
};

// A chase camera that trails `distance` behind and `height` above its target, easing its yaw and
// height towards the target's.
class SmoothFollowCamera : public ct::Component {
 public:
  ct::Ref<ct::GameObject> target;
  float distance = 15.f;
  float height = 5.f;
  float heightDamping = 3.f;
  float rotationDamping = 3.f;

  void lateUpdate() override;
  void refs(ct::SceneRefs& c) override { c.optional(target); }
};

// Turns towards its target with a damped rotation.
class SmoothLookAt : public ct::Component {
 public:
  ct::Ref<ct::GameObject> target;
  float Distance = 1000.f;  // kept for scene data; the turn does not use it

  void lateUpdate() override;
  void refs(ct::SceneRefs& c) override { c.optional(target); }
};

// One of several cameras is on at a time; C or a button moves to the next one.
class CameraIndexChange : public ct::Component {
 public:
  std::vector<ct::Ref<ct::Camera>> cameras;

  void changeCamera();
  int currentIndex() const { return currentCameraIndex; }

  void start() override;
  void update() override;
  void refs(ct::SceneRefs& c) override {
    for (auto& cam : cameras) c.optional(cam);
  }

 private:
  void enable(size_t i);
  int currentCameraIndex = 0;
};

// Spins and drifts its object at constant rates (per second); the menu's turntables use it.
class AutoMoveAndRotate : public ct::Component {
 public:
  ct::Vec3 moveUnitsPerSecond{0.f};
  ct::Vec3 rotateDegreesPerSecond{0.f, 30.f, 0.f};
  bool ignoreTimescale = false;

  void update() override;
};

// Drag to turn the object about the vertical axis; a fling keeps it turning and fades out. While
// the pointer holds the object its AutoMoveAndRotate rests, and wakes 4 s after release.
// The object needs a collider to be picked by the pointer.
class TouchControl : public ct::Component {
 public:
  static constexpr double kSpinResumeSeconds = 4.0;

  bool dragging() const { return isDragging; }
  ct::Vec3 speed() const { return theSpeed; }

  void onEnable() override;
  void update() override;
  void onPointerDown(const ct::PointerEvent& e) override;
  void onPointerUp(const ct::PointerEvent& e) override;
  void onDrag(const ct::PointerEvent& e) override;

 private:
  void turn();
  float rotationSpeed = 1.f;
  float lerpSpeed = 1.f;
  ct::Vec3 theSpeed{0.f}, avgSpeed{0.f};
  bool isDragging = false;
  bool wasHeld_ = false;
};

// Lets pointer presses that miss the UI reach world objects: the collider under the pointer, seen
// through the main camera. Installed once per UI system; a picker already there is kept.
void installWorldPicker();

// A horizontal menu whose children are the entries, scrolled by a scroll bar. Released, it snaps
// to the nearest entry and enlarges it; pressing an entry's button scrolls to that entry.
class swipe : public ct::Component {
 public:
  ct::Ref<ct::Scrollbar> scrollbar;
  std::vector<ct::Color> colors;  // scene data; not used

  void WhichBtnClicked(ct::Button* btn);
  // The entry whose window holds the scroll position (-1 with no entries).
  int selectedIndex() const { return selected_; }
  // Scrolls to an entry as a click on it would.
  void selectIndex(int i);
  const std::vector<float>& slots() const { return pos; }

  void update() override;
  void refs(ct::SceneRefs& c) override { c.require("scrollbar", scrollbar); }

 private:
  float scroll_pos = 0.f;
  std::vector<float> pos;
  bool runIt = false;
  float time = 0.f;
  ct::Ref<ct::Button> takeTheBtn;
  int btnNumber = 0;
  int selected_ = -1;
  bool barDragged_ = false;
  float snappedTo_ = 0.f;  // the bar's value as the snap last left it
  std::string savedName_;
};

}  // namespace game
