// Sensitivity coefficients by central differences, contributions and their
// shares, and the comparison with the closed-form uncertainty (budget.h).
#include "budget.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core.h"

namespace unc {

namespace {

void StoreResults(const Quantities& q, double* values)
{
  for (int r = 0; r < kNumResults; ++r)
    values[r] = q.*kResults[r].value;
}

// Larger contribution first; a contribution that is not a number (from a
// result that is not finite) ahead of all, so that the order stays strict.
bool LargerTerm(const BudgetTerm& a, const BudgetTerm& b)
{
  if (std::isnan(a.contribution))
    return !std::isnan(b.contribution);
  if (std::isnan(b.contribution))
    return false;
  return a.contribution > b.contribution;
}

// The results as calculated from `work` (the inputs as read), with no terms.
void StartResults(Quantities& work, Budget& budget)
{
  Calculate(work);
  for (int r = 0; r < kNumResults; ++r) {
    ResultBudget& result = budget.results[r];
    result = ResultBudget{};
    result.value = work.*kResults[r].value;
    result.uncertainty = work.*kResults[r].uncertainty;
  }
}

// The terms of input `k`: its sensitivity coefficients by the central
// difference, `work` left as read. An input without uncertainty has none.
void AddTerms(const Quantities& q, int k, Quantities& work, Budget& budget)
{
  const InputRef& input = budget.inputs[k];
  const double uncertainty = InputUncertainty(q, input);
  if (uncertainty == 0.0)
    return;
  double above[kNumResults], below[kNumResults];
  double& slot = InputValue(work, input);
  const double value = slot;
  const double h = kBudgetStep * uncertainty;
  const double up = value + h, down = value - h;
  slot = up;
  Calculate(work);
  StoreResults(work, above);
  slot = down;
  Calculate(work);
  StoreResults(work, below);
  slot = value;
  for (int r = 0; r < kNumResults; ++r) {
    const double c = (above[r] - below[r]) / (up - down);
    const double cu = c * uncertainty;
    if (cu != 0.0)
      budget.results[r].terms.push_back(BudgetTerm{k, c, cu * cu, 0.0});
  }
}

// Terms largest first, their shares, the sum and the comparison with the
// closed form.
void FinishResult(ResultBudget& result)
{
  std::stable_sort(result.terms.begin(), result.terms.end(), LargerTerm);
  // Summed from the smallest up, so that small terms are not lost.
  double sum = 0.0;
  for (auto term = result.terms.rbegin(); term != result.terms.rend(); ++term)
    sum += term->contribution;
  for (BudgetTerm& term : result.terms)
    term.share = term.contribution / sum;
  result.sum = sum;
  result.budgetUncertainty = std::sqrt(sum);
  result.differs = DiffersBeyond(result.budgetUncertainty, result.uncertainty, kBudgetTolerance);
}

}  // namespace

bool DiffersBeyond(double a, double b, double tolerance)
{
  return !(std::fabs(a - b) <= tolerance * std::fabs(b));
}

void ComputeBudget(const Quantities& q, Budget& budget)
{
  budget.inputs = InputsRead(q);
  // 50 KB each: on the heap, not the stack.
  auto work = std::make_unique<Quantities>(q);
  StartResults(*work, budget);
  for (int k = 0; k < static_cast<int>(budget.inputs.size()); ++k)
    AddTerms(q, k, *work, budget);
  for (ResultBudget& result : budget.results)
    FinishResult(result);
}

int LeadingTerms(const ResultBudget& result, double coverage)
{
  double covered = 0.0;
  int count = 0;
  for (const BudgetTerm& term : result.terms) {
    if (covered >= coverage)
      break;
    covered += term.share;
    ++count;
  }
  return count;
}

}  // namespace unc
