// The whole game, driven by the player bot through the same input a person uses.
#include "app/game_app.h"
#include "autoplay/plans.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "base/keys.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("caretaker-e2e-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct BotRun {
  autoplay::BotState state;
  std::string failure;
  std::vector<std::string> shots;
  std::vector<std::string> transcript;
  std::vector<std::string> oneWay;  // presses a person could make by keyboard or by mouse only
  app::RunResult result;
};

BotRun play(const std::string& spec, const fs::path& data, bool window, const fs::path& shots = {}) {
  app::Options o;
  o.headless = !window;
  o.dataDir = data.string();
  o.settingsFile = CT_SETTINGS_FILE;
  o.autoplay = spec;
  // The window plays at fixed steps of 1/30 s as fast as it can draw them: the bot still drives it
  // through the window's input and buttons, only the clock is the game's own (half the frames of
  // a 60 Hz run, each drawn in full).
  if (window) {
    o.noFrameCap = true;
    o.frameTime = 1.0 / 30;
    o.frameTimeGiven = true;
  }
  app::GameApp game(o);
  std::string error;
  EXPECT_TRUE(game.init(error)) << error;
  auto plan = autoplay::planFor(spec, error);
  EXPECT_TRUE(plan) << error;
  autoplay::Bot bot(std::move(*plan));
  // The headless runs press prompts with their keys; the window runs click them at the crosshair.
  bot.setPreferClicks(window);
  game.setBot(&bot, shots.string());
  BotRun r;
  r.result = window ? game.runWindowed() : game.runHeadless();
  r.state = bot.state();
  r.failure = bot.failure();
  r.shots = bot.screenshots();
  r.transcript = bot.transcript();
  r.oneWay = bot.oneWayPresses();
  return r;
}

int storedInt(const fs::path& data, const std::string& key) {
  auto r = ct::SqlitePrefs::open(data / ct::kPrefsFileName);
  EXPECT_TRUE(r.prefs) << r.error;
  return r.prefs ? r.prefs->getInt(key) : -1;
}

// A screenshot's pixels (RGB) with their brightness and spread.
struct Picture {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  double mean = 0, sd = 0;
};

std::optional<Picture> loadPicture(const std::string& file) {
  Picture p;
  int n = 0;
  unsigned char* raw = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
  if (!raw) return std::nullopt;
  p.px.assign(raw, raw + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(raw);
  double sum = 0, sq = 0;
  for (unsigned char v : p.px) sum += v, sq += double(v) * v;
  p.mean = sum / p.px.size();
  p.sd = std::sqrt(sq / p.px.size() - p.mean * p.mean);
  return p;
}

// Mean per-channel difference of two pictures of one size.
double meanDifference(const Picture& a, const Picture& b) {
  double diff = 0;
  for (size_t i = 0; i < a.px.size(); ++i) diff += std::abs(int(a.px[i]) - int(b.px[i]));
  return diff / a.px.size();
}

std::vector<std::string> shotNames(const BotRun& r) {
  std::vector<std::string> names;
  for (const auto& f : r.shots) names.push_back(fs::path(f).filename().string());
  return names;
}

// CARETAKER_KEEP_SHOTS=DIR keeps a run's screenshots for a reviewer.
void keepShots(const BotRun& r) {
  const char* keep = std::getenv("CARETAKER_KEEP_SHOTS");
  if (!keep) return;
  fs::create_directories(keep);
  for (auto& f : r.shots) fs::copy_file(f, fs::path(keep) / fs::path(f).filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(EndToEnd, BotCompletesShelterLevelOneHeadlessFromAFreshStore) {
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("shelter1");
  BotRun r = play("shelter:1", data, false);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(r.result.exitCode, 0);
  // Read back from the file after the game has closed it: the progress is on disk.
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 1)), 1);
  EXPECT_EQ(storedInt(data, std::string(game::keys::Level_Number)), 2);
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(1, 1)), 0) << "the store career is untouched";
  fs::remove_all(data);
}

TEST(EndToEnd, BotPlaysShelterLevelsOneToSixInOrderHeadlessFromAFreshStore) {
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("shelter6");
  BotRun r = play("shelter:6", data, false);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 6)), 1);
  EXPECT_EQ(storedInt(data, std::string(game::keys::Level_Number)), 7);
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 7)), 0) << "level 7 stays locked";
  // Three take-ins in level 5 (+60) and one dog-food order in level 6 (-15).
  EXPECT_EQ(storedInt(data, std::string(game::keys::Coins)), 45);
  // Played again on the same save, the plan has nothing left to do.
  std::string error;
  app::Options o;
  o.headless = true;
  o.dataDir = data.string();
  o.settingsFile = CT_SETTINGS_FILE;
  app::GameApp game(o);
  ASSERT_TRUE(game.init(error)) << error;
  EXPECT_FALSE(autoplay::planFor("shelter:6", error));
  EXPECT_NE(error.find("already"), std::string::npos) << error;
  fs::remove_all(data);
}

// The whole shelter career: the tours, then the care levels with food and water carried to the
// bowls, a walk, a bath, adoptions; the last level ends the career and unlocks nothing further.
TEST(EndToEnd, BotPlaysTheWholeShelterCareerHeadlessFromAFreshStore) {
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("shelter-career");
  ct::log::clearCapture();
  BotRun r = play("shelter", data, false);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  // Played under the held pointer, every press of every level could be made both ways.
  EXPECT_TRUE(r.oneWay.empty()) << ::testing::PrintToString(r.oneWay);
  // What the player was told, read from the log: the care levels' lines in their order, each
  // arrow on the trail of its step, and never the store's rack line.
  std::vector<std::string> told;
  for (const auto& l : ct::log::captured())
    if (l.rfind("instruction: ", 0) == 0 || l.rfind("arrow: ", 0) == 0) told.push_back(l);
  const std::vector<std::string> inOrder = {
      "instruction: Purchase Dog Food From Computer",   "instruction: Pick Dog Food From Food Rack",
      "arrow: PCToFoodRackFootSteps",                   "instruction: Pick Food And Go To Inky's Cage",
      "arrow: FoodRackToCageFootSteps",                 "instruction: Pick Inky and Take Him To Walking Track",
      "arrow: CageToWalkingTrackFootSteps",             "instruction: Walk Inky On Track",
      "instruction: Pick and Take Inky To Play Area",   "arrow: WalkingTrackToPlayGroundFootSteps",
      "instruction: Purchase Cat Food From Your Computer", "instruction: Take Inky To BathRoom",
      "arrow: DogCageToBathroom",                       "instruction: Get Inky Adopted From Your Computer",
      "instruction: Pick Water and Go To Stables",      "instruction: Get Luna Adopted",
      "instruction: Pick Food and Go To Stables",       "arrow: HorseFoodRackToStables"};
  auto at = told.begin();
  for (const auto& want : inOrder) {
    at = std::find(at, told.end(), want);
    EXPECT_NE(at, told.end()) << want << " is not told, or not in its order";
    if (at == told.end()) break;
  }
  EXPECT_EQ(std::count(told.begin(), told.end(), "instruction: Place Items In Their Rack"), 0);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, i)), 1) << i;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 10)), 0) << "nothing past the last level";
  EXPECT_EQ(storedInt(data, std::string(game::keys::Level_Number)), 10);
  EXPECT_GT(storedInt(data, std::string(game::keys::Coins)), 0);
  fs::remove_all(data);
}

// Each screenshot must show a drawn screen: not one flat colour, and not a copy of the one before.
TEST(EndToEnd, WindowWalksTheScreensAndEveryScreenshotShowsAScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("screens");
  fs::path shots = data / "shots";
  fs::create_directories(shots);
  BotRun r = play("screens", data, true, shots);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  ASSERT_EQ(r.shots.size(), 4u);
  std::optional<Picture> previous;
  for (const auto& file : r.shots) {
    auto pic = loadPicture(file);
    ASSERT_TRUE(pic) << file;
    EXPECT_EQ(pic->w, 1280);
    EXPECT_EQ(pic->h, 720);
    EXPECT_GT(pic->mean, 30.0) << file << " is nearly black";
    EXPECT_GT(pic->sd, 20.0) << file << " is one flat colour";
    if (previous) {
      EXPECT_GT(meanDifference(*pic, *previous), 3.0) << file << " looks like the screen before it";
    }
    previous = std::move(pic);
  }
  keepShots(r);
  fs::remove_all(data);
}

// The same level in the window, with the screenshots a reviewer looks at.
TEST(EndToEnd, WindowPlaysShelterLevelOneToTheCompletionDialog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("shelter1-window");
  fs::path shots = data / "shots";
  fs::create_directories(shots);
  BotRun r = play("shelter:1", data, true, shots);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  // The start popup, a station and the completion dialog. No ad: the interstitials are capped,
  // and a run this short has none, at the level's start or at its end.
  EXPECT_EQ(r.shots.size(), 3u);
  for (auto& f : r.shots) EXPECT_NE(fs::path(f).filename(), "ad_overlay.png");
  for (auto& f : r.shots) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 1)), 1);
  EXPECT_EQ(storedInt(data, std::string(game::keys::Level_Number)), 2);
  keepShots(r);
  fs::remove_all(data);
}

// Level 5 in the window, from a save that has finished levels 1 to 4 (played headless first):
// the computer's pages are drawn screens, each different from the one before.
TEST(EndToEnd, WindowPlaysShelterLevelFiveOnTheComputer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("shelter5-window");
  fs::path shots = data / "shots";
  fs::create_directories(shots);
  BotRun first = play("shelter:4", data, false);
  ASSERT_EQ(first.state, autoplay::BotState::Done) << first.failure;
  BotRun r = play("shelter:5", data, true, shots);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 5)), 1);
  EXPECT_EQ(storedInt(data, std::string(game::keys::Coins)), 60);
  std::optional<Picture> previous;
  int pages = 0;
  for (const auto& file : r.shots) {
    if (file.find("computer") == std::string::npos && file.find("take_in") == std::string::npos &&
        file.find("turn_off") == std::string::npos)
      continue;
    ++pages;
    auto pic = loadPicture(file);
    ASSERT_TRUE(pic) << file;
    EXPECT_GT(pic->mean, 30.0) << file << " is nearly black";
    EXPECT_GT(pic->sd, 20.0) << file << " is one flat colour";
    if (previous) {
      EXPECT_GT(meanDifference(*pic, *previous), 0.5) << file << " looks like the page before it";
    }
    previous = std::move(pic);
  }
  EXPECT_EQ(pages, 3);
  keepShots(r);
  fs::remove_all(data);
}

float storedFloat(const fs::path& data, const std::string& key) {
  auto r = ct::SqlitePrefs::open(data / ct::kPrefsFileName);
  EXPECT_TRUE(r.prefs) << r.error;
  return r.prefs ? r.prefs->getFloat(key) : -1.f;
}

// The whole store career from an empty save, in order: the manager's days, the customer days at
// the till and the shopping day at the self-checkout, then the refill day.
TEST(EndToEnd, BotPlaysTheWholeStoreCareerFromAFreshStoreHeadless) {
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("store");
  BotRun r = play("store", data, false);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(r.result.exitCode, 0);
  EXPECT_TRUE(r.oneWay.empty()) << ::testing::PrintToString(r.oneWay);
  for (int next : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}) EXPECT_EQ(storedInt(data, game::keys::levelsKey(1, next)), 1) << next;
  for (int beyond : {12, 13, 14}) EXPECT_EQ(storedInt(data, game::keys::levelsKey(1, beyond)), 0) << beyond;
  for (const auto& line : r.transcript) EXPECT_EQ(line.find("not played"), std::string::npos) << line;
  // 650.00 at the start; racks 150 + 3 x 100, chips 12, apples 10, water 8, beef 16 and the
  // refill's coffee 8, potatoes 6, chicken 12, eggs 6; level 5's three customers paid 6.00 each.
  EXPECT_NEAR(storedFloat(data, std::string(game::keys::Money)), 140.0f, 1e-3f);
  EXPECT_EQ(storedInt(data, std::string(game::keys::LoanPopUpShown)), 1);
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(0, 1)), 0) << "the shelter career is untouched";

  fs::remove_all(data);
}

// In the window: the shopping day, with the list filling up and the keypad.
TEST(EndToEnd, WindowPlaysTheShoppingDayToTheSelfCheckout) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("store-shopping");
  BotRun first = play("store:11", data, false);
  ASSERT_EQ(first.state, autoplay::BotState::Done) << first.failure;
  fs::path shots = data / "shots";
  fs::create_directories(shots);
  BotRun r = play("store:12", data, true, shots);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(1, 15)), 1);
  const std::vector<std::string> names = shotNames(r);
  for (const char* want : {"store12_shopping_list.png", "store12_list_done.png", "store12_keypad.png"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  keepShots(r);
  fs::remove_all(data);
}

// In the window: a delivery day, with the pictures a reviewer looks at (the laptop, the carton
// opening, the items flying onto the rack).
TEST(EndToEnd, WindowPlaysAStoreDeliveryDay) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under Xvfb)";
  ct::log::setConsoleEnabled(false);
  fs::path data = freshDir("store-window");
  BotRun first = play("store:3", data, false);
  ASSERT_EQ(first.state, autoplay::BotState::Done) << first.failure;
  fs::path shots = data / "shots";
  fs::create_directories(shots);
  BotRun r = play("store:4", data, true, shots);
  ASSERT_EQ(r.state, autoplay::BotState::Done) << r.failure;
  EXPECT_EQ(storedInt(data, game::keys::levelsKey(1, 4)), 1);
  const std::vector<std::string> names = shotNames(r);
  for (const char* want : {"store4_carton_open.png", "store4_items_flying.png", "store4_complete.png"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  for (const auto& file : r.shots) {
    auto pic = loadPicture(file);
    ASSERT_TRUE(pic) << file;
    EXPECT_GT(pic->sd, 20.0) << file << " is one flat colour";
  }
  keepShots(r);
  fs::remove_all(data);
}
