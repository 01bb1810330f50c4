// Every Str_ operation against a second reading of its rules, written on
// std::string step by step, on seeded random short strings, positions and
// counts (negative and very large ones too), into another buffer and in
// place where that is allowed. The destination sits in a guarded buffer, so
// a byte written past the result's NUL fails as well.
//
// Left out of the comparison, on purpose, are the inputs outside the
// contract whose handling str.h documents as a choice: a negative count of
// Str_Fill and Str_Rtl and a negative position of Str_Ins. They are checked
// against those documented choices instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>

#include "str.h"

namespace {

using S = std::string;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// --- the reference rules -------------------------------------------------

int RefIndex(const S& s, const S& pat)
{
  for (size_t start = 0; start < s.size(); ++start) {
    size_t k = 0;
    while (k < pat.size() && start + k < s.size() && s[start + k] == pat[k])
      ++k;
    if (k == pat.size())
      return static_cast<int>(start);
  }
  return -1;
}

S RefUpcase(const S& s)
{
  S r;
  for (char c : s)
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return r;
}

S RefLeftAdj(const S& s)
{
  size_t i = 0;
  while (i < s.size() && Blank(s[i]))
    ++i;
  return s.substr(i);
}

int RefComp(const S& a, const S& b, int count)
{
  // Positions up to and including each string's NUL.
  int n = 0;
  for (int pos = 0; count < 0 || pos < count; ++pos) {
    char ca = pos < static_cast<int>(a.size()) ? a[static_cast<size_t>(pos)] : '\0';
    char cb = pos < static_cast<int>(b.size()) ? b[static_cast<size_t>(pos)] : '\0';
    if (ca != cb)
      break;
    ++n;
    if (ca == '\0')
      break;
  }
  return n;
}

S RefExtr(const S& s, int pos, int count)
{
  int L = static_cast<int>(s.size());
  if (pos < 0)
    pos = 0;
  if (pos >= L || count <= 0)
    return "";
  S r;
  for (int i = pos; i < L && static_cast<int>(r.size()) < count; ++i)
    r += s[static_cast<size_t>(i)];
  return r;
}

S RefIns(const S& s, const S& ins, int pos)
{
  int L = static_cast<int>(s.size());
  if (ins.empty() || pos > L)
    return s;
  return s.substr(0, static_cast<size_t>(pos)) + ins + s.substr(static_cast<size_t>(pos));
}

S RefRmv(const S& s, int pos, int count)
{
  int L = static_cast<int>(s.size());
  if (pos < 0 || count < 0)
    return "";
  if (pos >= L)
    return s;
  S r = s.substr(0, static_cast<size_t>(pos));
  if (static_cast<long long>(pos) + count < L)
    r += s.substr(static_cast<size_t>(pos + count));
  return r;
}

S RefCmpr(const S& s)
{
  S r;
  for (char c : s) {
    if (!Blank(c))
      r += c;
  }
  return r;
}

S RefRepl(const S& s, const S& rep, int pos)
{
  int L = static_cast<int>(s.size());
  if (rep.empty() || pos > L)
    return s;
  if (pos < 0)
    pos = 0;
  S r = s.substr(0, static_cast<size_t>(pos)) + rep;
  size_t after = static_cast<size_t>(pos) + rep.size();
  if (after < s.size())
    r += s.substr(after);
  return r;
}

// count single rotations by one place; a count beyond the length wraps.
S RefRtl(const S& s, int count)
{
  S r = s;
  if (r.empty())
    return r;
  int times = count % static_cast<int>(r.size());
  for (int k = 0; k < times; ++k)
    r = r.substr(1) + r[0];
  return r;
}

int RefRtrCount(int L, int count) { return (L - count % L) % L; }

// Str_Rmv and Str_Ins in place, the search going on behind the new text.
int RefExchg(S& text, const S& oldT, const S& newT)
{
  if (oldT.empty())
    return 0;
  int changed = 0;
  size_t from = 0;
  for (;;) {
    int at = RefIndex(text.substr(from), oldT);
    if (at < 0)
      break;
    int pos = static_cast<int>(from) + at;
    text = RefRmv(text, pos, static_cast<int>(oldT.size()));
    text = RefIns(text, newT, pos);
    from = static_cast<size_t>(pos) + newT.size();
    changed = 1;
  }
  return changed;
}

// --- the harness -----------------------------------------------------------

constexpr int kBuf = 96;
constexpr char kGuard = '#';

// A destination buffer full of guard bytes, optionally holding a string.
struct Dst {
  char b[kBuf];
  explicit Dst(const S& init = S())
  {
    std::memset(b, kGuard, kBuf);
    std::memcpy(b, init.c_str(), init.size() + 1);
  }
  // Whether everything from `from` on is untouched (callers pass the end
  // of the longer of the old and the new text).
  bool Clean(size_t from) const
  {
    for (size_t i = from; i < kBuf; ++i) {
      if (b[i] != kGuard)
        return false;
    }
    return true;
  }
};

S Show(const S& s)
{
  S r;
  for (char c : s)
    r += c == '\t' ? S("\\t") : S(1, c);
  return "<" + r + ">";
}

struct Gen {
  std::mt19937 rng{20261216};
  S Str(int maxLen)
  {
    static const char kAlpha[] = {'a', 'b', ' ', '\t', 'A', 'z', '\xe4'};
    S s;
    int n = static_cast<int>(rng() % static_cast<unsigned>(maxLen + 1));
    for (int i = 0; i < n; ++i)
      s += kAlpha[rng() % sizeof kAlpha];
    return s;
  }
  int Num()
  {
    static const int kWild[] = {INT_MIN, INT_MIN + 1, -1000, INT_MAX - 1, INT_MAX, 1000};
    if (rng() % 10 == 0)
      return kWild[rng() % 6];
    return static_cast<int>(rng() % 16) - 4;
  }
};

constexpr int kRounds = 20000;

// A result written into another buffer and in place: same string, same
// length result, nothing written past the NUL.
#define CHECK_STRING(call, dstvar, expected, init)                                 \
  do {                                                                             \
    const S exp_ = (expected);                                                     \
    int r_ = (call);                                                               \
    EXPECT_EQ(r_, static_cast<int>(exp_.size())) << where;                         \
    EXPECT_EQ(S(dstvar.b), exp_) << where;                                         \
    EXPECT_TRUE(dstvar.Clean(std::max(exp_.size(), S(init).size()) + 1)) << where; \
  } while (0)

TEST(StrReference, CopyingOperations)
{
  Gen g;
  for (int n = 0; n < kRounds; ++n) {
    S a = g.Str(8), b = g.Str(4);
    const char* src = a.c_str();
    S where = "a " + Show(a) + " b " + Show(b);
    {
      Dst d, p(a);
      CHECK_STRING(Str_Upcase(src, d.b), d, RefUpcase(a), "");
      CHECK_STRING(Str_Upcase(p.b, p.b), p, RefUpcase(a), a);
    }
    {
      Dst d, p(a);
      CHECK_STRING(Str_LeftAdj(src, d.b), d, RefLeftAdj(a), "");
      CHECK_STRING(Str_LeftAdj(p.b, p.b), p, RefLeftAdj(a), a);
    }
    {
      Dst d, p(a);
      CHECK_STRING(Str_Cmpr(src, d.b), d, RefCmpr(a), "");
      CHECK_STRING(Str_Cmpr(p.b, p.b), p, RefCmpr(a), a);
    }
    {
      Dst d;
      CHECK_STRING(Str_Copy(src, d.b), d, a, "");
    }
    {
      Dst d, p(a), q;
      CHECK_STRING(Str_Appd(src, b.c_str(), d.b), d, a + b, "");
      CHECK_STRING(Str_Appd(p.b, b.c_str(), p.b), p, a + b, a);
      CHECK_STRING(Str_Cat(src, b.c_str(), q.b), q, a + b, "");
    }
    EXPECT_EQ(Str_Leng(src), static_cast<int>(a.size())) << where;
    EXPECT_EQ(Str_Index(src, b.c_str()), RefIndex(a, b)) << where;
    S sub = a.size() > 1 ? a.substr(g.rng() % a.size(), 1 + g.rng() % 2) : a;
    EXPECT_EQ(Str_Index(src, sub.c_str()), RefIndex(a, sub)) << where << " pattern " << Show(sub);
    if (HasFailure())
      return;
  }
}

TEST(StrReference, PositionsAndCounts)
{
  Gen g;
  for (int n = 0; n < kRounds; ++n) {
    S a = g.Str(8), b = g.Str(3);
    int pos = g.Num(), count = g.Num();
    const char* src = a.c_str();
    S where = "a " + Show(a) + " b " + Show(b) + " pos " + std::to_string(pos) + " count " +
              std::to_string(count);
    {
      S c = a.size() && g.rng() % 2 ? a.substr(0, g.rng() % a.size()) + g.Str(3) : g.Str(8);
      EXPECT_EQ(Str_Comp(src, c.c_str(), count), RefComp(a, c, count))
          << where << " other " << Show(c);
    }
    {
      Dst d, p(a);
      CHECK_STRING(Str_Extr(src, d.b, pos, count), d, RefExtr(a, pos, count), "");
      CHECK_STRING(Str_Extr(p.b, p.b, pos, count), p, "", a);
    }
    {
      Dst d, p(a);
      CHECK_STRING(Str_Rmv(src, d.b, pos, count), d, RefRmv(a, pos, count), "");
      CHECK_STRING(Str_Rmv(p.b, p.b, pos, count), p, RefRmv(a, pos, count), a);
    }
    {
      Dst d, p(a);
      CHECK_STRING(Str_Repl(src, d.b, b.c_str(), pos), d, RefRepl(a, b, pos), "");
      CHECK_STRING(Str_Repl(p.b, p.b, b.c_str(), pos), p, RefRepl(a, b, pos), a);
    }
    {
      // A negative position of Str_Ins is documented to count as 0.
      int at = pos < 0 ? 0 : pos;
      Dst d, p(a);
      CHECK_STRING(Str_Ins(src, d.b, b.c_str(), pos), d, RefIns(a, b, at), "");
      CHECK_STRING(Str_Ins(p.b, p.b, b.c_str(), pos), p, RefIns(a, b, at), a);
    }
    if (!a.empty()) {
      int L = static_cast<int>(a.size());
      // A negative count of Str_Rtl is documented as a rotation to the right.
      int magnitude = count == INT_MIN ? -(INT_MIN % L) : -count;
      int left = count >= 0 ? count : RefRtrCount(L, magnitude);
      Dst d, p(a), r, rp(a);
      CHECK_STRING(Str_Rtl(src, d.b, count), d, RefRtl(a, left), "");
      CHECK_STRING(Str_Rtl(p.b, p.b, count), p, RefRtl(a, left), a);
      CHECK_STRING(Str_Rtr(src, r.b, count), r, RefRtl(a, RefRtrCount(L, count)), "");
      CHECK_STRING(Str_Rtr(rp.b, rp.b, count), rp, RefRtl(a, RefRtrCount(L, count)), a);
    } else {
      Dst d, r("old");
      CHECK_STRING(Str_Rtl(src, d.b, count), d, "", "");
      EXPECT_EQ(Str_Rtr(src, r.b, count), 0) << where;
      EXPECT_EQ(S(r.b), "old") << where << ": an empty source leaves the destination";
    }
    if (count >= 0 && count < 40) {
      Dst d;
      CHECK_STRING(Str_Fill(d.b, 'x', count), d, S(static_cast<size_t>(count), 'x'), "");
    } else if (count < 0) {
      Dst d("abc");  // documented: the empty string and 0
      EXPECT_EQ(Str_Fill(d.b, 'x', count), 0) << where;
      EXPECT_EQ(S(d.b), "") << where;
      EXPECT_TRUE(d.Clean(4)) << where;
    }
    if (HasFailure())
      return;
  }
}

TEST(StrReference, ExchgAgreesOnRandomTexts)
{
  Gen g;
  for (int n = 0; n < kRounds; ++n) {
    S a = g.Str(8), oldT = g.Str(2), newT = g.Str(3);
    bool nullNew = g.rng() % 8 == 0;
    S where = "a " + Show(a) + " old " + Show(oldT) + " new " + (nullNew ? S("null") : Show(newT));
    S expect = a;
    int changed = RefExchg(expect, oldT, nullNew ? S() : newT);
    Dst d, p(a);
    EXPECT_EQ(Str_Exchg(a.c_str(), d.b, oldT.c_str(), nullNew ? nullptr : newT.c_str()), changed)
        << where;
    EXPECT_EQ(S(d.b), expect) << where;
    EXPECT_TRUE(d.Clean(std::max(a.size(), expect.size()) + 1)) << where;  // the copy comes first
    // A null source works on the destination's own text.
    EXPECT_EQ(Str_Exchg(nullptr, p.b, oldT.c_str(), nullNew ? nullptr : newT.c_str()), changed)
        << where;
    EXPECT_EQ(S(p.b), expect) << where << " in place";
    if (HasFailure())
      return;
  }
}

// The bounded helpers of str.h: at most size - 1 characters, always a NUL
// when size > 0, nothing written past size, the whole length as result.
TEST(StrReference, BoundedHelpers)
{
  Gen g;
  for (int n = 0; n < kRounds; ++n) {
    S a = g.Str(8), b = g.Str(8);
    int size = static_cast<int>(g.rng() % 20) - 2;
    S where = "a " + Show(a) + " b " + Show(b) + " size " + std::to_string(size);
    size_t room = size > 0 ? static_cast<size_t>(size - 1) : 0;
    {
      Dst d;
      d.b[0] = kGuard;  // all guard: a size <= 0 writes nothing at all
      EXPECT_EQ(Str_CopyMax(a.c_str(), d.b, size), static_cast<int>(a.size())) << where;
      if (size > 0) {
        EXPECT_EQ(S(d.b), a.substr(0, room)) << where;
      }
      EXPECT_TRUE(d.Clean(size > 0 ? static_cast<size_t>(size) : 0)) << where;
    }
    {
      Dst d, p(a);
      d.b[0] = kGuard;
      EXPECT_EQ(Str_AppdMax(a.c_str(), b.c_str(), d.b, size), static_cast<int>(a.size() + b.size()))
          << where;
      EXPECT_EQ(Str_AppdMax(p.b, b.c_str(), p.b, size), static_cast<int>(a.size() + b.size()))
          << where;
      if (size > 0) {
        EXPECT_EQ(S(d.b), (a + b).substr(0, room)) << where;
        EXPECT_EQ(S(p.b), (a + b).substr(0, room)) << where << " in place";
      }
      EXPECT_TRUE(d.Clean(size > 0 ? static_cast<size_t>(size) : 0)) << where;
      EXPECT_TRUE(p.Clean(std::max(a.size() + 1, size > 0 ? static_cast<size_t>(size) : 0)))
          << where;
    }
    if (HasFailure())
      return;
  }
}

}  // namespace
