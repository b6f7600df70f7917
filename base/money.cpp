/*
 * Does the money sums in double, rounds them to whole cents and formats amounts for display, with
 * label() rounding the same way as add().
 */
#include "base/money.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace game::money {

// Halves go to the even cent: 0.125 gives 0.12 and 0.375 gives 0.38.
double roundCents(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
  const int old = std::fegetround();
  if (old != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v * 100.0) / 100.0;
  if (old != FE_TONEAREST) std::fesetround(old);
  return r == 0.0 ? 0.0 : r;  // no "-0.00"
}

float add(float total, double amount) {
  const double sum = roundCents(static_cast<double>(total) + amount);
  // Written as a negated <= so that NaN lands here too and leaves the total unchanged.
  if (!(sum <= kMaxMoney)) return std::isnan(sum) ? total : kMaxMoney;
  return static_cast<float>(std::max(sum, -static_cast<double>(kMaxMoney)));
}

std::string label(double v) { return fmt::format("{:.2f}", roundCents(v)); }

std::string dollars(double v) { return "$ " + label(v); }

std::string cash(int v) { return "$ " + std::to_string(v); }

}  // namespace game::money
