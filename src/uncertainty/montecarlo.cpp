// The Monte Carlo engine: drawing, trials in blocks over threads, exact
// order statistics for the coverage interval, the adaptive procedure and
// the comparison with first order (montecarlo.h).
#include "montecarlo.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "deviates.h"
#include "phases.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The `keep` smallest values offered, exactly. Values below the threshold
// are appended; when the buffer holds `capacity` values it is cut back,
// which lowers the threshold. The upper end of an interval keeps the
// smallest of the negated values. A value that is not a number is never
// below the threshold and is never kept.
//
// Exact because a value is dropped (or never taken) only when at least
// `keep` values held are at or below it: its rank among all values offered
// is then above `keep`, now and after any later offer.
//
// Before the first cut every value is below the (infinite) threshold. To
// spare the first 1.5 keep values a side and the cuts that follow, a keeper
// may guess: after its first block it takes the value S at twice its share
// of what it holds (about 5 %) and from then on keeps only values up to S.
// The guess holds if at the end at least `keep` values up to S are held (for
// N trials this fails with a probability of some 1e-8); where it does not,
// the pass is run again without guessing. Either way the answer is exact.
struct Keeper {
  double* values = nullptr;  // `capacity` doubles of the run's memory
  std::size_t size = 0;
  std::size_t keep = 0;
  std::size_t capacity = 0;
  std::size_t largest = 0;  // the most values held at once
  double threshold = kInfinity;
  double guessShare = 0.0;  // 2 keep / N, 0 for no guess
  bool guessed = false;
  std::vector<double>* scratch = nullptr;  // the pass's, for cuts and the guess
};

constexpr std::size_t kGuessSample = 1000;  // values needed to guess

// Below this many values to keep, a cut selects exactly (nth_element);
// above it, selecting among all values costs more than a sampled estimate
// that is then checked: nth_element on random doubles runs at some 18 ns a
// value (a mispredicted branch in most comparisons), the count and the
// filter below at 1 to 2 ns.
constexpr std::size_t kExactCut = 1024;
constexpr std::size_t kSampleStep = 8;  // every 8th value estimates the cut

std::size_t KeeperCapacity(std::size_t keep) { return keep + keep / 2 + 1; }

void KeeperStart(Keeper& keeper, double* values, std::size_t keep, double guessShare,
                 std::vector<double>* scratch)
{
  keeper = Keeper{};
  keeper.values = values;
  keeper.keep = keep;
  keeper.capacity = KeeperCapacity(keep);
  keeper.guessShare = guessShare;
  keeper.scratch = scratch;
}

// Exactly the `keep` smallest, the largest of them the threshold.
void KeeperCutExact(Keeper& keeper)
{
  double* kth = keeper.values + keeper.keep - 1;
  std::nth_element(keeper.values, kth, keeper.values + keeper.size);
  keeper.size = keeper.keep;
  keeper.threshold = *kth;
}

// Keeps the values up to `limit`, in place, without a branch.
void KeeperFilter(Keeper& keeper, double limit)
{
  std::size_t held = 0;
  for (std::size_t i = 0; i < keeper.size; ++i) {
    const double value = keeper.values[i];
    keeper.values[held] = value;
    held += static_cast<std::size_t>(value <= limit);
  }
  keeper.size = held;
}

// The value of rank `rank` (from 0) among `values`, through the scratch.
double ScratchSelect(std::vector<double>& scratch, std::size_t rank)
{
  std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(rank),
                   scratch.end());
  return scratch[rank];
}

// Down to about 1 1/8 times `keep` values: a cut value estimated from a
// sample, taken only if at least `keep` values lie at or below it and some
// lie above; else the exact cut.
void KeeperCut(Keeper& keeper)
{
  if (keeper.keep < kExactCut) {
    KeeperCutExact(keeper);
    return;
  }
  std::vector<double>& sample = *keeper.scratch;
  sample.clear();
  for (std::size_t i = 0; i < keeper.size; i += kSampleStep)
    sample.push_back(keeper.values[i]);
  const double cut = ScratchSelect(sample, (keeper.keep + keeper.keep / 8) / kSampleStep);
  std::size_t atOrBelow = 0;
  for (std::size_t i = 0; i < keeper.size; ++i)
    atOrBelow += static_cast<std::size_t>(keeper.values[i] <= cut);
  if (atOrBelow < keeper.keep || atOrBelow == keeper.size) {
    KeeperCutExact(keeper);
    return;
  }
  KeeperFilter(keeper, cut);
  keeper.threshold = cut;
}

void KeeperAdd(Keeper& keeper, const double* offered, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i) {
    const double value = offered[i];
    if (!(value < keeper.threshold))
      continue;
    keeper.values[keeper.size++] = value;  // size < capacity: cut when it is reached
    if (keeper.size == keeper.capacity) {
      keeper.largest = keeper.capacity;
      KeeperCut(keeper);
    }
  }
  keeper.largest = std::max(keeper.largest, keeper.size);
  if (!keeper.guessed && keeper.guessShare > 0.0 && keeper.guessShare < 1.0 &&
      keeper.threshold == kInfinity && keeper.size >= kGuessSample) {
    keeper.guessed = true;
    std::vector<double>& sample = *keeper.scratch;
    sample.assign(keeper.values, keeper.values + keeper.size);
    const auto rank =
        static_cast<std::size_t>(keeper.guessShare * static_cast<double>(keeper.size));
    const double guess = ScratchSelect(sample, rank);
    KeeperFilter(keeper, guess);
    keeper.threshold = std::nextafter(guess, kInfinity);  // "below" is "up to the guess"
  }
}

// The guess, if any, proved right: `keep` values up to it are held.
bool KeeperExact(const Keeper& keeper) { return !keeper.guessed || keeper.size >= keeper.keep; }

// The keep-th smallest value offered; not a number if fewer were kept.
double KeeperValue(Keeper& keeper)
{
  if (keeper.size < keeper.keep)
    return kNaN;
  KeeperCutExact(keeper);
  return keeper.threshold;
}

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

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// At least `doubles` doubles; false if the memory is not there.
bool Reserve(Workspace& workspace, std::size_t doubles)
{
  if (workspace.doubles >= doubles)
    return true;
  workspace.memory.reset();
  workspace.doubles = 0;
  const std::size_t bytes = (doubles * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, bytes);
  if (!memory)
    return false;
#ifdef MADV_HUGEPAGE
  madvise(memory, bytes, MADV_HUGEPAGE);  // a request: without it, 4 KB pages
#endif
  workspace.memory.reset(static_cast<double*>(memory));
  workspace.doubles = bytes / sizeof(double);
  return true;
}

// What one run over a range of trials needs and gives.
struct Pass {
  const Quantities* base;
  const std::vector<InputRef>* inputs;
  const double* centre;  // first-order values: sums are of y - centre, for accuracy
  std::uint64_t seed;
  std::uint64_t first, count;
  std::uint64_t blocks;
  int threads;

  std::mutex lock;  // guards the keepers and the counts below
  std::atomic<std::uint64_t> nextBlock{0};
  std::vector<double> blockSums;  // per block and result: sum of d, sum of d^2
  Keeper low[kNumResults], high[kNumResults];
  std::uint64_t trialsOutside = 0;
  std::vector<std::uint64_t> outsideByInput;
  double* offered;  // OfferDoubles for each thread, in the workspace
};

// Values one thread offers the keepers in a block: kBlockTrials a result and
// side at most.
constexpr std::size_t kOfferDoubles = 2 * kNumResults * kBlockTrials;

// The per-thread work: blocks taken in any order until none is left. Per
// trial the results are gathered into one row and summed element by element
// (each result its own sum, so the compiler may use vector instructions
// without changing a rounding); only a value below the low or above the high
// threshold, rare after the first few thousand trials, is handed on to the
// keepers, at the end of the block.
void RunBlocks(Pass& pass, int thread)
{
  auto work = std::make_unique<Quantities>(*pass.base);
  const std::vector<DrawnInput> draws = PlanDraws(*pass.inputs, *pass.base, *work);
  const double* slots[kNumResults];
  for (int r = 0; r < kNumResults; ++r)
    slots[r] = &((*work).*kResults[r].value);
  double centre[kNumResults];
  std::copy(pass.centre, pass.centre + kNumResults, centre);

  std::vector<std::uint64_t> outside(pass.inputs->size(), 0);
  std::uint64_t trialsOutside = 0;
  double lowBound[kNumResults], highBound[kNumResults];
  // Written without a branch (the slot is taken or reused); only what a
  // count covers is read.
  double* offered = pass.offered + static_cast<std::size_t>(thread) * kOfferDoubles;
  std::size_t lowCount[kNumResults], highCount[kNumResults];
  {
    std::lock_guard<std::mutex> guard(pass.lock);
    for (int r = 0; r < kNumResults; ++r) {
      lowBound[r] = pass.low[r].threshold;
      highBound[r] = -pass.high[r].threshold;
    }
  }

  for (;;) {
    const std::uint64_t block = pass.nextBlock.fetch_add(1);
    if (block >= pass.blocks)
      break;
    const std::uint64_t begin = block * kBlockTrials;
    const std::uint64_t end = std::min(begin + kBlockTrials, pass.count);
    double sum1[kNumResults] = {}, sum2[kNumResults] = {};
    double y[kNumResults];
    for (int r = 0; r < kNumResults; ++r)
      lowCount[r] = highCount[r] = 0;
    for (std::uint64_t t = begin; t < end; ++t) {
      if (DrawTrial(draws, pass.seed, pass.first + t, outside.data()))
        ++trialsOutside;
      Calculate(*work);
      for (int r = 0; r < kNumResults; ++r)
        y[r] = *slots[r];
      for (int r = 0; r < kNumResults; ++r) {
        const double d = y[r] - centre[r];
        sum1[r] += d;
        sum2[r] += d * d;
      }
      for (int r = 0; r < kNumResults; ++r) {
        double* low = &offered[(2 * r) * kBlockTrials];
        double* high = &offered[(2 * r + 1) * kBlockTrials];
        low[lowCount[r]] = y[r];
        lowCount[r] += static_cast<std::size_t>(y[r] < lowBound[r]);
        high[highCount[r]] = -y[r];
        highCount[r] += static_cast<std::size_t>(y[r] > highBound[r]);
      }
    }
    double* sums = &pass.blockSums[block * 2 * kNumResults];
    for (int r = 0; r < kNumResults; ++r) {
      sums[2 * r] = sum1[r];
      sums[2 * r + 1] = sum2[r];
    }
    std::lock_guard<std::mutex> guard(pass.lock);
    for (int r = 0; r < kNumResults; ++r) {
      KeeperAdd(pass.low[r], &offered[(2 * r) * kBlockTrials], lowCount[r]);
      KeeperAdd(pass.high[r], &offered[(2 * r + 1) * kBlockTrials], highCount[r]);
      lowBound[r] = pass.low[r].threshold;
      highBound[r] = -pass.high[r].threshold;
    }
  }

  std::lock_guard<std::mutex> guard(pass.lock);
  pass.trialsOutside += trialsOutside;
  for (std::size_t k = 0; k < outside.size(); ++k)
    pass.outsideByInput[k] += outside[k];
}

struct PassStatistics {
  double mean[kNumResults], sd[kNumResults], low[kNumResults], high[kNumResults];
  double sum1[kNumResults], sum2[kNumResults];  // of y - centre, for pooling passes
  std::uint64_t trialsOutside;
  std::vector<std::uint64_t> outsideByInput;
  std::size_t bytesKept;
};

double Mean(double centre, double sum1, std::uint64_t n)
{
  return centre + sum1 / static_cast<double>(n);
}

double StandardDeviation(double sum1, double sum2, std::uint64_t n)
{
  const double count = static_cast<double>(n);
  const double variance = (sum2 - sum1 * (sum1 / count)) / (count - 1.0);
  return std::sqrt(std::max(variance, 0.0));
}

// Trials first to first + count - 1 on `threads` threads, in the memory of
// `workspace`; false if that memory is not there.
bool RunPass(const Quantities& q, const std::vector<InputRef>& inputs, const double* centre,
             std::uint64_t seed, std::uint64_t first, std::uint64_t count, int threads,
             Workspace& workspace, PassStatistics& statistics, bool guess = true)
{
  auto pass = std::make_unique<Pass>();
  pass->base = &q;
  pass->inputs = &inputs;
  pass->centre = centre;
  pass->seed = seed;
  pass->first = first;
  pass->count = count;
  pass->blocks = (count + kBlockTrials - 1) / kBlockTrials;
  pass->threads =
      static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(threads), pass->blocks));
  pass->blockSums.assign(pass->blocks * 2 * kNumResults, 0.0);
  pass->outsideByInput.assign(inputs.size(), 0);
  std::uint64_t r = 0, qCount = 0;
  CoverageRanks(count, r, qCount);
  const std::uint64_t highKeep = count - r - qCount + 1;
  const std::size_t lowCapacity = KeeperCapacity(r), highCapacity = KeeperCapacity(highKeep);
  const std::size_t keepers = kNumResults * (lowCapacity + highCapacity);
  if (!Reserve(workspace, keepers + static_cast<std::size_t>(pass->threads) * kOfferDoubles))
    return false;
  double* memory = workspace.memory.get();
  pass->offered = memory + keepers;
  const double total = static_cast<double>(count);
  for (int k = 0; k < kNumResults; ++k) {
    double* low = memory + static_cast<std::size_t>(k) * (lowCapacity + highCapacity);
    KeeperStart(pass->low[k], low, r, guess ? 2.0 * static_cast<double>(r) / total : 0.0,
                &workspace.scratch);
    KeeperStart(pass->high[k], low + lowCapacity, highKeep,
                guess ? 2.0 * static_cast<double>(highKeep) / total : 0.0, &workspace.scratch);
  }

  if (pass->threads <= 1) {
    RunBlocks(*pass, 0);
  } else {
    std::vector<std::thread> workers;
    for (int t = 0; t < pass->threads; ++t)
      workers.emplace_back(RunBlocks, std::ref(*pass), t);
    for (std::thread& worker : workers)
      worker.join();
  }

  for (int k = 0; k < kNumResults; ++k)
    if (!KeeperExact(pass->low[k]) || !KeeperExact(pass->high[k]))
      return RunPass(q, inputs, centre, seed, first, count, threads, workspace, statistics, false);
  std::size_t kept = 0;
  for (int k = 0; k < kNumResults; ++k) {
    double sum1 = 0.0, sum2 = 0.0;
    for (std::uint64_t b = 0; b < pass->blocks; ++b) {  // in block order: the same doubles
      sum1 += pass->blockSums[(b * kNumResults + k) * 2];
      sum2 += pass->blockSums[(b * kNumResults + k) * 2 + 1];
    }
    statistics.sum1[k] = sum1;
    statistics.sum2[k] = sum2;
    statistics.mean[k] = Mean(centre[k], sum1, count);
    statistics.sd[k] = StandardDeviation(sum1, sum2, count);
    kept += pass->low[k].largest + pass->high[k].largest;
    statistics.low[k] = KeeperValue(pass->low[k]);
    statistics.high[k] = -KeeperValue(pass->high[k]);
  }
  statistics.trialsOutside = pass->trialsOutside;
  statistics.outsideByInput = pass->outsideByInput;
  statistics.bytesKept = kept * sizeof(double);
  return true;
}

// GUM S1 7.9.4 f) and g): twice the standard deviation of the average of
// the h batch values, against the tolerance.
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

double Ratio(double sd, double uncertainty) { return uncertainty > 0.0 ? sd / uncertainty : kNaN; }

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

}  // namespace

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

std::vector<DrawnInput> PlanDraws(const std::vector<InputRef>& inputs, const Quantities& q,
                                  Quantities& work)
{
  std::vector<DrawnInput> draws;
  for (int k = 0; k < static_cast<int>(inputs.size()); ++k) {
    const InputRef& input = inputs[k];
    const double uncertainty = InputUncertainty(q, input);
    if (uncertainty == 0.0)
      continue;
    const bool fraction = input.range == InputRange::Fraction;
    draws.push_back(DrawnInput{&InputValue(work, input), InputValue(q, input), uncertainty, 0.0,
                               fraction ? 1.0 : kInfinity, static_cast<std::uint32_t>(k / 2), k % 2,
                               k});
  }
  return draws;
}

bool DrawTrial(const std::vector<DrawnInput>& draws, std::uint64_t seed, std::uint64_t trial,
               std::uint64_t* outside)
{
  bool any = false;
  double z[2] = {0.0, 0.0};
  std::uint32_t pairDrawn = 0xFFFFFFFFu;  // no input index is this large
  for (const DrawnInput& draw : draws) {
    if (draw.pair != pairDrawn) {
      NormalPair(seed, trial, draw.pair, z);
      pairDrawn = draw.pair;
    }
    const double x = draw.value + draw.uncertainty * z[draw.half];
    *draw.slot = x;
    if (!(x >= draw.low && x <= draw.high)) {
      any = true;
      if (outside)
        ++outside[draw.input];
    }
  }
  return any;
}

bool RunMonteCarlo(const Quantities& q, const Budget& budget, const McOptions& options,
                   MonteCarlo& mc)
{
  if (!options.adaptive && (options.trials < kMinTrials || options.trials > kMaxTrials))
    return false;
  const int threads = ThreadsToUse(options.threads);
  double centre[kNumResults];
  for (int k = 0; k < kNumResults; ++k)
    centre[k] = budget.results[k].value;

  Workspace workspace;
  std::uint64_t n = options.trials;
  bool stable = true;
  if (options.adaptive) {
    // GUM S1 7.9.4: batches of kAdaptiveBatch trials until twice the standard
    // deviation of the average of the batch means, standard deviations and
    // interval ends is within the tolerance of the standard deviation of all
    // trials, for every result that varies.
    std::vector<double> means[kNumResults], sds[kNumResults], lows[kNumResults], highs[kNumResults];
    double sum1[kNumResults] = {}, sum2[kNumResults] = {};
    auto batch = std::make_unique<PassStatistics>();
    std::uint64_t h = 0;
    stable = false;
    while (!stable && (h + 1) * kAdaptiveBatch <= kMaxTrials) {
      if (!RunPass(q, budget.inputs, centre, options.seed, h * kAdaptiveBatch, kAdaptiveBatch,
                   threads, workspace, *batch))
        return false;
      ++h;
      for (int k = 0; k < kNumResults; ++k) {
        means[k].push_back(batch->mean[k]);
        sds[k].push_back(batch->sd[k]);
        lows[k].push_back(batch->low[k]);
        highs[k].push_back(batch->high[k]);
        sum1[k] += batch->sum1[k];
        sum2[k] += batch->sum2[k];
      }
      if (h < 2)
        continue;
      stable = true;
      for (int k = 0; k < kNumResults && stable; ++k) {
        const double sd = StandardDeviation(sum1[k], sum2[k], h * kAdaptiveBatch);
        if (!(sd > 0.0))
          continue;
        const double tolerance = NumericalTolerance(sd, kAdaptiveDigits);
        stable = StableAverage(means[k], tolerance) && StableAverage(sds[k], tolerance) &&
                 StableAverage(lows[k], tolerance) && StableAverage(highs[k], tolerance);
      }
    }
    n = h * kAdaptiveBatch;
  }

  // All N trials at once: the interval needs the order statistics of all of
  // them, which the batches do not keep. The same numbers as a fixed N.
  auto all = std::make_unique<PassStatistics>();
  if (!RunPass(q, budget.inputs, centre, options.seed, 0, n, threads, workspace, *all))
    return false;

  mc.trials = n;
  mc.seed = options.seed;
  mc.threads = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(threads),
                                                        (n + kBlockTrials - 1) / kBlockTrials));
  mc.stable = stable;
  mc.trialsOutside = all->trialsOutside;
  mc.outsideByInput = all->outsideByInput;
  mc.bytesKept = all->bytesKept;
  for (int k = 0; k < kNumResults; ++k) {
    const ResultBudget& first = budget.results[k];
    McResult& result = mc.results[k];
    result.mean = all->mean[k];
    result.sd = all->sd[k];
    result.low = all->low[k];
    result.high = all->high[k];
    result.sdRatio = Ratio(result.sd, first.uncertainty);
    result.sdRatioBudget = Ratio(result.sd, first.budgetUncertainty);
    result.sdFlag = SdDiffers(result.sd, first.uncertainty);
    result.sdBudgetFlag = SdDiffers(result.sd, first.budgetUncertainty);
    result.meanFlag = !(std::fabs(result.mean - first.value) <= kMcMeanTolerance * result.sd);
  }
  return true;
}
