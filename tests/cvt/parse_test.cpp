// Cvt_tValUnc and Cvt_ReplKomma: the concise notation read back into a
// value and an uncertainty, the cuts it makes in the caller's text, and its
// use of the program's one tokenizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "cvt.h"
#include "textin.h"

namespace {

constexpr int kLineSize = 256;

struct ParseCase {
  const char* text;
  double value;
  double uncertainty;
  int result;
};

// Equal up to the rounding of the power of ten applied (a few units in the
// last place); exact zeros must be exact.
void ExpectClose(double actual, double expected, const std::string& what)
{
  if (expected == 0 || std::isinf(expected)) {
    EXPECT_EQ(actual, expected) << what;
  } else {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-15) << what;
  }
}

void ExpectParses(const ParseCase* cases, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    const ParseCase& c = cases[i];
    char text[kLineSize];
    std::strcpy(text, c.text);
    double value = -1;
    double uncertainty = -1;
    const int result = Cvt_tValUnc(text, &value, &uncertainty);
    const std::string what = std::string("text \"") + c.text + "\"";
    EXPECT_EQ(result, c.result) << what;
    ExpectClose(value, c.value, what + ", value");
    ExpectClose(uncertainty, c.uncertainty, what + ", uncertainty");
  }
}

TEST(TValUnc, DocumentedTable)
{
  const ParseCase cases[] = {
      {"1.234(5)", 1.234, 0.005, 1},
      {"1.234", 1.234, 0, 1},
      {"1234(5)", 1234, 5, 1},
      {"12.(3)", 12, 3, 1},
      {"-0.50(12)", -0.5, 0.12, 1},
      {"1,234(5)", 1.234, 0.005, 1},
      {"1.234(5)E-3", 0.001234, 0.000005, 1},
      {"7(2)E2", 700, 200, 1},
      {"1.234E-3(5)", 0.001234, 0, 1},
      {"1.234(0.5)", 1.234, 0.0005, 1},
      {"1.234()", 1.234, 0, 1},
      {"1.234(5", 0, 0, 0},
      {"(5)", 0, 0, 1},
      {"E5", 0, 0, 1},
      {"1.5e-3", 0.0015, 0, 1},
      {"1.5(3)e-3", 1.5, 0.3, 1},
      {"x(5)", 0, 5, 1},
      {"26", 26, 0, 1},
      {"", 0, 0, 0},
      {"   \t  ", 0, 0, 0},
      {"1.2 (3)", 1.2, 0, 1},
  };
  ExpectParses(cases, sizeof cases / sizeof cases[0]);
}

TEST(TValUnc, OddExponentsQuotesParenthesesAndOverflow)
{
  const ParseCase cases[] = {
      // An "E" with no integer after it scales by nothing.
      {"1.2(3)E", 1.2, 0.3, 1},
      {"1.2E+", 1.2, 0, 1},
      {"1.2(3)Ex", 1.2, 0.3, 1},
      // Leading zeros and signs of the exponent, as written by the formatter.
      {"1,235(4)E+004", 12350, 40, 1},
      {"8,12(5)E-002", 0.0812, 0.0005, 1},
      {"0(0)E+000", 0, 0, 1},
      // A ")" before the "(": both cut, the value part ends at the first cut.
      {"1.5)2(3", 1.5, 0.3, 1},
      // Quotes go by the tokenizer's rules, blanks and tabs only separate.
      {"\"1.5(3)\"", 1.5, 0.3, 1},
      {"\"1.5 (3)\" 2", 1.5, 0.3, 1},  // blanks inside quotes are removed
      {"  0.885(2)  rest", 0.885, 0.002, 1},
      // Only the first "(" and ")" count.
      {"1.5(3)(4)", 1.5, 0.3, 1},
      // Exponents beyond the double range give infinity or zero, never
      // undefined behaviour; an uncertainty of 0 times infinity is not a
      // number.
      {"1.5(3)E-400", 0, 0, 1},
      {"1.5(3)E400", std::numeric_limits<double>::infinity(),
       std::numeric_limits<double>::infinity(), 1},
      {"1(1)E99999999999999999999", std::numeric_limits<double>::infinity(),
       std::numeric_limits<double>::infinity(), 1},
      {"1e999", std::numeric_limits<double>::infinity(), 0, 1},
      {"1.5(99999999999999999999999)", 1.5, 1e22, 1},
      // The standard conversion's own words.
      {"inf(1)", std::numeric_limits<double>::infinity(), 1, 1},
      {"-inf", -std::numeric_limits<double>::infinity(), 0, 1},
  };
  ExpectParses(cases, sizeof cases / sizeof cases[0]);
}

// The powers of ten are those of the standard power function with an
// integer exponent, for the exponent and for the scaling of the
// uncertainty by the decimals of the value part.
TEST(TValUnc, PowersOfTenAreThoseOfPow)
{
  for (int n = -40; n <= 40; ++n) {
    char text[64];
    std::snprintf(text, sizeof text, "1E%d", n);
    double value = 0;
    double uncertainty = 0;
    ASSERT_EQ(Cvt_tValUnc(text, &value, &uncertainty), 1);
    EXPECT_EQ(value, std::pow(10.0, n)) << "1E" << n;
    if (n < 0 && n >= -30) {
      std::string token = "0." + std::string(static_cast<size_t>(-n), '0') + "(1)";
      std::strcpy(text, token.c_str());
      ASSERT_EQ(Cvt_tValUnc(text, &value, &uncertainty), 1);
      EXPECT_EQ(uncertainty, std::pow(10.0, n)) << token;
    }
  }
}

TEST(TValUnc, NotANumberStaysNotANumber)
{
  char text[] = "1E400";  // value infinity, uncertainty 0 * infinity
  double value = 0;
  double uncertainty = 0;
  EXPECT_EQ(Cvt_tValUnc(text, &value, &uncertainty), 1);
  EXPECT_TRUE(std::isinf(value));
  EXPECT_TRUE(std::isnan(uncertainty));
  char nan[] = "nan(2)";
  EXPECT_EQ(Cvt_tValUnc(nan, &value, &uncertainty), 1);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(uncertainty, 2);
}

// The token is cut in place, and the conversion restarts the tokenizer on
// its own text: a caller must collect the tokens of a line before
// converting them.
TEST(TValUnc, CutsTheTextAndRestartsTheTokenizer)
{
  char text[] = "1.234(5)E-3 next";
  double value = 0;
  double uncertainty = 0;
  ASSERT_EQ(Cvt_tValUnc(text, &value, &uncertainty), 1);
  EXPECT_STREQ(text, "1.234");
  EXPECT_STREQ(text + 6, "5");

  // A null text goes on with the tokenizer's current line.
  char line[] = "0.5(2) 7,5(3) 9";
  ASSERT_NE(GetToken(line, nullptr), nullptr);
  ASSERT_EQ(Cvt_tValUnc(nullptr, &value, &uncertainty), 1);
  EXPECT_DOUBLE_EQ(value, 7.5);
  EXPECT_DOUBLE_EQ(uncertainty, 0.3);
  // ... and converting a token of its own abandons that line.
  char other[] = "4";
  ASSERT_EQ(Cvt_tValUnc(other, &value, &uncertainty), 1);
  EXPECT_EQ(Cvt_tValUnc(nullptr, &value, &uncertainty), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(uncertainty, 0);
}

TEST(TValUnc, LongTokensStayInsideTheirText)
{
  // A token of 255 characters: digits, a point near the start and an
  // uncertainty at the end; under the sanitizer any stray write shows.
  std::string token = "1." + std::string(240, '0') + "1(5)";
  char* text = new char[token.size() + 1];
  std::memcpy(text, token.c_str(), token.size() + 1);
  double value = 0;
  double uncertainty = 0;
  EXPECT_EQ(Cvt_tValUnc(text, &value, &uncertainty), 1);
  EXPECT_DOUBLE_EQ(value, 1.0);
  EXPECT_NEAR(uncertainty, 5e-241, 1e-254);
  delete[] text;
}

constexpr int kComplete = Cvt_ReadComplete;
constexpr int kNaN = Cvt_ReadNotANumber;
constexpr int kPartly = Cvt_ReadPartly;
constexpr int kUnclosed = Cvt_ReadUnclosed;
constexpr int kNegative = Cvt_ReadNegativeUnc;
constexpr int kDecimals = Cvt_ReadUncDecimals;
constexpr int kNotFinite = Cvt_ReadNotFinite;

// How the parser read each token, and where it stopped: the first
// character not used, the "(" of an unclosed parenthesis, 0 for no number,
// the length when all was used. Value and uncertainty are those of
// Cvt_tValUnc, and so is the cut text, for every token that the tokenizer
// leaves as it is (not empty, no blank, no quote).
TEST(ReadValUnc, SaysHowTheTokenWasRead)
{
  const struct {
    const char* text;
    int status;
    int stop;
  } cases[] = {
      {"1.234(5)", kComplete, 8},
      {"1.234", kComplete, 5},
      {"1234(5)", kComplete, 7},
      {"12.(3)", kComplete, 6},
      {"-0.50(12)", kComplete, 9},
      {"1,234(5)", kComplete, 8},
      {"1.234(5)E-3", kComplete, 11},
      {"7(2)E2", kComplete, 6},
      {"1.234(5)E-003", kComplete, 13},
      {"1.234()", kComplete, 7},
      {"1.5e-3", kComplete, 6},
      {"26", kComplete, 2},
      {"1.5(3)E-400", kComplete, 11},  // 0 +- 0: finite
      // Blanks and tabs go first; quotes are characters like any other.
      {"1 2", kComplete, 2},
      {" 1.5\t(3) ", kComplete, 6},
      {"\"1.5(3)\"", kNaN, 0},
      // Nothing read, or no number in the value part.
      {"1.234(5", kUnclosed, 5},
      {"0.5(", kUnclosed, 3},
      {"(5)", kNaN, 0},
      {"E5", kNaN, 0},
      {"x(5)", kNaN, 0},
      {"abc", kNaN, 0},
      {"", kNaN, 0},
      {"-", kNaN, 0},
      // The formatted input reads no number from these, and neither does
      // the parser (strtod would read "inf" and "-0").
      {"infin", kNaN, 0},
      {"-infinit(3)", kNaN, 0},
      {"0x", kNaN, 0},
      {"-0x", kNaN, 0},
      // Text that is not used: after ")", after the exponent, after a
      // number, an "E" with no integer, a ")" before the "(".
      {"1.5(3)e-3", kPartly, 6},
      {"0.88S(2)", kPartly, 4},
      {"1.234E-3(5)", kPartly, 8},
      {"1.2(3)E", kPartly, 6},
      {"1.2E+", kPartly, 3},
      {"1.2(x)", kPartly, 4},
      {"1.2(3)4", kPartly, 6},
      {"1.5)2(3", kPartly, 3},
      {"1.2(3)E4x", kPartly, 8},
      {"1.5e", kPartly, 3},
      {"1e+", kPartly, 1},
      {"1.5e-", kPartly, 3},
      {"0x1p", kPartly, 3},
      {"1.5e(3)", kPartly, 3},
      {"1.5(3e)", kPartly, 5},
      {"1.5(0x)", kPartly, 4},
      {"0x.", kPartly, 1},
      // The uncertainty written negative or with decimals, and numbers that
      // are not finite, alone and with text left over.
      {"0.8896(-16)", kNegative, 11},
      {"0.8896(-0)", kNegative, 10},
      {"1.234(0.5)", kDecimals, 10},
      {"0,8896(0,0016)", kDecimals, 14},
      {"1.5(-0.3)", kNegative | kDecimals, 9},
      {"1.5(-16)x", kPartly | kNegative, 8},
      {"1E400", kNotFinite, 5},
      {"1.5(3)E400", kNotFinite, 10},
      {"nan", kNotFinite, 3},
      {"-inf", kNotFinite, 4},
      {"1.5(inf)", kNotFinite, 8},
      {"infx", kPartly | kNotFinite, 3},
      {"x(inf)", kNaN | kNotFinite, 0},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("token \"") + c.text + "\"";
    char token[kLineSize];
    std::strcpy(token, c.text);
    double value = -1;
    double uncertainty = -1;
    int stop = -1;
    EXPECT_EQ(Cvt_ReadValUnc(token, &value, &uncertainty, &stop), c.status) << what;
    EXPECT_EQ(stop, c.stop) << what;
    // No token, or one the tokenizer changes.
    if (*c.text == '\0' || std::strpbrk(c.text, " \t\"") != nullptr)
      continue;
    char text[kLineSize];
    std::strcpy(text, c.text);
    double tValue = -2;
    double tUncertainty = -2;
    EXPECT_EQ(Cvt_tValUnc(text, &tValue, &tUncertainty), c.status == kUnclosed ? 0 : 1) << what;
    EXPECT_EQ(std::memcmp(&value, &tValue, sizeof value), 0) << what;
    EXPECT_EQ(std::memcmp(&uncertainty, &tUncertainty, sizeof uncertainty), 0) << what;
    EXPECT_EQ(std::memcmp(token, text, std::strlen(c.text) + 1), 0) << what << ": cut differently";
  }
}

TEST(ReadValUnc, NullArgumentsReadNothing)
{
  char text[] = "1.5(3)";
  double value = -1;
  double uncertainty = -1;
  int stop = -1;
  EXPECT_EQ(Cvt_ReadValUnc(nullptr, &value, &uncertainty, &stop), kNaN);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(uncertainty, 0);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(Cvt_ReadValUnc(text, nullptr, &uncertainty, &stop), kNaN);
  EXPECT_STREQ(text, "1.5(3)");  // untouched
  EXPECT_EQ(Cvt_ReadValUnc(text, &value, &uncertainty, nullptr), kComplete);
  EXPECT_EQ(value, 1.5);
  EXPECT_DOUBLE_EQ(uncertainty, 0.3);
}

TEST(ReplKomma, EveryCommaBecomesAPoint)
{
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"1,5", "1.5"}, {",a,,b", ".a..b"}, {"", ""}, {"1.5", "1.5"}};
  for (const auto& c : cases) {
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_EQ(Cvt_ReplKomma(text), 1) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

}  // namespace
