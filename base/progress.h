#pragma once
// Saved progress, typed, over the stored keys: the chosen career and level, the per-career
// unlocks and the currencies. Every read of the career or level goes through here, so a damaged
// or hand-edited save is corrected the same way everywhere.
#include "base/careers.h"

#include <string_view>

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

// ---- one rule for every stored value of a known type ----
// A value stored with the wrong type (text where a number belongs) or outside what its key
// allows is corrected: counts and amounts to the nearest allowed value, flags and choices to
// their default. The correction is logged once and written back. A missing value reads the
// default without a word. Keys the game does not know are left alone.
int storedInt(std::string_view key);
float storedFloat(std::string_view key);
inline bool storedFlag(std::string_view key) { return storedInt(key) == 1; }
// Applies the rule to every entry of the save with a known key (run once a save is open);
// returns how many it corrected.
int checkStoredValues();

// The view settings' ranges; 0 (or nothing stored) means the default.
inline constexpr float kMinLookSensitivity = 0.5f, kMaxLookSensitivity = 10.f;
inline constexpr float kMinFieldOfView = 50.f, kMaxFieldOfView = 100.f;

// ---- first start ----
// The first gameplay start's values (level 1, "FirstPlay", the starting money) in one commit,
// so a kill cannot leave a save that has started without its money. True when written now.
bool startFirstGameplay();
// The sound settings' first-run values ("FirstTime"; music, sound and vibration on), one commit.
void startFirstSoundSettings();

// ---- a level's purchases ----
// What a purchase in the running level costs is taken at once and held with the level, in one
// commit. The purchases stand when the level completes (keepLevelPurchases, in the completion's
// batch); a level left, failed, retried or cut off by a kill gives them back
// (returnLevelPurchases, when the next scene starts).
void payInLevel(float money);
void payCoinsInLevel(int coins);
void keepLevelPurchases();
// Returns true when something was given back.
bool returnLevelPurchases();
float heldMoney();
int heldCoins();

// total + amount kept within [0, INT_MAX]: rewards never wrap a count around.
int addCount(int total, int amount);

}  // namespace game::progress
