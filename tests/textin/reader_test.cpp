// Line reader on file streams: significant lines, sections, CR LF, split
// lines, the tokenizer state after a null result, and the line diagnostics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run.h"
#include "textin.h"

namespace {

constexpr int kLine = 256;  // the program's line buffer

// What one GetString call gave: the line (or null) and the diagnostics.
struct Got {
  bool null;
  std::string line;
  int term;
  long lineNo;
  int split;
  int continued;
  long nulLine;
};

// Every GetString result of a file's bytes, through `calls` calls.
std::vector<Got> ReadAll(const std::string& bytes, int calls, int size = kLine)
{
  testsupport::TempDir dir;
  std::string path = dir.file("in.txt");
  testsupport::WriteFile(path, bytes);
  FILE* f = std::fopen(path.c_str(), "rb");  // no newline translation
  EXPECT_NE(f, nullptr);
  std::vector<Got> out;
  if (!f)
    return out;
  TextIn_ResetLineNumber();
  std::vector<char> line(static_cast<size_t>(size) + 16, '#');
  for (int i = 0; i < calls; ++i) {
    char* r = GetString(f, line.data(), size);
    if (r) {
      EXPECT_EQ(r, line.data());
    }
    out.push_back({r == nullptr, r ? r : "", GetStrTerm(), TextIn_LineNumber(), TextIn_LineSplit(),
                   TextIn_LineContinued(), TextIn_NulLine()});
    for (size_t k = static_cast<size_t>(size); k < line.size(); ++k) {
      EXPECT_EQ(line[k], '#') << "GetString wrote past its buffer of " << size;
    }
  }
  std::fclose(f);
  return out;
}

std::string Show(const std::vector<Got>& v)
{
  std::string s;
  for (const auto& g : v) {
    s += g.null ? std::string("null") : "[" + g.line + "]";
    s += " t" + std::to_string(g.term) + " n" + std::to_string(g.lineNo) + (g.split ? "s" : "") +
         (g.continued ? "c" : "") + (g.nulLine ? " z" + std::to_string(g.nulLine) : "") + "\n";
  }
  return s;
}

std::string Lines(const std::vector<Got>& v)
{
  std::string s;
  for (const auto& g : v)
    s += g.null ? std::string("null ") : "[" + g.line + "] ";
  return s;
}

TEST(Reader, SignificantLinesAndSections)
{
  struct {
    const char* name;
    std::string bytes;
    int calls;
    std::string want;
  } cases[] = {
      {"comment, blank, blanks, data, END, last line without newline",
       "; comment\n\n   \t \n  Co-57 ; nuclide\nEND\n1 2", 5, "[  Co-57] null [1 2] null null "},
      {"end keyword forms", "a\nend of section\nb\n;END\nc\nENDLESS\nd\n", 6,
       "[a] null [b] [c] null [d] "},
      {"END with a comment closes", "x\nEND ; done\ny\n", 3, "[x] null [y] "},
      {"a line of one blank is skipped", " \nq\n", 2, "[q] null "},
      {"trailing separators go, leading stay", "  a b \t \n", 1, "[  a b] "},
      {"ESC ends a line",
       "ab\x1b"
       "cd\nef\n",
       2, "[ab] [ef] "},
      {"empty file", "", 2, "null null "},
      {"only END lines", "END\nEND\n", 3, "null null null "},
      {"comment inside quotes still cuts", "\"a;b\" c\n", 1, "[\"a] "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(ReadAll(c.bytes, c.calls)), c.want) << c.name;
  }
}

TEST(Reader, LineEndsAndSavedTerminator)
{
  auto got = ReadAll("one\r\ntwo\nlast", 4);
  EXPECT_EQ(Show(got), "[one] t13 n1\n[two] t10 n2\n[last] t0 n3\nnull t0 n3\n");
}

// A line longer than size - 1 characters comes in pieces; the pieces share
// their physical line number and are flagged as split, every piece after
// the first as continued.
TEST(Reader, LongLinesComeInPieces)
{
  std::string a300(300, 'a');
  std::string b255(255, 'b');
  struct {
    const char* name;
    std::string bytes;
    int calls;
    std::string want;
  } cases[] = {
      {"300 characters in 256", a300 + "\nnext\n", 3,
       "[" + std::string(255, 'a') + "] t0 n1s\n[" + std::string(45, 'a') +
           "] t10 n1sc\n[next] t10 n2\n"},
      {"exactly 255 then LF is whole", b255 + "\nnext\n", 2,
       "[" + b255 + "] t0 n1\n[next] t10 n2\n"},
      {"exactly 255 then CR LF is whole", b255 + "\r\nnext\r\n", 2,
       "[" + b255 + "] t0 n1\n[next] t13 n2\n"},
      {"exactly 255 at the end of the file", b255, 2, "[" + b255 + "] t0 n1\nnull t0 n1\n"},
      {"256 then LF is split", b255 + "c\n", 2, "[" + b255 + "] t0 n1s\n[c] t10 n1sc\n"},
      {"a comment start is skipped, its rest is continued", ";" + a300 + "\nx\n", 2,
       "[" + std::string(46, 'a') + "] t10 n1sc\n[x] t10 n2\n"},
      {"the rest may be an end keyword line", std::string(255, ' ') + "END\nx\n", 2,
       "null t10 n1sc\n[x] t10 n2\n"},
      // One character of look-ahead: a CR after 255 may be a CR LF.
      {"CR after 255, split from the next full piece", b255 + "\r" + a300 + "\n", 2,
       "[" + b255 + "] t0 n1\n[" + std::string(46, 'a') + "] t10 n1sc\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(ReadAll(c.bytes, c.calls)), c.want) << c.name;
  }
}

TEST(Reader, BuffersBelowALineGiveOneCharacterAPieceOrNothing)
{
  // Size 2: one character a piece; size below 2: nothing is read.
  EXPECT_EQ(Lines(ReadAll("ab\nc\n", 4, 2)), "[a] [b] [c] null ");
  EXPECT_EQ(Lines(ReadAll("ab\n", 1, 1)), "null ");
  EXPECT_EQ(Lines(ReadAll("ab\n", 1, 0)), "null ");
  auto split = ReadAll("abcd\nxy\n", 3, 4);
  EXPECT_EQ(Show(split), "[abc] t0 n1s\n[d] t10 n1sc\n[xy] t10 n2\n");
}

TEST(Reader, LineNumbersCountSkippedLines)
{
  auto got = ReadAll("; head\n\n1\n  \n2 ; c\nEND\n\n3\n", 4);
  EXPECT_EQ(Show(got), "[1] t10 n3\n[2] t10 n5\nnull t10 n6\n[3] t10 n8\n");
}

TEST(Reader, NoTokenAfterNullResult)
{
  // A blank line sets the tokenizer to the buffer, then the END line fills
  // it: after the null result, no token may come from that END line.
  for (const char* bytes : {"\nEND\n", "   \nEND x\n", "a\n\n"}) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("f"), bytes);
    FILE* f = std::fopen(dir.file("f").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char line[kLine];
    while (GetString(f, line, kLine)) {
    }
    EXPECT_EQ(GetToken(nullptr, nullptr), nullptr) << "file [" << bytes << "]";
    EXPECT_EQ(TestToken(), nullptr) << "file [" << bytes << "]";
    std::fclose(f);
  }
}

TEST(Reader, TokensOfTheLineJustRead)
{
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.file("f"), "27  0.885(2)\t\"a b\" ; c\n");
  FILE* f = std::fopen(dir.file("f").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char line[kLine];
  ASSERT_NE(GetString(f, line, kLine), nullptr);
  std::vector<std::string> tokens;
  for (char* t = GetToken(nullptr, nullptr); t; t = GetToken(nullptr, nullptr))
    tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<std::string>{"27", "0.885(2)", "a b"}));
  std::fclose(f);
}

TEST(Reader, ChangedCommentIntroducer)
{
  struct {
    const char* intro;
    const char* bytes;
    int calls;
    const char* want;
  } cases[] = {
      {"#", "a ; b # c\n# x\n", 2, "[a ; b] null "},
      {"//", "a / b // c\n// x\ny\n", 3, "[a / b] [y] null "},
      {"", "a\nb\nEND\n", 2, "null null "},  // cuts every line to nothing; END still closes
  };
  for (const auto& c : cases) {
    SetStrParam(nullptr, nullptr, c.intro, nullptr, nullptr);
    auto got = ReadAll(c.bytes, c.calls);
    SetStrParam(nullptr, nullptr, ";", nullptr, nullptr);
    EXPECT_EQ(Lines(got), c.want) << "introducer [" << c.intro << "]";
  }
}

TEST(Reader, NullArguments)
{
  char line[8];
  EXPECT_EQ(GetString(nullptr, line, 8), nullptr);
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.file("f"), "x\n");
  FILE* f = std::fopen(dir.file("f").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetString(f, nullptr, 8), nullptr);
  EXPECT_STREQ(GetString(f, line, 8), "x");
  std::fclose(f);
}

// A null result at the end of the stream leaves the buffer a string: the
// last piece filled it to the end.
TEST(Reader, BufferStaysAStringAtTheEnd)
{
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.file("f"), std::string(7, 'a'));
  FILE* f = std::fopen(dir.file("f").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char line[8];
  ASSERT_NE(GetString(f, line, sizeof line), nullptr);
  EXPECT_EQ(GetString(f, line, sizeof line), nullptr);
  EXPECT_EQ(line[7], '\0');
  EXPECT_STREQ(line, "aaaaaaa");
  std::fclose(f);
}

// A NUL byte inside a line hides the rest of that piece, but the line end
// is still found, so the count stays right; TextIn_NulLine names the first
// line with one that each call read, whether returned, skipped or an end
// keyword line, and wherever fgets stopped: at the newline, at a full
// buffer, at the end of the stream.
TEST(Reader, NulBytesInLines)
{
  using std::string;
  const string a300(300, 'a');
  struct {
    const char* name;
    string bytes;
    int calls;
    int size;
    string want;
  } cases[] = {
      {"inside a line", string("ab\0cd\nef\n", 9), 2, kLine, "[ab] t0 n1 z1\n[ef] t10 n2\n"},
      {"at the start: skipped as blank", string("x\n\0 1 2\n\0\ny\n", 13), 2, kLine,
       "[x] t10 n1\n[y] t10 n4 z2\n"},
      {"in the last line, no newline after it", string("x\nab\0c", 7), 3, kLine,
       "[x] t10 n1\n[ab] t0 n2 z2\nnull t0 n2\n"},
      {"in an end keyword line", string("END\0x\ny\n", 8), 2, kLine, "null t0 n1 z1\n[y] t10 n2\n"},
      {"in a full piece", string(100, 'a') + '\0' + a300 + "\n", 2, kLine,
       "[" + string(100, 'a') + "] t0 n1s z1\n[" + string(146, 'a') + "] t10 n1sc\n"},
      {"only NUL bytes, no newline", string(600, '\0'), 2, kLine, "null t0 n0 z1\nnull t0 n0\n"},
      {"a buffer larger than one read", string(2000, 'a') + '\0' + "b\nc\n", 2, 3000,
       "[" + string(2000, 'a') + "] t0 n1 z1\n[c] t10 n2\n"},
      {"none", "a\nb", 3, kLine, "[a] t10 n1\n[b] t0 n2\nnull t0 n2\n"},
      {"after a longer line and after one with a NUL byte", string("abcdefgh\nx\0yz\nq\nr\0", 18),
       4, kLine, "[abcdefgh] t10 n1\n[x] t0 n2 z2\n[q] t10 n3\n[r] t0 n4 z4\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(ReadAll(c.bytes, c.calls, c.size)), c.want) << c.name;
  }
}

// A line longer than the library's own read buffer, with or without its
// newline, comes whole into a buffer large enough for it.
TEST(Reader, LinesLongerThanOneRead)
{
  const std::string a5000(5000, 'a');
  EXPECT_EQ(Lines(ReadAll(a5000 + "\nb\n", 2, 8192)), "[" + a5000 + "] [b] ");
  EXPECT_EQ(Lines(ReadAll(a5000, 2, 8192)), "[" + a5000 + "] null ");
  EXPECT_EQ(Show(ReadAll(a5000, 2, 5001)), "[" + a5000 + "] t0 n1\nnull t0 n1\n");
  EXPECT_EQ(Show(ReadAll(a5000 + "b", 2, 5001)), "[" + a5000 + "] t0 n1s\n[b] t0 n1sc\n");
}

}  // namespace
