// The classic nuclide file written from a data set: every number read back
// by the classic reader as the very same double, the name as one token,
// lines the classic reader takes whole, file names, and never a file
// written over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "cards.h"
#include "core.h"
#include "cvt.h"
#include "run.h"
#include "warnings.h"

using namespace ensdftest;
using namespace testsupport;

namespace {

// Compares the object bytes rather than using ==, so -0.0 and 0.0 count as different and the
// written number must carry the very sign of zero that went in.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the classic reader's conversion makes of `text`.
void Parse(const char* text, double* value, double* uncertainty)
{
  // Cvt_tValUnc takes a writable char*, so it gets a local copy; snprintf cuts anything longer
  // than kExactNumberSize - 1 and always ends the copy with a NUL.
  char copy[kExactNumberSize];
  std::snprintf(copy, sizeof copy, "%s", text);
  Cvt_tValUnc(copy, value, uncertainty);
}

// Writes v and u with EnsdfExactNumber and reads them back through the classic conversion: the
// value must come back bit for bit, and the uncertainty must equal |u|, so a negative uncertainty
// is expected back as its magnitude.
void ExpectRoundTrip(double v, double u)
{
  char text[kExactNumberSize];
  int length = EnsdfExactNumber(v, u, text, sizeof text);
  // ASSERT returns from this helper at once, so a refused number is never parsed.
  ASSERT_GT(length, 0) << v << " " << u;
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
  EXPECT_EQ(std::strpbrk(text, ".E,"), nullptr) << text;  // nothing that would scale or round
  double value = 0, uncertainty = 0;
  Parse(text, &value, &uncertainty);
  EXPECT_TRUE(SameBits(value, v)) << text << " read as " << value << ", written from " << v;
  EXPECT_EQ(uncertainty, std::fabs(u)) << text;
}

TEST(EnsdfExactNumber, EveryFiniteDoubleReadsBackBitForBit)
{
  // Fixed edge cases: negative zero, the smallest subnormal, the largest finite and smallest
  // normal doubles, integers too large for every integer to be a double, and sums and quotients
  // with no short decimal form.
  const double special[][2] = {
      {0, 0},
      {-0.0, 0},
      {1, 0},
      {100, 6},
      {0.8853, 0.0016},
      {1.3e-9, 1e-10},
      {0.1 + 0.2, 1.0 / 3},
      {-0.085, 0.006},
      {5e-324, 5e-324},
      {1.7976931348623157e308, 1e308},
      {2.2250738585072014e-308, 0},
      {123456789012345678.0, 1},
      {1e17, 1e16},
      {1e16, 0},
      {0.097423241591563861, 0.0012884050261346186},
  };
  for (const auto& s : special)
    ExpectRoundTrip(s[0], s[1]);
  // A fixed seed makes every run draw the same numbers, so a failure repeats.
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    // Random 64-bit patterns taken as doubles reach every sign and exponent, subnormals included;
    // the NaN and infinity patterns are skipped below.
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v))
      continue;
    // random() >> 11 keeps 53 bits, which a double holds exactly, and random() % 80 gives an
    // exponent from -60 to 19, so u is an exact double between 0 and about 2^72.
    double u =
        std::ldexp(static_cast<double>(random() >> 11), -60 + static_cast<int>(random() % 80));
    ExpectRoundTrip(v, u);
  }
}

TEST(EnsdfExactNumber, NotFiniteOrNoRoomIsRefused)
{
  char text[kExactNumberSize];
  EXPECT_EQ(EnsdfExactNumber(NAN, 0, text, sizeof text), -1);
  EXPECT_EQ(EnsdfExactNumber(1, INFINITY, text, sizeof text), -1);
  // Eight bytes are too few for "1 0"'s exact form; after this refusal the buffer holds the empty
  // string.
  EXPECT_EQ(EnsdfExactNumber(1, 0, text, 8), -1);
  EXPECT_STREQ(text, "");
}

// The nuclide file of `set` read back with the classic reader.
struct ReadBack {
  std::string text;
  std::string warnings;
};

// WriteAndRead fills both and ExpectSameInputs compares them, so a comparison always concerns the
// latest WriteAndRead.
Quantities written{}, direct{};  // static: some 50 KB each

// Writes the file text, feeds it through a temporary file to the classic reader into `written`,
// collects what the reader printed to its warning stream, then fills `direct` straight from the
// data set.
ReadBack WriteAndRead(const EnsdfDataSet& set)
{
  ReadBack r;
  std::string error;
  // EXPECT keeps going on failure, so the reader then gets whatever text was produced, possibly
  // none.
  EXPECT_TRUE(EnsdfNuclideFileText(set, &r.text, &error)) << error;
  FILE* in = std::tmpfile();
  FILE* warnings = std::tmpfile();
  std::fputs(r.text.c_str(), in);
  // Without the rewind the reader would start at the end of what fputs wrote and read nothing.
  std::rewind(in);
  WarnSink sink;
  sink.stream = warnings;
  // Cleared first, so no value from an earlier data set can survive into this comparison.
  written = Quantities{};
  char line[kLineSize];
  ReadNuclideFile(&sink, written, in, "written.dat", line, kLineSize);
  // The reader wrote its warnings at the file's end; rewinding lets them be read back from the
  // start.
  std::rewind(warnings);
  for (int c; (c = std::fgetc(warnings)) != EOF;)
    r.warnings += static_cast<char>(c);
  std::fclose(in);
  std::fclose(warnings);
  direct = Quantities{};
  EnsdfFillQuantities(set, direct);
  return r;
}

void ExpectSameInputs(const char* what)
{
  EXPECT_STREQ(written.Nuklid, direct.Nuklid) << what;
  EXPECT_EQ(written.Z, direct.Z) << what;
  // ASSERT on the counts, so the loops below never index past the rows one side has.
  ASSERT_EQ(written.NumEC, direct.NumEC) << what;
  ASSERT_EQ(written.NumGamma, direct.NumGamma) << what;
// For each column named by the column macros, the value must match bit for bit and its u-prefixed
// uncertainty must match with ==; the macro is undefined right after its two uses.
#define TARVELIN_SAME(name)                                                         \
  EXPECT_TRUE(SameBits(written.name[i], direct.name[i])) << what << " " #name << i; \
  EXPECT_EQ(written.u##name[i], direct.u##name[i]) << what << " u" #name << i;
  for (int i = 0; i < direct.NumEC; ++i) {
    TARVELIN_BRANCH_COLUMNS(TARVELIN_SAME)
  }
  for (int i = 0; i < direct.NumGamma; ++i) {
    TARVELIN_GAMMA_COLUMNS(TARVELIN_SAME)
  }
#undef TARVELIN_SAME
}

// A data set that uses every rule: EC+beta+, TI - IB, subshells given, the
// capture split, TI-only photons, every kind of multipolarity and keyword.
std::string EveryRule()
{
  std::string s = Head(Card(
      " 55MN  N", {{10, "0.37"}, {20, "3"}, {32, "0.71"}, {40, "2"}, {42, "0.93"}, {50, "7"}}));
  s += Card(" 55MN  E", {{22, "1.7"}, {30, "3"}, {32, "31.3"}, {40, "11"}}) +
       Card(" 55MN2 E CK=0.7771 17$CL=0.1713 13$CM=0.0416 8");
  s += Card(" 55MN  L 212.3     3");
  s += Card(" 55MN  E", {{22, "2.3"}, {30, "4"}, {65, "19.7"}, {75, "7"}}) +
       Card(" 55MN2 E CK=0.81 3$CL1=0.101 7$CL2=0.0071 9$CL3=0.0009 LT");
  s += Card(" 55MN  G 212.3     3 41.7    13M1+E2     -0.37   +7-11 0.0713 9") +
       Card(" 55MN2 G KC=0.0611 17$LC=0.00713 29$MC AP 0.001");
  s += Card(" 55MN  G 97.13     7 3.3     LTE2", {{56, "1.113"}, {63, "17"}}) +
       Card(" 55MN2 G KC=0.891 13$LC=0.1337 CA");
  s += Card(" 55MN  G 113.9     2          (E1,M2)", {{65, "7.77"}, {75, "33"}}) +
       Card(" 55MN2 G KC=0.1713 27$LC=0.0213 11");
  s += Card(" 55MN  G 1.93E+2   3 1.1E-3  2", {{42, "0.2"}, {50, "GT"}}) +
       Card(" 55MN2 G LC=3.7E-4 4");
  return s;
}

TEST(EnsdfNuclideFile, TheClassicReaderGetsTheSameDoubles)
{
  for (const char* name : {"Fe-55.ens", "I-125.ens"}) {
    FILE* f = std::fopen((std::string(TARVELIN_DATA "/ensdf/") + name).c_str(), "r");
    ASSERT_NE(f, nullptr) << name;
    EnsdfFile file = ReadEnsdf(f, name);
    std::fclose(f);
    ASSERT_EQ(file.dataSets.size(), 1u);
    ReadBack r = WriteAndRead(file.dataSets[0]);
    EXPECT_EQ(r.warnings, "") << name;
    ExpectSameInputs(name);
    // The title must appear in double quotes, closing a line of its own.
    EXPECT_NE(r.text.find("\"" + file.dataSets[0].title + "\"\n"), std::string::npos);
  }
  EnsdfFile every = Read(EveryRule());
  ASSERT_EQ(every.dataSets.size(), 1u);
  const EnsdfDataSet& set = every.dataSets[0];
  ASSERT_EQ(set.branches.size(), 2u) << All(set.warnings);
  ASSERT_EQ(set.gammas.size(), 4u) << All(set.warnings);
  ReadBack r = WriteAndRead(set);
  EXPECT_EQ(r.warnings, "");
  ExpectSameInputs("every rule");
  // Every rule and every warning is in the file's comments, and no line is
  // longer than the classic reader's line.
  for (const std::string& note : set.notes)
    EXPECT_NE(r.text.find(note.substr(0, 40)), std::string::npos) << note;
  EXPECT_NE(r.text.find("Warnings of the reader"), std::string::npos);
  // end - start is a line's length without its newline; each must leave the classic line buffer
  // room for one more byte.
  size_t start = 0;
  for (size_t end; (end = r.text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, static_cast<size_t>(kLineSize - 1)) << r.text.substr(start, end - start);

  // A data set without E records: its file draws the classic reader's one
  // warning about a file without EC branches, and the same doubles.
  EnsdfFile gammasOnly = Read(Head() + Card(" 55MN  G 212.3     3 41.7    13M1") +
                              Card(" 55MN2 G KC=0.0611 17$LC=0.00713 29"));
  ASSERT_EQ(gammasOnly.dataSets.size(), 1u);
  r = WriteAndRead(gammasOnly.dataSets[0]);
  // "written.dat" in this message is the name WriteAndRead passes to the reader.
  EXPECT_EQ(r.warnings, "Warning: written.dat: no EC branch; vacancies from conversion only\n");
  ExpectSameInputs("no E record");
  EXPECT_EQ(direct.NumEC, 0);
  EXPECT_EQ(direct.NumGamma, 1);
}

// Quotes stay inside the name, a semicolon turns into a comma, and ESC and CR each turn into '?'.
TEST(EnsdfNuclideFile, TitleIsOneTokenOfTheClassicReader)
{
  const struct {
    const char* title;
    const char* nuklid;  // as the classic reader reads the name line
  } cases[] = {
      {"55FE EC DECAY (2.747 Y)", "55FE EC DECAY (2.747 Y)"},
      {"END OF 55FE EC DECAY", "END OF 55FE EC DECAY"},
      {"A \"QUOTED\" DECAY", "A \"QUOTED\" DECAY"},
      {"55FE EC DECAY; REVISED", "55FE EC DECAY, REVISED"},
      {"55FE EC\x1b"
       "DECAY\r",
       "55FE EC?DECAY?"},
  };
  for (const auto& c : cases) {
    EnsdfDataSet set;
    set.title = c.title;
    set.Z = 25;
    ReadBack r = WriteAndRead(set);
    EXPECT_STREQ(written.Nuklid, c.nuklid) << c.title;
    EXPECT_EQ(written.Z, 25) << c.title;
  }
}

TEST(EnsdfNuclideFile, LineTheClassicReaderCannotTakeIsRefused)
{
  EnsdfDataSet set;
  set.title = "LONG NUMBERS DECAY";
  EnsdfGamma g;
  // Written into all six values and, negated, all six uncertainties, this gamma line cannot fit
  // the classic line, so writing must fail with that message.
  double longest = -1.2345678901234567e-300;  // 17 digits and a three-digit exponent
  g.Energy = g.pGamma = g.AlphaK = g.AlphaL1 = g.AlphaL2 = g.AlphaL3 = longest;
  g.uEnergy = g.upGamma = g.uAlphaK = g.uAlphaL1 = g.uAlphaL2 = g.uAlphaL3 = -longest;
  set.gammas.push_back(g);
  std::string text, error;
  EXPECT_FALSE(EnsdfNuclideFileText(set, &text, &error));
  EXPECT_NE(error.find("would not fit the 255 that the classic reader takes"), std::string::npos)
      << error;
}

TEST(EnsdfNuclideFile, NamedAfterTheParentNumberedWhereParentsRepeat)
{
  std::string tc = Card(" 99TC    99MO B- DECAY") + Card(" 99MO  P 0.0") + "\n" +
                   Card(" 99TC    99TC IT DECAY (6.01 H)") + Card(" 99TC  P 142.68") + "\n";
  // Two Head() sets share a parent, so the second name is numbered -2; the Tc parent at level
  // 142.68 gets "m"; the last set has no P record and is named after its daughter.
  EnsdfFile file = Read(Head() + "\n" + Head() + "\n" + tc + Card(" 55MN    IT DECAY"));
  ASSERT_EQ(file.dataSets.size(), 5u);
  std::vector<const EnsdfDataSet*> sets;
  for (const EnsdfDataSet& s : file.dataSets)
    sets.push_back(&s);
  std::vector<std::string> names = EnsdfNuclideFileNames(sets);
  const std::vector<std::string> expected = {"Fe-55.dat", "Fe-55-2.dat", "Mo-99.dat", "Tc-99m.dat",
                                             "Mn-55-daughter.dat"};
  EXPECT_EQ(names, expected);
}

}  // namespace
