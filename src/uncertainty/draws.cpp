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
    draws.push_back(DrawnInput{&InputValue(work, input), InputValue(q, input), uncertainty, 0.0,
                               fraction ? 1.0 : std::numeric_limits<double>::infinity(),
                               static_cast<std::uint32_t>(k / 2), k % 2, k});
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

}  // namespace unc
