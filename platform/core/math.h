#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace ct {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline Quat identityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }
// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, y like most game tools.
Quat eulerDeg(const Vec3& deg);
Quat eulerDeg(float x, float y, float z);
Vec3 toEulerDeg(const Quat& q);
// Rotation whose forward (+z) looks along dir.
Quat lookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));

// A ray in world space; shared by cameras (screen-point rays) and physics (ray casts).
struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
  Vec3 at(float d) const { return origin + direction * d; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color rgb(float r, float g, float b) { return {r, g, b, 1}; }
  static Color hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, 1};
  }
  bool operator==(const Color&) const = default;
};

}  // namespace ct
