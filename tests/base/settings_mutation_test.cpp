// The settings reader against random damage to a good file: whatever the bytes, it returns, and
// every value it keeps is one the game may use.
#include "base/game_settings.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

using game::GameSettings;

namespace {

// Opened in binary so that line endings reach the reader unchanged. A file that can't be opened
// gives an empty text, which the test rejects before it starts.
std::string shipped() {
  std::ifstream in(std::string(CT_SOURCE_DIR) + "/data/settings.ini", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Works on its own copy of the text, so each round starts from the undamaged file. The generator
// is shared by reference, so each round draws new numbers.
std::string mutate(std::string s, std::mt19937& rng) {
  static const std::string pieces[] = {"=", "\n", "#", "://", "market://", "https://", "smb://", "\r", " ",
                                       "\x7f", "\xff", "nan", "-1", "1e999", "store_scheme", "developer_page"};
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    // The position may equal the length, which lets an insert append at the end; overwriting a
    // byte needs the extra check in case 0.
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0: if (!s.empty() && at < s.size()) s[at] = static_cast<char>(rng()); break;
      case 1: s.insert(at, pieces[rng() % std::size(pieces)]); break;
      case 2: s.erase(at, rng() % 16); break;
      // Copies a stretch of up to 63 characters to another place, which can repeat whole lines or
      // parts of them.
      case 3: s.insert(at, s.substr(rng() % (s.size() + 1), rng() % 64)); break;
      // Cuts the text off at this position, possibly down to nothing.
      case 4: s.resize(at); break;
    }
  }
  return s;
}

bool startsWithNoCase(const std::string& v, std::string_view prefix) {
  if (v.size() <= prefix.size()) return false;
  // Only the value is lowered, so the prefix must be given in lower case. The cast matters because
  // tolower is undefined for negative values, and damaged bytes may be above 0x7f.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(v[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

TEST(SettingsMutation, AnyDamageGivesUsableSettings) {
  ct::log::setConsoleEnabled(false);
  const std::string base = shipped();
  ASSERT_FALSE(base.empty());
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 rng(20261225);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = mutate(base, rng);
    const auto r = GameSettings::parse(text, "mutated");
    const GameSettings& s = r.settings;
    SCOPED_TRACE(round);
    for (const std::string* link : {&s.storePagePrefix, &s.developerPage, &s.privacyPolicy, &s.dataUsePolicy}) {
      EXPECT_TRUE(startsWithNoCase(*link, "https://") || startsWithNoCase(*link, game::kStoreLinkScheme)) << *link;
      // Refuses spaces and control characters. Taking the bytes as unsigned keeps those above 0x7f
      // from counting as negative.
      for (unsigned char c : *link) EXPECT_GT(c, 0x20) << *link;
    }
    EXPECT_TRUE(startsWithNoCase(s.storeScheme, game::kStoreLinkScheme)) << s.storeScheme;
    EXPECT_TRUE(GameSettings::isPackageName(s.packageName)) << s.packageName;
    for (double rate : {s.simBannerFillRate, s.simInterstitialFillRate, s.simRewardedFillRate, s.simLoadErrorRate,
                        s.simShowErrorRate})
      EXPECT_TRUE(rate >= 0 && rate <= 1) << rate;
    EXPECT_TRUE(std::isfinite(s.simLoadLatency) && s.simLoadLatency >= 0);
    // A latency of zero is allowed, but a rewarded length must be above zero.
    EXPECT_TRUE(std::isfinite(s.simRewardedLength) && s.simRewardedLength > 0);
    // Stops at the first bad round and prints the text that caused it, instead of repeating
    // failures for the rounds that are left.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "settings text:\n" << text;
      break;
    }
  }
}
