/*
 * Converts between Euler angles in degrees, quaternions and view directions, with +z as forward
 * and +y as up.
 */
#include "platform/core/math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

namespace ct {

Quat eulerDeg(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), Vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
}

Quat eulerDeg(const Vec3& d) { return eulerDeg(d.x, d.y, d.z); }

// Extracts in the Y, X, Z order that eulerDeg composes, then wraps each angle into [0, 360), so a
// pitch of -10 reads back as 350.
Vec3 toEulerDeg(const Quat& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  auto wrap = [](float deg) {
    while (deg < 0) deg += 360.f;
    while (deg >= 360.f) deg -= 360.f;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat lookRotation(const Vec3& dir, const Vec3& up) {
  float len = glm::length(dir);
  if (len < 1e-6f) return identityQuat();
  Vec3 f = dir / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // looking straight up or down
  // Reached when dir and up both lie along z, where both cross products vanish.
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace ct
