// Fuzz target for the number conversions, checking answers. The input is
// read three ways:
// - as a token: Cvt_tValUnc on one copy, and the tokenizer step followed by
//   Cvt_ReadValUnc on another, must give the same value and uncertainty
//   (bit for bit), the same result and the same cut text, and the flags
//   must agree with what was read;
// - as value and uncertainty (the pair just read, the raw bytes as two
//   doubles, and a pair built from the bytes over the whole range): every
//   formatted text goes into a heap buffer of exactly Cvt_TextSize bytes,
//   ends inside it, has no decimal point, and, for a pair inside the range
//   the formatter promises it for, reads back as the value rounded to the
//   last printed digit and the uncertainty rounded up to its digits;
// - as a text for each plain conversion, against sscanf with the
//   conversion that each one names.
// A check that fails prints what it saw and aborts.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cvt.h"
#include "readback.h"
#include "textin.h"

namespace {

constexpr int kModes[] = {Cvt_ModeFixed, Cvt_ModeExp, Cvt_ModeFixedPair, Cvt_ModeExpPair, 3};
constexpr size_t kMaxInput = 4096;

void Check(bool ok, const char* what, const char* text)
{
  if (!ok)
    Fail(what, text);
}

bool SameDouble(double a, double b)
{
  if (std::isnan(a) && std::isnan(b))
    return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A NUL-terminated heap copy of exactly the input, so that reads past the
// end of the text are caught too.
char* Copy(const uint8_t* data, size_t size)
{
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (text == nullptr)
    std::abort();
  std::memcpy(text, data, size);
  text[size] = '\0';
  return text;
}

// ---------------------------------------------------------------------------
// The token, read by Cvt_tValUnc and by its tokenizer step and the parser.

void CheckParse(const uint8_t* data, size_t size, double* value, double* uncertainty)
{
  char* mine = Copy(data, size);
  char* theirs = Copy(data, size);
  const int result = Cvt_tValUnc(mine, value, uncertainty);

  double v = -1;
  double u = -1;
  int stop = -1;
  int how = -1;
  char* token = GetToken(theirs, nullptr);
  if (token == nullptr) {
    Check(result == 0 && *value == 0 && *uncertainty == 0, "no token", mine);
  } else {
    const int length = static_cast<int>(std::strlen(token));  // at most, before the blanks go
    how = Cvt_ReadValUnc(token, &v, &u, &stop);
    Check(result == ((how & Cvt_ReadUnclosed) != 0 ? 0 : 1), "result against flags", mine);
    Check(SameDouble(v, *value) && SameDouble(u, *uncertainty), "value or uncertainty", mine);
    Check(std::memcmp(mine, theirs, size + 1) == 0, "cut text", mine);
    Check(stop >= 0 && stop <= length, "stop offset", mine);
    if ((how & Cvt_ReadUnclosed) != 0) {
      Check(how == Cvt_ReadUnclosed && v == 0 && u == 0, "unclosed reads nothing", mine);
    }
    // No number reads as 0, which an exponent beyond the range of doubles
    // may still turn into not a number (0 times infinity).
    Check((how & Cvt_ReadNotANumber) == 0 || ((v == 0 || std::isnan(v)) && stop == 0), "no number",
          mine);
    Check((how & Cvt_ReadNotANumber) == 0 || (how & Cvt_ReadPartly) == 0, "both", mine);
    const bool finite = std::isfinite(v) && std::isfinite(u);
    Check(((how & Cvt_ReadNotFinite) != 0) == !finite, "not finite", mine);
    if ((how & Cvt_ReadNegativeUnc) != 0) {
      Check(std::signbit(u) || std::isnan(u), "negative uncertainty", mine);
    }
  }
  std::free(mine);
  std::free(theirs);
}

// ---------------------------------------------------------------------------
// Formatting, and the text read back.

void CheckFormat(double value, double uncertainty, int mode)
{
  char* text = static_cast<char*>(std::malloc(Cvt_TextSize));  // exactly: overruns are caught
  if (text == nullptr)
    std::abort();
  const int result = Cvt_ValUncT(value, uncertainty, text, mode);
  const void* nul = std::memchr(text, '\0', Cvt_TextSize);
  if (nul == nullptr)
    Fail("no NUL inside the buffer", "");
  Check(std::strchr(text, '.') == nullptr, "decimal point", text);
  Check(result == 1 || (result == 0 && std::strchr(text, 'E') != nullptr), "result 0", text);
  if (InDomain(value, uncertainty))
    CheckReadsBack(value, uncertainty, text, mode);
  std::free(text);
}

// A pair over the whole domain from 16 bytes: a mantissa in [1, 10) or just
// below 10 (where rounding carries), a decade from -290 to 300, a sign, and
// an uncertainty from 1E-15 of the value to 1E+20 times it.
void PairFrom(const uint8_t* bytes, double* value, double* uncertainty)
{
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::memcpy(&a, bytes, sizeof a);
  std::memcpy(&b, bytes + 8, sizeof b);
  const double unit = static_cast<double>(a >> 11) * 0x1p-53;
  double mantissa = 1 + 9 * unit;
  if ((b & 7) == 0)
    mantissa = 10 - std::pow(10.0, -1.0 - static_cast<double>((b >> 3) % 16));
  if ((b & 7) == 1)
    mantissa = 1;
  const int decade = static_cast<int>((b >> 8) % 591) - 290;
  *value = ((b >> 20) & 1 ? -mantissa : mantissa) * std::pow(10.0, decade);
  const double relative = static_cast<double>((b >> 24) % 35001) / 1000.0 - 15.0;
  *uncertainty = std::fabs(*value) * std::pow(10.0, relative);
}

// ---------------------------------------------------------------------------
// Plain conversions against the formatted input.

std::uint16_t Low16(long long n)
{
  return static_cast<std::uint16_t>(static_cast<unsigned long long>(n) & 0xFFFFu);
}
std::int32_t Low32(long long n)
{
  const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned long long>(n));
  return bits <= 0x7FFFFFFFu ? static_cast<std::int32_t>(bits)
                             : -static_cast<std::int32_t>(0xFFFFFFFFu - bits) - 1;
}

// What "%d", "%o" or "%x" reads into an int, and "%ld", "%lo" or "%lx" into
// a long, each preset to 0.
long long ScanInt(const char* text, char radix)
{
  if (radix == 'd') {
    int v = 0;
    std::sscanf(text, "%d", &v);
    return v;
  }
  unsigned int v = 0;
  std::sscanf(text, radix == 'o' ? "%o" : "%x", &v);
  return v;
}
long long ScanLong(const char* text, char radix)
{
  if (radix == 'd') {
    long v = 0;
    std::sscanf(text, "%ld", &v);
    return v;
  }
  unsigned long v = 0;
  std::sscanf(text, radix == 'o' ? "%lo" : "%lx", &v);
  return static_cast<long long>(v);
}

// The binary members' own loop: blanks and tabs, then digits 0 and 1.
std::uint32_t Binary(const char* text)
{
  while (*text == ' ' || *text == '\t')
    ++text;
  std::uint32_t r = 0;
  for (; *text == '0' || *text == '1'; ++text)
    r = r * 2 + static_cast<std::uint32_t>(*text - '0');
  return r;
}

template <typename T>
T On(T (*member)(char*), const char* text)
{
  char* copy = Copy(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  const T result = member(copy);
  std::free(copy);
  return result;
}

void CheckIntegers(const char* text)
{
  for (char radix : {'o', 'd', 'x'}) {
    const long long i = ScanInt(text, radix);
    const long long l = ScanLong(text, radix);
    std::uint16_t (*word)(char*) = radix == 'o' ? Cvt_tow : radix == 'd' ? Cvt_tdw : Cvt_txw;
    std::int32_t (*asInt)(char*) = radix == 'o' ? Cvt_toi : radix == 'd' ? Cvt_tdi : Cvt_txi;
    std::int32_t (*asLong)(char*) = radix == 'o' ? Cvt_tol : radix == 'd' ? Cvt_tdl : Cvt_txl;
    Check(On(word, text) == Low16(i), "word member", text);
    Check(On(asInt, text) == Low32(i), "int member", text);
    Check(On(asLong, text) == Low32(l), "long member", text);
  }
  const std::uint32_t bits = Binary(text);
  Check(On(Cvt_tbw, text) == Low16(bits), "binary word", text);
  Check(On(Cvt_tbi, text) == Low32(bits) && On(Cvt_tbl, text) == Low32(bits), "binary", text);

  // The dispatchers: upper case, then the first letter picks the member.
  char* upper = Copy(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  for (char* c = upper; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z')
      *c = static_cast<char>(*c - 'a' + 'A');
  }
  long long i = 0;
  long long l = 0;
  switch (upper[0]) {
    case 'B':
      i = l = Binary(upper + 1);
      break;
    case 'O':
    case 'D':
    case 'X': {
      const char radix = upper[0] == 'O' ? 'o' : upper[0] == 'D' ? 'd' : 'x';
      i = ScanInt(upper + 1, radix);
      l = ScanLong(upper + 1, radix);
      break;
    }
    default:
      i = ScanInt(upper, 'd');
      l = ScanLong(upper, 'd');
      break;
  }
  Check(On(Cvt_tw, text) == Low16(i), "word dispatch", text);
  Check(On(Cvt_ti, text) == Low32(i), "int dispatch", text);
  Check(On(Cvt_tl, text) == Low32(l), "long dispatch", text);
  char* dispatched = Copy(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  Cvt_ti(dispatched);
  Check(std::strcmp(dispatched, upper) == 0, "dispatch leaves the text in upper case", text);
  std::free(dispatched);
  std::free(upper);
}

void CheckReals(const char* text)
{
  char* points = Copy(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  for (char* c = points; *c != '\0'; ++c) {
    if (*c == ',')
      *c = '.';
  }
  double expected = 0;
  std::sscanf(points, "%lf", &expected);
  char* mine = Copy(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  const double got = Cvt_tdd(mine);
  Check(SameDouble(got, expected), "Cvt_tdd against \"%lf\"", text);
  Check(std::strcmp(mine, points) == 0, "Cvt_tdd's commas", text);
  if (std::fabs(expected) <= FLT_MAX || !std::isfinite(expected)) {
    const float f = On(Cvt_tdf, text);
    const float g = static_cast<float>(expected);
    Check((std::isnan(f) && std::isnan(g)) || std::memcmp(&f, &g, sizeof f) == 0, "Cvt_tdf", text);
  }
  // The clamped narrowing: never an infinite float from a finite double,
  // never zero or below the normal range from one that is not zero.
  const float c = Cvt_df(got);
  if (std::isnan(got)) {
    Check(std::isnan(c), "Cvt_df of nan", text);
  } else if (got == 0) {
    Check(c == 0, "Cvt_df of zero", text);
  } else {
    Check(std::fabs(c) >= 1e-37f && std::fabs(c) <= 1e37f && (c < 0) == (got < 0), "Cvt_df", text);
  }
  std::free(mine);
  std::free(points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > kMaxInput)
    return 0;

  double value = 0;
  double uncertainty = 0;
  CheckParse(data, size, &value, &uncertainty);
  for (int mode : kModes)
    CheckFormat(value, uncertainty, mode);

  if (size >= 2 * sizeof(double) + 1) {
    double raw[2];
    std::memcpy(raw, data, sizeof raw);
    const int mode = kModes[data[sizeof raw] % 5];
    CheckFormat(raw[0], raw[1], mode);
    PairFrom(data, &value, &uncertainty);
    CheckFormat(value, uncertainty, mode);
  }

  char* text = Copy(data, size);
  CheckIntegers(text);
  CheckReals(text);
  std::free(text);
  return 0;
}
