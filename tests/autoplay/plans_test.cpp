// Level plans come from the level table: a level with a route gets the menus, its route and its
// unlock check; a level without one is refused with a clear message.
#include "autoplay/plans.h"
#include "base/progress.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> targets(const autoplay::Plan& p, autoplay::StepKind kind) {
  std::vector<std::string> out;
  for (const auto& s : p.steps)
    if (s.kind == kind) out.push_back(s.target);
  return out;
}

// Plans read the save to know where the career stands.
class LevelPlans : public ::testing::Test {
 protected:
  void SetUp() override { ct::usePrefs(&store); }
  void TearDown() override { ct::usePrefs(nullptr); }
  ct::MemoryPrefs store;
};

// The level buttons a plan presses, in order.
std::vector<std::string> levelButtons(const autoplay::Plan& p) {
  std::vector<std::string> out;
  for (const auto& t : targets(p, autoplay::StepKind::Click))
    if (t.rfind("ShelterLevel", 0) == 0 || t.rfind("StoreLevel", 0) == 0) out.push_back(t);
  return out;
}

TEST_F(LevelPlans, ARoutedLevelIsPlayedFromTheMenusThroughItsRoute) {
  std::string error;
  auto plan = autoplay::planFor("shelter:1", error);
  ASSERT_TRUE(plan) << error;
  const auto clicks = targets(*plan, autoplay::StepKind::Click);
  ASSERT_GE(clicks.size(), 4u);
  EXPECT_EQ(clicks[0], "PlayButton");
  EXPECT_EQ(clicks[1], "ShelterModeButton");
  EXPECT_EQ(clicks[3], "ShelterLevel1");
  EXPECT_EQ(clicks.back(), "PorchPopUp_OK");
  EXPECT_EQ(targets(*plan, autoplay::StepKind::Screenshot),
            (std::vector<std::string>{"shelter1_start.png", "shelter1_station.png", "shelter1_complete.png"}));
  EXPECT_EQ(targets(*plan, autoplay::StepKind::WalkTo),
            (std::vector<std::string>{"PCTrigger", "FoodRackTrigger", "PorchTrigger"}));
  // The start popup's OK is waited for until it can be pressed, before the first press.
  auto wait = std::find_if(plan->steps.begin(), plan->steps.end(), [](const autoplay::Step& s) {
    return s.kind == autoplay::StepKind::WaitClickable && s.target == "WelcomePopUp_OK";
  });
  auto press = std::find_if(plan->steps.begin(), plan->steps.end(), [](const autoplay::Step& s) {
    return s.kind == autoplay::StepKind::Click && s.target == "WelcomePopUp_OK";
  });
  EXPECT_LT(wait, press);
}

TEST_F(LevelPlans, ACareerPlanPlaysFromTheFirstUnfinishedLevelThroughTheLevelScreen) {
  struct Case {
    int finished;  // shelter levels the save has finished
    std::vector<std::string> buttons;
  } cases[] = {
      {0, {"ShelterLevel1", "ShelterLevel2", "ShelterLevel3"}},
      {1, {"ShelterLevel2", "ShelterLevel3"}},
      {2, {"ShelterLevel3"}},
  };
  for (const auto& c : cases) {
    for (int i = 1; i <= 6; ++i) game::progress::setUnlocked(0, i, i <= c.finished);
    std::string error;
    auto plan = autoplay::planFor("shelter:3", error);
    ASSERT_TRUE(plan) << c.finished << ": " << error;
    EXPECT_EQ(levelButtons(*plan), c.buttons) << c.finished;
    // Between levels the bot goes back through the menus, never straight to the next level.
    const auto clicks = targets(*plan, autoplay::StepKind::Click);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "LevelCompleteDialog_Menu"),
              static_cast<long>(c.buttons.size()) - 1);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "LevelCompleteDialog_Next"), 0);
  }
  // Building the plan unlocked nothing.
  EXPECT_FALSE(game::progress::unlocked(0, 3));
}

TEST_F(LevelPlans, ASaveThatFinishedTheLevelsAlreadyHasNothingToPlay) {
  for (int i = 1; i <= 6; ++i) game::progress::setUnlocked(0, i);
  std::string error;
  EXPECT_FALSE(autoplay::planFor("shelter:6", error));
  EXPECT_NE(error.find("finished shelter levels 1 to 6 already"), std::string::npos) << error;
}

TEST_F(LevelPlans, LevelsWithoutARouteAndUnknownLevelsAreRefusedClearly) {
  struct Case {
    const char* spec;
    const char* message;
  } cases[] = {
      {"shelter:11", "no level 'shelter:11'"},     {"store:0", "no level 'store:0'"},
      {"zoo:1", "no level 'zoo:1'"},               {"shelter:1x", "no level 'shelter:1x'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(autoplay::planFor(c.spec, error)) << c.spec;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.spec << ": " << error;
  }
}

// The store career is played in order from the first unfinished level, the customer days with
// the rest; "store" is the whole career.
TEST_F(LevelPlans, StorePlaysEveryLevelInOrderCustomerDaysIncluded) {
  std::string error;
  auto plan = autoplay::planFor("store:8", error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(levelButtons(*plan), (std::vector<std::string>{"StoreLevel1", "StoreLevel2", "StoreLevel3", "StoreLevel4",
                                                           "StoreLevel5", "StoreLevel6", "StoreLevel7", "StoreLevel8"}));
  for (const auto& t : targets(*plan, autoplay::StepKind::Check))
    EXPECT_EQ(t.find("needs customers"), std::string::npos) << t;
  const auto taps = targets(*plan, autoplay::StepKind::Tap);
  EXPECT_EQ(taps.size(), 6u) << "level 5: three customers with two items each";
  EXPECT_EQ(targets(*plan, autoplay::StepKind::Type).size(), 3u);
  auto whole = autoplay::planFor("store", error);
  ASSERT_TRUE(whole) << error;
  const auto all = levelButtons(*whole);
  EXPECT_EQ(all.size(), 13u) << "levels 1 to 12 and the refill level";
  EXPECT_EQ(all.back(), "StoreLevel16");
  const auto clicks = targets(*plan, autoplay::StepKind::Click);
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "LevelCompleteDialog_Menu"), 7);
  // The bank-loan notice comes up only once per install: closing it is an interruption, not a step.
  EXPECT_TRUE(std::any_of(plan->interruptions.begin(), plan->interruptions.end(),
                          [](const autoplay::Interruption& i) { return i.popup == "BankLoanPopup"; }));

  // With levels 1 to 5 finished the run starts at level 6; the refill level is reached past the
  // career's last level and ends on the game-complete dialog.
  for (int i = 1; i <= 5; ++i) game::progress::setUnlocked(1, i);
  plan = autoplay::planFor("store:16", error);
  ASSERT_TRUE(plan) << error;
  const auto buttons = levelButtons(*plan);
  ASSERT_FALSE(buttons.empty());
  EXPECT_EQ(buttons.front(), "StoreLevel6");
  EXPECT_EQ(buttons.back(), "StoreLevel16");
  const auto waits = targets(*plan, autoplay::StepKind::WaitVisible);
  EXPECT_EQ(waits.back(), "GameCompleteDialog");
  EXPECT_FALSE(game::progress::unlocked(1, 15)) << "building the plan unlocked nothing";
}

}  // namespace
