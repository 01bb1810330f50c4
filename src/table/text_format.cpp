// Shared texts of the writers, see text_format.h.
#include "text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core.h"
#include "cvt.h"

namespace table {

namespace {

constexpr int kDigits = 17;        // of "%.17g"
constexpr int kMaxFastPlace = 32;  // 5^32 times a 53-bit mantissa stays below 2^128

__extension__ typedef unsigned __int128 Wide;  // the exact product

// 5^p for p from 0 to kMaxFastPlace.
Wide PowerOfFive(int p)
{
  static const struct Table {
    Wide of[kMaxFastPlace + 1];
    Table()
    {
      of[0] = 1;
      for (int i = 1; i <= kMaxFastPlace; ++i)
        of[i] = of[i - 1] * 5;
    }
  } table;
  return table.of[p];
}

// The 17 significant digits of |value| as "%.17g" rounds them (to nearest,
// ties to even) into `digits`, and the decimal exponent of the first; false
// where the exact product does not fit 128 bits (|value| below about 1e-16,
// at or above 1e17, subnormal or 0): the caller takes the general way.
//
// |value| = m 2^e exactly, so |value| 10^p = m 5^p 2^(e+p) with p = 16 - k
// for the exponent k of the first digit: an integer product and a shift,
// its remainder telling the rounding exactly.
bool SeventeenDigits(double value, std::uint64_t* digits, int* exponent)
{
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (biased == 0)
    return false;  // 0 or subnormal
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | 1ULL << 52;
  const int e = biased - 1075;                             // |value| = m 2^e
  static const std::uint64_t kLow = 10000000000000000ULL;  // 10^16
  const std::uint64_t kHigh = kLow * 10;                   // 10^17
  // floor(log10(2^(e + 52))), 78913 / 2^18 a little below log10(2): k is
  // the first digit's exponent or one below it.
  int k = ((e + 52) * 78913) >> 18;
  for (int tries = 0; tries < 3; ++tries, ++k) {
    const int p = kDigits - 1 - k;
    const int shift = -(e + p);
    if (p < 0 || p > kMaxFastPlace || shift <= 0 || shift >= 127)
      return false;
    const Wide product = static_cast<Wide>(m) * PowerOfFive(p);
    const Wide whole = product >> shift;
    if (whole >= kHigh)
      continue;  // k was one too low
    if (whole < kLow)
      return false;  // never: k is never too high
    const Wide rest = product - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    std::uint64_t d = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (d & 1) != 0))
      ++d;
    if (d == kHigh) {  // 99999999999999999.5 rounds up to the next power
      d = kLow;
      ++k;
    }
    *digits = d;
    *exponent = k;
    return true;
  }
  return false;
}

// "%.17g" of a double whose digits SeventeenDigits found: fixed where the
// exponent lies in [-4, 17), else with an exponent of at least two digits;
// trailing zeros of the fraction, and a point left alone, taken off.
char* FormatSeventeen(char* at, bool negative, std::uint64_t digits, int exponent)
{
  // Eight digits at a time in 32 bits, then two at a time by the table.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // The digits, then room for the fixed-size copies below to read past them.
  char d[kDigits + kDigits] = {};
  const auto four = [](char* at, std::uint32_t n) {  // n < 10000 as four digits
    std::memcpy(at, kPairs + 2 * (n / 100), 2);
    std::memcpy(at + 2, kPairs + 2 * (n % 100), 2);
  };
  const std::uint32_t low = static_cast<std::uint32_t>(digits % 100000000);
  const std::uint32_t high = static_cast<std::uint32_t>(digits / 100000000 % 100000000);
  d[0] = static_cast<char>('0' + digits / 10000000000000000ULL);
  four(d + 1, high / 10000);
  four(d + 5, high % 10000);
  four(d + 9, low / 10000);
  four(d + 13, low % 10000);
  int last = kDigits - 1;  // the last digit that is not a trailing zero
  while (last > 0 && d[last] == '0')
    --last;
  // d[from, to) to `at`, as a copy of a fixed kDigits bytes: one move, not
  // a call; the bytes after `to` are written over or left beyond the end.
  const auto copy = [&at, &d](int from, int to) {
    std::memcpy(at, d + from, kDigits);
    at += to - from;
  };
  if (negative)
    *at++ = '-';
  if (exponent >= -4 && exponent < kDigits) {
    if (exponent < 0) {
      std::memcpy(at, "0.000", 5);  // "0." and the zeros up to the first digit
      at += 1 - exponent;
      copy(0, last + 1);
      return at;
    }
    copy(0, exponent + 1);
    if (last > exponent) {
      *at++ = '.';
      copy(exponent + 1, last + 1);
    }
    return at;
  }
  *at++ = d[0];
  if (last > 0) {
    *at++ = '.';
    copy(1, last + 1);
  }
  *at++ = 'e';
  *at++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100)
    *at++ = static_cast<char>('0' + magnitude / 100);
  *at++ = static_cast<char>('0' + magnitude / 10 % 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  return at;
}

}  // namespace

char* WriteNumber(char* at, double value)
{
  if (std::isnan(value))
    return std::copy_n("nan", 3, at);
  if (std::isinf(value))
    return value > 0 ? std::copy_n("inf", 3, at) : std::copy_n("-inf", 4, at);
  // What printf's "%.17g" writes: the common sizes by one exact integer
  // product, the rest by to_chars with a precision (the same digits): a
  // batch writes millions of numbers.
  std::uint64_t digits = 0;
  int exponent = 0;
  if (value == 0)
    return std::signbit(value) ? std::copy_n("-0", 2, at) : std::copy_n("0", 1, at);
  if (SeventeenDigits(value, &digits, &exponent))
    return FormatSeventeen(at, std::signbit(value), digits, exponent);
  return std::to_chars(at, at + kFullNumberSize, value, std::chars_format::general, kDigits).ptr;
}

void AppendNumber(std::string& out, double value)
{
  char text[kFullNumberSize];
  out.append(text, static_cast<std::size_t>(WriteNumber(text, value) - text));
}

std::string FullNumber(double value)
{
  std::string text;
  AppendNumber(text, value);
  return text;
}

std::string Concise(double value, double uncertainty)
{
  char text[kLineSize];  // Cvt_ValUncT keeps its texts within this
  Cvt_ValUncT(value, uncertainty, text, 0);
  for (char* c = text; *c != '\0'; ++c)
    if (*c == ',')
      *c = '.';
  return text;
}

std::string Kev(double energy)
{
  char text[400];  // "%.4f" of the largest double has 309 digits before the point
  auto end = std::to_chars(text, text + sizeof text, energy, std::chars_format::fixed, 4).ptr;
  return std::string(text, end);
}

std::string CsvField(const std::string& text)
{
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::size_t Utf8Length(const std::string& text, std::size_t at)
{
  const unsigned char first = static_cast<unsigned char>(text[at]);
  if (first < 0x80)
    return 1;
  std::size_t length;
  unsigned long code;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
    code = first & 0x1fu;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    code = first & 0x0fu;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    code = first & 0x07u;
  } else {
    return 0;  // a continuation byte, C0/C1 (overlong) or F5-FF
  }
  if (at + length > text.size())
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u)
      return 0;
    code = (code << 6) | (next & 0x3fu);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xd800 && code <= 0xdfff;
  if (overlong || surrogate || code > 0x10ffff)
    return 0;
  return length;
}

namespace {

// `text` with each well-formed UTF-8 sequence of two or more bytes kept,
// each byte that is not part of a well-formed sequence written as
// `invalid`, and each ASCII byte handed to `ascii`, which appends it as
// the format needs.
template <typename Ascii>
std::string Recode(const std::string& text, const char* invalid, Ascii ascii)
{
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += invalid;
      ++i;
    } else if (length > 1) {
      out.append(text, i, length);
      i += length;
    } else {
      ascii(out, static_cast<unsigned char>(text[i++]));
    }
  }
  return out;
}

}  // namespace

std::string JsonString(const std::string& text)
{
  return "\"" +
         Recode(text, "\\ufffd",
                [](std::string& out, unsigned char c) {
                  switch (c) {
                    case '"':
                      out += "\\\"";
                      break;
                    case '\\':
                      out += "\\\\";
                      break;
                    case '\b':
                      out += "\\b";
                      break;
                    case '\f':
                      out += "\\f";
                      break;
                    case '\n':
                      out += "\\n";
                      break;
                    case '\r':
                      out += "\\r";
                      break;
                    case '\t':
                      out += "\\t";
                      break;
                    default:
                      if (c < 0x20 || c == 0x7f) {
                        char escape[8];
                        std::snprintf(escape, sizeof escape, "\\u%04x", c);
                        out += escape;
                      } else {
                        out += static_cast<char>(c);
                      }
                  }
                }) +
         "\"";
}

std::string JsonNumber(double value) { return std::isfinite(value) ? FullNumber(value) : "null"; }

std::string XmlText(const std::string& text)
{
  return Recode(text, "&#xfffd;", [](std::string& out, unsigned char c) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        bool forbidden = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
        out += forbidden ? '?' : static_cast<char>(c);
    }
  });
}

}  // namespace table
