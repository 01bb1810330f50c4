// The rules of GUM Supplement 1 (JCGM 101:2008) that the Monte Carlo
// follows: the ranks of the probabilistically symmetric coverage interval
// and the adaptive procedure's numerical tolerance and stopping test.
#ifndef TARVELIN_UNCERTAINTY_SUPPLEMENT1_H
#define TARVELIN_UNCERTAINTY_SUPPLEMENT1_H

#include <cstdint>
#include <vector>

#include "inputs.h"

namespace unc {

constexpr std::uint64_t kAdaptiveBatch = 10000;  // GUM S1 7.9.4 b): max(100 / (1 - p), 10^4)
constexpr int kAdaptiveDigits = 2;               // significant digits to be stable

// The ranks of the interval's end points among N sorted values (GUM S1 7.7):
// q = floor(0.95 N + 1/2), r = floor((N - q + 1) / 2); the interval is
// [y(r), y(r + q)], counted from 1.
void CoverageRanks(std::uint64_t n, std::uint64_t& r, std::uint64_t& q);

// The numerical tolerance of a value to `digits` significant digits
// (GUM S1 7.9.2): 1/2 10^l where the value is c 10^l, c a digits-digit integer.
double NumericalTolerance(double value, int digits);

// GUM S1 7.9.4 f) and g): twice the standard deviation of the average of
// the h batch values (h >= 2) within the tolerance.
bool StableAverage(const std::vector<double>& values, double tolerance);

// The batch values of the adaptive procedure (GUM S1 7.9.4): for every
// result the mean, standard deviation and interval ends of each batch.
struct AdaptiveBatches {
  std::vector<double> means[kNumResults], sds[kNumResults], lows[kNumResults], highs[kNumResults];
};

void AddBatch(AdaptiveBatches& batches, int result, double mean, double sd, double low,
              double high);

// Whether result `result`'s batch values are stable to kAdaptiveDigits
// against `sd`, the standard deviation of all trials so far: a result
// without spread always is.
bool ResultStable(const AdaptiveBatches& batches, int result, double sd);

}  // namespace unc

#endif
