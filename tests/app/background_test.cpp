// What a desktop window's focus and minimise mean for the game's app pause and resume.
#include "app/background.h"

#include <gtest/gtest.h>

TEST(BackgroundWatch, OnlyALongMinimiseIsATripToTheBackground) {
  using app::BackgroundWatch;
  struct Case {
    const char* name;
    double minimizedAt, restoredAt;  // minimizedAt < 0: never minimised
    bool returns;
  };
  const double away = BackgroundWatch::kMinAwaySeconds;
  const Case cases[] = {
      {"restored without a minimise (the window's first show, an un-maximise)", -1, 5, false},
      {"minimised a few seconds", 100, 110, false},
      {"minimised just under the limit", 100, 100 + away - 0.5, false},
      {"minimised for the whole limit", 100, 100 + away, true},
      {"minimised for an hour", 100, 3700, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundWatch w;
    if (c.minimizedAt >= 0) w.minimized(c.minimizedAt);
    EXPECT_EQ(w.restored(c.restoredAt), c.returns);
    EXPECT_FALSE(w.restored(c.restoredAt + away)) << "one trip is answered once";
  }
  // A second minimise event while away (hidden after minimised) keeps the first time.
  BackgroundWatch w;
  w.minimized(0);
  w.minimized(away - 1);
  EXPECT_TRUE(w.restored(away));
}
