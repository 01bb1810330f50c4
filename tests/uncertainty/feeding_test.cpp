// Inputs as the data give them, each feeding slots of the calculation: the
// list they make with the slots they leave, and the Monte Carlo's draws of
// them (each trial from the values read, to first order in the feeds).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "deviates.h"
#include "draws.h"
#include "inputs.h"

namespace {

unc::InputRef Feeding(const char* name, double value, double u, std::vector<unc::InputFeed> feeds)
{
  unc::InputRef input{name, nullptr, nullptr, nullptr, nullptr, 0, unc::InputRange::NonNegative};
  input.feeds = std::move(feeds);
  input.ownValue = value;
  input.ownUncertainty = u;
  return input;
}

// Two inputs feed pEC[0], one of them pK[0] too, a third feeds nothing.
std::vector<unc::InputRef> Primaries()
{
  return {Feeding("T", 100, 10, {{nullptr, &Quantities::pEC, 0, 0.01}}),
          Feeding("BR", 1, 0.1,
                  {{nullptr, &Quantities::pEC, 0, 1}, {nullptr, &Quantities::pK, 0, 0.5}}),
          Feeding("rest", 0.05, 0.01, {})};
}

TEST(FeedingInputs, FedSlotsLeaveTheListOthersStay)
{
  auto q = cases::WorkedExample();
  const std::vector<unc::InputRef> slots = unc::InputsRead(*q);
  const std::vector<unc::InputRef> inputs = unc::InputsRead(*q, Primaries());
  ASSERT_EQ(inputs.size(), slots.size() + 3 - 2);
  EXPECT_EQ(inputs[0].name, "T");
  EXPECT_EQ(inputs[2].name, "rest");
  for (const unc::InputRef& input : inputs) {
    EXPECT_NE(input.name, "pEC[0]");
    EXPECT_NE(input.name, "pK[0]");
  }
  EXPECT_EQ(inputs[3].name, "pL1[0]");
  EXPECT_FALSE(unc::IsSlot(inputs[2]));  // a member with no feeds is no slot either
  EXPECT_TRUE(unc::IsSlot(inputs[3]));
  EXPECT_EQ(unc::InputsRead(*q, {}).size(), slots.size());
}

// Each trial sets the fed slots from their values read plus every feeding
// input's partial x (draw - value): nothing carries over from trial to trial.
TEST(FeedingInputs, DrawsMoveTheirSlotsFromTheValuesRead)
{
  auto q = cases::WorkedExample();
  const std::vector<unc::InputRef> inputs = unc::InputsRead(*q, Primaries());
  auto work = std::make_unique<Quantities>(*q);
  unc::DrawPlan plan;
  std::string error;
  ASSERT_TRUE(unc::PlanDraws(inputs, *q, {}, plan, error)) << error;
  unc::DrawWork drawn = unc::StartDraws(plan, *work);
  for (std::uint64_t trial = 0; trial < 3; ++trial) {
    unc::DrawTrial(plan, *q, drawn, 11, trial, nullptr);
    double z[2];
    unc::NormalPair(11, trial, 0, z);  // inputs 0 and 1: T and BR
    const double t = 100 + 10 * z[0], br = 1 + 0.1 * z[1];
    EXPECT_DOUBLE_EQ(work->pEC[0], q->pEC[0] + 0.01 * (t - 100) + 1 * (br - 1)) << trial;
    EXPECT_DOUBLE_EQ(work->pK[0], q->pK[0] + 0.5 * (br - 1)) << trial;
  }
}

}  // namespace
