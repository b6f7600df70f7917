#include "base/progress.h"

#include "base/keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include "base/money.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>

namespace game::progress {

namespace {

constexpr double kIntMax = std::numeric_limits<int>::max(), kIntMin = std::numeric_limits<int>::min();

// What a stored key may hold. Out of range, `nearest` keys take the nearest allowed value, the
// others their default; a value of the wrong type always reads the default.
struct Rule {
  bool isFloat = false;
  double lo = kIntMin, hi = kIntMax;
  double fallback = 0;
  bool nearest = false;
  bool zeroIsDefault = false;  // 0 is allowed and means "the default" (the view settings)
};

constexpr Rule kFlag{false, 0, 1, 0};
constexpr Rule kOnByDefault{false, 0, 1, 1};
constexpr Rule kCount{false, 0, kIntMax, 0, true};
constexpr Rule kAnyInt{};

struct NamedRule {
  std::string_view key;
  Rule rule;
};
const NamedRule kRules[] = {
    {keys::SceneNumber, {false, 0, kCareerCount - 1, 0, true}},
    {keys::Level_Number, kAnyInt},  // its range depends on the career: levelIndex
    {keys::FirstPlay, kFlag},
    {keys::ShowAdonStart, kFlag},
    {keys::Demo, kFlag},
    {keys::Money, {true, 0, money::kMaxMoney, kStartMoney, true}},
    {keys::Coins, kCount},
    {keys::Cash, kCount},
    {keys::HeldMoney, {true, 0, money::kMaxMoney, 0, true}},
    {keys::HeldCoins, kCount},
    {keys::EquipedItem, kAnyInt},
    {keys::Speed, {true, -1e30, 1e30, 0}},
    {keys::EquipeItem, kAnyInt},
    {keys::CurrentItem, kAnyInt},
    {keys::FirstTime, kFlag},
    {keys::Music, kOnByDefault},
    {keys::Sound, kOnByDefault},
    {keys::Vibration, kOnByDefault},
    {keys::G_Sound, {true, 0, 1, 1, true}},
    {keys::G_Music, {true, 0, 1, 1, true}},
    {keys::LookSensitivity, {true, kMinLookSensitivity, kMaxLookSensitivity, 0, false, true}},
    {keys::InvertY, kFlag},
    {keys::FieldOfView, {true, kMinFieldOfView, kMaxFieldOfView, 0, false, true}},
    {keys::Fullscreen, kFlag},
    {keys::Vsync, kFlag},
    {keys::RenderQuality, {false, 0, 2, 0}},
    {keys::TouchControls, kFlag},
    {keys::Privacy, kFlag},
    {keys::Consent, kFlag},
    {keys::RateUsDone, kFlag},
    {keys::LoanPopUpShown, kFlag},
    {keys::CarTutorial, kFlag},
    {keys::RoboTutorial, kFlag},
};

std::optional<Rule> ruleFor(std::string_view key) {
  for (const auto& r : kRules)
    if (r.key == key) return r.rule;
  // Families of keys: unlocks, ownership, the second purchase mark (a bare number), bindings.
  if (key.starts_with("levels_") || key.starts_with("BuyItem_")) return kFlag;
  if (!key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos) return kFlag;
  if (key.starts_with("Key_")) return kAnyInt;  // which keys can be bound is the settings' rule
  return std::nullopt;
}

bool allowed(const Rule& r, double v) {
  if (!std::isfinite(v)) return false;
  if (r.zeroIsDefault && v == 0) return true;
  return v >= r.lo && v <= r.hi;
}

double corrected(const Rule& r, double v, bool wrongType) {
  if (wrongType || !std::isfinite(v) || !r.nearest) return r.fallback;
  return std::clamp(v, r.lo, r.hi);
}

int readInt(std::string_view key, const Rule& r) {
  auto& p = ct::prefs();
  const ct::Stored how = p.stored(key, false);
  const int v = p.getInt(key);
  if (how == ct::Stored::Missing) return static_cast<int>(r.fallback);
  const bool wrong = how == ct::Stored::WrongType;
  if (!wrong && allowed(r, v)) return v;
  const int fixed = static_cast<int>(corrected(r, v, wrong));
  if (wrong) ct::log::warn("stored \"{}\" is not a whole number; using {} instead", key, fixed);
  else ct::log::warn("stored \"{}\" {} is out of range; using {} instead", key, v, fixed);
  p.setInt(key, fixed);
  return fixed;
}

float readFloat(std::string_view key, const Rule& r) {
  auto& p = ct::prefs();
  const ct::Stored how = p.stored(key, true);
  const float v = p.getFloat(key);
  if (how == ct::Stored::Missing) return static_cast<float>(r.fallback);
  const bool wrong = how == ct::Stored::WrongType;
  if (!wrong && allowed(r, v)) return v;
  const float fixed = static_cast<float>(corrected(r, v, wrong));
  if (wrong) ct::log::warn("stored \"{}\" is not a number; using {} instead", key, fixed);
  else ct::log::warn("stored \"{}\" {} is out of range; using {} instead", key, v, fixed);
  p.setFloat(key, fixed);
  return fixed;
}

// `stored` - `offset` is an index into [0, count); out of range, the nearest index is used and
// its stored form written back.
int validIndex(std::string_view key, const char* what, int offset, int count) {
  auto& p = ct::prefs();
  if (p.stored(key, false) == ct::Stored::WrongType) {
    ct::log::warn("stored {} (\"{}\") is not a whole number; using {} instead", what, key, offset);
    p.setInt(key, offset);
  }
  const int stored = p.getInt(key);
  const int index = stored - offset;
  if (count <= 0 || (index >= 0 && index < count)) return index;
  const int fixed = std::clamp(index, 0, count - 1);
  ct::log::warn("stored {} {} (\"{}\") is out of range; using {} instead", what, stored, key, fixed + offset);
  p.setInt(key, fixed + offset);
  return fixed;
}

}  // namespace

int storedInt(std::string_view key) {
  const auto r = ruleFor(key);
  return r && !r->isFloat ? readInt(key, *r) : ct::prefs().getInt(key);
}

float storedFloat(std::string_view key) {
  if (key == keys::Money) return money();
  const auto r = ruleFor(key);
  return r && r->isFloat ? readFloat(key, *r) : ct::prefs().getFloat(key);
}

int checkStoredValues() {
  auto& p = ct::prefs();
  int fixedCount = 0;
  for (const ct::PrefsEntry& e : p.entries()) {
    const auto r = ruleFor(e.key);
    if (!r || r->isFloat != e.isFloat) continue;
    const bool wrong = p.stored(e.key, e.isFloat) == ct::Stored::WrongType;
    if (e.key == keys::SceneNumber) career(kCareerCount);
    else if (e.isFloat) storedFloat(e.key);
    else storedInt(e.key);
    const bool changed = e.isFloat ? std::bit_cast<std::uint32_t>(p.getFloat(e.key)) != std::bit_cast<std::uint32_t>(e.f)
                                   : p.getInt(e.key) != e.i;
    if (wrong || changed) ++fixedCount;
  }
  return fixedCount;
}

int career(int count) { return validIndex(keys::SceneNumber, "mode", 0, count); }
int storedCareer() { return ct::prefs().getInt(keys::SceneNumber); }
void setCareer(int c) { ct::prefs().setInt(keys::SceneNumber, c); }

int levelIndex(int count) { return validIndex(keys::Level_Number, "level", 1, count); }
int levelNumber() { return ct::prefs().getInt(keys::Level_Number); }
void setLevelNumber(int n) { ct::prefs().setInt(keys::Level_Number, n); }

bool unlocked(int c, int index) { return ct::prefs().getInt(keys::levelsKey(c, index)) == 1; }
void setUnlocked(int c, int index, bool on) { ct::prefs().setInt(keys::levelsKey(c, index), on ? 1 : 0); }

int coins() { return readInt(keys::Coins, kCount); }
void setCoins(int v) { ct::prefs().setInt(keys::Coins, std::max(v, 0)); }
int cash() { return readInt(keys::Cash, kCount); }
void setCash(int v) { ct::prefs().setInt(keys::Cash, std::max(v, 0)); }

float money() {
  auto& p = ct::prefs();
  const ct::Stored how = p.stored(keys::Money, true);
  if (how == ct::Stored::Missing) {
    // Nothing stored is a fresh install, or a save that lost its money: both start with it.
    if (p.getInt(keys::FirstPlay) == 0) return kStartMoney;
    ct::log::warn("stored \"{}\" is missing on a save that has started; using {} instead", keys::Money,
                  money::label(kStartMoney));
    p.setFloat(keys::Money, kStartMoney);
    return kStartMoney;
  }
  const float stored = p.getFloat(keys::Money);
  float fixed = stored;
  if (how == ct::Stored::WrongType || !std::isfinite(stored) || stored < 0) fixed = kStartMoney;
  else if (stored > money::kMaxMoney) fixed = money::kMaxMoney;
  else fixed = static_cast<float>(money::roundCents(stored));
  // A NaN never equals itself, so it always lands here.
  if (fixed == stored && how == ct::Stored::Value) return fixed;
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

// ---- first start ----

bool startFirstGameplay() {
  auto& p = ct::prefs();
  if (p.getInt(keys::FirstPlay) != 0) return false;
  ct::PrefsBatch first;
  setLevelNumber(1);
  p.setInt(keys::FirstPlay, 1);
  setMoney(kStartMoney);
  return true;
}

void startFirstSoundSettings() {
  auto& p = ct::prefs();
  if (p.getInt(keys::FirstTime) != 0) return;
  ct::PrefsBatch first;
  p.setInt(keys::Music, 1);
  p.setInt(keys::Sound, 1);
  p.setInt(keys::Vibration, 1);
  p.setInt(keys::FirstTime, 1);
}

// ---- a level's purchases ----

float heldMoney() { return readFloat(keys::HeldMoney, {true, 0, money::kMaxMoney, 0, true}); }
int heldCoins() { return readInt(keys::HeldCoins, kCount); }

void payInLevel(float amount) {
  ct::PrefsBatch purchase;
  setMoney(static_cast<float>(money::add(money(), -static_cast<double>(amount))));
  ct::prefs().setFloat(keys::HeldMoney, static_cast<float>(money::add(heldMoney(), amount)));
}

void payCoinsInLevel(int amount) {
  ct::PrefsBatch purchase;
  setCoins(addCount(coins(), -amount));
  ct::prefs().setInt(keys::HeldCoins, addCount(heldCoins(), amount));
}

void keepLevelPurchases() {
  auto& p = ct::prefs();
  ct::PrefsBatch kept;
  if (p.stored(keys::HeldMoney, true) != ct::Stored::Missing) p.setFloat(keys::HeldMoney, 0.f);
  if (p.stored(keys::HeldCoins, false) != ct::Stored::Missing) p.setInt(keys::HeldCoins, 0);
}

bool returnLevelPurchases() {
  const float m = heldMoney();
  const int c = heldCoins();
  if (m <= 0 && c <= 0) return false;
  ct::log::info("the level did not complete: {} and {} coin(s) paid in it are given back", money::label(m), c);
  ct::PrefsBatch back;
  if (m > 0) setMoney(std::min(static_cast<float>(money::add(money(), m)), money::kMaxMoney));
  if (c > 0) setCoins(addCount(coins(), c));
  keepLevelPurchases();
  return true;
}

}  // namespace game::progress
