// The texts the writers share: every JSON escape, XML's, CSV quoting, the
// UTF-8 check, full-precision and concise numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "text_format.h"

using namespace table;

namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(JsonString, EscapesWhatJsonCannotHoldAndKeepsWellFormedUtf8)
{
  const TextCase cases[] = {
      {"Fe-55", "\"Fe-55\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"/", "\"/\""},
      {std::string("\b\f\n\r\t", 5), "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"\x7f", "\"\\u007f\""},
      {"\xc3\xa4", "\"\xc3\xa4\""},                              // a-umlaut, two bytes
      {"\xe2\x80\xb2", "\"\xe2\x80\xb2\""},                      // prime, three bytes
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},              // four bytes
      {"\xe4", "\"\\ufffd\""},                                   // Latin-1 a-umlaut alone
      {"\xc3", "\"\\ufffd\""},                                   // a sequence cut short
      {"\x80x", "\"\\ufffdx\""},                                 // a continuation byte alone
      {"\xc0\x80", "\"\\ufffd\\ufffd\""},                        // overlong NUL
      {"\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\""},             // overlong "/"
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
      {"\xff", "\"\\ufffd\""},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(JsonString(c.in), c.out) << c.out;
}

TEST(JsonNumber, FullPrecisionAndNullForWhatJsonCannotWrite)
{
  EXPECT_EQ(JsonNumber(0.1), "0.10000000000000001");
  EXPECT_EQ(JsonNumber(-0.0), "-0");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::nan("")), "null");
  // Read back, every full-precision text is the same double.
  for (double x : {0.1, 1.0 / 3, 2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308, 0.8853})
    EXPECT_EQ(std::strtod(FullNumber(x).c_str(), nullptr), x) << FullNumber(x);
  // The same text as "%.17g" (and "%.4f" for energies), on doubles of every size.
  std::srand(13);
  for (int i = 0; i < 100000; ++i) {
    double x = std::ldexp(static_cast<double>(std::rand()) / RAND_MAX, std::rand() % 2100 - 1050);
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.17g", x);
    ASSERT_EQ(FullNumber(x), printed);
    std::snprintf(printed, sizeof printed, "%.4f", x);
    ASSERT_EQ(Kev(x), printed);
  }
  // The sizes a batch writes most, from 1e-17 to 1e18, where the digits come
  // by an exact integer product: random mantissas, the doubles on either
  // side of each power of ten and of values that round up to one, integers.
  for (int i = 0; i < 200000; ++i) {
    double x = (std::rand() + 1.0) / RAND_MAX * std::pow(10.0, std::rand() % 36 - 18);
    if (i % 3 == 0)
      x = std::nextafter(std::pow(10.0, i % 36 - 18), i % 2 ? 0.0 : 1e300);
    if (i % 5 == 0)
      x = std::nextafter(0.99999999999999999 * std::pow(10.0, i % 36 - 18), 1e300);
    if (i % 7 == 0)
      x = std::floor(x * 1e17);
    x = i % 2 ? -x : x;
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.17g", x);
    ASSERT_EQ(FullNumber(x), printed);
  }
  for (double x : {0.0, -0.0, 1.0, 0.5, 1e16, 1e17, 99999999999999999.0, 1e-5, 0.0001})
    EXPECT_EQ(FullNumber(x), [x] {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.17g", x);
      return std::string(printed);
    }());
  EXPECT_EQ(FullNumber(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(FullNumber(-std::nan("")), "nan");
}

TEST(CsvField, QuotedOnlyWhereAFieldNeedsIt)
{
  const TextCase cases[] = {
      {"Fe-55", "Fe-55"},
      {"", ""},
      {"Fe 55; DDEP", "Fe 55; DDEP"},
      {"Fe-55, DDEP", "\"Fe-55, DDEP\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"\xe4", "\xe4"},  // bytes pass as they are: CSV has no escapes for them
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

TEST(XmlText, ReferencesForMarkupAndNoByteXmlForbids)
{
  const TextCase cases[] = {
      {"Fe-55 (Z 25)", "Fe-55 (Z 25)"},
      {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&apos;"},
      {std::string("\x01\x7f\t", 3), "??\t"},
      {"\xce\xb1", "\xce\xb1"},
      {"\xe4", "&#xfffd;"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(XmlText(c.in), c.out) << c.out;
}

TEST(Concise, TheClassicNotationWithADecimalPoint)
{
  EXPECT_EQ(Concise(16.57, 0.27), "16.57(27)");
  EXPECT_EQ(Concise(0, 0), "0(0)");
  EXPECT_EQ(Concise(12350, 40), "1.235(4)E+004");
  EXPECT_EQ(Kev(5.8987), "5.8987");
}

}  // namespace
