// Coverage ranks, numerical tolerance and the adaptive stopping test
// (supplement1.h).
#include "supplement1.h"

#include <cmath>

namespace unc {

void CoverageRanks(std::uint64_t n, std::uint64_t& r, std::uint64_t& q)
{
  q = (95 * n + 50) / 100;  // floor(0.95 n + 1/2), in integers
  r = (n - q + 1) / 2;
}

double NumericalTolerance(double value, int digits)
{
  if (!(value > 0.0) || !std::isfinite(value))
    return 0.0;
  int l = static_cast<int>(std::floor(std::log10(value))) - digits + 1;
  // A value that rounds up to a further digit takes the next place: 0.0996
  // to two digits is 0.10, whose last digit stands at 10^-2, not 10^-3.
  if (std::round(value / std::pow(10.0, l)) >= std::pow(10.0, digits))
    ++l;
  return 0.5 * std::pow(10.0, l);
}

bool StableAverage(const std::vector<double>& values, double tolerance)
{
  const double h = static_cast<double>(values.size());
  double mean = 0.0;
  for (double value : values)
    mean += value;
  mean /= h;
  double squares = 0.0;
  for (double value : values)
    squares += (value - mean) * (value - mean);
  const double s = std::sqrt(squares / (h * (h - 1.0)));
  return 2.0 * s <= tolerance;
}

void AddBatch(AdaptiveBatches& batches, int result, double mean, double sd, double low, double high)
{
  batches.means[result].push_back(mean);
  batches.sds[result].push_back(sd);
  batches.lows[result].push_back(low);
  batches.highs[result].push_back(high);
}

bool ResultStable(const AdaptiveBatches& batches, int result, double sd)
{
  if (!(sd > 0.0))
    return true;
  const double tolerance = NumericalTolerance(sd, kAdaptiveDigits);
  return StableAverage(batches.means[result], tolerance) &&
         StableAverage(batches.sds[result], tolerance) &&
         StableAverage(batches.lows[result], tolerance) &&
         StableAverage(batches.highs[result], tolerance);
}

}  // namespace unc
