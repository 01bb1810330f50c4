// Warnings about the input files: one line each on standard error, naming
// the file and the physical line, capped per file so that a binary file
// named by mistake cannot flood the terminal. They never change a value,
// the report or the exit status.
#ifndef TARVELIN_WARNINGS_H
#define TARVELIN_WARNINGS_H

#include <cstdio>

// Warnings shown per file; the rest are only counted. Twenty lines fit one
// terminal screen with the report's first lines, and a file with more
// faults than that is better mended as a whole than line by line.
constexpr int kMaxWarnings = 20;

// Starts the warnings of a new file; `name` is how they name it.
void Warn_Begin(const char* name);

// Writes the line "Warning: <file>, line <line>: <text>\n" (without the
// line part when `line` is 0), unless the cap of this file is reached. The
// formatted text must hold no newline.
void Warn(long line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Ends the file's warnings with the count of those not shown, if any.
void Warn_End();

// Warnings given for the current file so far, shown or not.
int Warn_Count();

// Where warnings go: standard error unless a test sets another stream
// (null restores standard error).
void Warn_SetStream(FILE* stream);

// A warning's text after "line N: ", cut beyond. The longest the readers
// write is a sentence and a quoted excerpt of kQuoteSize, well below this.
constexpr int kWarnTextSize = 1024;

// Warn with its text formatted already: the same line, cap and count.
void Warn_Text(long line, const char* text);

// A program that keeps the warnings of each input (to write them out with
// its results) sets a collector: every line written, a warning or the
// closing count, is handed to it as well, without the newline. Null stops.
using WarnCollector = void (*)(void* context, const char* line);
void Warn_SetCollector(WarnCollector collect, void* context);

// While a recorder is set, each warning is handed to it as line and text,
// and nothing is written or counted: for a reader that reads a file once
// and gives its warnings later, each time it serves from what it read.
using WarnRecorder = void (*)(void* context, long line, const char* text);
void Warn_SetRecorder(WarnRecorder record, void* context);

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
