/*
 * Animates store objects by scale: a one-time bouncing grow-in and an endless pulse tied to being
 * enabled.
 */
#include "store/items.h"

namespace game {

void ItemsScaling::start() {
  transform().setLocalScale(ct::Vec3(0.f));
  ct::tween::scaleTo(gameObject(), TargetScale, Duration).setEase(ct::Ease::OutBounce);
}

void AttentionPulse::onEnable() {
  rest_ = transform().localScale();
  pulse_ = ct::tween::scaleTo(gameObject(), rest_ * (1.f + amount), period)
               .setEase(ct::Ease::InOutSine)
               .setLoops(-1, ct::LoopType::Yoyo)
               .setUnscaled();
}

void AttentionPulse::onDisable() {
  // The endless tween is killed first, so it cannot write over the restored scale.
  pulse_.kill();
  transform().setLocalScale(rest_);
}

}  // namespace game
