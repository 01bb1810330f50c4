// The uncertainty budget of every result: how much each input read adds to
// its variance.
//
// For result y and input x with standard uncertainty u(x), the sensitivity
// coefficient c = dy/dx. The stages after the vacancies read nothing of the
// radionuclide file but the vacancies NK, NL1, NL2, NL3, and the vacancies
// are sums of products of the file's table entries, so for a table entry x
//
//   c = sum_s (dy/dN_s) (dN_s/dx),   s = K, L1, L2, L3,
//
// with dN_s/dx written out (pEC_i moves NK by pK_i and NL_s by
// nKL_s pK_i + pL_s,i; pK_i moves NK by pEC_i and NL_s by nKL_s pEC_i;
// pL_s,i moves NL_s by pEC_i; a transition's pGamma and Alpha alike) and
// dy/dN_s taken once per case by a central difference of the later stages
// alone. Those stages are linear in each N_s (products and sums of it with
// shell data), so the difference is exact up to rounding whatever its step;
// the step is 2^-10 of the largest vacancy number, and the vacancy results
// themselves come out exactly. An input that feeds slots (inputs.h) takes
// c = sum over its feeds of partial * c_slot the same way. A table entry
// costs a few multiplications instead of two runs of the calculation.
//
// A shell-data input (and any input the above does not cover, such as one
// feeding a shell-data slot) takes a central difference of the whole
// calculation around the value read, with the step h = 2^-10 u(x):
//
//   c = (y(x + h) - y(x - h)) / ((x + h) - (x - h)),
//
// dividing by the step as it was actually taken in doubles (a shell-data
// input that the vacancy stage does not read, all but nKL1-3, runs the
// later stages alone on the vacancies as read: the same doubles, at less
// cost). Why this step:
// every result is linear in each input separately (products and sums of the
// inputs) except for the K-shell ratios x, y, r, u, v, which also divide
// (by 1 + x, 1 + y, 1 + r and (1 + u) + v). For the linear dependence the
// difference is exact whatever the step, up to rounding; for a divisor
// 1 + x the truncation error is (h / (1 + x))^2 of c, below 1e-6 (u(x)/(1+x))^2
// here. Rounding in y(x +- h) costs about 1e-16 |y| / h in c, that is
// about 2e-13 |y| / (c u(x)) relative: h as a fraction of u(x) rather than
// of x keeps this bound the same whatever the size of x (x may be 0, as
// f23 below Z 29 is). The chain through the vacancies rounds differently
// from a difference of the whole calculation, by some 1e-13 of c. All
// these errors are far below the 1 % at which a difference is flagged and
// below the digits printed.
//
// The contribution of x to the variance of y is (c u(x))^2; its share is the
// contribution over the sum of all contributions. The sum (the inputs
// through the vacancies as R^T M R, see Budget, the others in input order
// with a compensated sum, so that it is the same double whether or not the
// terms are listed) is the first-order
// (GUM) variance of y with every input independent; beside it stands the
// calculation's own closed-form uncertainty, which leaves out or adds terms
// where it treats a derived uncertainty as independent of its inputs (uNK
// in the L subshells, upKAlpha1 in upKAlpha2 beside a second uy term): where
// the two uncertainties differ by more than 1 %, the result is flagged.
#ifndef TARVELIN_UNCERTAINTY_BUDGET_H
#define TARVELIN_UNCERTAINTY_BUDGET_H

#include <vector>

#include "core.h"
#include "covariance.h"
#include "inputs.h"

namespace unc {

constexpr double kBudgetStep = 0x1p-10;       // step h as a fraction of u(x)
constexpr double kBudgetTolerance = 0.01;     // closed form and budget sum differ beyond this
constexpr double kBudgetTextCoverage = 0.99;  // share of the variance the text lists

struct BudgetTerm {
  int input;            // index into Budget::inputs
  double sensitivity;   // c = dy/dx
  double contribution;  // (c u(x))^2
  double share;         // contribution / sum of contributions
};

// A group of correlated inputs in the budget of one result: its part of the
// variance, J_g C_g J_g^T, and each member's share s_i = J_i (C_g J_g^T)_i
// of it (these add up to the group's part and may be negative).
struct GroupTerm {
  int group;                    // index into Budget::groups
  double contribution;          // the group's part of the variance
  std::vector<double> members;  // s_i, in the group's member order
};

struct ResultBudget {
  double value;              // the result as calculated
  double uncertainty;        // its closed-form first-order uncertainty
  double sum;                // sum of the contributions, the budget's variance
  double budgetUncertainty;  // sqrt(sum)
  bool differs;              // |budgetUncertainty - uncertainty| > 1 % of uncertainty
  // Inputs with a non-zero contribution, largest first (ties in input
  // order); empty unless the terms were asked for (BudgetDetail::Terms).
  std::vector<BudgetTerm> terms;
  // With the input covariance (PropagateCovariance): sqrt(J C J^T); the
  // budget's figure until then. A term of a grouped input stays its
  // contribution as if independent; its group's part is in `groups`.
  double correlatedUncertainty;
  std::vector<GroupTerm> groups;  // groups with a non-zero part, in group order (with the terms)
};

// What a budget keeps beside the sensitivities and the figures: every
// result's terms, sorted, and its groups' parts (for --budget), or only
// the figures (the correlated uncertainty every run quotes).
enum class BudgetDetail { Terms, Figures };

struct Budget {
  std::vector<InputRef> inputs;       // every input read (inputs.h)
  std::vector<double> uncertainties;  // u of each input, as InputUncertainty gives it
  // J, the sensitivities, as Sensitivity(result, input) gives them: of an
  // input through the vacancies from the chain below, of one taken by a
  // difference from `differences`, kNumResults a row in the order of
  // `unchained`; 0 for an input without uncertainty.
  std::vector<double> differences;
  // Each input's group (index into `groups`), or -1 for an independent one.
  std::vector<int> groupOf;
  // The chain through the vacancies: dy/dN_s of every result (kNumResults
  // rows of the four vacancies) and dN_s/dx of each input it serves (four
  // an input; `chained` says which). The part of those inputs in a
  // covariance is R_a^T M R_b with M = sum_k u_k^2 dN_k dN_k^T, four by
  // four, rather than a sum over every input: `chainAll` over all of them,
  // `chainFree` over those in no group.
  std::vector<double> vacancyResponse;
  std::vector<double> vacancyPartials;
  std::vector<bool> chained;
  std::vector<int> unchained;     // the other inputs with an uncertainty, in input order
  std::vector<int> differenceOf;  // per input, its row of `differences`, or -1
  double chainAll[16];
  double chainFree[16];
  BudgetDetail detail = BudgetDetail::Terms;
  ResultBudget results[kNumResults];  // in the order of Results
  std::vector<InputGroup> groups;     // the correlated inputs (covariance.h)

  // dy/dx of result `result` (index into the results) by input `input`.
  double Sensitivity(int result, int input) const;
};

// The budget of `q` as read: the calculation runs on copies, `q` is left
// as it is. Inputs with zero uncertainty have no contribution and are not
// perturbed. The inputs are budget.inputs where the caller gave them (the
// inputs as the data give them, InputsRead(q, primaries)), else
// InputsRead(q).
void ComputeBudget(const Quantities& q, Budget& budget, BudgetDetail detail = BudgetDetail::Terms);
// The same over a list of inputs of one's own (inputs that feed slots
// among them) instead of InputsRead(q).
void ComputeBudget(const Quantities& q, std::vector<InputRef> inputs, Budget& budget,
                   BudgetDetail detail = BudgetDetail::Terms);

// The first-order uncertainty of every result of `budget` (computed) with
// the inputs of `groups` correlated as they say and every other input
// independent: u^2 = J C J^T through the full sensitivities.
void PropagateCovariance(Budget& budget, std::vector<InputGroup> groups);

// The first-order covariance of results `a` and `b` (indices into
// Results), J_a C J_b^T, with the groups of `budget` (none before
// PropagateCovariance: every input independent). For a == b it is the
// square of correlatedUncertainty before its square root.
double ResultCovariance(const Budget& budget, int a, int b);

// ResultCovariance of every pair of results whose `wanted` entry is true
// (kNumResults of them), kNumResults x kNumResults row by row, 0 for the
// others: each group's C_g J_g^T made once for all pairs.
std::vector<double> ResultCovariances(const Budget& budget, const std::vector<bool>& wanted);

// How many of the largest terms cover `coverage` of the variance (all of
// them if rounding keeps the sum of shares below it).
int LeadingTerms(const ResultBudget& result, double coverage);

// Differ beyond a relative tolerance: |a - b| > tolerance * |b|, and also
// where either is not a number.
bool DiffersBeyond(double a, double b, double tolerance);

}  // namespace unc

#endif
