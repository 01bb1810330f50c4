// Fuzz target for the line reader, the tokenizer and the string operations
// they rest on, compared with the reference reading of the reader and the
// tokenizer (tests/textin/reader_model.h). The first byte chooses the line
// buffer's size, the next two the control strings; the rest is the file.
//
// Every buffer is a heap block of exactly the size its contract asks for
// (the line buffer, the tokenizer's work buffer, the destinations of the
// string operations at their documented worst case), so that any access
// beyond it is caught. Checked for each call of GetString: the result, the
// line, the saved terminator, the stream position, the scan position and
// the line number and split flag against the file's bytes; for each line:
// its tokens in place and through a work buffer (which leaves the text as
// it was), and what each string operation returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/textin/reader_model.h"
#include "str.h"
#include "textin.h"

namespace {

constexpr int kMaxLine = 300;  // largest line buffer tried
constexpr int kMaxCalls =
    10000;  // GetString calls per file: more than any file of 4096 bytes needs
constexpr int kMaxTokens = 4096;  // tokens per line: more than a line of kMaxLine bytes holds

// The control strings a run may choose.
const char* const kStrTerms[] = {"\n\n\r\x1b", "\n", "\r\n", "\n\x1b", "\r"};
const char* const kFileTerms[] = {"END", "ende", " End", "", "E"};
const char* const kComments[] = {";", "#", "//", "", "\""};
const char* const kSepars[] = {" \t", ",", "", " \"", "ab"};
const char* const kQuotes[] = {"\"", "'", "", " ", "\"x"};

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

char* HeapCopy(const char* text, size_t size)
{
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr)
    std::memcpy(copy, text, size);
  return copy;
}

long Offset(const char* p, const char* base) { return p ? static_cast<long>(p - base) : -1L; }

// Where the reader stands for a piece that begins at `start`: the physical
// line is 1 + the newlines before it; the line is split as soon as one of
// its pieces up to this one filled the buffer (size - 1 bytes, no LF) and a
// byte other than LF and CR follows (the reader looks one byte ahead); the
// piece is continued when it does not begin its physical line.
void LineOf(const std::string& file, long start, int size, long* line, int* split, int* continued)
{
  size_t from = 0;
  *line = 1;
  for (long i = 0; i < start; ++i) {
    if (file[static_cast<size_t>(i)] == '\n') {
      ++*line;
      from = static_cast<size_t>(i) + 1;
    }
  }
  *split = 0;
  *continued = static_cast<size_t>(start) > from ? 1 : 0;
  const size_t piece = static_cast<size_t>(size - 1);
  for (size_t p = from; p <= static_cast<size_t>(start); p += piece) {
    size_t lf = file.find('\n', p);
    bool full = (lf == std::string::npos ? file.size() : lf + 1) - p > piece;
    if (full && p + piece < file.size() && file[p + piece] != '\n' && file[p + piece] != '\r')
      *split = 1;
    if (!full)
      break;
  }
}

// The tokens of the current text against the reference's, one call at a
// time; where the reference has no reading (a quote that is also a
// separator), each token must lie inside the text of `length` characters.
void CompareTokens(textin_model::RefTok& ref, const char* base, size_t length, const char* refBase,
                   bool quoteIsSepar)
{
  for (int t = 0; t < kMaxTokens; ++t) {
    char* p = GetToken(nullptr, nullptr);
    char* r = quoteIsSepar ? p : textin_model::RefGetToken(ref, nullptr, nullptr);
    if (quoteIsSepar) {
      Check(p == nullptr || (p >= base && p + std::strlen(p) <= base + length));
    } else {
      Check(Offset(p, base) == Offset(r, refBase));
      Check(p == nullptr || std::strcmp(p, r) == 0);
      Check(Offset(TestToken(), base) == Offset(textin_model::RefTestToken(ref), refBase));
    }
    if (p == nullptr)
      return;
  }
  __builtin_trap();  // a line of kMaxLine bytes never has so many tokens
}

// `s` with every `old` replaced by `repl`, as Str_Exchg replaces: left to
// right, each search after the text just put in.
std::string Exchanged(std::string s, const std::string& old, const std::string& repl)
{
  for (size_t at = s.find(old); at != std::string::npos; at = s.find(old, at + repl.size())) {
    s.replace(at, old.size(), repl);
  }
  return s;
}

// One string operation into a destination of exactly `capacity` bytes,
// filled with a byte no result holds, so that a missing NUL shows; what it
// writes must be `want`, and it must return `result`.
template <typename Operation>
void Into(size_t capacity, const std::string& want, int result, Operation op)
{
  char* dst = static_cast<char*>(std::malloc(capacity));
  if (dst == nullptr)
    return;
  std::memset(dst, '\x01', capacity);
  Check(op(dst) == result);
  Check(std::memchr(dst, '\0', capacity) != nullptr && want == dst);
  std::free(dst);
}

// The string operations on a token, with destinations of their documented
// worst case (the source's length plus an insertion's or replacement's, and
// the NUL; Str_Exchg: plus the growth per occurrence) and their documented
// results.
void Strings(const char* token)
{
  const std::string s = token;
  const int n = static_cast<int>(s.size());
  const size_t room = s.size() + 1;
  std::string upper = s;
  for (char& c : upper)
    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::string compressed;
  for (char c : s) {
    if (c != ' ' && c != '\t')
      compressed += c;
  }
  const std::string leftAdjusted = s.substr(
      s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
  Into(room, upper, n, [&](char* d) { return Str_Upcase(token, d); });
  Into(room, leftAdjusted, static_cast<int>(leftAdjusted.size()),
       [&](char* d) { return Str_LeftAdj(token, d); });
  Into(room, compressed, static_cast<int>(compressed.size()),
       [&](char* d) { return Str_Cmpr(token, d); });
  // From n - 3 (a negative position counts as 0) for n characters: the last three.
  const std::string last = s.substr(n > 3 ? s.size() - 3 : 0);
  Into(room, last, static_cast<int>(last.size()),
       [&](char* d) { return Str_Extr(token, d, n - 3, n); });
  const std::string removed = std::string(s).erase(s.size() / 2, s.size() / 3);
  Into(room, removed, static_cast<int>(removed.size()),
       [&](char* d) { return Str_Rmv(token, d, n / 2, n / 3); });
  // 7n - 3 single rotations to the left are n - 3 modulo n.
  std::string rotated = s;
  if (n > 0)
    std::rotate(rotated.begin(), rotated.begin() + (7 * n - 3) % n, rotated.end());
  Into(room, rotated, n, [&](char* d) { return Str_Rtl(token, d, n * 7 - 3); });
  if (n > 0)
    Into(room, s, n, [&](char* d) { return Str_Rtr(token, d, -n); });  // a multiple of n: a copy
  // An empty source leaves the destination as it was.
  if (n == 0) {
    char keep[] = "keep";
    Check(Str_Rtr(token, keep, 1) == 0 && std::strcmp(keep, "keep") == 0);
  }
  Into(2 * room - 1, s.substr(0, s.size() / 2) + s + s.substr(s.size() / 2), 2 * n,
       [&](char* d) { return Str_Ins(token, d, token, n / 2); });
  Into(2 * room - 1, s.substr(0, s.size() / 3) + s, n == 0 ? 0 : n / 3 + n,
       [&](char* d) { return Str_Repl(token, d, token, n / 3); });
  const std::string doubled = Exchanged(s, "a", "aa");
  Into(doubled.size() + 1, doubled, doubled != s,
       [&](char* d) { return Str_Exchg(token, d, "a", "aa"); });
  const std::string shrunk = Exchanged(s, "aa", "b");
  Into(room, shrunk, shrunk != s, [&](char* d) { return Str_Exchg(token, d, "aa", "b"); });
  // The bounded helpers write at most size - 1 characters and tell the
  // length they wanted; the destination may be the first string appended to.
  const int size = n % 7;
  char* d = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (d == nullptr && size > 0)
    return;
  Check(Str_CopyMax(token, d, size) == n);
  if (size > 0) {
    const std::string copied = s.substr(0, static_cast<size_t>(size - 1));
    Check(copied == d);
    const std::string appended = (copied + s).substr(0, static_cast<size_t>(size - 1));
    Check(Str_AppdMax(d, token, d, size) == static_cast<int>(copied.size()) + n && appended == d);
  }
  std::free(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 3)
    return 0;
  const int lineSize = 2 + data[0] % (kMaxLine - 1);
  const char* strTerm = kStrTerms[data[1] % 5];
  const char* fileTerm = kFileTerms[data[1] / 5 % 5];
  const char* comment = kComments[data[2] % 5];
  const char* separ = kSepars[data[2] / 5 % 5];
  const char* quote = kQuotes[data[2] / 25 % 5];
  const bool quoteIsSepar = quote[0] != '\0' && std::strchr(separ, quote[0]) != nullptr;
  SetStrParam(strTerm, fileTerm, comment, separ, quote);
  std::string file(reinterpret_cast<const char*>(data + 3), size - 3);
  std::string refFile = file;
  FILE* f = fmemopen(&file[0], file.size(), "r");
  FILE* fr = fmemopen(&refFile[0], refFile.size(), "r");
  char* line = static_cast<char*>(std::malloc(static_cast<size_t>(lineSize)));
  char* refLine = static_cast<char*>(std::malloc(static_cast<size_t>(lineSize)));
  if (f == nullptr || fr == nullptr || line == nullptr || refLine == nullptr) {
    if (f)
      std::fclose(f);
    if (fr)
      std::fclose(fr);
    std::free(line);
    std::free(refLine);
    return 0;
  }
  textin_model::RefReader ref;
  ref.strTerm = strTerm;
  ref.fileTerm = fileTerm;
  ref.comment = comment;
  ref.tok.separ = separ;
  ref.tok.caten = quote;
  TextIn_ResetLineNumber();
  ClearStrTerm();  // the reference starts with none, as the library does at its start
  long wantLine = 0;
  int wantSplit = 0;
  int wantContinued = 0;
  int call = 0;
  for (; call < kMaxCalls; ++call) {
    char* got = GetString(f, line, lineSize);
    char* want = textin_model::RefGetString(ref, fr, refLine, lineSize);
    Check((got != nullptr) == (want != nullptr));
    Check(std::ftell(f) == std::ftell(fr));
    Check(GetStrTerm() == ref.sav);
    Check(Offset(TestToken(), line) == Offset(textin_model::RefTestToken(ref.tok), refLine));
    // A null result at the end of the stream leaves the line number alone;
    // one at an end keyword line names that line.
    if (!ref.atStreamEnd)
      LineOf(refFile, ref.pieceStart, lineSize, &wantLine, &wantSplit, &wantContinued);
    Check(TextIn_LineNumber() == wantLine);
    Check(TextIn_LineSplit() == wantSplit);
    Check(TextIn_LineContinued() == wantContinued);
    if (got == nullptr) {
      Check(GetToken(nullptr, nullptr) == nullptr);  // no text after a null result
      if (ref.atStreamEnd)
        break;
      continue;
    }
    Check(got == line && std::strcmp(line, refLine) == 0);
    const size_t length = std::strlen(line);
    Check(length > 0 && length <= static_cast<size_t>(lineSize - 1));
    char* text = HeapCopy(line, length + 1);  // the line before the tokenizer writes into it
    // The line's tokens, as a reader takes them after GetString.
    CompareTokens(ref.tok, line, length, refLine, quoteIsSepar);
    // The same line through a work buffer of exactly its size: the text
    // stays as it was, and every token goes through the string operations.
    char* work = static_cast<char*>(std::malloc(length + 1));
    char* refText = text ? HeapCopy(text, length + 1) : nullptr;
    char* refWork = static_cast<char*>(std::malloc(length + 1));
    if (text && work && refText && refWork) {
      std::string before = text;
      char* p = GetToken(text, work);
      char* r = quoteIsSepar ? p : textin_model::RefGetToken(ref.tok, refText, refWork);
      Check(GetStrTerm() == 0);  // a new text clears the saved terminator
      ref.sav = 0;
      for (int t = 0;; ++t) {
        Check(t < kMaxTokens && (quoteIsSepar || Offset(p, work) == Offset(r, refWork)));
        if (p == nullptr)
          break;
        Check(quoteIsSepar || std::strcmp(p, r) == 0);
        Strings(p);
        p = GetToken(nullptr, nullptr);
        r = quoteIsSepar ? p : textin_model::RefGetToken(ref.tok, nullptr, nullptr);
      }
      Check(before == text);
    }
    std::free(text);
    std::free(work);
    std::free(refText);
    std::free(refWork);
  }
  Check(call < kMaxCalls);
  std::fclose(f);
  std::fclose(fr);
  std::free(line);
  std::free(refLine);
  SetStrParam("\n\n\r\x1b", "END", ";", " \t", "\"");
  return 0;
}
