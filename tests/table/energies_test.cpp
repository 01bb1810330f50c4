// Line energies: the file's rows, the weighted mean and range of a group,
// and the group lists against the sums the calculation forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core.h"
#include "energies.h"
#include "quantity_list.h"
#include "run.h"
#include "shipped.h"

using namespace table;
using namespace testsupport;

namespace {

Quantities q{};

double& Value(const std::string& name)
{
  return q.*Results()[static_cast<std::size_t>(ResultIndex(name))].value;
}

const Energy& EnergyOf(const std::vector<Energy>& energies, const std::string& name)
{
  return energies[static_cast<std::size_t>(ResultIndex(name))];
}

TEST(LineEnergies, RowsAreReadAndFaultyRowsNamed)
{
  TempDir dir;
  WriteFile(dir.file("e.lin"),
            "; comment\n"
            " 30 pKAlpha1 8.6389 8.6389 8.6389\n"
            " 30 pKAlpha2 8.6158 8.6158 8.6158 ; trailing comment\n"
            " 30 pKLL - 7.27 7.62\n"
            " 30 pNoSuch 1 1 1\n"
            " 30 pKBeta1 9.57\n"
            " 30 pKBeta2 x 1 2\n"
            " 30 pL3M5 1.0116 1.2 1.1\n"
            " Zn pL3M4 1 1 1\n"
            " 31 pKAlpha1 1.5e0 1.5 1.5\n");
  LineEnergies lines;
  std::vector<std::string> problems;
  ASSERT_TRUE(lines.Load(dir.file("e.lin"), problems));
  ASSERT_EQ(problems.size(), 1u) << "a row without an atomic number, at once";
  EXPECT_NE(problems[0].find(", line 9: \"Zn pL3M4 1 1 1\" is not read"), std::string::npos)
      << problems[0];
  problems.clear();
  const std::vector<Energy>& zn = lines.Element(30, problems);
  ASSERT_EQ(problems.size(), 4u) << "the rows of Z 30, when it is used";
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_NE(problems[i].find(", line " + std::to_string(5 + i) + ": "), std::string::npos)
        << problems[i];
  EXPECT_NE(problems[1].find("\"30 pKBeta1 9.57\" is not \"Z name energy low high\""),
            std::string::npos);
  const Energy& a1 = zn[static_cast<std::size_t>(ResultIndex("pKAlpha1"))];
  EXPECT_TRUE(a1.known && a1.hasMean);
  EXPECT_EQ(a1.mean, 8.6389);
  const Energy& kll = zn[static_cast<std::size_t>(ResultIndex("pKLL"))];
  EXPECT_TRUE(kll.known);
  EXPECT_FALSE(kll.hasMean);
  EXPECT_EQ(kll.low, 7.27);
  EXPECT_EQ(kll.high, 7.62);
  EXPECT_FALSE(zn[static_cast<std::size_t>(ResultIndex("pKBeta1"))].known);
  problems.clear();
  lines.Element(30, problems);
  EXPECT_TRUE(problems.empty()) << "said once";
  EXPECT_EQ(lines.Element(31, problems)[static_cast<std::size_t>(ResultIndex("pKAlpha1"))].mean,
            1.5);
  EXPECT_FALSE(
      lines.Element(32, problems)[static_cast<std::size_t>(ResultIndex("pKAlpha1"))].known);
  EXPECT_FALSE(LineEnergies().Load(dir.file("none.lin"), problems));
}

// A group's energy is its members' mean weighted by their probabilities,
// over the members that have an energy; its range spans theirs.
TEST(LineEnergies, GroupIsTheProbabilityWeightedMeanOfItsMembers)
{
  TempDir dir;
  WriteFile(dir.file("e.lin"),
            " 30 pKAlpha1 8.6 8.6 8.6\n 30 pKAlpha2 8.5 8.5 8.5\n 30 pKBeta1 9.5 9.4 9.6\n"
            " 30 pKLL - 7.2 7.6\n 30 pKLX - 8.0 8.5\n 30 pKXY - 9.0 9.6\n"
            " 30 pL3M5 1.0 1.0 1.0\n 30 pL3M4 0.9 0.9 0.9\n");
  LineEnergies lines;
  std::vector<std::string> problems;
  ASSERT_TRUE(lines.Load(dir.file("e.lin"), problems));
  q = Quantities{};
  q.Z = 30;
  Value("pKAlpha1") = 0.3;
  Value("pKAlpha2") = 0.1;
  Value("pKBeta1") = 0.2;
  Value("pL3M5") = 0;  // no weight: the mean is the other member's
  Value("pL3M4") = 0.05;
  std::vector<Energy> e = EnergiesOf(q, lines, problems);
  EXPECT_DOUBLE_EQ(EnergyOf(e, "pKAlpha").mean, (0.3 * 8.6 + 0.1 * 8.5) / 0.4);
  EXPECT_EQ(EnergyOf(e, "pKAlpha").low, 8.5);
  EXPECT_EQ(EnergyOf(e, "pKAlpha").high, 8.6);
  EXPECT_DOUBLE_EQ(EnergyOf(e, "pXK").mean, (0.3 * 8.6 + 0.1 * 8.5 + 0.2 * 9.5) / 0.6);
  EXPECT_EQ(EnergyOf(e, "pXK").high, 9.6);
  EXPECT_EQ(EnergyOf(e, "pKBeta").mean, 9.5);  // pKBeta2 has no energy
  EXPECT_EQ(EnergyOf(e, "pXLAlpha").mean, 0.9);
  EXPECT_EQ(EnergyOf(e, "pXLAlpha").low, 0.9);
  EXPECT_EQ(EnergyOf(e, "pXLAlpha").high, 1.0);
  EXPECT_FALSE(EnergyOf(e, "pEAK").hasMean);
  EXPECT_EQ(EnergyOf(e, "pEAK").low, 7.2);
  EXPECT_EQ(EnergyOf(e, "pEAK").high, 9.6);
  EXPECT_FALSE(EnergyOf(e, "NK").known);
  EXPECT_FALSE(EnergyOf(e, "pXLEta").known);  // no member with an energy
}

// The L groups are the calculation's sums of the lines listed for them, in
// that order, to the last bit; the K groups and the totals add up within
// rounding.
TEST(LineEnergies, GroupMembersAreTheLinesTheCalculationAdds)
{
  q = *ReadShipped("I-125.dat");
  Calculate(q);
  for (const auto& group : GroupMembers()) {
    double sum = 0;
    for (const std::string& member : group.second)
      sum = sum + Value(member);
    const std::string& name = group.first;
    if (name == "pXLAlpha" || name == "pXLBeta" || name == "pXLGamma" || name == "pXLEta" ||
        name == "pXLl") {
      EXPECT_EQ(sum, Value(name)) << name;
    } else if (name == "pXK" || name == "pKAlpha" || name == "pKBeta" || name == "pEAK") {
      EXPECT_NEAR(sum, Value(name), 1e-12 * Value(name)) << name;
    }
  }
}

}  // namespace
