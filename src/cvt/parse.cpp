// Value-with-uncertainty parsing: one token of the concise notation, as in
// "1.234(5)E-3", into a value and its standard uncertainty.
//
// The numbers are read with strtod and strtol, which accept what "%lG",
// "%lf" and "%d" of the formatted input accept, but are defined where those
// conversions are not: a number beyond the range of its type.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "cvt.h"
#include "str.h"
#include "textin.h"

namespace {

// The number at the start of text as "%lf" or "%lG" reads it; 0 when the
// text does not start with one.
double ReadReal(const char* text) {
  char* end = nullptr;
  const double x = std::strtod(text, &end);
  return end == text ? 0.0 : x;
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
  const int atE = Str_Index(token, "E");
  if (atE > 0) {
    token[atE] = '\0';
    exponent = ReadExponent(token + atE + 1);
    scaled = true;
  }

  const int open = Str_Index(token, "(");
  if (open > 0) {
    const int close = Str_Index(token, ")");
    if (close < 0) return 0;
    token[open] = '\0';
    token[close] = '\0';
    // With a ")" before the "(" (as in "1.5)2(3") the uncertainty is what
    // follows the "(", and the value part is the token up to the first cut.
    *uncertainty = ReadReal(token + open + 1);
    const int point = Str_Index(token, ".");
    if (point >= 0) {
      const int decimals = Str_Leng(token) - point - 1;
      *uncertainty *= std::pow(10.0, -decimals);
    }
  }

  *value = ReadReal(token);
  if (scaled) {
    const double factor = std::pow(10.0, exponent);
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
