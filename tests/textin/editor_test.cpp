// The keyboard line editor with its keys fed through a pipe: the returned
// line, every echoed byte and the saved terminator, plus the bounds (small
// buffers, end of input) and InpKey's codes.
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "echo_text.h"
#include "edit_run.h"
#include "run.h"
#include "textin.h"

namespace {

// BS moves the cursor one place left and erases nothing. BSB erases the character before it (back,
// blank, back). Expected echoes are built from the two: replacing the 7-character preset "default"
// echoes Times(BSB, 7) before the new text.
const std::string BS = "\b";
const std::string BSB = "\b \b";
// An extended key is a 0 byte and then a scan code, as InpKey reads them. InpKeyCodes maps these
// six to codes 2 through 7, in the order G, O, K, M, R, S.
const std::string Home = std::string("\0G", 2);
const std::string End = std::string("\0O", 2);
const std::string Left = std::string("\0K", 2);
const std::string Right = std::string("\0M", 2);
const std::string Ins = std::string("\0R", 2);
const std::string Del = std::string("\0S", 2);

TEST(Editor, EachKeyEditsTheLineAndEchoesAsListed)
{
  struct {
    const char* name;
    std::string preset;
    std::string keys;
    // The buffer size handed to GetString. The line holds at most size - 1 characters, so size 4
    // keeps "abc" out of "abcdef".
    int size;
    std::string line;
    std::string echo;
    // The key GetStrTerm reports as having ended the edit. It is 0 when end of input, or Ctrl-D on
    // an empty line, ended it.
    int term;
  } cases[] = {
      {"typing replaces", "default", "new\r", 256, "new", "default" + Times(BSB, 7) + "new", '\r'},
      {"Enter accepts", "default", "\r", 256, "default", "default", '\r'},
      {"ESC ends", "abc", "x\x1b", 256, "x", "abc" + Times(BSB, 3) + "x", 27},
      {"overwrite", "abcd", Left + Left + "XY\r", 256, "abXY", "abcd" + BS + BS + "XY", '\r'},
      {"insert", "abcd", Left + Left + Ins + "XY\r", 256, "abXYcd",
       "abcd" + BS + BS + "Xcd" + BS + BS + "Ycd" + BS + BS, '\r'},
      {"Home Delete", "abcd", Home + Del + "\n", 256, "bcd",
       "abcd" + Times(BS, 4) + "bcd " + Times(BS, 4), '\n'},
      {"Backspace", "abcd", "\b\b\r", 256, "ab", "abcd" + BSB + BSB, '\r'},
      {"Home End", "abcd", Home + End + "e\r", 256, "abcde", "abcd" + Times(BS, 4) + "abcde", '\r'},
      {"trailing blanks go", "", "ab  \r", 256, "ab", "ab  ", '\r'},
      {"unknown extended key keeps the preset", "abc", std::string("\0H", 2) + "d\r", 256, "abcd",
       "abcd", '\r'},
      // Beyond the table.
      {"127 is Backspace", "abc", "\x7f\r", 256, "ab", "abc" + BSB, '\r'},
      {"Backspace in the middle", "abcd", Left + "\b\r", 256, "abd",
       "abcd" + BS + BS + "d " + BS + BS, '\r'},
      {"Right echoes, stops at the end", "ab", Home + Right + Right + Right + "c\r", 256, "abc",
       "ab" + BS + BS + "abc", '\r'},
      {"Left stops at the start", "a", Left + Left + "b\r", 256, "b", "a" + BS + "b", '\r'},
      {"Delete at the end does nothing", "ab", Del + "\r", 256, "ab", "ab", '\r'},
      {"Backspace at the start does nothing", "ab", Home + "\b\r", 256, "ab", "ab" + BS + BS, '\r'},
      {"Insert twice is overwrite", "abc", Home + Ins + Ins + "X\r", 256, "Xbc",
       "abc" + BS + BS + BS + "X", '\r'},
      {"empty preset, ESC at once", "", "\x1b", 256, "", "", 27},
      {"line of blanks becomes empty", "", "   \r", 256, "", "   ", '\r'},
      {"keys after the terminator stay unread", "", "a\rb", 256, "a", "a", '\r'},
      // Bounds: the line never grows beyond size - 1 characters.
      {"over-long typing is refused", "", "abcdef\r", 4, "abc", "abc", '\r'},
      {"insert into a full line is refused", "abc", Left + Ins + "X\r", 4, "abc", "abc" + BS, '\r'},
      {"overwrite in a full line works", "abc", Left + "X\r", 4, "abX", "abc" + BS + "X", '\r'},
      {"size 1 takes nothing", "", "ab\r", 1, "", "", '\r'},
      // End of input ends the edit like Enter, with no terminator saved.
      {"end of input", "abc", "x", 256, "x", "abc" + Times(BSB, 3) + "x", 0},
      {"end of input at once", "keep ", "", 256, "keep", "keep ", 0},
      {"end of input after 0", "ab", std::string("\0", 1), 256, "ab", "ab", 0},
      // Code 4 (Ctrl-D): the end of the input on an empty line, nothing in a line.
      {"Ctrl-D in the preset does nothing", "ab",
       "\x04"
       "c\r",
       256, "c", "ab" + Times(BSB, 2) + "c", '\r'},
      {"Ctrl-D in a typed line does nothing", "",
       "a\x04"
       "b\r",
       256, "ab", "ab", '\r'},
      {"Ctrl-D on an empty line ends the edit", "",
       "\x04"
       "x\r",
       256, "", "", 0},
      {"Ctrl-D on a line emptied", "ab",
       "\b\b\x04"
       "x\r",
       256, "", "ab" + BSB + BSB, 0},
      // Outside a UTF-8 locale a character is a byte.
      {"C locale: Backspace takes one byte", "a\xc3\xa9", "\b\r", 256, "a\xc3", "a\xc3\xa9" + BSB,
       '\r'},
  };
  for (const auto& c : cases) {
    // Clearing first keeps a terminator saved by the previous case from passing for this one's.
    ClearStrTerm();
    Edited e = RunEdit(c.preset, c.keys, c.size);
    // The result must be the caller's own buffer, not some other pointer or null.
    EXPECT_TRUE(e.returnedBuffer) << c.name;
    EXPECT_EQ(e.line, c.line) << c.name;
    EXPECT_EQ(Visible(e.echo), Visible(c.echo)) << c.name;
    EXPECT_EQ(e.term, c.term) << c.name;
    // RunEdit fills everything past the buffer's size with kGuard bytes. A byte changed there
    // means the editor wrote outside the buffer.
    EXPECT_TRUE(e.guardsIntact) << c.name << ": wrote past the buffer";
  }
}

// In a UTF-8 locale the cursor moves, deletes and overwrites whole
// characters, each one place on the screen; bytes that make no character
// count one each. Through a pipe, and as a terminal sends the keys.
TEST(Editor, Utf8CharactersInAUtf8Locale)
{
  // LC_CTYPE is UTF-8 only while this object lives and goes back to "C" at the end of the test.
  // This keeps later byte-counting cases in the same process unaffected.
  Utf8Locale locale;
  if (!locale.ok)
    GTEST_SKIP() << "no UTF-8 locale (C.UTF-8, en_US.UTF-8)";
  const std::string e = "\xc3\xa9";              // é, 2 bytes
  const std::string euro = "\xe2\x82\xac";       // €, 3 bytes
  const std::string smile = "\xf0\x9f\x98\x80";  // 4 bytes
  // These are the bytes a terminal sends for Left, Home, Insert and Delete. They are used only by
  // the onTerminal cases, which RunEdit feeds through its raw pseudo-terminal instead of a pipe.
  const std::string tLeft = "\x1b[D", tHome = "\x1b[H", tIns = "\x1b[2~", tDel = "\x1b[3~";
  struct {
    const char* name;
    std::string preset;
    std::string keys;
    int size;
    std::string line;
    std::string echo;
    bool onTerminal;
  } cases[] = {
      {"Backspace takes the character", "a" + e, "\b\r", 256, "a", "a" + e + BSB, false},
      {"Left over a character, insert", e + euro, Left + Ins + "x\r", 256, e + "x" + euro,
       e + euro + BS + "x" + euro + BS, false},
      {"Home and Delete count characters", euro + euro, Home + Del + "\r", 256, euro,
       euro + euro + BS + BS + euro + " " + BS + BS, false},
      {"overwrite a character with a byte", "a" + e + "b", Left + Left + "x\r", 256, "axb",
       "a" + e + "b" + BS + BS + "x", false},
      {"overwrite a byte with a character", "abc", Home + euro + "\r", 256, euro + "bc",
       "abc" + BS + BS + BS + euro, false},
      {"typing erases the preset by characters", e + euro, "x\r", 256, "x",
       e + euro + BSB + BSB + "x", false},
      {"Right echoes the whole character", smile + "a", Home + Right + "b\r", 256, smile + "b",
       smile + "a" + BS + BS + smile + "b", false},
      {"a character that does not fit is refused whole", "", e + euro + "\r", 4, e, e, false},
      {"a lead byte cut off is a byte of its own", "", "\xc3x\r", 256, "\xc3x", "\xc3x", false},
      {"a stray continuation byte is one character", "a\xa9", "\b\r", 256, "a", "a\xa9" + BSB,
       false},
      {"end of input inside a character", "", "a\xe2\x82", 256, "a\xe2\x82", "a\xe2\x82", false},
      {"terminal: Left, Insert, Delete", e + euro + "z", tLeft + tLeft + tIns + "x" + tDel + "\r",
       256, e + "xz", e + euro + "z" + BS + BS + "x" + euro + "z" + BS + BS + "z " + BS + BS, true},
      {"terminal: Home then Backspace does nothing", euro, tHome + "\x7f\r", 256, euro, euro + BS,
       true},
  };
  for (const auto& c : cases) {
    ClearStrTerm();
    Edited got = RunEdit(c.preset, c.keys, c.size, c.onTerminal);
    // Visible on both sides keeps multi-byte characters and control bytes readable when a
    // comparison fails.
    EXPECT_EQ(Visible(got.line), Visible(c.line)) << c.name;
    EXPECT_EQ(Visible(got.echo), Visible(c.echo)) << c.name;
    EXPECT_TRUE(got.guardsIntact) << c.name << ": wrote past the buffer";
  }
}

TEST(Editor, PresetWithoutNulInTheBufferIsCut)
{
  // The vector is 4 + 16 bytes, so all nine bytes of the preset and its NUL are copied. The 4
  // bytes GetString is given therefore hold no NUL, and only size - 1 = 3 characters are shown and
  // kept.
  Edited e = RunEdit("abcdefgh", "\r", 4);
  EXPECT_EQ(e.line, "abc");
  EXPECT_EQ(e.echo, "abc");
}

TEST(Editor, SizeZeroReturnsAtOnce)
{
  // With size 0 the editor echoes nothing and the preset stays the line, even though keys are
  // waiting in the pipe.
  Edited e = RunEdit("ab", "x\r", 0);
  EXPECT_TRUE(e.returnedBuffer);
  EXPECT_EQ(e.line, "ab");
  EXPECT_EQ(e.echo, "");
}

TEST(Editor, TokenizerStateCleared)
{
  char text[] = "a b";
  // This call leaves GetToken holding a position inside text. After the edit, a continuing call
  // with nullptr must find nothing, so the edit must have cleared that saved position.
  GetToken(text, nullptr);
  Edited e = RunEdit("x y", "\r");
  EXPECT_EQ(e.line, "x y");
  EXPECT_EQ(GetToken(nullptr, nullptr), nullptr);
}

TEST(Editor, InpKeyCodes)
{
  struct {
    // The key InpKey receives, already read, as *key.
    int first;
    // After a 0, InpKey reads the scan code from standard input and stores it in *key. An empty
    // pipe gives EOF there, and the code is then 0, as for an unknown scan code such as H.
    std::string next;  // what InpKey reads itself after a 0
    // This is the expected code: 8 for both 8 and 127, and 1 for any other byte, CR, ESC and bytes
    // above 127 included.
    int want;
    int keyAfter;
  } cases[] = {
      {0, "G", 2, 'G'},  {0, "O", 3, 'O'}, {0, "K", 4, 'K'}, {0, "M", 5, 'M'},  {0, "R", 6, 'R'},
      {0, "S", 7, 'S'},  {0, "H", 0, 'H'}, {0, "", 0, EOF},  {8, "", 8, 8},     {127, "", 8, 127},
      {'a', "", 1, 'a'}, {13, "", 1, 13},  {27, "", 1, 27},  {200, "", 1, 200},
  };
  for (const auto& c : cases) {
    std::fflush(stdout);
    // Descriptor 0 is swapped for a pipe holding `next` and restored afterwards, as RunEdit does.
    // stdout is flushed first so nothing pending is lost in the swap.
    int savedIn = dup(0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.next.data(), c.next.size()), static_cast<ssize_t>(c.next.size()));
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    // This drops the end-of-file flag a previous case's empty pipe left on stdin. Without it, the
    // next read would report end of input at once.
    clearerr(stdin);
    int key = c.first;
    int got = InpKey(&key);
    // Unread bytes buffered from this pipe are discarded, so the restored descriptor 0 does not
    // appear to deliver them.
    __fpurge(stdin);
    clearerr(stdin);
    dup2(savedIn, 0);
    close(savedIn);
    EXPECT_EQ(got, c.want) << "code " << c.first << " then [" << c.next << "]";
    EXPECT_EQ(key, c.keyAfter) << "code " << c.first << " then [" << c.next << "]";
  }
  // Given a null pointer, InpKey returns 0.
  EXPECT_EQ(InpKey(nullptr), 0);
}

}  // namespace
