// Warnings about the input files: one line each, naming the file and the
// physical line, capped per file so that a binary file named by mistake
// cannot flood the terminal. They never change a value, the report or the
// exit status.
//
// Every reader is handed the sink its warnings go to (WarnSink): where the
// lines go, the cap and the count of the file being read, the list a
// program keeps of them for its own output, and a count per kind over the
// whole run. Each warning has a kind, a short stable name such as "number"
// or "ensdf-no-ck" (TARVELIN.TXT lists them), so that the warnings of a
// batch can be counted by what went wrong.
#ifndef TARVELIN_WARNINGS_H
#define TARVELIN_WARNINGS_H

#include <cstdio>

// Warnings shown per file; the rest are only counted. Twenty lines fit one
// terminal screen with the report's first lines, and a file with more
// faults than that is better mended as a whole than line by line.
constexpr int kMaxWarnings = 20;

// A warning's text after "line N: ", cut beyond. The longest the readers
// write is a sentence and a quoted excerpt of kQuoteSize, well below this.
constexpr int kWarnTextSize = 1024;

// A warning line as kept or held: the text, "Warning: ", and a file name
// of a few thousand characters (a longer one is cut, never overrun).
constexpr int kWarnLineSize = kWarnTextSize + 4096;

// Kinds counted per run: the readers know some 60; a kind beyond these is
// counted under kWarnOtherKind.
constexpr int kWarnKinds = 96;
constexpr int kWarnKindSize = 32;    // the longest kind, "ensdf-too-many-quantities", and more
extern const char kWarnOtherKind[];  // "other"

// Each line shown, and the closing count, without the newline: for a
// program that writes the warnings of each input with its results.
using WarnKeep = void (*)(void* context, const char* line);

// Each warning as kind, line and text, instead of being counted or shown:
// for a reader that reads a file once and gives its warnings later, each
// time it serves from what it read.
using WarnRecord = void (*)(void* context, const char* kind, long line, const char* text);

// The texts of a held warning may be amended before they are shown: `text`
// (kWarnTextSize) may be changed in place.
using WarnAmend = void (*)(void* context, const char* kind, char* text);

// Each warning as it is counted, with the name of the file it is of: for a
// program that sums up a batch per file.
using WarnTally = void (*)(void* context, const char* file, const char* kind);

struct WarnKindCount {
  char kind[kWarnKindSize];
  int count;
};

struct WarnHeld {
  char kind[kWarnKindSize];
  long line;
  char text[kWarnTextSize];
};

struct WarnSink {
  FILE* stream = stderr;   // where the lines shown go; null: nowhere
  int cap = kMaxWarnings;  // lines shown per file, at most kMaxWarnings
  WarnKeep keep = nullptr;
  void* keepContext = nullptr;
  WarnRecord record = nullptr;  // set: every warning goes there, and nothing else happens
  void* recordContext = nullptr;
  WarnTally tally = nullptr;  // set: told of every warning counted
  void* tallyContext = nullptr;
  // The file being read: its name and its warnings so far, shown or not.
  const char* file = "input";
  int count = 0;
  // Warnings of the whole run by kind.
  int kinds = 0;
  WarnKindCount byKind[kWarnKinds] = {};
  // Held warnings (Warn_Hold): those that would be shown, not yet written.
  bool holding = false;
  int held = 0;
  WarnHeld hold[kMaxWarnings] = {};
};

// Starts the warnings of a new file; `name` is how they name it.
void Warn_Begin(WarnSink* sink, const char* name);

// Writes the line "Warning: <file>, line <line>: <text>\n" (without the
// line part when `line` is 0), unless the cap of this file is reached; the
// warning counts either way. The formatted text must hold no newline.
void Warn(WarnSink* sink, const char* kind, long line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Warn with its text formatted already: the same line, cap and count.
void Warn_Text(WarnSink* sink, const char* kind, long line, const char* text);

// A warning whose text names file and line itself ("file, line n: text",
// as the ENSDF reader gives them): shown as "Warning: <text>", with the
// same cap and count.
void Warn_Line(WarnSink* sink, const char* kind, const char* text);

// Ends the file's warnings with the line "Warning: <file>: <n> more
// warnings not shown" when more than the cap were given.
void Warn_End(WarnSink* sink);

// Warnings given for the current file so far, shown or not.
int Warn_Count(const WarnSink* sink);

// Warnings of `kind` given through the sink since it was made.
int Warn_KindCount(const WarnSink* sink, const char* kind);

// From Warn_Hold to Warn_Release the warnings are counted as usual, but
// those that would be shown are held back; Warn_Release shows them, in
// their order, each first handed to `amend` (null: as they are). For a
// reader that can tell only at the end of a section what a warning of it
// should add. Holding does not nest.
void Warn_Hold(WarnSink* sink);
void Warn_Release(WarnSink* sink, WarnAmend amend, void* context);

// Characters of a text quoted in a warning: enough to recognise a token
// or the start of a line (a number in the concise notation is some 15),
// short enough that the warning stays one terminal line.
constexpr int kQuoteChars = 40;
constexpr int kQuoteSize = 48;  // the excerpt, "..." and the NUL
static_assert(kQuoteSize >= kQuoteChars + 4, "room for the excerpt, \"...\" and the NUL");

// Copies `text` into `out` (kQuoteSize characters) fit for a warning line:
// at most kQuoteChars characters, then "..."; control characters and other
// bytes outside printable ASCII become "?". Returns `out`.
char* Warn_Quote(const char* text, char* out);

#endif
