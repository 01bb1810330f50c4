// Plain conversions of one number without uncertainty: decimal reals with
// a decimal comma or point, integers in binary, octal, decimal and
// hexadecimal notation in three result widths, and the narrowing of a
// double to a float held inside the normal float range.
//
// The octal, decimal and hexadecimal readings behave as the formatted
// input's "%o", "%d" and "%x" on a platform with a 64-bit long: the number
// is read as a 64-bit integer (held at the ends of that range when it goes
// beyond) and its low 32 bits are kept. strtoll and strtoull do that
// reading without the undefined behaviour the formatted input has for
// numbers out of range.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cvt.h"
#include "cvt_local.h"
#include "str.h"

int FormelFlag = 1;

namespace {

// The low 32 bits of u as a two's-complement signed number, computed
// without an implementation-defined conversion.
std::int32_t Low32(unsigned long long u)
{
  const std::uint32_t bits = static_cast<std::uint32_t>(u & 0xFFFFFFFFu);
  if (bits <= 0x7FFFFFFFu)
    return static_cast<std::int32_t>(bits);
  return -static_cast<std::int32_t>(0xFFFFFFFFu - bits) - 1;
}

// The integer at the start of text in the given base, as the formatted
// input reads it into a 32-bit result; 0 when the text does not start with
// a number. Decimal is read signed, octal and hexadecimal unsigned (a sign
// negates modulo 2^64), as "%d", "%o" and "%x" do.
std::int32_t ReadInteger(const char* text, int base)
{
  if (text == nullptr)
    return 0;
  if (base == 10) {
    const long long n = std::strtoll(text, nullptr, 10);
    return Low32(static_cast<unsigned long long>(n));
  }
  return Low32(std::strtoull(text, nullptr, base));
}

// Binary digits after leading blanks and tabs; bits beyond 32 are lost.
std::uint32_t ReadBinary(const char* text)
{
  if (text == nullptr)
    return 0;
  while (*text == ' ' || *text == '\t')
    ++text;
  std::uint32_t result = 0;
  for (; *text == '0' || *text == '1'; ++text)
    result = result * 2u + static_cast<std::uint32_t>(*text - '0');
  return result;
}

std::uint16_t Low16(std::int32_t n)
{
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(n) & 0xFFFFu);
}

// The radix letter in front of the text picks the conversion; anything
// else, a blank included, is read as a decimal number from the start.
// Returns the base (2, 8, 10 or 16) and sets *digits to where they begin.
int RadixOf(char* text, char** digits)
{
  Str_Upcase(text, text);
  *digits = text + 1;
  switch (text[0]) {
    case 'B':
      return 2;
    case 'O':
      return 8;
    case 'D':
      return 10;
    case 'X':
      return 16;
    default:
      *digits = text;
      return 10;
  }
}

std::int32_t Read32(char* text)
{
  if (text == nullptr)
    return 0;
  char* digits = nullptr;
  const int base = RadixOf(text, &digits);
  return base == 2 ? Low32(ReadBinary(digits)) : ReadInteger(digits, base);
}

// x narrowed to float as the hardware rounds it, without relying on the
// conversion of a double beyond the float range (which the language leaves
// undefined): from the midpoint between FLT_MAX and 2^128 on, the result is
// infinite.
float NarrowToFloat(double x)
{
  const double overflow = 0x1.ffffffp127;
  if (x >= overflow)
    return HUGE_VALF;
  if (x <= -overflow)
    return -HUGE_VALF;
  return static_cast<float>(x);
}

}  // namespace

int Cvt_OnFormel()
{
  FormelFlag = 1;
  return 1;
}

int Cvt_OffFormel()
{
  FormelFlag = 0;
  return 1;
}

double Cvt_tdd(char* text)
{
  if (text == nullptr)
    return 0.0;
  Cvt_ReplKomma(text);
  return Cvt_ReadReal(text, nullptr);
}

float Cvt_tdf(char* text) { return NarrowToFloat(Cvt_tdd(text)); }

std::uint16_t Cvt_tw(char* text) { return Low16(Read32(text)); }
std::uint16_t Cvt_tbw(char* text) { return Low16(Low32(ReadBinary(text))); }
std::uint16_t Cvt_tow(char* text) { return Low16(ReadInteger(text, 8)); }
std::uint16_t Cvt_tdw(char* text) { return Low16(ReadInteger(text, 10)); }
std::uint16_t Cvt_txw(char* text) { return Low16(ReadInteger(text, 16)); }

std::int32_t Cvt_ti(char* text) { return Read32(text); }
std::int32_t Cvt_tbi(char* text) { return Low32(ReadBinary(text)); }
std::int32_t Cvt_toi(char* text) { return ReadInteger(text, 8); }
std::int32_t Cvt_tdi(char* text) { return ReadInteger(text, 10); }
std::int32_t Cvt_txi(char* text) { return ReadInteger(text, 16); }

// int and long are both 32-bit results: the long members read the same way.
std::int32_t Cvt_tl(char* text) { return Read32(text); }
std::int32_t Cvt_tbl(char* text) { return Low32(ReadBinary(text)); }
std::int32_t Cvt_tol(char* text) { return ReadInteger(text, 8); }
std::int32_t Cvt_tdl(char* text) { return ReadInteger(text, 10); }
std::int32_t Cvt_txl(char* text) { return ReadInteger(text, 16); }

float Cvt_df(double value)
{
  if (value > 0) {
    if (value < 1e-37)
      value = 1e-37;
    if (value > 1e37)
      value = 1e37;
  } else if (value < 0) {
    if (value > -1e-37)
      value = -1e-37;
    if (value < -1e37)
      value = -1e37;
  }
  return static_cast<float>(value);
}
