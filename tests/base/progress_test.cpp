/*
 * Checks how saved progress is read, corrected and changed, from careers, levels and currencies to
 * purchases made inside a level. The tests hook an in-memory store up through ct::usePrefs, plant
 * raw values in it, read them back through the progress functions, and compare the result, the
 * store and the captured log. The hooked store is shared state, so it has to be unhooked before
 * the store object goes away. A second store, which can also report a value as being of the wrong
 * type, serves the check that sweeps the whole save.
 */
#include "base/keys.h"
#include "base/money.h"
#include "base/progress.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace {

using namespace game;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Silences the console only; captured() still receives the messages that the tests count.
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
  }
  // The progress functions reach the save through this pointer, so it is cleared before the save
  // member is destroyed.
  void TearDown() override { ct::usePrefs(nullptr); }
  ct::MemoryPrefs save;
};

// The career is stored as the index that is used, but the level is stored counting from 1 and read
// as an index from 0. With 12 levels, a stored 99 is read as 11 and written back as 12, and a
// stored 0 is read as 0 and written back as 1.
TEST_F(ProgressTest, OutOfRangeCareerAndLevelAreCorrectedAndWrittenBackOnce) {
  struct Case {
    std::string_view key;
    int stored, count;
    int used, storedAfter;
  } cases[] = {
      {keys::SceneNumber, 7, 2, 1, 1},    {keys::SceneNumber, -3, 2, 0, 0},   {keys::SceneNumber, 1, 2, 1, 1},
      {keys::Level_Number, 99, 12, 11, 12}, {keys::Level_Number, 0, 12, 0, 1}, {keys::Level_Number, 5, 12, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
    ct::log::clearCapture();
    save.setInt(c.key, c.stored);
    auto read = [&] { return c.key == keys::SceneNumber ? progress::career(c.count) : progress::levelIndex(c.count); };
    EXPECT_EQ(read(), c.used);
    EXPECT_EQ(save.getInt(c.key), c.storedAfter);
    EXPECT_EQ(read(), c.used);  // the corrected value reads clean: no second warning
    // A case needs correcting exactly when the value written back differs from the planted one, so
    // a stored level 5 of 12 expects no warning.
    const bool bad = c.stored != c.storedAfter;
    EXPECT_EQ(ct::log::captured().size(), bad ? 1u : 0u);
    if (bad) {
      EXPECT_TRUE(ct::log::containsSubstring("\"" + std::string(c.key) + "\""));
    }
  }
}

// The same level number in the other career stays locked because each career and level pair has
// its own key, holding 1 once unlocked.
TEST_F(ProgressTest, UnlocksAreKeptPerCareer) {
  progress::setUnlocked(0, 3);
  EXPECT_TRUE(progress::unlocked(0, 3));
  EXPECT_FALSE(progress::unlocked(1, 3));
  EXPECT_EQ(save.getInt(keys::levelsKey(0, 3)), 1);
  progress::setUnlocked(0, 3, false);
  EXPECT_FALSE(progress::unlocked(0, 3));
}

// Hand-edited or damaged currencies: each reads as the rule says, is logged once and written
// back, so the next read is clean and every screen shows the same value.
TEST_F(ProgressTest, DamagedCurrenciesReadCorrectedLoggedOnceAndWrittenBack) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // One warning is due for each currency that needs correcting: the negative case spoils all three
  // and expects 3, while in the last case the largest int is a valid coin count and only the cash
  // is corrected. A negative amount of money falls back to the starting sum, but one that is too
  // large is cut to the maximum.
  struct Case {
    const char* name;
    float money;
    int coins, cash;
    float moneyUsed;
    int coinsUsed, cashUsed;
    int warnings;
  } cases[] = {
      {"clean", 650.f, 30, 1200, 650.f, 30, 1200, 0},
      {"negative off cents", -123.456f, -50, -1000, progress::kStartMoney, 0, 0, 3},
      {"not a number (NULL in the file)", nan, 0, 0, progress::kStartMoney, 0, 0, 1},
      {"infinite (1e300 read as float)", inf, 0, 0, progress::kStartMoney, 0, 0, 1},
      {"too large", 3e30f, 0, 0, money::kMaxMoney, 0, 0, 1},
      {"off whole cents", 12.3456f, 0, 0, 12.35f, 0, 0, 1},
      {"int limits", 0.f, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0.f,
       std::numeric_limits<int>::max(), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save.setFloat(keys::Money, c.money);
    save.setInt(keys::Coins, c.coins);
    save.setInt(keys::Cash, c.cash);
    // Cleared after planting, so the count below covers only what the reads log.
    ct::log::clearCapture();
    // The second pass must give the same values without adding to the warnings.
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(progress::money(), c.moneyUsed);
      EXPECT_EQ(progress::coins(), c.coinsUsed);
      EXPECT_EQ(progress::cash(), c.cashUsed);
    }
    EXPECT_EQ(ct::log::captured().size(), static_cast<size_t>(c.warnings));
    // An exact comparison also catches a NaN left in the store, since NaN never equals itself.
    EXPECT_EQ(save.getFloat(keys::Money), c.moneyUsed);
    EXPECT_EQ(save.getInt(keys::Coins), c.coinsUsed);
    EXPECT_EQ(save.getInt(keys::Cash), c.cashUsed);
    EXPECT_EQ(money::label(progress::money()), money::label(c.moneyUsed));
  }
}

// The two sums have different lower ends: a count stops at 0, so 10 - 15 gives 0, while money may
// go negative down to -kMaxMoney.
TEST_F(ProgressTest, SumsSaturateInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(progress::addCount(kMax - 5, 100), kMax);
  EXPECT_EQ(progress::addCount(kMax, kMax), kMax);
  EXPECT_EQ(progress::addCount(10, -15), 0);
  EXPECT_EQ(progress::addCount(40, -15), 25);
  EXPECT_EQ(money::add(money::kMaxMoney - 50.f, 100.0), money::kMaxMoney);
  EXPECT_EQ(money::add(650.f, 100.0), 750.f);
  EXPECT_EQ(money::add(-money::kMaxMoney, -100.0), -money::kMaxMoney);
}

}  // namespace

namespace {

// A save that also holds values of the wrong type, as a hand-edited file can.
struct EditedPrefs final : ct::Prefs {
  ct::MemoryPrefs inner;
  // Marks are kept per key and type, true meaning float, so the int and float readings of one key
  // are judged apart.
  std::set<std::pair<std::string, bool>> wrong;
  std::vector<ct::PrefsEntry> entries() const override { return inner.entries(); }
  int getInt(std::string_view k) const override { return inner.getInt(k); }
  float getFloat(std::string_view k) const override { return inner.getFloat(k); }
  // A write of the proper type lifts the mark, which is how a corrected value comes to read clean
  // on the next check.
  void setInt(std::string_view k, int v) override {
    inner.setInt(k, v);
    wrong.erase({std::string(k), false});
  }
  void setFloat(std::string_view k, float v) override {
    inner.setFloat(k, v);
    wrong.erase({std::string(k), true});
  }
  // A mark wins over whatever inner holds; without one, inner decides.
  ct::Stored stored(std::string_view k, bool f) const override {
    return wrong.contains({std::string(k), f}) ? ct::Stored::WrongType : inner.stored(k, f);
  }
  void edit(std::string_view k, bool isFloat) {  // text where a number belongs: reads 0 or NaN
    if (isFloat) inner.setFloat(k, std::numeric_limits<float>::quiet_NaN());
    else inner.setInt(k, 0);
    // The mark is what tells this planted reading from a real 0 or NaN.
    wrong.insert({std::string(k), isFloat});
  }
};

// One rule for every stored key of a known type: the wrong type or out of range is corrected,
// logged once and written back; the first check of a save finds them all, a second finds none.
TEST(StoredValues, WrongTypeOrOutOfRangeIsCorrectedLoggedOnceAndWrittenBack) {
  ct::log::setConsoleEnabled(false);
  ct::log::clearCapture();
  EditedPrefs save;
  ct::usePrefs(&save);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  save.inner.setInt(keys::FirstPlay, 1);
  save.edit(keys::Money, true);          // 'lots'
  save.edit(keys::InvertY, false);       // a blob
  save.inner.setInt(keys::Fullscreen, 2);
  save.inner.setInt(keys::Vsync, -1);
  save.edit(keys::TouchControls, false);
  save.inner.setFloat(keys::LookSensitivity, nan);
  save.inner.setFloat(keys::FieldOfView, std::numeric_limits<float>::infinity());
  save.inner.setInt(keys::Coins, -4);
  save.edit(keys::Cash, false);
  save.inner.setInt(keys::levelsKey(0, 2), 7);
  save.edit(keys::Music, false);
  save.inner.setInt(keys::RenderQuality, 9);
  save.inner.setInt(keys::levelsKey(0, 1), 1);  // fine as they are
  save.inner.setFloat(keys::G_Sound, 0.5f);
  save.inner.setInt("SomeoneElsesKey", 99);     // not ours to judge

  // Twelve planted values are bad. FirstPlay, the flag of level 1, G_Sound and the foreign key are
  // left alone and not counted.
  EXPECT_EQ(progress::checkStoredValues(), 12);
  // The replacement is not 0 for every key: Music goes back to 1 and Money to the starting sum.
  struct Want {
    std::string key;
    bool isFloat;
    double value;
  } wants[] = {
      {"Money", true, progress::kStartMoney}, {"InvertY", false, 0}, {"Fullscreen", false, 0},
      {"Vsync", false, 0}, {"TouchControls", false, 0}, {"LookSensitivity", true, 0}, {"FieldOfView", true, 0},
      {"Coins", false, 0}, {"Cash", false, 0}, {keys::levelsKey(0, 2), false, 0}, {"Music", false, 1},
      {"RenderQuality", false, 0}, {keys::levelsKey(0, 1), false, 1}, {"G_Sound", true, 0.5},
      {"SomeoneElsesKey", false, 99},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.key);
    // The number alone would prove little: InvertY and Cash read 0 even before the check, so the
    // type has to be seen as repaired too.
    EXPECT_EQ(save.stored(w.key, w.isFloat), ct::Stored::Value);
    if (w.isFloat) EXPECT_FLOAT_EQ(save.getFloat(w.key), static_cast<float>(w.value));
    else EXPECT_EQ(save.getInt(w.key), static_cast<int>(w.value));
  }
  EXPECT_EQ(ct::log::captured().size(), 12u);
  ct::log::clearCapture();
  EXPECT_EQ(progress::checkStoredValues(), 0);
  EXPECT_TRUE(ct::log::captured().empty());
  EXPECT_FALSE(progress::storedFlag(keys::InvertY));
  // This test has no fixture to unhook its local store, so it does so itself.
  ct::usePrefs(nullptr);
}

// A purchase and what it paid for are one unit: paid and held in one commit, given back unless
// the level completes, kept when it does.
TEST_F(ProgressTest, LevelPurchasesAreHeldUntilTheLevelCompletes) {
  save.setInt(keys::FirstPlay, 1);
  progress::setMoney(650.f);
  progress::setCoins(40);
  progress::payInLevel(30.f);
  progress::payCoinsInLevel(15);
  // The price is taken at once, 650 - 30 and 40 - 15, and a return puts both amounts back.
  EXPECT_FLOAT_EQ(progress::money(), 620.f);
  EXPECT_EQ(progress::coins(), 25);
  EXPECT_TRUE(progress::returnLevelPurchases());
  EXPECT_FLOAT_EQ(progress::money(), 650.f);
  EXPECT_EQ(progress::coins(), 40);
  EXPECT_FALSE(progress::returnLevelPurchases());  // only once

  progress::payInLevel(30.f);
  progress::payCoinsInLevel(15);
  // Keeping ends the hold, so the return that follows finds nothing to give back, reports false
  // and leaves the balances at 620 and 25.
  progress::keepLevelPurchases();
  EXPECT_FALSE(progress::returnLevelPurchases());
  EXPECT_FLOAT_EQ(progress::money(), 620.f);
  EXPECT_EQ(progress::coins(), 25);
}

}  // namespace
