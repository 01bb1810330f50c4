// Value-with-uncertainty formatting: the concise notation "1,235(13)" that
// the report prints, its exponent form "1,235(4)E+004", and the two styles
// that write value and uncertainty as separate numbers. Decimals follow a
// comma, never a point, and an exponent has a sign and at least three
// digits.
//
// In the concise exponent form the digits in parentheses always count units
// of the mantissa's last printed digit, and that digit weighs 10^e, the
// weight of the uncertainty's last kept digit: the text reads back as the
// rounded value and the rounded uncertainty. Where the value's leading digit
// lies right of that digit, the form is written at the uncertainty's
// exponent ("0(4)E+002" for 5 +- 350); where rounding carries the mantissa
// into the next power of ten it gets one more 0; where the value is printed
// as 9,99...E one power below its own, it gets one decimal fewer.
//
// No text is ever longer than Cvt_TextSize - 1 characters: a fixed-notation
// text that would be longer falls back to the concise exponent form (result
// 0); a concise exponent form that would itself be too long keeps only
// kMaxExpDecimals mantissa decimals, with which it always fits, and its
// digits in parentheses count units of the last of those.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cvt.h"
#include "cvt_local.h"
#include "str.h"

namespace {

// The caller's buffer: the function has no length argument, so the size
// the header promises is the bound for every text.
constexpr int kTextSize = Cvt_TextSize;

// One number converted on its own before it is placed into the text.
constexpr int kNumberSize = kTextSize;

// "(", up to three digits of d, ")" and the NUL; d stays below 1000 (see
// Digits).
constexpr int kDigitsSize = 8;

// Most mantissa decimals in exponent notation. The longest concise exponent
// form is "-9." + kMaxExpDecimals digits + "(999)" + "E-324" = 253
// characters, so that form always fits kTextSize and is the safe fallback.
constexpr int kMaxExpDecimals = 240;

// "E", a sign, the digits of any int (three for the exponents of doubles)
// and the NUL.
constexpr int kExponentSize = 16;

// Texts for numbers that are not finite; the standard library's own ("INF"
// from "%E", "-nan") differ between conversions and platforms.
const char* NonFiniteText(double x)
{
  if (std::isnan(x))
    return "nan";
  return x < 0 ? "-inf" : "inf";
}

// Appends piece to text (of length len, in a buffer of size characters)
// when the result fits. Returns the new length, or -1 with the text
// unchanged when it would not fit or len already is -1, so that a sequence
// of appends fails as a whole.
int Append(char* text, int size, int len, const char* piece)
{
  if (len < 0)
    return -1;
  const int n = Str_Leng(piece);
  if (len + n >= size)
    return -1;
  Str_Cat(text, piece, text);
  return len + n;
}

// Inserts piece into text (of length len, in a buffer of size characters)
// before position pos, bounded as Append is.
int Insert(char* text, int size, int len, const char* piece, int pos)
{
  if (len < 0)
    return -1;
  const int n = Str_Leng(piece);
  if (len + n >= size)
    return -1;
  Str_Ins(text, text, piece, pos);
  return len + n;
}

// x in fixed notation with the given decimals, as "%.*f" writes it, into out
// (kNumberSize characters). Returns the length, or -1 when it does not fit.
int FormatFixed(double x, int decimals, char* out)
{
  out[0] = '\0';
  if (!std::isfinite(x))
    return Append(out, kNumberSize, 0, NonFiniteText(x));
  const int n = std::snprintf(out, kNumberSize, "%.*f", decimals, x);
  return (n < 0 || n >= kNumberSize) ? -1 : n;
}

// x in exponent notation with the given decimals, as "%.*E" writes it but
// with at least three exponent digits, into out (kNumberSize characters).
// A number that is not finite gets its text and the exponent "E+000", so
// that every exponent-notation text has an "E" to insert in front of.
// Returns the length, or -1 when it does not fit.
int FormatExp(double x, int decimals, char* out)
{
  out[0] = '\0';
  if (!std::isfinite(x)) {
    const int n = Append(out, kNumberSize, 0, NonFiniteText(x));
    return Append(out, kNumberSize, n, "E+000");
  }
  int n = std::snprintf(out, kNumberSize, "%.*E", decimals, x);
  if (n < 0 || n >= kNumberSize)
    return -1;
  // The library writes "E", a sign and at least two digits; widen to three.
  const int digitsAt = Str_Index(out, "E") + 2;
  while (n >= 0 && n - digitsAt < 3)
    n = Insert(out, kNumberSize, n, "0", digitsAt);
  return n;
}

// The exponent written after the "E" of a FormatExp text.
int PrintedExponent(const char* number)
{
  return static_cast<int>(std::strtol(number + Str_Index(number, "E") + 1, nullptr, 10));
}

// number (of length n) with `insertion` placed immediately before its "E",
// written into text. Returns the length, or -1 when it does not fit.
int InsertBeforeE(const char* number, int n, const char* insertion, char* text)
{
  if (n < 0)
    return -1;
  const int m = Str_Leng(insertion);
  if (n + m >= kTextSize)
    return -1;
  // Bounded: the result has n + m < kTextSize characters.
  Str_Ins(number, text, insertion, Str_Index(number, "E"));
  return n + m;
}

// Exponent notation of x with `insertion` placed immediately before its
// "E", written into text. Returns the length, or -1 when it does not fit.
int ExpWithInsertion(double x, int decimals, const char* insertion, char* text)
{
  char number[kNumberSize];
  return InsertBeforeE(number, FormatExp(x, decimals, number), insertion, text);
}

// x in exponent notation whose last printed digit weighs 10^e, into out
// (kNumberSize characters); ev is the exponent of x's leading digit. Sets
// *decimals to the mantissa decimals and *power to the exponent printed.
// Returns the length, or -1 when it does not fit.
//
// With ev - e >= 0 the mantissa gets ev - e decimals, unless "%E" prints
// the exponent ev + 1 (rounding carried into the next power of ten: the
// mantissa 1.000... gets one more 0) or ev - 1 (x is the double nearest
// 10^ev and lies just below it, printed 9.99...: one decimal fewer, and a
// carry of that rounding gets its 0 as well). With ev - e < 0 no mantissa
// digit reaches the place 10^e: x / 10^e is written as a whole number with
// the exponent e.
int ExpAtWeight(double x, int ev, int e, char* out, int* decimals, int* power)
{
  *decimals = 0;
  *power = e;
  if (ev - e < 0) {
    // 10^e is neither 0 nor infinite here: e > ev >= -324 and e <= 308.
    int n = FormatFixed(x / Cvt_Pow10(e), 0, out);
    char exponent[kExponentSize];
    std::snprintf(exponent, sizeof exponent, "E%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return n < 0 ? -1 : Append(out, kNumberSize, n, exponent);
  }
  int k = ev - e;
  int n = FormatExp(x, k, out);
  if (n < 0 || !std::isfinite(x)) {
    *decimals = k;
    *power = 0;
    return n;
  }
  *power = PrintedExponent(out);
  if (*power - k < e && k > 0) {
    --k;
    n = FormatExp(x, k, out);
    if (n < 0)
      return -1;
    *power = PrintedExponent(out);
  }
  if (*power - k > e) {
    n = Insert(out, kNumberSize, n, k == 0 ? ".0" : "0", Str_Index(out, "E"));
    ++k;
  }
  *decimals = k;
  return n;
}

// Exponent of the leading digit of x: the largest whole ev with
// 10^ev <= |x| (10^ev as Pow10 gives it), and 0 for zero and for numbers
// that are not finite. log10 may land on the wrong side of a power of ten
// for numbers a few units in the last place away from it; the two loops
// settle that (each runs at most a step or two; Pow10 is infinite above 308
// and zero below -323).
int LeadingExponent(double x)
{
  if (x == 0 || !std::isfinite(x))
    return 0;
  const double a = std::fabs(x);
  int ev = static_cast<int>(std::floor(std::log10(a)));  // within [-324, 308]
  while (Cvt_Pow10(ev) > a)
    --ev;
  while (Cvt_Pow10(ev + 1) <= a)
    ++ev;
  return ev;
}

// scale * u / p, the leading digits of u as a real number. Where that order
// of operations is not finite (10 * u overflows for u near the largest
// double; 10^e0 underflows to 0 for the two smallest denormals) the same
// ratio is taken in an order that stays finite.
double DigitsRatio(double scale, double u, double p, int e0)
{
  if (p == 0)
    return scale * (u * 1e20) / Cvt_Pow10(e0 + 20);
  const double m = scale * u / p;
  return std::isfinite(m) ? m : scale * (u / p);
}

// "(d)" for a whole number 0 <= d < 1000, into kDigitsSize characters.
void Digits(int d, char* out)
{
  int i = 0;
  out[i++] = '(';
  if (d >= 100)
    out[i++] = static_cast<char>('0' + d / 100 % 10);
  if (d >= 10)
    out[i++] = static_cast<char>('0' + d / 10 % 10);
  out[i++] = static_cast<char>('0' + d % 10);
  out[i++] = ')';
  out[i] = '\0';
}

// The concise exponent form of value +- U: the value in exponent notation
// whose last digit weighs 10^e, and `paren`, the digits d of the rounded
// uncertainty in parentheses, before the "E". When that does not fit, the
// mantissa keeps kMaxExpDecimals decimals, and the digits are U in units of
// the last of them, rounded up, at least 1: that form always fits.
void ConciseExp(double value, double U, int ev, int e, const char* paren, char* text)
{
  char number[kNumberSize];
  int decimals = 0;
  int power = 0;
  const int n = ExpAtWeight(value, ev, e, number, &decimals, &power);
  if (InsertBeforeE(number, n, paren, text) >= 0)
    return;

  // Only a value whose leading digit lies 242 or more places left of 10^e
  // gets here (the text is at least 256 characters long), so the last of
  // kMaxExpDecimals digits weighs 10^(e + 1) or more, and U, less than
  // 30.1 * 10^e, is a few units of it: d has one digit.
  const int m = FormatExp(value, kMaxExpDecimals, number);
  const int weight = PrintedExponent(number) - kMaxExpDecimals;
  const double units = DigitsRatio(1.0, U, Cvt_Pow10(weight), weight);
  int d = static_cast<int>(units);
  // Rounded up; a ratio within rounding error above a whole number is that
  // number.
  if (units > d * (1 + 1e-12))
    ++d;
  if (d < 1)
    d = 1;
  char digits[kDigitsSize];
  Digits(d, digits);
  if (InsertBeforeE(number, m, digits, text) < 0)
    text[0] = '\0';
}

// Zero uncertainty, or one that is not finite: the value with six decimals
// (fixed or exponent notation by mode) and the uncertainty's word, "0" or
// "inf" or "nan", in place of the digits. Returns the result.
int WithoutDigits(double value, const char* word, int mode, char* text)
{
  // word is one of "0", "inf", "nan": "(" word ")" and " " word " " fit
  // kDigitsSize.
  char paren[kDigitsSize];
  paren[0] = '\0';
  int n = Append(paren, kDigitsSize, 0, "(");
  n = Append(paren, kDigitsSize, n, word);
  Append(paren, kDigitsSize, n, ")");

  char number[kNumberSize];
  text[0] = '\0';
  int len = 0;
  switch (mode) {
    case Cvt_ModeExp:
      if (value != 0) {
        ExpWithInsertion(value, 6, paren, text);  // at most "-1.797693(inf)E+308"
        return 1;
      }
      len = Append(text, kTextSize, len, "0");
      len = Append(text, kTextSize, len, paren);
      Append(text, kTextSize, len, "E+000");
      return 1;
    case Cvt_ModeExpPair:
      if (value != 0) {
        char spaced[kDigitsSize];
        spaced[0] = '\0';
        n = Append(spaced, kDigitsSize, 0, " ");
        n = Append(spaced, kDigitsSize, n, word);
        Append(spaced, kDigitsSize, n, " ");
        ExpWithInsertion(value, 6, spaced, text);  // at most "-1.797693 inf E+308"
        return 1;
      }
      len = Append(text, kTextSize, len, "0 ");
      len = Append(text, kTextSize, len, word);
      Append(text, kTextSize, len, " E+000");
      return 1;
    case Cvt_ModeFixedPair:
      if (value == 0) {
        len = Append(text, kTextSize, len, "0 ");
        Append(text, kTextSize, len, word);
        return 1;
      }
      len = FormatFixed(value, 6, number) < 0 ? -1 : Append(text, kTextSize, len, number);
      len = Append(text, kTextSize, len, " ");
      len = Append(text, kTextSize, len, word);
      break;
    default:
      if (value == 0) {
        len = Append(text, kTextSize, len, "0");
        Append(text, kTextSize, len, paren);
        return 1;
      }
      len = FormatFixed(value, 6, number) < 0 ? -1 : Append(text, kTextSize, len, number);
      len = Append(text, kTextSize, len, paren);
      break;
  }
  if (len >= 0)
    return 1;
  ExpWithInsertion(value, 6, paren, text);  // the fixed text would not fit
  return 0;
}

// A finite, non-zero U: its significant digits d, the weight 10^e of their
// last digit, and the text by mode. Returns the result.
int WithDigits(double value, double U, int mode, char* text)
{
  // Exponent of U's leading digit. log10 of a finite positive double lies
  // in [-324, 309), so the conversion to int is defined.
  int e0 = static_cast<int>(std::log10(U));
  if (U < 1)
    e0 -= 1;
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
    if (!std::isfinite(Ur))
      Ur = p * (d / 10.0);  // p * d overflowed next to the largest double
  } else {
    m = DigitsRatio(1.0, U, p, e0);
    t = static_cast<int>(m);
    d = t + (m - t >= 0.1 ? 1 : 0);
    e = e0;
    Ur = p * d;
  }

  char paren[kDigitsSize];
  Digits(d, paren);

  const int ev = LeadingExponent(value);

  char number[kNumberSize];
  int len = -1;
  text[0] = '\0';
  switch (mode) {
    case Cvt_ModeExp:
      ConciseExp(value, U, ev, e, paren, text);
      return 1;
    case Cvt_ModeExpPair: {
      // The mantissa as in the concise exponent form, and Ur at the power
      // of ten printed, with as many decimals. That power is 0 only for the
      // smallest denormals, where the ratio lies beyond every double anyway.
      char mantissa[kNumberSize];
      int decimals = 0;
      int power = 0;
      const int n = ExpAtWeight(value, ev, e, mantissa, &decimals, &power);
      const double pw = Cvt_Pow10(power);
      const double scaled = pw > 0 ? Ur / pw : HUGE_VAL;
      char middle[kNumberSize];
      middle[0] = '\0';
      int m = FormatFixed(scaled, decimals, number) < 0 ? -1 : Append(middle, kNumberSize, 0, " ");
      m = Append(middle, kNumberSize, m, number);
      m = Append(middle, kNumberSize, m, " ");
      if (m >= 0)
        len = InsertBeforeE(mantissa, n, middle, text);
      break;
    }
    case Cvt_ModeFixedPair:
      if (e <= 0) {
        len = FormatFixed(value, -e, number) < 0 ? -1 : Append(text, kTextSize, 0, number);
        len = Append(text, kTextSize, len, " ");
        len = FormatFixed(Ur, -e, number) < 0 ? -1 : Append(text, kTextSize, len, number);
      }
      break;
    default:
      if (e <= 0) {
        len = FormatFixed(value, -e, number) < 0 ? -1 : Append(text, kTextSize, 0, number);
        len = Append(text, kTextSize, len, paren);
      }
      break;
  }
  if (len >= 0)
    return 1;
  ConciseExp(value, U, ev, e, paren, text);  // e > 0, or the text would not fit
  return 0;
}

}  // namespace

int Cvt_ValUncT(double value, double uncertainty, char* text, int mode)
{
  if (text == nullptr)
    return 0;
  if (mode != Cvt_ModeExp && mode != Cvt_ModeFixedPair && mode != Cvt_ModeExpPair)
    mode = Cvt_ModeFixed;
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

int Cvt_ReplDecPnt(char* text)
{
  if (text == nullptr)
    return 0;
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '.')
      *c = ',';
  }
  return 1;
}
