// The deviates behind the Monte Carlo: the Philox generator against the
// published known answers, the uniform's exact ends and symmetry, our
// logarithm against the library's, the normal quantile against known
// quantiles and the distribution function, and the moments of many draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "deviates.h"

using namespace unc;

namespace {

// The known-answer vectors of Philox4x32-10 from its authors' Random123
// distribution (kat_vectors): counter, key, output.
struct PhiloxCase {
  PhiloxWords counter;
  std::uint32_t key0, key1;
  PhiloxWords expected;
};

TEST(Philox, MatchesTheRandom123KnownAnswerVectors)
{
  const PhiloxCase cases[] = {
      {{{0, 0, 0, 0}}, 0, 0, {{0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}}},
      {{{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}},
       0xffffffff,
       0xffffffff,
       {{0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}}},
      {{{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344}},
       0xa4093822,
       0x299f31d0,
       {{0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}}},
  };
  for (const PhiloxCase& c : cases) {
    const PhiloxWords out = Philox4x32(c.counter, c.key0, c.key1);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(out.w[i], c.expected.w[i])
          << "word " << i << " of counter " << std::hex << c.counter.w[0];
  }
}

// Never 0 or 1, the ends exact; the complement of the bits mirrors it.
TEST(Uniform, OpenIntervalWithExactEndsAndMirroredComplement)
{
  EXPECT_EQ(UniformFromBits(0), 0x1p-53);
  EXPECT_EQ(UniformFromBits(~std::uint64_t{0}), 1.0 - 0x1p-53);
  // The complement of the bits gives the mirrored uniform, exactly: the
  // normal deviates of the two are exact negatives.
  const std::uint64_t samples[] = {1, 0x123456789abcdef0u, 0x8000000000000000u,
                                   0x7ff0000000000801u};
  for (std::uint64_t bits : samples) {
    EXPECT_EQ(UniformFromBits(~bits), 1.0 - UniformFromBits(bits)) << std::hex << bits;
    EXPECT_EQ(NormalQuantile(UniformFromBits(~bits)), -NormalQuantile(UniformFromBits(bits)))
        << std::hex << bits;
  }
}

// Within 2 units in the last place of the library's logarithm (itself
// within one of the exact value) over the whole positive range, and exact
// where the exact value is a double.
TEST(DeviateLog, AgreesWithLibraryLog)
{
  EXPECT_EQ(DeviateLog(1.0), 0.0);
  double worst = 0.0, worstAt = 0.0;
  for (double x = 1e-307; x < 1e307; x *= 1.0137) {
    const double expected = std::log(x);
    const double ulp = std::fabs(std::nextafter(expected, 0.0) - expected);
    const double error = expected == 0.0 ? 0.0 : std::fabs(DeviateLog(x) - expected) / ulp;
    if (error > worst) {
      worst = error;
      worstAt = x;
    }
  }
  EXPECT_LE(worst, 2.0) << "at x = " << worstAt;
  // Near 1, where the series carries everything.
  for (double x = 0.70; x < 1.42; x += 0.0001)
    EXPECT_NEAR(DeviateLog(x), std::log(x), 4e-16 * std::fabs(std::log(x)) + 1e-300) << x;
}

// Quantiles known to 16 digits, one or more in each of the three regions of
// the approximation and on both sides.
TEST(NormalQuantile, MatchesQuantilesKnownTo16DigitsInEachRegion)
{
  struct Case {
    double p, z;
  };
  const Case cases[] = {
      {0.5, 0.0},
      {0.975, 1.959963984540054},
      {0.025, -1.959963984540054},
      {0.8413447460685429, 1.0},  // Phi(1)
      {0.15865525393145705, -1.0},
      {0.999, 3.090232306167814},
      {1e-10, -6.361340902404056},
      {1e-300, -37.04709629936120},  // far tail
  };
  for (const Case& c : cases)
    EXPECT_NEAR(NormalQuantile(c.p), c.z, 2e-15 * std::fabs(c.z) + 1e-15) << "p = " << c.p;
}

// Phi(NormalQuantile(p)) = p, with Phi from the library's erfc, at points
// spread over each region. The approximation's relative error is some
// 1e-16 in z; in the tails Phi turns it into about z^2 times that in p.
TEST(NormalQuantile, InvertsTheDistributionFunction)
{
  for (double p = 1e-300; p < 0.5; p *= 1.7) {
    const double z = NormalQuantile(p);
    const double back = 0.5 * std::erfc(-z / std::sqrt(2.0));
    EXPECT_NEAR(back, p, 2e-15 * (1.0 + z * z) * p) << "p = " << p;
  }
  for (double p = 0.5; p < 1.0; p += 0.0173) {
    const double z = NormalQuantile(p);
    const double back = 1.0 - 0.5 * std::erfc(z / std::sqrt(2.0));
    EXPECT_NEAR(back, p, 2e-15 * (1.0 + z * z)) << "p = " << p;
  }
}

// A million deviates of consecutive trials: mean, variance, skewness, excess
// kurtosis and the share beyond +-1.96 each within five standard errors of
// the normal distribution's values.
TEST(NormalPair, MomentsOfAMillionDraws)
{
  const std::uint64_t seed = 20130423;
  const int pairs = 500000;
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  long beyond = 0;
  for (int t = 0; t < pairs; ++t) {
    double z[2];
    NormalPair(seed, static_cast<std::uint64_t>(t), 7, z);
    for (double v : z) {
      s1 += v;
      s2 += v * v;
      s3 += v * v * v;
      s4 += v * v * v * v;
      beyond += std::fabs(v) > 1.959963984540054;
    }
  }
  const double n = 2.0 * pairs;
  EXPECT_NEAR(s1 / n, 0.0, 5 * std::sqrt(1 / n));
  EXPECT_NEAR(s2 / n, 1.0, 5 * std::sqrt(2 / n));
  EXPECT_NEAR(s3 / n, 0.0, 5 * std::sqrt(15 / n));
  EXPECT_NEAR(s4 / n - 3.0, 0.0, 5 * std::sqrt(96 / n));
  EXPECT_NEAR(beyond / n, 0.05, 5 * std::sqrt(0.05 * 0.95 / n));
}

// A deviate is a function of seed, trial and pair alone: the same arguments
// give the same doubles in any order of calls, and a change of any one of
// the three gives other numbers.
TEST(NormalPair, FunctionOfSeedTrialAndPair)
{
  double first[2], again[2], other[2];
  NormalPair(5, 1000, 3, first);
  NormalPair(5, 999, 3, other);
  NormalPair(5, 1000, 3, again);
  EXPECT_EQ(first[0], again[0]);
  EXPECT_EQ(first[1], again[1]);
  EXPECT_NE(first[0], other[0]);
  NormalPair(6, 1000, 3, other);
  EXPECT_NE(first[0], other[0]);
  NormalPair(5, 1000, 4, other);
  EXPECT_NE(first[0], other[0]);
  NormalPair(5, std::uint64_t{1000} + (std::uint64_t{1} << 32), 3, other);  // the high word counts
  EXPECT_NE(first[0], other[0]);
  EXPECT_NE(first[0], first[1]);
}

}  // namespace
