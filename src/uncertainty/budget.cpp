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
  // An input that feeds no slot (a closed set's rest) moves no result.
  if (uncertainty == 0.0 || (!IsSlot(input) && input.feeds.empty()))
    return;
  double above[kNumResults], below[kNumResults];
  const double value = InputNominal(q, input);
  const double h = kBudgetStep * uncertainty;
  const double up = value + h, down = value - h;
  ShiftInput(work, input, up - value);
  Calculate(work);
  StoreResults(work, above);
  RestoreInput(work, q, input);
  ShiftInput(work, input, down - value);
  Calculate(work);
  StoreResults(work, below);
  RestoreInput(work, q, input);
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
  result.correlatedUncertainty = result.budgetUncertainty;
}

// The part of `group` in the variance of a result of sensitivities `c`
// (by input), with the members' shares.
GroupTerm GroupPart(const InputGroup& group, int index, const std::vector<double>& c)
{
  const std::size_t n = group.members.size();
  GroupTerm term{index, 0.0, std::vector<double>(n, 0.0)};
  for (std::size_t i = 0; i < n; ++i) {
    const double ci = c[static_cast<std::size_t>(group.members[i])];
    if (ci == 0.0)
      continue;
    double row = 0.0;
    for (std::size_t j = 0; j < n; ++j)
      row += group.covariance[i * n + j] * c[static_cast<std::size_t>(group.members[j])];
    term.members[i] = ci * row;
    term.contribution += term.members[i];
  }
  return term;
}

void PropagateResult(ResultBudget& result, const std::vector<InputGroup>& groups,
                     const std::vector<bool>& grouped, std::size_t inputs)
{
  std::vector<double> c(inputs, 0.0);
  for (const BudgetTerm& term : result.terms)
    c[static_cast<std::size_t>(term.input)] = term.sensitivity;
  // Summed from the smallest up, as the budget's own sum.
  double variance = 0.0;
  for (auto term = result.terms.rbegin(); term != result.terms.rend(); ++term)
    if (!grouped[static_cast<std::size_t>(term->input)])
      variance += term->contribution;
  result.groups.clear();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    GroupTerm part = GroupPart(groups[g], static_cast<int>(g), c);
    if (part.contribution == 0.0)
      continue;
    variance += part.contribution;
    result.groups.push_back(std::move(part));
  }
  // A closed set's rows sum to zero: rounding may leave a sum a little
  // below zero where the exact variance is zero.
  result.correlatedUncertainty = std::sqrt(variance < 0.0 ? 0.0 : variance);
}

}  // namespace

bool DiffersBeyond(double a, double b, double tolerance)
{
  return !(std::fabs(a - b) <= tolerance * std::fabs(b));
}

void ComputeBudget(const Quantities& q, Budget& budget)
{
  if (budget.inputs.empty())
    budget.inputs = InputsRead(q);
  // 50 KB each: on the heap, not the stack.
  auto work = std::make_unique<Quantities>(q);
  StartResults(*work, budget);
  for (int k = 0; k < static_cast<int>(budget.inputs.size()); ++k)
    AddTerms(q, k, *work, budget);
  for (ResultBudget& result : budget.results)
    FinishResult(result);
}

void PropagateCovariance(Budget& budget, std::vector<InputGroup> groups)
{
  budget.groups = std::move(groups);
  std::vector<bool> grouped(budget.inputs.size(), false);
  for (const InputGroup& group : budget.groups)
    for (int k : group.members)
      grouped[static_cast<std::size_t>(k)] = true;
  for (ResultBudget& result : budget.results)
    PropagateResult(result, budget.groups, grouped, budget.inputs.size());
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
