// The keepers of exact order statistics: cuts, the guess and the final
// selection (order_statistics.h).
#include "order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace unc {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::size_t kSampleStep = 8;  // every 8th value estimates the cut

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

bool ReadyToGuess(const Keeper& keeper)
{
  return !keeper.guessed && keeper.guessShare > 0.0 && keeper.guessShare < 1.0 &&
         keeper.threshold == kInfinity && keeper.size >= kGuessSample;
}

// From now on only values up to the guessed value are kept.
void KeeperGuess(Keeper& keeper)
{
  keeper.guessed = true;
  std::vector<double>& sample = *keeper.scratch;
  sample.assign(keeper.values, keeper.values + keeper.size);
  const auto rank = static_cast<std::size_t>(keeper.guessShare * static_cast<double>(keeper.size));
  const double guess = ScratchSelect(sample, rank);
  KeeperFilter(keeper, guess);
  keeper.threshold = std::nextafter(guess, kInfinity);  // "below" is "up to the guess"
}

}  // namespace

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
  if (ReadyToGuess(keeper))
    KeeperGuess(keeper);
}

bool KeeperExact(const Keeper& keeper) { return !keeper.guessed || keeper.size >= keeper.keep; }

double KeeperValue(Keeper& keeper)
{
  if (keeper.size < keeper.keep)
    return std::numeric_limits<double>::quiet_NaN();
  KeeperCutExact(keeper);
  return keeper.threshold;
}

}  // namespace unc
