/*
 * Keeps one 64-bit Mersenne Twister for the whole process; every draw advances it, so replaying a
 * seed needs the same draws in the same order.
 */
#include "platform/core/random.h"

#include <random>

namespace ct::Random {
namespace {
struct Source {
  uint64_t seed = 20261223;
  std::mt19937_64 gen{seed};
};
Source& src() {
  static Source s;
  return s;
}
}  // namespace

void seed(uint64_t s) {
  src().seed = s;
  src().gen.seed(s);
}
uint64_t currentSeed() { return src().seed; }

float value() { return std::uniform_real_distribution<float>(0.f, 1.f)(src().gen); }

int range(int lo, int hi) {
  // An empty range returns without using up a draw.
  if (hi <= lo) return lo;
  // The distribution includes both ends, hence hi - 1.
  return std::uniform_int_distribution<int>(lo, hi - 1)(src().gen);
}

float range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * value();
}

bool chance(float p) { return value() < p; }

}  // namespace ct::Random
