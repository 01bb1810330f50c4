// A second, literal reading of the line reader's and the tokenizer's steps,
// on std C calls only: a reference tokenizer that keeps the four pointers
// and removes quotes by shifting the text one place left, and a reference
// reader built on plain fgets with the tests done one after the other. The
// reference tests and the text-input fuzz target compare the library with it.
//
// Left out on purpose: a quote character that is also a separator (neither
// a plain nor a quoted token is defined then, and the scan would not move
// on) and buffer sizes below 2. After a null result of GetString the
// reference, too, leaves no text set.
#ifndef TARVELIN_TEST_READER_MODEL_H
#define TARVELIN_TEST_READER_MODEL_H

#include <cstdio>
#include <cstring>

namespace textin_model {

// ---------------------------------------------------------------------------
// Reference tokenizer

struct RefTok {
  char* p0 = nullptr;
  char* p1 = nullptr;
  char* p2 = nullptr;
  char* p3 = nullptr;
  const char* separ = " \t";
  const char* caten = "\"";
};

inline bool Member(char c, const char* set)
{
  for (const char* s = set; *s != '\0'; ++s) {
    if (*s == c)
      return true;
  }
  return false;
}

inline void RefSet(RefTok& r, char* text)
{
  r.p0 = r.p1 = r.p2 = text;
  r.p3 = text;
  if (text) {
    while (*r.p3 != '\0')
      ++r.p3;
  }
}

// Offset of the first c in [from, p3), or -1.
inline int OffsetOfChar(const RefTok& r, char* from, char c)
{
  for (char* p = from; p < r.p3; ++p) {
    if (*p == c)
      return static_cast<int>(p - from);
  }
  return -1;
}

inline int OffsetOfSepar(const RefTok& r, char* from)
{
  for (char* p = from; p < r.p3; ++p) {
    if (Member(*p, r.separ))
      return static_cast<int>(p - from);
  }
  return -1;
}

// Str_Rmv of one character in place: the rest, NUL included, one place left.
inline void RefRemove(RefTok& r, char* at)
{
  for (char* p = at; p < r.p3; ++p)
    p[0] = p[1];
  --r.p3;
}

inline char* RefGetToken(RefTok& r, char* text, char* work)
{
  if (text) {
    char* t = text;
    if (work) {
      std::strcpy(work, text);
      t = work;
    }
    RefSet(r, t);
  }
  if (!r.p2)
    return nullptr;
  const char q = r.caten[0];
  // 1.
  r.p3 = r.p2;
  while (*r.p3 != '\0')
    ++r.p3;
  // 2. 3.
  while (r.p2 < r.p3 && Member(*r.p2, r.separ))
    ++r.p2;
  if (r.p2 == r.p3)
    return nullptr;
  // 4.
  r.p1 = r.p2;
  int i = OffsetOfChar(r, r.p1, q);
  int s = OffsetOfSepar(r, r.p1);
  if (i == -1 || (s >= 0 && s < i)) {  // 5.
    if (s >= 0) {
      r.p1[s] = '\0';
      r.p2 = r.p1 + s + 1;
    } else {
      r.p2 = r.p3;
    }
  } else if (s == -1) {  // 6.
    char* from = r.p1;
    for (;;) {
      int at = OffsetOfChar(r, from, q);
      if (at < 0)
        break;
      char* p = from + at;
      RefRemove(r, p);
      from = (p < r.p3 && *p == q) ? p + 1 : p;
    }
    r.p2 = r.p3;
  } else {  // 7. 0 <= i < s
    char* p = r.p1 + i;
    RefRemove(r, p);
    if (p < r.p3 && *p == q) {
      ++p;
      int sep = OffsetOfSepar(r, p);
      if (sep >= 0) {
        p[sep] = '\0';
        r.p2 = p + sep + 1;
      } else {
        r.p2 = r.p3;
      }
    } else {
      for (;;) {
        int at = OffsetOfChar(r, p, q);
        if (at < 0) {
          r.p2 = r.p3;
          break;
        }
        p += at;
        RefRemove(r, p);
        if (p < r.p3 && *p == q) {
          ++p;
          continue;
        }
        int sep = OffsetOfSepar(r, p);
        if (sep >= 0) {
          p[sep] = '\0';
          r.p2 = p + sep + 1;
          break;
        }
      }
    }
  }
  return r.p1;  // 8.
}

inline char* RefTestToken(const RefTok& r) { return (r.p2 && r.p2 != r.p3) ? r.p2 : nullptr; }

// ---------------------------------------------------------------------------
// Reference reader

struct RefReader {
  const char* strTerm = "\n\n\r\x1b";
  const char* fileTerm = "END";
  const char* comment = ";";
  int sav = 0;
  long pieceStart = -1;  // stream offset of the last piece read: where its line number comes from
  bool atStreamEnd = false;  // the last call found the end of the stream
  RefTok tok;
};

inline char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool RefFileTerm(const char* line, const char* key)
{
  while (*line == ' ' || *line == '\t')
    ++line;
  while (*key == ' ' || *key == '\t')
    ++key;
  for (;;) {
    if (*key == '\0')
      return true;
    if (*line == '\0' || Up(*line) != Up(*key))
      return false;
    ++line;
    ++key;
  }
}

inline char* RefGetString(RefReader& r, FILE* f, char* line, int size)
{
  RefSet(r.tok, nullptr);  // 1.
  r.atStreamEnd = false;
  for (;;) {
    long start = std::ftell(f);
    if (!std::fgets(line, size, f)) {  // 2.
      r.atStreamEnd = true;
      RefSet(r.tok, nullptr);
      return nullptr;
    }
    r.pieceStart = start;
    r.sav = 0;  // 3.
    for (char* p = line; *p != '\0'; ++p) {
      if (Member(*p, r.strTerm)) {
        r.sav = static_cast<unsigned char>(*p);
        *p = '\0';
        break;
      }
    }
    if (RefFileTerm(line, r.fileTerm)) {  // 4.
      RefSet(r.tok, nullptr);
      return nullptr;
    }
    if (line[0] != '\0') {  // 5.
      int n = static_cast<int>(std::strlen(line));
      int m = static_cast<int>(std::strlen(r.comment));
      for (int at = 0; at < n; ++at) {
        if (std::strncmp(line + at, r.comment, static_cast<size_t>(m)) == 0) {
          line[at] = '\0';
          break;
        }
      }
    }
    int n = static_cast<int>(std::strlen(line));  // 6.
    while (n > 0 && Member(line[n - 1], r.tok.separ))
      line[--n] = '\0';
    RefSet(r.tok, line);  // 7.
    if (line[0] != '\0')
      return line;  // 8.
  }
}

}  // namespace textin_model

#endif
