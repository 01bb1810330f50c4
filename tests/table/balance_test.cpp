// The neutrinos, the outer-shell conversion lines and the energy balance:
// a decay scheme worked out by hand, I-125 through the program, and the
// CSV usage rule.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "balance.h"
#include "budget.h"
#include "core.h"
#include "covariance.h"
#include "inputs.h"
#include "radiations.h"
#include "run.h"

using namespace table;
using namespace testsupport;

namespace {

const std::string kData = TARVELIN_DATA;

const Radiation* Find(const std::vector<Radiation>& rows, const std::string& label)
{
  for (const Radiation& r : rows)
    if (r.label == label)
      return &r;
  return nullptr;
}

const BalanceTerm& Term(const EnergyBalance& b, const std::string& name)
{
  for (const BalanceTerm& t : b.terms)
    if (name == t.name)
      return t;
  static const BalanceTerm none{"none", NAN, NAN};
  ADD_FAILURE() << name << " is no term";
  return none;
}

// Round binding energies, so that every figure below can be checked by hand.
struct HandScheme {
  TempDir dir;
  BindingEnergies bindings;
  std::unique_ptr<Quantities> q = std::make_unique<Quantities>();
  DecayScheme scheme;

  HandScheme()
  {
    WriteFile(dir.file("b.bnd"),
              " 52 K 30\n 52 L1 5\n 52 L2 4.5\n 52 L3 4\n 52 M1 1\n 52 N1 0.2\n");
    std::vector<std::string> problems;
    EXPECT_TRUE(bindings.Load(dir.file("b.bnd"), problems));
    q->Z = 52;
    // One EC branch to a level at 100 keV: K 0.8, L1 0.15, L2 0.01, and
    // the rest, 0.04, beyond L (three quarters M by the data's CM : CN).
    q->NumEC = 1;
    q->pEC[0] = 1;
    q->upEC[0] = 0.01;
    q->pK[0] = 0.8;
    q->upK[0] = 0.01;
    q->pL1[0] = 0.15;
    q->pL2[0] = 0.01;
    // The level's one transition, converted in K, L1 and beyond, all of
    // it accounted for: pGamma (1 + alpha) = 1.
    q->NumGamma = 1;
    q->Energy[0] = 100;
    q->uEnergy[0] = 0.1;
    q->AlphaK[0] = 0.5;
    q->uAlphaK[0] = 0.02;
    q->AlphaL1[0] = 0.2;
    q->pGamma[0] = 1 / 1.8;
    q->upGamma[0] = 0.005;
    scheme.known = scheme.hasQ = true;
    scheme.q = 500;
    scheme.uQ = 3;
    scheme.branches.push_back({true, 100, "100", 0.75});
    DecayScheme::Outer outer;
    outer.has = true;
    outer.alphaM = 0.08;
    outer.uAlphaM = 0.01;
    outer.alphaNPlus = 0.02;
    scheme.gammas.push_back(outer);
  }
};

TEST(EnergyBalance, HandWorkedScheme)
{
  HandScheme s;
  const std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {}, &s.scheme);

  // The neutrino: Q - E_level - the mean binding energy of the captured
  // orbital, 0.8 x 30 + 0.15 x 5 + 0.01 x 4.5 + 0.04 x (0.75 x 1 + 0.25 x 0.2).
  const double meanBinding = 24 + 0.75 + 0.045 + 0.04 * 0.8;
  const Radiation* nu = Find(rows, "nu EC 100");
  ASSERT_TRUE(nu != nullptr);
  EXPECT_STREQ(nu->type, kNeutrinoType);
  EXPECT_NEAR(nu->energy, 400 - meanBinding, 1e-12);
  EXPECT_EQ(nu->intensity, 1);
  EXPECT_EQ(nu->uIntensity, 0.01);
  // Q's uncertainty, and CK's, which moves captures from K to beyond L.
  EXPECT_NEAR(nu->uEnergy, std::hypot(3, (30 - 0.8) * 0.01), 1e-12);

  // The conversion beyond L: M at E - B_M1, N and beyond at E - B_N1.
  const Radiation* m = Find(rows, "CE-M G1");
  const Radiation* n = Find(rows, "CE-N+ G1");
  ASSERT_TRUE(m != nullptr && n != nullptr);
  EXPECT_EQ(m->energy, 99);
  EXPECT_NEAR(n->energy, 99.8, 1e-12);
  EXPECT_NEAR(m->intensity, 0.08 / 1.8, 1e-15);
  EXPECT_NEAR(m->uIntensity, std::hypot(0.005 * 0.08, 0.01 / 1.8), 1e-15);

  const EnergyBalance b = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  ASSERT_TRUE(b.computed) << b.why;
  // The relaxation: capture's mean binding plus each conversion
  // vacancy's, (0.5 x 30 + 0.2 x 5 + 0.08 x 1 + 0.02 x 0.2) / 1.8.
  const double fromConversion = (15 + 1 + 0.08 + 0.004) / 1.8;
  EXPECT_NEAR(Term(b, "relaxation").value, meanBinding + fromConversion, 1e-12);
  EXPECT_NEAR(Term(b, "relaxation_rest").value, meanBinding + fromConversion, 1e-12)
      << "no line energies: nothing resolved";
  // All of Q is accounted for: the level's energy by its transition, the
  // rest by the neutrino and the capture's relaxation.
  EXPECT_NEAR(b.sum, 500, 1e-9);
  EXPECT_EQ(b.effective, 500);
  EXPECT_NEAR(b.missing, 0, 1e-9);
  EXPECT_NEAR(b.ratio, 1, 1e-12);
  EXPECT_FALSE(b.open);
  // Q cancels from the missing energy (every decay feeds the level); what
  // is left: pEC by what its neutrino and relaxation carry (Q - E_level),
  // pGamma by E (1 + alpha), E by pGamma (1 + alpha), each alpha by pGamma E.
  const double pg = 1 / 1.8;
  const double expected =
      std::sqrt(std::pow(0.01 * 400, 2) + std::pow(0.005 * 180, 2) + std::pow(0.1 * pg * 1.8, 2) +
                std::pow(0.02 * pg * 100, 2) + std::pow(0.01 * pg * 100, 2));
  EXPECT_NEAR(b.uMissing, expected, 1e-12);
}

// A transition left out of the scheme shows as missing energy: beyond
// 2 u and 1 %, the balance is open and warned about; with delayed
// particles it is reported apart instead.
TEST(EnergyBalance, MissingTransitionOpensTheBalance)
{
  HandScheme s;
  s.q->pGamma[0] /= 2;  // half the level's decays lost
  std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {}, &s.scheme);
  EnergyBalance b = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  ASSERT_TRUE(b.computed);
  EXPECT_NEAR(b.missing, 50, 1e-9);
  EXPECT_TRUE(b.open);
  EXPECT_NE(
      BalanceWarning(b).find("energy balance open: 50(5) keV per decay missing of 500(3) keV"),
      std::string::npos)
      << BalanceWarning(b);
  s.scheme.delayedParticles = true;
  b = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  EXPECT_TRUE(b.computed && b.delayedParticles);
  EXPECT_FALSE(b.open);
}

// A beta+ branch: its positrons at EAV, the photons, and the neutrino with
// what the positron leaves of Q - E_level - 2 m_e c^2; no Q, no neutrino
// and no balance.
TEST(EnergyBalance, BetaPlusNeutrinoAndNoQ)
{
  HandScheme s;
  s.q->NumEC = 0;
  s.q->NumGamma = 0;
  s.scheme.q = 2000;
  BetaPlusFeeding feeding;
  feeding.intensity = 0.5;
  feeding.hasMeanEnergy = true;
  feeding.meanEnergy = 400;
  feeding.uMeanEnergy = 2;
  feeding.level = "0";
  feeding.hasLevelEnergy = true;
  std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {feeding}, &s.scheme);
  const Radiation* nu = Find(rows, "nu B+ 0");
  ASSERT_TRUE(nu != nullptr);
  EXPECT_NEAR(nu->energy, 2000 - 2 * kElectronRestKev - 400, 1e-9);
  EXPECT_NEAR(nu->uEnergy, std::hypot(3, 2), 1e-12);
  s.scheme.branching = 0.5;
  EnergyBalance b = BalanceOf(*s.q, rows, {feeding}, s.scheme, {}, &s.bindings);
  ASSERT_TRUE(b.computed);
  EXPECT_NEAR(b.missing, 0, 1e-9) << "positron, photons and neutrino carry the branch's energy";

  s.scheme.hasQ = false;
  rows = RadiationsOf(*s.q, {}, &s.bindings, {feeding}, &s.scheme);
  EXPECT_TRUE(Find(rows, "nu B+ 0") == nullptr);
  b = BalanceOf(*s.q, rows, {feeding}, s.scheme, {}, &s.bindings);
  EXPECT_FALSE(b.computed);
  EXPECT_NE(b.why.find("no Q-value"), std::string::npos) << b.why;
}

// An input as the data give it, feeding one slot (or two) of the calculation.
unc::InputRef Feeding(const char* name, double value, double u,
                      std::vector<std::pair<double (Quantities::*)[kMaxEntries], double>> feeds,
                      int row = 0)
{
  unc::InputRef input{name, nullptr, nullptr, nullptr, nullptr, 0, unc::InputRange::NonNegative};
  input.ownValue = value;
  input.ownUncertainty = u;
  for (const auto& feed : feeds)
    input.feeds.push_back(unc::InputFeed{nullptr, feed.first, row, feed.second});
  return input;
}

// BR as an input of the data feeds pEC and pGamma (both per decay through
// it) and the effective decay energy: in the missing energy it cancels,
// every decay's energy being counted with it; in sum and effective it
// stays, 500 u(BR). The fed slots' own uncertainties give way to BR's.
TEST(EnergyBalance, ThroughAnInputOfTheDataHandChecked)
{
  HandScheme s;
  const double pg = 1 / 1.8;
  const double uBr = 0.02;
  const std::vector<unc::InputRef> primaries = {
      Feeding("BR", 1, uBr, {{&Quantities::pEC, 1.0}, {&Quantities::pGamma, pg}})};
  auto budget = std::make_unique<unc::Budget>();
  budget->inputs = unc::InputsRead(*s.q, primaries);
  const std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {}, &s.scheme);
  EnergyBalance b = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  PropagateBalance(*s.q, {}, &s.bindings, {}, s.scheme, *budget, b);
  ASSERT_TRUE(b.computed);
  // What is left of missing: E by pGamma (1 + alpha), AlphaK and the M
  // conversion (the scheme's own input) by pGamma E; Q cancels as before.
  const double gammaSide =
      std::pow(0.1 * pg * 1.8, 2) + std::pow(0.02 * pg * 100, 2) + std::pow(0.01 * pg * 100, 2);
  EXPECT_NEAR(b.uMissing, std::sqrt(gammaSide), 1e-9);
  EXPECT_NEAR(b.uEffective, std::hypot(3, 500 * uBr), 1e-9);
  EXPECT_NEAR(b.uSum, std::sqrt(gammaSide + 9 + std::pow(500 * uBr, 2)), 1e-9);
  EXPECT_NEAR(b.uRatio, std::sqrt(gammaSide) / 500, 1e-9);
  // The gamma rays' own part: pGamma E through BR and E.
  EXPECT_NEAR(Term(b, "gamma").uncertainty, std::hypot(uBr * pg * 100, 0.1 * pg), 1e-9);
}

// Two branches, to the level at 100 keV and to the ground state, whose
// feedings make up every decay: taken as a closed set, the feeding moved
// from one to the other changes the missing energy only by the level's
// 100 keV, u^2 = u(T)^2 (400 - 500)^2 for the feedings, against
// u(T)^2 (400^2 + 500^2) as independent inputs.
TEST(EnergyBalance, ClosedFeedingsShrinkTheMissingEnergysUncertainty)
{
  HandScheme s;
  const double uT = 0.03, pg = 0.6 / 1.8;
  s.q->NumEC = 2;
  s.q->pEC[0] = 0.6;
  s.q->pEC[1] = 0.4;
  s.q->pK[1] = 0.8;
  s.q->pL1[1] = 0.2;
  s.q->pGamma[0] = pg;
  s.scheme.branches.push_back({true, 0, "0", 0.75});
  const std::vector<unc::InputRef> primaries = {
      Feeding("T[0]", 0.6, uT, {{&Quantities::pEC, 1.0}}, 0),
      Feeding("T[1]", 0.4, uT, {{&Quantities::pEC, 1.0}}, 1)};
  auto budget = std::make_unique<unc::Budget>();
  budget->inputs = unc::InputsRead(*s.q, primaries);
  const std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {}, &s.scheme);
  EnergyBalance independent = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  PropagateBalance(*s.q, {}, &s.bindings, {}, s.scheme, *budget, independent);
  budget->groups = unc::CorrelatedGroups(*s.q, budget->inputs, nullptr,
                                         {unc::InputSet{"branch feedings", {0, 1}, 1}});
  ASSERT_EQ(budget->groups.size(), 1u);
  EnergyBalance closed = BalanceOf(*s.q, rows, {}, s.scheme, {}, &s.bindings);
  PropagateBalance(*s.q, {}, &s.bindings, {}, s.scheme, *budget, closed);
  ASSERT_TRUE(closed.computed);
  EXPECT_NEAR(closed.missing, 0, 1e-9);
  const double gammaSide = std::pow(0.1 * pg * 1.8, 2) + std::pow(0.02 * pg * 100, 2) +
                           std::pow(0.01 * pg * 100, 2) + std::pow(0.005 * 180, 2);
  EXPECT_NEAR(independent.uMissing * independent.uMissing,
              gammaSide + uT * uT * (400 * 400 + 500 * 500), 1e-9);
  EXPECT_NEAR(closed.uMissing * closed.uMissing, gammaSide + uT * uT * 100 * 100, 1e-9);
  // Each branch's neutrinos and relaxation alone: the closed set makes
  // them move against each other, so the neutrinos' part shrinks too.
  EXPECT_LT(Term(closed, "neutrino").uncertainty, Term(independent, "neutrino").uncertainty);
}

// An EC+beta+ branch whose feeding T and capture share rho are inputs of
// the data: IB = T (1 - rho) moves with them, by 1 - rho = 0.4 per T and
// by -1 per rho, in place of the uncertainty its E record states; where
// rho is no input, IB is an input of its own.
TEST(EnergyBalance, PositronFeedingMovesWithItsBranchsInputs)
{
  HandScheme s;
  s.scheme.q = 2000;
  s.q->pEC[0] = 0.6;
  BetaPlusFeeding feeding;
  feeding.intensity = 0.4;
  feeding.uIntensity = 0.05;
  feeding.hasMeanEnergy = true;
  feeding.meanEnergy = 300;
  feeding.level = "100";
  feeding.hasLevelEnergy = true;
  feeding.levelEnergy = 100;
  const std::vector<unc::InputRef> primaries = {
      Feeding("T[0]", 1, 0.02, {{&Quantities::pEC, 0.6}}),
      Feeding("rho[0]", 0.6, 0.01, {{&Quantities::pEC, 1.0}})};
  const std::vector<Radiation> rows = RadiationsOf(*s.q, {}, &s.bindings, {feeding}, &s.scheme);
  auto budget = std::make_unique<unc::Budget>();
  const struct {
    std::size_t inputs;
    double uIb;
  } kCases[] = {{2, std::hypot(0.4 * 0.02, 0.01)}, {1, 0.05}};
  for (const auto& c : kCases) {
    budget->inputs = unc::InputsRead(
        *s.q, std::vector<unc::InputRef>(primaries.begin(), primaries.begin() + c.inputs));
    EnergyBalance b = BalanceOf(*s.q, rows, {feeding}, s.scheme, {}, &s.bindings);
    PropagateBalance(*s.q, {}, &s.bindings, {feeding}, s.scheme, *budget, b);
    EXPECT_NEAR(Term(b, "annihilation").uncertainty, 2 * kElectronRestKev * c.uIb, 1e-9)
        << c.inputs;
    EXPECT_NEAR(Term(b, "beta+").uncertainty, 300 * c.uIb, 1e-9) << c.inputs;
  }
}

std::vector<std::string> Fields(const std::string& line)
{
  std::vector<std::string> parts(1);
  for (char c : line)
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  return parts;
}

// I-125 (ENSDF 2023 as shipped): the balance closes within its
// uncertainty; its nuclide file has no Q, and the table says so.
TEST(EnergyBalance, Iodine125ClosesAndItsNuclideFileSaysWhyNot)
{
  TempDir dir;
  RunResult run = RunProgram(TARVELIN_TABLE_BIN,
                             {"-s", kData + "/TARVELIN.101", "--energy-balance", "--format", "csv",
                              kData + "/ensdf/I-125.ens", kData + "/I-125.dat"},
                             dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\n") + 1),
            "file,index,nuclide,term,value,uncertainty,unit,note\n");
  double missing = NAN, uMissing = NAN, effective = NAN;
  std::string fileNote;
  std::size_t at = run.out.find('\n') + 1;
  while (at < run.out.size()) {
    const std::size_t end = run.out.find('\n', at);
    const std::vector<std::string> f = Fields(run.out.substr(at, end - at));
    at = end + 1;
    ASSERT_EQ(f.size(), 8u);
    if (f[0].find("I-125.ens") != std::string::npos && f[3] == "missing") {
      missing = std::stod(f[4]);
      uMissing = std::stod(f[5]);
      EXPECT_EQ(f[7], "closed");
    } else if (f[0].find("I-125.ens") != std::string::npos && f[3] == "effective") {
      effective = std::stod(f[4]);
    } else if (f[0].find("I-125.dat") != std::string::npos && f[3] == "balance") {
      fileNote = f[7];
    }
  }
  EXPECT_EQ(effective, 185.77) << "QP of the P record, ground state, BR 1";
  EXPECT_LE(std::fabs(missing), uMissing) << missing << " +- " << uMissing;
  EXPECT_GT(uMissing, 0);
  EXPECT_EQ(fileNote, "a nuclide file gives no Q-value");
}

// I-125's radiations beyond L and its neutrino, from the data set: MC, and
// NC + OC as N and beyond, at E_gamma - B_M1 and - B_N1 of Te (52), with
// I_gamma x alpha; the neutrino of its one branch Q - E_level - <B>.
TEST(EnergyBalance, Iodine125OuterShellsAndNeutrino)
{
  TempDir dir;
  RunResult run = RunProgram(TARVELIN_TABLE_BIN,
                             {"-s", kData + "/TARVELIN.101", "--radiations", "--format", "csv",
                              kData + "/ensdf/I-125.ens"},
                             dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  struct Row {
    const char* label;
    double energy, intensity;
  };
  // B_M1 1.006, B_N1 0.1683 (TARVELIN.BND); the neutrino's mean binding
  // over CK 0.8011, CL 0.1561 (split into L1, L2), CM 0.0349, CN 0.0079.
  const Row expected[] = {{"CE-M G1", 35.4922 - 1.006, 0.0663 * 0.386},
                          {"CE-N+ G1", 35.4922 - 0.1683, 0.0663 * (0.075 + 0.00766)}};
  int found = 0;
  double nuEnergy = 0;
  std::size_t at = 0;
  while ((at = run.out.find('\n', at)) != std::string::npos && ++at < run.out.size()) {
    const std::vector<std::string> f = Fields(run.out.substr(at, run.out.find('\n', at) - at));
    for (const Row& r : expected)
      if (f[4] == r.label) {
        ++found;
        EXPECT_NEAR(std::stod(f[5]), r.energy, 1e-9) << r.label;
        EXPECT_NEAR(std::stod(f[9]), r.intensity, 5e-6) << r.label << ": within rounding";
      }
    if (f[4] == "nu EC 35.4922")
      nuEnergy = std::stod(f[5]);
  }
  EXPECT_EQ(found, 2);
  // Between all captures from K (B_K 31.81) and all from L1 (4.94).
  EXPECT_GT(nuEnergy, 185.77 - 35.4922 - 31.8138);
  EXPECT_LT(nuEnergy, 185.77 - 35.4922 - 0.8 * 31.8138);
}

// The balance of a file's data sets as CSV: term -> (value, uncertainty),
// of the first data set.
std::map<std::string, std::pair<double, double>> BalanceTable(const std::string& file,
                                                              bool independent)
{
  TempDir dir;
  std::vector<std::string> args = {
      "-s", kData + "/TARVELIN.101", "--energy-balance", "--format", "csv", file};
  if (independent)
    args.insert(args.begin(), "--independent");
  const RunResult run = RunProgram(TARVELIN_TABLE_BIN, args, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::pair<double, double>> terms;
  std::size_t at = run.out.find('\n') + 1;
  while (at > 0 && at < run.out.size()) {
    const std::size_t end = run.out.find('\n', at);
    const std::vector<std::string> f = Fields(run.out.substr(at, end - at));
    at = end + 1;
    if (f.size() == 8 && f[1] == "0" && !f[4].empty())
      terms[f[3]] = {std::stod(f[4]), std::stod(f[5])};
  }
  return terms;
}

// Through the inputs of the data and their closed sets, as the results:
// the Tl-201-like branches (no gamma records, so their levels' energy is
// missing) lose most of u(missing) with their feedings closed, and the
// gap, hidden as independent inputs, shows; I-125 still closes.
TEST(EnergyBalance, ClosedSetsOfTheDataInTheBalance)
{
  const struct {
    std::string file;
    double shrinksBelow;  // u(missing) with the closed sets / as independent
    bool closes;
  } kCases[] = {
      {kData + "/ensdf/I-125.ens", 1, true},
      {std::string(TARVELIN_FIXTURES) + "/ensdf_closed_feedings_201tl.ens", 0.05, false},
  };
  for (const auto& c : kCases) {
    auto closed = BalanceTable(c.file, false);
    auto independent = BalanceTable(c.file, true);
    ASSERT_EQ(closed.count("missing"), 1u) << c.file;
    const double u = closed["missing"].second, uIndependent = independent["missing"].second;
    EXPECT_GT(u, 0) << c.file;
    EXPECT_LT(u, c.shrinksBelow * uIndependent) << c.file;
    EXPECT_EQ(std::fabs(closed["missing"].first) <= 2 * u, c.closes) << c.file << ": " << u;
    EXPECT_LE(std::fabs(independent["missing"].first), 2 * uIndependent) << c.file;
    EXPECT_EQ(closed["effective"], independent["effective"]) << "Q and BR: no set among them";
    // The X-ray lines' part takes the results' sensitivities, which a run
    // without --budget keeps too (it keeps no budget terms).
    EXPECT_GT(closed["relaxation_xray"].second, 0) << c.file;
    EXPECT_GT(closed["relaxation_k_auger"].second, 0) << c.file;
  }
}

TEST(EnergyBalance, CsvTableIsOneTable)
{
  TempDir dir;
  for (const char* other : {"--radiations", "--budget", "--correlations"}) {
    RunResult run = RunProgram(TARVELIN_TABLE_BIN,
                               {"-s", kData + "/TARVELIN.101", "--energy-balance", other,
                                "--format", "csv", kData + "/ensdf/I-125.ens"},
                               dir.path());
    EXPECT_EQ(run.status, 2) << other;
    EXPECT_NE(run.err.find("each make a CSV table of their own"), std::string::npos) << run.err;
  }
}

}  // namespace
