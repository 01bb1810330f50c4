// Capped warning lines on standard error, see warnings.h. Like every message
// of the program, each begins with a newline and ends without one.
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
  std::fprintf(out, "\nWarning: %s, line %ld: ", WarnFile, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
}

void Warn_End()
{
  if (WarnCount > MaxWarnings)
    std::fprintf(Stream(), "\nWarning: %s: %d more warnings not shown", WarnFile,
                 WarnCount - MaxWarnings);
}

int Warn_Count() { return WarnCount; }

char* Warn_Quote(const char* text, char* out)
{
  int n = 0;
  if (text != nullptr) {
    for (; text[n] != '\0' && n < QuoteChars; ++n) {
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
