// Texts of modes 0 and 1 read back with Cvt_tValUnc: for many seeded random
// pairs over the whole range of doubles the reading is the value rounded to
// the last printed digit and the uncertainty rounded upward to its one or
// two significant digits.
//
// The oracle works from the text alone: the digits in parentheses D, the
// count of mantissa decimals and the exponent give the weight w of the last
// digit; the reading must be D * w for the uncertainty and within half a
// unit w of the original value, and D * w must be the upward rounding of
// the original uncertainty (at most w above it, less than w / 10 below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "cvt.h"

namespace {

struct Reading {
  double digits = 0;  // D, the whole number in parentheses
  double weight = 0;  // w, the weight of the mantissa's last digit
  bool exponent = false;
};

// Takes a text of mode 0 or 1 apart by hand.
bool Dissect(const std::string& text, Reading* r)
{
  const size_t open = text.find('(');
  const size_t close = text.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open + 2)
    return false;
  r->digits = std::atof(text.substr(open + 1, close - open - 1).c_str());
  const size_t comma = text.find(',');
  const int decimals =
      comma == std::string::npos || comma > open ? 0 : static_cast<int>(open - comma - 1);
  int power = 0;
  const size_t e = text.find('E');
  r->exponent = e != std::string::npos;
  if (r->exponent) {
    if (e != close + 1 || text.size() != e + 5)
      return false;  // "E", sign, three digits
    power = std::atoi(text.c_str() + e + 1);
  }
  r->weight = std::pow(10.0, power - decimals);
  return true;
}

void CheckRoundTrip(double value, double uncertainty, int mode)
{
  char text[256];
  const int result = Cvt_ValUncT(value, uncertainty, text, mode);
  const std::string shown = text;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "value %.17g, uncertainty %.17g, mode %d", value,
                uncertainty, mode);
  const std::string what = std::string(numbers) + ": \"" + shown + "\"";

  Reading r;
  ASSERT_TRUE(Dissect(shown, &r)) << what;
  EXPECT_EQ(r.exponent, mode == 1 || result == 0) << what;
  // Fixed notation only while the digit is of weight 1 or less (and the
  // text fits).
  if (mode == 0 && r.weight > 1.5) {
    EXPECT_EQ(result, 0) << what;
  }
  EXPECT_GE(r.digits, 1) << what;
  EXPECT_LE(r.digits, 30) << what;

  double readValue = 0;
  double readUncertainty = 0;
  ASSERT_EQ(Cvt_tValUnc(text, &readValue, &readUncertainty), 1) << what;
  const double w = r.weight;
  const double slack = 1e-9 * w + 1e-14 * std::fabs(value);
  EXPECT_NEAR(readUncertainty, r.digits * w, 1e-12 * r.digits * w) << what;
  EXPECT_LE(std::fabs(readValue - value), 0.5 * w + slack) << what;
  EXPECT_LT(readUncertainty, uncertainty + w + slack) << what;
  EXPECT_GT(readUncertainty, uncertainty - 0.1 * w - slack) << what;
  // One significant digit only for a leading digit of 3 or more, or for an
  // uncertainty a few units in the last place below a power of ten, whose
  // logarithm rounds up to it (the digit 1 of that power).
  if (r.digits < 10) {
    EXPECT_TRUE(uncertainty >= 2.9 * w || (r.digits == 1 && uncertainty > (1 - 1e-15) * w)) << what;
  }
}

// The domain of the promise: U > 0 with 1E-290 <= |v|, U <= 1E+300 and
// U >= 1E-15 |v| (at most about 16 mantissa decimals, so that the reading
// rounds no more than the slack allows).
bool InDomain(double value, double uncertainty)
{
  const double v = std::fabs(value);
  const double u = std::fabs(uncertainty);
  return u > 0 && v >= 1e-290 && v <= 1e300 && u >= 1e-290 && u <= 1e300 && u >= 1e-15 * v;
}

// Seeded pairs over every decade of the domain: mantissas anywhere and next
// to 10 (where rounding carries into the next power), values at, just below
// and just above a power of ten, and uncertainties from 1E-15 of the value
// to far above it (where the value's leading digit lies right of the
// uncertainty's last digit), with the leading digits at the borders of the
// digit rule.
TEST(RoundTrip, ModesZeroAndOneReadBackAsRounded)
{
  std::mt19937_64 random(20130423);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-290, 299);
  std::uniform_real_distribution<double> relative(-15.0, 20.0);
  const double leads[] = {1.0, 2.91, 2.95, 0.91, 9.5, 1.21, 3.5};
  int checked = 0;
  for (int i = 0; i < 40000 && !HasFailure(); ++i) {
    const int n = decade(random);
    const double power = std::pow(10.0, n);
    double value = 0;
    switch (random() % 5) {
      case 0:
        value = power;
        break;
      case 1:
        value = std::nextafter(power, (random() & 1) ? 0.0 : HUGE_VAL);
        break;
      case 2:
        value = (10.0 - std::pow(10.0, -1.0 - static_cast<double>(random() % 15))) * power;
        break;
      default:
        value = (1.0 + 9.0 * unit(random)) * power;
        break;
    }
    if (random() & 1)
      value = -value;
    double uncertainty = std::fabs(value) * std::pow(10.0, relative(random));
    if (random() % 3 == 0) {
      const double u = std::pow(10.0, std::floor(std::log10(uncertainty)));
      uncertainty = leads[random() % (sizeof leads / sizeof leads[0])] * u;
    }
    if (!InDomain(value, uncertainty))
      continue;
    CheckRoundTrip(value, uncertainty, 0);
    CheckRoundTrip(value, uncertainty, 1);
    ++checked;
  }
  EXPECT_GT(checked, 30000);
}

// The edges: the cases where the digits once did not count units of the
// last mantissa digit (the value right of the uncertainty's last digit, a
// carry, a value printed as 9,99... below its own power), and the ends of
// the domain.
TEST(RoundTrip, EdgesReadBackAsRounded)
{
  const double pairs[][2] = {
      {5, 350},
      {12, 350},
      {60, 350},
      {7, 100},
      {5e-3, 2e3},
      {1e-5, 1e-3},
      {0.8853, 1e16},
      {1e-290, 1e300},
      {-6.08e-14, 123835},
      {99996, 35},
      {96, 35},
      {9.6, 35},
      {1e23, 1e8},
      {1e23, 1e9},
      {1e300, 1e286},
      {1e-290, 1e-290},
      {1e300, 1e300},
      {-1e-290, 1e-290},
      {9.99999e299, 1e290},
  };
  for (const auto& p : pairs) {
    ASSERT_TRUE(InDomain(p[0], p[1])) << p[0] << " +- " << p[1];
    CheckRoundTrip(p[0], p[1], 0);
    CheckRoundTrip(p[0], p[1], 1);
  }
}

// The written examples, read back.
TEST(RoundTrip, DocumentedExamples)
{
  CheckRoundTrip(12345.6, 35, 0);  // "1,235(4)E+004": 12350 and 40
  CheckRoundTrip(1.23456, 0.0123, 0);
  CheckRoundTrip(0.0812345, 0.00047, 1);
  CheckRoundTrip(2.5, 0.0096, 0);  // d = 10 in the one-digit case
  CheckRoundTrip(7.26, 1, 0);
}

}  // namespace
