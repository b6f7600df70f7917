#include "base/keys.h"
#include "base/progress.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ct::log::setConsoleEnabled(false);
    ct::log::clearCapture();
    ct::usePrefs(&save);
  }
  void TearDown() override { ct::usePrefs(nullptr); }
  ct::MemoryPrefs save;
};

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
    const bool bad = c.stored != c.storedAfter;
    EXPECT_EQ(ct::log::captured().size(), bad ? 1u : 0u);
    if (bad) {
      EXPECT_TRUE(ct::log::containsSubstring("\"" + std::string(c.key) + "\""));
    }
  }
}

TEST_F(ProgressTest, UnlocksAreKeptPerCareer) {
  progress::setUnlocked(0, 3);
  EXPECT_TRUE(progress::unlocked(0, 3));
  EXPECT_FALSE(progress::unlocked(1, 3));
  EXPECT_EQ(save.getInt(keys::levelsKey(0, 3)), 1);
  progress::setUnlocked(0, 3, false);
  EXPECT_FALSE(progress::unlocked(0, 3));
}

}  // namespace
