// Shared pieces of the two input readers, see reading.h.
#include "reading.h"

#include "cvt.h"
#include "textin.h"
#include "warnings.h"

static long LastSplitLine = 0;  // physical line already warned about as split

void Reading_Begin(const char* name)
{
  TextIn_ResetLineNumber();
  Warn_Begin(name);
  LastSplitLine = 0;
}

void Reading_End() { Warn_End(); }

char* NextLine(FILE* stream, char* line, int size)
{
  char* text = GetString(stream, line, size);
  if (text != nullptr && TextIn_LineSplit() != 0 && TextIn_LineNumber() != LastSplitLine) {
    LastSplitLine = TextIn_LineNumber();
    Warn(LastSplitLine, "line longer than %d characters, read as several lines", size - 1);
  }
  return text;
}

void TakeTokens(char* tokens[], int count)
{
  char* token = GetToken(nullptr, nullptr);
  for (int i = 0; i < count && i < MaxTokens; ++i) {
    tokens[i] = token;
    if (token != nullptr && i + 1 < count)
      token = GetToken(nullptr, nullptr);
  }
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the first word of the token as Cvt_tValUnc does (the tokenizer's
// rules: quotes), reads it with the library's own parser and warns when the
// token is not read completely: not a number, an unclosed "(", or text left
// over, a second word of a quoted token included.
void ReadNumber(char* token, double* value, double* uncertainty)
{
  ReadNumberAt(token, value, uncertainty, TextIn_LineNumber());
}

void ReadNumberAt(char* token, double* value, double* uncertainty, long line)
{
  *value = 0.0;
  *uncertainty = 0.0;
  if (token == nullptr)
    return;
  char quoted[QuoteSize];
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
    Warn(line, "\"%s\" %s; read as %.15g +- %.15g", quoted, what, *value, *uncertainty);
}
