/*
 * Seeds the first-person controller's yaw from the transform: forward (1, 0, 0) gives 90 degrees,
 * pitch 0.
 */
#include "shell/player_facing.h"

#include "platform/fpkit/fpkit.h"

#include <cmath>

namespace game {

void PlayerFacingSync::start() {
  if (auto* fpc = getComponent<ct::FirstPersonController>()) {
    const ct::Vec3 f = transform().forward();
    fpc->setYawPitch(glm::degrees(std::atan2(f.x, f.z)), 0.f);
  }
}

}  // namespace game
