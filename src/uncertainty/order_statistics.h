// Exact order statistics of a stream of values in bounded memory: the
// `keep` smallest values offered, from which the keep-th smallest is read
// at the end. The Monte Carlo keeps one keeper per result and end of its
// coverage interval; the upper end keeps the smallest of the negated values.
//
// Values below the threshold are appended; when the buffer holds `capacity`
// values it is cut back, which lowers the threshold. A value that is not a
// number is never below the threshold and is never kept.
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
// the values must be offered again to a keeper that does not guess. Either
// way the answer is exact.
#ifndef TARVELIN_UNCERTAINTY_ORDER_STATISTICS_H
#define TARVELIN_UNCERTAINTY_ORDER_STATISTICS_H

#include <cstddef>
#include <limits>
#include <vector>

namespace unc {

struct Keeper {
  double* values = nullptr;  // `capacity` doubles of the caller's memory
  std::size_t size = 0;
  std::size_t keep = 0;
  std::size_t capacity = 0;
  std::size_t largest = 0;  // the most values held at once
  double threshold = std::numeric_limits<double>::infinity();
  double guessShare = 0.0;  // the share of the values offered to guess at, 0 for no guess
  bool guessed = false;
  std::vector<double>* scratch = nullptr;  // for cuts and the guess, may be shared
};

// Values a keeper must have offered before it guesses.
constexpr std::size_t kGuessSample = 1000;

// Below this many values to keep, a cut selects exactly (nth_element);
// above it, selecting among all values costs more than a sampled estimate
// that is then checked: nth_element on random doubles runs at some 18 ns a
// value (a mispredicted branch in most comparisons), the count and the
// filter at 1 to 2 ns.
constexpr std::size_t kExactCut = 1024;

// The doubles a keeper of `keep` values needs: 1.5 keep and one more, so that
// a cut always has a value to drop.
std::size_t KeeperCapacity(std::size_t keep);

// Starts `keeper` on `values` (KeeperCapacity(keep) doubles). With a
// guessShare in (0, 1), the keeper guesses (2 keep / N offered in all is
// twice its share).
void KeeperStart(Keeper& keeper, double* values, std::size_t keep, double guessShare,
                 std::vector<double>* scratch);

// Offers `count` values; those below the threshold are kept.
void KeeperAdd(Keeper& keeper, const double* offered, std::size_t count);

// The guess, if any, proved right: `keep` values up to it are held.
bool KeeperExact(const Keeper& keeper);

// The keep-th smallest value offered; not a number if fewer were kept.
double KeeperValue(Keeper& keeper);

}  // namespace unc

#endif
