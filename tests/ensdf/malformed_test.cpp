// Cards that cannot be read as they stand: each gets a warning naming the
// file and the line, and the reader keeps what it can. The table is the
// one TARVELIN.TXT gives.
#include <gtest/gtest.h>

#include <string>

#include "cards.h"

using namespace ensdftest;

namespace {

std::string EcCards()
{
  return Card(" 55MN  E", {{32, "100"}}) + Card(" 55MN2 E CK=0.9 1$CL=0.09 1$CM=0.01 1");
}

std::string Gamma(const std::string& ri) { return Card(" 55MN  G 14.4", {{22, ri}}); }

struct Malformed {
  const char* what;
  std::string text;
  const char* warning;  // part of one warning, with "t.ens, line n: "
  const char* kind;     // that warning's
  size_t dataSets;      // what is kept
  size_t branches;      // of the last data set
  size_t gammas;
};

std::vector<EnsdfWarning> Warnings(const EnsdfFile& file)
{
  std::vector<EnsdfWarning> all = file.warnings;
  for (const EnsdfDataSet& s : file.dataSets)
    all.insert(all.end(), s.warnings.begin(), s.warnings.end());
  return all;
}

TEST(EnsdfMalformed, EachCardGetsItsWarningAndTheRestIsKept)
{
  std::string many;
  for (int i = 0; i < kMaxEntries + 3; ++i)
    many += Gamma("1");
  const Malformed cases[] = {
      {"short card (trailing blanks cut)",
       Head() + " 55MN  E                       100\n" + Card(" 55MN2 E CK=0.9 1$CL=0.1 1"),
       "t.ens, line 5: card of 34 columns (80 expected): read as filled with blanks",
       "ensdf-short-card", 1, 1, 0},
      {"card too short for a record type", Head() + " 55MN\n" + EcCards(),
       "t.ens, line 5: card of 5 columns holds no record type: skipped", "ensdf-no-record-type", 1,
       1, 0},
      {"letters in a number field", Head() + Gamma("6.6A"),
       "t.ens, line 5: RI \"6.6A\" is not a number: read as blank", "ensdf-not-a-number", 1, 0, 1},
      {"letters in a continuation's number",
       Head() + Card(" 55MN  E", {{32, "100"}}) + Card(" 55MN2 E CK=0.9X$CL=0.1 1"),
       "t.ens, line 6: CK \"0.9X\" is not a number: not used", "ensdf-not-a-number", 1, 1, 0},
      {"continuation without its record", Head() + Card(" 55MN2 G KC=1.2 3") + EcCards(),
       "t.ens, line 5: continuation of a G record without a G record before it: skipped",
       "ensdf-lone-continuation", 1, 1, 0},
      {"two data sets without the blank line", Head() + EcCards() + Head() + EcCards() + Gamma("1"),
       "t.ens, line 7: a new data set begins without the blank card that ends the one of line 1",
       "ensdf-no-blank-card", 2, 1, 1},
      {"unknown record type", Head() + Card(" 55MN  Z 1.0") + EcCards(),
       "t.ens, line 5: unknown record type \"Z\": card skipped", "ensdf-unknown-record", 1, 1, 0},
      {"column 7 neither blank nor a comment", Head() + Card(" 55MN XE", {{32, "100"}}) + EcCards(),
       "t.ens, line 5: column 7 holds \"X\" (blank, C, D, T or P expected): card skipped",
       "ensdf-column-7", 1, 1, 0},
      {"no NUCID in columns 1-5", Head() + Card("hello world") + EcCards(),
       "t.ens, line 5: columns 1-5 \"hello\" are no NUCID: card skipped", "ensdf-no-nucid", 1, 1,
       0},
      {"NUCID of another nuclide", Head() + Card(" 56FE  G 14.4", {{22, "1"}}),
       "t.ens, line 5: NUCID \" 56FE\" is not the data set's \" 55MN\": read as the data set's",
       "ensdf-other-nucid", 1, 0, 1},
      {"tab in a card", Head() + " 55MN  E" + std::string(22, ' ') + "\t100\n" + EcCards(),
       "t.ens, line 5: tab in the card: read as one blank", "ensdf-tab", 1, 2, 0},
      {"card longer than 80 columns",
       Head() + Card(" 55MN  E", {{32, "100"}}).substr(0, 80) + "   EXTRA\n",
       "t.ens, line 5: card of 88 columns: the columns after 80 not read", "ensdf-long-card", 1, 1,
       0},
      {"cards before any identification record", EcCards() + "\n" + Head() + EcCards(),
       "t.ens, line 1: card outside a data set (no identification record before it)",
       "ensdf-outside-data-set", 1, 1, 0},
      {"no decay data set",
       Card(" 55MN    ADOPTED LEVELS, GAMMAS") + Card(" 55MN  L 0") + "\n" + Head() + EcCards(),
       "t.ens, line 1: data set \"ADOPTED LEVELS, GAMMAS\" is no decay data set: passed over",
       "ensdf-not-decay", 1, 1, 0},
      {"second N record", Head() + Card(" 55MN  N 2.0") + Gamma("10"),
       "t.ens, line 5: second N record: the first is used", "ensdf-second-record", 1, 0, 1},
      {"more G records than the calculation keeps", Head() + many,
       "t.ens, line 261: 3 G records beyond the 256th dropped, from this line on",
       "ensdf-too-many-records", 1, 0, kMaxEntries},
      {"beta- decay",
       Card("137BA    137CS B- DECAY (30.08 Y)") + Card("137CS  P 0.0") +
           Card("137BA  G 661.657", {{22, "85.1"}}),
       "t.ens, line 1: \"B-\" decay, no electron capture: read for its gamma transitions only",
       "ensdf-no-capture", 1, 0, 1},
      {"no P record", Card(" 55MN    55FE EC DECAY (2.747 Y)") + EcCards(),
       "t.ens, line 1: no P record: the parent is taken from the title", "ensdf-parent", 1, 1, 0},
  };
  for (const Malformed& c : cases) {
    EnsdfFile file = Read(c.text);
    std::vector<EnsdfWarning> warnings = Warnings(file);
    EXPECT_TRUE(Warned(warnings, c.warning, c.kind))
        << c.what << ": expected\n  " << c.warning << "\ngot\n"
        << All(warnings);
    ASSERT_EQ(file.dataSets.size(), c.dataSets) << c.what;
    const EnsdfDataSet& last = file.dataSets.back();
    EXPECT_EQ(last.branches.size(), c.branches) << c.what;
    EXPECT_EQ(last.gammas.size(), c.gammas) << c.what;
  }
}

TEST(EnsdfMalformed, CleanCardsWithLineEndsOfAnyKindGiveNoWarning)
{
  std::string text = Head() + EcCards() + Gamma("10") + Card(" 55MN2 G KC=0.1$LC=0.01");
  for (const std::string& form : {text, "\xEF\xBB\xBF" + text}) {
    std::string crlf;
    for (char c : form)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& t : {form, crlf, form + "\n\n" + text}) {
      EnsdfFile file = Read(t);
      EXPECT_TRUE(Warnings(file).empty()) << All(Warnings(file));
      ASSERT_GE(file.dataSets.size(), 1u);
      EXPECT_EQ(file.dataSets[0].branches.size(), 1u);
      EXPECT_EQ(file.dataSets[0].gammas.size(), 1u);
    }
  }
}

// The stream reader takes the file in blocks: lines across a block's end,
// and a line longer than a block, are read as the text reader reads them.
TEST(EnsdfMalformed, StreamReadsAsTheTextAcrossBlocks)
{
  std::string text;
  while (text.size() < 200000)
    text += Head() + EcCards() + Card(" 55MN  G 14.4", {{22, "10"}}) +
            Card(" 55MN2 G KC=1$LC=0.1") + "\n";
  text += Head() + Card(" 55MN  E", {{32, "100"}}).substr(0, 80) + std::string(70000, 'X') + "\n" +
          EcCards();
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  EnsdfFile fromStream = ReadEnsdf(f, "t.ens");
  std::fclose(f);
  EnsdfFile fromText = Read(text);
  ASSERT_EQ(fromStream.dataSets.size(), fromText.dataSets.size());
  EXPECT_EQ(Warnings(fromStream), Warnings(fromText));
  for (size_t i = 0; i < fromText.dataSets.size(); ++i) {
    EXPECT_EQ(fromStream.dataSets[i].branches.size(), fromText.dataSets[i].branches.size()) << i;
    EXPECT_EQ(fromStream.dataSets[i].gammas.size(), fromText.dataSets[i].gammas.size()) << i;
    EXPECT_EQ(fromStream.dataSets[i].line, fromText.dataSets[i].line) << i;
  }
  EXPECT_TRUE(Warned(Warnings(fromStream), "card of 70080 columns: the columns after 80 not read"))
      << All(Warnings(fromStream));
}

// The recogniser that lets tarvelin-table take an ENSDF file wherever a
// nuclide file is accepted.
TEST(EnsdfRecognise, EnsdfDataSetsAndNotClassicNuclideFiles)
{
  const struct {
    std::string head;
    bool ensdf;
  } cases[] = {
      {Head(), true},
      {"\n\n" + Head(), true},
      {"\xEF\xBB\xBF" + Head(), true},
      {Card(" 55MN    55FE EC DECAY (2.747 Y)"), true},
      {Card("125TE    125I EC DECAY (59.388 D)") + Card("125TE T  Auger electrons"), true},
      {"Fe-55\n25\nEND\n", false},
      {"; Fe-55: electron capture\nFe-55\n", false},
      {"\"55FE EC DECAY\"\n25\nEND\n", false},
      {Card(" 55MN  E", {{32, "100"}}), false},
      {Card(" 55MN    55FE EC DECAY") + "Fe-55\n", false},
      {"", false},
      {std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LooksLikeEnsdf(c.head.data(), c.head.size()), c.ensdf) << c.head;
}

}  // namespace
