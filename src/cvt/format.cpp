// Value-with-uncertainty formatting: the concise notation "1,235(13)" that
// the report prints, its exponent form "1,235(4)E+004", and the two styles
// that write value and uncertainty as separate numbers. Every text has a
// decimal comma and, in exponent notation, a sign and at least three
// exponent digits.
//
// No text is ever longer than TEXT_SIZE - 1 characters: a fixed-notation
// text that would be longer falls back to the concise exponent form (result
// 0), whose mantissa decimals are capped so that it always fits.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "cvt.h"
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

// 10 to the power n as the double nearest to it, the value of the literal
// "1En", for n from MIN_POWER to MAX_POWER. The library's pow is not always
// the nearest double (pow(10, 23) lies one unit above the literal 1e23), and
// the leading-digit exponent of 1e23 must be 23; the compiler rounds each
// literal correctly.
constexpr int MIN_POWER = -323;
constexpr int MAX_POWER = 308;
constexpr double POWERS_OF_TEN[MAX_POWER - MIN_POWER + 1] = {
    1e-323, 1e-322, 1e-321, 1e-320, 1e-319, 1e-318, 1e-317, 1e-316, 1e-315, 1e-314, 1e-313,
    1e-312, 1e-311, 1e-310, 1e-309, 1e-308, 1e-307, 1e-306, 1e-305, 1e-304, 1e-303, 1e-302,
    1e-301, 1e-300, 1e-299, 1e-298, 1e-297, 1e-296, 1e-295, 1e-294, 1e-293, 1e-292, 1e-291,
    1e-290, 1e-289, 1e-288, 1e-287, 1e-286, 1e-285, 1e-284, 1e-283, 1e-282, 1e-281, 1e-280,
    1e-279, 1e-278, 1e-277, 1e-276, 1e-275, 1e-274, 1e-273, 1e-272, 1e-271, 1e-270, 1e-269,
    1e-268, 1e-267, 1e-266, 1e-265, 1e-264, 1e-263, 1e-262, 1e-261, 1e-260, 1e-259, 1e-258,
    1e-257, 1e-256, 1e-255, 1e-254, 1e-253, 1e-252, 1e-251, 1e-250, 1e-249, 1e-248, 1e-247,
    1e-246, 1e-245, 1e-244, 1e-243, 1e-242, 1e-241, 1e-240, 1e-239, 1e-238, 1e-237, 1e-236,
    1e-235, 1e-234, 1e-233, 1e-232, 1e-231, 1e-230, 1e-229, 1e-228, 1e-227, 1e-226, 1e-225,
    1e-224, 1e-223, 1e-222, 1e-221, 1e-220, 1e-219, 1e-218, 1e-217, 1e-216, 1e-215, 1e-214,
    1e-213, 1e-212, 1e-211, 1e-210, 1e-209, 1e-208, 1e-207, 1e-206, 1e-205, 1e-204, 1e-203,
    1e-202, 1e-201, 1e-200, 1e-199, 1e-198, 1e-197, 1e-196, 1e-195, 1e-194, 1e-193, 1e-192,
    1e-191, 1e-190, 1e-189, 1e-188, 1e-187, 1e-186, 1e-185, 1e-184, 1e-183, 1e-182, 1e-181,
    1e-180, 1e-179, 1e-178, 1e-177, 1e-176, 1e-175, 1e-174, 1e-173, 1e-172, 1e-171, 1e-170,
    1e-169, 1e-168, 1e-167, 1e-166, 1e-165, 1e-164, 1e-163, 1e-162, 1e-161, 1e-160, 1e-159,
    1e-158, 1e-157, 1e-156, 1e-155, 1e-154, 1e-153, 1e-152, 1e-151, 1e-150, 1e-149, 1e-148,
    1e-147, 1e-146, 1e-145, 1e-144, 1e-143, 1e-142, 1e-141, 1e-140, 1e-139, 1e-138, 1e-137,
    1e-136, 1e-135, 1e-134, 1e-133, 1e-132, 1e-131, 1e-130, 1e-129, 1e-128, 1e-127, 1e-126,
    1e-125, 1e-124, 1e-123, 1e-122, 1e-121, 1e-120, 1e-119, 1e-118, 1e-117, 1e-116, 1e-115,
    1e-114, 1e-113, 1e-112, 1e-111, 1e-110, 1e-109, 1e-108, 1e-107, 1e-106, 1e-105, 1e-104,
    1e-103, 1e-102, 1e-101, 1e-100, 1e-99, 1e-98, 1e-97, 1e-96, 1e-95, 1e-94, 1e-93, 1e-92,
    1e-91, 1e-90, 1e-89, 1e-88, 1e-87, 1e-86, 1e-85, 1e-84, 1e-83, 1e-82, 1e-81, 1e-80, 1e-79,
    1e-78, 1e-77, 1e-76, 1e-75, 1e-74, 1e-73, 1e-72, 1e-71, 1e-70, 1e-69, 1e-68, 1e-67, 1e-66,
    1e-65, 1e-64, 1e-63, 1e-62, 1e-61, 1e-60, 1e-59, 1e-58, 1e-57, 1e-56, 1e-55, 1e-54, 1e-53,
    1e-52, 1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40,
    1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,
    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14,
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1,
    1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
    1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
    1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47,
    1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60, 1e61, 1e62,
    1e63, 1e64, 1e65, 1e66, 1e67, 1e68, 1e69, 1e70, 1e71, 1e72, 1e73, 1e74, 1e75, 1e76, 1e77,
    1e78, 1e79, 1e80, 1e81, 1e82, 1e83, 1e84, 1e85, 1e86, 1e87, 1e88, 1e89, 1e90, 1e91, 1e92,
    1e93, 1e94, 1e95, 1e96, 1e97, 1e98, 1e99, 1e100, 1e101, 1e102, 1e103, 1e104, 1e105, 1e106,
    1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116, 1e117, 1e118, 1e119,
    1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129, 1e130, 1e131, 1e132,
    1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142, 1e143, 1e144, 1e145,
    1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155, 1e156, 1e157, 1e158,
    1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168, 1e169, 1e170, 1e171,
    1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181, 1e182, 1e183, 1e184,
    1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194, 1e195, 1e196, 1e197,
    1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207, 1e208, 1e209, 1e210,
    1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220, 1e221, 1e222, 1e223,
    1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233, 1e234, 1e235, 1e236,
    1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246, 1e247, 1e248, 1e249,
    1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259, 1e260, 1e261, 1e262,
    1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272, 1e273, 1e274, 1e275,
    1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285, 1e286, 1e287, 1e288,
    1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298, 1e299, 1e300, 1e301,
    1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};

// 10^n as a double: 0 below the smallest denormal, infinite above the
// largest double.
double Pow10(int n) {
  if (n < MIN_POWER) return 0.0;
  if (n > MAX_POWER) return HUGE_VAL;
  return POWERS_OF_TEN[n - MIN_POWER];
}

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
// the word) of the uncertainty in parentheses before the "E". With k at most
// MAX_EXP_DECIMALS and parentheses of at most DIGITS_SIZE - 1 characters it
// always fits.
void ConciseExp(double x, int k, const char* paren, char* text) {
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
  while (Pow10(ev) > a) --ev;
  while (Pow10(ev + 1) <= a) ++ev;
  return ev;
}

// scale * u / p, the leading digits of u as a real number. Where that order
// of operations is not finite (10 * u overflows for u near the largest
// double; 10^e0 underflows to 0 for the two smallest denormals) the same
// ratio is taken in an order that stays finite.
double DigitsRatio(double scale, double u, double p, int e0) {
  if (p == 0) return scale * (u * 1e20) / Pow10(e0 + 20);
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
  const double p = Pow10(e0);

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
      const double pv = Pow10(ev);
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
  if (value == 0) value = 0.0;  // a negative zero counts as zero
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
