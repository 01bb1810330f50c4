// From records to rows: the normalisation to per decay, the capture
// fractions of EC and EC+beta+ branches, the conversion coefficients, the
// L-subshell splits and what missing data give. Expected values are formed
// here from the rules as documented, never taken from a run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "cards.h"
#include "ensdf_local.h"
#include "run.h"

using namespace ensdftest;

namespace {

constexpr double kAlpha = 7.2973525693e-3;  // the fine-structure constant, CODATA 2018

EnsdfDataSet One(const std::string& cards, const std::string& head = Head())
{
  EnsdfFile file = Read(head + cards);
  EXPECT_EQ(file.dataSets.size(), 1u) << All(file.warnings);
  return file.dataSets.empty() ? EnsdfDataSet{} : file.dataSets[0];
}

std::string E(const std::string& ie, const std::string& die = "", const std::string& ib = "",
              const std::string& dib = "", const std::string& ti = "", const std::string& dti = "")
{
  return Card(" 55MN  E", {{22, ib}, {30, dib}, {32, ie}, {40, die}, {65, ti}, {75, dti}});
}

std::string G(const std::string& ri, const std::string& m = "M1", const std::string& mr = "",
              const std::string& dmr = "", const std::string& cc = "", const std::string& ti = "")
{
  return Card(" 55MN  G 100.0     1",
              {{22, ri}, {30, "2"}, {32, m}, {42, mr}, {50, dmr}, {56, cc}, {65, ti}});
}

std::string ECont(const std::string& text) { return Card(" 55MN2 E " + text); }
std::string GCont(const std::string& text) { return Card(" 55MN2 G " + text); }

// x * a * b / 100 with first-order uncertainty, as documented.
void Expect(double value, double uncertainty, double x, double ux, double a, double ua, double b,
            double ub)
{
  EXPECT_DOUBLE_EQ(value, x * a * b / 100);
  double u = std::sqrt(std::pow(ux * a * b / 100, 2) + std::pow(x * ua * b / 100, 2) +
                       std::pow(x * a * ub / 100, 2));
  EXPECT_NEAR(uncertainty, u, 1e-15 * (1 + u));
}

// NR 0.5(1), NT 0.7(1), BR 0.8(2), NB 0.9(3).
const std::string kN = Card(" 55MN  N", {{10, "0.5"},
                                         {20, "1"},
                                         {22, "0.7"},
                                         {30, "1"},
                                         {32, "0.8"},
                                         {40, "2"},
                                         {42, "0.9"},
                                         {50, "3"}});

TEST(EnsdfNormalisation, PhotonsByNrTimesBrCapturesByNbTimesBrBlanksAreOne)
{
  EnsdfDataSet s = One(E("50", "2") + G("10"), Head(kN));
  ASSERT_EQ(s.branches.size(), 1u);
  ASSERT_EQ(s.gammas.size(), 1u);
  Expect(s.branches[0].pEC, s.branches[0].upEC, 50, 2, 0.9, 0.3, 0.8, 0.2);
  Expect(s.gammas[0].pGamma, s.gammas[0].upGamma, 10, 2, 0.5, 0.1, 0.8, 0.2);

  EnsdfDataSet blank = One(E("50", "2") + G("10"), Head(Card(" 55MN  N")));
  Expect(blank.branches[0].pEC, blank.branches[0].upEC, 50, 2, 1, 0, 1, 0);
  Expect(blank.gammas[0].pGamma, blank.gammas[0].upGamma, 10, 2, 1, 0, 1, 0);

  EnsdfDataSet none = One(E("50") + G("10"), Head(""));
  EXPECT_TRUE(Warned(none.warnings, "t.ens, line 1: no N record"));
  EXPECT_DOUBLE_EQ(none.gammas[0].pGamma, 0.1);
}

// The PN record states the products itself; where it does, BR is inside.
TEST(EnsdfNormalisation, ProductionNormalisationGivesTheProducts)
{
  const std::string n = kN + Card(" 55MN PN", {{10, "0.3"}, {20, "1"}, {42, "0.6"}, {50, "1"}});
  EnsdfDataSet s = One(E("50", "2") + G("10"), Head(n));
  Expect(s.gammas[0].pGamma, s.gammas[0].upGamma, 10, 2, 0.3, 0.1, 1, 0);
  Expect(s.branches[0].pEC, s.branches[0].upEC, 50, 2, 0.6, 0.1, 1, 0);
}

TEST(EnsdfCapture, LCaptureSplitByAlphaZOverTwoSquaredWithTheParentsZ)
{
  EnsdfDataSet s = One(E("100") + ECont("CK=0.8853   16$CL=0.0983   13$CM=0.0163    8"));
  ASSERT_EQ(s.branches.size(), 1u);
  const EnsdfBranch& b = s.branches[0];
  double q = std::pow(kAlpha * 26 / 2, 2);  // Z 26 of Fe, the parent
  EXPECT_EQ(b.pK, 0.8853);
  EXPECT_DOUBLE_EQ(b.upK, 0.0016);
  EXPECT_DOUBLE_EQ(b.pL1, 0.0983 / (1 + q));
  EXPECT_DOUBLE_EQ(b.upL1, 0.0013 / (1 + q));
  EXPECT_DOUBLE_EQ(b.pL2, 0.0983 * q / (1 + q));
  EXPECT_DOUBLE_EQ(b.upL2, std::hypot(0.0013 * q / (1 + q), 0.5 * 0.0983 * q / (1 + q)));
  EXPECT_EQ(b.pL3, 0.0);
  EXPECT_EQ(b.upL3, 0.0);
  ASSERT_EQ(s.notes.size(), 1u);
  EXPECT_NE(s.notes[0].find("L2/L1 = (alpha Z/2)^2 with Z 26 of the parent"), std::string::npos);
  EXPECT_TRUE(s.warnings.empty()) << All(s.warnings);
}

TEST(EnsdfCapture, SubshellsAsGivenAndMissingFractionsCountAsZero)
{
  EnsdfDataSet given = One(E("100") + ECont("CK=0.88 2$CL1=0.09 1$CL2=0.02 1$CL3=0.01 1"));
  const EnsdfBranch& b = given.branches[0];
  EXPECT_EQ(b.pL1, 0.09);
  EXPECT_EQ(b.pL2, 0.02);
  EXPECT_EQ(b.pL3, 0.01);
  EXPECT_DOUBLE_EQ(b.upL3, 0.01);
  EXPECT_TRUE(given.notes.empty());

  const struct {
    std::string continuation;
    const char* warning;
    const char* kind;
  } missing[] = {
      {"", "line 5: no CK: K capture counted as 0", "ensdf-no-ck"},
      {"", "line 5: no CL: L capture counted as 0", "ensdf-no-cl"},
      {"CL=0.1 1", "no CK", "ensdf-no-ck"},
      {"CK=0.9 1", "no CL", "ensdf-no-cl"},
      {"CK=0.9 1$CL=0.1 1$CL1=0.09 1", "only some of CL1, CL2, CL3 given: not used",
       "ensdf-partial-subshells"},
  };
  for (const auto& m : missing) {
    EnsdfDataSet s = One(E("100") + (m.continuation.empty() ? "" : ECont(m.continuation)));
    EXPECT_TRUE(Warned(s.warnings, m.warning, m.kind)) << m.continuation << "\n" << All(s.warnings);
  }
  EnsdfDataSet noCk = One(E("100") + ECont("CL=0.1 1"));
  EXPECT_EQ(noCk.branches[0].pK, 0.0);
  EXPECT_GT(noCk.branches[0].pL1, 0.0);
}

TEST(EnsdfCapture, ForbiddenBranchWarnsThatTheAllowedSplitIsUsed)
{
  std::string e = Card(" 55MN  E", {{32, "100"}, {78, "1U"}});
  EnsdfDataSet s = One(e + ECont("CK=0.9 1$CL=0.1 1"));
  EXPECT_TRUE(Warned(s.warnings, "forbiddenness \"1U\"")) << All(s.warnings);
  EnsdfDataSet allowed = One(E("100") + ECont("CK=0.9 1$CL=0.1 1"));
  EXPECT_EQ(allowed.branches[0].pL2, s.branches[0].pL2);
}

// EC+beta+: pEC is the capture intensity IE alone. The capture fractions
// are per capture, or per EC+beta+ where their sum says so (then divided by
// r = IE/(IE+IB)); an odd sum is used as given, with a warning.
TEST(EnsdfCapture, EcPlusBetaPlusBranches)
{
  const std::string perEc = "CK=0.80 1$CL=0.16 1$CM=0.04 1";
  EnsdfDataSet s = One(E("40", "1", "60", "2") + ECont(perEc));
  ASSERT_EQ(s.branches.size(), 1u);
  EXPECT_DOUBLE_EQ(s.branches[0].pEC, 0.4);
  EXPECT_DOUBLE_EQ(s.branches[0].upEC, 0.01);
  EXPECT_EQ(s.branches[0].pK, 0.80);
  EXPECT_TRUE(s.warnings.empty()) << All(s.warnings);
  EXPECT_TRUE(Warned(s.notes, "pEC is the capture intensity alone"));

  const struct {
    const char* what;
    std::string ie, die, ib, dib, ti, dti, continuation;
    double r;          // what CK is divided by; 1: used as given
    const char* said;  // in the notes or the warnings; empty: nothing
  } kCases[] = {
      // 22Na EC decay, the branch to 1274.5 keV (ENSDF 2023, A022): the set
      // closes with CM+, and its sum is IE/(IE+IB) = 0.1005.
      {"22Na", "10.04", "9", "89.90", "9", "99.944", "14",
       "CK=0.0927 1$CL=0.007674 8$CM+=0.0001076 1", 0.0927 + 0.007674 + 0.0001076,
       "divided by their sum for the EC branches to 0 keV"},
      // 19Ne B+ decay, its ground-state branch (A019): IE blank, so IE = TI -
      // IB; CK and CL alone, a partial set below r.
      {"19Ne", "", "", "99.888", "2", "99.988", "2", "CK=0.0009409$CL=5.657E-5",
       (99.988 - 99.888) / 99.988, "partial capture fractions"},
      // A partial set above r: per EC.
      {"CK alone per EC", "40", "1", "60", "2", "", "", "CK=0.80 1", 1, ""},
      // Complete and per EC.
      {"CM+ per EC", "40", "1", "60", "2", "", "", "CK=0.80 1$CL=0.16 1$CM+=0.04 1", 1, ""},
      // Complete, fitting neither 1 nor r.
      {"odd", "40", "1", "60", "2", "", "", "CK=0.50 1$CL=0.10 1$CM+=0.01 1", 1,
       "capture fractions sum to S = 0.610(17), neither 1 (per EC) nor r = IE/(IE+IB) = "
       "0.400(10)"},
  };
  for (const auto& k : kCases) {
    EnsdfDataSet set = One(E(k.ie, k.die, k.ib, k.dib, k.ti, k.dti) + ECont(k.continuation));
    ASSERT_EQ(set.branches.size(), 1u) << k.what;
    std::size_t ck = std::string(k.continuation).find('=') + 1;
    double given = std::stod(std::string(k.continuation).substr(ck));
    EXPECT_DOUBLE_EQ(set.branches[0].pK, given / k.r) << k.what;
    if (k.said[0] != '\0')
      EXPECT_TRUE(Warned(set.notes, k.said) || Warned(set.warnings, k.said))
          << k.what << "\n"
          << All(set.notes) << All(set.warnings);
    else
      EXPECT_TRUE(set.warnings.empty() || !Warned(set.warnings, "capture fractions")) << k.what;
  }

  EnsdfDataSet fromTotal = One(E("", "", "60", "2", "100", "3") + ECont(perEc));
  ASSERT_EQ(fromTotal.branches.size(), 1u);
  EXPECT_DOUBLE_EQ(fromTotal.branches[0].pEC, 0.4);
  EXPECT_DOUBLE_EQ(fromTotal.branches[0].upEC, std::hypot(3.0, 2.0) / 100);

  EnsdfDataSet betaOnly = One(E("", "", "60", "2"));
  EXPECT_TRUE(betaOnly.branches.empty());
  EXPECT_TRUE(Warned(betaOnly.notes, "IB only"));

  EnsdfDataSet nothing = One(E(""));
  EXPECT_TRUE(nothing.branches.empty());
  EXPECT_TRUE(Warned(nothing.warnings, "line 5: E record with neither IE nor TI"));
}

// The L conversion split of one transition with LC = 1 exactly, so that
// the subshell coefficients are the shares and their uncertainties.
struct Split {
  double s[3], u[3];
  EnsdfDataSet set;
};

Split SplitOf(const std::string& m, const std::string& mr = "", const std::string& dmr = "")
{
  Split split;
  split.set = One(G("10", m, mr, dmr) + GCont("KC=1.0$LC=1"));
  EXPECT_EQ(split.set.gammas.size(), 1u);
  if (split.set.gammas.empty())
    return split;
  const EnsdfGamma& g = split.set.gammas[0];
  const double s[3] = {g.AlphaL1, g.AlphaL2, g.AlphaL3};
  const double u[3] = {g.uAlphaL1, g.uAlphaL2, g.uAlphaL3};
  for (int i = 0; i < 3; ++i) {
    split.s[i] = s[i];
    split.u[i] = u[i];
  }
  return split;
}

void ExpectSame(const Split& a, const Split& b, const std::string& what)
{
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(a.s[i], b.s[i]) << what << " L" << i + 1;
    EXPECT_DOUBLE_EQ(a.u[i], b.u[i]) << what << " L" << i + 1;
  }
}

// Equal weights, and the spread of the shares as if a weight were spread
// evenly over [0, 1].
void ExpectUnknownMixture(const Split& mix, const std::vector<Split>& parts,
                          const std::string& what)
{
  for (int k = 0; k < 3; ++k) {
    double sum = 0, squares = 0, low = parts[0].s[k], high = parts[0].s[k];
    for (const Split& p : parts) {
      sum += p.s[k];
      squares += std::pow(p.u[k] / parts.size(), 2);
      low = std::fmin(low, p.s[k]);
      high = std::fmax(high, p.s[k]);
    }
    EXPECT_DOUBLE_EQ(mix.s[k], sum / parts.size()) << what << " L" << k + 1;
    EXPECT_DOUBLE_EQ(mix.u[k], std::sqrt(squares + std::pow((high - low) / std::sqrt(12.0), 2)))
        << what << " L" << k + 1;
  }
}

// The shares the shipped examples use for M1, E2 and E3.
TEST(EnsdfConversion, SharesOfTheExamplesForM1E2E3)
{
  const struct {
    const char* m;
    double s[3];
    double relative[3];
  } rows[] = {{"M1", {0.90, 0.08, 0.02}, {0.05, 0.30, 0.50}},
              {"E2", {0.40, 0.30, 0.30}, {0.50, 0.50, 0.50}},
              {"E3", {0.10, 0.45, 0.45}, {0.50, 0.30, 0.30}}};
  for (const auto& row : rows) {
    Split split = SplitOf(row.m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(split.s[i], row.s[i]) << row.m;
      EXPECT_DOUBLE_EQ(split.u[i], row.s[i] * row.relative[i]) << row.m;
    }
    EXPECT_TRUE(Warned(split.set.notes, "L conversion split by the L1 : L2 : L3 shares")) << row.m;
  }
}

// The table of shares in TARVELIN.TXT is the one the reader uses.
TEST(EnsdfConversion, SharesAsTheManualPrintsThem)
{
  std::istringstream manual(testsupport::ReadFile(TARVELIN_SOURCE_DIR "/TARVELIN.TXT"));
  int rows = 0;
  for (std::string line; std::getline(manual, line);) {
    std::istringstream words(line);
    std::string m, pm[3];
    double s[3], u[3];
    if (line.rfind("    ", 0) != 0 || !(words >> m) || m.size() != 2 ||
        (m[0] != 'E' && m[0] != 'M'))
      continue;
    if (!(words >> s[0] >> pm[0] >> u[0] >> s[1] >> pm[1] >> u[1] >> s[2] >> pm[2] >> u[2]))
      continue;
    Split split = SplitOf(m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(split.s[i], s[i]) << m << " L" << i + 1;
      EXPECT_DOUBLE_EQ(split.u[i], u[i]) << m << " L" << i + 1;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 8);
}

TEST(EnsdfConversion, EveryMultipolaritysSharesAddUpToOne)
{
  const char* all[] = {"E1",  "E2",    "E3",       "E4",   "M1", "M2",      "M3",
                       "M4",  "D",     "Q",        "E0",   "",   "M1+E2",   "E1+M2",
                       "D+Q", "M1,E2", "E0+M1+E2", "(E2)", "E9", "M1+E2+E3"};
  for (const char* m : all) {
    Split s = SplitOf(m, "0.5", "1");
    EXPECT_NEAR(s.s[0] + s.s[1] + s.s[2], 1.0, 1e-12) << m;
    for (int i = 0; i < 3; ++i)
      EXPECT_GE(s.s[i], 0.0) << m;
  }
}

TEST(EnsdfConversion, MixedByTheMixingRatioWeights)
{
  Split m1 = SplitOf("M1"), e2 = SplitOf("E2");
  const double d = 0.5, ud = 0.1;
  Split mixed = SplitOf("M1+E2", "0.5", "1");
  double w1 = 1 / (1 + d * d), w2 = d * d / (1 + d * d);
  double slope = 2 * d / std::pow(1 + d * d, 2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(mixed.s[k], w1 * m1.s[k] + w2 * e2.s[k]);
    double u = std::sqrt(std::pow(w1 * m1.u[k], 2) + std::pow(w2 * e2.u[k], 2) +
                         std::pow((e2.s[k] - m1.s[k]) * slope * ud, 2));
    EXPECT_DOUBLE_EQ(mixed.u[k], u);
  }
  // The order as written does not matter, nor the sign of the ratio, nor
  // an E0 beside them (its electrons are not in the coefficients).
  ExpectSame(SplitOf("E2+M1", "0.5", "1"), mixed, "E2+M1");
  ExpectSame(SplitOf("M1+E2", "-0.5", "1"), mixed, "MR -0.5");
  ExpectSame(SplitOf("E0+M1+E2", "0.5", "1"), mixed, "E0+M1+E2");
  ExpectSame(SplitOf("M1(+E2)", "0.5", "1"), mixed, "M1(+E2)");
  // A pure multipolarity ignores a mixing ratio.
  ExpectSame(SplitOf("M1", "0.5", "1"), m1, "M1 with MR");
}

TEST(EnsdfConversion, UnknownProportionsAndMissingOrUncertainMultipolarities)
{
  Split e1 = SplitOf("E1"), m1 = SplitOf("M1"), e2 = SplitOf("E2"), m2 = SplitOf("M2");
  ExpectUnknownMixture(SplitOf("M1+E2"), {m1, e2}, "M1+E2 without MR");
  ExpectUnknownMixture(SplitOf("M1,E2", "0.5", "1"), {m1, e2}, "M1,E2");
  ExpectUnknownMixture(SplitOf("D"), {e1, m1}, "D");
  ExpectUnknownMixture(SplitOf("Q"), {e2, m2}, "Q");
  ExpectUnknownMixture(SplitOf(""), {e1, m1, e2}, "blank");
  Split garbled = SplitOf("X7");
  ExpectUnknownMixture(garbled, {e1, m1, e2}, "X7");
  EXPECT_TRUE(Warned(garbled.set.warnings, "multipolarity \"X7\" not read: taken as not given"));
  for (const char* uncertain : {"(M1)", "[M1]", "M1?"})
    ExpectSame(SplitOf(uncertain), m1, uncertain);
  ExpectSame(SplitOf("E6"), SplitOf("E4"), "E6");
  ExpectSame(SplitOf("M5"), SplitOf("M4"), "M5");
}

// E0 converts, as capture happens, from the electrons at the nucleus.
TEST(EnsdfConversion, PureE0SplitsAsCaptureWithTheDaughtersZ)
{
  Split e0 = SplitOf("E0");
  double q = std::pow(kAlpha * 25 / 2, 2);
  EXPECT_DOUBLE_EQ(e0.s[0], 1 / (1 + q));
  EXPECT_DOUBLE_EQ(e0.s[1], q / (1 + q));
  EXPECT_DOUBLE_EQ(e0.u[1], 0.5 * q / (1 + q));
  EXPECT_EQ(e0.s[2], 0.0);
}

TEST(EnsdfConversion, ShareUncertaintiesCombineWithThoseOfLc)
{
  Split shares = SplitOf("M1");
  EnsdfDataSet s = One(G("10", "M1") + GCont("KC=11.70 17$LC=1.91 8"));
  const EnsdfGamma& g = s.gammas[0];
  EXPECT_DOUBLE_EQ(g.AlphaK, 11.70);
  EXPECT_DOUBLE_EQ(g.uAlphaK, 0.17);
  EXPECT_DOUBLE_EQ(g.AlphaL1, 1.91 * shares.s[0]);
  EXPECT_DOUBLE_EQ(g.uAlphaL1, std::hypot(0.08 * shares.s[0], 1.91 * shares.u[0]));
  EXPECT_DOUBLE_EQ(g.uAlphaL3, std::hypot(0.08 * shares.s[2], 1.91 * shares.u[2]));
}

TEST(EnsdfConversion, SubshellCoefficientsAsGiven)
{
  EnsdfDataSet s = One(G("10", "E2") + GCont("KC=1.0 1$LC=0.9$L1C=0.1 1$L2C=0.3 1$L3C=0.5 2"));
  const EnsdfGamma& g = s.gammas[0];
  EXPECT_EQ(g.AlphaL1, 0.1);
  EXPECT_EQ(g.AlphaL2, 0.3);
  EXPECT_EQ(g.AlphaL3, 0.5);
  EXPECT_DOUBLE_EQ(g.uAlphaL3, 0.2);
  EXPECT_FALSE(Warned(s.notes, "L conversion split"));
}

// What a transition with part of its data gives.
TEST(EnsdfConversion, MissingCoefficientsTotalOnlyAndTransitionIntensityOnly)
{
  const struct {
    std::string cards;
    const char* warning;  // empty: none expected
    const char* kind;
    double alphaK;
  } cases[] = {
      {G("10", "M1", "", "", "0.5"), "CC 0.5 without KC and LC (no shell split)",
       "ensdf-no-shell-split", 0},
      {G("10"), ": G record without CC, KC or LC: counted as unconverted", "ensdf-no-conversion",
       0},
      {G("10") + GCont("KC=0.4 1"), "no LC: L conversion counted as 0", "ensdf-no-lc", 0.4},
      {G("10") + GCont("LC=0.4 1"), "no KC: K conversion counted as 0", "ensdf-no-kc", 0},
      {G(""), "neither RI nor TI", "ensdf-no-intensity", 0},
  };
  for (const auto& c : cases) {
    EnsdfDataSet s = One(c.cards);
    ASSERT_EQ(s.gammas.size(), 1u);
    EXPECT_TRUE(Warned(s.warnings, c.warning, c.kind)) << c.warning << "\n" << All(s.warnings);
    EXPECT_EQ(s.gammas[0].AlphaK, c.alphaK) << c.warning;
  }
  // RI blank: the gamma rays are TI/(1 + alpha_T), alpha_T = CC, TI scaled
  // by NT x BR (NT blank: NR).
  const std::string n = Card(" 55MN  N", {{10, "0.5"}, {20, "1"}, {32, "0.8"}, {40, "2"}});
  EnsdfDataSet ti = One(G("", "M1", "", "", "0.25", "20") + GCont("KC=0.2$LC=0.05"), Head(n));
  double transitions = 20 * 0.5 * 0.8 / 100;
  EXPECT_DOUBLE_EQ(ti.gammas[0].pGamma, transitions / 1.25);
  EXPECT_TRUE(Warned(ti.notes, "TI/(1 + alpha_T)"));
  // Without CC the shell coefficients given make alpha_T.
  EnsdfDataSet sum = One(G("", "M1", "", "", "", "20") + GCont("KC=0.2$LC=0.05"), Head(n));
  EXPECT_DOUBLE_EQ(sum.gammas[0].pGamma, transitions / 1.25);
  EnsdfDataSet e0 = One(G("", "E0", "", "", "", "20"));
  EXPECT_EQ(e0.gammas[0].pGamma, 0.0);
  EXPECT_TRUE(Warned(e0.warnings, "E0 transition"));
}

// ENSDF leaves CC blank where conversion is negligible, so most gammas of a
// large data set have none: one warning says how many, at the first.
TEST(EnsdfConversion, GammasWithoutCoefficientsWarnedOncePerDataSet)
{
  EnsdfDataSet s = One(G("10") + G("20") + GCont("KC=0.4 1$LC=0.1 1") + G("30"));
  int count = 0;
  for (const EnsdfWarning& w : s.warnings)
    count += w.kind == "ensdf-no-conversion";
  EXPECT_EQ(count, 1) << All(s.warnings);
  EXPECT_TRUE(Warned(s.warnings, "2 G records, this the first, without CC, KC or LC",
                     "ensdf-no-conversion"))
      << All(s.warnings);
  // At the first: the line G("10") has alone, before the other two G records.
  auto lineOf = [](const EnsdfDataSet& set) {
    for (const EnsdfWarning& w : set.warnings)
      if (w.kind == "ensdf-no-conversion")
        return w.text.substr(0, w.text.find(": "));
    return std::string();
  };
  EXPECT_EQ(lineOf(s), lineOf(One(G("10"))));
  EXPECT_NE(lineOf(s), lineOf(One(G("10", "M1", "", "", "0.5") + G("20"))));
}

// The shipped data sets: what their cards say, through the rules.
TEST(EnsdfShipped, FeAndIDataSetsAsTheirCardsSay)
{
  const std::string dir = TARVELIN_DATA "/ensdf/";
  FILE* f = std::fopen((dir + "I-125.ens").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EnsdfFile file = ReadEnsdf(f, "I-125.ens");
  std::fclose(f);
  ASSERT_EQ(file.dataSets.size(), 1u);
  const EnsdfDataSet& s = file.dataSets[0];
  EXPECT_EQ(s.title, "125I EC DECAY (59.388 D)");
  EXPECT_EQ(s.parent, "I-125");
  EXPECT_EQ(s.parentZ, 53);
  EXPECT_EQ(s.daughter, "Te-125");
  EXPECT_EQ(s.Z, 52);
  ASSERT_EQ(s.branches.size(), 1u);
  EXPECT_EQ(s.branches[0].pEC, 1.0);
  EXPECT_EQ(s.branches[0].pK, 0.8011);
  EXPECT_EQ(s.branches[0].level, "35.4922");
  ASSERT_EQ(s.gammas.size(), 1u);
  const EnsdfGamma& g = s.gammas[0];
  EXPECT_EQ(g.Energy, 35.4922);
  EXPECT_DOUBLE_EQ(g.uEnergy, 0.0005);
  EXPECT_DOUBLE_EQ(g.pGamma, 0.0663);
  EXPECT_DOUBLE_EQ(g.upGamma, 0.0006);
  EXPECT_EQ(g.AlphaK, 11.70);
  EXPECT_DOUBLE_EQ(g.AlphaL1 + g.AlphaL2 + g.AlphaL3, 1.91);
  EXPECT_EQ(g.multipolarity, "M1+E2");
  EXPECT_TRUE(s.warnings.empty()) << All(s.warnings);
  EXPECT_EQ(s.notes.size(), 2u) << All(s.notes);
}

}  // namespace

// Without the rows' origin texts the reader makes the same data set in
// every other member: the rules take the same paths with the texts off.
namespace {

class CollectSets : public EnsdfReceiver {
 public:
  void DataSet(EnsdfDataSet& set) override { sets.push_back(std::move(set)); }
  void FileWarning(const EnsdfWarning& w) override { warnings.push_back(w.kind + " " + w.text); }
  std::vector<EnsdfDataSet> sets;
  std::vector<std::string> warnings;
};

// Every member of a data set but the origin texts, written out.
std::string Described(const EnsdfDataSet& s)
{
  std::ostringstream out;
  out.precision(17);
  out << s.file << '|' << s.line << '|' << s.title << '|' << s.parent << '|' << s.daughter << '|'
      << s.Z << '|' << s.normalisation << '|' << s.relative << '|' << s.refusal << '\n';
#define TARVELIN_DESCRIBE(name) out << row.name << ' ' << row.u##name << ' ';
  for (const EnsdfBranch& row : s.branches) {
    TARVELIN_BRANCH_COLUMNS(TARVELIN_DESCRIBE)
    out << row.line << ' ' << row.level << ' ' << row.levelEnergy << ' ' << row.shareM << '\n';
  }
  for (const EnsdfGamma& row : s.gammas) {
    TARVELIN_GAMMA_COLUMNS(TARVELIN_DESCRIBE)
    out << row.line << ' ' << row.multipolarity << ' ' << row.alphaM << ' ' << row.alphaNPlus << ' '
        << row.hasOuter << row.mIsMPlus << row.outerFromTotal << '\n';
  }
#undef TARVELIN_DESCRIBE
  for (const EnsdfWarning& w : s.warnings)
    out << w.kind << ' ' << w.text << '\n';
  for (const std::string& n : s.notes)
    out << n << '\n';
  for (const EnsdfPrimary& p : s.primaries)
    out << p.name << ' ' << p.row << ' ' << p.value << ' ' << p.uncertainty << '\n';
  for (const EnsdfFeed& f : s.feeds)
    out << f.primary << ' ' << f.row << ' ' << f.partial << '\n';
  for (const EnsdfClosedSet& c : s.closedSets) {
    out << c.name << ' ' << c.row << ' ' << c.whole;
    for (int m : c.members)
      out << ' ' << m;
    out << '\n';
  }
  return out.str();
}

CollectSets ReadWithTexts(std::string text, bool rowTexts)
{
  CollectSets sets;
  FILE* f = fmemopen(&text[0], text.size(), "r");
  EXPECT_NE(f, nullptr);
  if (f == nullptr)
    return sets;
  EnsdfReadOptions options;
  options.rowTexts = rowTexts;
  ReadEnsdfStream(f, "t.ens", sets, options);
  std::fclose(f);
  return sets;
}

}  // namespace

TEST(EnsdfRowTexts, LeftOutTheRestIsTheSame)
{
  // Every way a row's text is made: IE, TI - IB, TI alone, an E record of
  // IB alone, CK and CL split or CL1-CL3 given, none; RI, TI over 1 +
  // alpha, E0, no intensity; KC and LC given, K/T of CC, LC split by each
  // kind of multipolarity (none, unreadable, uncertain, D, E0 dropped,
  // alternatives, mixed by MR), L1C-L3C given.
  const std::string text =
      Head() + E("40", "2") + ECont("CK=0.88 1$CL=0.10 1$CM+=0.02 1") +
      E("", "", "5", "1", "30", "2") + ECont("CK=0.8$CL1=0.1$CL2=0.01$CL3=0.001") +
      E("", "", "", "", "20", "1") + E("", "", "7") + Card(" 55MN  L 100") + G("30") +
      GCont("KC=0.1 1$LC=0.02 1") + G("20", "") + GCont("KC=0.1$LC=0.02") + G("10", "XYZ") +
      GCont("LC=0.01") + G("10", "(M1)") + GCont("LC=0.01") + G("10", "D") + GCont("LC=0.01") +
      G("10", "E0+M1") + GCont("LC=0.01") + G("10", "M1,E2") + GCont("LC=0.01") +
      G("10", "M1+E2", "0.5", "1") + GCont("LC=0.01 1") + G("10", "E3+M2+E4") + GCont("LC=0.01") +
      G("10", "M1", "", "", "0.5") + GCont("K/T=0.8$L/T=0.15") + G("", "E2", "", "", "", "4") +
      GCont("KC=0.2$L1C=0.01$L3C=0.02") + G("", "E0", "", "", "", "4") + G("") + G("5", "M9") +
      GCont("LC=0.01") + Card("");
  const CollectSets with = ReadWithTexts(text, true);
  const CollectSets without = ReadWithTexts(text, false);
  ASSERT_EQ(with.sets.size(), 1u);
  ASSERT_EQ(without.sets.size(), 1u);
  const EnsdfDataSet& a = with.sets[0];
  const EnsdfDataSet& b = without.sets[0];
  EXPECT_GE(a.branches.size(), 3u);
  EXPECT_GE(a.gammas.size(), 12u);
  // The fixture reaches the paths named above.
  for (const char* words :
       {"(TI ", "split by the capture rule", "CL1, CL2, CL3 as given", "/ (1 + alpha_T)",
        "E0, no photons", "no RI or TI", "K/T x CC", "no multipolarity",
        "uncertain, used as if firm", "D: E1 and M1", "the E0 part left out",
        "in unknown proportion", "mixed by MR", "the shares of order", "L1C, L2C, L3C as given"})
    EXPECT_NE(a.texts.find(words), std::string::npos) << words << "\n" << a.texts;
  EXPECT_EQ(Described(a), Described(b));
  EXPECT_EQ(with.warnings, without.warnings);
  EXPECT_TRUE(b.texts.empty());
  for (const EnsdfBranch& row : a.branches)
    EXPECT_GT(row.origin.length, 0u);
  for (const EnsdfGamma& row : a.gammas)
    EXPECT_GT(row.origin.length, 0u);
  // The default reads keep the texts: the nuclide file is written of them.
  EXPECT_EQ(Read(text).dataSets.at(0).texts, a.texts);
}
