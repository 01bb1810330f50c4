// Line reader: the significant lines of a data file (comments, blank lines
// and end keyword lines handled), the control strings that it and the
// tokenizer (tokenizer.cpp) share, and the line tests. The keyboard editor
// that GetString becomes on the standard input lives in lineedit.cpp, the
// terminal handling it needs in terminal.cpp.
#include "textin.h"

#include <cstring>

#include "str.h"
#include "textin_local.h"

namespace {

const char kDefaultStrTerm[] = "\n\n\r\x1b";

}  // namespace

// The control strings; SetStrParam replaces the pointers, never the text.
const char* TextIn_StrTerm = kDefaultStrTerm;
const char* TextIn_FileTerm = "END";
const char* TextIn_CommentIntr = ";";
const char* TextIn_TokenSepar = " \t";
const char* TextIn_CatenChar = "\"";
char TextIn_SavStrTerm = 0;

namespace {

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

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line read goes through a buffer of the library's own, in which every
// byte that fgets did not just write is known not to be NUL. That tells
// where fgets stopped, which a string function cannot tell once the line
// holds a NUL byte of its own: the last NUL is the one fgets put there.
// Lines longer than the buffer are read in several calls.
// 1024 bytes hold every line the program's readers take (255 characters
// are read at most) in one fgets, and keep the refill of the buffer, a
// memset, cheap.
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
  size_t at = TextIn_StrTerm ? std::strcspn(line, TextIn_StrTerm) : std::strlen(line);
  TextIn_SavStrTerm = line[at];  // the NUL when there is none: 0, as it should be
  line[at] = '\0';
  return static_cast<int>(at);
}

// The comment test on a line of length n; the length left.
int CutComment(char* line, int n)
{
  if (n == 0 || !TextIn_CommentIntr)
    return n;
  const char* at;
  if (TextIn_CommentIntr[0] == '\0') {
    at = line;  // an empty introducer cuts every non-empty line to nothing
  } else if (TextIn_CommentIntr[1] == '\0') {
    at = static_cast<const char*>(std::memchr(line, TextIn_CommentIntr[0], static_cast<size_t>(n)));
  } else {
    at = std::strstr(line, TextIn_CommentIntr);
  }
  if (!at)
    return n;
  line[at - line] = '\0';
  return static_cast<int>(at - line);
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

int TextIn_IsTerm(char c) { return InSet(c, TextIn_StrTerm) ? 1 : 0; }
void TextIn_SetSavStrTerm(char c) { TextIn_SavStrTerm = c; }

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
    if (CheckFileTerm(line, TextIn_FileTerm)) {
      NoteReturned();
      return Nothing();
    }
    n = TextIn_TrimTo(line, CutComment(line, n));
    TextIn_SetText(line, n);
    if (n > 0) {
      NoteReturned();
      return line;
    }
  }
  // The blank lines skipped on the way set the tokenizer to the buffer; a
  // null result must leave no text set, or GetToken would find the END line.
  return Nothing();
}

int SetStrParam(const char* strTerm, const char* fileTerm, const char* commentIntr,
                const char* tokenSepar, const char* catenChar)
{
  if (strTerm)
    TextIn_StrTerm = strTerm;
  if (fileTerm)
    TextIn_FileTerm = fileTerm;
  if (commentIntr)
    TextIn_CommentIntr = commentIntr;
  if (tokenSepar)
    TextIn_TokenSepar = tokenSepar;
  if (catenChar)
    TextIn_CatenChar = catenChar;
  return 1;
}

int GetStrTerm() { return static_cast<unsigned char>(TextIn_SavStrTerm); }

int ClearStrTerm()
{
  int saved = GetStrTerm();
  TextIn_SavStrTerm = 0;
  return saved;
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
    TextIn_SavStrTerm = 0;
    return 0;
  }
  TextIn_SavStrTerm = line[at];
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
