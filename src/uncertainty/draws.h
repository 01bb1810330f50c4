// The drawing of one trial's inputs: each input read with a non-zero
// uncertainty from a normal distribution with its value and standard
// uncertainty, by the deviates of deviates.h, and the draws that leave the
// input's physical range counted.
#ifndef TARVELIN_UNCERTAINTY_DRAWS_H
#define TARVELIN_UNCERTAINTY_DRAWS_H

#include <cstdint>
#include <vector>

#include "core.h"
#include "inputs.h"

namespace unc {

// An input with a non-zero uncertainty and the place in `work` it is
// written to.
// A slot a drawn input feeds: set back to its value as read before each
// trial, then moved by partial x (draw - value) by every input feeding it.
struct DrawnFeed {
  double* slot;
  double nominal, partial;
};

struct DrawnInput {
  double* slot;  // in the Quantities being drawn into; null for an input that feeds
  double value, uncertainty;
  double low, high;    // physical range
  std::uint32_t pair;  // Philox counter word: input index / 2
  int half;            // input index % 2
  int input;           // index into the input list
  std::vector<DrawnFeed> feeds = {};
};

std::vector<DrawnInput> PlanDraws(const std::vector<InputRef>& inputs, const Quantities& q,
                                  Quantities& work);

// Writes trial `trial`'s draws into their slots; counts each draw outside
// its range in outside[input] (may be null) and says whether there was one.
bool DrawTrial(const std::vector<DrawnInput>& draws, std::uint64_t seed, std::uint64_t trial,
               std::uint64_t* outside);

}  // namespace unc

#endif
