// Capped warning lines through a sink, see warnings.h. Unlike the program's
// messages, which begin with a newline, each warning is a whole line ending
// in one: warnings come before the report or an error message, and the
// banner that starts those must not be glued to the last warning.
#include "warnings.h"

#include <cstdarg>
#include <cstring>

#include "str.h"

const char kWarnOtherKind[] = "other";

static int Cap(const WarnSink* sink)
{
  return sink->cap < 0 ? 0 : sink->cap > kMaxWarnings ? kMaxWarnings : sink->cap;
}

// Writes one whole line: to the stream, and to the keeper without the newline.
static void Show(WarnSink* sink, const char* line)
{
  if (sink->stream != nullptr)
    std::fprintf(sink->stream, "%s\n", line);
  if (sink->keep != nullptr)
    sink->keep(sink->keepContext, line);
}

static void Tally(WarnSink* sink, const char* kind)
{
  for (int i = 0; i < sink->kinds; ++i)
    if (std::strncmp(sink->byKind[i].kind, kind, kWarnKindSize - 1) == 0) {
      ++sink->byKind[i].count;
      return;
    }
  if (sink->kinds == kWarnKinds - 1 && std::strcmp(kind, kWarnOtherKind) != 0) {
    Tally(sink, kWarnOtherKind);  // the last place is kept for the rest
    return;
  }
  WarnKindCount& slot = sink->byKind[sink->kinds++];
  Str_CopyMax(kind, slot.kind, kWarnKindSize);
  slot.count = 1;
}

// The warning line of `text` at `line` of the current file.
static void Format(const WarnSink* sink, long line, const char* text, char* out)
{
  if (line > 0)  // else nothing was read yet, as in an empty file
    std::snprintf(out, kWarnLineSize, "Warning: %s, line %ld: %s", sink->file, line, text);
  else
    std::snprintf(out, kWarnLineSize, "Warning: %s: %s", sink->file, text);
}

// Counts a warning; true when it is to be shown.
static bool Counted(WarnSink* sink, const char* kind)
{
  Tally(sink, kind);
  if (sink->tally != nullptr)
    sink->tally(sink->tallyContext, sink->file, kind);
  return ++sink->count <= Cap(sink);
}

void Warn_Begin(WarnSink* sink, const char* name)
{
  sink->file = name != nullptr ? name : "input";
  sink->count = 0;
}

void Warn_Text(WarnSink* sink, const char* kind, long line, const char* text)
{
  if (sink->record != nullptr) {
    sink->record(sink->recordContext, kind, line, text);
    return;
  }
  if (!Counted(sink, kind))
    return;
  if (sink->holding) {
    WarnHeld& h = sink->hold[sink->held++];  // at most the cap are shown, so they fit
    Str_CopyMax(kind, h.kind, kWarnKindSize);
    h.line = line;
    Str_CopyMax(text, h.text, kWarnTextSize);
    return;
  }
  char shown[kWarnLineSize];
  Format(sink, line, text, shown);
  Show(sink, shown);
}

void Warn(WarnSink* sink, const char* kind, long line, const char* format, ...)
{
  char text[kWarnTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format,
                 args);  // NOLINT(clang-analyzer-valist.Uninitialized): set just above
  va_end(args);
  Warn_Text(sink, kind, line, text);
}

void Warn_Line(WarnSink* sink, const char* kind, const char* text)
{
  if (!Counted(sink, kind))
    return;
  char shown[kWarnLineSize];
  std::snprintf(shown, sizeof shown, "Warning: %s", text);
  Show(sink, shown);
}

void Warn_End(WarnSink* sink)
{
  if (sink->count <= Cap(sink))
    return;
  char shown[kWarnLineSize];
  std::snprintf(shown, sizeof shown, "Warning: %s: %d more warnings not shown", sink->file,
                sink->count - Cap(sink));
  Show(sink, shown);
}

int Warn_Count(const WarnSink* sink) { return sink->count; }

int Warn_KindCount(const WarnSink* sink, const char* kind)
{
  for (int i = 0; i < sink->kinds; ++i)
    if (std::strncmp(sink->byKind[i].kind, kind, kWarnKindSize - 1) == 0)
      return sink->byKind[i].count;
  return 0;
}

void Warn_Hold(WarnSink* sink)
{
  sink->holding = true;
  sink->held = 0;
}

void Warn_Release(WarnSink* sink, WarnAmend amend, void* context)
{
  sink->holding = false;
  for (int i = 0; i < sink->held; ++i) {
    WarnHeld& h = sink->hold[i];
    if (amend != nullptr)
      amend(context, h.kind, h.text);
    char shown[kWarnLineSize];
    Format(sink, h.line, h.text, shown);
    Show(sink, shown);
  }
  sink->held = 0;
}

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
