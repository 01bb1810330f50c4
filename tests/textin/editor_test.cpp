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

const std::string BS = "\b";
const std::string BSB = "\b \b";
const std::string Home = std::string("\0G", 2);
const std::string End = std::string("\0O", 2);
const std::string Left = std::string("\0K", 2);
const std::string Right = std::string("\0M", 2);
const std::string Ins = std::string("\0R", 2);
const std::string Del = std::string("\0S", 2);

TEST(Editor, KeyTable)
{
  struct {
    const char* name;
    std::string preset;
    std::string keys;
    int size;
    std::string line;
    std::string echo;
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
  };
  for (const auto& c : cases) {
    ClearStrTerm();
    Edited e = RunEdit(c.preset, c.keys, c.size);
    EXPECT_TRUE(e.returnedBuffer) << c.name;
    EXPECT_EQ(e.line, c.line) << c.name;
    EXPECT_EQ(Visible(e.echo), Visible(c.echo)) << c.name;
    EXPECT_EQ(e.term, c.term) << c.name;
    EXPECT_TRUE(e.guardsIntact) << c.name << ": wrote past the buffer";
  }
}

TEST(Editor, PresetWithoutNulInTheBufferIsCut)
{
  Edited e = RunEdit("abcdefgh", "\r", 4);
  EXPECT_EQ(e.line, "abc");
  EXPECT_EQ(e.echo, "abc");
}

TEST(Editor, SizeZeroReturnsAtOnce)
{
  Edited e = RunEdit("ab", "x\r", 0);
  EXPECT_TRUE(e.returnedBuffer);
  EXPECT_EQ(e.line, "ab");
  EXPECT_EQ(e.echo, "");
}

TEST(Editor, TokenizerStateCleared)
{
  char text[] = "a b";
  GetToken(text, nullptr);
  Edited e = RunEdit("x y", "\r");
  EXPECT_EQ(e.line, "x y");
  EXPECT_EQ(GetToken(nullptr, nullptr), nullptr);
}

TEST(Editor, InpKeyCodes)
{
  struct {
    int first;
    std::string next;  // what InpKey reads itself after a 0
    int want;
    int keyAfter;
  } cases[] = {
      {0, "G", 2, 'G'},  {0, "O", 3, 'O'}, {0, "K", 4, 'K'}, {0, "M", 5, 'M'},  {0, "R", 6, 'R'},
      {0, "S", 7, 'S'},  {0, "H", 0, 'H'}, {0, "", 0, EOF},  {8, "", 8, 8},     {127, "", 8, 127},
      {'a', "", 1, 'a'}, {13, "", 1, 13},  {27, "", 1, 27},  {200, "", 1, 200},
  };
  for (const auto& c : cases) {
    std::fflush(stdout);
    int savedIn = dup(0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.next.data(), c.next.size()), static_cast<ssize_t>(c.next.size()));
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    clearerr(stdin);
    int key = c.first;
    int got = InpKey(&key);
    __fpurge(stdin);
    clearerr(stdin);
    dup2(savedIn, 0);
    close(savedIn);
    EXPECT_EQ(got, c.want) << "code " << c.first << " then [" << c.next << "]";
    EXPECT_EQ(key, c.keyAfter) << "code " << c.first << " then [" << c.next << "]";
  }
  EXPECT_EQ(InpKey(nullptr), 0);
}

}  // namespace
