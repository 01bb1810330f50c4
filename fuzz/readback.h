// What the fuzz targets ask of a text of Cvt_ValUncT: that it reads back as
// the value rounded to its last printed digit and the uncertainty rounded
// up to its digits. Shared by fuzz_cvt (every mode) and fuzz_readers (the
// report's texts). A check that fails prints what it saw and aborts.
#ifndef TARVELIN_FUZZ_READBACK_H
#define TARVELIN_FUZZ_READBACK_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cvt.h"

namespace {

[[noreturn]] inline void Fail(const char* what, const char* text)
{
  std::fprintf(stderr, "check failed: %s: \"%s\"\n", what, text);
  std::abort();
}

// Where the text must read back within the rounding: U > 0 with
// 1E-290 <= |v|, U <= 1E+300 and U >= 1E-15 |v|.
inline bool InDomain(double value, double uncertainty)
{
  const double v = std::fabs(value);
  const double u = std::fabs(uncertainty);
  return u > 0 && v >= 1e-290 && v <= 1e300 && u >= 1e-290 && u <= 1e300 && u >= 1e-15 * v;
}

// The decimals of the number that starts at s and ends before `end`.
inline int Decimals(const char* s, const char* end)
{
  const char* comma = std::strchr(s, ',');
  return comma == nullptr || comma >= end ? 0 : static_cast<int>(end - comma - 1);
}

// The number at s with its decimal comma, as a double.
inline double Number(const char* s)
{
  char buffer[Cvt_TextSize];
  int i = 0;
  for (; s[i] != '\0' && s[i] != ' ' && i < Cvt_TextSize - 1; ++i)
    buffer[i] = s[i] == ',' ? '.' : s[i];
  buffer[i] = '\0';
  return std::strtod(buffer, nullptr);
}

// Reads a text of any mode back: the value, the uncertainty, and the weight
// of the last digit printed. Concise texts are read by Cvt_tValUnc.
inline void ReadBack(const char* text, double* value, double* uncertainty, double* weight)
{
  const char* open = std::strchr(text, '(');
  const char* e = std::strchr(text, 'E');
  const int power = e == nullptr ? 0 : std::atoi(e + 1);
  if (open != nullptr) {
    *weight = std::pow(10.0, power - Decimals(text, open));
    char copy[Cvt_TextSize];
    std::memcpy(copy, text, std::strlen(text) + 1);
    if (Cvt_tValUnc(copy, value, uncertainty) != 1)
      Fail("concise text not read", text);
    return;
  }
  const char* blank = std::strchr(text, ' ');
  if (blank == nullptr)
    Fail("no second number", text);
  *weight = std::pow(10.0, power - Decimals(text, blank));
  *value = Number(text) * std::pow(10.0, power);
  *uncertainty = Number(blank + 1) * std::pow(10.0, power);
}

// The text of value +- uncertainty (a pair InDomain) in `mode`, read back:
// U - 0.1 w < U read < U + w and |v read - v| <= 0.5 w, with w the weight of
// the last printed digit, up to a slack for the binary arithmetic.
inline void CheckReadsBack(double value, double uncertainty, const char* text, int mode)
{
  double v = 0;
  double u = 0;
  double w = 0;
  ReadBack(text, &v, &u, &w);
  const double U = std::fabs(uncertainty);
  const double s = 1e-9 * w + 1e-14 * std::fabs(value);
  if (!(U - 0.1 * w - s < u && u < U + w + s)) {
    std::fprintf(stderr, "%.17g +- %.17g mode %d: uncertainty read %.17g, weight %g\n", value,
                 uncertainty, mode, u, w);
    Fail("uncertainty misstated", text);
  }
  if (!(std::fabs(v - value) <= 0.5 * w + s)) {
    std::fprintf(stderr, "%.17g +- %.17g mode %d: value read %.17g, weight %g\n", value,
                 uncertainty, mode, v, w);
    Fail("value misstated", text);
  }
}

}  // namespace

#endif
