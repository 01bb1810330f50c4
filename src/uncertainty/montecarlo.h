// Propagation of distributions (GUM Supplement 1, JCGM 101:2008) through the
// whole calculation, as a check of its first-order uncertainties.
//
// Each input read with a non-zero uncertainty is drawn, in every trial,
// from a normal distribution with its value and standard uncertainty, and
// the inputs of each group of correlated inputs of the budget (its closed
// sets, the common factor of table 2, the sets a user declares) jointly
// with the group's covariance (draws.h): correlated as in the first-order
// model, and not truncated so that the two stay comparable. Without groups
// (--independent) every input is drawn alone. Trials in which a draw left
// the input's physical range are counted. For every result the trials give the mean,
// the standard deviation and the 95 % probabilistically symmetric coverage
// interval, compared with the first-order value and uncertainty.
//
// Reproducible: the deviates of trial t are a function of (seed, t, input)
// alone (deviates.h), and a pass gives the same doubles for a seed whatever
// the thread count (passes.h).
//
// The parts: the drawing (draws.h), the passes over blocks of trials
// (passes.h) with exact order statistics (order_statistics.h), and the rules
// of GUM Supplement 1 for the interval and the adaptive length
// (supplement1.h); this file puts them together and compares with first
// order.
//
// Memory: for each result only what its interval needs, the r smallest and
// the N - r - q + 1 largest values (about 2.5 % of N each, r and q below),
// kept exactly in one buffer per side of 1.5 times that size that is cut
// back to the needed values when it fills; for N = 10^6 and the 52 results
// at most 31 MB, whatever the number of threads (and 2 MB a thread for the
// values a block offers them). The memory grows with N: some 310 MB at the
// adaptive limit of 10^7 trials.
#ifndef TARVELIN_UNCERTAINTY_MONTECARLO_H
#define TARVELIN_UNCERTAINTY_MONTECARLO_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "budget.h"
#include "core.h"
#include "draws.h"
#include "inputs.h"
#include "supplement1.h"

namespace unc {

constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint64_t kMinTrials = 100;       // the interval needs r >= 1
constexpr std::uint64_t kMaxTrials = 10000000;  // 10^7, also the adaptive limit
constexpr double kMcSdTolerance = 0.05;         // sd against first order beyond this: flagged
constexpr double kMcMeanTolerance = 0.1;        // mean shift in standard deviations: flagged

struct McOptions {
  std::uint64_t trials = 0;  // N; 0 with adaptive
  bool adaptive = false;     // --mc auto
  std::uint64_t seed = kDefaultSeed;
  int threads = 0;            // 0: as many as the machine has
  bool correlations = false;  // also the sample correlations of the results
};

struct McResult {
  double mean, sd;       // of the trials
  double low, high;      // the 95 % probabilistically symmetric coverage interval
  double sdRatio;        // sd / closed-form uncertainty (not a number where that is 0)
  double sdRatioBudget;  // sd / the budget's uncertainty with the input covariance (likewise)
  bool sdFlag;           // sdRatio beyond 1 +- 5 % (or sd > 0 where first order gives 0)
  bool sdBudgetFlag;     // the same against the budget uncertainty
  bool meanFlag;         // |mean - value| > 0.1 sd
};

struct MonteCarlo {
  std::uint64_t trials;  // N used
  std::uint64_t seed;
  int threads;  // threads that ran
  bool stable;  // adaptive: stable to kAdaptiveDigits before kMaxTrials (always true for a fixed N)
  std::uint64_t trialsOutside;                // trials with at least one draw outside its range
  std::vector<std::uint64_t> outsideByInput;  // per input of the budget, trials outside
  std::size_t bytesKept;  // the largest size the order-statistics buffers reached
  McResult results[kNumResults];
  std::vector<double> correlations;  // sample correlations of the results, kNumResults x
                                     // kNumResults row by row; empty unless asked
};

// Runs the trials on copies of `q` (as read); `budget` is ComputeBudget(q),
// with the input covariance of PropagateCovariance where the inputs are
// correlated (its groups are drawn jointly). False, with nothing run, for a
// fixed N outside kMinTrials to kMaxTrials, or for a group whose
// covariance is not positive semidefinite; false also where the memory for
// the order statistics is not to be had. The sample correlations (asked
// for in `options`) are those of all N trials, not a number where a result
// does not vary; they cost some kNumResults^2 / 2 products a trial and
// 11 KB a block of kBlockTrials trials.
bool RunMonteCarlo(const Quantities& q, const Budget& budget, const McOptions& options,
                   MonteCarlo& mc);

}  // namespace unc

#endif
