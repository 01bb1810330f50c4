// The Monte Carlo propagation: the first-order answer where it is exact,
// the flags where it is not, the same doubles whatever the thread count,
// the coverage interval against a full sort, the draws outside the
// physical range and the adaptive length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "core.h"
#include "montecarlo.h"

using namespace unc;

namespace {

using cases::ResultIndex;

struct Propagation {
  std::unique_ptr<Budget> budget = std::make_unique<Budget>();
  std::unique_ptr<MonteCarlo> mc = std::make_unique<MonteCarlo>();
};

Propagation RunCase(const Quantities& q, std::uint64_t trials, int threads = 0,
                    std::uint64_t seed = kDefaultSeed, bool adaptive = false)
{
  Propagation run;
  ComputeBudget(q, *run.budget);
  McOptions options;
  options.trials = trials;
  options.adaptive = adaptive;
  options.seed = seed;
  options.threads = threads;
  EXPECT_TRUE(RunMonteCarlo(q, *run.budget, options, *run.mc));
  return run;
}

// Linear in the inputs, normal inputs: the trials are normal with the
// first-order value and uncertainty. Within five standard errors for
// N = 10^5: the mean (u / sqrt(N)), the sd (u / sqrt(2N)) and each end of
// the interval value -+ 1.96 u (sqrt(0.025 0.975 / N) / phi(1.96) u).
TEST(MonteCarlo, LinearResultMatchesFirstOrder)
{
  auto q = cases::LinearK();
  const std::uint64_t n = 100000;
  const Propagation run = RunCase(*q, n);
  EXPECT_EQ(run.mc->trials, n);
  EXPECT_EQ(run.mc->trialsOutside, 0u);
  for (const char* name : {"NK", "pXK"}) {
    const ResultBudget& first = run.budget->results[ResultIndex(name)];
    const McResult& result = run.mc->results[ResultIndex(name)];
    const double u = first.uncertainty, root = std::sqrt(static_cast<double>(n));
    EXPECT_NEAR(result.mean, first.value, 5 * u / root) << name;
    EXPECT_NEAR(result.sd / u, 1.0, 5 / std::sqrt(2.0 * n)) << name;
    const double endError = 5 * std::sqrt(0.025 * 0.975 / n) / 0.05844 * u;
    EXPECT_NEAR(result.low, first.value - 1.959964 * u, endError) << name;
    EXPECT_NEAR(result.high, first.value + 1.959964 * u, endError) << name;
    EXPECT_FALSE(result.sdFlag || result.sdBudgetFlag || result.meanFlag) << name;
  }
}

// A ratio with a wide divisor: the mean moves and the spread grows beyond
// the flags' limits; the results that do not depend on the divisor stay
// unflagged, also where they have no spread at all.
TEST(MonteCarlo, WideDivisorIsFlagged)
{
  auto q = cases::WideDivisor();
  const Propagation run = RunCase(*q, 100000);
  const McResult& kll = run.mc->results[ResultIndex("pKLL")];
  EXPECT_TRUE(kll.meanFlag);
  EXPECT_TRUE(kll.sdFlag);
  EXPECT_TRUE(kll.sdBudgetFlag);
  EXPECT_GT(kll.sdRatio, 1.05);
  EXPECT_GT(kll.mean, run.budget->results[ResultIndex("pKLL")].value);
  for (const char* name : {"pXK", "pEAK", "NK"}) {
    const McResult& result = run.mc->results[ResultIndex(name)];
    EXPECT_EQ(result.sd, 0.0) << name;
    EXPECT_FALSE(result.sdFlag || result.sdBudgetFlag || result.meanFlag) << name;
    EXPECT_TRUE(std::isnan(result.sdRatio)) << name;  // no ratio to a zero uncertainty
  }
}

bool SameDoubles(const MonteCarlo& a, const MonteCarlo& b)
{
  return std::memcmp(a.results, b.results, sizeof a.results) == 0 &&
         a.trialsOutside == b.trialsOutside && a.outsideByInput == b.outsideByInput;
}

// The same seed gives the same doubles on 1, 2, 3 or 5 threads (the blocks
// are taken in another order each time); another seed gives other numbers.
TEST(MonteCarlo, SameDoublesWhateverTheThreadCount)
{
  auto q = cases::WorkedExample();
  q->f23 = 0.0;  // half the draws below 0: the counts take part too
  q->uf23 = 0.1;
  const Propagation one = RunCase(*q, 20000, 1);
  EXPECT_EQ(one.mc->threads, 1);
  for (int threads : {2, 3, 5}) {
    const Propagation many = RunCase(*q, 20000, threads);
    EXPECT_EQ(many.mc->threads, threads);
    EXPECT_TRUE(SameDoubles(*one.mc, *many.mc)) << threads << " threads";
  }
  const Propagation other = RunCase(*q, 20000, 2, kDefaultSeed + 1);
  EXPECT_NE(other.mc->results[0].mean, one.mc->results[0].mean);
}

// A line with a ratio of 0 is 0 times its subshell's X-ray emission: -0 in
// the trials where that emission is drawn below 0, +0 in the others. Its
// ends are +0 on any thread count, whether half the trials give -0 (Omega2
// = 0 +- 0.002) or all of them (Omega2 = -0.5 +- 0.002); the keepers hold
// both zeros as equal, and which one an end took followed the order the
// blocks were handed over.
TEST(MonteCarlo, AZeroEndIsPlusZeroWhateverTheSignsOfTheTrials)
{
  for (double omega2 : {0.0, -0.5}) {
    auto q = cases::WorkedExample();
    q->rL2N4 = 0.0;
    q->urL2N4 = 0.0;
    q->Omega2 = omega2;
    for (int threads : {1, 3}) {
      const Propagation run = RunCase(*q, 20000, threads);
      const McResult& line = run.mc->results[ResultIndex("pL2N4")];
      EXPECT_EQ(line.low, 0.0) << omega2 << ", " << threads << " threads";
      EXPECT_EQ(line.high, 0.0) << omega2 << ", " << threads << " threads";
      EXPECT_FALSE(std::signbit(line.low)) << omega2 << ", " << threads << " threads";
      EXPECT_FALSE(std::signbit(line.high)) << omega2 << ", " << threads << " threads";
    }
  }
}

// The interval's ends are order statistics of all trials, exactly: each
// trial redone here with the same deviates, sorted, and the ranks of
// CoverageRanks taken. 2 10^5 trials keep 5000 values a side, so that the
// keepers' sampled cuts take part; a result without spread has both ends
// at its value.
TEST(MonteCarlo, IntervalIsExactOrderStatistics)
{
  auto q = cases::WorkedExample();
  const std::uint64_t n = 100000;
  const Propagation run = RunCase(*q, n, 2);
  std::uint64_t r = 0, qCount = 0;
  CoverageRanks(n, r, qCount);
  ASSERT_GT(r, 1024u);

  const char* names[] = {"NK", "pKLL", "pXL3", "pXLAlpha"};
  std::vector<double> values[4];
  auto work = std::make_unique<Quantities>(*q);
  DrawPlan plan;
  std::string error;
  ASSERT_TRUE(PlanDraws(run.budget->inputs, *q, run.budget->groups, plan, error));
  DrawWork draws = StartDraws(plan, *work);
  for (std::uint64_t t = 0; t < n; ++t) {
    DrawTrial(plan, *q, draws, kDefaultSeed, t, nullptr);
    Calculate(*work);
    for (int i = 0; i < 4; ++i)
      values[i].push_back((*work).*kResults[ResultIndex(names[i])].value);
  }
  for (int i = 0; i < 4; ++i) {
    std::sort(values[i].begin(), values[i].end());
    const McResult& result = run.mc->results[ResultIndex(names[i])];
    EXPECT_EQ(result.low, values[i][r - 1]) << names[i];
    EXPECT_EQ(result.high, values[i][r + qCount - 1]) << names[i];
  }

  auto flat = cases::LinearK();  // no L-shell data: p(XL1) is 0 in every trial
  const Propagation constant = RunCase(*flat, n, 2);
  const McResult& xl1 = constant.mc->results[ResultIndex("pXL1")];
  EXPECT_EQ(xl1.low, 0.0);
  EXPECT_EQ(xl1.high, 0.0);
  EXPECT_EQ(xl1.sd, 0.0);
}

// Draws outside the physical range are counted per input and per trial:
// f23 = 0 +- 0.1 leaves [0, 1] in half the trials and so does pEC = 1 +-
// 0.01 of the worked example (above 1), Omega1 = 0.999 +- 0.001 in 15.9 %,
// x = 0.2 +- 0.01 never (20 standard deviations from 0); within five
// standard errors for N = 4 10^4.
TEST(MonteCarlo, DrawsOutsideTheirRangeAreCounted)
{
  auto q = cases::WorkedExample();
  q->f23 = 0.0;
  q->uf23 = 0.1;
  q->Omega1 = 0.999;
  q->uOmega1 = 0.001;
  const std::uint64_t n = 40000;
  const Propagation run = RunCase(*q, n);
  auto share = [&](const char* name) {
    for (std::size_t k = 0; k < run.budget->inputs.size(); ++k)
      if (run.budget->inputs[k].name == name)
        return static_cast<double>(run.mc->outsideByInput[k]) / n;
    return -1.0;
  };
  const double se = 5 * std::sqrt(0.25 / n);
  EXPECT_NEAR(share("f23"), 0.5, se);
  EXPECT_NEAR(share("pEC[0]"), 0.5, se);
  EXPECT_NEAR(share("Omega1"), 0.158655, se);
  EXPECT_EQ(share("x"), 0.0);
  // A trial counts once however many of its draws left their range:
  // independent draws, so 1 - 0.5 0.5 (1 - 0.158655) of them (the other
  // inputs lie five or more standard deviations inside their ranges).
  EXPECT_NEAR(static_cast<double>(run.mc->trialsOutside) / n, 1 - 0.25 * (1 - 0.158655), se);
}

TEST(MonteCarlo, RefusesTrialCountsOutsideTheLimits)
{
  auto q = cases::LinearK();
  auto budget = std::make_unique<Budget>();
  ComputeBudget(*q, *budget);
  auto mc = std::make_unique<MonteCarlo>();
  for (std::uint64_t n : {std::uint64_t{0}, kMinTrials - 1, kMaxTrials + 1}) {
    McOptions options;
    options.trials = n;
    EXPECT_FALSE(RunMonteCarlo(*q, *budget, options, *mc)) << n;
  }
}

// --mc auto stops at a whole number of batches once the batch values of
// every result with a spread are stable to two digits, and its numbers are
// those of a fixed run of that length.
TEST(MonteCarlo, AdaptiveLengthIsAFixedRunOfThatLength)
{
  auto q = cases::LinearK();
  const Propagation adaptive = RunCase(*q, 0, 2, kDefaultSeed, true);
  EXPECT_TRUE(adaptive.mc->stable);
  EXPECT_EQ(adaptive.mc->trials % kAdaptiveBatch, 0u);
  EXPECT_GE(adaptive.mc->trials, 2 * kAdaptiveBatch);
  const Propagation fixed = RunCase(*q, adaptive.mc->trials, 1);
  EXPECT_TRUE(SameDoubles(*adaptive.mc, *fixed.mc));
}

}  // namespace
