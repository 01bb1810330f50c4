// Cvt_ValUncT and Cvt_ReplDecPnt: the texts of the four styles, the
// rounding of the uncertainty, the fall-back to exponent notation, and the
// bounds on texts of extreme and non-finite inputs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "cvt.h"

namespace {

constexpr int kTextSize = 256;  // the buffer the report passes

struct FormatCase {
  double value;
  double uncertainty;
  int mode;
  const char* text;
  int result;
};

std::string Describe(const FormatCase& c)
{
  char buf[128];
  std::snprintf(buf, sizeof buf, "value %.17g, uncertainty %.17g, mode %d", c.value, c.uncertainty,
                c.mode);
  return buf;
}

void ExpectFormats(const FormatCase* cases, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    const FormatCase& c = cases[i];
    char text[kTextSize];
    std::memset(text, 'x', sizeof text);
    const int result = Cvt_ValUncT(c.value, c.uncertainty, text, c.mode);
    EXPECT_STREQ(text, c.text) << Describe(c);
    EXPECT_EQ(result, c.result) << Describe(c);
  }
}

TEST(ValUncT, DocumentedTable)
{
  const FormatCase cases[] = {
      {1.23456, 0.0123, 0, "1,235(13)", 1},
      {0.0812345, 0.00047, 0, "0,0812(5)", 1},
      {1234.5678, 2.5, 0, "1234,6(25)", 1},
      {1234.5678, 0.05, 0, "1234,57(5)", 1},
      {12345.6, 15, 0, "12346(15)", 1},
      {12345.6, 35, 0, "1,235(4)E+004", 0},
      {98765.4, 250, 0, "9,877(25)E+004", 0},
      {-0.5, 0.0123, 0, "-0,500(13)", 1},
      {123.456, -0.2, 0, "123,46(20)", 1},
      {3.14159, 0.00295, 0, "3,1416(30)", 1},
      {2.5, 0.0096, 0, "2,500(10)", 1},
      {1.5, 0.01204, 0, "1,500(12)", 1},
      {7.26, 1, 0, "7,3(10)", 1},
      {0, 0.0123, 0, "0,000(13)", 1},
      {5, 0, 0, "5,000000(0)", 1},
      {0, 0, 0, "0(0)", 1},
      {1.23456, 0.0123, 7, "1,235(13)", 1},
      {1.23456, 0.0123, 1, "1,235(13)E+000", 1},
      {0.0812345, 0.00047, 1, "8,12(5)E-002", 1},
      {0.01, 0.0002, 1, "1,000(20)E-002", 1},
      {5, 0, 1, "5,000000(0)E+000", 1},
      {0, 0, 1, "0(0)E+000", 1},
      {1.23456, 0.0123, 10, "1,235 0,013", 1},
      {1234.5678, 2.5, 10, "1234,6 2,5", 1},
      {12345.6, 35, 10, "1,235(4)E+004", 0},
      {5, 0, 10, "5,000000 0", 1},
      {0, 0, 10, "0 0", 1},
      {1.23456, 0.0123, 11, "1,235 0,013 E+000", 1},
      {0.0812345, 0.00047, 11, "8,12 0,05 E-002", 1},
      {12345.6, 35, 11, "1,235 0,004 E+004", 1},
      {5, 0, 11, "5,000000 0 E+000", 1},
      {0, 0, 11, "0 0 E+000", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

TEST(ValUncT, RoundingCarriesExponentsModesAndNegativeZero)
{
  const FormatCase cases[] = {
      // Leading digits exactly 10 keep two digits.
      {1.234, 0.1, 0, "1,23(10)", 1},
      {1.234, 10, 0, "1(10)", 1},
      {1.234, 0.01, 0, "1,234(10)", 1},
      // Rounding up: a remainder of a tenth of the last digit or more counts.
      {1, 0.0295, 0, "1,000(30)", 1},
      {1, 0.0295, 1, "1,000(30)E+000", 1},
      {1, 0.00285, 0, "1,0000(29)", 1},
      {1, 0.00095, 0, "1,0000(10)", 1},
      {1, 0.000905, 0, "1,0000(9)", 1},
      {1, 0.00301, 0, "1,000(3)", 1},
      {1, 0.00315, 0, "1,000(4)", 1},
      // Large uncertainties: weight 10 and more go to exponent notation, at
      // the uncertainty's exponent where the value's leading digit lies
      // right of its last digit.
      {7, 100, 0, "1(10)E+001", 0},
      {7, 100, 10, "1(10)E+001", 0},
      {5e-3, 2e3, 0, "0(20)E+002", 0},
      // A carry into a new leading digit gets one more 0, so that the last
      // digit keeps the weight of the uncertainty's.
      {99996, 35, 0, "1,0000(4)E+005", 0},
      // Exponents of three digits come from the library as they are.
      {1.5e100, 1e98, 1, "1,500(10)E+100", 1},
      {1.5e-100, 1e-102, 1, "1,500(10)E-100", 1},
      // Every mode other than 1, 10 and 11 is mode 0.
      {1.23456, 0.0123, -1, "1,235(13)", 1},
      {1.23456, 0.0123, 2, "1,235(13)", 1},
      {12345.6, 35, 12, "1,235(4)E+004", 0},
      // A negative zero counts as zero where the text is fixed by the mode;
      // with digits it is printed as the library prints it, like any value
      // that rounds to zero from below.
      {-0.0, 0, 0, "0(0)", 1},
      {-0.0, 0, 11, "0 0 E+000", 1},
      {-0.0, 0.0123, 0, "-0,000(13)", 1},
      {-0.0001, 0.0123, 0, "-0,000(13)", 1},
      {-5, 0, 1, "-5,000000(0)E+000", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

// The leading-digit exponent of the value is exact: a value a unit in the
// last place below a power of ten belongs to the decade below it, where
// floor(log10(x)) rounds it up into the next. Its mantissa then rounds up
// into that power and gets one more 0: the last digit keeps its weight.
TEST(ValUncT, ValueExponentNextToPowersOfTen)
{
  const double below1000 = std::nextafter(1000.0, 0.0);
  const double below01 = std::nextafter(0.1, 0.0);
  const FormatCase cases[] = {
      {1000.0, 1, 1, "1,0000(10)E+003", 1},
      {below1000, 1, 1, "1,0000(10)E+003", 1},  // 999.99...: ev 2, k 3, carries
      {below1000, 1, 11, "1,0000 0,0010 E+003", 1},
      {0.1, 0.001, 11, "1,000 0,010 E-001", 1},
      {below01, 0.001, 11, "1,000 0,010 E-001", 1},
      {1e23, 1e21, 1, "1,000(10)E+023", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

// The same over every decade: the double nearest 10^n (the literal 1En)
// has the exponent n, the double just below it n - 1. With the uncertainty
// 2.5 * 10^(n-3) (two digits, last digit of weight 10^(n-4)) the mantissa
// of 1En gets four decimals; that of the double below gets three, rounds up
// into 10^n and gets a fourth 0. With 2.5 * 10^(n-18) (last digit 10^(n-19))
// 1En gets 19 decimals, which show it as 9,99...E(n-1) where the double lies
// below 10^n: then it gets 18, and in every case the last digit printed
// weighs 10^(n-19) (for uncertainties that are normal doubles: a denormal
// has too few bits for its two digits).
TEST(ValUncT, ValueExponentInEveryDecade)
{
  for (int n = -304; n <= 308; ++n) {
    char literal[16];
    std::snprintf(literal, sizeof literal, "1e%d", n);
    const double x = std::strtod(literal, nullptr);
    const double below = std::nextafter(x, 0.0);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%03d", n < 0 ? '-' : '+', n < 0 ? -n : n);
    char text[kTextSize];
    Cvt_ValUncT(x, x * 0.0025, text, 1);
    EXPECT_EQ(std::string(text), std::string("1,0000(25)") + exponent) << literal;
    Cvt_ValUncT(below, x * 0.0025, text, 1);
    EXPECT_EQ(std::string(text), std::string("1,0000(25)") + exponent) << "below " << literal;

    if (n < -290)
      continue;
    Cvt_ValUncT(x, x * 2.5e-18, text, 1);
    const std::string fine = text;
    const size_t comma = fine.find(',');
    const size_t open = fine.find('(');
    const size_t e = fine.find('E');
    ASSERT_TRUE(comma != std::string::npos && open != std::string::npos && e != std::string::npos)
        << fine;
    const int decimals = static_cast<int>(open - comma - 1);
    const int printed = std::atoi(fine.c_str() + e + 1);
    EXPECT_EQ(printed - decimals, n - 19) << literal << ": " << fine;
    EXPECT_EQ(fine.substr(open), "(25)" + fine.substr(e)) << literal << ": " << fine;
  }
}

// The digits in parentheses count units of the last mantissa digit, and
// that digit weighs 10^e, the weight of the uncertainty's last digit: the
// value's leading digit right of it (the form at the uncertainty's
// exponent), a mantissa carried into the next power of ten (one more 0), a
// value printed as 9,99... just below its own power (one decimal fewer),
// and mode 11's uncertainty at the power of ten printed.
TEST(ValUncT, DigitsCountUnitsOfTheLastMantissaDigit)
{
  const FormatCase cases[] = {
      {5, 350, 0, "0(4)E+002", 0},
      {12, 350, 0, "0(4)E+002", 0},
      {60, 350, 0, "1(4)E+002", 0},
      {7, 100, 0, "1(10)E+001", 0},
      {7, 100, 10, "1(10)E+001", 0},
      {5e-3, 2e3, 0, "0(20)E+002", 0},
      {1e-5, 1e-3, 1, "0(10)E-004", 1},
      {0.8853, 1e16, 0, "0(10)E+015", 0},
      {1e-300, 1e300, 0, "0(10)E+299", 0},
      {0, 350, 0, "0(4)E+002", 0},
      {-6.08e-14, 123835, 0, "-0(13)E+004", 0},
      {99996, 35, 0, "1,0000(4)E+005", 0},
      {96, 35, 0, "1,0(4)E+002", 0},
      {1e23, 1e6, 1, "9,99999999999999916(10)E+022", 1},
      {1e23, 1e9, 1, "1,000000000000000(10)E+023", 1},  // one fewer carries: one more 0
      {99996, 35, 11, "1,0000 0,0004 E+005", 1},
      {9.6, 35, 11, "1 4 E+001", 1},
      {96, 350, 11, "1 4 E+002", 1},
      {1e23, 1e6, 11, "9,99999999999999916 0,00000000000000010 E+022", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

// Not a finite number: the text names it, in place of the number, and the
// layout is that of the mode.
TEST(ValUncT, NonFiniteInputs)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FormatCase cases[] = {
      {inf, 0, 0, "inf(0)", 1},
      {-inf, 0, 0, "-inf(0)", 1},
      {nan, 0, 0, "nan(0)", 1},
      {-nan, 0, 0, "nan(0)", 1},
      {inf, 0, 1, "inf(0)E+000", 1},
      {inf, 0, 10, "inf 0", 1},
      {inf, 0, 11, "inf 0 E+000", 1},
      {inf, 0.0123, 0, "inf(13)", 1},
      {-inf, 0.0123, 1, "-inf(13)E+000", 1},
      {nan, 0.0123, 10, "nan 0,013", 1},
      {inf, 0.0123, 11, "inf 0,013 E+000", 1},
      {1.5, inf, 0, "1,500000(inf)", 1},
      {1.5, -inf, 1, "1,500000(inf)E+000", 1},
      {1.5, nan, 10, "1,500000 nan", 1},
      {1.5, nan, 11, "1,500000 nan E+000", 1},
      {0, inf, 0, "0(inf)", 1},
      {0, nan, 1, "0(nan)E+000", 1},
      {0, inf, 10, "0 inf", 1},
      {0, inf, 11, "0 inf E+000", 1},
      {nan, inf, 0, "nan(inf)", 1},
      {inf, nan, 1, "inf(nan)E+000", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

// Texts that would not fit 256 characters fall back to the concise exponent
// form, with result 0. Huge ratios of value and uncertainty need no long
// text where the value's leading digit lies right of the uncertainty's last
// digit: the form at the uncertainty's exponent is short in every mode.
TEST(ValUncT, TooLongForTheBuffer)
{
  const FormatCase cases[] = {
      {1e250, 0, 0, "1,000000(0)E+250", 0}, {-1e250, 0, 10, "-1,000000(0)E+250", 0},
      {1e250, 0, 1, "1,000000(0)E+250", 1}, {1e250, 0, 11, "1,000000 0 E+250", 1},
      {1e-10, 1e250, 11, "0 10 E+249", 1},  {1e-300, 1e300, 0, "0(10)E+299", 0},
      {1e-300, 1e300, 1, "0(10)E+299", 1},
  };
  ExpectFormats(cases, sizeof cases / sizeof cases[0]);
}

// The value of 1e250 with uncertainty 1 needs 253 characters and the
// parentheses; the concise exponent form then keeps at most 240 mantissa
// decimals (the library's digits of the double, which are not all zeros),
// and the digits in parentheses are the uncertainty in units of the last of
// them, rounded up, at least 1. Mode 11 falls back to the same text.
TEST(ValUncT, HugeValueWithSmallUncertaintyKeepsCappedMantissa)
{
  char text[kTextSize];
  char expected[kTextSize];
  // The double 1e250 lies below 10^250: its 240-decimal mantissa is
  // 9.99...E+249 (the library's rounding), its last digit weighs 10^9.
  std::snprintf(expected, sizeof expected, "%.240E", 1e250);
  std::string mantissa(expected, std::strchr(expected, 'E'));
  mantissa[1] = ',';
  for (int mode : {0, 1, 11}) {
    EXPECT_EQ(Cvt_ValUncT(1e250, 1, text, mode), mode == 1 ? 1 : 0) << mode;
    EXPECT_EQ(std::string(text), mantissa + "(1)E+249") << mode;
    EXPECT_EQ(std::strlen(text), 250u) << mode;
  }
  // 1 +- 1E-250: 240 zeros, the last weighs 1E-240, the uncertainty is
  // 1E-10 of it: one unit.
  EXPECT_EQ(Cvt_ValUncT(1, 1e-250, text, 1), 1);
  EXPECT_EQ(std::string(text), "1," + std::string(240, '0') + "(1)E+000");
  // -5E-20 +- 3E-266: 246 decimals and the sign do not fit; the last of
  // 240 weighs 1E-260, and 3E-266 is far below one unit of it.
  std::snprintf(expected, sizeof expected, "%.240E", -5e-20);
  std::string negative(expected, std::strchr(expected, 'E'));
  negative[2] = ',';
  EXPECT_EQ(Cvt_ValUncT(-5e-20, 3e-266, text, 1), 1);
  EXPECT_EQ(std::string(text), negative + "(1)E-020");
}

// Texts that still fit are written in full, up to the last character.
TEST(ValUncT, LongestFixedTextsStillFit)
{
  char text[kTextSize];
  // 2^800 with zero uncertainty: 241 digits, 7 for ",000000", 3 for "(0)"
  // make 251 characters.
  EXPECT_EQ(Cvt_ValUncT(std::ldexp(1.0, 800), 0, text, 0), 1);
  EXPECT_EQ(std::strlen(text), 251u);
  EXPECT_STREQ(text + 241, ",000000(0)");
  // 2^830 needs 250 digits and 10 more characters: exponent form.
  EXPECT_EQ(Cvt_ValUncT(std::ldexp(1.0, 830), 0, text, 0), 0);
  EXPECT_STREQ(text, "7,159726(0)E+249");
  // Value 1, uncertainty 1e-250: 250 decimals would not fit with the
  // parentheses; 1e-240 does (2 + 241 + 4 = 247 characters).
  EXPECT_EQ(Cvt_ValUncT(1, 1e-240, text, 0), 1);
  EXPECT_EQ(std::strlen(text), 247u);
  EXPECT_STREQ(text + 243, "(10)");
  // 1e-248: "1," + 249 decimals + "(10)" is 255 characters, the most that
  // fit; one decimal more falls back.
  EXPECT_EQ(Cvt_ValUncT(1, 1e-248, text, 0), 1);
  EXPECT_EQ(std::strlen(text), 255u);
  // Its 240 decimals end at 1e-240, of which 1e-249 is less than a unit.
  EXPECT_EQ(Cvt_ValUncT(1, 1e-249, text, 0), 0);
  EXPECT_EQ(std::strlen(text), 250u);
  EXPECT_STREQ(text + 242, "(1)E+000");
}

// The concise exponent form keeps all its mantissa decimals while it fits:
// 1e243 with the uncertainty 1 needs 244 decimals, "1," + 244 + "(10)" +
// "E+243" is 255 characters. Only 1e244 (256 characters) is cut to 240,
// whose last weighs 1E+4: the uncertainty 1 is one unit of it.
TEST(ValUncT, LongestExponentFormsStillFit)
{
  char text[kTextSize];
  char expected[kTextSize + 16];
  EXPECT_EQ(Cvt_ValUncT(1e243, 1, text, 1), 1);
  std::snprintf(expected, sizeof expected, "%.244E", 1e243);
  std::string mantissa(expected, std::strchr(expected, 'E'));
  mantissa[1] = ',';
  EXPECT_EQ(std::string(text), mantissa + "(10)E+243");
  EXPECT_EQ(std::strlen(text), 255u);
  EXPECT_EQ(Cvt_ValUncT(1e244, 1, text, 1), 1);
  EXPECT_EQ(std::strlen(text), 250u);
  EXPECT_STREQ(text + 242, "(1)E+244");
}

// Extreme inputs in every mode into a buffer of exactly 256 bytes: under the
// sanitizer build any write beyond it is an error; the text must end inside
// the buffer, hold no decimal point, and a result of 0 only ever comes with
// an exponent text.
TEST(ValUncT, ExtremeInputsStayInsideTheBuffer)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double denormal = std::numeric_limits<double>::denorm_min();
  const double values[] = {1e308,     -1e308,   DBL_MAX,    -DBL_MAX, 1e-308, DBL_MIN, denormal,
                           -denormal, 2.5e-320, -0.0,       0.0,      inf,    -inf,    nan,
                           1e-300,    1.0,      123456.789, 1e250,    1e-250};
  const double uncertainties[] = {0.0,      1e300,        1e308,        DBL_MAX,  1e-300, 1e-308,
                                  denormal, 2 * denormal, 3 * denormal, 2.5e-320, inf,    nan,
                                  1.0,      1e-20,        0.0123,       1e250,    1e-250};
  const int modes[] = {0, 1, 10, 11, 5};
  for (double v : values) {
    for (double u : uncertainties) {
      for (int mode : modes) {
        char* text = new char[kTextSize];  // exact size, so overruns are seen
        const int result = Cvt_ValUncT(v, u, text, mode);
        const FormatCase c{v, u, mode, "", result};
        const void* nul = std::memchr(text, '\0', kTextSize);
        ASSERT_NE(nul, nullptr) << Describe(c);
        const std::string s(text);
        EXPECT_FALSE(s.empty()) << Describe(c);
        EXPECT_EQ(s.find('.'), std::string::npos) << Describe(c) << ": " << s;
        EXPECT_TRUE(result == 1 || (result == 0 && s.find('E') != std::string::npos))
            << Describe(c) << ": " << s;
        delete[] text;
      }
    }
  }
}

TEST(ReplDecPnt, EveryPointBecomesAComma)
{
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"1.5", "1,5"}, {"a.b.c.", "a,b,c,"}, {"", ""}, {"1,5", "1,5"}, {"..", ",,"}};
  for (const auto& c : cases) {
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_EQ(Cvt_ReplDecPnt(text), 1) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

}  // namespace
