// Capped warning lines on standard error, see warnings.h. Unlike the
// program's messages, which begin with a newline, each warning is a whole
// line ending in one: warnings come before the report or an error message,
// and the banner that starts those must not be glued to the last warning.
#include "warnings.h"

#include <cstdarg>

static const char* WarnFile = "input";
static int WarnCount = 0;
static FILE* WarnStream = nullptr;  // null: standard error
static WarnCollector Collect = nullptr;
static void* CollectContext = nullptr;
static WarnRecorder Record = nullptr;
static void* RecordContext = nullptr;

constexpr int kCollectedSize = kWarnTextSize + 4096;  // the text, "Warning: ", a long file name

static FILE* Stream() { return WarnStream != nullptr ? WarnStream : stderr; }

void Warn_SetStream(FILE* stream) { WarnStream = stream; }

void Warn_SetCollector(WarnCollector collect, void* context)
{
  Collect = collect;
  CollectContext = context;
}

void Warn_SetRecorder(WarnRecorder record, void* context)
{
  Record = record;
  RecordContext = context;
}

void Warn_Begin(const char* name)
{
  WarnFile = name != nullptr ? name : "input";
  WarnCount = 0;
}

void Warn_Text(long line, const char* text)
{
  if (Record != nullptr) {
    Record(RecordContext, line, text);
    return;
  }
  ++WarnCount;
  if (WarnCount > kMaxWarnings)
    return;
  FILE* out = Stream();
  if (line > 0)  // else nothing was read yet, as in an empty file
    std::fprintf(out, "Warning: %s, line %ld: %s\n", WarnFile, line, text);
  else
    std::fprintf(out, "Warning: %s: %s\n", WarnFile, text);
  if (Collect != nullptr) {
    char collected[kCollectedSize];  // cut, never overrun, for an absurdly long name
    if (line > 0)
      std::snprintf(collected, sizeof collected, "Warning: %s, line %ld: %s", WarnFile, line, text);
    else
      std::snprintf(collected, sizeof collected, "Warning: %s: %s", WarnFile, text);
    Collect(CollectContext, collected);
  }
}

void Warn(long line, const char* format, ...)
{
  char text[kWarnTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format,
                 args);  // NOLINT(clang-analyzer-valist.Uninitialized): set just above
  va_end(args);
  Warn_Text(line, text);
}

void Warn_End()
{
  if (WarnCount <= kMaxWarnings)
    return;
  std::fprintf(Stream(), "Warning: %s: %d more warnings not shown\n", WarnFile,
               WarnCount - kMaxWarnings);
  if (Collect != nullptr) {
    char collected[kCollectedSize];
    std::snprintf(collected, sizeof collected, "Warning: %s: %d more warnings not shown", WarnFile,
                  WarnCount - kMaxWarnings);
    Collect(CollectContext, collected);
  }
}

int Warn_Count() { return WarnCount; }

char* Warn_Quote(const char* text, char* out)
{
  int n = 0;
  if (text != nullptr) {
    for (; n < kQuoteChars && text[n] != '\0'; ++n) {
      unsigned char c = static_cast<unsigned char>(text[n]);
      out[n] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text[n] != '\0') {  // n == kQuoteChars here: 40 + 3 + NUL fit kQuoteSize
      out[n++] = '.';
      out[n++] = '.';
      out[n++] = '.';
    }
  }
  out[n] = '\0';
  return out;
}
