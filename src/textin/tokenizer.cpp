// Tokenizer: the tokens of the text that GetString read or SetPointers
// set, with one tokenizer state for the whole program. Tokens are split at
// the separators of SetStrParam; the quote character (CatenChar's first)
// joins text with separators into one token and is removed from it.
#include <cstring>

#include "str.h"
#include "textin.h"
#include "textin_local.h"

namespace {

// Tokenizer state: start of the text, start of the last token, scan
// position, end of the text (its NUL). All null while no text is set.
char* Ptr0 = nullptr;
char* Ptr1 = nullptr;
char* Ptr2 = nullptr;
char* Ptr3 = nullptr;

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

char Quote() { return TextIn_CatenChar ? TextIn_CatenChar[0] : '\0'; }

inline const unsigned char* ClassesNow()
{
  const char* set = TextIn_TokenSepar ? TextIn_TokenSepar : "";
  char quote = Quote();
  if (Classes.source == set && Classes.quote == quote && SameText(Classes.copy, set))
    return Classes.cls;
  return RebuildClasses(set, quote);
}

bool IsSep(const unsigned char* table, char c)
{
  return (table[static_cast<unsigned char>(c)] & kSepBit) != 0;
}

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

}  // namespace

// Drops trailing separators of a line of length n; the length left.
int TextIn_TrimTo(char* line, int n)
{
  const unsigned char* sep = ClassesNow();
  while (n > 0 && IsSep(sep, line[n - 1]))
    --n;
  line[n] = '\0';
  return n;
}

int TextIn_TrimEnd(char* line) { return line ? TextIn_TrimTo(line, Str_Leng(line)) : 0; }

// SetPointers for a text whose length the caller knows.
void TextIn_SetText(char* text, int length)
{
  Ptr0 = Ptr1 = Ptr2 = text;
  Ptr3 = text + length;
}

char* GetToken(char* text, char* work)
{
  if (text) {
    char* t = text;
    if (work) {
      // The caller's work buffer holds a copy of text: it is at least as large.
      Str_Copy(text, work);
      t = work;
    }
    SetPointers(t);
    TextIn_SavStrTerm = 0;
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
