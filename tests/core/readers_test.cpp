// The two input readers on small fixture files: what lands in the
// program-wide quantities, and which warnings come with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core.h"
#include "quantities.h"
#include "reading.h"
#include "run.h"
#include "warnings.h"

using testsupport::Fixture;

namespace {

// What the readers fill: one static struct (it is some 50 KB), reset before
// each file.
Quantities q{};

// What the warnings written to `stream` say; closes the stream.
std::string Written(FILE* stream) { return testsupport::ReadStream(stream); }

// Runs `reader` on a file of `bytes` into q, its warnings naming the file
// `name`, and returns the warnings it wrote.
std::string Read(void (*reader)(WarnSink*, Quantities&, FILE*, const char*, char*, int),
                 const char* name, const std::string& bytes)
{
  FILE* warnings = std::tmpfile();
  WarnSink sink;
  sink.stream = warnings;
  FILE* in = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), in);
  std::rewind(in);
  char line[kLineSize];
  reader(&sink, q, in, name, line, kLineSize);
  std::fclose(in);
  return Written(warnings);
}

std::string ReadNuclideText(const std::string& bytes)
{
  q = Quantities{};
  return Read(ReadNuclideFile, "n.dat", bytes);
}

std::string ReadShellText(const std::string& bytes, int z)
{
  q = Quantities{};
  q.Z = z;
  return Read(ReadShellFile, "TARVELIN.101", bytes);
}

std::string ReadNuclide(const std::string& fixture)
{
  EXPECT_TRUE(testsupport::FileExists(Fixture(fixture))) << fixture;
  return ReadNuclideText(testsupport::FixtureText(fixture));
}

std::string ReadShell(const std::string& fixture, int z)
{
  EXPECT_TRUE(testsupport::FileExists(Fixture(fixture))) << fixture;
  return ReadShellText(testsupport::FixtureText(fixture), z);
}

TEST(NuclideFile, CommentsBlankLinesAndDataLineCommentsChangeNothing)
{
  EXPECT_EQ(ReadNuclide("nuclide_comments_and_blank_lines.dat"), "");
  EXPECT_STREQ(q.Nuklid, "Fe-55");
  EXPECT_EQ(q.Z, 25);
  ASSERT_EQ(q.NumEC, 2);
  EXPECT_DOUBLE_EQ(q.pEC[0], 0.5);
  EXPECT_DOUBLE_EQ(q.upEC[0], 0.1);
  EXPECT_DOUBLE_EQ(q.pK[0], 0.8);
  EXPECT_EQ(q.upK[0], 0.0);
  EXPECT_EQ(q.pL1[0], 0.0);  // the comment is no token
  EXPECT_DOUBLE_EQ(q.pEC[1], 0.25);
  EXPECT_DOUBLE_EQ(q.upL3[1], 0.02);
  ASSERT_EQ(q.NumGamma, 1);
  EXPECT_DOUBLE_EQ(q.Energy[0], 14.4);
  EXPECT_DOUBLE_EQ(q.uEnergy[0], 0.1);
  EXPECT_DOUBLE_EQ(q.AlphaL3[0], 0.01);
  EXPECT_EQ(q.uAlphaL3[0], 0.0);
}

// Name, atomic number and counts of files that differ in one respect. A
// file without EC branches says so once, of the file as a whole.
TEST(NuclideFile, NamesNumbersAndCounts)
{
  const std::string nothing =
      "Warning: n.dat: no EC branch and no gamma transition; every result is 0\n";
  const std::string conversionOnly =
      "Warning: n.dat: no EC branch; vacancies from conversion only\n";
  struct Case {
    const char* fixture;
    const char* name;
    int z, numEC, numGamma;
    std::string warnings;
  };
  const Case cases[] = {
      {"nuclide_quoted_name.dat", "Co 57 m", 26, 0, 0, nothing},
      {"nuclide_z_with_uncertainty.dat", "Co-57", 26, 0, 0, nothing},
      {"nuclide_z_truncated.dat", "Mn-54", 25, 0, 0, nothing},
      {"nuclide_empty_ec_section.dat", "Test", 26, 0, 2, conversionOnly},
      {"nuclide_lines_after_third_end.dat", "Test", 26, 1, 1, ""},
      {"nuclide_crlf.dat", "Fe-55", 26, 1, 1, ""},
      {"nuclide_no_end_after_header.dat", "Test", 26, 0, 0,
       "Warning: n.dat, line 4: the file ends inside the header section: no END line after it\n" +
           nothing},
      {"nuclide_only_name_line.dat", "Lonely", 0, 0, 0,
       "Warning: n.dat, line 1: the file ends inside the header section: no END line after it\n" +
           nothing},
      {"nuclide_300_branches_300_transitions.dat", "Many", 26, 256, 256, ""},
  };
  for (const Case& c : cases) {
    std::string warnings = ReadNuclide(c.fixture);
    EXPECT_STREQ(q.Nuklid, c.name) << c.fixture;
    EXPECT_EQ(q.Z, c.z) << c.fixture;
    EXPECT_EQ(q.NumEC, c.numEC) << c.fixture;
    EXPECT_EQ(q.NumGamma, c.numGamma) << c.fixture;
    if (c.numEC < kMaxEntries) {
      EXPECT_EQ(warnings, c.warnings) << c.fixture;
    }
  }
}

TEST(NuclideFile, SectionsKeepTheirValuesInFileOrder)
{
  ReadNuclide("nuclide_empty_ec_section.dat");
  EXPECT_DOUBLE_EQ(q.Energy[1], 122.0);
  EXPECT_DOUBLE_EQ(q.uEnergy[1], 1.0);
  EXPECT_DOUBLE_EQ(q.AlphaL3[1], 0.00002);

  ReadNuclide("nuclide_lines_after_third_end.dat");
  EXPECT_DOUBLE_EQ(q.pEC[0], 1.0);
  EXPECT_EQ(q.pEC[1], 0.0);  // the lines after the third end line are not read
  EXPECT_DOUBLE_EQ(q.Energy[0], 14.4);
  EXPECT_EQ(q.Energy[1], 0.0);

  ReadNuclide("nuclide_crlf.dat");
  EXPECT_DOUBLE_EQ(q.pL3[0], 0.0136);
  EXPECT_DOUBLE_EQ(q.upL3[0], 0.0004);
  EXPECT_DOUBLE_EQ(q.AlphaL3[0], 0.01);
}

// Missing tokens are 0 +- 0; after a quoted token with a blank the next
// column must not pick up the token's second word.
TEST(NuclideFile, ShortBranchLinesGiveZeros)
{
  EXPECT_EQ(ReadNuclide("nuclide_short_branch_lines.dat"),
            "Warning: n.dat, line 5: \"0.3 0.4\" is not read completely; read as 0.3 +- 0\n");
  ASSERT_EQ(q.NumEC, 2);
  EXPECT_DOUBLE_EQ(q.pL1[0], 0.1);
  EXPECT_DOUBLE_EQ(q.upL1[0], 0.1);
  EXPECT_EQ(q.pL2[0], 0.0);
  EXPECT_EQ(q.upL2[0], 0.0);
  EXPECT_EQ(q.pL3[0], 0.0);
  EXPECT_EQ(q.upL3[0], 0.0);
  EXPECT_DOUBLE_EQ(q.pL1[1], 0.3);
  EXPECT_EQ(q.pL2[1], 0.0);
  EXPECT_EQ(q.pL3[1], 0.0);
}

TEST(NuclideFile, LinesBeyondThe256thAreDropped)
{
  EXPECT_EQ(
      ReadNuclide("nuclide_300_branches_300_transitions.dat"),
      "Warning: n.dat, line 260: EC branch lines beyond the 256th dropped (44 from this line on)\n"
      "Warning: n.dat, line 561: gamma transition lines beyond the 256th dropped (44 from this line on)\n");
  EXPECT_DOUBLE_EQ(q.pEC[0], 1E-5);
  EXPECT_DOUBLE_EQ(q.pEC[255], 256E-5);
  EXPECT_DOUBLE_EQ(q.pL3[255], 0.4);
  EXPECT_DOUBLE_EQ(q.Energy[255], 256.0);
  EXPECT_DOUBLE_EQ(q.AlphaL3[255], 5.0);
}

// Each quantity of table t gets 0.1, 0.2, ... from the row that selects it;
// those of table 2 get 0.01, 0.02, ..., which keeps the yields of an L1
// and an L2 vacancy below 1 together.
void ExpectTable(double* const values[], int count, bool filled, const char* what,
                 double step = 0.1)
{
  for (int i = 0; i < count; ++i)
    EXPECT_DOUBLE_EQ(*values[i], filled ? step * (i + 1) : 0.0) << what << " column " << i + 2;
}

#define PTR(name) &q.name,
double* const Table1[] = {TARVELIN_SHELL_TABLE1(PTR)};
double* const Table2[] = {TARVELIN_SHELL_TABLE2(PTR)};
double* const Table3[] = {TARVELIN_SHELL_TABLE3(PTR)};
double* const Table4[] = {TARVELIN_SHELL_TABLE4(PTR)};
double* const Table5[] = {TARVELIN_SHELL_TABLE5(PTR)};
#undef PTR
#define N(table) table, sizeof table / sizeof table[0]

// "26", "26.0", "26(1)" and "2.6E1" select the row of Z = 26; "26.5" and
// "27" rows, which follow some of them with nines, do not.
TEST(ShellFile, FirstTokenSelectsByExactValue)
{
  std::string warnings = ReadShell("shell_first_token_forms.101", 26);
  ExpectTable(N(Table1), true, "table 1 (26)");
  ExpectTable(N(Table2), true, "table 2 (26.0)", 0.01);
  ExpectTable(N(Table3), true, "table 3 (26(1))");
  ExpectTable(N(Table4), true, "table 4 (2.6E1)");
  ExpectTable(N(Table5), false, "table 5 (26.5, 27)");
  EXPECT_NE(warnings.find("table 5 ends without a row for Z = 26; rL3M1 rL3M4 rL3M5 rL3N1 "
                          "rL3N45 rL3O1 rL3O45 rL3P1 stay 0"),
            std::string::npos)
      << warnings;
  EXPECT_EQ(warnings.find("table 4"), std::string::npos) << warnings;
}

TEST(ShellFile, OnlyTwoTablesLeaveTheLineSharesAtZero)
{
  std::string warnings = ReadShell("shell_only_two_tables.101", 26);
  ExpectTable(N(Table1), true, "table 1");
  ExpectTable(N(Table2), true, "table 2", 0.01);
  ExpectTable(N(Table3), false, "table 3");
  ExpectTable(N(Table4), false, "table 4");
  ExpectTable(N(Table5), false, "table 5");
  for (const char* table : {"table 3 ", "table 4 ", "table 5 "})
    EXPECT_NE(warnings.find(table), std::string::npos) << table << warnings;
}

TEST(ShellFile, CommentsBlankLinesAndCrLf)
{
  EXPECT_EQ(ReadShell("shell_comments_and_blank_lines.101", 26), "");
  EXPECT_DOUBLE_EQ(q.OmegaK, 0.899);
  EXPECT_DOUBLE_EQ(q.uOmegaK, 0.004);
  EXPECT_DOUBLE_EQ(q.v, 0.01);
  EXPECT_DOUBLE_EQ(q.uv, 0.01);
  EXPECT_DOUBLE_EQ(q.f23, 0.003);
  EXPECT_DOUBLE_EQ(q.uf23, 0.001);
  ExpectTable(N(Table5), true, "table 5");

  EXPECT_EQ(ReadShell("shell_crlf.101", 26), "");
  EXPECT_DOUBLE_EQ(q.uOmegaK, 0.1);
  EXPECT_DOUBLE_EQ(q.uf23, 0.02);
  EXPECT_DOUBLE_EQ(q.urL3P1, 0.3);
  ExpectTable(N(Table4), true, "table 4");
}

// The later row wins column by column, the columns it leaves out with 0.
TEST(ShellFile, LaterDuplicateRowWins)
{
  ReadShell("shell_duplicate_rows.101", 26);
  EXPECT_DOUBLE_EQ(q.OmegaK, 0.15);
  EXPECT_DOUBLE_EQ(q.uOmegaK, 0.02);
  EXPECT_DOUBLE_EQ(q.OmegaL, 0.25);
  EXPECT_EQ(q.nKL, 0.0);
  EXPECT_EQ(q.unKL, 0.0);
  EXPECT_EQ(q.v, 0.0);
  EXPECT_EQ(q.uv, 0.0);
}

// Every quantity the readers fill, as one list of numbers.
std::vector<double> Snapshot()
{
  std::vector<double> all = {static_cast<double>(q.Z), static_cast<double>(q.NumEC),
                             static_cast<double>(q.NumGamma)};
  for (const char* c = q.Nuklid; *c != '\0'; ++c)
    all.push_back(*c);
#define TABLE(name)                                    \
  all.insert(all.end(), q.name, q.name + kMaxEntries); \
  all.insert(all.end(), q.u##name, q.u##name + kMaxEntries);
#define PAIR(name)       \
  all.push_back(q.name); \
  all.push_back(q.u##name);
  TARVELIN_TABLES(TABLE)
  TARVELIN_PAIRS(PAIR)
#undef TABLE
#undef PAIR
  return all;
}

// A file with a fault that draws a warning gives the values of the same
// file without it.
TEST(Diagnostics, WarnedFaultsLeaveTheValuesAsWithoutThem)
{
  const char* nuclidePairs[][2] = {
      {"warn_bad_numbers.dat", "warn_bad_numbers_clean.dat"},
      {"warn_long_line.dat", "warn_long_line_clean.dat"},
      {"warn_long_line_rest_end.dat", "warn_long_line_clean.dat"},
      {"warn_long_name.dat", "warn_long_name_clean.dat"},
      {"warn_z_out_of_range.dat", "warn_z_out_of_range_clean.dat"},
      {"nuclide_300_branches_300_transitions.dat", "nuclide_256_branches_256_transitions.dat"},
  };
  for (const auto& pair : nuclidePairs) {
    EXPECT_NE(ReadNuclide(pair[0]), "") << pair[0];
    std::vector<double> faulty = Snapshot();
    EXPECT_EQ(ReadNuclide(pair[1]), "") << pair[1];
    EXPECT_TRUE(faulty == Snapshot()) << pair[0] << " against " << pair[1];
  }
  EXPECT_NE(ReadShell("warn_element_missing.101", 26), "");
  std::vector<double> faulty = Snapshot();
  EXPECT_EQ(ReadShell("warn_element_missing_clean.101", 26), "");
  EXPECT_TRUE(faulty == Snapshot()) << "warn_element_missing.101";
}

// A UTF-8 byte-order mark at the start of a file goes before the line is
// looked at: what follows it is a line like any other, a comment, a blank,
// an end line or data. Only the start of the file is looked at.
TEST(Readers, ByteOrderMarkAtTheStartIsSkipped)
{
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;  // the nuclide name read
  };
  const Case cases[] = {
      {"before the name", bom + "Fe-55\n25\n", "Fe-55"},
      {"before a comment line", bom + "; a comment\nFe-55\n25\n", "Fe-55"},
      {"before an empty line", bom + "\nFe-55\n25\n", "Fe-55"},
      {"before blanks and a comment", bom + "  ; c\nFe-55\n25\n", "Fe-55"},
      {"only at the start", "Fe-55\n" + bom + "25\n", "Fe-55"},
  };
  for (const Case& c : cases) {
    ReadNuclideText(c.bytes);
    EXPECT_STREQ(q.Nuklid, c.name) << c.what;
    EXPECT_EQ(q.Z, c.what == std::string("only at the start") ? 0 : 25) << c.what;
  }

  // An end line after the mark closes the first table of TARVELIN.101.
  ReadShellText(bom + "END\n26 0.5\nEND\n", 26);
  EXPECT_EQ(q.OmegaK, 0.0);
  EXPECT_EQ(q.nKL1, 0.5);
}

// The reader's warning follows the library's reading of the token; tokens
// come from the tokenizer, so a blank inside one was quoted, and only its
// first word is converted. Uncertainties written negative or with a point
// or comma, and numbers that are not finite, are read as the library reads
// them and named each on a line of its own, after a completeness warning.
TEST(Notation, ReadNumberWarnsWhereTheLibraryLeavesTextUnread)
{
  const struct {
    const char* token;
    const char* warning;  // after "Warning: t.dat: "
  } cases[] = {
      {"1.234(5)E-3", ""},
      {"1.5(3)e-3", "\"1.5(3)e-3\" is not read completely; read as 1.5 +- 0.3"},
      {"abc", "\"abc\" is not a number; read as 0 +- 0"},
      {"1.234(5", "\"1.234(5\" has \"(\" without \")\"; read as 0 +- 0"},
      {"1 2", "\"1 2\" is not read completely; read as 1 +- 0"},
      {"infin", "\"infin\" is not a number; read as 0 +- 0"},
      {"-0x", "\"-0x\" is not a number; read as 0 +- 0"},
      {"1.5(-16)x",
       "\"1.5(-16)x\" is not read completely; read as 1.5 +- -1.6\n"
       "Warning: t.dat: \"1.5(-16)x\" has a negative uncertainty; read as 1.5 +- -1.6"},
      {"0.8896(-16)", "\"0.8896(-16)\" has a negative uncertainty; read as 0.8896 +- -0.0016"},
      {"0.8896(0.0016)",
       "\"0.8896(0.0016)\" has a decimal point or comma in its uncertainty, which counts units "
       "of the value's last digit; read as 0.8896 +- 1.6e-07"},
      {"0,8896(0,0016)",
       "\"0,8896(0,0016)\" has a decimal point or comma in its uncertainty, which counts units "
       "of the value's last digit; read as 0.8896 +- 1.6e-07"},
      {"1e400", "\"1e400\" is not finite; read as inf +- 0"},
      {"1.5(1e400)", "\"1.5(1e400)\" is not finite; read as 1.5 +- inf"},
      {"nan", "\"nan\" is not finite; read as nan +- 0"},
      {"0.5(1)E-400", ""},  // underflows to 0: finite
  };
  for (const auto& c : cases) {
    FILE* out = std::tmpfile();
    WarnSink sink;
    sink.stream = out;
    Reading_Begin(&sink, "t.dat");  // no line read yet: the warning names none
    char token[kLineSize];
    std::snprintf(token, sizeof token, "%s", c.token);
    double value = -1;
    double uncertainty = -1;
    ReadNumber(&sink, token, &value, &uncertainty);
    Reading_End(&sink);
    const std::string expected =
        *c.warning == '\0' ? "" : "Warning: t.dat: " + std::string(c.warning) + "\n";
    EXPECT_EQ(Written(out), expected) << '"' << c.token << '"';
  }
}

TEST(Warnings, CappedPerFileWithACountOfTheRest)
{
  FILE* out = std::tmpfile();
  WarnSink sink;
  sink.stream = out;
  for (int round = 0; round < 2; ++round) {  // the cap starts anew with each file
    Warn_Begin(&sink, "f.dat");
    for (int i = 1; i <= kMaxWarnings + 5; ++i)
      Warn(&sink, i % 2 == 0 ? "even" : "odd", i, "number %d", i);
    EXPECT_EQ(Warn_Count(&sink), kMaxWarnings + 5);
    Warn_End(&sink);
  }
  // Every warning counts by its kind, shown or not, over all files.
  EXPECT_EQ(Warn_KindCount(&sink, "even"), kMaxWarnings + 4);
  EXPECT_EQ(Warn_KindCount(&sink, "odd"), kMaxWarnings + 6);
  EXPECT_EQ(Warn_KindCount(&sink, "number"), 0);
  const std::string text = Written(out);

  std::string one;
  for (int i = 1; i <= kMaxWarnings; ++i)
    one += "Warning: f.dat, line " + std::to_string(i) + ": number " + std::to_string(i) + "\n";
  one += "Warning: f.dat: 5 more warnings not shown\n";
  EXPECT_EQ(text, one + one);
}

TEST(Warnings, QuoteKeepsTheLineOneLineAndShort)
{
  char out[kQuoteSize];
  EXPECT_STREQ(Warn_Quote("1.5(3)e-3", out), "1.5(3)e-3");
  EXPECT_STREQ(Warn_Quote("a\tb\x01\x7f\xff", out), "a?b???");
  std::string longText(100, 'x');
  EXPECT_EQ(std::string(Warn_Quote(longText.c_str(), out)), std::string(kQuoteChars, 'x') + "...");
  EXPECT_STREQ(Warn_Quote(nullptr, out), "");
}

}  // namespace
