// The radiation list: the binding energies as their source gives them, the
// rows of I-125 from its nuclide file and from its ENSDF data set, and the
// CSV table with its usage rule.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "energies.h"
#include "quantity_list.h"
#include "radiations.h"
#include "run.h"
#include "shipped.h"

using namespace table;
using namespace testsupport;

namespace {

const std::string kData = TARVELIN_DATA;

// Values of xraylib 4.0.0's EdgeEnergy (keV), the file's source, as it
// gives them; a subshell it has no energy for is not in the file.
TEST(BindingEnergies, ShippedFileGivesTheSourcesValues)
{
  struct Case {
    int z;
    const char* shell;
    double energy;  // < 0: no row
  };
  const Case cases[] = {
      {6, "K", 0.2838},    {6, "L2", 0.0064},  {6, "M1", -1},      {26, "K", 7.112},
      {26, "L3", 0.7081},  {26, "M5", 0.0036}, {26, "N1", -1},     {52, "K", 31.8138},
      {52, "L1", 4.9392},  {52, "L2", 4.612},  {52, "L3", 4.3414}, {52, "M1", 1.006},
      {52, "M5", 0.5721},  {52, "N1", 0.1683}, {82, "K", 88.0045}, {82, "L1", 15.8608},
      {82, "L3", 13.0352}, {82, "N1", 0.8936}, {98, "K", 134.939}, {98, "L2", 25.108},
      {98, "M5", 4.247},   {98, "N1", 1.813},  {5, "K", -1},       {99, "K", -1},
  };
  BindingEnergies bindings;
  std::vector<std::string> problems;
  ASSERT_TRUE(bindings.Load(kData + "/TARVELIN.BND", problems));
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
  for (const Case& c : cases) {
    double energy = -1;
    EXPECT_EQ(bindings.Of(c.z, c.shell, energy), c.energy >= 0) << c.z << " " << c.shell;
    if (c.energy >= 0) {
      EXPECT_EQ(energy, c.energy) << c.z << " " << c.shell;
    }
  }
  double unused = 0;
  EXPECT_FALSE(bindings.Of(52, "Q9", unused));
}

TEST(BindingEnergies, FaultyRowsAreNamedAndPassedOver)
{
  TempDir dir;
  WriteFile(dir.file("b.bnd"),
            "; comment\n 30 K 9.6586 ; trailing\n 30 L9 1\n 30 L1 x\n Zn L2 1\n 30 L3 1 2\n"
            " 30 L1 1.1962\n");
  BindingEnergies bindings;
  std::vector<std::string> problems;
  ASSERT_TRUE(bindings.Load(dir.file("b.bnd"), problems));
  ASSERT_EQ(problems.size(), 4u);
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_NE(problems[i].find(", line " + std::to_string(3 + i) + ": "), std::string::npos)
        << problems[i];
  EXPECT_NE(problems[0].find("\"30 L9 1\" is not \"Z shell energy\""), std::string::npos);
  double energy = 0;
  EXPECT_TRUE(bindings.Of(30, "K", energy));
  EXPECT_EQ(energy, 9.6586);
  EXPECT_TRUE(bindings.Of(30, "L1", energy));
  EXPECT_EQ(energy, 1.1962);
  EXPECT_FALSE(bindings.Of(30, "L3", energy));
  EXPECT_FALSE(BindingEnergies().Load(dir.file("none.bnd"), problems));
}

const Radiation* Find(const std::vector<Radiation>& rows, const std::string& label)
{
  for (const Radiation& r : rows)
    if (r.label == label)
      return &r;
  return nullptr;
}

// I-125's 35.49 keV transition in Te: the gamma ray, its conversion lines at
// E_gamma - B, with pGamma x alpha and first-order uncertainties, and the
// X-ray lines and Auger groups with the results' numbers.
TEST(Radiations, Iodine125FromItsNuclideFile)
{
  std::unique_ptr<Quantities> owner = ReadShipped("I-125.dat");
  Quantities& q = *owner;
  Calculate(q);
  LineEnergies lines;
  BindingEnergies bindings;
  std::vector<std::string> problems;
  ASSERT_TRUE(lines.Load(kData + "/TARVELIN.LIN", problems));
  ASSERT_TRUE(bindings.Load(kData + "/TARVELIN.BND", problems));
  const std::vector<Energy> energies = EnergiesOf(q, lines, problems);
  const std::vector<Radiation> rows = RadiationsOf(q, energies, &bindings);

  const Radiation* gamma = Find(rows, "G1");
  ASSERT_TRUE(gamma != nullptr);
  EXPECT_STREQ(gamma->type, kGammaType);
  EXPECT_EQ(gamma->energy, 35.4922);
  EXPECT_EQ(gamma->uEnergy, 0.0005);
  EXPECT_EQ(gamma->intensity, 0.0663);
  EXPECT_DOUBLE_EQ(gamma->energyPerDecay, 0.0663 * 35.4922);
  EXPECT_NEAR(gamma->uEnergyPerDecay, std::hypot(0.0006 * 35.4922, 0.0663 * 0.0005), 1e-15);

  struct Line {
    const char* label;
    double binding, alpha, uAlpha;
  };
  const Line conversion[] = {{"CE-K G1", 31.8138, 11.70, 0.17},
                             {"CE-L1 G1", 4.9392, 1.72, 0.11},
                             {"CE-L2 G1", 4.612, 0.153, 0.046},
                             {"CE-L3 G1", 4.3414, 0.038, 0.019}};
  for (const Line& l : conversion) {
    const Radiation* ce = Find(rows, l.label);
    ASSERT_TRUE(ce != nullptr) << l.label;
    EXPECT_STREQ(ce->type, kConversionType);
    EXPECT_NEAR(ce->energy, 35.4922 - l.binding, 1e-12) << l.label;
    EXPECT_EQ(ce->uEnergy, 0.0005) << "the gamma ray's alone";
    EXPECT_DOUBLE_EQ(ce->intensity, 0.0663 * l.alpha) << l.label;
    EXPECT_NEAR(ce->uIntensity, std::hypot(0.0006 * l.alpha, 0.0663 * l.uAlpha), 1e-15) << l.label;
  }
  EXPECT_NEAR(Find(rows, "CE-K G1")->energy, 3.68, 0.005);
  EXPECT_GE(Find(rows, "CE-L1 G1")->energy, 30.55);
  EXPECT_LE(Find(rows, "CE-L3 G1")->energy, 31.16);

  const Radiation* ka1 = Find(rows, "pKAlpha1");
  ASSERT_TRUE(ka1 != nullptr);
  EXPECT_STREQ(ka1->type, kXrayType);
  EXPECT_EQ(ka1->intensity, q.pKAlpha1);
  EXPECT_EQ(ka1->uIntensity, q.upKAlpha1);
  EXPECT_EQ(ka1->energy, 27.4724);
  EXPECT_EQ(ka1->uEnergy, 0) << "line energies are taken as exact";
  EXPECT_TRUE(Find(rows, "pKAlpha") == nullptr) << "groups of lines are not rows again";
  EXPECT_TRUE(Find(rows, "pL1P23") == nullptr) << "Te has no P electrons";
  const Radiation* kll = Find(rows, "pKLL");
  ASSERT_TRUE(kll != nullptr);
  EXPECT_STREQ(kll->type, kAugerType);
  EXPECT_FALSE(kll->hasEnergy);
  EXPECT_TRUE(kll->hasRange && kll->low < kll->high);
  EXPECT_EQ(kll->intensity, q.pKLL);

  // Without binding energies the conversion lines keep their intensities.
  const std::vector<Radiation> withoutBindings = RadiationsOf(q, energies, nullptr);
  const Radiation* bare = Find(withoutBindings, "CE-K G1");
  ASSERT_TRUE(bare != nullptr);
  EXPECT_FALSE(bare->hasEnergy);
  EXPECT_DOUBLE_EQ(bare->intensity, 0.0663 * 11.70);
}

// Every field, the empty ones at the end too.
std::vector<std::string> Split(const std::string& text, char by)
{
  std::vector<std::string> parts(1);
  for (char c : text)
    if (c == by)
      parts.emplace_back();
    else
      parts.back() += c;
  return parts;
}

// The ENSDF data set through the program: the CSV table of radiations
// under its documented header, the 35.49 keV gamma ray and its K
// conversion line; with --budget or --mc a usage error in CSV.
TEST(Radiations, CsvTableOfTheEnsdfDataSet)
{
  TempDir dir;
  RunResult run = RunProgram(TARVELIN_TABLE_BIN,
                             {"-s", kData + "/TARVELIN.101", "--radiations", "--format", "csv",
                              kData + "/ensdf/I-125.ens"},
                             dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = Split(run.out, '\n');
  ASSERT_TRUE(lines.back().empty()) << "the last row ends in a line feed";
  lines.pop_back();
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0],
            "file,index,nuclide,type,label,energy,energy_uncertainty,energy_low,energy_high,"
            "intensity,intensity_uncertainty,energy_per_decay,energy_per_decay_uncertainty,unit");
  double gammaEnergy = 0, gammaIntensity = 0, ceEnergy = 0, ceIntensity = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f = Split(lines[i], ',');
    ASSERT_EQ(f.size(), 14u) << lines[i];
    if (f[4] == "G1") {
      gammaEnergy = std::stod(f[5]);
      gammaIntensity = std::stod(f[9]);
    } else if (f[4] == "CE-K G1") {
      ceEnergy = std::stod(f[5]);
      ceIntensity = std::stod(f[9]);
    }
  }
  EXPECT_NEAR(gammaEnergy, 35.49, 0.005);
  EXPECT_NEAR(ceEnergy, gammaEnergy - 31.8138, 1e-9);
  EXPECT_GT(ceIntensity, 10 * gammaIntensity) << "alpha_K of some 12";

  for (const char* other : {"--budget", "--mc=1000"}) {
    RunResult refused = RunProgram(TARVELIN_TABLE_BIN,
                                   {"-s", kData + "/TARVELIN.101", "--radiations", other,
                                    "--format", "csv", kData + "/I-125.dat"},
                                   dir.path());
    EXPECT_EQ(refused.status, 2) << other;
    EXPECT_NE(refused.err.find("--radiations and "), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
  }
}

// Na-22 (ENSDF 2023): IB 0.055(14) and 89.90(9) per 100 decays, NB and BR
// 1: a beta+ row per E record, with its intensity and EAV as its energy,
// and the annihilation photons 2 x sum IB at the electron's rest energy.
TEST(Radiations, BetaPlusAndAnnihilationOfAnEnsdfDataSet)
{
  TempDir dir;
  RunResult run = RunProgram(TARVELIN_TABLE_BIN,
                             {"-s", kData + "/TARVELIN.101", "--radiations", "--format", "csv",
                              std::string(TARVELIN_FIXTURES) + "/ensdf_betaplus_22na.ens"},
                             dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::vector<std::string>> beta, annihilation;
  for (const std::string& line : Split(run.out, '\n')) {
    std::vector<std::string> f = Split(line, ',');
    if (f.size() == 14 && f[3] == "beta+")
      beta.push_back(f);
    if (f.size() == 14 && f[3] == "annihilation")
      annihilation.push_back(f);
  }
  ASSERT_EQ(beta.size(), 2u);
  EXPECT_EQ(beta[0][4], "B+ 0");
  EXPECT_EQ(beta[1][4], "B+ 1274.53");
  EXPECT_DOUBLE_EQ(std::stod(beta[1][9]), 0.8990);
  EXPECT_DOUBLE_EQ(std::stod(beta[1][10]), 0.0009);
  // EAV=216.012 76 of the E record's continuation, as the mean energy.
  EXPECT_EQ(std::stod(beta[1][5]), 216.012);
  EXPECT_EQ(std::stod(beta[1][6]), 0.076);
  EXPECT_DOUBLE_EQ(std::stod(beta[1][11]), 0.8990 * 216.012);
  EXPECT_NEAR(std::stod(beta[1][12]), std::hypot(0.0009 * 216.012, 0.8990 * 0.076), 1e-12);
  ASSERT_EQ(annihilation.size(), 1u);
  const std::vector<std::string>& a = annihilation[0];
  EXPECT_EQ(std::stod(a[5]), 510.99895);
  EXPECT_DOUBLE_EQ(std::stod(a[9]), 2 * (0.00055 + 0.8990));
  EXPECT_NEAR(std::stod(a[10]), 2 * std::hypot(0.00014, 0.0009), 1e-15);
  EXPECT_DOUBLE_EQ(std::stod(a[11]), 2 * (0.00055 + 0.8990) * 510.99895);
}

}  // namespace
