#include "shelter/pointer_arrow.h"

#include "platform/fpkit/fpkit.h"

#include <cmath>

namespace game {

void PointerArrowOff::Off_Pointer() { gameObject().setActive(false); }

void PointerArrowPulse::onEnable() {
  gameObject().transform().setLocalScale(ct::Vec3(1.f));
  pulse_ = ct::tween::scaleTo(gameObject(), 1.25f, 0.4f).setEase(ct::Ease::InOutSine).setLoops(-1, ct::LoopType::Yoyo);
  ct::Ref<ct::GameObject> self(&gameObject());
  hide_ = invoke(
      [self] {
        if (!self) return;
        if (auto* off = self->getComponent<PointerArrowOff>()) off->Off_Pointer();
      },
      seconds);
}

void PointerArrowPulse::onDisable() {
  pulse_.kill();
  cancelInvoke(hide_);
}

float PointerArrowAim::arrowAngle(float bearing) {
  float a = 90.f - bearing;
  while (a > 180.f) a -= 360.f;
  while (a <= -180.f) a += 360.f;
  return a;
}

void PointerArrowAim::lateUpdate() {
  auto* fp = ct::FirstPersonController::instance.get();
  if (!fp) return;
  for (const auto& t : targets) {
    if (!t || !t->activeInHierarchy()) continue;
    const ct::Vec3 d = t->transform().position() - fp->transform().position();
    if (std::abs(d.x) + std::abs(d.z) < 1e-3f) return;
    const float bearing = glm::degrees(std::atan2(d.x, d.z)) - fp->yaw();
    gameObject().transform().setLocalRotation(ct::eulerDeg(0.f, 0.f, arrowAngle(bearing)));
    return;
  }
}

}  // namespace game
