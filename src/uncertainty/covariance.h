// The covariance of the inputs read: which inputs are bound together and
// how, for the first-order propagation through the full sensitivities.
//
// Two kinds of inputs are taken as correlated; every other input is
// independent of all others.
//
// A closed set: values that make up a whole (the capture fractions pK,
// pL1, pL2, pL3 of one branch make up 1; the branch feedings pEC of a
// decay by electron capture alone make up 1; the line shares of one L
// subshell in the shell data make up 1). Where the inputs are those an
// ENSDF data set gives, the sets are the data's own (InputSet): the
// capture fractions CK, CL (or CL1 to CL3) and the rest CM+ of a branch
// with a key with "+"; the feedings T of its branches, 100 per 100 decays
// of the mode, BR a factor of all apart; the L split shares sL1 to sL3 of
// one gamma. A set is closed only where
// its members make up the whole within max(2 sqrt(sum u^2), 1e-6 whole):
// a nuclide file's capture fractions without their M rest rarely do.
// Evaluated values of such a set already make up the whole and their
// stated uncertainties are marginal ones, so each member keeps its stated
// uncertainty and the covariances are chosen so that every row of the
// set's covariance sums to zero (the sum is exact). For up to three members
// with uncertainty that choice is unique,
//   c_ij = (u_k^2 - u_i^2 - u_j^2) / 2   ({i, j, k} the three members),
// and exists only where every u_i <= sum of the others. Where it does not,
// or for more than three members, the set takes the covariance of the
// stated values conditioned on their own sum,
//   C_ij = delta_ij u_i^2 - u_i^2 u_j^2 / sum_k u_k^2,
// which moves no value but shrinks each member's uncertainty.
//
// The common factor of table 2 (TARVELIN.COR, shell_correlations.h):
// Omega1, Omega2, Omega3 of the element share one factor of relative
// uncertainty u_c beside their own floors,
//   u(Omega_i)^2 = (floor_i^2 + u_c^2) Omega_i^2,
//   cov(Omega_i, Omega_j) = u_c^2 Omega_i Omega_j.
// Without a row for the element the yields keep the shell data's own
// uncertainties, as independent inputs.
#ifndef TARVELIN_UNCERTAINTY_COVARIANCE_H
#define TARVELIN_UNCERTAINTY_COVARIANCE_H

#include <string>
#include <vector>

#include "core.h"
#include "inputs.h"
#include "shell_correlations.h"

namespace unc {

constexpr double kClosedSetSigmas = 2.0;     // how far from the whole a closed set may be, in u
constexpr double kClosedSetRelative = 1e-6;  // ... and at least this fraction of the whole
constexpr double kCaptureWhole = 1.0;        // pK + pL1 + pL2 + pL3 (+ the M rest)
constexpr double kFeedingWhole = 1.0;        // pEC of every branch, per decay
constexpr double kLineShareWhole = 1.0;      // the line shares of one L subshell
constexpr int kFirstLineShareTable = 2;      // tables 3, 4, 5 of the shell data: L1, L2, L3

enum class GroupRule {
  ClosedSet,             // marginals kept, rows summing to zero
  ClosedSetConditioned,  // conditioned on the sum: the members' uncertainties shrink
  CommonFactor,          // table 2's yields with their common factor
  UserCorrelation,       // a correlation coefficient a user declared (user_correlations.h)
  Joined,                // groups that share inputs, joined into one
};

// A set of correlated inputs and their covariance.
struct InputGroup {
  GroupRule rule;
  std::string name;                // as the notes and the budget name it
  std::vector<int> members;        // indices into the list of inputs
  std::vector<double> covariance;  // members^2, row by row
};

// The covariance of a closed set of members with standard uncertainties
// `u`, row by row: the marginal-keeping choice where it exists (true),
// else the conditioned form (false).
bool ClosedSetCovariance(const std::vector<double>& u, std::vector<double>& covariance);

// Whether `values` with uncertainties `u` make up `whole` within
// max(kClosedSetSigmas sqrt(sum u^2), kClosedSetRelative whole).
bool MakesUpWhole(const std::vector<double>& values, const std::vector<double>& u, double whole);

// The groups of correlated inputs of `q` (its inputs `inputs`, as
// InputsRead gives them); `factor` is the element's row of TARVELIN.COR
// or null; `sets` the closed sets the data record among the inputs (an
// ENSDF data set's). A set of fewer than two members with uncertainty is
// no group.
std::vector<InputGroup> CorrelatedGroups(const Quantities& q, const std::vector<InputRef>& inputs,
                                         const ShellCommonFactor* factor,
                                         const std::vector<InputSet>& sets = {});

// One line for the notes of a case: the group's rule and, for the
// conditioned form, how much the members' uncertainties shrink.
std::string GroupNote(const InputGroup& group, const std::vector<InputRef>& inputs,
                      const Quantities& q);

}  // namespace unc

#endif
