// String operations: exact results, same-buffer use, null and out-of-range
// arguments, and that nothing is written past the result's NUL.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "str.h"

namespace {

// Size of every destination; each source and expected result fits with room to spare, leaving
// bytes behind the result for the guard check.
constexpr int kBuf = 64;
// No expected result contains this byte, so a '#' found after the NUL can only be a byte nothing
// wrote.
constexpr char kGuard = '#';

// A destination pre-filled with guard bytes, so that a write beyond the
// result's NUL shows up.
struct Dest {
  char b[kBuf];
  // Every byte, b[0] included, starts as a guard, so an operation that writes nothing leaves no
  // NUL; call Untouched only after a result was written, since strlen needs a NUL inside b.
  Dest() { std::memset(b, kGuard, sizeof b); }
  // Every byte after the NUL is still a guard byte.
  bool Untouched() const { return UntouchedFrom(std::strlen(b) + 1); }
  // A `from` of sizeof b or more checks nothing and gives true.
  bool UntouchedFrom(size_t from) const
  {
    for (size_t i = from; i < sizeof b; ++i) {
      if (b[i] != kGuard)
        return false;
    }
    return true;
  }
};

// One case of a two-buffer operation: f(src, dst) -> result; run both into
// another buffer and in place (where the operation allows it).
struct Case {
  const char* name;
  std::function<int(const char*, char*)> op;
  const char* src;
  const char* want;
  int result;
  // Copy, Extr, Appd, Cat and Fill rows are run only into another buffer.
  bool inPlace;
};

// The rotation rows expect the count taken modulo the length with C's truncating remainder: Rtl 7
// on five characters is Rtl 2, "cdeab"; Rtl -1 rotates right by one; INT_MIN % 5 is -3, so Rtl
// INT_MIN is a right rotation by 3, again "cdeab", and Rtr INT_MIN a left one, "deabc"; Rtr
// INT_MAX is Rtr 2.
TEST(StrOps, ResultsIntoAnotherBufferAndInPlace)
{
  using S = const char*;
  // Positions count from 0: Extr 2,3 of "Hello World" is "llo". A position equal to the length
  // appends for Ins and Repl, one beyond changes nothing and returns the old length. A negative
  // position counts as 0 for Extr, Ins and Repl, but Rmv with a negative position or count gives
  // "". Repl overwrites and runs past the end: "Repl 4" puts "XY" over the last "o", giving six
  // characters.
  const std::vector<Case> cases = {
      {"Upcase", [](S s, char* d) { return Str_Upcase(s, d); }, "Hello World", "HELLO WORLD", 11,
       true},
      {"Upcase keeps 228", [](S s, char* d) { return Str_Upcase(s, d); }, "a\xe4z", "A\xe4Z", 3,
       true},
      {"LeftAdj", [](S s, char* d) { return Str_LeftAdj(s, d); }, " \t  ab c  ", "ab c  ", 6, true},
      {"LeftAdj all blank", [](S s, char* d) { return Str_LeftAdj(s, d); }, " \t ", "", 0, true},
      {"Copy", [](S s, char* d) { return Str_Copy(s, d); }, "abc", "abc", 3, false},
      {"Copy empty", [](S s, char* d) { return Str_Copy(s, d); }, "", "", 0, false},
      {"Cmpr", [](S s, char* d) { return Str_Cmpr(s, d); }, " a b\tc  d ", "abcd", 4, true},
      {"Extr 2,3", [](S s, char* d) { return Str_Extr(s, d, 2, 3); }, "Hello World", "llo", 3,
       false},
      {"Extr 4,10", [](S s, char* d) { return Str_Extr(s, d, 4, 10); }, "Hello World", "o World", 7,
       false},
      {"Extr 11", [](S s, char* d) { return Str_Extr(s, d, 11, 1); }, "Hello World", "", 0, false},
      {"Extr 12", [](S s, char* d) { return Str_Extr(s, d, 12, 1); }, "Hello World", "", 0, false},
      {"Extr -3,2", [](S s, char* d) { return Str_Extr(s, d, -3, 2); }, "Hello", "He", 2, false},
      {"Extr count 0", [](S s, char* d) { return Str_Extr(s, d, 1, 0); }, "Hello", "", 0, false},
      {"Extr count -1", [](S s, char* d) { return Str_Extr(s, d, 1, -1); }, "Hello", "", 0, false},
      {"Extr INT_MAX", [](S s, char* d) { return Str_Extr(s, d, INT_MAX, INT_MAX); }, "Hello", "",
       0, false},
      {"Extr 1,INT_MAX", [](S s, char* d) { return Str_Extr(s, d, 1, INT_MAX); }, "Hello", "ello",
       4, false},
      {"Ins 0", [](S s, char* d) { return Str_Ins(s, d, "XY", 0); }, "Hello", "XYHello", 7, true},
      {"Ins 2", [](S s, char* d) { return Str_Ins(s, d, "XY", 2); }, "Hello", "HeXYllo", 7, true},
      {"Ins 5", [](S s, char* d) { return Str_Ins(s, d, "XY", 5); }, "Hello", "HelloXY", 7, true},
      {"Ins 6", [](S s, char* d) { return Str_Ins(s, d, "XY", 6); }, "Hello", "Hello", 5, true},
      {"Ins empty", [](S s, char* d) { return Str_Ins(s, d, "", 2); }, "Hello", "Hello", 5, true},
      {"Ins -4", [](S s, char* d) { return Str_Ins(s, d, "XY", -4); }, "Hello", "XYHello", 7, true},
      {"Ins INT_MIN", [](S s, char* d) { return Str_Ins(s, d, "XY", INT_MIN); }, "Hello", "XYHello",
       7, true},
      {"Ins INT_MAX", [](S s, char* d) { return Str_Ins(s, d, "XY", INT_MAX); }, "Hello", "Hello",
       5, true},
      {"Rmv 1,2", [](S s, char* d) { return Str_Rmv(s, d, 1, 2); }, "Hello", "Hlo", 3, true},
      {"Rmv 0,5", [](S s, char* d) { return Str_Rmv(s, d, 0, 5); }, "Hello", "", 0, true},
      {"Rmv 4,3", [](S s, char* d) { return Str_Rmv(s, d, 4, 3); }, "Hello", "Hell", 4, true},
      {"Rmv 5,1", [](S s, char* d) { return Str_Rmv(s, d, 5, 1); }, "Hello", "Hello", 5, true},
      {"Rmv 2,0", [](S s, char* d) { return Str_Rmv(s, d, 2, 0); }, "Hello", "Hello", 5, true},
      {"Rmv -1,2", [](S s, char* d) { return Str_Rmv(s, d, -1, 2); }, "Hello", "", 0, true},
      {"Rmv 1,-2", [](S s, char* d) { return Str_Rmv(s, d, 1, -2); }, "Hello", "", 0, true},
      {"Rmv 1,INT_MAX", [](S s, char* d) { return Str_Rmv(s, d, 1, INT_MAX); }, "Hello", "H", 1,
       true},
      {"Rmv INT_MAX,1", [](S s, char* d) { return Str_Rmv(s, d, INT_MAX, 1); }, "Hello", "Hello", 5,
       true},
      {"Repl 0", [](S s, char* d) { return Str_Repl(s, d, "XY", 0); }, "Hello", "XYllo", 5, true},
      {"Repl 3", [](S s, char* d) { return Str_Repl(s, d, "XY", 3); }, "Hello", "HelXY", 5, true},
      {"Repl 4", [](S s, char* d) { return Str_Repl(s, d, "XY", 4); }, "Hello", "HellXY", 6, true},
      {"Repl 5", [](S s, char* d) { return Str_Repl(s, d, "XY", 5); }, "Hello", "HelloXY", 7, true},
      {"Repl 7", [](S s, char* d) { return Str_Repl(s, d, "XY", 7); }, "Hello", "Hello", 5, true},
      {"Repl -2", [](S s, char* d) { return Str_Repl(s, d, "XY", -2); }, "Hello", "XYllo", 5, true},
      {"Repl empty", [](S s, char* d) { return Str_Repl(s, d, "", 1); }, "Hello", "Hello", 5, true},
      {"Repl long", [](S s, char* d) { return Str_Repl(s, d, "abcdefg", 1); }, "Hello", "Habcdefg",
       8, true},
      {"Rtl 2", [](S s, char* d) { return Str_Rtl(s, d, 2); }, "abcde", "cdeab", 5, true},
      {"Rtl 5", [](S s, char* d) { return Str_Rtl(s, d, 5); }, "abcde", "abcde", 5, true},
      {"Rtl 7", [](S s, char* d) { return Str_Rtl(s, d, 7); }, "abcde", "cdeab", 5, true},
      {"Rtl 0", [](S s, char* d) { return Str_Rtl(s, d, 0); }, "abcde", "abcde", 5, true},
      {"Rtl -1", [](S s, char* d) { return Str_Rtl(s, d, -1); }, "abcde", "eabcd", 5, true},
      {"Rtl INT_MIN", [](S s, char* d) { return Str_Rtl(s, d, INT_MIN); }, "abcde", "cdeab", 5,
       true},
      {"Rtl empty", [](S s, char* d) { return Str_Rtl(s, d, 3); }, "", "", 0, true},
      {"Rtr 1", [](S s, char* d) { return Str_Rtr(s, d, 1); }, "abcde", "eabcd", 5, true},
      {"Rtr 6", [](S s, char* d) { return Str_Rtr(s, d, 6); }, "abcde", "eabcd", 5, true},
      {"Rtr -1", [](S s, char* d) { return Str_Rtr(s, d, -1); }, "abcde", "bcdea", 5, true},
      {"Rtr 5", [](S s, char* d) { return Str_Rtr(s, d, 5); }, "abcde", "abcde", 5, true},
      {"Rtr INT_MIN", [](S s, char* d) { return Str_Rtr(s, d, INT_MIN); }, "abcde", "deabc", 5,
       true},
      {"Rtr INT_MAX", [](S s, char* d) { return Str_Rtr(s, d, INT_MAX); }, "abcde", "deabc", 5,
       true},
      {"Appd", [](S s, char* d) { return Str_Appd(s, "def", d); }, "abc", "abcdef", 6, false},
      {"Cat", [](S s, char* d) { return Str_Cat(s, "", d); }, "abc", "abc", 3, false},
      {"Fill", [](S, char* d) { return Str_Fill(d, 'z', 4); }, "", "zzzz", 4, false},
      {"Fill 0", [](S, char* d) { return Str_Fill(d, 'z', 0); }, "", "", 0, false},
      {"Fill -3", [](S, char* d) { return Str_Fill(d, 'z', -3); }, "", "", 0, false},
  };
  for (const Case& c : cases) {
    // A fresh buffer per row, so bytes left by an earlier row cannot pass for guards.
    Dest other;
    EXPECT_EQ(c.op(c.src, other.b), c.result) << c.name;
    EXPECT_STREQ(other.b, c.want) << c.name;
    EXPECT_TRUE(other.Untouched()) << c.name << ": wrote past the result";
    if (!c.inPlace)
      continue;
    // No guard check follows in place, because an operation that shortens the text leaves the
    // source's own bytes behind the new NUL.
    Dest same;
    std::strcpy(same.b, c.src);
    EXPECT_EQ(c.op(same.b, same.b), c.result) << c.name << " in place";
    EXPECT_STREQ(same.b, c.want) << c.name << " in place";
  }
}

// An empty pattern matches at 0 in "abc" but gives -1 in an empty string; a null string or pattern
// gives -1.
TEST(StrOps, IndexFindsTheFirstOccurrence)
{
  struct {
    const char* s;
    const char* pattern;
    int want;
  } cases[] = {
      {"abcabc", "ca", 2}, {"aab", "ab", 1},     {"abc", "abcd", -1}, {"abc", "", 0},
      {"", "", -1},        {"", "a", -1},        {"abc", "c", 2},     {"abc", "x", -1},
      {nullptr, "a", -1},  {"abc", nullptr, -1},
  };
  // A null char pointer cannot be streamed, so "(null)" is printed in its place.
  for (const auto& c : cases) {
    EXPECT_EQ(Str_Index(c.s, c.pattern), c.want)
        << (c.s ? c.s : "(null)") << " / " << (c.pattern ? c.pattern : "(null)");
  }
}

// The rows count a shared terminating NUL as one equal character: "ab" against "ab" with count 3
// or 9 gives 3, since nothing after the NUL is compared. A negative count sets no limit, count 0
// gives 0, and "" against "" gives 1.
TEST(StrOps, CompCountsTheEqualLeadingCharacters)
{
  struct {
    const char* a;
    const char* b;
    int count;
    int want;
  } cases[] = {
      {"abcd", "abxd", 4, 2}, {"ab", "ab", 2, 2},   {"ab", "ab", 3, 3},   {"ab", "ab", 9, 3},
      {"ab", "ab", -1, 3},    {"ab", "abc", -1, 2}, {"abc", "abc", 0, 0}, {"", "", 5, 1},
      {"x", "y", 5, 0},       {nullptr, "a", 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str_Comp(c.a, c.b, c.count), c.want)
        << (c.a ? c.a : "(null)") << " / " << c.b << " / " << c.count;
  }
}

// With no destination, Fill still returns the count it would write, and a negative count gives 0.
TEST(StrOps, LengthAndFillWithNull)
{
  EXPECT_EQ(Str_Leng(nullptr), 0);
  EXPECT_EQ(Str_Leng("abc"), 3);
  EXPECT_EQ(Str_Fill(nullptr, 'x', 5), 5);
  EXPECT_EQ(Str_Fill(nullptr, 'x', -5), 0);
}

// A null string argument writes nothing and gives 0 (Str_Index: -1).
TEST(StrOps, NullArgumentsWriteNothing)
{
  using Op = std::function<int(char*)>;
  const char* const n = nullptr;
  // The Exchg row passes null as the old text with a real source.
  const std::vector<std::pair<const char*, Op>> cases = {
      {"Upcase", [&](char* d) { return Str_Upcase(n, d); }},
      {"LeftAdj", [&](char* d) { return Str_LeftAdj(n, d); }},
      {"Copy", [&](char* d) { return Str_Copy(n, d); }},
      {"Appd first", [&](char* d) { return Str_Appd(n, "x", d); }},
      {"Appd second", [&](char* d) { return Str_Appd("x", n, d); }},
      {"Cat", [&](char* d) { return Str_Cat(n, n, d); }},
      {"Extr", [&](char* d) { return Str_Extr(n, d, 0, 1); }},
      {"Ins src", [&](char* d) { return Str_Ins(n, d, "x", 0); }},
      {"Ins insertion", [&](char* d) { return Str_Ins("x", d, n, 0); }},
      {"Rmv", [&](char* d) { return Str_Rmv(n, d, 0, 1); }},
      {"Cmpr", [&](char* d) { return Str_Cmpr(n, d); }},
      {"Repl src", [&](char* d) { return Str_Repl(n, d, "x", 0); }},
      {"Repl replacement", [&](char* d) { return Str_Repl("x", d, n, 0); }},
      {"Rtl", [&](char* d) { return Str_Rtl(n, d, 1); }},
      {"Rtr", [&](char* d) { return Str_Rtr(n, d, 1); }},
      {"Exchg old", [&](char* d) { return Str_Exchg("a", d, n, "b"); }},
  };
  for (const auto& c : cases) {
    Dest d;
    EXPECT_EQ(c.second(d.b), 0) << c.first;
    // The guard in b[0] shows that not even a terminating NUL was written.
    EXPECT_EQ(d.b[0], kGuard) << c.first << " wrote into the destination";
  }
  // A null destination must not be touched either.
  EXPECT_EQ(Str_Copy("abc", nullptr), 0);
  EXPECT_EQ(Str_Rmv("abc", nullptr, -1, 0), 0);
  EXPECT_EQ(Str_Exchg("abc", nullptr, "a", "b"), 0);
}

// Unlike Rtl, whose empty-source row expects "" written, Rtr of "" returns 0 and leaves the old
// text.
TEST(StrOps, RtrOnEmptySourceLeavesDestination)
{
  char d[8] = "keep";
  EXPECT_EQ(Str_Rtr("", d, 3), 0);
  EXPECT_STREQ(d, "keep");
}

// Into itself Extr yields "" and 0 where another buffer would get "el", which is why its table
// rows are not run in place.
TEST(StrOps, ExtrIntoItselfIsEmpty)
{
  char b[8] = "Hello";
  EXPECT_EQ(Str_Extr(b, b, 1, 2), 0);
  EXPECT_STREQ(b, "");
}

// Appd whose destination is its first string appends in place: "abc" plus "de" is 5.
TEST(StrOps, AppdIntoFirstString)
{
  char b[16] = "abc";
  EXPECT_EQ(Str_Appd(b, "de", b), 5);
  EXPECT_STREQ(b, "abcde");
  // "abcde" doubled is 10 characters plus the NUL, inside the 16 bytes.
  EXPECT_EQ(Str_Cat(b, b, b), 10);  // beyond the contract, but defined
  EXPECT_STREQ(b, "abcdeabcde");
}

// The rows expect every occurrence replaced left to right without rescanning inserted text: "aaa"
// with "a" to "aa" gives six a's. The result is 1 when anything was replaced, else 0; an empty old
// text replaces nothing and a null new text deletes.
TEST(StrOps, ExchgReplacesEveryOccurrenceCopiedOrInPlace)
{
  struct {
    const char* src;
    const char* oldText;
    const char* newText;
    const char* want;
    int result;
  } cases[] = {
      {"a.b.c", ".", "::", "a::b::c", 1}, {"aaa", "a", "aa", "aaaaaa", 1},
      {"a--b--c", "--", "", "abc", 1},    {"abc", "x", "y", "abc", 0},
      {"a-b-c", "-", nullptr, "abc", 1},  {"abc", "", "y", "abc", 0},
      {"abab", "ab", "ba", "baba", 1},    {"xx", "xx", "x", "x", 1},
  };
  for (const auto& c : cases) {
    Dest other;
    EXPECT_EQ(Str_Exchg(c.src, other.b, c.oldText, c.newText), c.result)
        << c.src << " " << c.oldText;
    EXPECT_STREQ(other.b, c.want) << c.src << " " << c.oldText;
    // Shrinking leaves old bytes behind the NUL, but none past the longer text.
    EXPECT_TRUE(other.UntouchedFrom(std::max(std::strlen(c.src), std::strlen(c.want)) + 1))
        << c.src;
    // In place also covers growing text, such as "a.b.c" becoming "a::b::c" in the same buffer.
    Dest same;
    std::strcpy(same.b, c.src);
    EXPECT_EQ(Str_Exchg(same.b, same.b, c.oldText, c.newText), c.result) << c.src << " in place";
    EXPECT_STREQ(same.b, c.want) << c.src << " in place";
  }
  // A null source works on the destination's current text.
  char b[16] = "1,5";
  EXPECT_EQ(Str_Exchg(nullptr, b, ",", "."), 1);
  EXPECT_STREQ(b, "1.5");
}

// The bounded helpers never write more than size bytes and report the
// length wanted, so the caller can tell a cut.
TEST(StrOps, BoundedHelpersCutAtTheSizeAndReportTheWholeLength)
{
  struct {
    const char* first;
    const char* second;  // null: Str_CopyMax of first
    // Bytes available, the NUL included: "abcdef" with size 4 keeps "abc" and returns 6; size 1
    // leaves only the NUL. A result of size or more means a cut.
    int size;
    const char* want;
    int result;
  } cases[] = {
      {"abcdef", nullptr, 4, "abc", 6}, {"abc", nullptr, 4, "abc", 3}, {"abc", nullptr, 1, "", 3},
      {"", nullptr, 4, "", 0},          {"ab", "cd", 8, "abcd", 4},    {"ab", "cdef", 5, "abcd", 6},
      {"abcdef", "gh", 4, "abc", 8},    {"abc", "de", 4, "abc", 5},    {"", "xyz", 3, "xy", 3},
  };
  for (const auto& c : cases) {
    Dest d;
    int r =
        c.second ? Str_AppdMax(c.first, c.second, d.b, c.size) : Str_CopyMax(c.first, d.b, c.size);
    std::string name =
        std::string(c.first) + "+" + (c.second ? c.second : "") + "/" + std::to_string(c.size);
    EXPECT_EQ(r, c.result) << name;
    EXPECT_STREQ(d.b, c.want) << name;
    // From index size on every byte must still be a guard, so at most size bytes were written;
    // ASSERT ends the test at the first bad byte.
    for (int i = c.size; i < kBuf; ++i)
      ASSERT_EQ(d.b[i], kGuard) << name << ": byte " << i;
  }
  Dest d;
  // Size 0 writes nothing, not even a NUL, yet reports the 3 characters wanted.
  EXPECT_EQ(Str_CopyMax("abc", d.b, 0), 3);
  EXPECT_EQ(d.b[0], kGuard);
  EXPECT_EQ(Str_CopyMax(nullptr, d.b, 4), 0);
  EXPECT_EQ(d.b[0], kGuard);
  char b[8] = "abc";
  // "abc" plus "defgh" wants 8 characters in 8 bytes, so 7 fit before the NUL and 8 tells of the
  // cut.
  EXPECT_EQ(Str_AppdMax(b, "defgh", b, sizeof b), 8);
  EXPECT_STREQ(b, "abcdefg");
}

// A source that ends right at the end of its allocation: no operation may
// look past its NUL, whatever the position or count (AddressSanitizer sees
// a read beyond the array).
TEST(StrOps, NoReadPastTheSource)
{
  // Exactly four heap bytes, "abc" and its NUL, so a read of index 4 lies outside the allocation.
  std::vector<char> exact(4);
  std::memcpy(exact.data(), "abc", 4);
  const char* s = exact.data();
  Dest d;
  // Results are not checked here; only the reads matter.
  Str_Extr(s, d.b, 2, 100);
  Str_Extr(s, d.b, 3, 1);
  Str_Rmv(s, d.b, 1, 100);
  Str_Repl(s, d.b, "xyz", 2);
  Str_Ins(s, d.b, "xyz", 3);
  Str_Rtl(s, d.b, 100);
  Str_Rtr(s, d.b, -100);
  EXPECT_EQ(Str_Index(s, "abcd"), -1);
  EXPECT_EQ(Str_Index(s, "cd"), -1);
  // The NUL against 'd' ends the count at 3 despite the limit of 100.
  EXPECT_EQ(Str_Comp(s, "abcdef", 100), 3);
  EXPECT_EQ(Str_Exchg(s, d.b, "c", "cc"), 1);
  EXPECT_STREQ(d.b, "abcc");
}

}  // namespace
