// Conversion between the DOS character set (code page 437, "Ascii") and the
// Windows character set (code page 1252, "Ansi"), byte by byte through two
// fixed tables. Only the umlauts go both ways; a few more characters are
// taken from DOS to Windows.
#include <cstring>

#include "str.h"

namespace {

constexpr int kTableSize = 256;  // one entry per byte value

// The identity except for the listed pairs. Built at compile time so that
// the tables stay plain static data.
struct Table {
  unsigned char map[kTableSize];
};

struct Pair {
  unsigned char from;
  unsigned char to;
};

template <int N>
constexpr Table MakeTable(const Pair (&pairs)[N])
{
  Table t{};
  for (int i = 0; i < kTableSize; ++i)
    t.map[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < N; ++i)
    t.map[pairs[i].from] = pairs[i].to;
  return t;
}

// DOS to Windows.
constexpr Pair kAnsiPairs[] = {
    {129, 252},  // u with diaeresis
    {132, 228},  // a with diaeresis
    {140, 130},  // i with circumflex (DOS); 130 is the low single quote on the Windows side
    {142, 196},  // capital A with diaeresis
    {143, 197},  // capital A with ring
    {148, 246},  // o with diaeresis
    {153, 214},  // capital O with diaeresis
    {154, 220},  // capital U with diaeresis
    {156, 163},  // pound sign
    {157, 165},  // yen sign
    {171, 189},  // one half
    {172, 188},  // one quarter
    {225, 223},  // sharp s
    {230, 181},  // micro sign
    {241, 177},  // plus-minus sign
};

// Windows to DOS.
constexpr Pair kAsciiPairs[] = {
    {140, 130},  // capital ligature OE (Windows); 130 is e with acute on the DOS side
    {196, 142},  // capital A with diaeresis
    {214, 153},  // capital O with diaeresis
    {220, 154},  // capital U with diaeresis
    {228, 132},  // a with diaeresis
    {246, 148},  // o with diaeresis
    {252, 129},  // u with diaeresis
};

constexpr Table AnsiChar = MakeTable(kAnsiPairs);
constexpr Table AsciiChar = MakeTable(kAsciiPairs);

// Measures first, so in place or into another buffer alike the loop reads
// only the source's bytes and writes exactly length + 1 bytes.
int Convert(const Table& table, const unsigned char* src, unsigned char* dst)
{
  if (!src || !dst)
    return 1;
  size_t n = std::strlen(reinterpret_cast<const char*>(src));
  for (size_t i = 0; i < n; ++i)
    dst[i] = table.map[src[i]];
  dst[n] = 0;
  return 1;
}

}  // namespace

int Str_AsciiToAnsi(const unsigned char* src, unsigned char* dst)
{
  return Convert(AnsiChar, src, dst);
}

int Str_AnsiToAscii(const unsigned char* src, unsigned char* dst)
{
  return Convert(AsciiChar, src, dst);
}
