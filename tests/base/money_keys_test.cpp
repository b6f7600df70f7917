/*
 * Pins the exact spelling of composed save keys, and the rounding, labels and sums of money.
 * Amounts are rounded to whole cents with ties going to the even cent, and sums are kept on the
 * cent at each step.
 */
#include "base/keys.h"
#include "base/money.h"

#include <gtest/gtest.h>

namespace {

// Values are stored under these names, so a changed spelling would no longer find what an existing
// save holds.
TEST(Keys, ComposedKeysSpellTheStoredNames) {
  EXPECT_EQ(game::keys::levelsKey(1, 3), "levels_1_3");
  EXPECT_EQ(game::keys::levelsKey(0, 11), "levels_0_11");
  EXPECT_NE(game::keys::levelsKey(0, 1), game::keys::levelsKey(1, 1));
  EXPECT_EQ(game::keys::buyItemKey(0), "BuyItem_0");
  EXPECT_EQ(game::keys::vehicleMarkKey(3), "3");
}

TEST(Money, LabelHasExactlyTwoDecimals) {
  // The -0.001 case rounds to zero and must not show as "-0.00".
  struct Case {
    double v;
    const char* label;
  } cases[] = {{650.0, "650.00"}, {650.0f - 649.0f, "1.00"}, {0.0, "0.00"}, {-0.001, "0.00"},
               {12.5, "12.50"},   {1234567.891, "1234567.89"}};
  for (auto& c : cases) EXPECT_EQ(game::money::label(c.v), c.label) << c.v;
  EXPECT_EQ(game::money::dollars(650.0f - 649.0f), "$ 1.00");
}

TEST(Money, HalvesRoundToTheEvenCent) {
  // Binary-exact halves of a cent: the tie goes to the even neighbour.
  EXPECT_DOUBLE_EQ(game::money::roundCents(0.125), 0.12);
  // 37.5 cents lies between 37 and 38 and goes to the even 38, while 262.5 below goes down to 262.
  EXPECT_DOUBLE_EQ(game::money::roundCents(0.375), 0.38);
  EXPECT_DOUBLE_EQ(game::money::roundCents(2.625), 2.62);
  EXPECT_DOUBLE_EQ(game::money::roundCents(-0.125), -0.12);
  EXPECT_DOUBLE_EQ(game::money::roundCents(0.126), 0.13);
  EXPECT_EQ(game::money::label(0.125), "0.12");
}

TEST(Money, RunningTotalStaysOnTheCentWhereAFloatSumDrifts) {
  float naive = 0.f, total = 0.f;
  for (int i = 0; i < 1000; ++i) {
    naive += 0.1f;
    total = game::money::add(total, 0.1f);
  }
  EXPECT_NE(naive, 100.f);  // the drift the helper exists for
  EXPECT_EQ(total, 100.f);
  EXPECT_EQ(game::money::label(total), "100.00");

  // A bill of mixed prices, then spent again down to nothing.
  const double prices[] = {3.49, 12.99, 0.35, 7.10, 19.95};
  float bill = 0.f;
  for (int round = 0; round < 200; ++round)
    for (double p : prices) bill = game::money::add(bill, p);
  // One round of the five prices is 43.88, and 200 rounds make 8776.00.
  EXPECT_EQ(game::money::label(bill), "8776.00");
  for (int round = 0; round < 200; ++round)
    for (double p : prices) bill = game::money::add(bill, -p);
  // Exact equality is meant: a leftover fraction of a cent would fail here even where the label
  // reads "0.00".
  EXPECT_EQ(bill, 0.f);
  EXPECT_EQ(game::money::add(650.f, -649.0), 1.f);
}

}  // namespace
