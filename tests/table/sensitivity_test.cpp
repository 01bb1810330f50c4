// The budget's sensitivities through the vacancies against central
// differences of the whole calculation, on a shipped example given many
// more transitions, and the default run's figures (no terms listed)
// against those of a full budget, bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "budget.h"
#include "core.h"
#include "covariance.h"
#include "shipped.h"

namespace {

constexpr int kExtraGammas = 60;

// Ba-133 (three transitions) with transitions of every size added, from
// 1e-6 to 0.3 per decay, each shell converted and uncertain, and a capture
// fraction row of its own: a case with many gammas.
std::unique_ptr<Quantities> ManyGammas()
{
  auto q = ReadShipped("Ba-133.dat");
  for (int k = 0; k < kExtraGammas; ++k) {
    const int j = q->NumGamma + k;
    q->pGamma[j] = 0.3 * std::pow(10.0, -k % 6);
    q->upGamma[j] = q->pGamma[j] * (0.01 + 0.002 * k);
    q->AlphaK[j] = 0.02 * (k + 1);
    q->uAlphaK[j] = 0.03 * q->AlphaK[j];
    q->AlphaL1[j] = 0.004 * (k % 7 + 1);
    q->uAlphaL1[j] = 0.05 * q->AlphaL1[j];
    q->AlphaL2[j] = 0.001 * (k % 5);
    q->uAlphaL2[j] = 0.0002;
    q->AlphaL3[j] = 0.0005 * (k % 3);
    q->uAlphaL3[j] = 0.1 * q->AlphaL3[j];
  }
  q->NumGamma += kExtraGammas;
  return q;
}

// Every sensitivity against c = (y(x + h) - y(x - h)) / ((x + h) - (x - h))
// with h = 2^-10 u(x): within 1e-9 of c or the rounding of that difference,
// some units in the last place of y over the step.
TEST(Sensitivities, ThroughTheVacanciesAreTheWholeCalculationsDifferences)
{
  auto q = ManyGammas();
  ASSERT_GT(q->NumGamma, 50);
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  auto up = std::make_unique<Quantities>(*q);
  auto down = std::make_unique<Quantities>(*q);
  int compared = 0;
  for (std::size_t k = 0; k < budget->inputs.size(); ++k) {
    const unc::InputRef& input = budget->inputs[k];
    const double u = unc::InputUncertainty(*q, input);
    if (u == 0.0)
      continue;
    const double x = unc::InputNominal(*q, input), h = unc::kBudgetStep * u;
    *up = *q;
    unc::ShiftInput(*up, input, (x + h) - x);
    Calculate(*up);
    *down = *q;
    unc::ShiftInput(*down, input, (x - h) - x);
    Calculate(*down);
    const double step = (x + h) - (x - h);
    for (int r = 0; r < unc::kNumResults; ++r) {
      const double above = up.get()->*unc::kResults[r].value;
      const double below = down.get()->*unc::kResults[r].value;
      const double c = (above - below) / step;
      const double rounding =
          8 * DBL_EPSILON * std::fmax(std::fabs(above), std::fabs(below)) / step;
      const double got = budget->Sensitivity(r, static_cast<int>(k));
      EXPECT_NEAR(got, c, std::fmax(1e-9 * std::fabs(c), rounding))
          << unc::kResults[r].name << " by " << input.name;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300 * unc::kNumResults);
}

// Inputs that feed slots: one feeding a branch and a transition (through
// the vacancies), one feeding a shell-data pair and a branch (a
// difference of the whole calculation): c = sum of partial * c_slot, as
// the difference of the whole calculation gives it.
TEST(Sensitivities, InputsThatFeedSlotsAreTheirFeedsWeighted)
{
  auto q = ManyGammas();
  std::vector<unc::InputRef> inputs = unc::InputsRead(*q);
  unc::InputRef feeding{"feeding", nullptr, nullptr, nullptr, nullptr, 0, QuantityRange::Fraction};
  feeding.feeds = {{nullptr, &Quantities::pEC, 0, 0.7}, {nullptr, &Quantities::pGamma, 20, -0.3}};
  feeding.ownValue = 0.5;
  feeding.ownUncertainty = 0.02;
  unc::InputRef shell = feeding;
  shell.name = "shell";
  shell.feeds = {{&Quantities::OmegaK, nullptr, 0, 0.1}, {nullptr, &Quantities::pK, 1, 2.0}};
  inputs.push_back(feeding);
  inputs.push_back(shell);
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, inputs, *budget);
  auto up = std::make_unique<Quantities>(*q);
  auto down = std::make_unique<Quantities>(*q);
  for (std::size_t k = inputs.size() - 2; k < inputs.size(); ++k) {
    const double h = unc::kBudgetStep * inputs[k].ownUncertainty;
    const double x = inputs[k].ownValue;
    *up = *q;
    unc::ShiftInput(*up, inputs[k], (x + h) - x);
    Calculate(*up);
    *down = *q;
    unc::ShiftInput(*down, inputs[k], (x - h) - x);
    Calculate(*down);
    const double step = (x + h) - (x - h);
    bool moved = false;
    for (int r = 0; r < unc::kNumResults; ++r) {
      const double above = up.get()->*unc::kResults[r].value;
      const double below = down.get()->*unc::kResults[r].value;
      const double c = (above - below) / step;
      const double rounding =
          8 * DBL_EPSILON * std::fmax(std::fabs(above), std::fabs(below)) / step;
      EXPECT_NEAR(budget->Sensitivity(r, static_cast<int>(k)), c,
                  std::fmax(1e-9 * std::fabs(c), rounding))
          << unc::kResults[r].name << " by " << inputs[k].name;
      moved = moved || c != 0.0;
    }
    EXPECT_TRUE(moved) << inputs[k].name;
  }
}

// The vacancy results are sums of products of the file's entries: their
// sensitivities are the products' other factors, exactly.
TEST(Sensitivities, VacanciesExactly)
{
  auto q = ManyGammas();
  q->upEC[0] = 0.01;
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  auto index = [&](const std::string& name) {
    for (std::size_t k = 0; k < budget->inputs.size(); ++k)
      if (budget->inputs[k].name == name)
        return static_cast<int>(k);
    return -1;
  };
  const int nk = 0, nl1 = 1;  // the first results: NK, NL1
  ASSERT_STREQ(unc::kResults[nk].name, "NK");
  ASSERT_STREQ(unc::kResults[nl1].name, "NL1");
  const int j = 10;
  EXPECT_EQ(budget->Sensitivity(nk, index("pEC[0]")), q->pK[0]);
  EXPECT_EQ(budget->Sensitivity(nl1, index("pEC[0]")), q->nKL1 * q->pK[0] + q->pL1[0]);
  EXPECT_EQ(budget->Sensitivity(nk, index("pEC[1]")), 0.0);  // given without uncertainty
  EXPECT_EQ(budget->Sensitivity(nk, index("pK[1]")), q->pEC[1]);
  EXPECT_EQ(budget->Sensitivity(nk, index("AlphaK[10]")), q->pGamma[j]);
  EXPECT_EQ(budget->Sensitivity(nk, index("AlphaL1[10]")), 0.0);
  EXPECT_EQ(budget->Sensitivity(nl1, index("AlphaL1[10]")), q->pGamma[j]);
  EXPECT_EQ(budget->Sensitivity(nl1, index("pGamma[10]")), q->nKL1 * q->AlphaK[j] + q->AlphaL1[j]);
}

// The default run keeps no terms, and its figures are those of a full
// budget to the last bit, with and without the correlated inputs.
TEST(Sensitivities, FiguresWithoutTermsAreTheFullBudgets)
{
  for (const char* example : {"Ba-133.dat", "I-125.dat", "Cd-109.dat"}) {
    auto q = ReadShipped(example);
    auto full = std::make_unique<unc::Budget>();
    auto figures = std::make_unique<unc::Budget>();
    unc::ComputeBudget(*q, *full, unc::BudgetDetail::Terms);
    unc::ComputeBudget(*q, *figures, unc::BudgetDetail::Figures);
    ShellCommonFactor factor{true, 1, 1.05, 0.05, {0.02, 0.03, 0.04}};
    unc::PropagateCovariance(*full, unc::CorrelatedGroups(*q, full->inputs, &factor));
    unc::PropagateCovariance(*figures, unc::CorrelatedGroups(*q, figures->inputs, &factor));
    bool anyTerms = false;
    for (int r = 0; r < unc::kNumResults; ++r) {
      const unc::ResultBudget &a = full->results[r], &b = figures->results[r];
      EXPECT_EQ(a.budgetUncertainty, b.budgetUncertainty)
          << example << " " << unc::kResults[r].name;
      EXPECT_EQ(a.correlatedUncertainty, b.correlatedUncertainty)
          << example << " " << unc::kResults[r].name;
      EXPECT_EQ(a.differs, b.differs);
      EXPECT_TRUE(b.terms.empty() && b.groups.empty());
      anyTerms = anyTerms || !a.terms.empty();
    }
    EXPECT_TRUE(anyTerms) << example;
  }
}

}  // namespace
