// Texts of modes 0 and 1 read back with Cvt_tValUnc: for many seeded random
// pairs the reading is the value rounded to the last printed digit and the
// uncertainty rounded upward to its one or two significant digits.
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
  double digits = 0;   // D, the whole number in parentheses
  double weight = 0;   // w, the weight of the mantissa's last digit
  bool exponent = false;
};

// Takes a text of mode 0 or 1 apart by hand.
bool Dissect(const std::string& text, Reading* r) {
  const size_t open = text.find('(');
  const size_t close = text.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open + 2) return false;
  r->digits = std::atof(text.substr(open + 1, close - open - 1).c_str());
  const size_t comma = text.find(',');
  const int decimals = comma == std::string::npos || comma > open ? 0 : static_cast<int>(open - comma - 1);
  int power = 0;
  const size_t e = text.find('E');
  r->exponent = e != std::string::npos;
  if (r->exponent) {
    if (e != close + 1 || text.size() != e + 5) return false;  // "E", sign, three digits
    power = std::atoi(text.c_str() + e + 1);
  }
  r->weight = std::pow(10.0, power - decimals);
  return true;
}

void CheckRoundTrip(double value, double uncertainty, int mode) {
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
  EXPECT_EQ(result == 0, mode == 0 && r.weight > 1.5) << what;  // fixed while the digit is of weight 1 or less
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
  // One significant digit only for a leading digit of 3 or more.
  if (r.digits < 10) {
    EXPECT_GE(uncertainty, 2.9 * w) << what;
  }
}

// Mantissas below 9.5 and uncertainties below half the value keep clear of
// the two open cases (a carry into a new leading digit, and a value below
// the uncertainty's last digit), where the digits need not refer to the
// mantissa's last place.
TEST(RoundTrip, ModesZeroAndOneReadBackAsRounded) {
  std::mt19937_64 random(20130423);
  std::uniform_real_distribution<double> mantissa(1.0, 9.5);
  std::uniform_int_distribution<int> decade(-30, 30);
  std::uniform_real_distribution<double> relative(-6.0, -0.3);
  for (int i = 0; i < 4000; ++i) {
    const double sign = (random() & 1) ? -1.0 : 1.0;
    const double value = sign * mantissa(random) * std::pow(10.0, decade(random));
    const double uncertainty = std::fabs(value) * std::pow(10.0, relative(random));
    CheckRoundTrip(value, uncertainty, 0);
    CheckRoundTrip(value, uncertainty, 1);
    if (HasFailure()) break;  // one value is enough to see a fault
  }
}

// The written examples, read back.
TEST(RoundTrip, DocumentedExamples) {
  CheckRoundTrip(12345.6, 35, 0);   // "1,235(4)E+004": 12350 and 40
  CheckRoundTrip(1.23456, 0.0123, 0);
  CheckRoundTrip(0.0812345, 0.00047, 1);
  CheckRoundTrip(2.5, 0.0096, 0);   // d = 10 in the one-digit case
  CheckRoundTrip(7.26, 1, 0);
}

}  // namespace
