/*
 * Gives first-person props their behaviour: an object to pick up, a door that swings between two
 * poses, and a seat that takes over the player's body. Interaction enters through interact(),
 * which acts first and invokes onInteract last. Door and seat motion runs on tweens whose
 * callbacks test a Ref before using it, since the object may be gone by then. In an animated
 * stand-up the seat's docked_ drops at once, while the player's seat_ stays set until the body
 * arrives.
 */
#include "platform/fpkit/fpkit.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace ct {

// ---- pick-up ----

void PickUpObject::interact(InteractionManager& m) {
  m.pickUp(*this);
  onInteract.invoke();
}

// ---- door ----

GameObject& SwingDoor::hingeObject() const { return hinge ? *hinge : gameObject(); }

void SwingDoor::onCreate() {
  // Captured once: a second capture while the door stands open would take the open pose for the
  // closed one.
  if (!captured_) {
    closedRot_ = hingeObject().transform().localRotation();
    captured_ = true;
  }
}

void SwingDoor::operate() {
  onCreate();  // a door operated before its creation step still knows its closed pose
  open_ = !open_;
  GameObject& h = hingeObject();
  const Quat target = open_ ? closedRot_ * glm::angleAxis(glm::radians(openAngle), Vec3(0, 1, 0)) : closedRot_;
  // A reversed swing only travels back the angle it already covered.
  float share = 1.f;
  // With openAngle 90, a door reversed 30 degrees into opening gives d = cos 15, left = 30 and a
  // share of one third. The abs() is needed because q and -q are the same rotation, and min()
  // keeps rounding from pushing acos() out of its domain.
  if (swing_.valid()) {
    float d = std::abs(glm::dot(h.transform().localRotation(), target));
    float left = glm::degrees(2.f * std::acos(std::min(1.f, d)));
    share = openAngle != 0 ? std::min(1.f, left / std::abs(openAngle)) : 0.f;
  }
  swing_.kill();
  Ref<SwingDoor> self(this);
  swing_ = tween::localRotateTo(h, target, swingSeconds * share).setEase(Ease::InOutSine).onComplete([self] {
    if (!self) return;
    if (self->open_) self->onOpened.invoke();
    else self->onClosed.invoke();
  });
}

void SwingDoor::setOpenImmediate(bool open) {
  onCreate();
  swing_.kill();
  open_ = open;
  hingeObject().transform().setLocalRotation(
      open ? closedRot_ * glm::angleAxis(glm::radians(openAngle), Vec3(0, 1, 0)) : closedRot_);
}

void SwingDoor::interact(InteractionManager&) {
  operate();
  onInteract.invoke();
}

// ---- seat ----

void DockSeat::onCreate() { instance = this; }

DockSeat* DockSeat::occupied() {
  FirstPersonController* p = FirstPersonController::instance.get();
  return p && p->isDocked() ? p->seat() : nullptr;
}

void DockSeat::interact(InteractionManager& m) {
  if (docked_) undock();
  else dock(m.playerController());
  onInteract.invoke();
}

void DockSeat::moveBody(FirstPersonController& p, const Vec3& feet, std::optional<Vec2> yawPitch, bool instant,
                        bool releaseAtEnd) {
  move_.kill();
  turn_.kill();
  p.vy_ = 0;
  Ref<FirstPersonController> pr(&p);
  Ref<DockSeat> self(this);
  auto arrive = [pr, self, releaseAtEnd] {
    if (!pr) return;
    pr->seatMoving_ = false;
    // Another seat may hold the player by now, so seat_ is cleared only while it still names this
    // one.
    if (releaseAtEnd && pr->seat_.get() == self.get()) pr->seat_.reset();
  };
  if (instant || dockSeconds <= 0) {
    p.teleport(feet);
    if (yawPitch) p.setYawPitch(yawPitch->x, yawPitch->y);
    arrive();
    return;
  }
  p.seatMoving_ = true;
  move_ = tween::moveTo(p.gameObject(), feet, dockSeconds).setEase(Ease::InOutSine).onComplete(arrive);
  if (yawPitch) {
    const float y0 = p.yaw(), p0 = p.pitch();
    // Turns the short way round: from yaw 350 to 10 the raw difference is -340, and remainder()
    // makes it 20.
    const float dy = std::remainder(yawPitch->x - y0, 360.f), dp = yawPitch->y - p0;
    turn_ = tween::tweenFloat(0.f, 1.f, dockSeconds, [pr, y0, p0, dy, dp](float t) {
              if (pr) pr->setYawPitch(y0 + dy * t, p0 + dp * t);
            })
                .setEase(Ease::InOutSine)
                .setLink(p.gameObject());
  }
}

Vec2 DockSeat::seatedYawPitch() const {
  if (!dockPoint) return Vec2(0.f);
  const Vec3 fwd = dockPoint->transform().forward();
  return Vec2(glm::degrees(std::atan2(fwd.x, fwd.z)), glm::degrees(-std::asin(std::clamp(fwd.y, -1.f, 1.f))));
}

void DockSeat::dock(FirstPersonController* player, bool instant) {
  FirstPersonController* p = player ? player : FirstPersonController::instance.get();
  if (docked_ || !p) return;
  if (!dockPoint) {
    log::warn("DockSeat '{}': no dockPoint", gameObject().name());
    return;
  }
  if (DockSeat* other = p->seat(); other && other != this) {
    // If that seat is already standing the player up, its undock() returns at once, so its tweens
    // and the player's seat state are cleared by hand below.
    other->undock(true);
    other->move_.kill();
    other->turn_.kill();
    p->seatMoving_ = false;
    p->seat_.reset();
  }
  // Standing up from this very seat and sitting again: keep the place they first came from.
  if (p->seat() != this) sitFrom_ = p->transform().position();
  docked_ = true;
  player_ = p;
  p->seat_ = this;

  const Transform& dp = dockPoint->transform();
  Vec3 fwd = dp.forward();
  const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
  const float pitch = glm::degrees(-std::asin(std::clamp(fwd.y, -1.f, 1.f)));
  // The body goes where its eye lands on the viewpoint.
  const Vec3 eyeLocal = p->cameraObject().transform().localPosition();
  // With the eye 1.6 above the feet and the viewpoint at height 2, the feet go to 0.4.
  const Vec3 feet = dp.position() - eulerDeg(0.f, yaw, 0.f) * eyeLocal;
  moveBody(*p, feet, Vec2(yaw, pitch), instant, false);
  onDocked.invoke();
}

void DockSeat::undock(bool instant) {
  if (!docked_) return;
  docked_ = false;
  if (FirstPersonController* p = player_.get()) {
    const Vec3 feet = standPoint ? standPoint->transform().position() : sitFrom_;
    moveBody(*p, feet, std::nullopt, instant, true);
  }
  // In an animated stand-up this fires as the move starts, not on arrival.
  onUndocked.invoke();
}

void DockSeat::onDisable() {
  // A seat switched off under the player must not leave them stuck.
  if (docked_) undock(true);
}

}  // namespace ct
