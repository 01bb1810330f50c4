// Value-with-uncertainty parsing: one token of the concise notation, as in
// "1.234(5)E-3", into a value and its standard uncertainty.
//
// The numbers are read with strtod and strtol, which accept what "%lG",
// "%lf" and "%d" of the formatted input accept (strtod more: the two kinds
// of text where it reads a number and the formatted input none are checked
// apart), but are defined where those conversions are not: a number beyond
// the range of its type.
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
constexpr int MAX_EXACT_DIGITS = 15;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The formatted input takes the longest text that could begin a number and
// reads nothing when that text is none; strtod takes the longest text that
// is one. They part on two kinds of text, after white space and a sign:
// "inf" followed by an "i" that does not go on to "infinity" ("infin":
// strtod reads infinity, the formatted input nothing), and "0x" with neither
// a hexadecimal digit nor a point after it ("-0x": strtod reads -0 from the
// "0", the formatted input nothing, so the preset +0 stays).
bool FormattedInputReadsNothing(const char* text) {
  const char* c = text;
  while (std::isspace(static_cast<unsigned char>(*c))) ++c;
  if (*c == '+' || *c == '-') ++c;
  if (Lower(c[0]) == 'i' && Lower(c[1]) == 'n' && Lower(c[2]) == 'f') {
    if (Lower(c[3]) != 'i') return false;
    const char* const rest = "inity";
    for (int i = 0; rest[i] != '\0'; ++i) {
      if (Lower(c[3 + i]) != rest[i]) return true;  // stops at the NUL at the latest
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
// text does not start with one. A text of nothing but a few digits, the
// usual uncertainty, is a whole number that strtod would return exactly;
// it is taken without the general conversion.
double Cvt_ReadReal(const char* text) {
  double whole = 0;
  int n = 0;
  while (n <= MAX_EXACT_DIGITS && text[n] >= '0' && text[n] <= '9') {
    whole = whole * 10 + (text[n] - '0');
    ++n;
  }
  if (n > 0 && n <= MAX_EXACT_DIGITS && text[n] == '\0') return whole;
  char* end = nullptr;
  const double x = std::strtod(text, &end);
  if (end == text || FormattedInputReadsNothing(text)) return 0.0;
  return x;
}

namespace {

// 10 to the integer power n as the standard power function gives it. For
// |n| <= 22 that is the double nearest 10^n (10^n itself for n >= 0), which
// the table of powers holds; it spares the call for the exponents that data
// files use.
constexpr int TABLE_POWER = 22;

double PowerOfTen(int n) {
  if (n >= -TABLE_POWER && n <= TABLE_POWER) return Cvt_Pow10(n);
  return std::pow(10.0, n);
}

// The exponent after an "E" as "%d" reads it. An "E" with no integer after
// it means no scaling (0); an exponent beyond the range of int is held at
// its end, where 10 to that power is 0 or infinite anyway.
int ReadExponent(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text) return 0;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

int Cvt_tValUnc(char* text, double* value, double* uncertainty) {
  if (value == nullptr || uncertainty == nullptr) return 0;
  *value = 0;
  *uncertainty = 0;

  // Restarts the program's tokenizer on the text itself (or goes on with
  // its current line for a null text): the token is cut out in place.
  char* token = GetToken(text, nullptr);
  if (token == nullptr) return 0;
  Str_Cmpr(token, token);
  Cvt_ReplKomma(token);

  // Everything after the first upper-case "E" is the exponent; an "E" in
  // the first place is no marker.
  bool scaled = false;
  int exponent = 0;
  char* const atE = std::strchr(token, 'E');
  if (atE != nullptr && atE != token) {
    *atE = '\0';
    exponent = ReadExponent(atE + 1);
    scaled = true;
  }

  // A "(" in the first place starts no uncertainty.
  char* const open = std::strchr(token, '(');
  if (open != nullptr && open != token) {
    char* const close = std::strchr(token, ')');
    if (close == nullptr) return 0;
    *open = '\0';
    *close = '\0';
    // With a ")" before the "(" (as in "1.5)2(3") the uncertainty is what
    // follows the "(", and the value part is the token up to the first cut.
    *uncertainty = Cvt_ReadReal(open + 1);
    const char* const point = std::strchr(token, '.');
    if (point != nullptr) {
      const int decimals = Str_Leng(point + 1);
      *uncertainty *= PowerOfTen(-decimals);
    }
  }

  *value = Cvt_ReadReal(token);
  if (scaled) {
    const double factor = PowerOfTen(exponent);
    *value *= factor;
    *uncertainty *= factor;
  }
  return 1;
}

int Cvt_ReplKomma(char* text) {
  if (text == nullptr) return 0;
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == ',') *c = '.';
  }
  return 1;
}
