// The results' correlation matrix from the budget's covariance
// (correlation.h).
#include "correlation.h"

#include <cmath>
#include <limits>

namespace unc {

namespace {

bool IsSelected(const std::vector<bool>& selected, int r)
{
  return static_cast<std::size_t>(r) >= selected.size() || selected[static_cast<std::size_t>(r)];
}

// A result that can be correlated: selected, and with a finite, non-zero
// uncertainty.
bool Correlates(const Budget& budget, const std::vector<bool>& selected, int r)
{
  const double u = budget.results[r].correlatedUncertainty;
  return IsSelected(selected, r) && u > 0.0 && std::isfinite(u);
}

}  // namespace

std::vector<double> ResultCorrelations(const Budget& budget, const std::vector<bool>& selected)
{
  const std::size_t n = static_cast<std::size_t>(kNumResults);
  std::vector<bool> correlates(n);
  for (int a = 0; a < kNumResults; ++a)
    correlates[static_cast<std::size_t>(a)] = Correlates(budget, selected, a);
  const std::vector<double> covariance = ResultCovariances(budget, correlates);
  std::vector<double> r(n * n, std::numeric_limits<double>::quiet_NaN());
  for (std::size_t a = 0; a < n; ++a) {
    if (!correlates[a])
      continue;
    const double ua = budget.results[a].correlatedUncertainty;
    r[a * n + a] = 1.0;
    for (std::size_t b = 0; b < a; ++b) {
      if (!correlates[b])
        continue;
      const double ub = budget.results[b].correlatedUncertainty;
      double rho = covariance[a * n + b] / ua / ub;
      if (rho > 1.0)
        rho = 1.0;
      else if (rho < -1.0)
        rho = -1.0;
      r[a * n + b] = rho;
      r[b * n + a] = rho;
    }
  }
  return r;
}

}  // namespace unc
