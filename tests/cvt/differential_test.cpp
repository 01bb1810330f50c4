// Differential tests of the number conversions: each conversion is checked
// against a short second implementation that takes the documented steps one
// by one with the standard library conversions they name (sscanf "%lG",
// "%lf", "%d", "%o", "%x", snprintf "%.*lf", "%.*lE", the standard power
// function), on many seeded random inputs. The parse's report of how it read
// a token is checked against how far those conversions read ("%n"). The production code reads and
// writes numbers its own way (strtod, a table of powers, bounded appends);
// wherever it drifts from the steps, these tests show the input.
//
// The references call only the string and tokenizer libraries, never the
// conversions they check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cvt.h"
#include "str.h"
#include "textin.h"
#include "texts.h"

namespace {

using testsupport::Hex;

constexpr int kLineSize = 256;  // the readers' line buffer
constexpr int kTextSize = 256;  // the report's number buffer
constexpr int kWide = 4096;     // the references' own buffers: no text is cut

// Deterministic choices on top of one seeded generator (the same sequence
// with every standard library).
struct Dice {
  std::mt19937_64 gen;
  explicit Dice(std::uint64_t seed) : gen(seed) {}
  int Below(int n) { return static_cast<int>(gen() % static_cast<std::uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  double Unit() { return static_cast<double>(gen() >> 11) * 0x1p-53; }  // [0, 1)
  template <size_t N>
  const char* Pick(const char* const (&list)[N])
  {
    return list[Below(static_cast<int>(N))];
  }
};

// The same double, or both not a number: a sign of zero or a last bit that
// differs is a difference.
bool SameDouble(double a, double b)
{
  if (std::isnan(a) && std::isnan(b))
    return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------------------
// Value(uncertainty) parsing.

// Where "%lG" or "%lf" consumed n characters of s but the number ends
// before them: a dangling exponent marker ("1.5e", "1e+", "0x1p") or a
// hexadecimal prefix with no digit ("0x."), which the formatted input of
// this writing swallows and the number does not use.
bool Dangling(const char* s, int n)
{
  if (n <= 0)
    return false;
  const char last = s[n - 1];
  if (last != '\0' && std::strchr("eEpPxX", last) != nullptr)
    return true;
  if ((last == '+' || last == '-') && n >= 2)
    return Dangling(s, n - 1);
  return last == '.' && n >= 2 && (s[n - 2] == 'x' || s[n - 2] == 'X');
}

// The steps of the parse, literally, on a token as it is given, with the
// conversions the notation names; each with "%n", to see how far it read:
// how the token was read (the flags of Cvt_ReadValUnc) and where reading
// stopped. *compareStop is false where a conversion swallowed text that its
// number does not use (see Dangling).
int RefReadValUnc(char* token, double* value, double* uncertainty, int* stop, bool* compareStop)
{
  *value = 0;
  *uncertainty = 0;
  *compareStop = true;
  const int length = Str_Cmpr(token, token);
  for (char* c = token; *c != '\0'; ++c) {
    if (*c == ',')
      *c = '.';
  }
  int status = 0;
  int first = length;
  bool scaled = false;
  int n = 0;
  const int atE = Str_Index(token, "E");
  if (atE > 0) {
    token[atE] = '\0';
    int used = 0;
    if (std::sscanf(token + atE + 1, "%d%n", &n, &used) != 1) {
      n = 0;  // no integer: no scaling
      first = std::min(first, atE);
    } else if (token[atE + 1 + used] != '\0') {
      first = std::min(first, atE + 1 + used);
    }
    scaled = true;
  }
  const int open = Str_Index(token, "(");
  if (open > 0) {
    const int close = Str_Index(token, ")");
    if (close < 0) {
      *stop = open;
      return Cvt_ReadUnclosed;
    }
    if (close < open)
      first = std::min(first, close);
    if (close > open && token[close + 1] != '\0')
      first = std::min(first, close + 1);
    token[open] = '\0';
    token[close] = '\0';
    const char* const digits = token + open + 1;
    int used = 0;
    if (std::sscanf(digits, "%lf%n", uncertainty, &used) == 1) {
      *compareStop = *compareStop && !Dangling(digits, used);
      if (digits[used] != '\0')
        first = std::min(first, open + 1 + used);
      if (std::signbit(*uncertainty))
        status |= Cvt_ReadNegativeUnc;
      if (std::memchr(digits, '.', static_cast<size_t>(used)) != nullptr)
        status |= Cvt_ReadUncDecimals;
    } else if (*digits != '\0') {
      first = std::min(first, open + 1);
    }
    const int point = Str_Index(token, ".");
    if (point >= 0) {
      const int k = Str_Leng(token) - point - 1;
      *uncertainty *= std::pow(10.0, -k);
    }
  }
  int used = 0;
  if (std::sscanf(token, "%lG%n", value, &used) == 1) {
    *compareStop = *compareStop && !Dangling(token, used);
    if (token[used] != '\0')
      first = std::min(first, used);
  } else {
    status |= Cvt_ReadNotANumber;
    first = 0;
  }
  if (scaled) {
    *value *= std::pow(10.0, n);
    *uncertainty *= std::pow(10.0, n);
  }
  if (!std::isfinite(*value) || !std::isfinite(*uncertainty))
    status |= Cvt_ReadNotFinite;
  if (first < length && (status & Cvt_ReadNotANumber) == 0)
    status |= Cvt_ReadPartly;
  *stop = first;
  return status;
}

// The tokenizer step, then the steps of the parse.
int RefTValUnc(char* text, double* value, double* uncertainty)
{
  *value = 0;
  *uncertainty = 0;
  char* token = GetToken(text, nullptr);
  if (token == nullptr)
    return 0;
  int stop = 0;
  bool compareStop = true;
  return RefReadValUnc(token, value, uncertainty, &stop, &compareStop) == Cvt_ReadUnclosed ? 0 : 1;
}

std::string Digits(Dice& dice, int most)
{
  std::string s;
  const int n = dice.Below(most + 1);
  for (int i = 0; i < n; ++i)
    s += static_cast<char>('0' + dice.Below(10));
  return s;
}

std::string Sign(Dice& dice)
{
  const int r = dice.Below(6);
  return r == 0 ? "-" : r == 1 ? "+" : "";
}

// One token of the notation (value part, "(" uncertainty ")", "E" exponent,
// each part optional), with noise: pieces that the conversions treat
// specially, inserted anywhere, or a character replaced.
std::string RandomToken(Dice& dice)
{
  static const char* const kNoise[] = {
      "0",     "7",        ".",    ",",      "e",  "E",  "+",   "-",   "(",    ")",   " ",  "\t",
      "\"",    "x",        "a",    "p",      "f",  "Z",  "inf", "INF", "nan",  "NaN", "0x", "0X",
      "infin", "infinity", "nan(", "nan(1)", "e+", "E-", "()",  ")(",  "\"\"", "i",   "n",  ".."};
  std::string s;
  if (dice.OneIn(8))
    s += dice.OneIn(2) ? " " : "\t";
  if (dice.OneIn(16))
    s += "\"";
  s += Sign(dice);
  s += Digits(dice, 4);
  if (!dice.OneIn(4))
    s += dice.OneIn(3) ? "," : ".";
  s += Digits(dice, 6);
  if (dice.OneIn(8))
    s += "e" + Sign(dice) + Digits(dice, 3);
  if (!dice.OneIn(3)) {
    s += "(";
    s += Digits(dice, 3);
    if (dice.OneIn(6))
      s += std::string(dice.OneIn(2) ? "." : ",") + Digits(dice, 2);
    if (!dice.OneIn(12))
      s += ")";
  }
  if (dice.OneIn(3))
    s += "E" + Sign(dice) + Digits(dice, 4);
  if (dice.OneIn(16))
    s += "\"";
  const int noise = dice.OneIn(2) ? 0 : 1 + dice.Below(3);
  for (int i = 0; i < noise; ++i) {
    const size_t at = static_cast<size_t>(dice.Below(static_cast<int>(s.size()) + 1));
    const std::string piece = dice.Pick(kNoise);
    if (dice.OneIn(3) && at < s.size()) {
      s.replace(at, 1, piece);
    } else {
      s.insert(at, piece);
    }
  }
  return s;
}

// An exponent after the first "E" beyond the range of int: "%d" has no
// defined result for it, and the parse holds it at the end of the range
// (the header comment of parse.cpp).
bool ExponentOutOfIntRange(const std::string& token)
{
  std::string t;
  for (char c : token) {
    if (c != ' ' && c != '\t' && c != '"')
      t += c;
  }
  const size_t at = t.find('E');
  if (at == std::string::npos || at == 0)
    return false;
  const long long n = std::strtoll(t.c_str() + at + 1, nullptr, 10);
  return n > INT_MAX || n < INT_MIN;
}

void ExpectParseLikeReference(const std::string& token, int* compared)
{
  if (ExponentOutOfIntRange(token))
    return;
  char mine[kLineSize];
  char theirs[kLineSize];
  std::memset(mine, 0, sizeof mine);
  std::memset(theirs, 0, sizeof theirs);
  std::strncpy(mine, token.c_str(), kLineSize - 1);
  std::memcpy(theirs, mine, sizeof mine);
  double v1 = -1, u1 = -1, v2 = -2, u2 = -2;
  const int r1 = Cvt_tValUnc(mine, &v1, &u1);
  const int r2 = RefTValUnc(theirs, &v2, &u2);
  const std::string what = "token \"" + token + "\"";
  EXPECT_EQ(r1, r2) << what;
  EXPECT_TRUE(SameDouble(v1, v2)) << what << ": value " << Hex(v1) << ", reference " << Hex(v2);
  EXPECT_TRUE(SameDouble(u1, u2)) << what << ": uncertainty " << Hex(u1) << ", reference "
                                  << Hex(u2);
  EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << what << ": the text is cut differently";

  // The same text as a token of its own, with no tokenizer step.
  std::memset(mine, 0, sizeof mine);
  std::strncpy(mine, token.c_str(), kLineSize - 1);
  std::memcpy(theirs, mine, sizeof mine);
  int s1 = -1, s2 = -2;
  bool compareStop = true;
  const int h1 = Cvt_ReadValUnc(mine, &v1, &u1, &s1);
  const int h2 = RefReadValUnc(theirs, &v2, &u2, &s2, &compareStop);
  const std::string token2 = "token of its own \"" + token + "\"";
  EXPECT_TRUE(SameDouble(v1, v2)) << token2 << ": value " << Hex(v1) << ", reference " << Hex(v2);
  EXPECT_TRUE(SameDouble(u1, u2)) << token2 << ": uncertainty " << Hex(u1) << ", reference "
                                  << Hex(u2);
  EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << token2 << ": cut differently";
  if (compareStop) {
    EXPECT_EQ(h1, h2) << token2;
    EXPECT_EQ(s1, s2) << token2;
  } else {
    // Only where the number ends is in question (and with it whether the
    // swallowed "0x." holds a point): the rest agrees.
    const int open = Cvt_ReadPartly | Cvt_ReadUncDecimals;
    EXPECT_EQ(h1 & ~open, h2 & ~open) << token2;
  }
  ++*compared;
}

TEST(Differential, TValUncOnRandomTokens)
{
  Dice dice(12345);
  int compared = 0;
  for (int i = 0; i < 60000 && !HasFailure(); ++i)
    ExpectParseLikeReference(RandomToken(dice), &compared);
  EXPECT_GT(compared, 59000);
}

// The pieces where a number conversion other than the formatted input is
// most likely to read differently, each alone, as value part and as
// uncertainty.
TEST(Differential, TValUncOnConversionEdges)
{
  const char* const pieces[] = {"inf",
                                "-inf",
                                "+INF",
                                "infinity",
                                "INFINITY",
                                "infin",
                                "infini",
                                "infinit",
                                "-infin",
                                "infx",
                                "nan",
                                "-nan",
                                "NAN",
                                "nan(",
                                "nan()",
                                "nan(12ab)",
                                "nan(1",
                                "nanx",
                                "na",
                                "0x",
                                "-0x",
                                "+0x",
                                "0X",
                                "0xg",
                                "-0xg",
                                "0x.",
                                "0x.p1",
                                "0x1",
                                "0x1p",
                                "0x1p3",
                                "0x1P-2",
                                "0x.8",
                                "-0x1.8p1",
                                "1e",
                                "1e+",
                                "1e-",
                                "-1e",
                                "1.e5",
                                ".e5",
                                ".5",
                                "5.",
                                "-.",
                                "+",
                                "-",
                                ".",
                                "..5",
                                "1..5",
                                "00012",
                                "-0",
                                "-0.000",
                                "+0",
                                "1e400",
                                "-1e400",
                                "1e-400",
                                "4.9e-324",
                                "2e-324",
                                "2.4703282292062328e-324",
                                "123456789012345678901234567890",
                                "0.1000000000000000055511151231257827",
                                "9007199254740993",
                                "000000000000000000001",
                                "1234567890123456",
                                "123456789012345"};
  const char* const shapes[] = {"%s",  "%s(5)", "1.2(%s)", "%s(5)E2", "1.25(%s)E-3", "(%s)",
                                "%s(", "%s)",   "2(%s",    "1.0E%s",  "1.0(3)E%s"};
  int compared = 0;
  for (const char* piece : pieces) {
    for (const char* shape : shapes) {
      char token[kLineSize];
      std::snprintf(token, sizeof token, shape, piece);
      ExpectParseLikeReference(token, &compared);
    }
  }
  EXPECT_GT(compared, 0);
}

// Texts the readers meet or once judged apart from the conversion: the
// markers of an exponent or of hexadecimal with nothing after them, signs
// alone, words of the standard conversion, parentheses doubled or empty,
// quotes.
TEST(Differential, TValUncOnReadersTexts)
{
  const char* const texts[] = {"0x1p3",
                               "1.5(0x1)",
                               "1.2(3)E+",
                               "1.2(3)E-",
                               "1.2(3)E",
                               "1.2E",
                               "E",
                               "+",
                               "-",
                               ".",
                               "+.",
                               "-.5",
                               "1.5(+)",
                               "1.5(-)",
                               "1.5(.)",
                               "nan(",
                               "nan()",
                               "nan(1)",
                               "infinity",
                               "in",
                               "1.5(inf)",
                               "1.5(3)E0x1",
                               "1.5(3)E+-1",
                               "1.5(3)E007",
                               "\"1.5(3)E 2\"",
                               "1.5(3))",
                               "1.5((3)",
                               "1.5e",
                               "1e+",
                               "1.5e-",
                               "0x",
                               "-0x",
                               "0x1p",
                               "1.5e(3)",
                               "1.5(3e)",
                               "1.5(0x)",
                               "x(5)",
                               "abc",
                               "1.5(3)e-3",
                               "1.234(5",
                               "1.5)2(3",
                               "(5)",
                               "E5",
                               "nan",
                               "-inf",
                               "inf(2)",
                               "1e999",
                               "1e-400",
                               "-0",
                               "\"1 2\"",
                               "\"\"",
                               "\"",
                               "\"0.5(1)\"",
                               "1.2E+",
                               "0.88S(2)",
                               "1.234()",
                               "12.(3)",
                               "1.234E-3(5)",
                               "1.234(0.5)",
                               ".5(1)",
                               "5.(1)E-3",
                               "1,5(2)",
                               "+.e1",
                               "1.0(2)(3)",
                               "1.0((2))",
                               "9999999999999999999999(9)",
                               "1.5(3)E-003",
                               "1.5(3)E999",
                               "1.5(3)E-999",
                               "a\"b c\"d",
                               "0.8896(-16)",
                               "0,8896(0,0016)",
                               "1.5(-0)",
                               "infin",
                               "-infinit(3)",
                               "infx"};
  int compared = 0;
  for (const char* text : texts)
    ExpectParseLikeReference(text, &compared);
  EXPECT_EQ(compared, static_cast<int>(sizeof texts / sizeof texts[0]));
}

// A null text goes on with the tokenizer's current line: a line of several
// tokens, started with GetToken and then converted token by token, once by
// the conversion and once by the reference, each on its own copy.
TEST(Differential, TValUncGoesOnWithTheCurrentLine)
{
  Dice dice(424242);
  constexpr int kTokens = 4;
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    std::string line = "nuclide";
    for (int t = 0; t < kTokens; ++t)
      line += (dice.OneIn(3) ? "\t" : " ") + RandomToken(dice);
    char mine[kLineSize];
    char theirs[kLineSize];
    std::memset(mine, 0, sizeof mine);
    std::strncpy(mine, line.c_str(), kLineSize - 1);
    std::memcpy(theirs, mine, sizeof mine);
    // The tokens as the tokenizer cuts them (quotes join pieces), for the
    // exclusion of exponents beyond int.
    char probe[kLineSize];
    std::memcpy(probe, mine, sizeof mine);
    bool excluded = false;
    for (char* token = GetToken(probe, nullptr); token != nullptr;
         token = GetToken(nullptr, nullptr)) {
      excluded = excluded || ExponentOutOfIntRange(token);
    }
    if (excluded)
      continue;
    double v1[kTokens + 1], u1[kTokens + 1], v2[kTokens + 1], u2[kTokens + 1];
    int r1[kTokens + 1], r2[kTokens + 1];
    GetToken(mine, nullptr);
    for (int t = 0; t <= kTokens; ++t)
      r1[t] = Cvt_tValUnc(nullptr, &v1[t], &u1[t]);
    GetToken(theirs, nullptr);
    for (int t = 0; t <= kTokens; ++t)
      r2[t] = RefTValUnc(nullptr, &v2[t], &u2[t]);
    for (int t = 0; t <= kTokens; ++t) {
      const std::string what = "line \"" + line + "\", conversion " + std::to_string(t + 1);
      EXPECT_EQ(r1[t], r2[t]) << what;
      EXPECT_TRUE(SameDouble(v1[t], v2[t])) << what << ": " << Hex(v1[t]) << " " << Hex(v2[t]);
      EXPECT_TRUE(SameDouble(u1[t], u2[t])) << what << ": " << Hex(u1[t]) << " " << Hex(u2[t]);
    }
    EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << "line \"" << line << "\"";
  }
}

// Every text of up to four characters over an alphabet of the pieces of
// numbers: as value part, as uncertainty and as exponent.
TEST(Differential, TValUncOnEveryShortText)
{
  const std::string alphabet = "019.,eE+-xXinfty()p";
  const int size = static_cast<int>(alphabet.size());
  int compared = 0;
  for (int length = 1; length <= 4 && !HasFailure(); ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i)
      count *= size;
    for (int code = 0; code < count && !HasFailure(); ++code) {
      std::string piece;
      for (int i = 0, rest = code; i < length; ++i, rest /= size)
        piece += alphabet[rest % size];
      ExpectParseLikeReference(piece, &compared);
      if (length <= 3) {
        ExpectParseLikeReference("2.5(" + piece + ")", &compared);
        ExpectParseLikeReference("2.5(3)E" + piece, &compared);
      }
    }
  }
  EXPECT_GT(compared, 130000);
}

// ---------------------------------------------------------------------------
// Value(uncertainty) formatting.

// "%.*lE" with the exponent widened to three digits.
void RefExp(double x, int decimals, char* out)
{
  std::snprintf(out, kWide, "%.*lE", decimals, x);
  const int digitsAt = Str_Index(out, "E") + 2;
  while (Str_Leng(out + digitsAt) < 3)
    Str_Ins(out, out, "0", digitsAt);
}

// The exponent form of x with `insertion` before its "E".
void RefExpWith(double x, int decimals, const char* insertion, char* out)
{
  RefExp(x, decimals, out);
  Str_Ins(out, out, insertion, Str_Index(out, "E"));
}

// The mended concise exponent form's mantissa: x in exponent notation whose
// last printed digit weighs 10^e, with `insertion` before its "E", and the
// decimals and the exponent printed. Where ev - e < 0, x / 10^e with no
// decimals and the exponent e; otherwise k = ev - e decimals, one decimal
// fewer where "%E" prints the exponent ev - 1, and one more 0 (with a point
// where there was none) where the last digit printed weighs 10^(e + 1), a
// carry into the next power of ten.
void RefMantissa(double x, int ev, int e, const char* insertion, char* out, int* decimals,
                 int* power)
{
  if (ev - e < 0) {
    std::snprintf(out, kWide, "%.0lf%sE%c%03d", x / std::pow(10.0, e), insertion, e < 0 ? '-' : '+',
                  std::abs(e));
    *decimals = 0;
    *power = e;
    return;
  }
  int k = ev - e;
  RefExp(x, k, out);
  int printed = 0;
  std::sscanf(out + Str_Index(out, "E") + 1, "%d", &printed);
  if (printed == ev - 1) {
    k = k - 1;
    RefExp(x, k, out);
    std::sscanf(out + Str_Index(out, "E") + 1, "%d", &printed);
  }
  if (printed - k == e + 1) {
    Str_Ins(out, out, k == 0 ? ".0" : "0", Str_Index(out, "E"));
    k = k + 1;
  }
  Str_Ins(out, out, insertion, Str_Index(out, "E"));
  *decimals = k;
  *power = printed;
}

// The steps 1 to 9 of the formatting, with the concise exponent form and
// mode 11 mended, literally, into a buffer of kWide.
int RefValUncT(double value, double uncertainty, char* text, int mode)
{
  if (mode != 1 && mode != 10 && mode != 11)
    mode = 0;
  const double U = std::fabs(uncertainty);
  int result = 1;
  if (U == 0) {
    if (value == 0) {
      std::strcpy(text, mode == 1    ? "0(0)E+000"
                        : mode == 10 ? "0 0"
                        : mode == 11 ? "0 0 E+000"
                                     : "0(0)");
    } else if (mode == 1) {
      RefExpWith(value, 6, "(0)", text);
    } else if (mode == 10) {
      std::snprintf(text, kWide, "%lf 0", value);
    } else if (mode == 11) {
      RefExpWith(value, 6, " 0 ", text);
    } else {
      std::snprintf(text, kWide, "%lf(0)", value);
    }
  } else {
    int e0 = static_cast<int>(std::log10(U));
    if (U < 1)
      e0 = e0 - 1;
    const double p = std::pow(10.0, e0);
    int ev = 0;
    if (value != 0) {
      const double a = std::fabs(value);
      ev = static_cast<int>(std::floor(std::log10(a)));
      while (std::pow(10.0, ev) > a)
        --ev;
      while (std::pow(10.0, ev + 1) <= a)
        ++ev;
    }
    double m = 10 * U / p;
    int t = static_cast<int>(m);
    int d = 0;
    int e = 0;
    double Ur = 0;
    if (t >= 10 && t <= 29) {
      d = t;
      if (m - t >= 0.1)
        d = d + 1;
      e = e0 - 1;
      Ur = p * d / 10;
    } else {
      m = U / p;
      t = static_cast<int>(m);
      d = t;
      if (m - t >= 0.1)
        d = d + 1;
      e = e0;
      Ur = p * d;
    }
    char paren[64];
    std::snprintf(paren, sizeof paren, "(%.0lf)", static_cast<double>(d));
    int decimals = 0;
    int power = 0;
    if (mode == 1 || (mode != 11 && e > 0)) {
      RefMantissa(value, ev, e, paren, text, &decimals, &power);
      if (mode != 1)
        result = 0;
    } else if (mode == 0) {
      std::snprintf(text, kWide, "%.*lf%s", -e, value, paren);
    } else if (mode == 10) {
      std::snprintf(text, kWide, "%.*lf %.*lf", -e, value, -e, Ur);
    } else {
      // The mantissa first, for the power and decimals it prints; then Ur
      // at that power with as many decimals.
      RefMantissa(value, ev, e, "", text, &decimals, &power);
      char middle[kWide];
      std::snprintf(middle, sizeof middle, " %.*lf ", decimals, Ur / std::pow(10.0, power));
      Str_Ins(text, text, middle, Str_Index(text, "E"));
    }
  }
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '.')
      *c = ',';
  }
  return result;
}

// Exponents n for which pow(10, n) is not the double nearest 10^n (23 and
// 210 with the glibc of this writing). The formatting takes its powers of
// ten from a table of the nearest doubles, deliberately (powers.cpp: the
// leading-digit exponent of the double 1e23 is 23), so inputs whose
// exponents touch such an n are left out of the comparison.
std::vector<int> PowExponentsOffTheNearest()
{
  std::vector<int> off;
  for (int n = -330; n <= 310; ++n) {
    char literal[16];
    std::snprintf(literal, sizeof literal, "1e%d", n);
    if (std::pow(10.0, n) != std::strtod(literal, nullptr))
      off.push_back(n);
  }
  return off;
}

bool TouchesPowOffTheNearest(double value, double uncertainty, const std::vector<int>& off)
{
  const double U = std::fabs(uncertainty);
  if (U == 0)
    return false;
  const int e0 = static_cast<int>(std::log10(U)) - (U < 1 ? 1 : 0);
  const int ev = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
  for (int n : off) {
    if (std::abs(n - e0) <= 1 || std::abs(n - ev) <= 2)
      return true;
  }
  return false;
}

std::string DescribePair(double value, double uncertainty, int mode)
{
  char buf[160];
  std::snprintf(buf, sizeof buf, "value %.17g (%a), uncertainty %.17g (%a), mode %d", value, value,
                uncertainty, uncertainty, mode);
  return buf;
}

// Compares one pair in one mode. Left out, as decided elsewhere:
// - texts of 256 characters or more: they fall back to the concise exponent
//   form with at most 240 mantissa decimals (format.cpp header, tests in
//   format_test.cpp);
// - exponents that touch a power where pow is not the nearest double (above);
// - uncertainties where 10 * U / 10^e0 is not finite in that order (within
//   a decade of the largest double, or below 1E-323 where 10^e0 is 0): the
//   formatting takes the same ratio in an order that stays finite
//   (DigitsRatio in format.cpp).
bool ExpectFormatLikeReference(double value, double uncertainty, int mode,
                               const std::vector<int>& off)
{
  if (TouchesPowOffTheNearest(value, uncertainty, off))
    return false;
  const double U = std::fabs(uncertainty);
  if (U != 0) {
    const int e0 = static_cast<int>(std::log10(U)) - (U < 1 ? 1 : 0);
    if (!std::isfinite(10 * U / std::pow(10.0, e0)))
      return false;
  }
  static char theirs[kWide];
  const int r2 = RefValUncT(value, uncertainty, theirs, mode);
  if (Str_Leng(theirs) >= kTextSize)
    return false;
  char* mine = new char[kTextSize];  // exact size: an overrun shows under the sanitizers
  const int r1 = Cvt_ValUncT(value, uncertainty, mine, mode);
  EXPECT_STREQ(mine, theirs) << DescribePair(value, uncertainty, mode);
  EXPECT_EQ(r1, r2) << DescribePair(value, uncertainty, mode);
  delete[] mine;
  return true;
}

// 10^n as the nearest double, the way a data file writes it.
double Decade(int n)
{
  char literal[16];
  std::snprintf(literal, sizeof literal, "1e%d", n);
  return std::strtod(literal, nullptr);
}

// Moves x by up to `steps` units in the last place either way.
double Jitter(Dice& dice, double x, int steps)
{
  const int s = dice.Below(2 * steps + 1) - steps;
  for (int i = 0; i < s; ++i)
    x = std::nextafter(x, HUGE_VAL);
  for (int i = 0; i > s; --i)
    x = std::nextafter(x, -HUGE_VAL);
  return x;
}

double RandomValue(Dice& dice)
{
  const int decade = dice.OneIn(4) ? dice.Below(601) - 300 : dice.Below(41) - 20;
  double v = 0;
  switch (dice.Below(8)) {
    case 0:
      v = Decade(decade);
      break;  // exact power of ten
    case 1:
      v = std::nextafter(Decade(decade), 0.0);
      break;  // just below one
    case 2:
      v = Jitter(dice, Decade(decade), 3);
      break;
    case 3:
      v = (1 + dice.Below(999)) / 8.0 * Decade(decade);
      break;  // halves, eighths
    case 4:
      v = 0;
      break;
    default:
      v = (1 + 9 * dice.Unit()) * Decade(decade);
      break;
  }
  return dice.OneIn(3) ? -v : v;
}

// Uncertainties around the value, or on their own, with the borders of the
// digit rule: leading digits near 29.1 (two digits to 30), 9.1 (one digit
// to 10), remainders near one tenth, exact powers of ten.
double RandomUncertainty(Dice& dice, double value)
{
  const double base = value != 0 && !dice.OneIn(4) ? std::fabs(value) : 1.0;
  int decade = -dice.Below(10);
  if (dice.OneIn(5))
    decade = dice.Below(21) - 10;
  if (base == 1.0 && dice.OneIn(2))
    decade = dice.Below(401) - 200;
  double lead = 0;
  switch (dice.Below(8)) {
    case 0:
      lead = 29.1;
      break;
    case 1:
      lead = 9.1;
      break;
    case 2:
      lead = 10 + dice.Below(20) + 0.1;
      break;  // t + 0.1 in the two-digit range
    case 3:
      lead = 3 + dice.Below(7) + 0.1;
      break;  // t + 0.1 in the one-digit range
    case 4:
      lead = 10;
      break;
    case 5:
      lead = 0;
      break;
    default:
      lead = 10 + 90 * dice.Unit();
      break;
  }
  double u = lead * Decade(decade - 1);
  if (base != 1.0) {
    int ev = static_cast<int>(std::floor(std::log10(base)));
    u = lead * Decade(decade - 1) * Decade(ev);
  }
  u = Jitter(dice, u, 2);
  if (!std::isfinite(u))
    u = 1;
  return dice.OneIn(4) ? -u : u;
}

TEST(Differential, ValUncTOnRandomPairs)
{
  const std::vector<int> off = PowExponentsOffTheNearest();
  Dice dice(67890);
  const int modes[] = {0, 1, 10, 11, 7, -1};
  int compared = 0;
  for (int i = 0; i < 40000 && !HasFailure(); ++i) {
    const double value = RandomValue(dice);
    const double uncertainty = RandomUncertainty(dice, value);
    for (int mode : modes)
      compared += ExpectFormatLikeReference(value, uncertainty, mode, off);
  }
  EXPECT_GT(compared, 150000);
}

// Every decade: values at, just below and just above the power of ten, with
// uncertainties at the borders of the digit rule of the same and of nearby
// decades.
TEST(Differential, ValUncTNextToPowersOfTen)
{
  const std::vector<int> off = PowExponentsOffTheNearest();
  const double leads[] = {1, 2.91, 2.95, 0.91, 9.5, 1.21};
  const int modes[] = {0, 1, 10, 11};
  int compared = 0;
  for (int n = -300; n <= 300 && !HasFailure(); ++n) {
    const double x = Decade(n);
    const double values[] = {x, std::nextafter(x, 0.0), -std::nextafter(x, HUGE_VAL)};
    for (double v : values) {
      for (int shift : {-4, 0}) {
        for (double lead : leads) {
          const double u = lead * Decade(n + shift);
          for (double uu : {u, std::nextafter(u, 0.0)}) {
            for (int mode : modes)
              compared += ExpectFormatLikeReference(v, uu, mode, off);
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// ---------------------------------------------------------------------------
// Plain conversions.

std::int32_t Low32(long long n)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(n)));
}
std::uint16_t Low16(long long n)
{
  return static_cast<std::uint16_t>(static_cast<unsigned long long>(n) & 0xFFFFu);
}

// The members read into a variable of the reading type preset to 0.
int RefReadInt(const char* text, char radix)
{
  if (radix == 'd') {
    int v = 0;
    std::sscanf(text, "%d", &v);
    return v;
  }
  unsigned int v = 0;
  std::sscanf(text, radix == 'o' ? "%o" : "%x", &v);
  return static_cast<int>(v);
}
long RefReadLong(const char* text, char radix)
{
  if (radix == 'd') {
    long v = 0;
    std::sscanf(text, "%ld", &v);
    return v;
  }
  unsigned long v = 0;
  std::sscanf(text, radix == 'o' ? "%lo" : "%lx", &v);
  return static_cast<long>(v);
}
std::uint32_t RefBinary(const char* text)
{
  while (*text == ' ' || *text == '\t')
    ++text;
  std::uint32_t r = 0;
  for (; *text == '0' || *text == '1'; ++text)
    r = r * 2 + static_cast<std::uint32_t>(*text - '0');
  return r;
}

// An in-range integer text in the given radix: blanks or other white space
// in front, a sign, leading zeros, "0x" for hexadecimal, digits in either
// case, something after it.
std::string IntegerText(Dice& dice, char radix)
{
  static const char* const kLead[] = {"", "", "", " ", "  ", "\t", "\n", " \t"};
  static const char* const kTail[] = {"", "", "", " 12", "x", "9", "g", ".5", "-", ",", "Z"};
  std::uint64_t magnitude = dice.gen();
  magnitude >>= dice.Below(64);
  const bool negative = dice.OneIn(3);
  if (radix == 'd') {
    magnitude &= 0x7FFFFFFFu;  // within int, either sign
  } else {
    magnitude &= 0xFFFFFFFFu;  // within unsigned int
  }
  char buf[64];
  if (radix == 'd')
    std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(magnitude));
  if (radix == 'o')
    std::snprintf(buf, sizeof buf, "%llo", static_cast<unsigned long long>(magnitude));
  if (radix == 'x') {
    std::snprintf(buf, sizeof buf, dice.OneIn(2) ? "%llx" : "%llX",
                  static_cast<unsigned long long>(magnitude));
  }
  std::string s = dice.Pick(kLead);
  s += negative ? "-" : dice.OneIn(5) ? "+" : "";
  if (radix == 'x' && dice.OneIn(3))
    s += dice.OneIn(2) ? "0x" : "0X";
  if (dice.OneIn(5))
    s += "00";
  s += buf;
  if (dice.OneIn(3))
    s += dice.Pick(kTail);
  return s;
}

std::string BinaryText(Dice& dice)
{
  static const char* const kLead[] = {"", "", " ", "\t ", "-", "\n"};
  std::string s = dice.Pick(kLead);
  const int n = dice.Below(40);
  for (int i = 0; i < n; ++i)
    s += dice.OneIn(2) ? '1' : '0';
  if (dice.OneIn(3))
    s += dice.OneIn(2) ? "2" : " 1";
  return s;
}

template <typename T>
void ExpectMember(T (*member)(char*), T expected, const std::string& text, const char* name)
{
  char buf[kLineSize];
  std::strncpy(buf, text.c_str(), sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  EXPECT_EQ(member(buf), expected) << name << "(\"" << text << "\")";
}

TEST(Differential, IntegerMembersOnInRangeTexts)
{
  Dice dice(55);
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    for (char radix : {'o', 'd', 'x'}) {
      const std::string t = IntegerText(dice, radix);
      const int asInt = RefReadInt(t.c_str(), radix);
      const long asLong = RefReadLong(t.c_str(), radix);
      if (radix == 'o') {
        ExpectMember(Cvt_tow, Low16(asInt), t, "Cvt_tow");
        ExpectMember(Cvt_toi, Low32(asInt), t, "Cvt_toi");
        ExpectMember(Cvt_tol, Low32(asLong), t, "Cvt_tol");
      } else if (radix == 'd') {
        ExpectMember(Cvt_tdw, Low16(asInt), t, "Cvt_tdw");
        ExpectMember(Cvt_tdi, Low32(asInt), t, "Cvt_tdi");
        ExpectMember(Cvt_tdl, Low32(asLong), t, "Cvt_tdl");
      } else {
        ExpectMember(Cvt_txw, Low16(asInt), t, "Cvt_txw");
        ExpectMember(Cvt_txi, Low32(asInt), t, "Cvt_txi");
        ExpectMember(Cvt_txl, Low32(asLong), t, "Cvt_txl");
      }
    }
    const std::string b = BinaryText(dice);
    const std::uint32_t bits = RefBinary(b.c_str());
    ExpectMember(Cvt_tbw, static_cast<std::uint16_t>(bits & 0xFFFFu), b, "Cvt_tbw");
    ExpectMember(Cvt_tbi, Low32(bits), b, "Cvt_tbi");
    ExpectMember(Cvt_tbl, Low32(bits), b, "Cvt_tbl");
  }
}

// The dispatchers: the text in upper case, the first letter picks the
// member, anything else is decimal from the start.
TEST(Differential, RadixDispatchOnInRangeTexts)
{
  Dice dice(77);
  static const char* const kPrefix[] = {"b", "B", "o", "O", "d", "D", "x", "X", "", " ", "0", "-"};
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    const std::string prefix = dice.Pick(kPrefix);
    const char letter = prefix.empty() ? '\0' : static_cast<char>(prefix[0] & ~0x20);
    const char radix = letter == 'O' ? 'o' : letter == 'X' ? 'x' : 'd';
    std::string body = letter == 'B' ? BinaryText(dice) : IntegerText(dice, radix);
    std::string t = prefix + body;
    if (letter != 'B' && letter != 'O' && letter != 'D' && letter != 'X' && !prefix.empty()) {
      // "0" or "-" in front of a number: keep the decimal reading in range.
      t = prefix + IntegerText(dice, 'd').substr(0, 6);
    }
    char upper[kLineSize];
    Str_Upcase(t.substr(0, kLineSize - 1).c_str(), upper);
    const char* rest = upper + 1;
    long long asInt = 0;
    long long asLong = 0;
    switch (upper[0]) {
      case 'B':
        asInt = asLong = RefBinary(rest);
        break;
      case 'O':
        asInt = RefReadInt(rest, 'o');
        asLong = RefReadLong(rest, 'o');
        break;
      case 'D':
        asInt = RefReadInt(rest, 'd');
        asLong = RefReadLong(rest, 'd');
        break;
      case 'X':
        asInt = RefReadInt(rest, 'x');
        asLong = RefReadLong(rest, 'x');
        break;
      default:
        asInt = RefReadInt(upper, 'd');
        asLong = RefReadLong(upper, 'd');
        break;
    }
    ExpectMember(Cvt_tw, Low16(asInt), t, "Cvt_tw");
    ExpectMember(Cvt_ti, Low32(asInt), t, "Cvt_ti");
    ExpectMember(Cvt_tl, Low32(asLong), t, "Cvt_tl");
    char buf[kLineSize];
    std::strncpy(buf, t.c_str(), sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    Cvt_ti(buf);
    EXPECT_STREQ(buf, upper) << "Cvt_ti leaves the text in upper case: \"" << t << "\"";
  }
}

// Real texts: the value parts of the notation, with comma or point, and the
// pieces the number conversions treat specially.
std::string RealText(Dice& dice)
{
  static const char* const kSpecial[] = {
      "inf",     "-inf", "infinity", "infin", "infini", "INFINIT", "nan", "-nan", "nan(",
      "nan(x1)", "0x",   "-0x",      "0x1p3", "0x1,8",  "1e",      "1e+", "-.e1", "1e400",
      "1e-400",  "abc",  "",         " ",     "+",      "-0",      ",5",  "5,"};
  if (dice.OneIn(4)) {
    std::string s = dice.Pick(kSpecial);
    if (dice.OneIn(3))
      s += dice.OneIn(2) ? "7" : "x";
    return s;
  }
  std::string s = dice.OneIn(6) ? " " : "";
  s += Sign(dice) + Digits(dice, 8);
  if (!dice.OneIn(4))
    s += dice.OneIn(2) ? "," : ".";
  s += Digits(dice, 10);
  if (dice.OneIn(3))
    s += std::string(dice.OneIn(2) ? "e" : "E") + Sign(dice) + Digits(dice, 3);
  if (dice.OneIn(5))
    s += dice.OneIn(2) ? ",5" : "(3)";
  return s;
}

TEST(Differential, TddOnRealTexts)
{
  Dice dice(3);
  for (int i = 0; i < 30000 && !HasFailure(); ++i) {
    const std::string t = RealText(dice);
    char mine[kLineSize];
    char theirs[kLineSize];
    std::strncpy(mine, t.c_str(), sizeof mine - 1);
    mine[sizeof mine - 1] = '\0';
    std::memcpy(theirs, mine, sizeof mine);
    for (char* c = theirs; *c != '\0'; ++c) {
      if (*c == ',')
        *c = '.';
    }
    double expected = 0;
    std::sscanf(theirs, "%lf", &expected);
    const double got = Cvt_tdd(mine);
    EXPECT_TRUE(SameDouble(got, expected))
        << "Cvt_tdd(\"" << t << "\") = " << Hex(got) << ", reference " << Hex(expected);
    EXPECT_STREQ(mine, theirs) << "\"" << t << "\"";
    // The float is the double converted, where the conversion is defined.
    if (!(std::fabs(expected) <= FLT_MAX) && std::isfinite(expected))
      continue;
    std::strncpy(mine, t.c_str(), sizeof mine - 1);
    const float f = Cvt_tdf(mine);
    const float g = static_cast<float>(expected);
    EXPECT_TRUE((std::isnan(f) && std::isnan(g)) || std::memcmp(&f, &g, sizeof f) == 0)
        << "Cvt_tdf(\"" << t << "\")";
  }
}

}  // namespace
