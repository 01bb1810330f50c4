// The plain conversions: radix dispatch, the binary digit loop, the
// formatted-input readings in three widths, the reals with a decimal comma,
// the clamped narrowing to float and the library flag.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "cvt.h"

namespace {

// Size of each writable copy of a case's text, so every case text must stay under 64 characters
// for the strcpy calls to fit.
constexpr int kTextSize = 64;

// One integer case: asInt is checked against both the int and long members, and asWord is the low
// 16 bits of the same reading, e.g. -7 gives 65529 and 70000 gives 70000 - 65536 = 4464.
struct IntCase {
  const char* text;
  std::int32_t asInt;  // the int and long members
  std::uint16_t asWord;
};

// Runs one member of each width on its own copy of the text.
template <typename F, typename G, typename H>
void ExpectReads(const char* family, F toInt, G toLong, H toWord, const IntCase* cases,
                 size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    const IntCase& c = cases[i];
    // Three separate copies, because the dispatch members upcase the text they are given, so each
    // width must still see the case as written.
    char a[kTextSize];
    char b[kTextSize];
    char w[kTextSize];
    std::strcpy(a, c.text);
    std::strcpy(b, c.text);
    std::strcpy(w, c.text);
    const std::string what = std::string(family) + " on \"" + c.text + "\"";
    EXPECT_EQ(toInt(a), c.asInt) << what << " (int)";
    EXPECT_EQ(toLong(b), c.asInt) << what << " (long)";
    EXPECT_EQ(toWord(w), c.asWord) << what << " (word)";
  }
}

// A leading b, o, d or x in either case picks the radix; any other text is read as decimal, so
// "0x1f" stops at the x and " b1011" at the b, giving 0.
TEST(PlainIntegers, RadixDispatch)
{
  const IntCase cases[] = {
      {"b1011", 11, 11},  {"O17", 15, 15},          {"D42", 42, 42}, {"x1f", 31, 31},
      {"42", 42, 42},     {" b1011", 0, 0},         {"0x1f", 0, 0},  {"-7", -7, 65529},
      {"d-7", -7, 65529}, {"xffffffff", -1, 65535}, {"B", 0, 0},     {"", 0, 0},
      {"hello", 0, 0},    {"o-1", -1, 65535},       {"b 101", 5, 5},
  };
  ExpectReads("dispatch", Cvt_ti, Cvt_tl, Cvt_tw, cases, sizeof cases / sizeof cases[0]);
}

TEST(PlainIntegers, DispatchUpcasesTheCallersText)
{
  // The whole text is upcased, including characters after the number, as "d12 abc" becoming "D12
  // ABC" shows.
  char text[] = "x1f";
  EXPECT_EQ(Cvt_tw(text), 31);
  EXPECT_STREQ(text, "X1F");
  char mixed[] = "d12 abc";
  EXPECT_EQ(Cvt_ti(mixed), 12);
  EXPECT_STREQ(mixed, "D12 ABC");
}

// Leading blanks and tabs are skipped, reading stops at the first character other than 0 or 1, and
// no sign is accepted. Bits above 32 wrap, so 2^31 reads as the int minimum with a word of 0.
TEST(PlainIntegers, Binary)
{
  const IntCase cases[] = {
      {"  101x", 5, 5},
      {"", 0, 0},
      {"\t1", 1, 1},
      {"2", 0, 0},
      {"11111111111111111", 131071, 65535},             // seventeen ones
      {"11111111111111111111111111111111", -1, 65535},  // thirty-two ones
      {"100000000000000000000000000000001", 1, 1},      // 2^32 + 1: the top bit is lost
      {"10000000000000000000000000000000", std::numeric_limits<std::int32_t>::min(), 0},  // 2^31
      {"-101", 0, 0},
  };
  ExpectReads("binary", Cvt_tbi, Cvt_tbl, Cvt_tbw, cases, sizeof cases / sizeof cases[0]);
}

// Words keep the low 16 bits, so 70000 gives 4464. A negative value beyond 64 bits holds at -2^63,
// whose low 32 bits are all zero.
TEST(PlainIntegers, Decimal)
{
  const IntCase cases[] = {
      {"70000", 70000, 4464},
      {"-1", -1, 65535},
      {"  +12abc", 12, 12},
      {"abc", 0, 0},
      {"2147483647", 2147483647, 65535},
      {"-2147483648", std::numeric_limits<std::int32_t>::min(), 0},
      // Beyond 32 bits: the low 32 bits of the 64-bit reading.
      {"4294967297", 1, 1},
      // Beyond 64 bits the reading holds at its end, 2^63 - 1.
      {"99999999999999999999999", -1, 65535},
      {"-99999999999999999999999", 0, 0},
  };
  ExpectReads("decimal", Cvt_tdi, Cvt_tdl, Cvt_tdw, cases, sizeof cases / sizeof cases[0]);
}

// Octal "40000000001" is 2^32 + 1 and keeps only 1. Hex accepts a 0X prefix, and "12345" is 74565,
// whose word is 74565 - 65536 = 9029.
TEST(PlainIntegers, OctalAndHexadecimal)
{
  const IntCase octal[] = {
      {"17", 15, 15},    {" 777", 511, 511},         {"8", 0, 0},
      {"-1", -1, 65535}, {"37777777777", -1, 65535}, {"40000000001", 1, 1},
  };
  ExpectReads("octal", Cvt_toi, Cvt_tol, Cvt_tow, octal, sizeof octal / sizeof octal[0]);
  const IntCase hex[] = {
      {"1f", 31, 31},      {"0X1F", 31, 31},        {"0x", 0, 0},
      {"g", 0, 0},         {"ffffffff", -1, 65535}, {"12345", 74565, 9029},
      {"-10", -16, 65520}, {"100000001", 1, 1},     {"fffffffffffffffffffff", -1, 65535},
  };
  ExpectReads("hexadecimal", Cvt_txi, Cvt_txl, Cvt_txw, hex, sizeof hex / sizeof hex[0]);
}

// Cvt_tdd turns every comma in the caller's text into a point and reads up to the second point, so
// "1,2,3" becomes "1.2.3" and reads 1.2. Cvt_tdf must equal that reading narrowed to float.
TEST(PlainReals, DecimalCommaOrPoint)
{
  const struct {
    const char* text;
    double value;
    const char* after;
  } cases[] = {
      {"3,25", 3.25, "3.25"},
      {"3.25", 3.25, "3.25"},
      {"abc", 0, "abc"},
      {"", 0, ""},
      {" -1,5e3", -1500, " -1.5e3"},
      {"1,2,3", 1.2, "1.2.3"},
      {"1e999", HUGE_VAL, "1e999"},
  };
  for (const auto& c : cases) {
    char text[kTextSize];
    std::strcpy(text, c.text);
    EXPECT_EQ(Cvt_tdd(text), c.value) << c.text;
    EXPECT_STREQ(text, c.after) << c.text;
    std::strcpy(text, c.text);
    EXPECT_EQ(Cvt_tdf(text), static_cast<float>(c.value)) << c.text;
  }
}

// Cvt_tdf does not clamp: a value beyond the float range becomes infinity, and one below it
// becomes zero.
TEST(PlainReals, FloatNarrowingWithoutClamping)
{
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"1e39", HUGE_VALF},       {"-1e39", -HUGE_VALF},
      {"3.4028235e38", FLT_MAX},  // rounds to the largest float
      {"1e-50", 0.0f},           {"0,5", 0.5f},
  };
  for (const auto& c : cases) {
    char text[kTextSize];
    std::strcpy(text, c.text);
    EXPECT_EQ(Cvt_tdf(text), c.value) << c.text;
  }
}

// Cvt_df keeps the sign and forces magnitudes into 1e-37 to 1e37, so 1e-40 gives 1e-37f and
// DBL_MAX gives 1e37f. Zero, including -0, stays zero, and NaN stays NaN.
TEST(PlainReals, ClampedNarrowing)
{
  const struct {
    double in;
    float out;
  } cases[] = {
      {1e-40, 1e-37f},
      {-1e40, -1e37f},
      {0.0, 0.0f},
      {1e40, 1e37f},
      {-1e-40, -1e-37f},
      {1.5, 1.5f},
      {-2.5, -2.5f},
      {DBL_MAX, 1e37f},
      {std::numeric_limits<double>::denorm_min(), 1e-37f},
      {std::numeric_limits<double>::infinity(), 1e37f},
      {-std::numeric_limits<double>::infinity(), -1e37f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cvt_df(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(std::isnan(Cvt_df(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::signbit(Cvt_df(-0.0)));
}

TEST(PlainFlag, SwitchesTheFlagAndNothingElse)
{
  // FormelFlag starts at 1, and this test sets it back to 1 at the end so it leaves the global
  // flag as it found it.
  EXPECT_EQ(FormelFlag, 1);
  EXPECT_EQ(Cvt_OffFormel(), 1);
  EXPECT_EQ(FormelFlag, 0);
  char text[] = "x1f";
  EXPECT_EQ(Cvt_tw(text), 31);
  char real[] = "3,25";
  EXPECT_EQ(Cvt_tdd(real), 3.25);
  char value[] = "1.5(3)";
  double v = 0;
  double u = 0;
  EXPECT_EQ(Cvt_tValUnc(value, &v, &u), 1);
  EXPECT_EQ(v, 1.5);
  char formatted[256];
  // Mode 0 gives fixed notation with a decimal comma: 0.0123 rounded up to two digits in units of
  // 0.001 is 13, and the value rounded to that unit is 1,235.
  EXPECT_EQ(Cvt_ValUncT(1.23456, 0.0123, formatted, 0), 1);
  EXPECT_STREQ(formatted, "1,235(13)");
  EXPECT_EQ(Cvt_OnFormel(), 1);
  EXPECT_EQ(FormelFlag, 1);
}

}  // namespace
