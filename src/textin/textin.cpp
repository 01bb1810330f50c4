// Line reader and tokenizer: significant lines of a data file (comments,
// blank lines and end keyword lines handled) and the tokens of a line, with
// one tokenizer state for the whole program. The keyboard editor that
// GetString becomes on the standard input lives in lineedit.cpp, the
// terminal handling it needs in terminal.cpp.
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
long PhysLine = 0;            // physical lines begun so far
bool MidLine = false;         // the last piece read did not end its physical line
bool PhysSplit = false;       // the current physical line comes in pieces
bool PieceContinues = false;  // the piece read last is not the start of its line
bool PieceNul = false;        // the piece read last holds a NUL byte
long ReturnedLine = 0;        // TextIn_LineNumber
int ReturnedSplit = 0;        // TextIn_LineSplit
int ReturnedContinued = 0;    // TextIn_LineContinued
long NulLine = 0;             // TextIn_NulLine

bool InSet(char c, const char* set)
{
  if (!set || c == '\0')
    return false;  // the set's NUL is no member
  for (; *set != '\0'; ++set) {
    if (*set == c)
      return true;
  }
  return false;
}

// Character classes of the tokenizer, which asks about every character:
// separator, quote character, end of text. SetStrParam does not copy the
// strings, so the table is checked against the set's text and the quote on
// every use and rebuilt when either changed.
constexpr int kSetCopy = 32;  // a longer set is rebuilt on every use: still correct
constexpr int kByteValues = 256;
constexpr unsigned char kSepBit = 1;
constexpr unsigned char kQuoteBit = 2;
constexpr unsigned char kEndBit = 4;  // the NUL

struct ClassTable {
  const char* source;
  char copy[kSetCopy];
  char quote;
  unsigned char cls[kByteValues];
};

ClassTable Classes = {};

inline bool SameText(const char* copy, const char* set)
{
  int i = 0;
  while (copy[i] != '\0' && copy[i] == set[i])
    ++i;
  return copy[i] == '\0' && set[i] == '\0';
}

const unsigned char* RebuildClasses(const char* set, char quote)
{
  ClassTable& t = Classes;
  std::memset(t.cls, 0, sizeof t.cls);
  for (const char* c = set; *c != '\0'; ++c)
    t.cls[static_cast<unsigned char>(*c)] |= kSepBit;
  if (quote != '\0')
    t.cls[static_cast<unsigned char>(quote)] |= kQuoteBit;
  t.cls[0] = kEndBit;
  t.source = set;
  t.quote = quote;
  Str_CopyMax(set, t.copy, kSetCopy);  // cut to kSetCopy - 1: SameText then never matches
  return t.cls;
}

char Quote() { return CatenChar ? CatenChar[0] : '\0'; }

inline const unsigned char* ClassesNow()
{
  const char* set = TokenSepar ? TokenSepar : "";
  char quote = Quote();
  if (Classes.source == set && Classes.quote == quote && SameText(Classes.copy, set))
    return Classes.cls;
  return RebuildClasses(set, quote);
}

bool IsSep(const unsigned char* table, char c)
{
  return (table[static_cast<unsigned char>(c)] & kSepBit) != 0;
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes the character at p by shifting the rest of the current text,
// its NUL included, one place left; the text shrinks, so this stays inside
// the buffer the text lives in.
void RemoveAt(char* p)
{
  std::memmove(p, p + 1, static_cast<size_t>(Ptr3 - p));
  --Ptr3;
}

// First occurrence of c in [from, Ptr3), or null.
char* FindChar(char* from, char c)
{
  if (c == '\0' || from >= Ptr3)
    return nullptr;
  return static_cast<char*>(std::memchr(from, c, static_cast<size_t>(Ptr3 - from)));
}

// First separator in [from, Ptr3), or null.
char* FindSepar(char* from)
{
  const unsigned char* sep = ClassesNow();
  for (char* p = from; p < Ptr3; ++p) {
    if (IsSep(sep, *p))
      return p;
  }
  return nullptr;
}

// Ends the token at the separator sep (or at the text's end when null) and
// sets the scan position behind it.
void EndTokenAt(char* sep)
{
  if (sep) {
    *sep = '\0';
    Ptr2 = sep + 1;
  } else {
    Ptr2 = Ptr3;
  }
}

// The line read goes through a buffer of the library's own, in which every
// byte that fgets did not just write is known not to be NUL. That tells
// where fgets stopped, which a string function cannot tell once the line
// holds a NUL byte of its own: the last NUL is the one fgets put there.
// Lines longer than the buffer are read in several calls.
constexpr int kChunkSize = 1024;
constexpr char kFill = 'x';  // any byte but NUL
char Chunk[kChunkSize];
bool ChunkFilled = false;

// One fgets of at most size - 1 bytes (size <= kChunkSize) into Chunk;
// the number of bytes it stored before its NUL, or -1 when it read nothing.
// *nul tells whether a NUL byte came in with them.
int ReadChunk(FILE* stream, int size, bool* nul)
{
  if (!ChunkFilled) {
    std::memset(Chunk, kFill, sizeof Chunk);
    ChunkFilled = true;
  }
  if (!std::fgets(Chunk, size, stream)) {
    std::memset(Chunk, kFill, sizeof Chunk);  // after a read error its bytes are undefined
    return -1;
  }
  int n = static_cast<int>(std::strlen(Chunk));
  *nul = false;
  if (n > 0 && Chunk[n - 1] == '\n')
    return n;  // a whole line: no NUL before its newline
  if (Chunk[size - 1] == '\0') {
    *nul = n < size - 1;  // full
    return size - 1;
  }
  // Neither a whole line nor a full chunk: a NUL byte came in, or the
  // stream ended. The last NUL is fgets's own.
  const int first = n;
  n = size - 1;
  while (Chunk[n] != '\0')
    --n;
  *nul = n > first;
  return n;
}

// Reads one physical-line piece as the standard line read does (what fgets
// stores: at most size - 1 bytes up to and including a newline, then a
// NUL; nothing at the end of the stream, and a null result after a read
// error) and keeps the line count. Returns false at the end of the stream
// or on an error.
bool ReadPiece(FILE* stream, char* line, int size)
{
  const bool oldError = std::ferror(stream) != 0;
  int n = 0;
  bool ended = false;  // by a newline or by the end of the stream
  while (!ended && n < size - 1) {
    const int room = size - n < kChunkSize ? size - n : kChunkSize;
    bool nul = false;
    const int got = ReadChunk(stream, room, &nul);
    if (got < 0) {
      // Nothing more: fgets would give what came so far, or null after a
      // read error.
      if (n == 0 || (std::ferror(stream) && !oldError))
        return false;
      break;
    }
    std::memcpy(line + n, Chunk, static_cast<size_t>(got));
    // Back to no NUL but where the next fgets writes: its own, and any of
    // the line's.
    if (nul)
      std::memset(Chunk, kFill, static_cast<size_t>(got));
    Chunk[got] = kFill;
    n += got;
    ended = got < room - 1 || line[n - 1] == '\n';
  }
  line[n] = '\0';
  if (!MidLine) {
    ++PhysLine;
    PhysSplit = false;
  }
  PieceContinues = MidLine;
  PieceNul = std::memchr(line, '\0', static_cast<size_t>(n)) != nullptr;
  bool endsLine = line[n - 1] == '\n';
  if (!endsLine && n == size - 1) {
    // The line goes on. It is only split if more than its line end is
    // left: a line of exactly size - 1 characters followed by LF or CR LF
    // is whole. One character of push-back is all the stream promises.
    int c = std::getc(stream);
    if (c != EOF) {
      std::ungetc(c, stream);
      if (c != '\n' && c != '\r')
        PhysSplit = true;
    }
  }
  MidLine = !endsLine;
  return true;
}

// The terminator test on a line of the file path: cuts at the first
// terminator and gives the length left, so the later steps need not measure
// the line again.
int CutAtTerm(char* line)
{
  size_t at = StrTerm ? std::strcspn(line, StrTerm) : std::strlen(line);
  SavStrTerm = line[at];  // the NUL when there is none: 0, as it should be
  line[at] = '\0';
  return static_cast<int>(at);
}

// The comment test on a line of length n; the length left.
int CutComment(char* line, int n)
{
  if (n == 0 || !CommentIntr)
    return n;
  const char* at;
  if (CommentIntr[0] == '\0') {
    at = line;  // an empty introducer cuts every non-empty line to nothing
  } else if (CommentIntr[1] == '\0') {
    at = static_cast<const char*>(std::memchr(line, CommentIntr[0], static_cast<size_t>(n)));
  } else {
    at = std::strstr(line, CommentIntr);
  }
  if (!at)
    return n;
  line[at - line] = '\0';
  return static_cast<int>(at - line);
}

// Drops trailing separators of a line of length n; the length left.
int TrimTo(char* line, int n)
{
  const unsigned char* sep = ClassesNow();
  while (n > 0 && IsSep(sep, line[n - 1]))
    --n;
  line[n] = '\0';
  return n;
}

// Where the piece that GetString returns (or stops at) lies, for the
// line queries.
void NoteReturned()
{
  ReturnedLine = PhysLine;
  ReturnedSplit = PhysSplit ? 1 : 0;
  ReturnedContinued = PieceContinues ? 1 : 0;
}

char* Nothing()
{
  SetPointers(nullptr);
  return nullptr;
}

}  // namespace

int TextIn_IsTerm(char c) { return InSet(c, StrTerm) ? 1 : 0; }
void TextIn_SetSavStrTerm(char c) { SavStrTerm = c; }

int TextIn_TrimEnd(char* line) { return line ? TrimTo(line, Str_Leng(line)) : 0; }

char* GetString(FILE* stream, char* line, int size)
{
  SetPointers(nullptr);
  NulLine = 0;
  if (!stream || !line)
    return nullptr;
  if (stream == stdin)
    return TextIn_EditLine(line, size);
  if (size < 2)
    return nullptr;  // no room for a character and its NUL
  while (ReadPiece(stream, line, size)) {
    if (PieceNul && NulLine == 0)
      NulLine = PhysLine;
    // The three tests of CheckStrTerm, CheckFileTerm and CheckComment, the
    // first and last through helpers that keep the line's length at hand.
    int n = CutAtTerm(line);
    if (CheckFileTerm(line, FileTerm)) {
      NoteReturned();
      return Nothing();
    }
    n = TrimTo(line, CutComment(line, n));
    Ptr0 = Ptr1 = Ptr2 = line;  // SetPointers(line), with the length known
    Ptr3 = line + n;
    if (n > 0) {
      NoteReturned();
      return line;
    }
  }
  // The blank lines skipped on the way set the tokenizer to the buffer; a
  // null result must leave no text set, or GetToken would find the END line.
  return Nothing();
}

char* GetToken(char* text, char* work)
{
  if (text) {
    char* t = text;
    if (work) {
      Str_Copy(text,
               work);  // the caller's work buffer holds a copy of text: it is at least as large
      t = work;
    }
    SetPointers(t);
    SavStrTerm = 0;
  }
  if (!Ptr2)
    return nullptr;
  const unsigned char* cls = ClassesNow();
  // The NUL is no separator, so the skip stops at the text's end at the
  // latest; reaching the end there means no further token.
  while (IsSep(cls, *Ptr2))
    ++Ptr2;
  if (*Ptr2 == '\0') {
    Ptr3 = Ptr2;
    return nullptr;
  }
  Ptr1 = Ptr2;
  const char q = Quote();
  // Only the order of the first separator and the first quote of the rest
  // of the text matters, so one scan to whichever comes first does: a
  // separator first makes a plain token whatever follows it. Plain tokens,
  // the common case, never need the text's end (Ptr3) beyond their own.
  char* p = Ptr1;
  while (cls[static_cast<unsigned char>(*p)] == 0)
    ++p;  // the NUL's class stops it
  if (*p == '\0') {
    Ptr2 = Ptr3 = p;  // the token runs to the end of the text
    return Ptr1;
  }
  if (IsSep(cls, *p)) {  // a separator first, also when it is the quote character too
    *p = '\0';
    Ptr2 = p + 1;
    return Ptr1;
  }
  // A quote: from here on quote removal shifts the text, which needs its end.
  Ptr3 = p + std::strlen(p);
  if (!FindSepar(p + 1)) {
    // Quotes but no separator: every quote goes, a doubled one leaves one.
    while (p < Ptr3) {
      if (*p == q) {
        RemoveAt(p);
        if (p < Ptr3 && *p == q)
          ++p;
      } else {
        ++p;
      }
    }
    Ptr2 = Ptr3;
    return Ptr1;
  }
  // A quote before the first separator.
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
                const char* tokenSepar, const char* catenChar)
{
  if (strTerm)
    StrTerm = strTerm;
  if (fileTerm)
    FileTerm = fileTerm;
  if (commentIntr)
    CommentIntr = commentIntr;
  if (tokenSepar)
    TokenSepar = tokenSepar;
  if (catenChar)
    CatenChar = catenChar;
  return 1;
}

int GetStrTerm() { return static_cast<unsigned char>(SavStrTerm); }

int ClearStrTerm()
{
  int saved = GetStrTerm();
  SavStrTerm = 0;
  return saved;
}

char* TestToken()
{
  // The scan position is never past the text's NUL, and the text holds no
  // NUL between them, so "not at the end" is "not at a NUL".
  if (Ptr2 && *Ptr2 != '\0')
    return Ptr2;
  return nullptr;
}

char* SetPointers(char* text)
{
  Ptr0 = Ptr1 = Ptr2 = text;
  Ptr3 = text ? text + std::strlen(text) : nullptr;
  return text;
}

int FindTokenSepar(const char* s, const char* set)
{
  if (!s || !set)
    return -1;
  size_t at = std::strcspn(s, set);  // the set's NUL is no member: strcspn agrees
  return s[at] != '\0' ? static_cast<int>(at) : -1;
}

int CheckStrTerm(char* line, const char* set)
{
  int at = FindTokenSepar(line, set);
  if (at < 0) {
    SavStrTerm = 0;
    return 0;
  }
  SavStrTerm = line[at];
  line[at] = '\0';
  return 1;
}

int CheckFileTerm(const char* line, const char* keyword)
{
  if (!line || !keyword)
    return 0;
  while (IsBlank(*line))
    ++line;
  while (IsBlank(*keyword))
    ++keyword;
  for (; *keyword != '\0'; ++line, ++keyword) {
    if (*line == '\0' || Fold(*line) != Fold(*keyword))
      return 0;
  }
  return 1;
}

int CheckComment(char* line, const char* intro)
{
  if (!line || line[0] == '\0' || !intro)
    return 0;
  int at = Str_Index(line, intro);
  if (at < 0)
    return 0;
  line[at] = '\0';
  return 1;
}

void TextIn_ResetLineNumber()
{
  PhysLine = 0;
  MidLine = false;
  PhysSplit = false;
  PieceContinues = false;
  PieceNul = false;
  ReturnedLine = 0;
  ReturnedSplit = 0;
  ReturnedContinued = 0;
  NulLine = 0;
}

long TextIn_LineNumber() { return ReturnedLine; }

int TextIn_LineSplit() { return ReturnedSplit; }

int TextIn_LineContinued() { return ReturnedContinued; }

long TextIn_NulLine() { return NulLine; }
