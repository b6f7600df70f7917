#include "base/progress.h"

#include "base/keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <algorithm>

namespace game::progress {

namespace {

// `stored` - `offset` is an index into [0, count); out of range, the nearest index is used and
// its stored form written back.
int validIndex(std::string_view key, const char* what, int offset, int count) {
  auto& p = ct::prefs();
  const int stored = p.getInt(key);
  const int index = stored - offset;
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

int coins() { return ct::prefs().getInt(keys::Coins); }
void setCoins(int v) { ct::prefs().setInt(keys::Coins, v); }
int cash() { return ct::prefs().getInt(keys::Cash); }
void setCash(int v) { ct::prefs().setInt(keys::Cash, v); }
float money() { return ct::prefs().getFloat(keys::Money); }
void setMoney(float v) { ct::prefs().setFloat(keys::Money, v); }

}  // namespace game::progress
