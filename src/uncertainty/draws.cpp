// The plan of a trial's draws and the drawing itself (draws.h).
#include "draws.h"

#include <limits>

#include "deviates.h"

namespace unc {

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
    const bool slot = IsSlot(input);
    draws.push_back(DrawnInput{slot ? &InputValue(work, input) : nullptr, InputNominal(q, input),
                               uncertainty, 0.0,
                               fraction ? 1.0 : std::numeric_limits<double>::infinity(),
                               static_cast<std::uint32_t>(k / 2), k % 2, k});
    // A feeding input moves its slots to first order (inputs.h).
    for (const InputFeed& feed : input.feeds) {
      double* at = feed.value != nullptr ? &(work.*feed.value) : &(work.*feed.table)[feed.index];
      const double nominal = feed.value != nullptr ? q.*feed.value : (q.*feed.table)[feed.index];
      draws.back().feeds.push_back(DrawnFeed{at, nominal, feed.partial});
    }
  }
  return draws;
}

bool DrawTrial(const std::vector<DrawnInput>& draws, std::uint64_t seed, std::uint64_t trial,
               std::uint64_t* outside)
{
  bool any = false;
  for (const DrawnInput& draw : draws)
    for (const DrawnFeed& feed : draw.feeds)
      *feed.slot = feed.nominal;
  double z[2] = {0.0, 0.0};
  std::uint32_t pairDrawn = 0xFFFFFFFFu;  // no input index is this large
  for (const DrawnInput& draw : draws) {
    if (draw.pair != pairDrawn) {
      NormalPair(seed, trial, draw.pair, z);
      pairDrawn = draw.pair;
    }
    const double x = draw.value + draw.uncertainty * z[draw.half];
    if (draw.slot != nullptr)
      *draw.slot = x;
    for (const DrawnFeed& feed : draw.feeds)
      *feed.slot += feed.partial * (x - draw.value);
    if (!(x >= draw.low && x <= draw.high)) {
      any = true;
      if (outside)
        ++outside[draw.input];
    }
  }
  return any;
}

}  // namespace unc
