// The numbers of ENSDF cards: value and uncertainty fields, the uncertainty
// keywords, and the quantities of continuation records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ensdf_local.h"

namespace {

// The double strtod gives for a decimal text: the reference every field
// must meet exactly.
double D(const char* text) { return std::strtod(text, nullptr); }

// 10^p as the library's pow gives it while the program runs (which the
// reader uses beyond the exact powers of ten; a constant would be folded
// by the compiler, correctly rounded, and may differ in the last bit).
double RuntimePower(int p)
{
  volatile double exponent = p;
  return std::pow(10.0, exponent);
}

struct FieldCase {
  const char* value;        // the value columns
  const char* uncertainty;  // the uncertainty columns
  int status;
  double expectedValue;
  double expectedUncertainty;
  int kind;
};

TEST(EnsdfField, ValueAndUncertaintyInUnitsOfTheLastDigit)
{
  const double rootThree = std::sqrt(3.0);
  const FieldCase cases[] = {
      {"6.63    ", " 6", FieldRead, D("6.63"), D("6e-2"), UncertaintyStated},
      {"1.3E-7  ", " 1", FieldRead, D("1.3E-7"), D("1e-8"), UncertaintyStated},
      {"100     ", "  ", FieldRead, 100, 0, UncertaintyStated},
      {"  35.4922 ", "5 ", FieldRead, D("35.4922"), D("5e-4"), UncertaintyStated},
      {".5      ", "2 ", FieldRead, 0.5, D("0.2"), UncertaintyStated},
      {"12.     ", " 3", FieldRead, 12, 3, UncertaintyStated},
      {"-0.085  ", "12", FieldRead, D("-0.085"), D("0.012"), UncertaintyStated},
      {"+1.5E+2 ", "15", FieldRead, 150, 150, UncertaintyStated},  // units of 0.1E+2
      {"0.123456789012345678", "12", FieldRead, D("0.123456789012345678"), D("12e-18"),
       UncertaintyStated},
      {"1.23E-300", "4", FieldRead, D("1.23E-300"), D("4e-302"), UncertaintyStated},
      {"0.2     ", "LT", FieldKeyword, D("0.2"), D("0.2") / rootThree, UncertaintyUpperLimit},
      {"0.2     ", "le", FieldKeyword, D("0.2"), D("0.2") / rootThree, UncertaintyUpperLimit},
      {"5       ", "GT", FieldKeyword, 5, 5 / rootThree, UncertaintyLowerLimit},
      {"5       ", "GE", FieldKeyword, 5, 5 / rootThree, UncertaintyLowerLimit},
      {"0.5     ", "AP", FieldKeyword, 0.5, 0.25, UncertaintyApproximate},
      {"-0.5    ", "CA", FieldKeyword, -0.5, 0.25, UncertaintyCalculated},
      {"3.0     ", "SY", FieldKeyword, 3, 1.5, UncertaintySystematics},
      {"1.23    ", "+12-8 ", FieldKeyword, D("1.23"), D("0.12"), UncertaintyAsymmetric},
      {"1.23    ", "-8+12 ", FieldKeyword, D("1.23"), D("0.12"), UncertaintyAsymmetric},
      {"        ", "  ", FieldBlank, 0, 0, UncertaintyStated},
      {"        ", " 5", FieldBlank, 0, 0, UncertaintyStated},
      {"6.6A    ", " 6", FieldNotANumber, 0, 0, UncertaintyStated},
      {"6.6 3   ", " 6", FieldNotANumber, 0, 0, UncertaintyStated},
      {"1E99999 ", "  ", FieldNotANumber, 0, 0, UncertaintyStated},
      {"1.0E400 ", "  ", FieldNotANumber, 0, 0, UncertaintyStated},
      {"E5      ", "  ", FieldNotANumber, 0, 0, UncertaintyStated},
      {"1.5E    ", "  ", FieldNotANumber, 0, 0, UncertaintyStated},
      {"6.63    ", "X5", FieldBadUncertainty, D("6.63"), 0, UncertaintyStated},
      {"6.63    ", "+5", FieldBadUncertainty, D("6.63"), 0, UncertaintyStated},
  };
  for (const FieldCase& c : cases) {
    EnsdfNumber n;
    int status = EnsdfReadField(c.value, static_cast<int>(std::strlen(c.value)), c.uncertainty,
                                static_cast<int>(std::strlen(c.uncertainty)), &n);
    SCOPED_TRACE(std::string("\"") + c.value + "\" \"" + c.uncertainty + "\"");
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(n.present,
              c.status == FieldRead || c.status == FieldKeyword || c.status == FieldBadUncertainty);
    EXPECT_EQ(n.value, c.expectedValue);
    EXPECT_EQ(n.uncertainty, c.expectedUncertainty);
    EXPECT_EQ(n.kind, c.kind);
  }
}

// The shown text is what a message quotes: value and uncertainty as written.
TEST(EnsdfField, ShownAsWritten)
{
  const struct {
    const char* value;
    const char* uncertainty;
    const char* shown;
  } cases[] = {{" 6.63  ", " 6", "6.63(6)"},
               {"0.2", "LT", "0.2 LT"},
               {"1.23", "+12-8", "1.23 +12-8"},
               {"100", "", "100"},
               {"6.6A", "6", "6.6A"}};
  for (const auto& c : cases) {
    EnsdfNumber n;
    EnsdfReadField(c.value, static_cast<int>(std::strlen(c.value)), c.uncertainty,
                   static_cast<int>(std::strlen(c.uncertainty)), &n);
    EXPECT_EQ(EnsdfShown(n), c.shown) << c.value;
  }
}

// Plain decimals are read by a short way and everything else by the
// general one: on both sides of where they part (15 digits, an exponent,
// a text too long to show whole) the number, its last digit and its text
// must be the same as the general way gives.
TEST(EnsdfField, PlainDecimalsAtTheBorderOfTheShortWay)
{
  const struct {
    const char* value;
    const char* uncertainty;
    double expected;
    double digit;
    double expectedUncertainty;
    const char* shown;
  } cases[] = {
      {"123456789012345", "", D("123456789012345"), 1, 0, "123456789012345"},
      {"1234567890123456", "", D("1234567890123456"), 1, 0, "1234567890123456"},
      {"0.00000000000001", "7", D("1e-14"), D("1e-14"), D("7e-14"), "0.00000000000001(7)"},
      {"0000000000000001.5", "", 1.5, D("0.1"), 0, "0000000000000001.5"},
      {"1.5E0", "2", 1.5, D("0.1"), D("0.2"), "1.5E0(2)"},
      {"-0", "", -0.0, 1, 0, "-0"},
      {"+5", "1", 5, 1, 1, "+5(1)"},
      {"6.63", "123456789012345", D("6.63"), D("0.01"), D("123456789012345e-2"),
       "6.63(123456789012345)"},
      {"6.63", "1234567890123456", D("6.63"), D("0.01"), D("1234567890123456e-2"),
       "6.63(1234567890123456)"},
      {"6.63", "12345678901234567890", D("6.63"), D("0.01"), D("12345678901234567890e-2"),
       "6.63(123456789012345678"},
      {"   12.345", "  12  ", D("12.345"), D("0.001"), D("0.012"), "12.345(12)"},
      {"2.34E-3", "4", D("2.34E-3"), D("1e-5"), D("4e-5"), "2.34E-3(4)"},
      {"1.5E-21", "3", D("1.5E-21"), D("1e-22"), D("3e-22"), "1.5E-21(3)"},
      {"1.5E-22", "3", D("1.5E-22"), RuntimePower(-23), D("3e-23"), "1.5E-22(3)"},
      {"1E22", "", D("1E22"), D("1E22"), 0, "1E22"},
      {"1E23", "2", D("1E23"), RuntimePower(23), D("2E23"), "1E23(2)"},
      {"5e+0010", "", 5e10, 1e10, 0, "5e+0010"},
  };
  for (const auto& c : cases) {
    EnsdfNumber n;
    int status = EnsdfReadField(c.value, static_cast<int>(std::strlen(c.value)), c.uncertainty,
                                static_cast<int>(std::strlen(c.uncertainty)), &n);
    SCOPED_TRACE(std::string("\"") + c.value + "\" \"" + c.uncertainty + "\"");
    EXPECT_EQ(status, FieldRead);
    EXPECT_EQ(n.value, c.expected);
    EXPECT_EQ(std::signbit(n.value), std::signbit(c.expected));
    EXPECT_EQ(n.digit, c.digit);
    EXPECT_EQ(n.uncertainty, c.expectedUncertainty);
    EXPECT_EQ(EnsdfShown(n), c.shown);
  }
}

// The unit of the last digit is 1 / 10^k exactly as a division gives it,
// for every number of decimals a double's exact powers reach.
TEST(EnsdfField, LastDigitIsTheDividedPowerOfTen)
{
  for (int decimals = 0; decimals <= 14; ++decimals) {
    std::string text = "0." + std::string(static_cast<std::size_t>(decimals), '0') + "1";
    EnsdfNumber n;
    ASSERT_EQ(EnsdfReadField(text.data(), static_cast<int>(text.size()), nullptr, 0, &n),
              FieldRead);
    volatile double power = std::pow(10.0, decimals + 1);  // exact, divided at run time
    EXPECT_EQ(n.digit, 1 / power) << text;
    EXPECT_EQ(n.value, D(text.c_str())) << text;
  }
  for (int decimals = 15; decimals <= 22; ++decimals) {  // past the short way's digits
    std::string text = "1E-" + std::to_string(decimals);
    EnsdfNumber n;
    ASSERT_EQ(EnsdfReadField(text.data(), static_cast<int>(text.size()), nullptr, 0, &n),
              FieldRead);
    volatile double power = std::pow(10.0, decimals);
    EXPECT_EQ(n.digit, 1 / power) << text;
  }
}

// The concise notation of the notes: two digits of uncertainty, printf's
// rounding of ties to even, an exponent for very small or large numbers,
// six significant digits without an uncertainty, and a text too long for
// its buffer cut as printf cuts it.
TEST(EnsdfConcise, AsPrintfWritesIt)
{
  const struct {
    double value, uncertainty;
    const char* text;
  } cases[] = {
      {0.8853, 0.0016, "0.8853(16)"},
      {0.125, 0.1, "0.12(10)"},
      {2.5, 10, "2(10)"},
      {-0.0001, 0.5, "-0.00(50)"},
      {1234567, 89, "1.234567(89)e6"},
      {0.000123, 0.0000045, "1.230(45)e-4"},
      {0.0001234567, 0, "0.000123457"},
      {1e-5, 0, "1e-05"},
      {123456789, 0, "1.23457e+08"},
      {0.5, 0.00998, "0.500(10)"},
      {-3.75e-12, 2.5e-13, "-3.75(25)e-12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EnsdfConcise(c.value, c.uncertainty), c.text) << c.value << " " << c.uncertainty;
  const std::string cut = EnsdfConcise(1e5, 1e-300);
  EXPECT_EQ(cut.size(), static_cast<std::size_t>(kExactNumberSize * 2 - 1));
  EXPECT_EQ(cut.substr(0, 10), "100000.000");
}

struct QuantityCase {
  const char* text;
  int count;
  const char* name;  // of the first quantity
  int status;
  double value;
  double uncertainty;
  int kind;
};

TEST(EnsdfContinuation, QuantitiesSplitAtDollarWithRelationsAndKeywords)
{
  const double rootThree = std::sqrt(3.0);
  const QuantityCase cases[] = {
      {"CK=0.8853   16$CL=0.0983   13$CM=0.0163    8", 3, "CK", FieldRead, D("0.8853"), D("16e-4"),
       UncertaintyStated},
      {"  KC=11.70    17  ", 1, "KC", FieldRead, D("11.70"), D("0.17"), UncertaintyStated},
      {"CK=0.88", 1, "CK", FieldRead, D("0.88"), 0, UncertaintyStated},
      {"CK<0.1", 1, "CK", FieldKeyword, D("0.1"), D("0.1") / rootThree, UncertaintyUpperLimit},
      {"CK<=0.1$CL=0.9", 2, "CK", FieldKeyword, D("0.1"), D("0.1") / rootThree,
       UncertaintyUpperLimit},
      {"CK LT 0.1", 1, "CK", FieldKeyword, D("0.1"), D("0.1") / rootThree, UncertaintyUpperLimit},
      {"MR>2", 1, "MR", FieldKeyword, 2, 2 / rootThree, UncertaintyLowerLimit},
      {"KC AP 0.02", 1, "KC", FieldKeyword, D("0.02"), D("0.01"), UncertaintyApproximate},
      {"KC=0.02 CA", 1, "KC", FieldKeyword, D("0.02"), D("0.01"), UncertaintyCalculated},
      {"MR=-0.3 +2-1", 1, "MR", FieldKeyword, D("-0.3"), D("0.2"), UncertaintyAsymmetric},
      {"KC=1.2 3 4", 1, "KC", FieldBadUncertainty, D("1.2"), 0, UncertaintyStated},
      {"CK<0.1 2", 1, "CK", FieldBadUncertainty, D("0.1"), D("0.1") / rootThree,
       UncertaintyUpperLimit},
      {"KC=1.2X", 1, "KC", FieldNotANumber, 0, 0, UncertaintyStated},
      {"KC:1.2", 1, "KC:1.2", FieldBlank, 0, 0, UncertaintyStated},
      {"FLAG", 1, "FLAG", FieldBlank, 0, 0, UncertaintyStated},
      {"KC 1.2", 1, "KC", FieldNotANumber, 0, 0, UncertaintyStated},
      {"$$ $", 0, "", FieldBlank, 0, 0, UncertaintyStated},
  };
  for (const QuantityCase& c : cases) {
    EnsdfQuantity q[kMaxQuantities];
    bool more = true;
    int count = EnsdfReadQuantities(c.text, static_cast<int>(std::strlen(c.text)),
                                    EnsdfEveryQuantity, q, kMaxQuantities, &more);
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(more);
    ASSERT_EQ(count, c.count);
    if (count == 0)
      continue;
    EXPECT_STREQ(q[0].name, c.name);
    EXPECT_EQ(q[0].status, c.status);
    EXPECT_EQ(q[0].number.value, c.value);
    EXPECT_EQ(q[0].number.uncertainty, c.uncertainty);
    EXPECT_EQ(q[0].number.kind, c.kind);
  }
}

TEST(EnsdfContinuation, MorePiecesThanRoomAreSaid)
{
  std::string text;
  for (int i = 0; i < kMaxQuantities + 2; ++i)
    text += "A=1$";
  EnsdfQuantity q[kMaxQuantities];
  bool more = false;
  EXPECT_EQ(EnsdfReadQuantities(text.data(), static_cast<int>(text.size()), EnsdfEveryQuantity, q,
                                kMaxQuantities, &more),
            kMaxQuantities);
  EXPECT_TRUE(more);
}

// Names the caller does not want are passed over unread, bad numbers too.
TEST(EnsdfContinuation, UnwantedNamesAreNotRead)
{
  const char text[] = "FL=123$KC=1.2 3$XX=garbage$LC=0.5";
  auto wanted = [](const char* name, int length) { return length == 2 && name[1] == 'C' ? 7 : -1; };
  EnsdfQuantity q[kMaxQuantities];
  bool more = true;
  ASSERT_EQ(EnsdfReadQuantities(text, static_cast<int>(sizeof text - 1), wanted, q, kMaxQuantities,
                                &more),
            2);
  EXPECT_STREQ(q[0].name, "KC");
  EXPECT_EQ(q[0].index, 7);
  EXPECT_STREQ(q[1].name, "LC");
  EXPECT_EQ(q[1].number.value, 0.5);
}

}  // namespace
