// The rules of GUM Supplement 1: the ranks of the coverage interval, the
// numerical tolerance and the adaptive procedure's stopping test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "supplement1.h"

using namespace unc;

namespace {

// Rounding of 0.95 N + 1/2 and an odd or even N - q.
TEST(Supplement1, CoverageRanksOfClause7_7)
{
  struct Case {
    std::uint64_t n, r, q;
  };
  const Case cases[] = {
      {1000000, 25000, 950000},  // pN an integer, N - q even
      {100, 3, 95},              // the smallest N allowed
      {10001, 250, 9501},        // 0.95 N + 1/2 = 9501.45; N - q = 500
      {10010, 250, 9510},        // 9510; N - q = 500
      {10030, 251, 9529},        // 9529; N - q = 501, odd: r = 251
  };
  for (const Case& c : cases) {
    std::uint64_t r = 0, q = 0;
    CoverageRanks(c.n, r, q);
    EXPECT_EQ(q, c.q) << "N = " << c.n;
    EXPECT_EQ(r, c.r) << "N = " << c.n;
  }
}

// Two significant digits, also where the value rounds up to a further digit.
TEST(Supplement1, NumericalToleranceOfClause7_9_2)
{
  struct Case {
    double value, tolerance;
  };
  const Case cases[] = {
      {0.0275, 0.0005},  // 28 10^-3 to two digits
      {1.0, 0.05},       // 10 10^-1
      {99.4, 0.5},       // 99 10^0
      {0.0996, 0.005},   // rounds to 10 10^-2
      {3.1e-7, 5e-9},   {0.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(NumericalTolerance(c.value, 2), c.tolerance, 1e-12 * c.tolerance) << c.value;
}

// Twice the standard deviation of the batch average against the
// tolerance: 0 and 0.02 average to 0.01 with s = 0.01, so 2 s = 0.02 is
// stable at a tolerance of 0.02 and not at 0.019; a result is stable only
// if all four of its batch values are, and always where it has no spread.
TEST(Supplement1, StoppingTestOfClause7_9_4)
{
  EXPECT_TRUE(StableAverage({0.0, 0.02}, 0.02));
  EXPECT_FALSE(StableAverage({0.0, 0.02}, 0.019));
  EXPECT_TRUE(StableAverage({0.3, 0.3, 0.3}, 0.0));

  AdaptiveBatches batches;
  AddBatch(batches, 0, 1.0, 0.1, 0.8, 1.2);
  AddBatch(batches, 0, 1.0, 0.1, 0.8, 1.3);     // only the high end moves
  EXPECT_FALSE(ResultStable(batches, 0, 0.1));  // tolerance 0.005 against 2 s = 0.05
  EXPECT_TRUE(ResultStable(batches, 0, 10.0));  // tolerance 0.5
  EXPECT_TRUE(ResultStable(batches, 0, 0.0));   // no spread
}

}  // namespace
