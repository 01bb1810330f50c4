// The keepers of exact order statistics: the keep-th smallest against a
// full sort, with exact and sampled cuts and with and without a guess; a
// guess that the later values prove wrong is reported, not answered; values
// that are not numbers are never kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "order_statistics.h"

using namespace unc;

namespace {

// A keeper of `keep` values with its own memory.
struct Kept {
  std::vector<double> memory, scratch;
  Keeper keeper;
  Kept(std::size_t keep, double guessShare) : memory(KeeperCapacity(keep))
  {
    KeeperStart(keeper, memory.data(), keep, guessShare, &scratch);
  }
  void Offer(const std::vector<double>& values, std::size_t block)
  {
    for (std::size_t i = 0; i < values.size(); i += block)
      KeeperAdd(keeper, values.data() + i, std::min(block, values.size() - i));
  }
};

// The keep-th smallest of `values` by a full sort.
double BySort(std::vector<double> values, std::size_t keep)
{
  std::sort(values.begin(), values.end());
  return values[keep - 1];
}

TEST(OrderStatistics, GivesTheKeepThSmallestOfAFullSort)
{
  struct Case {
    std::size_t keep, count, block;
    bool guess;
    bool ties;  // values from a few hundred levels only
  };
  const Case cases[] = {
      {1, 100, 100, false, false},        // r = 1 of the smallest run
      {250, 10000, 2500, true, false},    // exact cuts, with the guess
      {250, 10000, 7, false, false},      // exact cuts, small offers
      {5000, 200000, 2500, true, false},  // sampled cuts, with the guess
      {5000, 200000, 2500, false, false},
      {3000, 120000, 2500, false, true},  // sampled cuts among ties
      {1500, 60000, 1000, true, true},
  };
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const Case& c : cases) {
    std::vector<double> values(c.count);
    for (double& value : values)
      value = c.ties ? std::floor(uniform(random) * 300.0) : uniform(random);
    const double share = c.guess ? 2.0 * static_cast<double>(c.keep) / c.count : 0.0;
    Kept kept(c.keep, share);
    kept.Offer(values, c.block);
    EXPECT_TRUE(KeeperExact(kept.keeper)) << c.keep << " of " << c.count;
    EXPECT_LE(kept.keeper.largest, kept.keeper.capacity);
    EXPECT_EQ(KeeperValue(kept.keeper), BySort(values, c.keep)) << c.keep << " of " << c.count;
  }
}

// Ascending values 0 to 99999 in blocks of 1200: after the first block
// (fewer than the 1501 it can hold, so no cut yet) a keeper of 1000 guessing
// 2 % keeps only 0 to 24, and every later value lies above, so that it ends
// with 25 of its 1000 values. It says so and gives no value; one that does
// not guess gives 999.
TEST(OrderStatistics, AWrongGuessIsReportedNotAnswered)
{
  std::vector<double> values(100000);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<double>(i);
  Kept guessing(1000, 0.02);
  guessing.Offer(values, 1200);
  EXPECT_TRUE(guessing.keeper.guessed);
  EXPECT_FALSE(KeeperExact(guessing.keeper));
  EXPECT_TRUE(std::isnan(KeeperValue(guessing.keeper)));

  Kept plain(1000, 0.0);
  plain.Offer(values, 1200);
  EXPECT_FALSE(plain.keeper.guessed);
  EXPECT_TRUE(KeeperExact(plain.keeper));
  EXPECT_EQ(KeeperValue(plain.keeper), 999.0);
}

// A value that is not a number is never kept: the order statistic is that of
// the numbers, and not a number where there are fewer numbers than `keep`.
TEST(OrderStatistics, ValuesThatAreNotNumbersAreNeverKept)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i)
    values.push_back(i % 3 == 0 ? nan : static_cast<double>(3000 - i));
  Kept kept(10, 0.0);
  kept.Offer(values, 500);
  EXPECT_EQ(KeeperValue(kept.keeper),
            14.0);  // 1, 2, 4, 5, ...: the tenth number not a multiple of 3

  Kept tooFew(10, 0.0);
  tooFew.Offer({nan, 1.0, nan, 2.0}, 4);
  EXPECT_TRUE(std::isnan(KeeperValue(tooFew.keeper)));
}

}  // namespace
