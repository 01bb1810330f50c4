// The drawing of one trial's inputs from normal distributions with their
// values and standard uncertainties, by the deviates of deviates.h, and the
// draws that leave an input's physical range counted.
//
// An input outside every group of correlated inputs (covariance.h) is
// drawn alone: x = value + u z with its own deviate z. The members of a
// group are drawn jointly with the group's covariance C from the members'
// own deviates z (the same numbers they would take alone):
//  - in general x = value + F z with F F^T = C (factorization.h), F made
//    once per case;
//  - a closed set conditioned on its sum (C_ij = delta_ij u_i^2 -
//    u_i^2 u_j^2 / S, S = sum_k u_k^2) is drawn as independent
//    X_i = value_i + u_i z_i and projected,
//      X_i <- X_i - u_i^2 (sum X - s) / S,   s the sum of the values,
//    which gives that covariance exactly: with d = X - value and
//    w_i = u_i^2 / S the projection is d <- (I - w 1^T) d, and
//    (I - w 1^T) D (I - 1 w^T) = D - S w w^T is C (D = diag(u_i^2), since
//    D 1 = S w). The plain projection, X_i <- X_i - (sum X - s) / n, also
//    keeps the sum but gives another covariance (every member's share of
//    the excess equal, whatever its uncertainty).
// An input that feeds several slots of the calculation (inputs.h) moves
// all of them, through ShiftInput.
#ifndef TARVELIN_UNCERTAINTY_DRAWS_H
#define TARVELIN_UNCERTAINTY_DRAWS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core.h"
#include "covariance.h"
#include "inputs.h"

namespace unc {

// An input drawn: one with a non-zero uncertainty, or a member of a group
// with a non-zero variance.
struct DrawnInput {
  int input;  // index into the input list
  double value, uncertainty;
  double low, high;    // physical range
  std::uint32_t pair;  // Philox counter word: input index / 2
  int half;            // input index % 2
  int group;           // index into DrawPlan::groups, -1 for an input drawn alone
};

struct DrawnGroup {
  std::vector<int> draws;       // indices into DrawPlan::draws, in member order
  bool conditioned;             // drawn alone and projected (weights) ...
  std::vector<double> weights;  // u_i^2 / sum_k u_k^2
  std::vector<double> factor;   // ... else F, members x members, row by row
};

struct DrawPlan {
  const std::vector<InputRef>* inputs = nullptr;
  std::vector<DrawnInput> draws;  // in input order
  std::vector<DrawnGroup> groups;
};

// The draws of `inputs` (as read in `q`) with the correlated `groups`
// (none: every input alone). False, naming the refused group in `error`,
// where a group's covariance is not positive semidefinite.
bool PlanDraws(const std::vector<InputRef>& inputs, const Quantities& q,
               const std::vector<InputGroup>& groups, DrawPlan& plan, std::string& error);

// What one thread draws into: its copy of the inputs, the slot of each
// drawn input that is a slot of the calculation (null for one that feeds
// slots), and room for a trial's deviates.
struct DrawWork {
  Quantities* work;
  std::vector<double*> slots;
  std::vector<double> scratch;  // z, then the deviations: two doubles a draw
};

// The draws of `plan` into `work` (a copy of the inputs as read).
DrawWork StartDraws(const DrawPlan& plan, Quantities& work);

// Writes trial `trial`'s draws into the work, whose inputs are otherwise as
// in `base` (the inputs as read); counts each draw outside its range in
// outside[input] (may be null) and says whether there was one. An input
// that is a slot becomes value + d (what RestoreInput and ShiftInput would
// make of it, written at once: they cost a quarter of the draws); one that
// feeds slots moves them through RestoreInput and ShiftInput.
bool DrawTrial(const DrawPlan& plan, const Quantities& base, DrawWork& work, std::uint64_t seed,
               std::uint64_t trial, std::uint64_t* outside);

}  // namespace unc

#endif
