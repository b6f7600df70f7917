#include "shelter/pointer_arrow.h"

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

}  // namespace game
