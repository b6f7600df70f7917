/*
 * Measures the sound library's clips by their raw samples: each expected name must yield a clip of
 * bounded length and level, loud enough to hear and quiet at its edges. No reference audio is
 * needed, since the signal is bounded rather than compared. A second test builds two libraries and
 * demands identical samples, so synthesis may not depend on anything that differs between
 * constructions.
 */
#include "platform/audio/clips.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ct;

namespace {

// A clip added to the library belongs here too: the library's size is compared with this list's,
// so an extra clip or a name listed twice fails.
const std::vector<std::string> kWanted = {
    "ButtonClick",   "PlayButton",    "Next",       "Previous",       "Pickup",     "Star",         "LevelComplete",
    "LevelFailed",   "ScanBeep",      "KeypadBeep", "Place",          "Trash",      "Garbage",      "Shower",
    "Gesture1",      "Gesture2",      "Gesture3",   "Gesture4",       "MenuMusic",  "GameplayMusic", "Typing",
    "Footstep",      "Coin",          "Bark",       "Meow",           "Neigh",      "ShelterMusic", "StoreMusic",
    "Carton",        "TrashLid",      "Broom",      "Bath",           "FootstepWood", "FootstepTiles",
    "FootstepGrass", "FootstepGravel", "DoorOpen",  "DoorClose",      "BarkTobby",  "BarkInky",     "BarkDaisy",
    "BarkAkiro"};

// Without the shipped files (tests of game logic), every clip is synthesized.
TEST(ClipLibrary, HoldsEveryGameClipWithSaneSamples) {
  log::setConsoleEnabled(false);
  const auto& wanted = kWanted;
  const ClipLibrary lib;
  for (const auto& name : wanted) {
    SCOPED_TRACE(name);
    ClipPtr c = lib.get(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(c->sampleRate, ClipLibrary::kSampleRate);
    EXPECT_GE(c->length(), 0.04);
    EXPECT_LE(c->length(), 10.0);
    double sumSq = 0;
    float peak = 0;
    bool finite = true;
    for (float s : c->samples) {
      // Tracked apart from the peak, because std::max(peak, NaN) keeps the old peak and a NaN
      // would slip past the range check.
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::abs(s));
      sumSq += double(s) * s;
    }
    EXPECT_TRUE(finite);
    EXPECT_LE(peak, 1.0f) << "clipping";
    EXPECT_GT(std::sqrt(sumSq / double(c->samples.size())), 0.01) << "silent";
    // Every clip starts and ends near zero, so no click at its edges (or at a loop's wrap).
    EXPECT_LT(std::abs(c->samples.front()), 0.2f);
    EXPECT_LT(std::abs(c->samples.back()), 0.2f);
  }
  EXPECT_EQ(lib.all().size(), wanted.size());
  EXPECT_GE(lib.get("MenuMusic")->length(), 3.0);
  EXPECT_GE(lib.get("GameplayMusic")->length(), 3.0);
  EXPECT_EQ(lib.get("NoSuchClip"), nullptr);
}

TEST(ClipLibrary, SynthesisIsDeterministic) {
  ClipLibrary a, b;
  ASSERT_EQ(a.all().size(), b.all().size());
  // Exact float equality, index by index, so the clips' order must match too.
  for (size_t i = 0; i < a.all().size(); ++i) EXPECT_EQ(a.all()[i]->samples, b.all()[i]->samples) << a.all()[i]->name;
}

}  // namespace
