// String operations on NUL-terminated strings in caller-owned buffers.
//
// Every operation measures its sources first and then moves bytes with
// memmove over those measured lengths only, so no operation reads past the
// NUL of a source, whatever the buffers' overlap, and the number of bytes
// written is a function of the source lengths alone (that is what a caller
// proves its destination's capacity against).
#include "str.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length as an int. Strings of this program live in buffers of a few
// hundred bytes; a string of INT_MAX bytes or more is outside every contract.
int Len(const char* s) { return static_cast<int>(std::strlen(s)); }

// Reverses s[from, to) in place; the building block of the rotations.
void Reverse(char* s, int from, int to)
{
  while (from + 1 < to) {
    char c = s[from];
    s[from] = s[to - 1];
    s[to - 1] = c;
    ++from;
    --to;
  }
}

// Copies n measured bytes and ends the destination; the pair every copying
// operation ends with.
int Put(const char* src, int n, char* dst)
{
  std::memmove(dst, src, static_cast<size_t>(n));
  dst[n] = '\0';
  return n;
}

}  // namespace

int Str_Leng(const char* s) { return s ? Len(s) : 0; }

int Str_Upcase(const char* src, char* dst)
{
  if (!src || !dst)
    return 0;
  int n = Len(src);
  for (int i = 0; i < n; ++i) {
    char c = src[i];
    dst[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  dst[n] = '\0';
  return n;
}

int Str_Index(const char* s, const char* pattern)
{
  if (!s || !pattern)
    return -1;
  // The first start at which the whole pattern matches, which is strstr's
  // answer, except that an empty pattern needs a character to stand at.
  if (pattern[0] == '\0')
    return s[0] != '\0' ? 0 : -1;
  const char* at = std::strstr(s, pattern);
  return at ? static_cast<int>(at - s) : -1;
}

int Str_LeftAdj(const char* src, char* dst)
{
  if (!src || !dst)
    return 0;
  int skip = 0;
  while (IsBlank(src[skip]))
    ++skip;
  return Put(src + skip, Len(src + skip), dst);
}

int Str_Copy(const char* src, char* dst)
{
  if (!src || !dst)
    return 0;
  return Put(src, Len(src), dst);
}

int Str_Appd(const char* first, const char* second, char* dst)
{
  if (!first || !second || !dst)
    return 0;
  int n1 = Len(first);
  int n2 = Len(second);
  // The second string goes first: then the destination may be the first
  // string (its text before position n1 is untouched) and even the second.
  std::memmove(dst + n1, second, static_cast<size_t>(n2));
  dst[n1 + n2] = '\0';
  std::memmove(dst, first, static_cast<size_t>(n1));
  return n1 + n2;
}

int Str_Cat(const char* first, const char* second, char* dst)
{
  return Str_Appd(first, second, dst);
}

int Str_Fill(char* dst, char c, int count)
{
  // A negative count is no length: the destination becomes empty and the
  // result is 0, so the result is always the length written.
  if (count < 0) {
    if (dst)
      dst[0] = '\0';
    return 0;
  }
  if (dst) {
    std::memset(dst, c, static_cast<size_t>(count));
    dst[count] = '\0';
  }
  return count;
}

int Str_Comp(const char* a, const char* b, int count)
{
  if (!a || !b)
    return 0;
  int n = 0;
  while (count < 0 || n < count) {
    if (a[n] != b[n])
      break;
    ++n;
    if (a[n - 1] == '\0')
      break;  // both ended here: the NUL counts, then stop
  }
  return n;
}

int Str_Extr(const char* src, char* dst, int pos, int count)
{
  if (!src || !dst)
    return 0;
  if (dst == src) {
    dst[0] = '\0';
    return 0;
  }
  int n = Len(src);
  if (pos < 0)
    pos = 0;
  if (pos >= n || count <= 0) {
    dst[0] = '\0';
    return 0;
  }
  int take = n - pos;
  if (count < take)
    take = count;
  return Put(src + pos, take, dst);
}

int Str_Ins(const char* src, char* dst, const char* insertion, int pos)
{
  if (!src || !dst || !insertion)
    return 0;
  int n = Len(src);
  int ni = Len(insertion);
  // A negative position counts as 0, as in Str_Extr and Str_Repl.
  if (pos < 0)
    pos = 0;
  if (ni == 0 || pos > n)
    return Put(src, n, dst);
  // Tail first (with its NUL), then head, then the insertion: in place the
  // tail moves backwards before anything is written over it.
  std::memmove(dst + pos + ni, src + pos, static_cast<size_t>(n - pos + 1));
  std::memmove(dst, src, static_cast<size_t>(pos));
  std::memmove(dst + pos, insertion, static_cast<size_t>(ni));
  return n + ni;
}

int Str_Rmv(const char* src, char* dst, int pos, int count)
{
  if (!src || !dst)
    return 0;
  if (pos < 0 || count < 0) {
    dst[0] = '\0';
    return 0;
  }
  int n = Len(src);
  if (pos >= n)
    return Put(src, n, dst);
  if (count >= n - pos)
    return Put(src, pos, dst);  // written as n - pos: no overflow
  std::memmove(dst, src, static_cast<size_t>(pos));
  int tail = n - pos - count;
  Put(src + pos + count, tail, dst + pos);
  return pos + tail;
}

int Str_Cmpr(const char* src, char* dst)
{
  if (!src || !dst)
    return 0;
  int n = Len(src);
  int w = 0;
  for (int r = 0; r < n; ++r) {  // w <= r: in place, no byte is read after it was written
    if (!IsBlank(src[r]))
      dst[w++] = src[r];
  }
  dst[w] = '\0';
  return w;
}

int Str_Repl(const char* src, char* dst, const char* replacement, int pos)
{
  if (!src || !dst || !replacement)
    return 0;
  int n = Len(src);
  int nr = Len(replacement);
  if (nr == 0 || pos > n)
    return Put(src, n, dst);
  if (pos < 0)
    pos = 0;
  int end = pos + nr;  // pos <= n, so no overflow for texts of buffer size
  int total = end > n ? end : n;
  if (end < n)
    std::memmove(dst + end, src + end, static_cast<size_t>(n - end));
  std::memmove(dst, src, static_cast<size_t>(pos));
  std::memmove(dst + pos, replacement, static_cast<size_t>(nr));
  dst[total] = '\0';
  return total;
}

int Str_Rtl(const char* src, char* dst, int count)
{
  if (!src || !dst)
    return 0;
  int n = Put(src, Len(src), dst);
  if (n == 0)
    return 0;
  // count single rotations by one place are a rotation by count mod n; a
  // negative count (outside the contract) rotates to the right by its
  // magnitude. % truncates towards zero, so k lands in [0, n).
  int k = count % n;
  if (k < 0)
    k += n;
  Reverse(dst, 0, k);
  Reverse(dst, k, n);
  Reverse(dst, 0, n);
  return n;
}

int Str_Rtr(const char* src, char* dst, int count)
{
  if (!src || !dst)
    return 0;
  int n = Len(src);
  if (n == 0)
    return 0;  // the destination is left as it was
  return Str_Rtl(src, dst, (n - count % n) % n);
}

int Str_Exchg(const char* src, char* dst, const char* oldText, const char* newText)
{
  if (!dst || !oldText)
    return 0;
  if (src)
    Str_Copy(src, dst);
  if (oldText[0] == '\0')
    return 0;
  const char* with = newText ? newText : "";
  int nOld = Len(oldText);
  int nNew = Len(with);
  int from = 0;
  int changed = 0;
  for (;;) {
    int at = Str_Index(dst + from, oldText);
    if (at < 0)
      break;
    at += from;
    Str_Rmv(dst, dst, at, nOld);
    Str_Ins(dst, dst, with, at);
    from = at + nNew;  // never search the inserted text again
    changed = 1;
  }
  return changed;
}

int Str_CopyMax(const char* src, char* dst, int size)
{
  if (!src)
    return 0;
  int n = Len(src);
  if (!dst || size <= 0)
    return n;
  int take = n < size ? n : size - 1;
  Put(src, take, dst);
  return n;
}

int Str_AppdMax(const char* first, const char* second, char* dst, int size)
{
  if (!first || !second)
    return 0;
  int n1 = Len(first);
  int n2 = Len(second);
  if (!dst || size <= 0)
    return n1 + n2;
  int room = size - 1;
  int take2 = n1 >= room ? 0 : (n2 < room - n1 ? n2 : room - n1);
  int take1 = n1 < room ? n1 : room;
  std::memmove(dst + take1, second, static_cast<size_t>(take2));
  dst[take1 + take2] = '\0';
  std::memmove(dst, first, static_cast<size_t>(take1));
  return n1 + n2;
}
