// The plan of a trial's draws and the drawing itself (draws.h).
#include "draws.h"

#include <cmath>
#include <limits>

#include "deviates.h"
#include "factorization.h"

namespace unc {

namespace {

DrawnInput Draw(const InputRef& input, int k, double uncertainty, int group)
{
  const bool fraction = input.range == InputRange::Fraction;
  return DrawnInput{k,
                    0.0,
                    uncertainty,
                    0.0,
                    fraction ? 1.0 : std::numeric_limits<double>::infinity(),
                    static_cast<std::uint32_t>(k / 2),
                    k % 2,
                    group};
}

std::string MemberNames(const InputGroup& group, const std::vector<InputRef>& inputs)
{
  std::string names;
  for (int k : group.members)
    names += (names.empty() ? "" : ", ") + inputs[static_cast<std::size_t>(k)].name;
  return names;
}

// The group's drawn members (those with variance) and how they are drawn.
bool PlanGroup(const InputGroup& group, const std::vector<InputRef>& inputs, const Quantities& q,
               int index, std::vector<int>& drawOf, DrawPlan& plan, std::string& error)
{
  const std::size_t n = group.members.size();
  DrawnGroup drawn;
  drawn.conditioned = group.rule == GroupRule::ClosedSetConditioned;
  std::vector<double> factor;
  if (!drawn.conditioned &&
      !FactorCovariance(group.covariance, n, factor, nullptr, PsdByConstruction(group.rule))) {
    error = group.name + ": the covariance of " + MemberNames(group, inputs) +
            " is not positive semidefinite";
    return false;
  }
  std::vector<std::size_t> kept;
  double squares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const int k = group.members[i];
    const InputRef& input = inputs[static_cast<std::size_t>(k)];
    const double u = drawn.conditioned ? InputUncertainty(q, input)
                                       : std::sqrt(std::fmax(group.covariance[i * n + i], 0.0));
    if (u == 0.0)
      continue;
    if (drawOf[static_cast<std::size_t>(k)] >= 0) {
      error = group.name + ": " + input.name + " is in another group too (join them first)";
      return false;
    }
    kept.push_back(i);
    squares += u * u;
    drawOf[static_cast<std::size_t>(k)] = static_cast<int>(plan.draws.size());
    plan.draws.push_back(Draw(input, k, u, index));
  }
  const std::size_t m = kept.size();
  for (std::size_t i = 0; i < m; ++i) {
    const DrawnInput& member = plan.draws[plan.draws.size() - m + i];
    drawn.draws.push_back(static_cast<int>(plan.draws.size() - m + i));
    if (drawn.conditioned)
      drawn.weights.push_back(member.uncertainty * member.uncertainty / squares);
    else
      for (std::size_t j = 0; j < m; ++j)
        drawn.factor.push_back(factor[kept[i] * n + kept[j]]);
  }
  plan.groups.push_back(std::move(drawn));
  return true;
}

// The deviations of a group's members from their values, from their
// deviates z (scratch[draw]) into scratch[count + draw].
void GroupDeviations(const DrawPlan& plan, const DrawnGroup& group, double* z, double* d)
{
  const std::size_t m = group.draws.size();
  if (group.conditioned) {
    double excess = 0.0;
    for (int i : group.draws) {
      d[i] = plan.draws[static_cast<std::size_t>(i)].uncertainty * z[i];
      excess += d[i];
    }
    for (std::size_t i = 0; i < m; ++i)
      d[group.draws[i]] -= group.weights[i] * excess;
    return;
  }
  for (std::size_t i = 0; i < m; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < m; ++j)
      sum += group.factor[i * m + j] * z[group.draws[j]];
    d[group.draws[i]] = sum;
  }
}

}  // namespace

bool PlanDraws(const std::vector<InputRef>& inputs, const Quantities& q,
               const std::vector<InputGroup>& groups, DrawPlan& plan, std::string& error)
{
  plan = DrawPlan{};
  plan.inputs = &inputs;
  std::vector<int> groupOf(inputs.size(), -1), drawOf(inputs.size(), -1);
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int k : groups[g].members)
      groupOf[static_cast<std::size_t>(k)] = static_cast<int>(g);
  // Groups first, to know their drawn members; then every draw in input
  // order, so that the deviates are taken pair by pair as before.
  DrawPlan grouped;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (!PlanGroup(groups[g], inputs, q, static_cast<int>(g), drawOf, grouped, error))
      return false;
  std::vector<int> order(grouped.draws.size());
  for (int k = 0; k < static_cast<int>(inputs.size()); ++k) {
    const InputRef& input = inputs[static_cast<std::size_t>(k)];
    const int from = drawOf[static_cast<std::size_t>(k)];
    if (groupOf[static_cast<std::size_t>(k)] >= 0) {
      if (from < 0)
        continue;
      order[static_cast<std::size_t>(from)] = static_cast<int>(plan.draws.size());
      plan.draws.push_back(grouped.draws[static_cast<std::size_t>(from)]);
    } else {
      const double uncertainty = InputUncertainty(q, input);
      if (uncertainty == 0.0)
        continue;
      plan.draws.push_back(Draw(input, k, uncertainty, -1));
    }
    plan.draws.back().value = InputNominal(q, input);
  }
  for (DrawnGroup& group : grouped.groups) {
    for (int& i : group.draws)
      i = order[static_cast<std::size_t>(i)];
    plan.groups.push_back(std::move(group));
  }
  return true;
}

DrawWork StartDraws(const DrawPlan& plan, Quantities& work)
{
  DrawWork w{&work, {}, std::vector<double>(2 * plan.draws.size())};
  for (const DrawnInput& draw : plan.draws) {
    const InputRef& input = (*plan.inputs)[static_cast<std::size_t>(draw.input)];
    w.slots.push_back(IsSlot(input) ? &InputValue(work, input) : nullptr);
  }
  return w;
}

bool DrawTrial(const DrawPlan& plan, const Quantities& base, DrawWork& w, std::uint64_t seed,
               std::uint64_t trial, std::uint64_t* outside)
{
  const std::size_t count = plan.draws.size();
  double* z = w.scratch.data();
  double* d = z + count;
  double pairZ[2] = {0.0, 0.0};
  std::uint32_t pairDrawn = 0xFFFFFFFFu;  // no input index is this large
  for (std::size_t i = 0; i < count; ++i) {
    const DrawnInput& draw = plan.draws[i];
    if (draw.pair != pairDrawn) {
      NormalPair(seed, trial, draw.pair, pairZ);
      pairDrawn = draw.pair;
    }
    z[i] = pairZ[draw.half];
    d[i] = draw.uncertainty * z[i];
  }
  for (const DrawnGroup& group : plan.groups)
    GroupDeviations(plan, group, z, d);
  // The slots fed back as read first, then the slots drawn, then the
  // feeds added: a slot fed by two inputs, or drawn and fed, takes every
  // move.
  const std::vector<InputRef>& inputs = *plan.inputs;
  for (std::size_t i = 0; i < count; ++i)
    if (w.slots[i] == nullptr)
      RestoreInput(*w.work, base, inputs[static_cast<std::size_t>(plan.draws[i].input)]);
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    const DrawnInput& draw = plan.draws[i];
    const double x = draw.value + d[i];
    if (w.slots[i] != nullptr)
      *w.slots[i] = x;
    if (!(x >= draw.low && x <= draw.high)) {
      any = true;
      if (outside)
        ++outside[draw.input];
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    if (w.slots[i] == nullptr)
      ShiftInput(*w.work, inputs[static_cast<std::size_t>(plan.draws[i].input)], d[i]);
  return any;
}

}  // namespace unc
