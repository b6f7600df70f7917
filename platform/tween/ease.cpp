/*
 * Maps linear progress to eased progress through one switch, with helpers for the power and bounce
 * families. In those families the Out curve is the In curve mirrored, 1 - in(1 - t), and InOut
 * joins two half-size copies at t = 0.5. Input outside 0 to 1 is held at the nearest end.
 */
#include "platform/tween/tween.h"

#include <cmath>

namespace ct {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the back curves overshoot: with this value InBack dips about 0.1 below 0, near t =
// 0.42.
constexpr float kBack = 1.70158f;

float powIn(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float powOut(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// Both halves meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 0.875.
float powInOut(float t, int n) {
  return t < 0.5f ? std::pow(2.f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                  : 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}

// Four parabolas of equal steepness that meet at height 1; each later one is shifted to its own
// centre and raised to its low point. For t = 0.5 the second applies: t becomes about -0.0455, and
// the result is 0.0156 + 0.75 = 0.7656.
float bounceOut(float t) {
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}
}  // namespace

float easeValue(Ease e, float t) {
  // Exact ends whatever the curve's rounding: tweens rely on landing on their end values.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return powIn(t, 2);
    case Ease::OutQuad: return powOut(t, 2);
    case Ease::InOutQuad: return powInOut(t, 2);
    case Ease::InCubic: return powIn(t, 3);
    case Ease::OutCubic: return powOut(t, 3);
    case Ease::InOutCubic: return powInOut(t, 3);
    case Ease::InQuart: return powIn(t, 4);
    case Ease::OutQuart: return powOut(t, 4);
    case Ease::InOutQuart: return powInOut(t, 4);
    // The exponential curves only come within about 0.001 of their ends (2^-10), so the early
    // returns above supply the exact 0 and 1.
    case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so a larger constant is needed to keep the overshoot
      // near 0.1.
      const float c = kBack * 1.525f;
      if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: {
      // One swing takes 0.3 of the duration, since 10 * t * c grows by a full turn over that span.
      const float c = 2 * kPi / 3;
      return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      const float c = 2 * kPi / 3;
      return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
      const float c = 2 * kPi / 4.5f;
      const float s = std::sin((20 * t - 11.125f) * c);
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * s) / 2 : (std::pow(2.f, -20 * t + 10) * s) / 2 + 1;
    }
    case Ease::InBounce: return 1 - bounceOut(1 - t);
    case Ease::OutBounce: return bounceOut(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
  }
  // Reached only for a value outside the enumerators, which then behaves as Linear.
  return t;
}

}  // namespace ct
