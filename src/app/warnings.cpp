// Capped warning lines on standard error, see warnings.h. Unlike the
// program's messages, which begin with a newline, each warning is a whole
// line ending in one: warnings come before the report or an error message,
// and the banner that starts those must not be glued to the last warning.
#include "warnings.h"

#include <cstdarg>

static const char* WarnFile = "input";
static int WarnCount = 0;
static FILE* WarnStream = nullptr;  // null: standard error

static FILE* Stream() { return WarnStream != nullptr ? WarnStream : stderr; }

void Warn_SetStream(FILE* stream) { WarnStream = stream; }

void Warn_Begin(const char* name)
{
  WarnFile = name != nullptr ? name : "input";
  WarnCount = 0;
}

void Warn(long line, const char* format, ...)
{
  ++WarnCount;
  if (WarnCount > MaxWarnings)
    return;
  FILE* out = Stream();
  if (line > 0)
    std::fprintf(out, "Warning: %s, line %ld: ", WarnFile, line);
  else  // nothing read yet, as in an empty file
    std::fprintf(out, "Warning: %s: ", WarnFile);
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);  // NOLINT(clang-analyzer-valist.Uninitialized): set just above
  va_end(args);
  std::fputc('\n', out);
}

void Warn_End()
{
  if (WarnCount > MaxWarnings)
    std::fprintf(Stream(), "Warning: %s: %d more warnings not shown\n", WarnFile,
                 WarnCount - MaxWarnings);
}

int Warn_Count() { return WarnCount; }

char* Warn_Quote(const char* text, char* out)
{
  int n = 0;
  if (text != nullptr) {
    for (; n < QuoteChars && text[n] != '\0'; ++n) {
      unsigned char c = static_cast<unsigned char>(text[n]);
      out[n] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text[n] != '\0') {  // n == QuoteChars here: 40 + 3 + NUL fit QuoteSize
      out[n++] = '.';
      out[n++] = '.';
      out[n++] = '.';
    }
  }
  out[n] = '\0';
  return out;
}
