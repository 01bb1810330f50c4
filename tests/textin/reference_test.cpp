// The tokenizer and the line reader against a second, literal reading of
// their algorithms (reader_model.h): a reference tokenizer that keeps the
// four pointers and removes quotes by shifting the text one place left, and
// a reference reader built on plain fgets with the tests done one after the
// other. Both run on many seeded random inputs and under changed control
// strings; every token, every scan position, every line and saved
// terminator and the final buffer bytes must agree.
//
// Inputs left out of the comparison, on purpose:
// - a quote character that is also a separator: then neither a plain token
//   (s < i) nor a quoted one (i < s) is defined, and followed literally the
//   scan would never move on. The tokenizer takes the separator first.
// - buffer sizes below 2: a line read could never hold a character, and the
//   reader returns null at once instead of reading nothing forever.
// After a null result of GetString the reference, too, leaves no text set:
// that mends the stale-pointer fault (GetToken would find the END line).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reader_model.h"
#include "run.h"
#include "textin.h"

namespace {

using namespace textin_model;

std::string Show(const std::string& s)
{
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  return "<" + out + ">";
}

// Offset of p in buf, -1 for null.
long Off(const char* p, const char* buf) { return p ? static_cast<long>(p - buf) : -1L; }

struct Controls {
  const char* separ;
  const char* caten;
  const char* extra;  // characters the random lines use besides a, b, blank, tab, quote
};

// Tokenizes `line` with both, the production on `prod` and the reference on
// `ref` (buffers of equal size holding the same text), and compares every
// step. With useWork, both work in a work buffer and leave the text alone.
void CompareLine(const std::string& line, RefTok& ref, bool useWork, const std::string& label)
{
  constexpr int kBuf = 64;
  char prodText[kBuf], refText[kBuf], prodWork[kBuf], refWork[kBuf];
  ASSERT_LT(line.size(), static_cast<size_t>(kBuf));
  std::memset(prodText, '#', kBuf);
  std::memset(refText, '#', kBuf);
  std::memset(prodWork, '#', kBuf);
  std::memset(refWork, '#', kBuf);
  std::memcpy(prodText, line.c_str(), line.size() + 1);
  std::memcpy(refText, line.c_str(), line.size() + 1);
  char* prodBase = useWork ? prodWork : prodText;
  char* refBase = useWork ? refWork : refText;

  char* p = GetToken(prodText, useWork ? prodWork : nullptr);
  char* r = RefGetToken(ref, refText, useWork ? refWork : nullptr);
  EXPECT_EQ(GetStrTerm(), 0) << label;
  for (int call = 0; call < 64; ++call) {
    std::string where = label + " line " + Show(line) + " call " + std::to_string(call);
    ASSERT_EQ(Off(p, prodBase), Off(r, refBase)) << where;
    if (p) {
      EXPECT_EQ(std::string(p), std::string(r)) << where;
    }
    EXPECT_EQ(Off(TestToken(), prodBase), Off(RefTestToken(ref), refBase)) << where;
    if (!p)
      break;
    p = GetToken(nullptr, nullptr);
    r = RefGetToken(ref, nullptr, nullptr);
  }
  ASSERT_EQ(p, nullptr) << label << " line " << Show(line) << ": no end after 64 tokens";
  EXPECT_EQ(std::string(prodBase, line.size() + 1), std::string(refBase, line.size() + 1))
      << label << " line " << Show(line) << ": final buffer";
  EXPECT_EQ(std::string(prodBase + line.size() + 1, kBuf - line.size() - 1),
            std::string(kBuf - line.size() - 1, '#'))
      << label << " line " << Show(line) << ": written past the text";
  if (useWork) {
    EXPECT_EQ(std::string(prodText), line) << label << ": text changed";
  }
}

TEST(TokenizerReference, RandomLinesUnderControlStrings)
{
  // A separator set longer than the tokenizer's cached copy of it.
  static const char kLongSepar[] = " \t!#$%&()*+,-./0123456789:<=>?@[]^_{|}~";
  static const Controls kControls[] = {
      {" \t", "\"", ""},
      {",", "\"", ","},
      {", ", "'", ",'"},
      {" \t", "'\"", "'"},  // a quote string of two: only its first character quotes
      {"b", "a", ""},       // letters as separator and quote
      {"", "\"", ""},       // no separators at all
      {" \t", "", ""},      // no quote character
      {"\t", "\"", ""},     // blank is an ordinary character
      {kLongSepar, "\"", ",-"},
      {"\xa0 ", "\xff", "\xa0\xff\xe4"},  // bytes above 127 as separator and quote
  };
  std::mt19937 rng(20261216);
  for (const Controls& c : kControls) {
    ASSERT_FALSE(c.caten[0] != '\0' && Member(c.caten[0], c.separ));
    SetStrParam(nullptr, nullptr, nullptr, c.separ, c.caten);
    RefTok ref;
    ref.separ = c.separ;
    ref.caten = c.caten;
    std::string alphabet = std::string("ab \t\"") + c.extra;
    std::string label = std::string("separ ") + Show(c.separ) + " quote " + Show(c.caten);
    for (int n = 0; n < 3000; ++n) {
      std::string line;
      int len = static_cast<int>(rng() % 16);
      for (int k = 0; k < len; ++k)
        line += alphabet[rng() % alphabet.size()];
      CompareLine(line, ref, n % 4 == 3, label);
      if (HasFatalFailure() || HasFailure())
        break;
    }
  }
  SetStrParam(nullptr, nullptr, nullptr, " \t", "\"");
}

// The separator and quote strings changed in place between lines, and
// between the tokens of one line: the next token already follows the new text.
TEST(TokenizerReference, ControlStringsChangedInPlace)
{
  static char separ[4] = " \t";
  static char quote[2] = "\"";
  static const char* const kSepars[] = {" \t", ",", "a", "\t", " b"};
  static const char kQuotes[] = {'"', '\'', 'b', ','};
  SetStrParam(nullptr, nullptr, nullptr, separ, quote);
  RefTok ref;
  ref.separ = separ;
  ref.caten = quote;
  std::mt19937 rng(7);
  const std::string alphabet = "ab \t\"',";
  constexpr int kBuf = 64;
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    int len = static_cast<int>(rng() % 16);
    for (int k = 0; k < len; ++k)
      line += alphabet[rng() % alphabet.size()];
    char prod[kBuf], refBuf[kBuf];
    std::memcpy(prod, line.c_str(), line.size() + 1);
    std::memcpy(refBuf, line.c_str(), line.size() + 1);
    char* p = GetToken(prod, nullptr);
    char* r = RefGetToken(ref, refBuf, nullptr);
    for (int call = 0; call < 64; ++call) {
      std::string where = "line " + Show(line) + " call " + std::to_string(call) + " separ " +
                          Show(separ) + " quote " + Show(quote);
      ASSERT_EQ(Off(p, prod), Off(r, refBuf)) << where;
      if (p) {
        ASSERT_EQ(std::string(p), std::string(r)) << where;
      }
      ASSERT_EQ(Off(TestToken(), prod), Off(RefTestToken(ref), refBuf)) << where;
      if (!p)
        break;
      // Change the strings in place; keep the quote out of the separators.
      std::strcpy(separ, kSepars[rng() % 5]);
      do {
        quote[0] = kQuotes[rng() % 4];
      } while (Member(quote[0], separ));
      p = GetToken(nullptr, nullptr);
      r = RefGetToken(ref, nullptr, nullptr);
    }
    ASSERT_EQ(std::string(prod, line.size() + 1), std::string(refBuf, line.size() + 1))
        << "line " << Show(line) << ": final buffer";
  }
  SetStrParam(nullptr, nullptr, nullptr, " \t", "\"");
}

// A random data file: pieces that meet each test of the reader.
std::string RandomFile(std::mt19937& rng)
{
  static const char* const kStarts[] = {"",     "",        "",     "END",  "end",
                                        "ENDE", "  End x", ";END", "EN",   " ;c",
                                        "\t",   "# x",     "//y",  "ende", "a\"b c\" d"};
  static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r", "\x1b\n", "\n\r", ""};
  const std::string alphabet = "ab \t;\"#/\x1b\rEND";
  std::string f;
  int lines = 1 + static_cast<int>(rng() % 12);
  for (int l = 0; l < lines; ++l) {
    std::string line = kStarts[rng() % (sizeof kStarts / sizeof kStarts[0])];
    int kind = static_cast<int>(rng() % 8);
    int len = kind == 0 ? 250 + static_cast<int>(rng() % 10) : static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k)
      line += alphabet[rng() % alphabet.size()];
    if (rng() % 40 == 0)
      line += '\0';
    f += line;
    f += (l + 1 == lines && rng() % 3 == 0) ? "" : kEnds[rng() % 6];
  }
  return f;
}

struct ReaderControls {
  const char* strTerm;
  const char* fileTerm;
  const char* comment;
  const char* separ;
};

TEST(ReaderReference, RandomFilesAndBufferSizes)
{
  // One set of controls a row.
  // clang-format off
  static const ReaderControls kControls[] = {
      {"\n\n\r\x1b", "END", ";", " \t"},
      {"\n", "ende", "#", " "},
      {"\r\n", " End", "//", "\t;"},
      {"\n\x1b", "", "", ","},  // the empty keyword ends at every line
      {"\n", "E", "\"", " \t"},
      {"\r", "END", ";", " \t"},   // LF no terminator: it stays in the line
      {"\x1b", "end", ";", "\n "},  // LF a separator: trimmed at the end
  };
  // clang-format on
  static const int kSizes[] = {2, 3, 5, 17, 255, 256, 257};
  std::mt19937 rng(1216);
  testsupport::TempDir dir;
  std::string path = dir.file("data.txt");
  for (const ReaderControls& c : kControls) {
    SetStrParam(c.strTerm, c.fileTerm, c.comment, c.separ, nullptr);
    for (int n = 0; n < 50; ++n) {
      std::string content = RandomFile(rng);
      testsupport::WriteFile(path, content);
      for (int size : kSizes) {
        SCOPED_TRACE("controls " + Show(c.strTerm) + " " + Show(c.fileTerm) + " " +
                     Show(c.comment) + " size " + std::to_string(size) + " file " + Show(content));
        FILE* fp = std::fopen(path.c_str(), "rb");
        FILE* fr = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(fp && fr);
        std::vector<char> bp(static_cast<size_t>(size) + 8, '#'),
            br(static_cast<size_t>(size) + 8, '#');
        RefReader ref;
        ref.strTerm = c.strTerm;
        ref.fileTerm = c.fileTerm;
        ref.comment = c.comment;
        ref.tok.separ = c.separ;
        TextIn_ResetLineNumber();
        int call = 0;
        for (; call < 2000; ++call) {
          char* p = GetString(fp, bp.data(), size);
          char* r = RefGetString(ref, fr, br.data(), size);
          const int where = call;
          ASSERT_EQ(p != nullptr, r != nullptr) << where;
          ASSERT_EQ(std::ftell(fp), std::ftell(fr)) << where;
          if (p) {
            ASSERT_EQ(p, bp.data()) << where;
            ASSERT_EQ(std::string(p), std::string(r)) << where;
          }
          ASSERT_EQ(GetStrTerm(), ref.sav)
              << where;  // after an end keyword line and at the end, too
          ASSERT_EQ(Off(TestToken(), bp.data()), Off(RefTestToken(ref.tok), br.data())) << where;
          ASSERT_EQ(std::string(bp.data() + size, 8), std::string(8, '#'))
              << where << ": written past the buffer";
          // The tokens of the line, taken as a reader takes them.
          for (int t = 0; t < 300; ++t) {
            char* tp = GetToken(nullptr, nullptr);
            char* tr = RefGetToken(ref.tok, nullptr, nullptr);
            ASSERT_EQ(Off(tp, bp.data()), Off(tr, br.data())) << where << " token " << t;
            if (!tp)
              break;
            ASSERT_EQ(std::string(tp), std::string(tr)) << where << " token " << t;
          }
          if (!p && std::feof(fr))
            break;
        }
        EXPECT_LT(call, 2000);
        std::fclose(fp);
        std::fclose(fr);
      }
    }
  }
  SetStrParam("\n\n\r\x1b", "END", ";", " \t", nullptr);
}

}  // namespace
