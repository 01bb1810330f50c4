// The reading rules of whole data sets: which titles are decay data sets,
// a blank NB decided by the branch sums, K/T and L/T, relative intensities
// and daughters outside the shell data refused, the notes of what results
// cover, and the plausibility checks said of the card and field. The cards
// are shaped on the data sets named at each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cards.h"
#include "ensdf_local.h"
#include "run.h"

using namespace ensdftest;

namespace {

std::string Id(const std::string& title) { return Card(" 55MN    " + title); }
const std::string kP = Card(" 55FE  P 0.0         3/2-              2.747 Y   8");
const std::string kL = Card(" 55MN  L 0           5/2-");

std::string N(const std::string& br) { return Card(" 55MN  N", {{32, br}}); }

std::string E(const std::string& ie, const std::string& ib = "")
{
  return Card(" 55MN  E", {{22, ib}, {32, ie}});
}

const std::string kCaptures = Card(" 55MN2 E CK=0.88$CL=0.10");

EnsdfFile ReadSet(const std::string& cards) { return Read(cards); }

// "45CR B+ DECAY: PARTIAL", "129ND EC DECAY:MIXED" (ENSDF 2023, A045, A129)
// are decay data sets like any other.
TEST(EnsdfTitles, AnyTitleHoldingDecayIsADecayDataSet)
{
  for (const char* title : {"55FE EC DECAY: PARTIAL", "55FE EC DECAY:MIXED", "55FE EC DECAY: ?"}) {
    EnsdfFile f = ReadSet(Id(title) + kP + N("1.0") + kL + E("100") + kCaptures);
    ASSERT_EQ(f.dataSets.size(), 1u) << title;
    EXPECT_EQ(f.dataSets[0].branches.size(), 1u) << title;
  }
  EnsdfFile adopted = ReadSet(Id("ADOPTED LEVELS") + kL);
  EXPECT_TRUE(adopted.dataSets.empty());
}

// A beta- data set is read for its gammas: its E records make no branch.
TEST(EnsdfTitles, BetaMinusDataSetGivesNoEcBranch)
{
  EnsdfFile f = ReadSet(Id("55CR B- DECAY") + N("1.0") + kL + E("100") + kCaptures);
  ASSERT_EQ(f.dataSets.size(), 1u);
  EXPECT_TRUE(f.dataSets[0].branches.empty());
}

// NB blank, BR given: 193Au of 3.9 s (BR 0.0003, branches adding up to
// 0.03, per 100 decays of the parent) and 158Tb EC (BR 0.834, adding up
// to 100, per 100 decays of the mode).
TEST(EnsdfNormalisation, BlankNbDecidedByTheBranchSums)
{
  const struct {
    const char* br;
    const char* ie;
    double pEC;
    const char* note;
  } kCases[] = {
      {"0.0003", "0.03", 0.03 / 100, "NB taken as 1/BR (intensities per 100 decays of the parent)"},
      {"0.834", "100", 100 * 0.834 / 100,
       "NB taken as 1 (intensities per 100 decays of the decay mode)"},
  };
  for (const auto& k : kCases) {
    EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + N(k.br) + kL + E(k.ie) + kCaptures);
    ASSERT_EQ(f.dataSets.size(), 1u);
    const EnsdfDataSet& s = f.dataSets[0];
    ASSERT_EQ(s.branches.size(), 1u);
    EXPECT_DOUBLE_EQ(s.branches[0].pEC, k.pEC) << k.br;
    EXPECT_TRUE(Warned(s.notes, k.note)) << All(s.notes);
  }
  // Neither 100 BR nor 100 within twice the uncertainty: warned.
  EnsdfFile odd = ReadSet(Id("55FE EC DECAY") + kP + N("0.5") + kL + E("20") + kCaptures);
  ASSERT_EQ(odd.dataSets.size(), 1u);
  bool warned = false;
  for (const EnsdfWarning& w : odd.dataSets[0].warnings)
    warned =
        warned || (w.kind == "ensdf-nb-undecided" && w.text.find("line 3:") != std::string::npos);
  EXPECT_TRUE(warned);
}

// NR and NT blank, BR given: the ground state's balance (the transitions
// into it and its feeding, 100 per 100 decays of the mode) decides whether
// the gamma intensities are per 100 decays of the parent (193Hg of 11.8 h,
// A193: BR 0.929, balance 94.8 with 1/BR, 88.0 with 1) or of the mode; a
// mode with delayed particles (the ECP data sets) has no balance, and a
// balance near neither (144Tb of 4.25 s, A144: 162 and 55) is warned.
TEST(EnsdfNormalisation, BlankNrDecidedByTheGroundStateBalance)
{
  // BR 0.5; branches 30 (to 100 keV) + 20 (to 0) = 50 = 100 BR: NB 1/BR,
  // the ground state's feeding 40 per 100 decays of the mode.
  auto Set = [](const char* title, const char* ri) {
    return Id(title) + kP + N("0.5") + kL + E("20") + kCaptures + Card(" 55MN  L 100") + E("30") +
           kCaptures + Card(" 55MN  G 100", {{22, ri}});
  };
  const struct {
    const char* title;
    const char* ri;
    double pGamma;
    const char* note;
    bool undecided;
  } kCases[] = {
      // 30/BR + 40 = 100: per 100 decays of the parent.
      {"55FE EC DECAY", "30", 0.30,
       "taken as 1/BR (gamma intensities per 100 decays of the parent)", false},
      // 60 + 40 = 100: per 100 decays of the mode.
      {"55FE EC DECAY", "60", 0.60 * 0.5,
       "taken as 1 (gamma intensities per 100 decays of the decay mode)", false},
      // 5/BR + 40 = 50, 5 + 40 = 45: neither near 100.
      {"55FE EC DECAY", "5", 0.05, "taken as 1/BR", true},
      {"55FE ECP DECAY", "30", 0.30 * 0.5,
       "no balance of the gamma intensities (a decay with delayed particles): taken as 1", false},
  };
  for (const auto& k : kCases) {
    EnsdfFile f = ReadSet(Set(k.title, k.ri));
    ASSERT_EQ(f.dataSets.size(), 1u);
    const EnsdfDataSet& s = f.dataSets[0];
    ASSERT_EQ(s.gammas.size(), 1u);
    EXPECT_DOUBLE_EQ(s.gammas[0].pGamma, k.pGamma) << k.ri << " " << k.title;
    EXPECT_TRUE(Warned(s.notes, k.note)) << All(s.notes);
    bool warned = false;
    for (const EnsdfWarning& w : s.warnings)
      warned =
          warned || (w.kind == "ensdf-nr-undecided" && w.text.find("line 3:") != std::string::npos);
    EXPECT_EQ(warned, k.undecided) << k.ri;
  }
  // A gamma of 100 keV from the 100 keV level ends on the ground state,
  // one of 60 keV does not (no balance: NR 1).
  EnsdfFile above =
      ReadSet(Id("55FE EC DECAY") + kP + N("0.5") + kL + E("20") + kCaptures +
              Card(" 55MN  L 100") + E("30") + kCaptures + Card(" 55MN  G 60", {{22, "30"}}));
  EXPECT_TRUE(Warned(above.dataSets.at(0).notes, "(no transition into the ground state)"))
      << All(above.dataSets[0].notes);
}

// 142Eu of 1.223 min (A142): a 24.1 keV E2 with CC 1110 and L/T 0.78.
TEST(EnsdfConversion, ShellSharesTimesTheTotal)
{
  std::string g = Card(" 55MN  G 24.1      1 0.5   1 E2", {{56, "1110"}, {63, "30"}}) +
                  Card(" 55MN2 G K/T=0.10 1$L/T=0.78 2");
  EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL + g);
  ASSERT_EQ(f.dataSets.size(), 1u);
  const EnsdfGamma& t = f.dataSets[0].gammas.at(0);
  EXPECT_DOUBLE_EQ(t.AlphaK, 0.10 * 1110);
  EXPECT_NEAR(t.AlphaL1 + t.AlphaL2 + t.AlphaL3, 0.78 * 1110, 1e-9);
  EXPECT_NEAR(t.uAlphaK, std::hypot(0.01 * 1110, 0.10 * 30), 1e-9);

  std::string alone = Card(" 55MN  G 24.1      1 0.5   1 E2") + Card(" 55MN2 G K/T=0.10 1");
  EnsdfFile without = ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL + alone);
  EXPECT_EQ(without.dataSets.at(0).gammas.at(0).AlphaK, 0);
  bool warned = false;
  for (const EnsdfWarning& w : without.dataSets[0].warnings)
    warned = warned || w.kind == "ensdf-share-without-cc";
  EXPECT_TRUE(warned);
}

// Refused: relative intensities (158Yb EC, A158: NR blank, PN option 5) and
// a daughter without shell data (Z below 6, above 98).
TEST(EnsdfRefusal, RelativeIntensitiesAndDaughtersOutsideTheShellData)
{
  std::string pn = Card(" 55MN PN", {{78, "5"}});
  EnsdfFile relative =
      ReadSet(Id("55FE EC DECAY") + kP + N("1.00") + pn + kL + E("100") + kCaptures);
  ASSERT_EQ(relative.dataSets.size(), 1u);
  EXPECT_TRUE(relative.dataSets[0].relative);
  EXPECT_EQ(relative.dataSets[0].refusal.find("relative intensities without normalisation"), 0u);

  std::string withNr = Card(" 55MN  N 0.5", {{32, "1.00"}});
  EnsdfFile normalised = ReadSet(Id("55FE EC DECAY") + kP + withNr + pn + kL + E("100"));
  EXPECT_TRUE(normalised.dataSets.at(0).refusal.empty());

  std::string li =
      Card("  5LI    5BE EC DECAY") + Card("  5LI  N", {{32, "1.0"}}) + Card("  5LI  L 0");
  EnsdfFile light = ReadSet(li);
  ASSERT_EQ(light.dataSets.size(), 1u);
  EXPECT_NE(light.dataSets[0].refusal.find("daughter Z 3 outside the shell data"),
            std::string::npos);
}

// Relative gammas (NR blank, PN option 5 or 6) with branches normalised by
// NB enter no result unless a gamma converts in K or L: 231Np EC of 48.8 m
// (A231) is computed, with a note; with a KC on one gamma, or with NB
// blank, it is refused and says why.
TEST(EnsdfRefusal, RelativeGammasRefusedOnlyWhereTheyEnterTheResults)
{
  std::string pn = Card(" 55MN PN", {{78, "6"}});
  std::string nb = Card(" 55MN  N", {{32, "1"}, {42, "1"}});
  std::string g = Card(" 55MN  L 100") + Card(" 55MN  G 100", {{22, "100"}});
  const struct {
    std::string cards;
    const char* refusal;  // null: computed
  } kCases[] = {
      {nb + pn + kL + E("100") + kCaptures + g, nullptr},
      {nb + pn + kL + E("100") + kCaptures + g + Card(" 55MN2 G KC=0.5"),
       "relative gammas with K or L conversion"},
      {N("1") + pn + kL + E("100") + kCaptures + g, "the branches not normalised by NB"},
  };
  for (const auto& k : kCases) {
    EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + k.cards);
    ASSERT_EQ(f.dataSets.size(), 1u);
    const EnsdfDataSet& s = f.dataSets[0];
    if (k.refusal == nullptr) {
      EXPECT_TRUE(s.refusal.empty()) << s.refusal;
      EXPECT_FALSE(s.relative);
      EXPECT_TRUE(Warned(s.notes, "gamma intensities relative (NR blank, PN record option 6)"))
          << All(s.notes);
    } else {
      EXPECT_EQ(s.refusal.find("relative intensities without normalisation"), 0u) << s.refusal;
      EXPECT_NE(s.refusal.find(k.refusal), std::string::npos) << s.refusal;
    }
  }
  testsupport::RunResult r = testsupport::RunProgram(
      TARVELIN_TABLE_BIN, {"-f", "csv", TARVELIN_FIXTURES "/ensdf_relative_gammas_231np.ens"},
      TARVELIN_DATA);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("note: gamma intensities relative (NR blank, PN record option 5)"),
            std::string::npos)
      << r.err;
  EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// What results cover: several parents (two P records, or "(58.0 M+39.6 M)"),
// a CC without shell shares, an E0 transition: one fixed note each.
TEST(EnsdfNotes, WhatTheResultsCover)
{
  std::string g = Card(" 55MN  G 100.0     1 5     1 M1", {{56, "0.5"}}) +
                  Card(" 55MN  G 200.0     1", {{32, "E0"}, {65, "2"}});
  EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + kP + N("1.0") + kL + g);
  ASSERT_EQ(f.dataSets.size(), 1u);
  const std::vector<std::string>& notes = f.dataSets[0].notes;
  for (const char* note : {kEnsdfNoteSeveralParents, kEnsdfNoteTotalOnly, kEnsdfNoteE0})
    EXPECT_TRUE(Warned(notes, note)) << note << "\n" << All(notes);
  EnsdfFile halfLives =
      ReadSet(Id("55FE EC DECAY (58.0 M+39.6 M)") + kP + N("1.0") + kL + E("100"));
  EXPECT_TRUE(Warned(halfLives.dataSets.at(0).notes, kEnsdfNoteSeveralParents));
}

// The nuclide-file reader's checks, said of the card and the field, and
// the branch intensities against 100 BR at the N record.
TEST(EnsdfPlausibility, ChecksNamedByCardAndField)
{
  EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL + E("-50") + kCaptures);
  ASSERT_EQ(f.dataSets.size(), 1u);
  std::vector<std::string> texts;
  for (const EnsdfWarning& w : f.dataSets[0].warnings)
    texts.push_back(w.text);
  EXPECT_TRUE(Warned(texts,
                     "t.ens, line 5 (E record, IE): IE x NB x BR = -50 per 100 decays, "
                     "below 0"))
      << All(texts);

  EnsdfFile above = ReadSet(Id("55FE EC DECAY") + kP + N("0.5") + kL + E("80") + kCaptures +
                            Card(" 55MN  L 100") + E("40") + kCaptures);
  texts.clear();
  for (const EnsdfWarning& w : above.dataSets.at(0).warnings)
    texts.push_back(w.text);
  EXPECT_TRUE(Warned(texts, "t.ens, line 3 (N record): the branch intensities add up to 60"))
      << All(texts);

  EnsdfFile empty = ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL);
  texts.clear();
  for (const EnsdfWarning& w : empty.dataSets.at(0).warnings)
    texts.push_back(w.text);
  EXPECT_TRUE(Warned(texts,
                     "no E record makes an EC branch and no G record a transition: every "
                     "result is 0"))
      << All(texts);

  // Gammas without E records: the data set says what its nuclide file draws
  // from the classic reader.
  EnsdfFile gammas =
      ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL + Card(" 55MN  G 212.3     3 41.7    13M1") +
              Card(" 55MN2 G KC=0.0611 17$LC=0.00713 29"));
  texts.clear();
  for (const EnsdfWarning& w : gammas.dataSets.at(0).warnings)
    if (w.kind == "ensdf-implausible")
      texts.push_back(w.text);
  EXPECT_TRUE(Warned(texts, "t.ens, line 1: no EC branch; vacancies from conversion only"))
      << All(texts);
}

// The checks in the words of the fields the numbers came from: CK divided
// by r (a partial set of a branch with beta+: IB 90, IE 10, CK 0.105), a
// CL split, RI x NR x BR and TI x NT x BR, KC and K/T x CC, L1C and the
// LC split (56Ni-like odd data, A056: RI x NR x BR = 128 per 100 decays).
TEST(EnsdfPlausibility, InTheWordsOfTheFields)
{
  const struct {
    std::string cards;
    const char* words;
  } kCases[] = {
      {E("10", "90") + Card(" 55MN2 E CK=0.105"), "(E record, CK): CK/r = 1.05, above 1"},
      {E("100") + Card(" 55MN2 E CK=0$CL=1.2"), "(E record, CL): the L1 part of CL = 1.1"},
      {E("100") + Card(" 55MN2 E CK=0.5$CL1=0.3$CL2=0.3$CL3=0.1"),
       "(E record, CK, CL): CK + CL = 1.2, above 1"},
      {Card(" 55MN  G 100", {{22, "128"}}),
       "(G record, RI): RI x NR x BR = 128 per 100 decays, above 100"},
      {Card(" 55MN  G 100", {{65, "150"}}),
       "(G record, RI): TI x NT x BR / (1 + alpha_T) = 150 per 100 decays, above 100"},
      {Card(" 55MN  G 100", {{22, "10"}}) + Card(" 55MN2 G KC=-0.1$LC=0.1"),
       "(G record, KC): KC = -0.1, below 0"},
      {Card(" 55MN  G 100", {{22, "10"}, {56, "1.0"}}) + Card(" 55MN2 G K/T=-0.2$L/T=0.1"),
       "(G record, KC): K/T x CC = -0.2, below 0"},
      {Card(" 55MN  G 100", {{22, "10"}}) + Card(" 55MN2 G KC=0.1$L1C=-0.1$L2C=0$L3C=0"),
       "(G record, LC): L1C = -0.1, below 0"},
      {Card(" 55MN  G 100", {{22, "10"}}) + Card(" 55MN2 G KC=0.1$LC=-0.1"),
       "(G record, LC): the L1 part of LC = "},
  };
  for (const auto& k : kCases) {
    EnsdfFile f = ReadSet(Id("55FE EC DECAY") + kP + N("1.0") + kL + k.cards);
    ASSERT_EQ(f.dataSets.size(), 1u);
    std::vector<std::string> texts;
    for (const EnsdfWarning& w : f.dataSets[0].warnings)
      if (w.kind == "ensdf-implausible")
        texts.push_back(w.text);
    EXPECT_TRUE(Warned(texts, k.words)) << k.words << "\n" << All(texts);
  }
}

// --relative computes a relative data set, its unit "relative"; without it
// the data set is refused and named.
TEST(EnsdfRefusal, RelativeOptionGivesTheDataSetsUnits)
{
  const std::string fixture = TARVELIN_FIXTURES "/ensdf_relative_158yb.ens";
  testsupport::RunResult refused =
      testsupport::RunProgram(TARVELIN_TABLE_BIN, {"-f", "csv", fixture}, TARVELIN_DATA);
  // The header alone: no row of the refused data set.
  EXPECT_EQ(refused.out.rfind("file,index,quantity,", 0), 0u) << refused.out;
  EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
  EXPECT_NE(refused.err.find("data set \"158YB EC DECAY\" refused: relative intensities"),
            std::string::npos)
      << refused.err;
  for (const char* format : {"csv", "json", "text"}) {
    testsupport::RunResult r = testsupport::RunProgram(
        TARVELIN_TABLE_BIN, {"--relative", "-f", format, fixture}, TARVELIN_DATA);
    EXPECT_EQ(r.status, 0) << format;
    EXPECT_NE(r.out.find(std::string(format) == "csv"    ? ",relative,"
                         : std::string(format) == "json" ? "\"unit\": \"relative\""
                                                         : "Units          relative"),
              std::string::npos)
        << format;
  }
}

}  // namespace
