// Tokenizer and the three line tests: the worked examples, quoting, the
// work buffer, TestToken and the control strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "textin.h"

namespace {

// All tokens of a line, taken as a reader takes them: GetToken with the
// text once, then with null until it gives null.
std::vector<std::string> Tokens(char* text)
{
  std::vector<std::string> out;
  for (char* t = GetToken(text, nullptr); t; t = GetToken(nullptr, nullptr)) {
    out.push_back(t);
    if (out.size() > 64)
      break;  // a tokenizer that never ends fails below
  }
  return out;
}

std::string Join(const std::vector<std::string>& v)
{
  std::string s;
  for (const auto& t : v)
    s += "<" + t + ">";
  return s;
}

TEST(Tokenizer, WorkedExamples)
{
  struct {
    const char* line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"Co-57  27", {"Co-57", "27"}},
      {"  0.5(2)   1.25E-3(4)", {"0.5(2)", "1.25E-3(4)"}},
      {"x\t\ty", {"x", "y"}},
      {"\"two words\" next", {"two words", "next"}},
      {"abc \"d e\"", {"abc", "d e"}},
      {"say\"hello world\"!", {"sayhello world!"}},
      {"ab\"c d\"e f", {"abc de", "f"}},
      {"\"a b\"c d", {"a bc", "d"}},
      {"\"a b\"c\"d e\"", {"a bc\"d", "e"}},
      {"\"unclosed text", {"unclosed text"}},
      {"a\"\"b c", {"a\"b", "c"}},
      {"a\"\"b\"c d\" e", {"a\"b\"c", "d e"}},
      {"\"a\"\"b c\" d", {"a\"b c", "d"}},
      {"a \"\" b", {"a", "\"", "b"}},
      {"\"\"", {"\""}},
      {"\"", {""}},
      {"x\"y", {"xy"}},
      {"ab\"cd\"", {"abcd"}},
      {"", {}},
      // Beyond the table: separators only, trailing separators, a quote run.
      {" \t ", {}},
      {"a  ", {"a"}},
      {"\"\"\"\"", {"\"\""}},
      {"\"a b\"c\"d", {"a bcd"}},
  };
  for (auto& c : cases) {
    char buf[64];
    std::strcpy(buf, c.line);
    EXPECT_EQ(Join(Tokens(buf)), Join(c.tokens)) << "line [" << c.line << "]";
  }
}

// Tokens stay valid and unchanged while later tokens of the same text are
// taken: a reader collects them all first.
TEST(Tokenizer, EarlierTokensSurviveLaterOnes)
{
  char buf[] = "\"a b\" c\"d e\" \"f\"\"g\" h";
  std::vector<char*> tokens;
  for (char* t = GetToken(buf, nullptr); t; t = GetToken(nullptr, nullptr))
    tokens.push_back(t);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_STREQ(tokens[0], "a b");
  EXPECT_STREQ(tokens[1], "cd e");
  EXPECT_STREQ(tokens[2], "f\"g");
  EXPECT_STREQ(tokens[3], "h");
}

TEST(Tokenizer, WorkBufferLeavesTextUnchanged)
{
  char text[] = "\"a b\" c";
  char work[sizeof text];
  char* t = GetToken(text, work);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "a b");
  EXPECT_TRUE(t >= work && t < work + sizeof work) << "token not inside the work buffer";
  EXPECT_STREQ(GetToken(nullptr, text), "c");  // the work buffer of a null text is ignored
  EXPECT_STREQ(text, "\"a b\" c");
}

TEST(Tokenizer, WithoutATextEveryCallGivesNull)
{
  SetPointers(nullptr);
  EXPECT_EQ(GetToken(nullptr, nullptr), nullptr);
  EXPECT_EQ(TestToken(), nullptr);
  EXPECT_EQ(SetPointers(nullptr), nullptr);
}

TEST(Tokenizer, TestTokenShowsTheRest)
{
  char buf[] = "ab  cd";
  ASSERT_STREQ(GetToken(buf, nullptr), "ab");
  ASSERT_NE(TestToken(), nullptr);
  EXPECT_EQ(TestToken(), buf + 3);  // the character after the NUL ending "ab"
  EXPECT_STREQ(TestToken(), " cd");
  ASSERT_STREQ(GetToken(nullptr, nullptr), "cd");
  EXPECT_EQ(TestToken(), nullptr);
  EXPECT_EQ(GetToken(nullptr, nullptr), nullptr);
}

TEST(Tokenizer, SetPointersStartsOver)
{
  char a[] = "x y";
  char b[] = "z";
  SetPointers(a);
  EXPECT_STREQ(TestToken(), "x y");
  EXPECT_EQ(SetPointers(b), b);
  EXPECT_STREQ(GetToken(nullptr, nullptr), "z");
  EXPECT_EQ(GetToken(nullptr, nullptr), nullptr);
}

TEST(Tokenizer, GetTokenWithTextClearsSavedTerminator)
{
  char line[] = "abc\r";
  EXPECT_EQ(CheckStrTerm(line, "\r"), 1);
  EXPECT_EQ(GetStrTerm(), '\r');
  GetToken(line, nullptr);
  EXPECT_EQ(GetStrTerm(), 0);
  char other[] = "x\n";
  CheckStrTerm(other, "\n");
  GetToken(nullptr, nullptr);  // continuing keeps it
  EXPECT_EQ(GetStrTerm(), '\n');
  EXPECT_EQ(ClearStrTerm(), '\n');
  EXPECT_EQ(GetStrTerm(), 0);
  EXPECT_EQ(ClearStrTerm(), 0);
}

TEST(LineTests, CheckFileTerm)
{
  struct {
    const char* line;
    const char* keyword;
    int want;
  } cases[] = {
      {"END", "END", 1},     {"end", "END", 1},   {"  End of data", "END", 1},
      {"ENDE", "END", 1},    {"END;", "END", 1},  {"EN", "END", 0},
      {"E N D", "END", 0},   {"xEND", "END", 0},  {"\tend", " End", 1},
      {"anything", "", 1},   {"", "", 1},         {"", "END", 0},
      {nullptr, "END", 0},   {"END", nullptr, 0}, {"\xe4nd", "\xc4ND", 0},
      {"[end]", "[END]", 1}, {"END", "end", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckFileTerm(c.line, c.keyword), c.want)
        << "[" << (c.line ? c.line : "(null)") << "] [" << (c.keyword ? c.keyword : "(null)")
        << "]";
  }
}

TEST(LineTests, CheckCommentAndCheckStrTerm)
{
  struct {
    const char* line;
    const char* intro;
    int want;
    const char* after;
  } comments[] = {
      {"1 2 ; three", ";", 1, "1 2 "},
      {"1 2", ";", 0, "1 2"},
      {"\"a;b\"", ";", 1, "\"a"},
      {"x // y", "//", 1, "x "},
      {"x / y", "//", 0, "x / y"},
      {"abc", "", 1, ""},
      {"", "", 0, ""},
      {"abc", nullptr, 0, "abc"},
  };
  for (const auto& c : comments) {
    char buf[32];
    std::strcpy(buf, c.line);
    EXPECT_EQ(CheckComment(buf, c.intro), c.want) << c.line;
    EXPECT_STREQ(buf, c.after) << c.line;
  }
  EXPECT_EQ(CheckComment(nullptr, ";"), 0);

  struct {
    const char* line;
    const char* set;
    int want;
    const char* after;
    int saved;
  } terms[] = {
      {"ab\r\n", "\n\n\r\x1b", 1, "ab", '\r'},
      {"ab\n", "\n\n\r\x1b", 1, "ab", '\n'},
      {"a\x1b"
       "b",
       "\n\n\r\x1b", 1, "a", 27},
      {"ab", "\n\n\r\x1b", 0, "ab", 0},
      {"ab", "", 0, "ab", 0},
      {"ab", nullptr, 0, "ab", 0},
  };
  for (const auto& c : terms) {
    char buf[32];
    std::strcpy(buf, c.line);
    ClearStrTerm();
    CheckStrTerm(buf, "\r");  // a saved terminator the test must replace
    std::strcpy(buf, c.line);
    EXPECT_EQ(CheckStrTerm(buf, c.set), c.want) << c.line;
    EXPECT_STREQ(buf, c.after) << c.line;
    EXPECT_EQ(GetStrTerm(), c.saved) << c.line;
  }
  CheckStrTerm(nullptr, "\n");
  EXPECT_EQ(GetStrTerm(), 0);
}

TEST(LineTests, FindTokenSepar)
{
  EXPECT_EQ(FindTokenSepar("ab c", " \t"), 2);
  EXPECT_EQ(FindTokenSepar("ab\tc d", " \t"), 2);
  EXPECT_EQ(FindTokenSepar("abc", " \t"), -1);
  EXPECT_EQ(FindTokenSepar("", " \t"), -1);
  EXPECT_EQ(FindTokenSepar("abc", ""), -1);  // the set's NUL never matches
  EXPECT_EQ(FindTokenSepar(nullptr, " "), -1);
  EXPECT_EQ(FindTokenSepar("a b", nullptr), -1);
}

TEST(ControlStrings, OtherSeparatorsAndQuote)
{
  EXPECT_EQ(SetStrParam(nullptr, nullptr, nullptr, ",", "'"), 1);
  char buf[] = "a b,'c,d',\"e";
  EXPECT_EQ(Join(Tokens(buf)), "<a b><c,d><\"e>");
  char empty[] = "x\"y z";
  SetStrParam(nullptr, nullptr, nullptr, " ", "");  // no quote character at all
  EXPECT_EQ(Join(Tokens(empty)), "<x\"y><z>");
  // Only the first character of the quote string quotes.
  SetStrParam(nullptr, nullptr, nullptr, " ", "'\"");
  char two[] = "'a b'\"c d";
  EXPECT_EQ(Join(Tokens(two)), "<a b\"c><d>");
  // A quote character that is a separator as well separates, and the line
  // still ends: the quote rules need it to stand apart from the separators.
  SetStrParam(nullptr, nullptr, nullptr, " \"", "\"");
  char both[] = "a\"b \"\"c\"";
  EXPECT_EQ(Join(Tokens(both)), "<a><b><c>");
  SetStrParam(nullptr, nullptr, nullptr, " \t", "\"");
}

// The control strings are not copied: a caller that changes the text of
// its set in place changes the tokenizer's separators from the next call.
TEST(ControlStrings, SetChangedInPlace)
{
  static char separ[] = ",";
  static char quote[] = "'";
  SetStrParam(nullptr, nullptr, nullptr, separ, quote);
  char a[] = "x,y;z 'q;r'";
  EXPECT_EQ(Join(Tokens(a)), "<x><y;z q;r>");
  separ[0] = ';';
  quote[0] = '"';
  char b[] = "x,y;z 'q;r'";
  EXPECT_EQ(Join(Tokens(b)), "<x,y><z 'q><r'>");
  SetStrParam(nullptr, nullptr, nullptr, " \t", "\"");
}

}  // namespace
