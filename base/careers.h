#pragma once
// The two careers and how many levels each has. Each number has one meaning; the level table
// (content/levels.h) lists the levels themselves.
#include <string_view>

namespace game {

// The stored career number ("SceneNumber") is the index of the career's containers in the level
// screen and in the gameplay scene.
enum class Career : int { Shelter = 0, Store = 1 };
inline constexpr int kCareerCount = 2;

// Levels a player can choose on the level screen, per career.
inline constexpr int kShelterLevelCount = 10;
inline constexpr int kStoreLevelCount = 16;
inline constexpr int levelCount(Career c) { return c == Career::Shelter ? kShelterLevelCount : kStoreLevelCount; }

// The gameplay manager's level records: one per level index up to the last one it moves on to.
// Every career's level-root and start-marker containers hold this many children.
inline constexpr int kLastLevelIndex = 11;  // completing it shows the game-complete dialog
inline constexpr int kLevelSlots = kLastLevelIndex + 1;
// Level roots and start markers per career in the gameplay scene: one per level of the longer
// career, since the store's refill level lies past the last level the manager moves on to.
inline constexpr int kLevelRoots = kStoreLevelCount > kLevelSlots ? kStoreLevelCount : kLevelSlots;

inline constexpr int careerNumber(Career c) { return static_cast<int>(c); }
// "shelter" / "store": how the bot's plans and logs name a career.
inline constexpr std::string_view careerName(Career c) { return c == Career::Shelter ? "shelter" : "store"; }

}  // namespace game
