// A pass of the Monte Carlo: a range of trials run in blocks on threads,
// giving for every result the mean, the standard deviation and the ends of
// the coverage interval of exactly those trials.
//
// The trials are cut into blocks of kBlockTrials; any thread may run any
// block; each block's sums are kept apart and added in block order, and the
// interval's ends are exact order statistics (order_statistics.h), so the
// numbers are the same doubles for a seed whatever the thread count.
#ifndef TARVELIN_UNCERTAINTY_PASSES_H
#define TARVELIN_UNCERTAINTY_PASSES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core.h"
#include "draws.h"
#include "inputs.h"

namespace unc {

constexpr std::uint64_t kBlockTrials = 2500;  // unit of work and of summation
// The products of two results' deviations summed for their sample
// correlation: the pairs (r, s) with s <= r.
constexpr std::size_t kResultPairs = std::size_t{kNumResults} * (kNumResults + 1) / 2;

// The memory of a run: every keeper's buffer and every thread's offers in
// one block, kept from pass to pass and in huge pages where the system
// gives them on request. A first touch of each 4 KB page otherwise costs
// more than the cuts: some 16 us a page on a virtual machine, a sixth of a
// trial's time at 10^5 trials.
struct FreeMemory {
  void operator()(double* memory) const { std::free(memory); }
};

struct Workspace {
  std::unique_ptr<double[], FreeMemory> memory;
  std::size_t doubles = 0;
  std::vector<double> scratch;
};

// Trials first to first + count - 1 of a run under `seed`, on copies of `q`.
struct PassRequest {
  const Quantities* q;                  // the inputs as read
  const std::vector<InputRef>* inputs;  // every input read (the budget's list)
  const DrawPlan* plan;                 // how they are drawn
  const double* centre;                 // first-order values: sums are of y - centre, for accuracy
  std::uint64_t seed;
  std::uint64_t first, count;
  int threads;  // at most: no more run than there are blocks
  // Whether the keepers may guess their thresholds (order_statistics.h);
  // a pass whose guess failed is run again without.
  bool guess = true;
  // Whether the pass sums the products of the results' deviations, for
  // their sample correlations (kResultPairs doubles a block).
  bool correlations = false;
};

struct PassStatistics {
  double mean[kNumResults], sd[kNumResults], low[kNumResults], high[kNumResults];
  double sum1[kNumResults], sum2[kNumResults];  // of y - centre, for pooling passes
  std::uint64_t trialsOutside;                  // trials with a draw outside its range
  std::vector<std::uint64_t> outsideByInput;
  std::size_t bytesKept;  // the largest size the order-statistics buffers reached
  int threads;            // threads that ran
  // Asked for: the sample correlations, kNumResults x kNumResults row by
  // row (not a number where a result does not vary); else empty.
  std::vector<double> correlations;
};

// Runs `request` in the memory of `workspace`; false if that memory is not
// there.
bool RunPass(const PassRequest& request, Workspace& workspace, PassStatistics& statistics);

// The standard deviation of n values from the sums of their differences
// from a centre, sum1 and sum2 of their squares.
double StandardDeviation(double sum1, double sum2, std::uint64_t n);

}  // namespace unc

#endif
