// The uncertainty budget: the list of inputs read, sensitivity coefficients
// against their derivatives, budget sums against the closed form where that
// is exact and against the GUM formula where it is not, and the shares.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "budget.h"
#include "cases.h"

using namespace unc;

namespace {

using cases::ResultIndex;

// The budget of a case, on the heap like the case.
std::unique_ptr<Budget> BudgetOf(const Quantities& q)
{
  auto budget = std::make_unique<Budget>();
  ComputeBudget(q, *budget);
  return budget;
}

int InputIndex(const Budget& budget, const std::string& name)
{
  for (int k = 0; k < static_cast<int>(budget.inputs.size()); ++k)
    if (budget.inputs[k].name == name)
      return k;
  return -1;
}

// The sensitivity of `result` to `input`, 0 where the budget has no term.
double Sensitivity(const Budget& budget, const char* result, const std::string& input)
{
  const int k = InputIndex(budget, input);
  for (const BudgetTerm& term : budget.results[ResultIndex(result)].terms)
    if (term.input == k)
      return term.sensitivity;
  return 0.0;
}

// Branches, then transitions without the energy, then the shell data, in
// file order, each named as the struct holds it, with its physical range.
TEST(Inputs, EveryValueReadInFileOrder)
{
  auto q = cases::Empty();
  q->NumEC = 2;
  q->NumGamma = 1;
  const std::vector<InputRef> inputs = InputsRead(*q);
  ASSERT_EQ(inputs.size(), 2u * 5 + 1 * 5 + 38);
  struct Case {
    int index;
    const char* name;
    InputRange range;
  };
  const Case cases[] = {
      {0, "pEC[0]", InputRange::Fraction},        {4, "pL3[0]", InputRange::Fraction},
      {5, "pEC[1]", InputRange::Fraction},        {10, "pGamma[0]", InputRange::Fraction},
      {11, "AlphaK[0]", InputRange::NonNegative}, {14, "AlphaL3[0]", InputRange::NonNegative},
      {15, "OmegaK", InputRange::Fraction},       {17, "nKL", InputRange::NonNegative},
      {18, "x", InputRange::NonNegative},         {22, "v", InputRange::NonNegative},
      {23, "nKL1", InputRange::NonNegative},      {31, "f23", InputRange::Fraction},
      {32, "rL1M2", InputRange::Fraction},        {52, "rL3P1", InputRange::Fraction},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inputs[c.index].name, c.name) << "input " << c.index;
    EXPECT_EQ(inputs[c.index].range, c.range) << c.name;
  }
  for (const InputRef& input : inputs)
    EXPECT_EQ(input.name.find("Energy"), std::string::npos);
  // Each entry reaches its own member: writing through one changes nothing else.
  auto other = cases::Empty();
  InputValue(*other, inputs[7]) = 3.5;  // pL1[1]
  EXPECT_EQ(other->pL1[1], 3.5);
  EXPECT_EQ(other->pL1[0], 0.0);
  other->uf23 = -0.1;  // a negative uncertainty counts as its magnitude
  EXPECT_EQ(InputUncertainty(*other, inputs[31]), 0.1);
}

// Central differences against the derivatives of the worked example, done
// by hand: exact (up to rounding) where a result is linear in the input,
// and within the truncation bound (h / (1 + x))^2 < 1e-10 where the input
// also divides.
TEST(Budget, SensitivitiesAreTheDerivatives)
{
  auto q = cases::WorkedExample();
  auto budget = BudgetOf(*q);
  const double NK = 0.9, pXK = 0.45, pEAK = 0.45, pKAlpha = 0.375, B2 = 0.345;
  struct Case {
    const char* result;
    const char* input;
    double derivative;
  };
  const Case cases[] = {
      {"NK", "pK[0]", 1.0},                // pEC[0] = 1
      {"NK", "pEC[0]", 0.8},               // pK[0]
      {"NL1", "pEC[0]", 0.1 + 0.8 * 0.1},  // pL1 + pK nKL1
      {"pXK", "OmegaK", NK},
      {"pKAlpha", "x", -pXK / (1.2 * 1.2)},
      {"pKBeta", "x", pXK / (1.2 * 1.2)},  // x pXK / (1 + x)
      {"pKAlpha1", "y", -pKAlpha / (1.5 * 1.5)},
      {"pKLL", "u", -pEAK / (1.5 * 1.5)},  // D = (1 + u) + v
      {"pXL3", "f23", 0.02 * B2},          // Omega3 B2
      {"pXLAlpha", "rL3M5", 0.014135},     // pXL3
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Sensitivity(*budget, c.result, c.input), c.derivative,
                1e-9 * std::fabs(c.derivative))
        << c.result << " by " << c.input;
}

// K vacancies and K X-rays linear in their inputs: the budget is the closed
// form, term by term, and nothing is flagged. What is left is the rounding
// of the differences, some 2e-13 |y| / (c u) relative.
TEST(Budget, LinearResultGivesTheClosedForm)
{
  auto q = cases::LinearK();
  auto budget = BudgetOf(*q);
  for (const char* name : {"NK", "pXK"}) {
    const ResultBudget& result = budget->results[ResultIndex(name)];
    EXPECT_GT(result.uncertainty, 0.0);
    EXPECT_NEAR(result.budgetUncertainty, result.uncertainty, 1e-10 * result.uncertainty) << name;
    EXPECT_FALSE(result.differs) << name;
    EXPECT_EQ(result.terms.size(), 4u) << name;
  }
  EXPECT_NEAR(Sensitivity(*budget, "NK", "pK[1]"), 0.5, 1e-12);
  EXPECT_NEAR(Sensitivity(*budget, "NK", "pGamma[1]"), 0.1, 1e-12);
  EXPECT_NEAR(Sensitivity(*budget, "pXK", "pGamma[0]"), 0.3 * 0.2, 1e-12);
}

// Where the closed form counts an input twice (upKBeta holds ux in
// upKAlpha and once more on its own), the budget gives the GUM formula
// with independent inputs, and the flag says which results differ.
// NK = 1 exactly; OmegaK 0.5 +- 0.05 and x 0.2 +- 0.05, whose divisor
// leaves a truncation error of 1e-6 (0.05 / 1.2)^2 < 2e-9.
TEST(Budget, FlagsWhereTheClosedFormDiffers)
{
  auto q = cases::Empty();
  q->NumEC = 1;
  q->pEC[0] = 1.0;
  q->pK[0] = 1.0;
  q->OmegaK = 0.5;
  q->uOmegaK = 0.05;
  q->x = 0.2;
  q->ux = 0.05;
  auto budget = BudgetOf(*q);
  const double W = 0.5, uW = 0.05, x = 0.2, ux = 0.05, D = 1.2;
  struct Case {
    const char* result;
    double gum;  // sqrt of the sum of (dy/dx_i u_i)^2
    bool differs;
  };
  const Case cases[] = {
      {"pXK", uW, false},
      {"pKAlpha", std::hypot(uW / D, W * ux / (D * D)), false},
      {"pKBeta", std::hypot(x * uW / D, W * ux / (D * D)), true},
      {"pEAK", uW, false},
  };
  for (const Case& c : cases) {
    const ResultBudget& result = budget->results[ResultIndex(c.result)];
    EXPECT_NEAR(result.budgetUncertainty, c.gum, 2e-9 * c.gum) << c.result;
    EXPECT_EQ(result.differs, c.differs) << c.result << ": closed form " << result.uncertainty;
  }
}

// Shares add up to 1 and come largest first; the text's list is the
// shortest head that covers 99 %. An input with no part in the calculation
// (nKL) and inputs without uncertainty have no term.
TEST(Budget, SharesComeLargestFirstAndTheTextCovers99Percent)
{
  auto q = cases::WorkedExample();
  q->nKL = 1.4;
  q->unKL = 0.1;
  q->upL3[0] = 0.0;
  auto budget = BudgetOf(*q);
  const int unused = InputIndex(*budget, "nKL"), exact = InputIndex(*budget, "pL3[0]");
  for (int r = 0; r < kNumResults; ++r) {
    const ResultBudget& result = budget->results[r];
    double total = 0.0;
    for (std::size_t i = 0; i < result.terms.size(); ++i) {
      total += result.terms[i].share;
      if (i > 0) {
        EXPECT_GE(result.terms[i - 1].contribution, result.terms[i].contribution)
            << kResults[r].name;
      }
      EXPECT_NE(result.terms[i].input, unused);
      EXPECT_NE(result.terms[i].input, exact);
    }
    ASSERT_FALSE(result.terms.empty()) << kResults[r].name;
    EXPECT_NEAR(total, 1.0, 1e-12) << kResults[r].name;
    const int n = LeadingTerms(result, kBudgetTextCoverage);
    double head = 0.0;
    for (int i = 0; i < n - 1; ++i)
      head += result.terms[i].share;
    EXPECT_LT(head, kBudgetTextCoverage) << kResults[r].name;
    EXPECT_GE(head + result.terms[n - 1].share, kBudgetTextCoverage) << kResults[r].name;
  }
}

}  // namespace
