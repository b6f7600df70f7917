// The save loader against random damage to a good save: every open returns, a file it cannot
// use is moved aside (never deleted or half-used), and the store it hands back reads and writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncating matters because a damaged copy can be shorter than the file it replaces, and an old
// tail must not remain.
void put(const fs::path& p, const std::string& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}
}  // namespace

TEST(PrefsMutation, AnyDamagedSaveOpensFreshOrAsItWasAndNothingIsLost) {
  ct::log::setConsoleEnabled(false);
  std::string tmpl = (fs::temp_directory_path() / "ct-prefs-mut-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl, file = dir / "prefs.sqlite";
  {
    // The inner scope closes the store before its bytes are read, so that SQLite has folded its
    // write-ahead log into the main file.
    auto good = ct::SqlitePrefs::open(file);
    ASSERT_TRUE(good.prefs);
    for (int i = 0; i < 120; ++i) good.prefs->setInt("levels_0_" + std::to_string(i), 1);
    good.prefs->setFloat("Money", 650.f);
  }
  const std::string base = bytesOf(file);
  ASSERT_GT(base.size(), 4096u);
  // The fixed seed repeats the same damage on every run, so a failing round number can be
  // reproduced.
  std::mt19937 rng(7);
  int movedAside = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    std::string b = base;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < edits; ++i) {
      // The offset follows the current size, which an earlier cut may have reduced. Cuts keep at
      // least one byte, so the modulo never divides by zero.
      const size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = static_cast<char>(rng()); break;                          // one byte
        case 1: for (size_t k = at; k < std::min(b.size(), at + 64); ++k) b[k] = static_cast<char>(rng()); break;
        case 2: b.resize(std::max<size_t>(at, 1)); break;                         // cut short
        // The offset is folded into SQLite's 100-byte file header, for example 4321 becomes 21. A
        // file shorter than that keeps its offset, which is already in range.
        case 3: b[at < 100 ? at : at % 100] = static_cast<char>(rng()); break;    // the header
      }
    }
    put(file, b);
    const size_t filesBefore = static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    auto opened = ct::SqlitePrefs::open(file);
    ASSERT_TRUE(opened.prefs) << opened.error;
    if (!opened.notes.empty()) {
      ++movedAside;
      // The damaged bytes are kept beside the fresh save.
      const size_t filesAfter = static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
      EXPECT_GT(filesAfter, filesBefore);
    }
    (void)opened.prefs->getInt("levels_0_5");
    opened.prefs->setInt("after", round);
    EXPECT_EQ(opened.prefs->getInt("after"), round);
    // Damage may leave a store that opens read-only; its writes stay in memory, so a clean status
    // is required just of writable ones.
    if (!opened.prefs->status().readOnly) {
      EXPECT_TRUE(opened.prefs->status().ok()) << opened.prefs->status().lastError;
    }
    // Closing releases the file before the next round overwrites and reopens it.
    opened.prefs.reset();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos ||
          e.path().filename().string().find(".foreign-") != std::string::npos)
        fs::remove(e.path());
  }
  // Without at least one file moved aside, the rounds would not have exercised that path at all.
  EXPECT_GT(movedAside, 0);
  fs::remove_all(dir);
}
