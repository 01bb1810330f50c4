// Value-with-uncertainty parsing: one token of the concise notation, as in
// "1.234(5)E-3", into a value and its standard uncertainty, and a report of
// how it was read. Cvt_ReadValUnc is the one parser; Cvt_tValUnc only puts
// the tokenizer's step in front of it, and the program's readers take their
// warnings from its report, so that what is read and what is warned about
// cannot part.
//
// The numbers are read with strtod and strtol. They accept what "%lG",
// "%lf" and "%d" of the formatted input accept, and unlike those
// conversions they are defined for a number beyond the range of its type.
// strtod accepts a little more: on two kinds of text it reads a number
// where the formatted input reads none, and FormattedInputReadsNothing
// below picks those out.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cvt.h"
#include "cvt_local.h"
#include "str.h"
#include "textin.h"

namespace {

// Up to this many decimal digits make a whole number below 2^53, which a
// double holds exactly.
constexpr int kMaxExactDigits = 15;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The formatted input takes the longest text that could begin a number and
// reads nothing when that text is none; strtod takes the longest text that
// is one. They part on two kinds of text, after white space and a sign:
// "inf" followed by an "i" that does not go on to "infinity" ("infin":
// strtod reads infinity, the formatted input nothing), and "0x" with neither
// a hexadecimal digit nor a point after it ("-0x": strtod reads -0 from the
// "0", the formatted input nothing, so the preset +0 stays).
bool FormattedInputReadsNothing(const char* text)
{
  const char* c = text;
  while (std::isspace(static_cast<unsigned char>(*c)))
    ++c;
  if (*c == '+' || *c == '-')
    ++c;
  if (Lower(c[0]) == 'i' && Lower(c[1]) == 'n' && Lower(c[2]) == 'f') {
    if (Lower(c[3]) != 'i')
      return false;
    const char* const rest = "inity";
    for (int i = 0; rest[i] != '\0'; ++i) {
      if (Lower(c[3 + i]) != rest[i])
        return true;  // stops at the NUL at the latest
    }
    return false;
  }
  if (c[0] == '0' && (c[1] == 'x' || c[1] == 'X')) {
    return !(std::isxdigit(static_cast<unsigned char>(c[2])) || c[2] == '.');
  }
  return false;
}

}  // namespace

// The number at the start of text as "%lf" or "%lG" reads it; 0 when the
// text does not start with one. *end (when end is not null) receives the
// first character after the number, or text itself when there is none. A
// text of nothing but a few digits, the usual uncertainty, is a whole number
// that strtod would return exactly; it is taken without the general
// conversion.
double Cvt_ReadReal(const char* text, const char** end)
{
  const char* unused = nullptr;
  if (end == nullptr)
    end = &unused;
  double whole = 0;
  int n = 0;
  while (n <= kMaxExactDigits && text[n] >= '0' && text[n] <= '9') {
    whole = whole * 10 + (text[n] - '0');
    ++n;
  }
  if (n > 0 && n <= kMaxExactDigits && text[n] == '\0') {
    *end = text + n;
    return whole;
  }
  char* after = nullptr;
  const double x = std::strtod(text, &after);
  if (after == text || FormattedInputReadsNothing(text)) {
    *end = text;
    return 0.0;
  }
  *end = after;
  return x;
}

namespace {

// 10 to the integer power n as the standard power function gives it. For
// |n| <= 22 that is the double nearest 10^n (10^n itself for n >= 0), which
// the table of powers holds; it spares the call for the exponents that data
// files use.
constexpr int kTablePower = 22;

double PowerOfTen(int n)
{
  if (n >= -kTablePower && n <= kTablePower)
    return Cvt_Pow10(n);
  return std::pow(10.0, n);
}

// The exponent after an "E" as "%d" reads it; *end receives the first
// character after it. An "E" with no integer after it means no scaling (0,
// and *end is text); an exponent beyond the range of int is held at its
// end, where 10 to that power is 0 or infinite anyway.
int ReadExponent(const char* text, const char** end)
{
  char* after = nullptr;
  const long n = std::strtol(text, &after, 10);
  *end = after;
  if (after == text)
    return 0;
  if (n > INT_MAX)
    return INT_MAX;
  if (n < INT_MIN)
    return INT_MIN;
  return static_cast<int>(n);
}

// The first character not used, as an offset into the token: the smaller
// of the one found so far and the one at `at`.
void NotUsed(const char* token, const char* at, int* first)
{
  const int offset = static_cast<int>(at - token);
  if (offset < *first)
    *first = offset;
}

}  // namespace

int Cvt_ReadValUnc(char* token, double* value, double* uncertainty, int* stop)
{
  int unusedStop = 0;
  if (stop == nullptr)
    stop = &unusedStop;
  *stop = 0;
  if (value == nullptr || uncertainty == nullptr)
    return Cvt_ReadNotANumber;
  *value = 0;
  *uncertainty = 0;
  if (token == nullptr)
    return Cvt_ReadNotANumber;
  const int length = Str_Cmpr(token, token);
  Cvt_ReplKomma(token);
  int status = Cvt_ReadComplete;
  int first = length;  // the first character not used

  // Everything after the first upper-case "E" is the exponent; an "E" in
  // the first place is no marker.
  bool scaled = false;
  int exponent = 0;
  char* const atE = std::strchr(token, 'E');
  if (atE != nullptr && atE != token) {
    *atE = '\0';
    const char* end = nullptr;
    exponent = ReadExponent(atE + 1, &end);
    if (end == atE + 1)
      NotUsed(token, atE, &first);  // an "E" with no integer
    else if (*end != '\0')
      NotUsed(token, end, &first);
    scaled = true;
  }

  // A "(" in the first place starts no uncertainty.
  char* const open = std::strchr(token, '(');
  if (open != nullptr && open != token) {
    char* const close = std::strchr(token, ')');
    if (close == nullptr) {
      *stop = static_cast<int>(open - token);
      return Cvt_ReadUnclosed;
    }
    *open = '\0';
    *close = '\0';
    // With a ")" before the "(" (as in "1.5)2(3") the uncertainty is what
    // follows the "(", and the value part is the token up to the first cut;
    // what lies between the two is never read.
    if (close < open)
      NotUsed(token, close, &first);
    else if (close[1] != '\0')
      NotUsed(token, close + 1, &first);
    const char* const digits = open + 1;
    const char* end = nullptr;
    *uncertainty = Cvt_ReadReal(digits, &end);
    if (*end != '\0')
      NotUsed(token, end, &first);
    if (end != digits) {
      if (std::signbit(*uncertainty))
        status |= Cvt_ReadNegativeUnc;
      for (const char* c = digits; c < end; ++c) {
        if (*c == '.')
          status |= Cvt_ReadUncDecimals;
      }
    }
    const char* const point = std::strchr(token, '.');
    if (point != nullptr) {
      const int decimals = Str_Leng(point + 1);
      *uncertainty *= PowerOfTen(-decimals);
    }
  }

  const char* end = nullptr;
  *value = Cvt_ReadReal(token, &end);
  if (end == token) {
    status |= Cvt_ReadNotANumber;
    first = 0;
  } else if (*end != '\0') {
    NotUsed(token, end, &first);
  }
  if (scaled) {
    const double factor = PowerOfTen(exponent);
    *value *= factor;
    *uncertainty *= factor;
  }
  if (!std::isfinite(*value) || !std::isfinite(*uncertainty))
    status |= Cvt_ReadNotFinite;
  if (first < length && (status & Cvt_ReadNotANumber) == 0)
    status |= Cvt_ReadPartly;
  *stop = first;
  return status;
}

int Cvt_tValUnc(char* text, double* value, double* uncertainty)
{
  if (value == nullptr || uncertainty == nullptr)
    return 0;
  *value = 0;
  *uncertainty = 0;

  // Restarts the program's tokenizer on the text itself (or goes on with
  // its current line for a null text): the token is cut out in place.
  char* token = GetToken(text, nullptr);
  if (token == nullptr)
    return 0;
  return (Cvt_ReadValUnc(token, value, uncertainty, nullptr) & Cvt_ReadUnclosed) != 0 ? 0 : 1;
}

int Cvt_ReplKomma(char* text)
{
  if (text == nullptr)
    return 0;
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == ',')
      *c = '.';
  }
  return 1;
}
