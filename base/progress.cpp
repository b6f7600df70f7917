/*
 * Reads and writes career progress and balances in the prefs store, holding no state of its own.
 * The checked readers, such as career(), coins() and money(), repair a bad stored value, write it
 * back and log a warning, so a read can change the save. storedCareer() and levelNumber() return
 * the raw number instead.
 */
#include "base/progress.h"

#include "base/keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include "base/money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::progress {

namespace {

// `stored` - `offset` is an index into [0, count); out of range, the nearest index is used and
// its stored form written back.
int validIndex(std::string_view key, const char* what, int offset, int count) {
  auto& p = ct::prefs();
  const int stored = p.getInt(key);
  const int index = stored - offset;
  // A count of 0 or less turns the check off, which also keeps clamp from getting reversed bounds.
  // With offset 1 and count 10, a stored 14 is index 13, becomes 9, and 10 is written back.
  if (count <= 0 || (index >= 0 && index < count)) return index;
  const int fixed = std::clamp(index, 0, count - 1);
  ct::log::warn("stored {} {} (\"{}\") is out of range; using {} instead", what, stored, key, fixed + offset);
  p.setInt(key, fixed + offset);
  return fixed;
}

}  // namespace

int career(int count) { return validIndex(keys::SceneNumber, "mode", 0, count); }
int storedCareer() { return ct::prefs().getInt(keys::SceneNumber); }
void setCareer(int c) { ct::prefs().setInt(keys::SceneNumber, c); }

int levelIndex(int count) { return validIndex(keys::Level_Number, "level", 1, count); }
int levelNumber() { return ct::prefs().getInt(keys::Level_Number); }
void setLevelNumber(int n) { ct::prefs().setInt(keys::Level_Number, n); }

bool unlocked(int c, int index) { return ct::prefs().getInt(keys::levelsKey(c, index)) == 1; }
void setUnlocked(int c, int index, bool on) { ct::prefs().setInt(keys::levelsKey(c, index), on ? 1 : 0); }

namespace {
int validCount(std::string_view key) {
  auto& p = ct::prefs();
  const int stored = p.getInt(key);
  if (stored >= 0) return stored;
  ct::log::warn("stored \"{}\" {} is negative; using 0 instead", key, stored);
  p.setInt(key, 0);
  return 0;
}
}  // namespace

int coins() { return validCount(keys::Coins); }
void setCoins(int v) { ct::prefs().setInt(keys::Coins, std::max(v, 0)); }
int cash() { return validCount(keys::Cash); }
void setCash(int v) { ct::prefs().setInt(keys::Cash, std::max(v, 0)); }

float money() {
  auto& p = ct::prefs();
  const float stored = p.getFloat(keys::Money);
  float fixed = stored;
  // The finite test comes first because NaN would pass both comparisons and reach the rounding.
  if (!std::isfinite(stored) || stored < 0) fixed = kStartMoney;
  else if (stored > money::kMaxMoney) fixed = money::kMaxMoney;
  else fixed = static_cast<float>(money::roundCents(stored));
  // A NaN never equals itself, so it always lands here.
  if (fixed == stored) return fixed;
  ct::log::warn("stored \"{}\" {} is not an amount of money; using {} instead", keys::Money, stored,
                money::label(fixed));
  p.setFloat(keys::Money, fixed);
  return fixed;
}
void setMoney(float v) { ct::prefs().setFloat(keys::Money, v); }

// Adds in long long so the sum cannot overflow before it is clamped: 50 plus -80 gives 0, and the
// largest int plus 1 stays as it is.
int addCount(int total, int amount) {
  const long long sum = static_cast<long long>(total) + amount;
  return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace game::progress
