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

int coins();
void setCoins(int coins);
int cash();
void setCash(int cash);
// Store money, kept on whole cents (base/money.h).
float money();
void setMoney(float money);

}  // namespace game::progress
