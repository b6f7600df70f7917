/*
 * Turns input into movement of the player's body: each update handles the zoom key, then the look,
 * then the walk, so a zoom change already scales that frame's turning and walking follows the new
 * yaw. Yaw turns the whole body while pitch tilts only the camera child. The mover, camera and
 * hand anchor are found or built on demand, and the accessors run that step before handing out a
 * reference. A seat reference shared with the seat code suspends walking and can narrow or lock
 * the look.
 */
#include "platform/fpkit/fpkit.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {
constexpr float kStickSpeed = 2.f;  // keeps the capsule pressed to the ground so slopes stay "grounded"
}

// ---- rig ----

void FirstPersonController::ensureRig() {
  // Each part is checked on its own, so repeated calls do little and parts already present on the
  // object are adopted with their own settings. The order matters: the hand anchor hangs under the
  // camera, so camera_ must be set before it.
  GameObject& me = gameObject();
  if (!mover_) {
    if (auto* m = me.getComponent<CharacterMover>()) {
      mover_ = m;
    } else {
      auto& m2 = me.addComponent<CharacterMover>();
      m2.radius = 0.35f;
      m2.height = 1.8f;
      m2.center = Vec3(0.f, 0.9f, 0.f);
      mover_ = &m2;
    }
  }
  if (!camera_) {
    GameObject* camObj = me.findChild("PlayerCamera");
    if (!camObj) {
      camObj = &me.createChild("PlayerCamera");
      camObj->transform().setLocalPosition(Vec3(0.f, eyeHeight, 0.f));
      camObj->setTag("MainCamera");
    }
    Camera* cam = camObj->getComponent<Camera>();
    if (!cam) cam = &camObj->addComponent<Camera>();
    camera_ = cam;
    // Recorded when the camera is first bound; leaving the zoom returns to this value.
    baseFov_ = cam->fieldOfView;
  }
  if (!hand_) {
    GameObject& camObj = camera_->gameObject();
    GameObject* h = camObj.findChild("HandAnchor");
    if (!h) {
      h = &camObj.createChild("HandAnchor");
      h->transform().setLocalPosition(Vec3(0.f, -0.25f, 0.6f));
    }
    hand_ = h;
  }
}

CharacterMover& FirstPersonController::mover() {
  ensureRig();
  return *mover_;
}

Camera& FirstPersonController::camera() {
  ensureRig();
  return *camera_;
}

GameObject& FirstPersonController::handAnchor() {
  ensureRig();
  return *hand_;
}

void FirstPersonController::onCreate() {
  if (!instance) instance = this;
  ensureRig();
  // Content places the player with a facing; the look starts from it.
  Vec3 fwd = transform().forward();
  // Reads the heading back from the forward vector: (1, 0, 0) gives atan2(1, 0) = 90 degrees. Tilt
  // in the placement is dropped, since applyLook rebuilds the body's rotation from yaw alone.
  yaw_ = glm::degrees(std::atan2(fwd.x, fwd.z));
  applyLook();
}

void FirstPersonController::start() {
  // Negative means not recorded yet, so a setPlayerSensitivity call made before start keeps its
  // value.
  if (baseSensitivity_ < 0) baseSensitivity_ = lookSensitivity;
}

// ---- look ----

void FirstPersonController::setYawPitch(float yawDeg, float pitchDeg) {
  // Wraps into -180..180, so 270 becomes -90 and the angle does not grow with repeated turning.
  yaw_ = std::remainder(yawDeg, 360.f);
  pitch_ = std::clamp(pitchDeg, minPitch, maxPitch);
  applyLook();
}

void FirstPersonController::lookAt(const Vec3& worldPoint) {
  const Vec3 d = worldPoint - eyePosition();
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // A point at the eye itself gives no direction to turn to.
  if (flat < 1e-6f && std::abs(d.y) < 1e-6f) return;
  // Straight above or below there is no heading, so the old yaw stays. A point 1 m away and 1 m up
  // gives atan2(1, 1) = 45 degrees, negated because positive pitch looks down.
  setYawPitch(flat < 1e-6f ? yaw_ : glm::degrees(std::atan2(d.x, d.z)), glm::degrees(-std::atan2(d.y, flat)));
}

void FirstPersonController::applyLook() {
  transform().setRotation(eulerDeg(0.f, yaw_, 0.f));
  if (camera_) camera_->transform().setLocalRotation(eulerDeg(pitch_, 0.f, 0.f));
}

Vec3 FirstPersonController::eyePosition() { return camera().transform().position(); }
Vec3 FirstPersonController::lookDirection() { return camera().transform().forward(); }

void FirstPersonController::look(float dt) {
  // Decides only whether the turn is applied at the end. The finger tracking below runs
  // regardless, so fingers lifted while input is held back still leave the list.
  const bool apply = acceptsInput() && lookEnabled && !(seat_ && seat_->lockLook && seat_->isDocked());
  const float sens = lookSensitivity * (zoomed_ ? zoomSensitivity : 1.f);
  const bool mouseLook = pointerCapture || Input::getMouseButton(mouse::Right);
  const float ySign = invertY ? -1.f : 1.f;
  float dyaw = 0, dpitch = 0;
  if (mouseLook) {
    dyaw += Input::getAxis("Mouse X") * sens;
    dpitch -= Input::getAxis("Mouse Y") * sens * ySign;  // mouse up looks up
  }
  // The right stick turns at a rate (sensitivity 2 gives padLookSpeed degrees per second).
  const float padRate = padLookSpeed * sens * 0.5f * dt;
  dyaw += Input::padAxis(PadAxis::RightX) * padRate;
  dpitch += Input::padAxis(PadAxis::RightY) * padRate * ySign;  // stick y is down-positive
  // Touch look: fingers that went down on the right half outside any UI turn the view.
  UISystem* ui = Engine::current().findSystem<UISystem>();
  const float half = Screen::width() * 0.5f;
  std::vector<int> alive;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::getTouch(i);
    alive.push_back(t.fingerId);
    bool mine = std::find(lookFingers_.begin(), lookFingers_.end(), t.fingerId) != lookFingers_.end();
    // Only the Began phase can claim a finger, so one that went down on the left half or over UI
    // does not start turning the view when it slides across.
    if (t.phase == TouchPhase::Began && !mine) {
      // The mouse's emulated finger only looks when the mouse is not looking already.
      bool ok = t.position.x >= half && !(ui && ui->pointerOverUI(t.position)) && !(t.fromMouse && mouseLook);
      if (ok) lookFingers_.push_back(t.fingerId);
      continue;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      std::erase(lookFingers_, t.fingerId);
      continue;
    }
    if (mine) {
      dyaw += t.deltaPosition.x * kMouseAxisPerPixel * sens;
      dpitch += t.deltaPosition.y * kMouseAxisPerPixel * sens;  // screen y is down: drag down looks down
    }
  }
  // Forgets fingers that vanished without an end phase being seen here; otherwise a later touch
  // with the same id would count as a look finger from the start.
  std::erase_if(lookFingers_, [&](int id) { return std::find(alive.begin(), alive.end(), id) == alive.end(); });
  if (!apply || (dyaw == 0 && dpitch == 0)) return;
  float yaw = yaw_ + dyaw, pitch = pitch_ + dpitch;
  if (DockSeat* s = seat_.get(); s && s->isDocked() && !seatMoving_) {
    const Vec2 base = s->seatedYawPitch();
    if (s->lookYawLimit >= 0) {
      // From where the view is now, so a long sweep stops at the limit instead of wrapping round.
      const float off = std::remainder(yaw_ - base.x, 360.f) + dyaw;
      // With the seat facing 170 and the view at -170, the offset wraps to 20; a 30 degree sweep
      // makes 50, a limit of 45 cuts it to 45, and the resulting 215 is wrapped to -145 by
      // setYawPitch.
      yaw = base.x + std::clamp(off, -s->lookYawLimit, s->lookYawLimit);
    }
    pitch = std::clamp(pitch, s->lookPitchRange.x, s->lookPitchRange.y);
  }
  setYawPitch(yaw, pitch);
}

// ---- movement ----

TouchControls* FirstPersonController::controls() const {
  if (touchControls) return touchControls.get();
  return TouchControls::instance.get();
}

bool FirstPersonController::controlsHidden() const {
  if (GameObject* o = controlsCanvas.get()) {
    // The canvas decides when there is one; a plain object counts as shown while it is active in
    // the hierarchy.
    if (auto* c = o->getComponent<Canvas>()) return !c->shown();
    return !o->activeInHierarchy();
  }
  if (TouchControls* tc = controls()) return !tc->shown();
  return false;
}

bool FirstPersonController::playerHasControl() {
  FirstPersonController* p = instance.get();
  return p && p->isActiveAndEnabled() && p->acceptsInput();
}

bool FirstPersonController::acceptsInput() const {
  if (Time::timeScale() <= 0 || controlsHidden()) return false;
  // A popup on screen holds the input until it is closed.
  const UISystem* ui = Engine::exists() ? Engine::current().findSystem<UISystem>() : nullptr;
  return !(ui && ui->modalShown());
}

bool FirstPersonController::isDocked() const { return seat_ && seat_->isDocked(); }

void FirstPersonController::teleport(const Vec3& feet) {
  transform().setPosition(feet);
  vy_ = 0;
}

void FirstPersonController::walk(float dt) {
  if (seatMoving_ || isDocked()) {
    // Cleared every seated frame, so getting up does not resume an old fall.
    vy_ = 0;
    running_ = false;
    return;
  }
  if (dt <= 0) return;  // time scale 0: nothing moves
  Vec2 in(0.f);
  bool jump = false;
  running_ = false;
  if (acceptsInput() && movementEnabled) {
    TouchControls* tc = controls();
    in = Vec2(Input::getAxis("Horizontal"), Input::getAxis("Vertical"));
    if (tc && tc->joystick) in += tc->joystick->value();
    float len = std::sqrt(in.x * in.x + in.y * in.y);
    // Keys and joystick add up, so (1, 1) with length 1.41 is scaled back to 1. Shorter inputs
    // stay as they are, and a half-pushed stick walks at half speed.
    if (len > 1.f) in /= len;
    running_ = Bindings::held(Action::Run) || (tc && tc->runButton && tc->runButton->held());
    jump = Bindings::down(Action::Jump) || (tc && tc->jumpButton && tc->jumpButton->downThisFrame());
  }
  CharacterMover& m = mover();
  const Quat body = eulerDeg(0.f, yaw_, 0.f);
  const Vec3 planar = (body * Vec3(0, 0, 1)) * in.y + (body * Vec3(1, 0, 0)) * in.x;
  const float speed = running_ ? runSpeed : moveSpeed;
  const float g = Physics::gravity().y * gravityScale;  // negative

  const bool grounded = m.isGrounded();
  if (grounded && vy_ < 0) vy_ = -kStickSpeed;
  // Launch speed from v = sqrt(2gh): with g at -19.62 and a height of 1 m it is about 6.26 m/s.
  // The g < 0 test keeps zero or upward gravity out of the root.
  if (jump && grounded && g < 0) vy_ = std::sqrt(2.f * -g * jumpHeight);
  vy_ += g * dt;
  unsigned flags = m.move((planar * speed + Vec3(0.f, vy_, 0.f)) * dt);
  // Hitting a ceiling ends the rise at once; otherwise the body would press against it until
  // gravity used up the speed.
  if ((flags & CharacterMover::Above) && vy_ > 0) vy_ = 0;
  if ((flags & CharacterMover::Below) && vy_ < 0) vy_ = -kStickSpeed;
}

void FirstPersonController::update() {
  const float dt = static_cast<float>(Time::deltaTime());
  const bool zoomPressed = zoomKey != Key::None ? Input::getKeyDown(zoomKey) : Bindings::down(Action::Zoom);
  if (acceptsInput() && zoomPressed) setZoom(!zoomed_);
  look(dt);
  walk(dt);
}

// ---- zoom ----

void FirstPersonController::setZoom(bool on) {
  zoomed_ = on;
  camera().fieldOfView = on ? zoomFieldOfView : baseFov_;
}

void FirstPersonController::setFieldOfView(float deg) {
  camera();  // the rig records the camera's own field of view first
  baseFov_ = deg;
  // While zoomed only the stored value changes, and setZoom(false) applies it later.
  if (!zoomed_) camera().fieldOfView = deg;
}

void FirstPersonController::resetSensitivity() {
  if (baseSensitivity_ >= 0) lookSensitivity = baseSensitivity_;
}

}  // namespace ct
