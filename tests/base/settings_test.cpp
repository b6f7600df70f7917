/*
 * Checks how settings text turns into a GameSettings value. Both parse and load hand back the
 * settings together with a list of messages; a refused line costs one message and leaves its field
 * at the default. Most tests feed in a short text and compare single fields, or the whole struct,
 * with a default-constructed GameSettings. The later ones cover which files load agrees to read,
 * how applyTo spreads the values over the ad simulator's settings, and the shared current
 * settings, which a test that replaces them has to put back.
 */
#include "base/game_settings.h"
#include "platform/adsdk/ad_sim.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using game::GameSettings;

namespace {
// Looks for a substring, so a test can pin the line prefix or the reason without the whole
// wording. An empty list gives false.
bool anyMessage(const std::vector<std::string>& msgs, const std::string& part) {
  for (auto& m : msgs)
    if (m.find(part) != std::string::npos) return true;
  return false;
}
}  // namespace

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ct::log::setConsoleEnabled(false); }
};

TEST_F(SettingsTest, ShippedFileIsCleanAndEqualsTheBuiltInDefaults) {
  auto r = GameSettings::load(std::string(CT_SOURCE_DIR) + "/data/settings.ini");
  // front() is evaluated only when the expectation fails, which is exactly when the list has an
  // element.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  // The whole struct is compared, so a default changed in the code or in the shipped file alone
  // fails here; change both together.
  EXPECT_EQ(r.settings, GameSettings{});
  EXPECT_EQ(r.settings.storeDeepLink(), "market://details?id=com.caretaker.game");
  EXPECT_EQ(r.settings.storePageLink(), "https://store.caretaker.invalid/app?id=com.caretaker.game");
  // The scheme name stops after "://", while the deep link is the full store prefix followed by
  // the package name.
  EXPECT_EQ(r.settings.storeSchemeName(), "market://");
  EXPECT_EQ(r.settings.rewardedPlacementId, "Rewarded_Android");
  EXPECT_EQ(r.settings.interstitialPlacementId, "Interstitial_Android");
}

TEST_F(SettingsTest, ValuesAreReadAndCommentsBlankLinesAndSpacingAreFine) {
  auto r = GameSettings::parse(
      "# comment\n"
      "\n"
      "   banner_unit_id=unit/b1  \r\n"
      "test_mode = false\n"
      "\tsim_rewarded_fill_rate =  0.25\n"
      "package_name = org.shelter.app2\n"
      "data_use_policy = https://pages.invalid/p#data\n");
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.settings.bannerUnitId, "unit/b1");
  EXPECT_FALSE(r.settings.testMode);
  EXPECT_DOUBLE_EQ(r.settings.simRewardedFillRate, 0.25);
  EXPECT_EQ(r.settings.packageName, "org.shelter.app2");
  // A # inside a value is kept; it starts a comment at the head of a line, as in the first line of
  // the text.
  EXPECT_EQ(r.settings.dataUsePolicy, "https://pages.invalid/p#data");
}

// Each bad line gives one message naming its line and leaves that value at its default, while
// the good line after it still counts.
TEST_F(SettingsTest, EveryBadLineGetsOneWarningWithItsLineNumber) {
  struct Case {
    std::string line, messagePart;
  };
  // The number cases sit on the limits: a latency may be 0 but a length may not, nan fails the
  // range although it parses as a number, and 0.5x is refused for the letter left over.
  const Case cases[] = {
      {"no equals sign here", "malformed line"},
      {"= value", "no key"},
      {"colour = blue", "unknown key \"colour\""},
      {"banner_unit_id =", "has no value"},
      {"banner_unit_id = two words", "spaces"},
      {"test_mode = maybe", "true or false"},
      {"sim_banner_fill_rate = 1.5", "from 0 to 1"},
      {"sim_banner_fill_rate = nan", "from 0 to 1"},
      {"sim_banner_fill_rate = 0.5x", "from 0 to 1"},
      {"sim_load_latency = -1", "0 or more"},
      {"sim_rewarded_length = 0", "above 0"},
      {"package_name = com.x&id=evil", "package name"},
      {"package_name = .com.x", "package name"},
      {"store_scheme = http://details?id=", "store link prefix"},
      {"store_scheme = details", "store link prefix"},
      {"store_scheme = market://", "store link prefix"},
      // The scheme is the platform's, not a setting: whatever else a file names is refused.
      {"store_scheme = smb://host/share/", "store link prefix"},
      {"store_scheme = ssh://host/", "store link prefix"},
      {"store_scheme = vbscript://x", "store link prefix"},
      {"store_scheme = data:text/html,x", "store link prefix"},
      {"store_scheme = shop://app?id=", "store link prefix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The header makes the bad line number 2, and the good line after it shows that parsing goes
    // on.
    auto r = GameSettings::parse("# header\n" + c.line + "\ninterstitial_unit_id = unit/i9\n", "test.ini");
    ASSERT_EQ(r.messages.size(), 1u);
    // rfind with position 0 can only match at the very start, so this is a starts-with test.
    EXPECT_EQ(r.messages[0].rfind("test.ini:2: ", 0), 0u) << r.messages[0];
    EXPECT_NE(r.messages[0].find(c.messagePart), std::string::npos) << r.messages[0];
    GameSettings expected;
    expected.interstitialUnitId = "unit/i9";
    // Comparing everything, not just the named field, shows that the bad line changed no other
    // setting either.
    EXPECT_EQ(r.settings, expected);
  }
}

TEST_F(SettingsTest, LinksMustBeHttpsOrTheStoreScheme) {
  struct Case {
    std::string value;
    bool accepted;
  };
  const Case cases[] = {
      {"https://dev.invalid/page", true},
      {"market://dev?id=studio", true},
      {"MARKET://dev?id=studio", true},
      {"http://dev.invalid/page", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://dev.invalid/a b", false},
      {"ftp://dev.invalid/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // No source name is passed, so messages begin with the default "settings", as the text
    // expected below shows.
    auto r = GameSettings::parse("developer_page = " + c.value + "\n");
    EXPECT_EQ(r.messages.empty(), c.accepted);
    EXPECT_EQ(r.settings.developerPage, c.accepted ? c.value : GameSettings{}.developerPage);
    if (!c.accepted) {
      EXPECT_TRUE(anyMessage(r.messages, "settings:1: \"developer_page\" must start with https://"));
    }
  }
}

TEST_F(SettingsTest, AnotherStorePathKeepsTheStoreSchemeForLinks) {
  // The market link comes before the store_scheme line and is still accepted, so the result does
  // not hang on the order of the two. The third line changes only the path after the scheme.
  auto r = GameSettings::parse(
      "developer_page = market://dev?id=studio\n"
      "privacy_policy = smb://host/share\n"
      "store_scheme = market://app?id=\n");
  EXPECT_EQ(r.settings.developerPage, "market://dev?id=studio");
  EXPECT_EQ(r.settings.privacyPolicy, GameSettings{}.privacyPolicy);
  EXPECT_EQ(r.settings.storeDeepLink(), "market://app?id=com.caretaker.game");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_TRUE(anyMessage(r.messages, "settings:2:"));
}

TEST_F(SettingsTest, RepeatedKeyWarnsAndTheLaterValueWins) {
  auto r = GameSettings::parse("rewarded_unit_id = a\nrewarded_unit_id = b\n");
  EXPECT_EQ(r.settings.rewardedUnitId, "b");
  ASSERT_EQ(r.messages.size(), 1u);
  // The warning names the second occurrence, the line whose value is kept.
  EXPECT_TRUE(anyMessage(r.messages, "settings:2:"));
}

// Only a small regular file is read: a device would grow without end and a pipe would block.
TEST_F(SettingsTest, AnythingButASmallRegularFileGivesDefaultsAndOneMessage) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ct-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto big = dir / "big.ini";
  // One byte over the limit. The content is a single long comment, which would parse without a
  // message, so the message must come from the size check. The temporary stream closes at the end
  // of the statement, so the file is complete before load sees it.
  std::ofstream(big) << std::string(GameSettings::kMaxFileBytes + 1, '#');
  const auto fifo = dir / "pipe.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto link = dir / "zero.ini";
  // The link itself is harmless to stat; what counts is the device it points to.
  std::filesystem::create_symlink("/dev/zero", link);
  struct Case {
    std::filesystem::path path;
    std::string why;
  } cases[] = {
      {"/nonexistent/caretaker/settings.ini", "cannot be read"},
      {dir, "is a folder"},
      {"/dev/zero", "not a regular file"},
      {link, "not a regular file"},
      {fifo, "not a regular file"},
      {big, "at most 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Several cases share the same reason, so without clearing the log an earlier case could
    // satisfy the log check below.
    ct::log::clearCapture();
    auto r = GameSettings::load(c.path);
    EXPECT_EQ(r.settings, GameSettings{});
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find(c.why), std::string::npos) << r.messages[0];
    EXPECT_NE(GameSettings::checkFile(c.path).find(c.why), std::string::npos);
    EXPECT_TRUE(ct::log::containsSubstring(c.why));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, SimulationKnobsReachTheSdkSettings) {
  GameSettings s;
  s.simInterstitialFillRate = 0.5;
  s.simSecondRewardedFillRate = 0;
  s.simLoadLatency = 2;
  s.simShowErrorRate = 0.1;
  s.simRewardedLength = 30;
  s.rewardedPlacementId = "Video_Rewarded";
  ct::AdSimSettings sim;
  // One knob can feed several formats: the load latency reaches app-open and banner alike, and the
  // rewarded length reaches both rewarded sources.
  s.applyTo(sim);
  EXPECT_FLOAT_EQ(sim.interstitial.fillRate, 0.5f);
  EXPECT_FLOAT_EQ(sim.reelRewarded.fillRate, 0.f);
  EXPECT_DOUBLE_EQ(sim.appOpen.loadLatency, 2);
  EXPECT_DOUBLE_EQ(sim.banner.loadLatency, 2);
  EXPECT_FLOAT_EQ(sim.rewarded.showErrorRate, 0.1f);
  EXPECT_DOUBLE_EQ(sim.rewarded.adLength, 30);
  EXPECT_DOUBLE_EQ(sim.reelRewarded.adLength, 30);
  // at() throws if the placement id was not entered, which also fails the test.
  EXPECT_EQ(sim.reelPlacements.at("Video_Rewarded"), ct::AdFormat::Rewarded);
}

TEST_F(SettingsTest, CurrentIsReplacedBySetCurrent) {
  GameSettings s;
  s.packageName = "com.other.game";
  GameSettings::setCurrent(s);
  EXPECT_EQ(GameSettings::current().packageName, "com.other.game");
  // The current settings outlive the test, so the defaults go back in before the next one runs.
  GameSettings::setCurrent({});
  EXPECT_EQ(GameSettings::current(), GameSettings{});
}
