/*
 * Moves cameras and objects by easing them toward a goal a little each step, and handles a
 * spinning object that can be dragged and a list that snaps to its entries. Much of the easing
 * covers speed times frame time of the remaining way, held to 0..1 so that a long frame lands on
 * the goal and does not overshoot. Dragging needs the UI system: its events say that a drag has
 * begun on the object, while the amount of movement is read from the input each frame.
 */
#include "presentation/cameras.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b) {
  // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10 the difference
  // -340 becomes 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

// Heading of the forward vector around the y axis: 0 along +z, 90 along +x, -90 along -x.
float yawOf(const ct::Quat& q) {
  const ct::Vec3 f = q * ct::Vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

// The primary pointer: the left mouse button or a finger still down. A touch the mouse made is
// the mouse again, and a finger lifted this frame no longer holds.
bool primaryHeld() {
  if (ct::Input::getMouseButton(ct::mouse::Left)) return true;
  for (int i = 0; i < ct::Input::touchCount(); ++i) {
    const ct::Touch t = ct::Input::getTouch(i);
    if (!t.fromMouse && t.phase != ct::TouchPhase::Ended && t.phase != ct::TouchPhase::Canceled) return true;
  }
  return false;
}

// This frame's pointer movement in "Mouse X"/"Mouse Y" units; a finger counts like the mouse.
ct::Vec2 pointerMovement() {
  ct::Vec2 m(ct::Input::getAxis("Mouse X"), ct::Input::getAxis("Mouse Y"));
  // The finger is read only when both mouse axes are zero, so movement reported through both is
  // not counted twice.
  if (m == ct::Vec2(0.f) && ct::Input::touchCount() > 0) {
    const ct::Touch t = ct::Input::getTouch(0);
    if (!t.fromMouse) m = ct::Vec2(t.deltaPosition.x, -t.deltaPosition.y) * ct::kMouseAxisPerPixel;
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------- CameraController

ct::Vec3 CameraController::offsetPoint(const ct::Vec3& o) const {
  // o is measured along the target's own axes: x right, y up, z forward. The callers check target
  // first.
  const ct::Transform& t = target->transform();
  return t.position() + t.forward() * o.z + t.up() * o.y + t.right() * o.x;
}

void CameraController::start() {
  Static = this;
  _camera = getComponent<ct::Camera>();
  // Starts at the goal, so the camera does not sweep in from where the scene placed it.
  if (target) transform().setPosition(offsetPoint(followPosition));
}

void CameraController::fixedUpdate() {
  if (!target) return;
  // With useRotation the offsets turn with the target, so a negative z stays behind it; otherwise
  // they keep to the world axes and the camera holds its side while the target turns.
  if (useRotation) {
    goalPos = offsetPoint(followPosition);
    finalLookPos = offsetPoint(lookAtOffset);
  } else {
    goalPos = target->transform().position() + followPosition;
    finalLookPos = target->transform().position() + lookAtOffset;
  }
  // The share of the remaining way covered in this step: followSpeed 5 at 0.02 s gives 0.1.
  const float k = clamp01(followSpeed * ct::Time::deltaTime());
  transform().setPosition(glm::mix(transform().position(), goalPos, k));
  if (tiltWithSlopes) {
    // Looks from the position just set, so moving must come first; the target's up vector makes
    // the camera lean with it.
    goalRot = ct::lookRotation(finalLookPos - transform().position(), target->transform().up());
    // This share does not depend on the time step: followSpeed 5 gives 0.25 per call, and 20 or
    // more turns at once.
    transform().setRotation(glm::slerp(transform().rotation(), goalRot, std::clamp(followSpeed * 0.05f, 0.f, 1.f)));
  } else {
    transform().lookAt(finalLookPos);
  }
}

void CameraController::SetMiningPosition() {
  if (!target) return;
  transform().setPosition(offsetPoint(followPosition));
  transform().setEulerAngles({0.f, 0.f, 0.f});
}

// ---------------------------------------------------------------- SmoothFollowCamera

void SmoothFollowCamera::lateUpdate() {
  if (!target) return;
  const double dt = ct::Time::deltaTime();
  const ct::Vec3 tp = target->transform().position();
  const float wantYaw = yawOf(target->transform().rotation());
  float yaw = yawOf(transform().rotation());
  // Turning by deltaAngle takes the short way round, also across the jump from 180 to -180.
  yaw += deltaAngle(yaw, wantYaw) * clamp01(rotationDamping * dt);
  float y = transform().position().y;
  y += (tp.y + height - y) * clamp01(heightDamping * dt);
  const ct::Vec3 back = ct::eulerDeg(0.f, yaw, 0.f) * ct::Vec3(0, 0, 1);
  // Only yaw and height lag; x and z are set anew at the full distance behind the target, so the
  // camera never trails further off on the ground.
  ct::Vec3 p = tp - back * distance;
  p.y = y;
  transform().setPosition(p);
  transform().lookAt(tp);
}

// ---------------------------------------------------------------- SmoothLookAt

void SmoothLookAt::lateUpdate() {
  if (!target) return;
  const ct::Quat want = ct::lookRotation(target->transform().position() - transform().position());
  transform().setRotation(glm::slerp(transform().rotation(), want, clamp01(ct::Time::deltaTime() * 10.0)));
}

// ---------------------------------------------------------------- CameraIndexChange

void CameraIndexChange::enable(size_t i) {
  auto* cam = cameras[i].get();
  if (!cam) return;
  cam->gameObject().setActive(true);
  ct::log::line("Camera with name: " + cam->gameObject().name() + ", is now enabled");
}

void CameraIndexChange::start() {
  currentCameraIndex = 0;
  for (size_t i = 1; i < cameras.size(); ++i)
    if (cameras[i]) cameras[i]->gameObject().setActive(false);
  if (!cameras.empty()) enable(0);
}

void CameraIndexChange::update() {
  if (ct::Input::getKeyDown(ct::Key::C)) changeCamera();
}

void CameraIndexChange::changeCamera() {
  ct::log::line("C button has been pressed. Switching to the next camera");
  if (cameras.empty()) return;  // nothing to switch between
  // The modulo keeps the slot valid even if the index is past the end of the list.
  const size_t prev = static_cast<size_t>(currentCameraIndex) % cameras.size();
  ++currentCameraIndex;
  // Off before on matters with a single camera: prev and the next slot are then the same, and the
  // other order would leave it switched off.
  if (cameras[prev]) cameras[prev]->gameObject().setActive(false);
  if (currentCameraIndex >= static_cast<int>(cameras.size())) currentCameraIndex = 0;
  enable(static_cast<size_t>(currentCameraIndex));
}

// ---------------------------------------------------------------- AutoMoveAndRotate

void AutoMoveAndRotate::update() {
  const float dt = static_cast<float>(ignoreTimescale ? ct::Time::unscaledDeltaTime() : ct::Time::deltaTime());
  transform().translate(moveUnitsPerSecond * dt);
  transform().rotate(rotateDegreesPerSecond * dt);
}

// ---------------------------------------------------------------- TouchControl

void installWorldPicker() {
  auto& ui = ct::UISystem::get();
  // A picker already in place is kept, so every TouchControl can call this whenever it is enabled.
  if (ui.worldPicker) return;
  ui.worldPicker = [](ct::Vec2 pixel) -> ct::GameObject* {
    ct::Camera* cam = ct::Camera::main();
    if (!cam) return nullptr;
    ct::RaycastHit hit;
    // The ray ends at the far clip distance and uses the camera's culling mask, so objects on
    // layers this camera leaves out cannot be picked. Triggers count as hits.
    if (!ct::Physics::raycast(cam->screenPointToRay(pixel, ct::Screen::size()), cam->farClip, hit, cam->cullingMask,
                              ct::QueryTriggers::Collide))
      return nullptr;
    return hit.gameObject;
  };
}

void TouchControl::onEnable() { installWorldPicker(); }

void TouchControl::onPointerDown(const ct::PointerEvent&) {
  if (auto* spin = getComponent<AutoMoveAndRotate>()) spin->setEnabled(false);
  // Drops the resume still pending from an earlier release; without this the spin could start
  // again in the middle of a new drag.
  cancelInvoke();
}

void TouchControl::onPointerUp(const ct::PointerEvent&) {
  ct::Ref<TouchControl> self(this);
  invoke(
      [self] {
        if (!self) return;
        if (auto* spin = self->getComponent<AutoMoveAndRotate>()) spin->setEnabled(true);
      },
      kSpinResumeSeconds);
}

void TouchControl::onDrag(const ct::PointerEvent&) { isDragging = true; }

void TouchControl::turn() {
  ct::Camera* cam = ct::Camera::main();
  // Scales the turn by how upright the camera is: 1 when level, 0 when looking straight down,
  // negative when upside down, which reverses the turn to match the view.
  const float upY = cam ? cam->transform().up().y : 1.f;
  const float deg = upY * theSpeed.x * rotationSpeed;
  // The turn is multiplied on the left, so it goes around the world's y axis and not the object's
  // own tilted one.
  transform().setRotation(ct::eulerDeg(0.f, deg, 0.f) * transform().rotation());
}

void TouchControl::update() {
  const bool held = primaryHeld();
  if (held && isDragging) {
    const ct::Vec2 m = pointerMovement();
    theSpeed = ct::Vec3(-m.x, m.y, 1.f);
    // From 5 ms a frame upwards the factor reaches 1 and avgSpeed equals the latest movement.
    avgSpeed += (theSpeed - avgSpeed) * clamp01(ct::Time::deltaTime() * 200.0);
  } else {
    if (isDragging && !held) {  // released after a drag: fling with the average speed
      isDragging = false;
      theSpeed = avgSpeed;
    }
    // The fling dies away by a share of what is left: with lerpSpeed 1, a 0.1 s frame takes off a
    // tenth.
    theSpeed -= theSpeed * clamp01(ct::Time::deltaTime() * lerpSpeed);
  }
  wasHeld_ = held;
  turn();
}

// ---------------------------------------------------------------- swipe

void swipe::update() {
  const size_t n = gameObject().childCount();
  pos.assign(n, 0.f);
  // Entries are spread evenly over the bar's range: five give d = 0.25 and positions 0, 0.25, 0.5,
  // 0.75 and 1. A single entry gets d = 1, which avoids dividing by zero.
  const float d = n > 1 ? 1.f / static_cast<float>(n - 1) : 1.f;
  for (size_t i = 0; i < n; ++i) pos[i] = d * static_cast<float>(i);

  if (runIt) {
    time += static_cast<float>(ct::Time::deltaTime());
    if (time >= 1.f) {
      runIt = false;
      if (takeTheBtn) takeTheBtn->gameObject().setName(savedName_);
    }
  }

  // The upper end is left out so that neighbours cannot both match: with d = 0.25, entry 1 covers
  // 0.125 up to just below 0.375.
  auto window = [&](size_t i) { return scroll_pos >= pos[i] - d / 2 && scroll_pos < pos[i] + d / 2; };
  ct::Scrollbar* bar = scrollbar.get();
  // Only a hold that moves the bar (its own handle or the strip) scrolls; a press elsewhere, such
  // as another button right after a click, leaves the chosen entry alone.
  const bool held = primaryHeld();
  // snappedTo_ is the bar value last seen here, so a different value during a hold means that the
  // user moved the bar.
  if (!held) barDragged_ = false;
  else if (bar && bar->value() != snappedTo_) barDragged_ = true;
  if (bar && held && barDragged_) {
    scroll_pos = bar->value();
    snappedTo_ = scroll_pos;
  } else if (bar) {
    for (size_t i = 0; i < n; ++i)
      if (window(i)) {
        // Closes a tenth of the gap per frame: from 0.5 toward 0.75 the bar goes to 0.525, then
        // 0.5475.
        bar->setValue(bar->value() + (pos[i] - bar->value()) * 0.1f);
        break;
      }
    // Read back after easing, or the next hold would take this movement for a drag.
    snappedTo_ = bar->value();
  }

  int now = -1;
  for (size_t i = 0; i < n; ++i)
    if (window(i)) {
      now = static_cast<int>(i);
      break;
    }
  if (now >= 0) {
    if (now != selected_) ct::log::warn("Current Selected Level{}", now);
    for (size_t j = 0; j < n; ++j) {
      auto& t = gameObject().child(j)->transform();
      const ct::Vec2 want = static_cast<int>(j) == now ? ct::Vec2(1.25f) : ct::Vec2(0.8f);
      const ct::Vec2 s = glm::mix(ct::Vec2(t.localScale()), want, 0.1f);
      t.setLocalScale({s.x, s.y, 0.f});
    }
  }
  selected_ = now;
}

void swipe::WhichBtnClicked(ct::Button* btn) {
  if (!btn) return;
  // The entry is the child of this list that holds the button.
  ct::GameObject* entry = &btn->gameObject();
  while (entry && entry->parent() != &gameObject()) entry = entry->parent();
  if (!entry) return;
  // A click during a running animation first gives the earlier button its name back. Without this,
  // clicking the same button twice would save the marker as its name.
  if (takeTheBtn && runIt) takeTheBtn->gameObject().setName(savedName_);
  savedName_ = btn->gameObject().name();
  btn->gameObject().setName("clicked");
  const int index = entry->siblingIndex();
  btn->gameObject().setName(".");  // marked while the click animation runs
  takeTheBtn = btn;
  selectIndex(index);
}

void swipe::selectIndex(int i) {
  const size_t n = gameObject().childCount();
  if (i < 0 || static_cast<size_t>(i) >= n) return;
  const float d = n > 1 ? 1.f / static_cast<float>(n - 1) : 1.f;
  btnNumber = i;
  time = 0.f;
  // Sets just the goal and the one-second timer; update then eases the bar there, and the entry
  // grows as its window now holds scroll_pos.
  scroll_pos = d * static_cast<float>(i);
  runIt = true;
}

}  // namespace game
