// Shared pieces of the two input readers, see reading.h.
#include "reading.h"

#include <cstring>

#include "cvt.h"
#include "str.h"
#include "textin.h"
#include "warnings.h"

static long LastSplitLine = 0;  // physical line already warned about as split
static long LastNulLine = 0;    // physical line already warned about for a NUL byte
static bool AtEndLine = false;  // the last null of NextLine was an end line

// The end keyword of the program's data files, as the line reader is set.
static const char kEndKeyword[] = "END";

// The UTF-8 byte-order mark some editors write at the start of a file.
static const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kByteOrderMarkLength = sizeof kByteOrderMark - 1;

void Reading_Begin(WarnSink* sink, const char* name)
{
  TextIn_ResetLineNumber();
  Warn_Begin(sink, name);
  LastSplitLine = 0;
  LastNulLine = 0;
  AtEndLine = false;
}

void Reading_End(WarnSink* sink) { Warn_End(sink); }

bool Reading_AtEndLine() { return AtEndLine; }

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A NUL byte ends a line for every string function: what follows it up to
// the line end is never seen.
static void NoteNulByte(WarnSink* sink)
{
  long at = TextIn_NulLine();
  if (at != 0 && at != LastNulLine) {
    LastNulLine = at;
    Warn(sink, "nul-byte", at, "NUL byte in the line; the rest of the line is not read");
  }
}

// An end line is any line that begins with END, so a header line such as
// "Endpoint energy ..." ends the header. Its first word is named when it is
// longer than END. `line` holds the end line as the reader left it.
static void NoteEndLine(WarnSink* sink, const char* line)
{
  while (IsBlank(*line))
    ++line;
  int length = 0;
  while (line[length] != '\0' && !IsBlank(line[length]) && line[length] != ';')
    ++length;
  if (length <= Str_Leng(kEndKeyword))
    return;
  char word[kQuoteSize];
  char quoted[kQuoteSize];
  Str_CopyMax(line, word, length + 1 < kQuoteSize ? length + 1 : kQuoteSize);
  Warn(sink, "end-word", TextIn_LineNumber(),
       "first word \"%s\" begins with %s: the line is taken as an END line",
       Warn_Quote(word, quoted), kEndKeyword);
}

// The first line of a file with a byte-order mark: the mark goes, and what
// is left is taken as the line reader takes a line. Returns the line, or
// null when nothing is left (to be skipped) or it is an end line (*end).
static char* WithoutByteOrderMark(WarnSink* sink, char* line, bool* end)
{
  *end = false;
  int length = Str_Leng(line);
  std::memmove(line, line + kByteOrderMarkLength,
               static_cast<size_t>(length - kByteOrderMarkLength) + 1);
  const char* rest = line;
  while (IsBlank(*rest))
    ++rest;
  if (*rest == '\0') {
    SetPointers(nullptr);
    return nullptr;
  }
  if (CheckFileTerm(line, kEndKeyword) != 0) {
    NoteEndLine(sink, line);
    SetPointers(nullptr);
    *end = true;
    return nullptr;
  }
  return SetPointers(line);
}

char* NextLine(WarnSink* sink, FILE* stream, char* line, int size)
{
  AtEndLine = false;
  for (;;) {
    const long before = TextIn_LineNumber();
    char* text = GetString(stream, line, size);
    NoteNulByte(sink);
    if (text == nullptr) {
      const bool atEnd = std::feof(stream) != 0 || std::ferror(stream) != 0;
      if (TextIn_LineContinued() != 0 && !atEnd)
        continue;  // the rest of a long line, which happens to begin with END
      if (TextIn_LineNumber() != before && TextIn_LineContinued() == 0) {
        AtEndLine = true;
        NoteEndLine(sink, line);  // an end line; at the end of the stream the number stays
      }
      return nullptr;
    }
    if (TextIn_LineSplit() != 0 && TextIn_LineNumber() != LastSplitLine) {
      LastSplitLine = TextIn_LineNumber();
      Warn(sink, "long-line", LastSplitLine, "line longer than %d characters; its rest is ignored",
           size - 1);
    }
    if (TextIn_LineContinued() != 0)
      continue;  // the rest of a long line: read and passed over
    if (TextIn_LineNumber() == 1 && std::strncmp(text, kByteOrderMark, kByteOrderMarkLength) == 0) {
      bool end;
      text = WithoutByteOrderMark(sink, text, &end);
      if (end) {
        AtEndLine = true;
        return nullptr;
      }
      if (text == nullptr)
        continue;
    }
    return text;
  }
}

void TakeTokens(char* tokens[], int count)
{
  char* token = GetToken(nullptr, nullptr);
  for (int i = 0; i < count && i < kMaxTokens; ++i) {
    tokens[i] = token;
    if (token != nullptr && i + 1 < count)
      token = GetToken(nullptr, nullptr);
  }
}

// Takes the first word of the token as Cvt_tValUnc does (the tokenizer's
// rules: quotes), reads it with the library's own parser and warns when the
// token is not read completely: not a number, an unclosed "(", or text left
// over, a second word of a quoted token included. Then, each on a line of
// its own, what is read but cannot be meant: a negative uncertainty, an
// uncertainty with a decimal point (the digits in parentheses count units
// of the value's last digit, so "0.8896(0.0016)" is +- 1.6E-07), and a
// value or uncertainty that is infinite or not a number.
void ReadNumber(WarnSink* sink, char* token, double* value, double* uncertainty)
{
  ReadNumberAt(sink, token, value, uncertainty, TextIn_LineNumber());
}

void ReadNumberAt(WarnSink* sink, char* token, double* value, double* uncertainty, long line)
{
  *value = 0.0;
  *uncertainty = 0.0;
  if (token == nullptr)
    return;
  char quoted[kQuoteSize];
  Warn_Quote(token, quoted);  // before the conversion cuts the token
  int how = Cvt_ReadNotANumber;
  char* word = GetToken(token, nullptr);
  if (word != nullptr) {
    bool rest = false;
    for (const char* c = TestToken(); c != nullptr && *c != '\0'; ++c)
      rest = rest || !IsBlank(*c);
    how = Cvt_ReadValUnc(word, value, uncertainty, nullptr);
    if (rest && (how & (Cvt_ReadNotANumber | Cvt_ReadUnclosed)) == 0)
      how |= Cvt_ReadPartly;
  }
  const char* what = (how & Cvt_ReadUnclosed) != 0     ? "has \"(\" without \")\""
                     : (how & Cvt_ReadNotANumber) != 0 ? "is not a number"
                     : (how & Cvt_ReadPartly) != 0     ? "is not read completely"
                                                       : nullptr;
  if (what != nullptr)
    Warn(sink, "number", line, "\"%s\" %s; read as %.15g +- %.15g", quoted, what, *value,
         *uncertainty);
  if ((how & Cvt_ReadNegativeUnc) != 0)
    Warn(sink, "negative-uncertainty", line,
         "\"%s\" has a negative uncertainty; read as %.15g +- %.15g", quoted, *value, *uncertainty);
  if ((how & Cvt_ReadUncDecimals) != 0)
    Warn(sink, "decimal-uncertainty", line,
         "\"%s\" has a decimal point or comma in its uncertainty, which counts units "
         "of the value's last digit; read as %.15g +- %.15g",
         quoted, *value, *uncertainty);
  if ((how & Cvt_ReadNotFinite) != 0)
    Warn(sink, "not-finite", line, "\"%s\" is not finite; read as %.15g +- %.15g", quoted, *value,
         *uncertainty);
}
