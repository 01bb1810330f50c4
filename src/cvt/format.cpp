// Value-with-uncertainty formatting: the concise notation "1,235(13)" that
// the report prints, its exponent form "1,235(4)E+004", and the two styles
// that write value and uncertainty as separate numbers. Every text has a
// decimal comma and, in exponent notation, a sign and at least three
// exponent digits.
//
// No text is ever longer than TEXT_SIZE - 1 characters: a fixed-notation
// text that would be longer falls back to the concise exponent form (result
// 0); a concise exponent form that would itself be too long keeps only
// MAX_EXP_DECIMALS mantissa decimals, with which it always fits.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "cvt.h"
#include "cvt_local.h"
#include "str.h"

namespace {

// The caller's buffer: the report hands over 256 characters and the
// function has no length argument, so this is the bound for every text.
constexpr int TEXT_SIZE = 256;

// One number converted on its own before it is placed into the text.
constexpr int NUMBER_SIZE = TEXT_SIZE;

// "(", up to three digits of d, ")" and the NUL; d stays below 1000 (see
// Digits).
constexpr int DIGITS_SIZE = 8;

// Most mantissa decimals in exponent notation. The longest concise exponent
// form is "-9." + MAX_EXP_DECIMALS digits + "(999)" + "E-324" = 253
// characters, so that form always fits TEXT_SIZE and is the safe fallback.
constexpr int MAX_EXP_DECIMALS = 240;

constexpr int MODE_FIXED = 0;
constexpr int MODE_EXP = 1;
constexpr int MODE_FIXED_PAIR = 10;
constexpr int MODE_EXP_PAIR = 11;

// Texts for numbers that are not finite; the standard library's own ("INF"
// from "%E", "-nan") differ between conversions and platforms.
const char* NonFiniteText(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// Appends piece to text (of length len, in a buffer of size characters)
// when the result fits. Returns the new length, or -1 with the text
// unchanged when it would not fit or len already is -1, so that a sequence
// of appends fails as a whole.
int Append(char* text, int size, int len, const char* piece) {
  if (len < 0) return -1;
  const int n = Str_Leng(piece);
  if (len + n >= size) return -1;
  Str_Cat(text, piece, text);
  return len + n;
}

// Inserts piece into text (of length len, in a buffer of size characters)
// before position pos, bounded as Append is.
int Insert(char* text, int size, int len, const char* piece, int pos) {
  if (len < 0) return -1;
  const int n = Str_Leng(piece);
  if (len + n >= size) return -1;
  Str_Ins(text, text, piece, pos);
  return len + n;
}

// x in fixed notation with the given decimals, as "%.*f" writes it, into out
// (NUMBER_SIZE characters). Returns the length, or -1 when it does not fit.
int FormatFixed(double x, int decimals, char* out) {
  out[0] = '\0';
  if (!std::isfinite(x)) return Append(out, NUMBER_SIZE, 0, NonFiniteText(x));
  const int n = std::snprintf(out, NUMBER_SIZE, "%.*f", decimals, x);
  return (n < 0 || n >= NUMBER_SIZE) ? -1 : n;
}

// x in exponent notation with the given decimals, as "%.*E" writes it but
// with at least three exponent digits, into out (NUMBER_SIZE characters).
// A number that is not finite gets its text and the exponent "E+000", so
// that every exponent-notation text has an "E" to insert in front of.
// Returns the length, or -1 when it does not fit.
int FormatExp(double x, int decimals, char* out) {
  out[0] = '\0';
  if (!std::isfinite(x)) {
    const int n = Append(out, NUMBER_SIZE, 0, NonFiniteText(x));
    return Append(out, NUMBER_SIZE, n, "E+000");
  }
  int n = std::snprintf(out, NUMBER_SIZE, "%.*E", decimals, x);
  if (n < 0 || n >= NUMBER_SIZE) return -1;
  // The library writes "E", a sign and at least two digits; widen to three.
  const int digitsAt = Str_Index(out, "E") + 2;
  while (n >= 0 && n - digitsAt < 3) n = Insert(out, NUMBER_SIZE, n, "0", digitsAt);
  return n;
}

// Exponent notation of x with `insertion` placed immediately before its
// "E", written into text. Returns the length, or -1 when it does not fit.
int ExpWithInsertion(double x, int decimals, const char* insertion, char* text) {
  char number[NUMBER_SIZE];
  const int n = FormatExp(x, decimals, number);
  if (n < 0) return -1;
  const int m = Str_Leng(insertion);
  if (n + m >= TEXT_SIZE) return -1;
  // Bounded: the result has n + m < TEXT_SIZE characters.
  Str_Ins(number, text, insertion, Str_Index(number, "E"));
  return n + m;
}

// The concise exponent form: x with k mantissa decimals and the digits (or
// the word) of the uncertainty in parentheses before the "E". When that
// does not fit, the mantissa keeps MAX_EXP_DECIMALS decimals; with those and
// parentheses of at most DIGITS_SIZE - 1 characters it always fits.
void ConciseExp(double x, int k, const char* paren, char* text) {
  if (ExpWithInsertion(x, k, paren, text) >= 0) return;
  if (k > MAX_EXP_DECIMALS) k = MAX_EXP_DECIMALS;
  if (ExpWithInsertion(x, k, paren, text) < 0) text[0] = '\0';
}

// "(d)" for a whole number 0 <= d < 1000, into DIGITS_SIZE characters.
void Digits(int d, char* out) {
  int i = 0;
  out[i++] = '(';
  if (d >= 100) out[i++] = static_cast<char>('0' + d / 100 % 10);
  if (d >= 10) out[i++] = static_cast<char>('0' + d / 10 % 10);
  out[i++] = static_cast<char>('0' + d % 10);
  out[i++] = ')';
  out[i] = '\0';
}

// Exponent of the leading digit of x: the largest whole ev with
// 10^ev <= |x| (10^ev as Pow10 gives it), and 0 for zero and for numbers
// that are not finite. log10 may land on the wrong side of a power of ten
// for numbers a few units in the last place away from it; the two loops
// settle that (each runs at most a step or two; Pow10 is infinite above 308
// and zero below -323).
int LeadingExponent(double x) {
  if (x == 0 || !std::isfinite(x)) return 0;
  const double a = std::fabs(x);
  int ev = static_cast<int>(std::floor(std::log10(a)));  // within [-324, 308]
  while (Cvt_Pow10(ev) > a) --ev;
  while (Cvt_Pow10(ev + 1) <= a) ++ev;
  return ev;
}

// scale * u / p, the leading digits of u as a real number. Where that order
// of operations is not finite (10 * u overflows for u near the largest
// double; 10^e0 underflows to 0 for the two smallest denormals) the same
// ratio is taken in an order that stays finite.
double DigitsRatio(double scale, double u, double p, int e0) {
  if (p == 0) return scale * (u * 1e20) / Cvt_Pow10(e0 + 20);
  const double m = scale * u / p;
  return std::isfinite(m) ? m : scale * (u / p);
}

// Zero uncertainty, or one that is not finite: the value with six decimals
// (fixed or exponent notation by mode) and the uncertainty's word, "0" or
// "inf" or "nan", in place of the digits. Returns the result.
int WithoutDigits(double value, const char* word, int mode, char* text) {
  // word is one of "0", "inf", "nan": "(" word ")" and " " word " " fit
  // DIGITS_SIZE.
  char paren[DIGITS_SIZE];
  paren[0] = '\0';
  int n = Append(paren, DIGITS_SIZE, 0, "(");
  n = Append(paren, DIGITS_SIZE, n, word);
  Append(paren, DIGITS_SIZE, n, ")");

  char number[NUMBER_SIZE];
  text[0] = '\0';
  int len = 0;
  switch (mode) {
    case MODE_EXP:
      if (value != 0) {
        ConciseExp(value, 6, paren, text);
        return 1;
      }
      len = Append(text, TEXT_SIZE, len, "0");
      len = Append(text, TEXT_SIZE, len, paren);
      Append(text, TEXT_SIZE, len, "E+000");
      return 1;
    case MODE_EXP_PAIR:
      if (value != 0) {
        char spaced[DIGITS_SIZE];
        spaced[0] = '\0';
        n = Append(spaced, DIGITS_SIZE, 0, " ");
        n = Append(spaced, DIGITS_SIZE, n, word);
        Append(spaced, DIGITS_SIZE, n, " ");
        ExpWithInsertion(value, 6, spaced, text);  // at most "-1.797693 inf E+308"
        return 1;
      }
      len = Append(text, TEXT_SIZE, len, "0 ");
      len = Append(text, TEXT_SIZE, len, word);
      Append(text, TEXT_SIZE, len, " E+000");
      return 1;
    case MODE_FIXED_PAIR:
      if (value == 0) {
        len = Append(text, TEXT_SIZE, len, "0 ");
        Append(text, TEXT_SIZE, len, word);
        return 1;
      }
      len = FormatFixed(value, 6, number) < 0 ? -1 : Append(text, TEXT_SIZE, len, number);
      len = Append(text, TEXT_SIZE, len, " ");
      len = Append(text, TEXT_SIZE, len, word);
      break;
    default:
      if (value == 0) {
        len = Append(text, TEXT_SIZE, len, "0");
        Append(text, TEXT_SIZE, len, paren);
        return 1;
      }
      len = FormatFixed(value, 6, number) < 0 ? -1 : Append(text, TEXT_SIZE, len, number);
      len = Append(text, TEXT_SIZE, len, paren);
      break;
  }
  if (len >= 0) return 1;
  ConciseExp(value, 6, paren, text);  // the fixed text would not fit
  return 0;
}

// A finite, non-zero U: its significant digits d, the weight 10^e of their
// last digit, and the text by mode. Returns the result.
int WithDigits(double value, double U, int mode, char* text) {
  // Exponent of U's leading digit. log10 of a finite positive double lies
  // in [-324, 309), so the conversion to int is defined.
  int e0 = static_cast<int>(std::log10(U));
  if (U < 1) e0 -= 1;
  const double p = Cvt_Pow10(e0);

  // U / 10^e0 < 10 by the choice of e0, so m is below 100 apart from
  // rounding and t and d stay far below 1000.
  double m = DigitsRatio(10.0, U, p, e0);
  int t = static_cast<int>(m);
  int d = 0;
  int e = 0;
  double Ur = 0;
  if (t >= 10 && t <= 29) {
    d = t + (m - t >= 0.1 ? 1 : 0);
    e = e0 - 1;
    Ur = p * d / 10;
    if (!std::isfinite(Ur)) Ur = p * (d / 10.0);  // p * d overflowed next to the largest double
  } else {
    m = DigitsRatio(1.0, U, p, e0);
    t = static_cast<int>(m);
    d = t + (m - t >= 0.1 ? 1 : 0);
    e = e0;
    Ur = p * d;
  }

  char paren[DIGITS_SIZE];
  Digits(d, paren);

  const int ev = LeadingExponent(value);
  int k = ev - e;
  if (k < 0) k = 0;

  char number[NUMBER_SIZE];
  int len = -1;
  text[0] = '\0';
  switch (mode) {
    case MODE_EXP:
      ConciseExp(value, k, paren, text);
      return 1;
    case MODE_EXP_PAIR: {
      // pv is 0 only for the smallest denormals, where the ratio lies
      // beyond every double anyway.
      const double pv = Cvt_Pow10(ev);
      const double scaled = pv > 0 ? Ur / pv : HUGE_VAL;
      char middle[NUMBER_SIZE];
      middle[0] = '\0';
      int n = FormatFixed(scaled, k, number) < 0 ? -1 : Append(middle, NUMBER_SIZE, 0, " ");
      n = Append(middle, NUMBER_SIZE, n, number);
      n = Append(middle, NUMBER_SIZE, n, " ");
      if (n >= 0) len = ExpWithInsertion(value, k, middle, text);
      break;
    }
    case MODE_FIXED_PAIR:
      if (e <= 0) {
        len = FormatFixed(value, -e, number) < 0 ? -1 : Append(text, TEXT_SIZE, 0, number);
        len = Append(text, TEXT_SIZE, len, " ");
        len = FormatFixed(Ur, -e, number) < 0 ? -1 : Append(text, TEXT_SIZE, len, number);
      }
      break;
    default:
      if (e <= 0) {
        len = FormatFixed(value, -e, number) < 0 ? -1 : Append(text, TEXT_SIZE, 0, number);
        len = Append(text, TEXT_SIZE, len, paren);
      }
      break;
  }
  if (len >= 0) return 1;
  ConciseExp(value, k, paren, text);  // e > 0, or the text would not fit
  return 0;
}

}  // namespace

int Cvt_ValUncT(double value, double uncertainty, char* text, int mode) {
  if (text == nullptr) return 0;
  if (mode != MODE_EXP && mode != MODE_FIXED_PAIR && mode != MODE_EXP_PAIR) mode = MODE_FIXED;
  const double U = std::fabs(uncertainty);
  int result = 1;
  if (U == 0) {
    result = WithoutDigits(value, "0", mode, text);
  } else if (!std::isfinite(U)) {
    result = WithoutDigits(value, NonFiniteText(U), mode, text);
  } else {
    result = WithDigits(value, U, mode, text);
  }
  Cvt_ReplDecPnt(text);
  return result;
}

int Cvt_ReplDecPnt(char* text) {
  if (text == nullptr) return 0;
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '.') *c = ',';
  }
  return 1;
}
