// The Monte Carlo check put together: the run's length, fixed or adaptive,
// the pass over all its trials and the comparison with first order
// (montecarlo.h).
#include "montecarlo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "passes.h"

namespace unc {

namespace {

double Ratio(double sd, double uncertainty)
{
  return uncertainty > 0.0 ? sd / uncertainty : std::numeric_limits<double>::quiet_NaN();
}

// sd against a first-order uncertainty: beyond the tolerance, or a spread
// where first order has none.
bool SdDiffers(double sd, double uncertainty)
{
  if (uncertainty > 0.0)
    return DiffersBeyond(sd / uncertainty, 1.0, kMcSdTolerance);
  return !(sd == 0.0);
}

int ThreadsToUse(int requested)
{
  if (requested > 0)
    return requested;
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? static_cast<int>(machine) : 1;
}

// Every result stable (GUM S1 7.9.4 f) and g)) after `batches` batches whose
// pooled sums are sum1 and sum2.
bool AllStable(const AdaptiveBatches& values, const double* sum1, const double* sum2,
               std::uint64_t batches)
{
  for (int k = 0; k < kNumResults; ++k)
    if (!ResultStable(values, k, StandardDeviation(sum1[k], sum2[k], batches * kAdaptiveBatch)))
      return false;
  return true;
}

// GUM S1 7.9.4: batches of kAdaptiveBatch trials until twice the standard
// deviation of the average of the batch means, standard deviations and
// interval ends is within the tolerance of the standard deviation of all
// trials, for every result that varies. The number of trials, or 0 where
// the memory was not there; `stable` says whether it stopped before
// kMaxTrials.
std::uint64_t AdaptiveLength(PassRequest batch, Workspace& workspace, bool& stable)
{
  auto values = std::make_unique<AdaptiveBatches>();
  auto statistics = std::make_unique<PassStatistics>();
  double sum1[kNumResults] = {}, sum2[kNumResults] = {};
  std::uint64_t h = 0;
  stable = false;
  batch.count = kAdaptiveBatch;
  while (!stable && (h + 1) * kAdaptiveBatch <= kMaxTrials) {
    batch.first = h * kAdaptiveBatch;
    if (!RunPass(batch, workspace, *statistics))
      return 0;
    ++h;
    for (int k = 0; k < kNumResults; ++k) {
      AddBatch(*values, k, statistics->mean[k], statistics->sd[k], statistics->low[k],
               statistics->high[k]);
      sum1[k] += statistics->sum1[k];
      sum2[k] += statistics->sum2[k];
    }
    stable = h >= 2 && AllStable(*values, sum1, sum2, h);
  }
  return h * kAdaptiveBatch;
}

// The trials against the first-order value and uncertainties of `budget`.
void CompareWithFirstOrder(const Budget& budget, const PassStatistics& all, MonteCarlo& mc)
{
  for (int k = 0; k < kNumResults; ++k) {
    const ResultBudget& first = budget.results[k];
    McResult& result = mc.results[k];
    result.mean = all.mean[k];
    result.sd = all.sd[k];
    result.low = all.low[k];
    result.high = all.high[k];
    result.sdRatio = Ratio(result.sd, first.uncertainty);
    // The draws are correlated as the budget's groups say: the figure to
    // compare with is the propagation with that covariance (the budget's
    // own sum where there are no groups).
    result.sdRatioBudget = Ratio(result.sd, first.correlatedUncertainty);
    result.sdFlag = SdDiffers(result.sd, first.uncertainty);
    result.sdBudgetFlag = SdDiffers(result.sd, first.correlatedUncertainty);
    result.meanFlag = !(std::fabs(result.mean - first.value) <= kMcMeanTolerance * result.sd);
  }
}

}  // namespace

bool RunMonteCarlo(const Quantities& q, const Budget& budget, const McOptions& options,
                   MonteCarlo& mc)
{
  if (!options.adaptive && (options.trials < kMinTrials || options.trials > kMaxTrials))
    return false;
  double centre[kNumResults];
  for (int k = 0; k < kNumResults; ++k)
    centre[k] = budget.results[k].value;
  DrawPlan plan;
  std::string refused;
  if (!PlanDraws(budget.inputs, q, budget.groups, plan, refused))
    return false;
  PassRequest request{&q,
                      &budget.inputs,
                      &plan,
                      centre,
                      options.seed,
                      0,
                      options.trials,
                      ThreadsToUse(options.threads)};

  Workspace workspace;
  bool stable = true;
  if (options.adaptive) {
    request.count = AdaptiveLength(request, workspace, stable);
    if (request.count == 0)
      return false;
  }
  // All N trials at once: the interval needs the order statistics of all of
  // them, which the batches do not keep. The same numbers as a fixed N.
  request.first = 0;
  request.correlations = options.correlations;
  auto all = std::make_unique<PassStatistics>();
  if (!RunPass(request, workspace, *all))
    return false;

  mc.trials = request.count;
  mc.seed = options.seed;
  mc.threads = all->threads;
  mc.stable = stable;
  mc.trialsOutside = all->trialsOutside;
  mc.outsideByInput = all->outsideByInput;
  mc.bytesKept = all->bytesKept;
  mc.correlations = std::move(all->correlations);
  CompareWithFirstOrder(budget, *all, mc);
  return true;
}

}  // namespace unc
