// Fuzz target for the line reader, the tokenizer and the string operations
// they rest on. The first bytes choose the line buffer's size and the
// control strings; the rest is the file. Every line is tokenized in place
// and through a work buffer, and each token goes through the string
// operations with destinations sized for their documented worst case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "str.h"
#include "textin.h"

namespace {

constexpr int kMaxLine = 300;             // largest line buffer tried
constexpr int kDest = 4 * kMaxLine + 8;   // Str_Exchg of "a" by "aa" at most doubles a token

// The separator and quote sets a run may switch to.
const char* const kSepars[] = {" \t", ",", "", " \"", "ab"};
const char* const kQuotes[] = {"\"", "'", "", " ", "\"x"};

void Strings(const char* token, int n) {
  static char a[kDest];
  static char b[kDest];
  Str_Upcase(token, a);
  Str_LeftAdj(token, a);
  Str_Cmpr(a, a);
  Str_Index(token, "(");
  Str_Comp(token, a, n);
  Str_Extr(token, a, n - 3, n);
  Str_Rmv(token, a, n / 2, n / 3);
  Str_Ins(token, b, token, n / 2);    // 2n
  Str_Repl(b, b, token, n);           // at most 3n
  Str_Rtl(token, a, n * 7 - 3);
  Str_Rtr(a, a, -n);
  Str_Exchg(token, b, "a", "aa");     // at most 2n
  Str_Exchg(nullptr, b, "", "x");
  Str_AppdMax(b, token, b, kDest);
  Str_CopyMax(token, a, n % 7);
  Str_AsciiToAnsi(reinterpret_cast<const unsigned char*>(token), reinterpret_cast<unsigned char*>(a));
  Str_AnsiToAscii(reinterpret_cast<unsigned char*>(a), reinterpret_cast<unsigned char*>(a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int lineSize = 2 + data[0] % (kMaxLine - 1);
  int mode = data[1];
  SetStrParam(nullptr, nullptr, (mode & 0x40) ? "//" : ";",
              kSepars[(mode & 7) % 5], kQuotes[((mode >> 3) & 7) % 5]);
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "r");
  if (!f) return 0;
  TextIn_ResetLineNumber();
  static char line[kMaxLine];
  static char copy[kMaxLine];
  static char work[kMaxLine];
  for (int guard = 0; guard < 10000; ++guard) {
    char* got = GetString(f, line, lineSize);
    if (!got) {
      if (GetToken(nullptr, nullptr)) __builtin_trap();  // no text after a null result
      if (std::feof(f) || std::ferror(f)) break;
      continue;
    }
    if (TextIn_LineNumber() < 1) __builtin_trap();
    if (static_cast<int>(std::strlen(got)) > lineSize - 1) __builtin_trap();
    std::memcpy(copy, line, sizeof copy);
    for (char* t = GetToken(nullptr, nullptr); t; t = GetToken(nullptr, nullptr)) {
      if (t < line || t >= line + lineSize) __builtin_trap();
      TestToken();
    }
    // The same line through a work buffer leaves the text as it was.
    char before[kMaxLine];
    std::memcpy(before, copy, sizeof before);
    for (char* t = GetToken(copy, work); t; t = GetToken(nullptr, nullptr)) {
      Strings(t, static_cast<int>(std::strlen(t)));
    }
    if (std::memcmp(before, copy, sizeof before) != 0) __builtin_trap();
  }
  std::fclose(f);
  SetStrParam(nullptr, nullptr, ";", " \t", "\"");
  return 0;
}
