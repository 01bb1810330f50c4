// Line reader and tokenizer: significant lines of a data file (comments,
// blank lines and end keyword lines handled) and the tokens of a line, with
// one tokenizer state for the whole program. The keyboard editor that
// GetString becomes on the standard input lives in lineedit.cpp.
#include "textin.h"

#include <cstring>

#include "str.h"
#include "textin_local.h"

namespace {

// The control strings; SetStrParam replaces the pointers, never the text.
const char kDefaultStrTerm[] = "\n\n\r\x1b";
const char* StrTerm = kDefaultStrTerm;
const char* FileTerm = "END";
const char* CommentIntr = ";";
const char* TokenSepar = " \t";
const char* CatenChar = "\"";

char SavStrTerm = 0;

// Tokenizer state: start of the text, start of the last token, scan
// position, end of the text (its NUL). All null while no text is set.
char* Ptr0 = nullptr;
char* Ptr1 = nullptr;
char* Ptr2 = nullptr;
char* Ptr3 = nullptr;

// Physical line bookkeeping of the file path, for diagnostics only.
long PhysLine = 0;        // physical lines begun so far
bool MidLine = false;     // the last piece read did not end its physical line
bool PhysSplit = false;   // the current physical line comes in pieces
long ReturnedLine = 0;    // TextIn_LineNumber
int ReturnedSplit = 0;    // TextIn_LineSplit

bool InSet(char c, const char* set) {
  if (!set || c == '\0') return false;  // the set's NUL is no member
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes the character at p by shifting the rest of the current text,
// its NUL included, one place left; the text shrinks, so this stays inside
// the buffer the text lives in.
void RemoveAt(char* p) {
  std::memmove(p, p + 1, static_cast<size_t>(Ptr3 - p));
  --Ptr3;
}

// First occurrence of c in [from, Ptr3), or null.
char* FindChar(char* from, char c) {
  if (c == '\0') return nullptr;
  for (char* p = from; p < Ptr3; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

// First separator in [from, Ptr3), or null.
char* FindSepar(char* from) {
  for (char* p = from; p < Ptr3; ++p) {
    if (InSet(*p, TokenSepar)) return p;
  }
  return nullptr;
}

// Ends the token at the separator sep (or at the text's end when null) and
// sets the scan position behind it.
void EndTokenAt(char* sep) {
  if (sep) {
    *sep = '\0';
    Ptr2 = sep + 1;
  } else {
    Ptr2 = Ptr3;
  }
}

// Reads one physical-line piece as the standard line read does and keeps
// the line count. Returns false at the end of the stream or on an error.
bool ReadPiece(FILE* stream, char* line, int size) {
  // line[size - 1] becomes NUL only when fgets filled the whole buffer, which
  // tells a full piece from a short one even when the line holds NUL bytes.
  line[size - 1] = 'x';
  if (!std::fgets(line, size, stream)) return false;
  if (!MidLine) {
    ++PhysLine;
    PhysSplit = false;
  }
  bool full = line[size - 1] == '\0';
  bool endsLine;
  if (full) {
    endsLine = line[size - 2] == '\n';
    if (!endsLine) {
      // The line goes on. It is only split if more than its line end is
      // left: a line of exactly size - 1 characters followed by LF or CR LF
      // is whole. One character of push-back is all the stream promises.
      int c = std::getc(stream);
      if (c != EOF) {
        std::ungetc(c, stream);
        if (c != '\n' && c != '\r') PhysSplit = true;
      }
    }
  } else {
    // A short piece ends at a newline unless the stream ran out first.
    endsLine = !std::feof(stream) && !std::ferror(stream);
  }
  MidLine = !endsLine;
  return true;
}

char* Nothing() {
  SetPointers(nullptr);
  return nullptr;
}

}  // namespace

int TextIn_IsTerm(char c) { return InSet(c, StrTerm) ? 1 : 0; }
int TextIn_IsSepar(char c) { return InSet(c, TokenSepar) ? 1 : 0; }
void TextIn_SetSavStrTerm(char c) { SavStrTerm = c; }

int TextIn_TrimEnd(char* line) {
  int n = Str_Leng(line);
  while (n > 0 && InSet(line[n - 1], TokenSepar)) --n;
  if (line) line[n] = '\0';
  return n;
}

char* GetString(FILE* stream, char* line, int size) {
  SetPointers(nullptr);
  if (!stream || !line) return nullptr;
  if (size < 2) return nullptr;  // no room for a character and its NUL
  while (ReadPiece(stream, line, size)) {
    CheckStrTerm(line, StrTerm);
    if (CheckFileTerm(line, FileTerm)) {
      ReturnedLine = PhysLine;
      ReturnedSplit = PhysSplit ? 1 : 0;
      return Nothing();
    }
    CheckComment(line, CommentIntr);
    TextIn_TrimEnd(line);
    SetPointers(line);
    if (line[0] != '\0') {
      ReturnedLine = PhysLine;
      ReturnedSplit = PhysSplit ? 1 : 0;
      return line;
    }
  }
  // The blank lines skipped on the way set the tokenizer to the buffer; a
  // null result must leave no text set, or GetToken would find the END line.
  return Nothing();
}

char* GetToken(char* text, char* work) {
  if (text) {
    char* t = text;
    if (work) {
      Str_Copy(text, work);  // the caller's work buffer holds a copy of text: it is at least as large
      t = work;
    }
    SetPointers(t);
    SavStrTerm = 0;
  }
  if (!Ptr2) return nullptr;
  Ptr3 = Ptr2 + std::strlen(Ptr2);
  while (Ptr2 < Ptr3 && InSet(*Ptr2, TokenSepar)) ++Ptr2;
  if (Ptr2 == Ptr3) return nullptr;

  Ptr1 = Ptr2;
  const char q = CatenChar ? CatenChar[0] : '\0';
  char* quote = FindChar(Ptr1, q);
  char* sep = FindSepar(Ptr1);

  if (!quote || (sep && sep < quote)) {
    EndTokenAt(sep);
    return Ptr1;
  }
  if (!sep) {
    // Quotes but no separator: every quote goes, a doubled one leaves one.
    char* p = Ptr1;
    while (p < Ptr3) {
      if (*p == q) {
        RemoveAt(p);
        if (p < Ptr3 && *p == q) ++p;
      } else {
        ++p;
      }
    }
    Ptr2 = Ptr3;
    return Ptr1;
  }
  // A quote before the first separator.
  char* p = quote;
  RemoveAt(p);
  if (*p == q) {
    // A doubled quote: one literal quote, and the token is plain from here.
    EndTokenAt(FindSepar(p + 1));
    return Ptr1;
  }
  for (;;) {  // a quoted section is open at p
    char* next = FindChar(p, q);
    if (!next) {
      Ptr2 = Ptr3;  // an unclosed quote takes the rest of the text
      return Ptr1;
    }
    p = next;
    RemoveAt(p);
    if (p < Ptr3 && *p == q) {
      ++p;  // a doubled quote inside: literal, the section stays open
      continue;
    }
    char* end = FindSepar(p);
    if (end) {
      EndTokenAt(end);
      return Ptr1;
    }
  }
}

int SetStrParam(const char* strTerm, const char* fileTerm, const char* commentIntr,
                const char* tokenSepar, const char* catenChar) {
  if (strTerm) StrTerm = strTerm;
  if (fileTerm) FileTerm = fileTerm;
  if (commentIntr) CommentIntr = commentIntr;
  if (tokenSepar) TokenSepar = tokenSepar;
  if (catenChar) CatenChar = catenChar;
  return 1;
}

int GetStrTerm() { return static_cast<unsigned char>(SavStrTerm); }

int ClearStrTerm() {
  int saved = GetStrTerm();
  SavStrTerm = 0;
  return saved;
}

char* TestToken() {
  if (Ptr2 && Ptr3 && Ptr2 < Ptr3) return Ptr2;
  return nullptr;
}

char* SetPointers(char* text) {
  Ptr0 = Ptr1 = Ptr2 = text;
  Ptr3 = text ? text + std::strlen(text) : nullptr;
  return text;
}

int FindTokenSepar(const char* s, const char* set) {
  if (!s || !set) return -1;
  for (int i = 0; s[i] != '\0'; ++i) {
    if (InSet(s[i], set)) return i;
  }
  return -1;
}

int CheckStrTerm(char* line, const char* set) {
  int at = FindTokenSepar(line, set);
  if (at < 0) {
    SavStrTerm = 0;
    return 0;
  }
  SavStrTerm = line[at];
  line[at] = '\0';
  return 1;
}

int CheckFileTerm(const char* line, const char* keyword) {
  if (!line || !keyword) return 0;
  while (IsBlank(*line)) ++line;
  while (IsBlank(*keyword)) ++keyword;
  for (; *keyword != '\0'; ++line, ++keyword) {
    if (*line == '\0' || Fold(*line) != Fold(*keyword)) return 0;
  }
  return 1;
}

int CheckComment(char* line, const char* intro) {
  if (!line || line[0] == '\0' || !intro) return 0;
  int at = Str_Index(line, intro);
  if (at < 0) return 0;
  line[at] = '\0';
  return 1;
}

void TextIn_ResetLineNumber() {
  PhysLine = 0;
  MidLine = false;
  PhysSplit = false;
  ReturnedLine = 0;
  ReturnedSplit = 0;
}

long TextIn_LineNumber() { return ReturnedLine; }

int TextIn_LineSplit() { return ReturnedSplit; }
