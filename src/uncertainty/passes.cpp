// The trials of a pass in blocks over threads, the values each block hands
// the keepers and the statistics gathered at the end (passes.h).
#include "passes.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "core.h"
#include "draws.h"
#include "order_statistics.h"
#include "supplement1.h"

namespace unc {

namespace {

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

// Values one thread offers the keepers in a block: kBlockTrials a result and
// side at most.
constexpr std::size_t kOfferDoubles = 2 * kNumResults * kBlockTrials;

// A pass as its threads share it.
struct Pass {
  PassRequest request;
  std::uint64_t blocks;
  int threads;

  std::mutex lock;  // guards the keepers and the counts below
  std::atomic<std::uint64_t> nextBlock{0};
  std::vector<double> blockSums;   // per block and result: sum of d, sum of d^2
  std::vector<double> blockCross;  // asked for: per block and pair of results, sum of d_r d_s
  Keeper low[kNumResults], high[kNumResults];
  std::uint64_t trialsOutside = 0;
  std::vector<std::uint64_t> outsideByInput;
  double* offered;  // kOfferDoubles for each thread, in the workspace
};

// What one thread holds from block to block.
struct ThreadWork {
  std::unique_ptr<Quantities> work;  // the trial's inputs and results
  DrawWork draws;                    // into `work`
  const double* slots[kNumResults];  // each result in `work`
  std::vector<std::uint64_t> outside;
  std::uint64_t trialsOutside = 0;
  // The keepers' thresholds as last seen: only values beyond them are offered.
  double lowBound[kNumResults], highBound[kNumResults];
  // Written without a branch (the slot is taken or reused); only what a
  // count covers is read.
  double* offered;
  std::size_t lowCount[kNumResults], highCount[kNumResults];
};

double* LowOffers(double* offered, int result) { return &offered[(2 * result) * kBlockTrials]; }
double* HighOffers(double* offered, int result)
{
  return &offered[(2 * result + 1) * kBlockTrials];
}

// The keepers' thresholds into the thread's bounds; the caller holds the lock.
void SeeThresholds(const Pass& pass, ThreadWork& w)
{
  for (int r = 0; r < kNumResults; ++r) {
    w.lowBound[r] = pass.low[r].threshold;
    w.highBound[r] = -pass.high[r].threshold;
  }
}

void StartThread(Pass& pass, int thread, ThreadWork& w)
{
  const Quantities& base = *pass.request.q;
  w.work = std::make_unique<Quantities>(base);
  w.draws = StartDraws(*pass.request.plan, *w.work);
  for (int r = 0; r < kNumResults; ++r)
    w.slots[r] = &((*w.work).*kResults[r].value);
  w.outside.assign(pass.request.inputs->size(), 0);
  w.offered = pass.offered + static_cast<std::size_t>(thread) * kOfferDoubles;
  std::lock_guard<std::mutex> guard(pass.lock);
  SeeThresholds(pass, w);
}

// The products of the trial's deviations into the block's sums, pair by
// pair (r, s <= r): the block's own sums, added in block order at the end.
void AddProducts(const double* y, const double* centre, double* cross)
{
  double d[kNumResults];
  for (int r = 0; r < kNumResults; ++r)
    d[r] = y[r] - centre[r];
  std::size_t pair = 0;
  for (int r = 0; r < kNumResults; ++r)
    for (int s = 0; s <= r; ++s)
      cross[pair++] += d[r] * d[s];
}

// The trials of one block. Per trial the results are gathered into one row
// and summed element by element (each result its own sum, so the compiler
// may use vector instructions without changing a rounding); only a value
// below the low or above the high bound, rare after the first few thousand
// trials, is set aside to be offered. What every trial reads is copied into
// locals first: the stages are a call the compiler cannot see into, after
// which anything it cannot prove private would be loaded again.
void RunTrials(Pass& pass, ThreadWork& w, std::uint64_t block)
{
  const Quantities& base = *pass.request.q;
  const DrawPlan& plan = *pass.request.plan;
  double* cross = pass.request.correlations ? &pass.blockCross[block * kResultPairs] : nullptr;
  const std::uint64_t seed = pass.request.seed, first = pass.request.first;
  const std::uint64_t begin = block * kBlockTrials;
  const std::uint64_t end = std::min(begin + kBlockTrials, pass.request.count);
  double centre[kNumResults], lowBound[kNumResults], highBound[kNumResults];
  const double* slots[kNumResults];
  std::size_t lowCount[kNumResults] = {}, highCount[kNumResults] = {};
  std::copy(pass.request.centre, pass.request.centre + kNumResults, centre);
  std::copy(w.lowBound, w.lowBound + kNumResults, lowBound);
  std::copy(w.highBound, w.highBound + kNumResults, highBound);
  std::copy(w.slots, w.slots + kNumResults, slots);
  double* offered = w.offered;
  std::uint64_t* outside = w.outside.data();
  std::uint64_t trialsOutside = 0;

  double sum1[kNumResults] = {}, sum2[kNumResults] = {};
  double y[kNumResults];
  for (std::uint64_t t = begin; t < end; ++t) {
    if (DrawTrial(plan, base, w.draws, seed, first + t, outside))
      ++trialsOutside;
    Calculate(*w.work);
    for (int r = 0; r < kNumResults; ++r)
      y[r] = *slots[r];
    for (int r = 0; r < kNumResults; ++r) {
      const double d = y[r] - centre[r];
      sum1[r] += d;
      sum2[r] += d * d;
    }
    if (cross)
      AddProducts(y, centre, cross);
    for (int r = 0; r < kNumResults; ++r) {
      double* low = LowOffers(offered, r);
      double* high = HighOffers(offered, r);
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
  std::copy(lowCount, lowCount + kNumResults, w.lowCount);
  std::copy(highCount, highCount + kNumResults, w.highCount);
  w.trialsOutside += trialsOutside;
}

// The block's values set aside to the keepers, and their new thresholds back.
void HandOver(Pass& pass, ThreadWork& w)
{
  std::lock_guard<std::mutex> guard(pass.lock);
  for (int r = 0; r < kNumResults; ++r) {
    KeeperAdd(pass.low[r], LowOffers(w.offered, r), w.lowCount[r]);
    KeeperAdd(pass.high[r], HighOffers(w.offered, r), w.highCount[r]);
  }
  SeeThresholds(pass, w);
}

// The per-thread work: blocks taken in any order until none is left.
void RunBlocks(Pass& pass, int thread)
{
  ThreadWork w;
  StartThread(pass, thread, w);
  for (;;) {
    const std::uint64_t block = pass.nextBlock.fetch_add(1);
    if (block >= pass.blocks)
      break;
    RunTrials(pass, w, block);
    HandOver(pass, w);
  }
  std::lock_guard<std::mutex> guard(pass.lock);
  pass.trialsOutside += w.trialsOutside;
  for (std::size_t k = 0; k < w.outside.size(); ++k)
    pass.outsideByInput[k] += w.outside[k];
}

// The pass's blocks and threads, its keepers in the workspace's memory;
// false if that memory is not there.
bool PreparePass(const PassRequest& request, Workspace& workspace, Pass& pass)
{
  pass.request = request;
  pass.blocks = (request.count + kBlockTrials - 1) / kBlockTrials;
  pass.threads = static_cast<int>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(request.threads), pass.blocks));
  pass.blockSums.assign(pass.blocks * 2 * kNumResults, 0.0);
  if (request.correlations)
    pass.blockCross.assign(pass.blocks * kResultPairs, 0.0);
  pass.outsideByInput.assign(request.inputs->size(), 0);
  std::uint64_t r = 0, q = 0;
  CoverageRanks(request.count, r, q);
  const std::uint64_t highKeep = request.count - r - q + 1;
  const std::size_t lowCapacity = KeeperCapacity(r), highCapacity = KeeperCapacity(highKeep);
  const std::size_t keepers = kNumResults * (lowCapacity + highCapacity);
  if (!Reserve(workspace, keepers + static_cast<std::size_t>(pass.threads) * kOfferDoubles))
    return false;
  double* memory = workspace.memory.get();
  pass.offered = memory + keepers;
  // Twice each keeper's share of the trials: see order_statistics.h.
  const double total = static_cast<double>(request.count);
  const double lowShare = request.guess ? 2.0 * static_cast<double>(r) / total : 0.0;
  const double highShare = request.guess ? 2.0 * static_cast<double>(highKeep) / total : 0.0;
  for (int k = 0; k < kNumResults; ++k) {
    double* low = memory + static_cast<std::size_t>(k) * (lowCapacity + highCapacity);
    KeeperStart(pass.low[k], low, r, lowShare, &workspace.scratch);
    KeeperStart(pass.high[k], low + lowCapacity, highKeep, highShare, &workspace.scratch);
  }
  return true;
}

void RunThreads(Pass& pass)
{
  if (pass.threads <= 1) {
    RunBlocks(pass, 0);
    return;
  }
  std::vector<std::thread> workers;
  for (int t = 0; t < pass.threads; ++t)
    workers.emplace_back(RunBlocks, std::ref(pass), t);
  for (std::thread& worker : workers)
    worker.join();
}

bool GuessesHeld(const Pass& pass)
{
  for (int k = 0; k < kNumResults; ++k)
    if (!KeeperExact(pass.low[k]) || !KeeperExact(pass.high[k]))
      return false;
  return true;
}

double Mean(double centre, double sum1, std::uint64_t n)
{
  return centre + sum1 / static_cast<double>(n);
}

// An end that is zero as +0. The keepers hold -0 and +0 as equal, so which
// of them a zero end is depends on the order the blocks were handed over;
// x + 0.0 keeps every other value (and a NaN) as it is.
double PlusZero(double end) { return end + 0.0; }

// The sample correlations from the blocks' sums, added in block order (the
// same doubles whatever the thread count): with centred sums S_r and S_rs
// over n trials, r = (S_rs - S_r S_s / n) / sqrt of the same for (r, r)
// and (s, s). A result that does not vary has none.
void SampleCorrelations(const Pass& pass, PassStatistics& statistics)
{
  std::vector<double> cross(kResultPairs, 0.0);
  for (std::uint64_t b = 0; b < pass.blocks; ++b)
    for (std::size_t p = 0; p < kResultPairs; ++p)
      cross[p] += pass.blockCross[b * kResultPairs + p];
  const double n = static_cast<double>(pass.request.count);
  double sum1[kNumResults];
  for (int k = 0; k < kNumResults; ++k) {
    sum1[k] = 0.0;
    for (std::uint64_t b = 0; b < pass.blocks; ++b)
      sum1[k] += pass.blockSums[(b * kNumResults + k) * 2];
  }
  auto centred = [&](int r, int s) {
    const int hi = r > s ? r : s, lo = r > s ? s : r;
    const double products = cross[static_cast<std::size_t>(hi) * (hi + 1) / 2 + lo];
    return products - sum1[r] * (sum1[s] / n);
  };
  statistics.correlations.assign(std::size_t{kNumResults} * kNumResults, 0.0);
  for (int r = 0; r < kNumResults; ++r)
    for (int s = 0; s < kNumResults; ++s) {
      const double vr = centred(r, r), vs = centred(s, s);
      double rho = std::numeric_limits<double>::quiet_NaN();
      if (vr > 0.0 && vs > 0.0)
        rho = r == s ? 1.0 : std::fmax(-1.0, std::fmin(1.0, centred(r, s) / std::sqrt(vr * vs)));
      statistics.correlations[static_cast<std::size_t>(r) * kNumResults + s] = rho;
    }
}

void Gather(Pass& pass, PassStatistics& statistics)
{
  const PassRequest& request = pass.request;
  std::size_t kept = 0;
  for (int k = 0; k < kNumResults; ++k) {
    double sum1 = 0.0, sum2 = 0.0;
    for (std::uint64_t b = 0; b < pass.blocks; ++b) {  // in block order: the same doubles
      sum1 += pass.blockSums[(b * kNumResults + k) * 2];
      sum2 += pass.blockSums[(b * kNumResults + k) * 2 + 1];
    }
    statistics.sum1[k] = sum1;
    statistics.sum2[k] = sum2;
    statistics.mean[k] = Mean(request.centre[k], sum1, request.count);
    statistics.sd[k] = StandardDeviation(sum1, sum2, request.count);
    kept += pass.low[k].largest + pass.high[k].largest;
    statistics.low[k] = PlusZero(KeeperValue(pass.low[k]));
    statistics.high[k] = PlusZero(-KeeperValue(pass.high[k]));
  }
  if (request.correlations)
    SampleCorrelations(pass, statistics);
  else
    statistics.correlations.clear();
  statistics.trialsOutside = pass.trialsOutside;
  statistics.outsideByInput = pass.outsideByInput;
  statistics.bytesKept = kept * sizeof(double);
  statistics.threads = pass.threads;
}

}  // namespace

double StandardDeviation(double sum1, double sum2, std::uint64_t n)
{
  const double count = static_cast<double>(n);
  const double variance = (sum2 - sum1 * (sum1 / count)) / (count - 1.0);
  return std::sqrt(std::max(variance, 0.0));
}

bool RunPass(const PassRequest& request, Workspace& workspace, PassStatistics& statistics)
{
  auto pass = std::make_unique<Pass>();
  if (!PreparePass(request, workspace, *pass))
    return false;
  RunThreads(*pass);
  if (!GuessesHeld(*pass)) {
    PassRequest again = request;
    again.guess = false;
    return RunPass(again, workspace, statistics);
  }
  Gather(*pass, statistics);
  return true;
}

}  // namespace unc
