#pragma once
// Saved progress, typed, over the stored keys: the chosen career and level, the per-career
// unlocks and the currencies. Every read of the career or level goes through here, so a damaged
// or hand-edited save is corrected the same way everywhere.
#include "base/careers.h"

namespace game::progress {

// The chosen career ("SceneNumber") among `count` careers. A stored value outside [0, count) is
// replaced by the nearest valid one, logged and written back, so later reads and writes agree.
int career(int count = kCareerCount);
// The career number exactly as stored, for screens that do not pick a career by it.
int storedCareer();
void setCareer(int career);

// The chosen level as a 0-based index ("Level_Number" - 1) among `count` levels; the same rule.
int levelIndex(int count);
// "Level_Number" as stored (1-based).
int levelNumber();
void setLevelNumber(int number);

// Level `index` (0-based) of `career` can be played ("levels_<career>_<index>" is 1).
bool unlocked(int career, int index);
void setUnlocked(int career, int index, bool on = true);

// Currencies read with the rule for a damaged or hand-edited save: a negative count of coins or
// cash reads 0; money that is not finite or negative reads the fresh-install amount, money past
// money::kMaxMoney reads that and money off whole cents reads rounded to them. Each correction is
// logged once and written back.
int coins();
void setCoins(int coins);
int cash();
void setCash(int cash);
// Store money, kept on whole cents (base/money.h).
float money();
void setMoney(float money);

// What a new player starts the store with.
inline constexpr float kStartMoney = 650.0f;

// total + amount kept within [0, INT_MAX]: rewards never wrap a count around.
int addCount(int total, int amount);

}  // namespace game::progress
