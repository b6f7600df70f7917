#include "content/levels.h"

#include <charconv>

namespace game::levels {

// Each level's content file defines its function.
LevelContent shelterLevel1();

namespace {

using C = Career;

constexpr Level kLevels[] = {
    {C::Shelter, 0, shelterLevel1},
    {C::Shelter, 1, nullptr},
    {C::Shelter, 2, nullptr},
    {C::Shelter, 3, nullptr},
    {C::Shelter, 4, nullptr},
    {C::Shelter, 5, nullptr},
    {C::Shelter, 6, nullptr},
    {C::Shelter, 7, nullptr},
    {C::Shelter, 8, nullptr},
    {C::Shelter, 9, nullptr},
    {C::Store, 0, nullptr},
    {C::Store, 1, nullptr},
    {C::Store, 2, nullptr},
    {C::Store, 3, nullptr},
    {C::Store, 4, nullptr},
    {C::Store, 5, nullptr},
    {C::Store, 6, nullptr},
    {C::Store, 7, nullptr},
    {C::Store, 8, nullptr},
    {C::Store, 9, nullptr},
    {C::Store, 10, nullptr},
    {C::Store, 11, nullptr},
    {C::Store, 12, nullptr},
    {C::Store, 13, nullptr},
    {C::Store, 14, nullptr},
    {C::Store, 15, nullptr},
};

constexpr int countIn(Career c) {
  int n = 0;
  for (const auto& l : kLevels) n += l.career == c ? 1 : 0;
  return n;
}
// Rows of a career are in level order with no gaps, and the level screen shows that many.
constexpr bool inOrder() {
  int next[kCareerCount] = {};
  for (const auto& l : kLevels)
    if (l.index != next[careerNumber(l.career)]++) return false;
  return true;
}
static_assert(inOrder(), "each career's levels are listed in order, from index 0");
static_assert(countIn(Career::Shelter) == kShelterLevelCount);
static_assert(countIn(Career::Store) == kStoreLevelCount);

}  // namespace

std::span<const Level> table() { return kLevels; }

const Level* find(Career career, int index) {
  for (const auto& l : kLevels)
    if (l.career == career && l.index == index) return &l;
  return nullptr;
}

int count(Career career) { return countIn(career); }

const Level* parse(std::string_view spec) {
  const auto colon = spec.find(':');
  if (colon == std::string_view::npos) return nullptr;
  const std::string_view name = spec.substr(0, colon), digits = spec.substr(colon + 1);
  Career career;
  if (name == careerName(Career::Shelter)) career = Career::Shelter;
  else if (name == careerName(Career::Store)) career = Career::Store;
  else return nullptr;
  int number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return nullptr;
  return find(career, number - 1);
}

std::string specOf(const Level& level) {
  return std::string(careerName(level.career)) + ":" + std::to_string(level.number());
}

}  // namespace game::levels
