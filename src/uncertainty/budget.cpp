// Sensitivity coefficients through the vacancies and by central
// differences, contributions and their shares, the comparison with the
// closed-form uncertainty and the propagation of the input covariance
// (budget.h).
#include "budget.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core.h"
#include "stages.h"

namespace unc {

namespace {

constexpr int kVacancies = 4;  // NK, NL1, NL2, NL3: what the later stages read of the file

// A sum of many terms that keeps the rounding of each (Neumaier): the
// same double, to the last bit or so, in whatever order the terms come,
// so that the budget needs no sorting to give its figure.
class CompensatedSum {
 public:
  void Add(double x)
  {
    const double t = sum_ + x;
    if (std::fabs(sum_) >= std::fabs(x))
      lost_ += (sum_ - t) + x;
    else
      lost_ += (x - t) + sum_;
    sum_ = t;
  }
  double Value() const { return sum_ + lost_; }

 private:
  double sum_ = 0.0;
  double lost_ = 0.0;
};

int TableRows(int count) { return count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count; }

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

// dy/dN_s of every result: a central difference of the stages after the
// vacancies, `work` as calculated and left so. Those stages are linear in
// each N_s, so the difference is exact up to rounding; a step of the size
// of the vacancies keeps the rounding small.
struct VacancyResponse {
  double of[kVacancies][kNumResults];
};

void RunLaterStages(Quantities& q)
{
  CalcKShell(q);
  CalcLSubshells(q);
  CalcLTotals(q);
}

void FindVacancyResponse(Quantities& work, VacancyResponse& response)
{
  double Quantities::*const vacancies[kVacancies] = {&Quantities::NK, &Quantities::NL1,
                                                     &Quantities::NL2, &Quantities::NL3};
  double scale = 0.0;
  for (auto n : vacancies)
    scale = std::max(scale, std::fabs(work.*n));
  if (!(scale > 0.0 && std::isfinite(scale)))
    scale = 1.0;
  const double h = kBudgetStep * scale;
  double above[kNumResults], below[kNumResults];
  for (int s = 0; s < kVacancies; ++s) {
    const double value = work.*vacancies[s];
    const double up = value + h, down = value - h;
    work.*vacancies[s] = up;
    RunLaterStages(work);
    StoreResults(work, above);
    work.*vacancies[s] = down;
    RunLaterStages(work);
    StoreResults(work, below);
    work.*vacancies[s] = value;
    for (int r = 0; r < kNumResults; ++r)
      response.of[s][r] = (above[r] - below[r]) / (up - down);
  }
  RunLaterStages(work);  // the results as read again
}

// One table of the file that makes vacancies: a column of totals (pEC of
// the branches, pGamma of the transitions) and per shell a column of
// shares (pK, pL1-3; AlphaK, AlphaL1-3).
struct VacancyTable {
  double (Quantities::*total)[kMaxEntries];
  double (Quantities::*share[kVacancies])[kMaxEntries];
  int Quantities::*count;
};

const VacancyTable kVacancyTables[] = {
    {&Quantities::pEC,
     {&Quantities::pK, &Quantities::pL1, &Quantities::pL2, &Quantities::pL3},
     &Quantities::NumEC},
    {&Quantities::pGamma,
     {&Quantities::AlphaK, &Quantities::AlphaL1, &Quantities::AlphaL2, &Quantities::AlphaL3},
     &Quantities::NumGamma},
};

// dN_s/dx of a table slot, added into `dN` times `partial`; false for a
// slot that makes no vacancies this way (a shell-data slot).
bool AddSlotPartials(const Quantities& q, double (Quantities::*column)[kMaxEntries], int i,
                     double partial, double* dN)
{
  const double transfer[kVacancies] = {1.0, q.nKL1, q.nKL2, q.nKL3};
  for (const VacancyTable& table : kVacancyTables) {
    const bool counted = i >= 0 && i < TableRows(q.*table.count);
    if (column == table.total) {
      if (!counted)
        return true;
      const double toK = (q.*table.share[0])[i];
      dN[0] += partial * toK;
      for (int s = 1; s < kVacancies; ++s)
        dN[s] += partial * (transfer[s] * toK + (q.*table.share[s])[i]);
      return true;
    }
    for (int shell = 0; shell < kVacancies; ++shell) {
      if (column != table.share[shell])
        continue;
      if (!counted)
        return true;
      const double weight = (q.*table.total)[i];
      if (shell == 0)
        for (int s = 0; s < kVacancies; ++s)
          dN[s] += partial * (transfer[s] * weight);
      else
        dN[shell] += partial * weight;
      return true;
    }
  }
  return false;
}

// dN_s/dx of an input: its slot's, or its feeds' weighted by their
// partials; false where some slot makes no vacancies this way.
bool VacancyPartials(const Quantities& q, const InputRef& input, double* dN)
{
  std::fill(dN, dN + kVacancies, 0.0);
  if (IsSlot(input))
    return input.valueTable != nullptr &&
           AddSlotPartials(q, input.valueTable, input.index, 1.0, dN);
  for (const InputFeed& feed : input.feeds)
    if (feed.value != nullptr || !AddSlotPartials(q, feed.table, feed.index, feed.partial, dN))
      return false;
  return true;
}

// The shell-data pairs the vacancy stage reads (the K-to-L transfer); it
// reads no other, so a difference in any other shell-data input needs the
// later stages alone, on the vacancies as calculated.
double Quantities::*const kVacancyShellInputs[] = {&Quantities::nKL1, &Quantities::nKL2,
                                                   &Quantities::nKL3};

bool LaterStagesOnly(const InputRef& input)
{
  if (!IsSlot(input) || input.value == nullptr)
    return false;
  for (auto member : kVacancyShellInputs)
    if (input.value == member)
      return false;
  return true;
}

// The vacancies of the inputs as read, to put back into the working copy
// before a difference that runs the later stages alone.
struct Vacancies {
  double NK, NL1, NL2, NL3;
};

Vacancies VacanciesOf(const Quantities& q) { return {q.NK, q.NL1, q.NL2, q.NL3}; }

void PutVacancies(Quantities& q, const Vacancies& v)
{
  q.NK = v.NK;
  q.NL1 = v.NL1;
  q.NL2 = v.NL2;
  q.NL3 = v.NL3;
}

// The stages a difference runs: all four, or those after the vacancies
// (which the nominal vacancies are put back for first).
void RunForDifference(Quantities& work, bool later, const Vacancies& nominal)
{
  if (later) {
    PutVacancies(work, nominal);
    RunLaterStages(work);
  } else {
    Calculate(work);
  }
}

// The sensitivities of input `k` by the central difference of the
// calculation into `column` (one per result), `work`'s inputs left as read.
void DifferenceWhole(const Quantities& q, const InputRef& input, double uncertainty,
                     const Vacancies& nominal, Quantities& work, double* column)
{
  double above[kNumResults], below[kNumResults];
  const bool later = LaterStagesOnly(input);
  const double value = InputNominal(q, input);
  const double h = kBudgetStep * uncertainty;
  const double up = value + h, down = value - h;
  ShiftInput(work, input, up - value);
  RunForDifference(work, later, nominal);
  StoreResults(work, above);
  RestoreInput(work, q, input);
  ShiftInput(work, input, down - value);
  RunForDifference(work, later, nominal);
  StoreResults(work, below);
  RestoreInput(work, q, input);
  for (int r = 0; r < kNumResults; ++r)
    column[r] = (above[r] - below[r]) / (up - down);
}

// Every input's sensitivities: the chain through the vacancies where it
// serves, else a difference of its own.
void FindSensitivities(const Quantities& q, Quantities& work, Budget& budget)
{
  const std::size_t n = budget.inputs.size();
  const Vacancies nominal = VacanciesOf(work);
  auto response = std::make_unique<VacancyResponse>();
  FindVacancyResponse(work, *response);
  budget.vacancyResponse.resize(static_cast<std::size_t>(kNumResults) * kVacancies);
  for (int r = 0; r < kNumResults; ++r)
    for (int s = 0; s < kVacancies; ++s)
      budget.vacancyResponse[static_cast<std::size_t>(r * kVacancies + s)] = response->of[s][r];
  budget.vacancyPartials.assign(n * kVacancies, 0.0);
  budget.chained.assign(n, false);
  budget.unchained.clear();
  budget.differenceOf.assign(n, -1);
  budget.differences.clear();
  double column[kNumResults];
  for (std::size_t k = 0; k < n; ++k) {
    const InputRef& input = budget.inputs[k];
    const double uncertainty = budget.uncertainties[k];
    if (uncertainty == 0.0)
      continue;
    double dN[kVacancies];
    if (VacancyPartials(q, input, dN)) {
      budget.chained[k] = true;
      std::copy(dN, dN + kVacancies, &budget.vacancyPartials[k * kVacancies]);
      continue;
    }
    DifferenceWhole(q, input, uncertainty, nominal, work, column);
    budget.differenceOf[k] = static_cast<int>(budget.unchained.size());
    budget.unchained.push_back(static_cast<int>(k));
    budget.differences.insert(budget.differences.end(), column, column + kNumResults);
  }
}

// M = sum_k u_k^2 dN_k dN_k^T over the chained inputs (those in no group
// alone with `freeOnly`), into `m` (four by four).
void ChainMatrix(const Budget& budget, bool freeOnly, double* m)
{
  std::fill(m, m + kVacancies * kVacancies, 0.0);
  for (std::size_t k = 0; k < budget.inputs.size(); ++k) {
    if (!budget.chained[k] || (freeOnly && budget.groupOf[k] >= 0))
      continue;
    double v[kVacancies];
    for (int s = 0; s < kVacancies; ++s)
      v[s] = budget.uncertainties[k] * budget.vacancyPartials[k * kVacancies + s];
    for (int s = 0; s < kVacancies; ++s)
      for (int t = 0; t < kVacancies; ++t)
        m[s * kVacancies + t] += v[s] * v[t];
  }
}

// R_a^T M R_b: the chained inputs' part of the covariance of results a, b.
double ChainPart(const Budget& budget, const double* m, int a, int b)
{
  const double* ra = &budget.vacancyResponse[static_cast<std::size_t>(a * kVacancies)];
  const double* rb = &budget.vacancyResponse[static_cast<std::size_t>(b * kVacancies)];
  double part = 0.0;
  for (int s = 0; s < kVacancies; ++s) {
    if (ra[s] == 0.0)
      continue;
    double row = 0.0;
    for (int t = 0; t < kVacancies; ++t)
      if (rb[t] != 0.0)
        row += m[s * kVacancies + t] * rb[t];
    part += ra[s] * row;
  }
  return part;
}

// The result's figures: the budget's sum, the chained inputs' part and the
// others' contributions; with the terms asked for, every input's term from
// its row of J, largest first, and their shares.
void FinishResult(Budget& budget, int r)
{
  ResultBudget& result = budget.results[r];
  const int n = static_cast<int>(budget.inputs.size());
  CompensatedSum sum;
  sum.Add(ChainPart(budget, budget.chainAll, r, r));
  for (int k : budget.unchained) {
    const double cu = budget.Sensitivity(r, k) * budget.uncertainties[static_cast<std::size_t>(k)];
    sum.Add(cu * cu);
  }
  result.sum = sum.Value();
  if (budget.detail == BudgetDetail::Terms)
    for (int k = 0; k < n; ++k) {
      const double c = budget.Sensitivity(r, k);
      const double cu = c * budget.uncertainties[static_cast<std::size_t>(k)];
      if (cu != 0.0)
        result.terms.push_back(BudgetTerm{k, c, cu * cu, 0.0});
    }
  std::stable_sort(result.terms.begin(), result.terms.end(), LargerTerm);
  for (BudgetTerm& term : result.terms)
    term.share = term.contribution / result.sum;
  result.budgetUncertainty = std::sqrt(result.sum);
  result.differs = DiffersBeyond(result.budgetUncertainty, result.uncertainty, kBudgetTolerance);
  result.correlatedUncertainty = result.budgetUncertainty;
}

// J_a C_g J_b^T of one group; with `members`, each member's share
// J_a,i (C_g J_b^T)_i of it (for a == b). `cb` holds J_b's row over the
// members: the caller's, reused from group to group (one result's
// variance goes over every group).
double GroupCovariance(const Budget& budget, const InputGroup& group, int a, int b,
                       std::vector<double>* members, std::vector<double>& cb)
{
  const std::size_t n = group.members.size();
  cb.resize(n);
  for (std::size_t j = 0; j < n; ++j)
    cb[j] = budget.Sensitivity(b, group.members[j]);
  double part = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // A result's own variance (a == b, the common case) has the row at hand.
    const double ci = a == b ? cb[i] : budget.Sensitivity(a, group.members[i]);
    if (ci == 0.0)
      continue;
    double row = 0.0;
    for (std::size_t j = 0; j < n; ++j)
      row += group.covariance[i * n + j] * cb[j];
    const double share = ci * row;
    if (members != nullptr)
      (*members)[i] = share;
    part += share;
  }
  return part;
}

// J_a C J_b^T: the independent inputs' terms, then each group's part in
// group order; with `parts`, the groups' parts of a result's own variance.
double Covariance(const Budget& budget, int a, int b, std::vector<GroupTerm>* parts)
{
  CompensatedSum independent;
  independent.Add(ChainPart(budget, budget.chainFree, a, b));
  for (int i : budget.unchained) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double ca = budget.Sensitivity(a, i);
    const double cb = a == b ? ca : budget.Sensitivity(b, i);
    if (budget.groupOf[k] < 0 && ca != 0.0 && cb != 0.0)
      independent.Add((ca * budget.uncertainties[k]) * (cb * budget.uncertainties[k]));
  }
  double covariance = independent.Value();
  std::vector<double> row;
  for (std::size_t g = 0; g < budget.groups.size(); ++g) {
    const InputGroup& group = budget.groups[g];
    GroupTerm term{static_cast<int>(g), 0.0, {}};
    if (parts != nullptr)
      term.members.assign(group.members.size(), 0.0);
    term.contribution = GroupCovariance(budget, group, a, b, parts ? &term.members : nullptr, row);
    if (term.contribution == 0.0)
      continue;
    covariance += term.contribution;
    if (parts != nullptr)
      parts->push_back(std::move(term));
  }
  return covariance;
}

}  // namespace

double Budget::Sensitivity(int result, int input) const
{
  const std::size_t k = static_cast<std::size_t>(input);
  if (chained[k]) {
    // The order of the sum is fixed: every caller gets the same double.
    const double* response = &vacancyResponse[static_cast<std::size_t>(result * kVacancies)];
    const double* partials = &vacancyPartials[k * kVacancies];
    double c = 0.0;
    for (int s = 0; s < kVacancies; ++s)
      c += response[s] * partials[s];
    return c;
  }
  const int row = differenceOf[k];
  return row < 0 ? 0.0
                 : differences[static_cast<std::size_t>(row) * kNumResults +
                               static_cast<std::size_t>(result)];
}

bool DiffersBeyond(double a, double b, double tolerance)
{
  return !(std::fabs(a - b) <= tolerance * std::fabs(b));
}

void ComputeBudget(const Quantities& q, Budget& budget, BudgetDetail detail)
{
  // The caller's inputs where it gave them (the inputs as the data give
  // them, InputsRead(q, primaries)), else the slots.
  std::vector<InputRef> inputs = std::move(budget.inputs);  // moved, not copied
  if (inputs.empty())
    inputs = InputsRead(q);
  ComputeBudget(q, std::move(inputs), budget, detail);
}

void ComputeBudget(const Quantities& q, std::vector<InputRef> inputs, Budget& budget,
                   BudgetDetail detail)
{
  budget.inputs = std::move(inputs);
  budget.detail = detail;
  budget.groups.clear();
  budget.groupOf.assign(budget.inputs.size(), -1);
  budget.uncertainties.resize(budget.inputs.size());
  for (std::size_t k = 0; k < budget.inputs.size(); ++k)
    budget.uncertainties[k] = InputUncertainty(q, budget.inputs[k]);
  // 50 KB each: on the heap, not the stack.
  auto work = std::make_unique<Quantities>(q);
  StartResults(*work, budget);
  FindSensitivities(q, *work, budget);
  ChainMatrix(budget, false, budget.chainAll);
  std::copy(budget.chainAll, budget.chainAll + kVacancies * kVacancies, budget.chainFree);
  for (int r = 0; r < kNumResults; ++r)
    FinishResult(budget, r);
}

void PropagateCovariance(Budget& budget, std::vector<InputGroup> groups)
{
  budget.groups = std::move(groups);
  budget.groupOf.assign(budget.inputs.size(), -1);
  for (std::size_t g = 0; g < budget.groups.size(); ++g)
    for (int k : budget.groups[g].members)
      budget.groupOf[static_cast<std::size_t>(k)] = static_cast<int>(g);
  ChainMatrix(budget, true, budget.chainFree);
  const bool detailed = budget.detail == BudgetDetail::Terms;
  for (int r = 0; r < kNumResults; ++r) {
    ResultBudget& result = budget.results[r];
    result.groups.clear();
    const double variance = Covariance(budget, r, r, detailed ? &result.groups : nullptr);
    // A closed set's rows sum to zero: rounding may leave a sum a little
    // below zero where the exact variance is zero.
    result.correlatedUncertainty = std::sqrt(variance < 0.0 ? 0.0 : variance);
  }
}

double ResultCovariance(const Budget& budget, int a, int b)
{
  return Covariance(budget, a, b, nullptr);
}

std::vector<double> ResultCovariances(const Budget& budget, const std::vector<bool>& wanted)
{
  const std::size_t n = static_cast<std::size_t>(kNumResults);
  // Per group, J_g (a row per result) and C_g J_g^T (likewise).
  std::vector<std::vector<double>> jg, vg;
  for (const InputGroup& group : budget.groups) {
    const std::size_t m = group.members.size();
    std::vector<double> j(n * m), v(n * m, 0.0);
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t i = 0; i < m; ++i)
        j[r * m + i] = budget.Sensitivity(static_cast<int>(r), group.members[i]);
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t i = 0; i < m; ++i) {
        double row = 0.0;
        for (std::size_t k = 0; k < m; ++k)
          row += group.covariance[i * m + k] * j[r * m + k];
        v[r * m + i] = row;
      }
    jg.push_back(std::move(j));
    vg.push_back(std::move(v));
  }
  // The independent inputs taken by differences, c u, a row per result.
  std::vector<int> alone;
  for (int k : budget.unchained)
    if (budget.groupOf[static_cast<std::size_t>(k)] < 0)
      alone.push_back(k);
  std::vector<double> cu(n * alone.size());
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t i = 0; i < alone.size(); ++i)
      cu[r * alone.size() + i] = budget.Sensitivity(static_cast<int>(r), alone[i]) *
                                 budget.uncertainties[static_cast<std::size_t>(alone[i])];
  std::vector<double> covariance(n * n, 0.0);
  for (std::size_t a = 0; a < n; ++a) {
    if (!wanted[a])
      continue;
    for (std::size_t b = 0; b <= a; ++b) {
      if (!wanted[b])
        continue;
      CompensatedSum independent;
      independent.Add(
          ChainPart(budget, budget.chainFree, static_cast<int>(a), static_cast<int>(b)));
      for (std::size_t i = 0; i < alone.size(); ++i)
        independent.Add(cu[a * alone.size() + i] * cu[b * alone.size() + i]);
      double sum = independent.Value();
      for (std::size_t g = 0; g < jg.size(); ++g) {
        const std::size_t m = budget.groups[g].members.size();
        double part = 0.0;
        for (std::size_t i = 0; i < m; ++i)
          part += jg[g][a * m + i] * vg[g][b * m + i];
        sum += part;
      }
      covariance[a * n + b] = sum;
      covariance[b * n + a] = sum;
    }
  }
  return covariance;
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
