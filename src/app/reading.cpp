// Shared pieces of the two input readers, see reading.h.
//
// The check of a number follows the steps of Cvt_tValUnc on a copy of the
// token (its own tokenizer pass, blanks removed, commas to points, the cuts
// at "E", "(" and ")") and asks of each piece whether it is read whole. The
// conversion itself stays as it is; the check only decides whether to warn.
#include "reading.h"

#include <cstdlib>

#include "cvt.h"
#include "quantities.h"
#include "str.h"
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

// What "%d" must read whole for the exponent: a sign, then digits only.
static bool IsInteger(const char* s)
{
  if (*s == '+' || *s == '-')
    ++s;
  if (*s < '0' || *s > '9')
    return false;
  while (*s >= '0' && *s <= '9')
    ++s;
  return *s == '\0';
}

// 0: no number at all, 1: a number with text after it, 2: a number, whole.
// strtod accepts what the "%lf" and "%lG" conversions accept, and unlike
// them has a defined result on overflow.
static int RealRead(const char* s)
{
  char* end = nullptr;
  std::strtod(s, &end);
  if (end == s)
    return 0;
  return *end == '\0' ? 2 : 1;
}

int CheckNotation(char* text)
{
  char* token = GetToken(text, nullptr);
  if (token == nullptr)
    return NotationNotANumber;
  bool leftover = false;
  // A quoted token with a blank: the conversion takes only its first word.
  for (const char* rest = TestToken(); rest != nullptr && *rest != '\0'; ++rest)
    if (!IsBlank(*rest))
      leftover = true;
  Str_Cmpr(token, token);
  Cvt_ReplKomma(token);

  int e = Str_Index(token, "E");
  if (e > 0) {
    token[e] = '\0';
    if (!IsInteger(token + e + 1))
      leftover = true;
  }
  int open = Str_Index(token, "(");
  if (open > 0) {
    int close = Str_Index(token, ")");
    if (close < 0)
      return NotationUnclosed;
    if (close < open || token[close + 1] != '\0')
      leftover = true;  // ")" before "(", or text after ")" that is never read
    token[close] = '\0';
    token[open] = '\0';
    const char* uncertainty = token + open + 1;
    if (*uncertainty != '\0' && RealRead(uncertainty) != 2)
      leftover = true;
  }
  int value = RealRead(token);
  if (value == 0)
    return NotationNotANumber;
  return leftover || value == 1 ? NotationLeftover : NotationRead;
}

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
  // Tokens lie in a line buffer of LineSize characters, so the copy holds
  // them whole; a longer text would be cut, never overrun.
  char copy[LineSize];
  Str_CopyMax(token, copy, LineSize);
  int verdict = CheckNotation(copy);
  char quoted[QuoteSize];
  Warn_Quote(token, quoted);  // before the conversion cuts the token
  Cvt_tValUnc(token, value, uncertainty);
  if (verdict == NotationRead)
    return;
  const char* what = verdict == NotationNotANumber ? "is not a number"
                     : verdict == NotationUnclosed ? "has \"(\" without \")\""
                                                   : "is not read completely";
  Warn(line, "\"%s\" %s; read as %.15g +- %.15g", quoted, what, *value,
       *uncertainty);
}
