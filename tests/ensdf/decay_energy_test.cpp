// What the radiation list and the energy balance read of a data set: the
// P record's QP and DQP and level, BR, the levels of the branches, the
// capture's M share, the forbiddenness of a beta+ branch, and the
// conversion beyond L ("+" keys, or what CC leaves beyond K and L).
#include <gtest/gtest.h>

#include <string>

#include "cards.h"
#include "ensdf.h"

using ensdftest::Card;

namespace {

TEST(EnsdfDecayEnergy, QLevelsAndOuterShells)
{
  const std::string text =
      Card(" 99TC    99MO B+ DECAY") +
      Card(" 99MO  P 142.6", {{40, "6.0 H"}, {65, "1357.2"}, {75, "9"}}) +
      Card(" 99TC  N 1.0         1.0       0.5     1 1.0") + Card(" 99TC  L 140.5") +
      Card(" 99TC  E", {{22, "10"}, {30, "1"}, {32, "90"}, {40, "2"}, {78, "1U"}}) +
      Card(" 99TC2 E CK=0.8$CL=0.1$CM=0.06$CN+=0.02") +
      Card(" 99TC  G 140.5     1 100   3 M1", {{56, "0.12"}, {63, "2"}}) +
      Card(" 99TC2 G KC=0.1$LC=0.012$MC=0.002$NC+=0.0005") +
      Card(" 99TC  G 40.5      1 10    3 M1", {{56, "1.5"}, {63, "2"}}) +
      Card(" 99TC2 G KC=1.2$LC=0.2") + Card("");
  EnsdfFile file = ensdftest::Read(text);
  ASSERT_EQ(file.dataSets.size(), 1u);
  const EnsdfDataSet& set = file.dataSets[0];
  EXPECT_TRUE(set.hasQ);
  EXPECT_EQ(set.q, 1357.2);
  EXPECT_NEAR(set.uQ, 0.9, 1e-12);
  EXPECT_EQ(set.parentLevelEnergy, 142.6);
  EXPECT_EQ(set.branching, 0.5);
  EXPECT_EQ(set.massNumber, 99);
  ASSERT_EQ(set.branches.size(), 1u);
  EXPECT_TRUE(set.branches[0].hasLevelEnergy);
  EXPECT_EQ(set.branches[0].levelEnergy, 140.5);
  EXPECT_NEAR(set.branches[0].shareM, 0.75, 1e-12);
  ASSERT_EQ(set.betaPlus.size(), 1u);
  EXPECT_EQ(set.betaPlus[0].uniqueOrder, 1);
  EXPECT_EQ(set.betaPlus[0].levelEnergy, 140.5);
  ASSERT_EQ(set.gammas.size(), 2u);
  const EnsdfGamma& g = set.gammas[0];
  EXPECT_TRUE(g.hasOuter && !g.outerFromTotal && !g.mIsMPlus);
  EXPECT_EQ(g.alphaM, 0.002);
  EXPECT_EQ(g.alphaNPlus, 0.0005);
  EXPECT_EQ(g.levelEnergy, 140.5);
  // The second gives CC, K and L alone: what CC leaves is M and beyond.
  const EnsdfGamma& h = set.gammas[1];
  EXPECT_TRUE(h.hasOuter && h.outerFromTotal && h.mIsMPlus);
  EXPECT_NEAR(h.alphaM, 1.5 - h.AlphaK - h.AlphaL1 - h.AlphaL2 - h.AlphaL3, 1e-12);
}

// No QP, or a parent level that is no number: no Q for the balance.
TEST(EnsdfDecayEnergy, NoQ)
{
  const std::string cards[] = {Card(" 55FE  P 0.0         3/2-              2.747 Y   8"),
                               Card(" 55FE  P 0.0+X       3/2-", {{65, "231.21"}})};
  for (const std::string& p : cards) {
    const std::string text = Card(" 55MN    55FE EC DECAY (2.747 Y)") + p +
                             Card(" 55MN  N 1.0         1.0       1         1.0") +
                             Card(" 55MN  L 0") + Card(" 55MN  E", {{32, "100"}}) +
                             Card(" 55MN2 E CK=0.88$CL=0.1$CM+=0.02") + Card("");
    EnsdfFile file = ensdftest::Read(text);
    ASSERT_EQ(file.dataSets.size(), 1u);
    const EnsdfDataSet& set = file.dataSets[0];
    EXPECT_FALSE(set.hasQ && set.parentLevelKnown) << p;
    EXPECT_EQ(set.branches.at(0).shareM, 1) << "CM+ is all beyond L";
  }
}

}  // namespace
