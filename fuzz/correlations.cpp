// A user's file of correlated inputs (--correlations-file) from arbitrary
// bytes. Checked per input:
//
//   - a file refused names a line that is in the file;
//   - the declarations made into groups for a nuclide of two branches, one
//     transition and shell data: every group's covariance is symmetric and
//     square, no input is in two groups after the join;
//   - a covariance accepted factors (F F^T = C to rounding) and draws: the
//     draws of a few trials are finite, and a closed set conditioned on its
//     sum keeps it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "core.h"
#include "draws.h"
#include "factorization.h"
#include "inputs.h"
#include "user_correlations.h"

namespace {

constexpr std::uint64_t kTrials = 4;  // a few draws of each accepted input

std::unique_ptr<Quantities> Nuclide()
{
  auto q = std::make_unique<Quantities>();
  q->Z = 30;
  q->NumEC = 2;
  q->pEC[0] = 0.6, q->upEC[0] = 0.3, q->pEC[1] = 0.4, q->upEC[1] = 0.2;
  q->pK[0] = 0.8, q->upK[0] = 0.01, q->pL1[0] = 0.2, q->upL1[0] = 0.01;
  q->pK[1] = 0.7, q->upK[1] = 0.02;
  q->NumGamma = 1;
  q->pGamma[0] = 0.5, q->upGamma[0] = 0.05, q->AlphaK[0] = 0.1, q->uAlphaK[0] = 0.01;
  q->OmegaK = 0.5, q->uOmegaK = 0.01, q->Omega1 = 0.01, q->uOmega1 = 0.001;
  return q;
}

void CheckGroups(const std::vector<unc::InputGroup>& groups, std::size_t inputs)
{
  std::vector<int> seen(inputs, 0);
  for (const unc::InputGroup& group : groups) {
    const std::size_t n = group.members.size();
    Check(group.covariance.size() == n * n, "square covariance", group.name);
    for (int k : group.members) {
      Check(k >= 0 && static_cast<std::size_t>(k) < inputs, "member index", group.name);
      Check(++seen[static_cast<std::size_t>(k)] == 1, "an input in one group", group.name);
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j)
        Check(std::fabs(group.covariance[i * n + j] - group.covariance[j * n + i]) <=
                  1e-15 * (std::fabs(group.covariance[i * n + i]) +
                           std::fabs(group.covariance[j * n + j])),
              "symmetric", group.name);
  }
}

void CheckFactors(const std::vector<unc::InputGroup>& groups)
{
  for (const unc::InputGroup& group : groups) {
    const std::size_t n = group.members.size();
    std::vector<double> f;
    Check(unc::FactorCovariance(group.covariance, n, f), "accepted groups factor", group.name);
    double scale = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      scale = std::fmax(scale, group.covariance[i * n + i]);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        double c = 0.0;
        for (std::size_t k = 0; k < n; ++k)
          c += f[i * n + k] * f[j * n + k];
        Check(std::fabs(c - group.covariance[i * n + j]) <= 1e-9 * scale, "F F^T = C", group.name);
      }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (stream == nullptr)
    return 0;
  unc::UserCorrelations file;
  std::string error;
  bool unreadable = false;
  const bool read = unc::ReadUserCorrelations(stream, "fuzz.cor", file, error, unreadable);
  std::fclose(stream);
  if (!read) {
    Check(!unreadable, "memory is readable", error);
    const long line = std::strtol(error.c_str() + 9, nullptr, 10);  // after "fuzz.cor:"
    long lines = 1;
    for (std::size_t i = 0; i < size; ++i)
      lines += data[i] == '\n';
    Check(line >= 1 && line <= lines, "the line refused is in the file", error);
    return 0;
  }
  auto q = Nuclide();
  const std::vector<unc::InputRef> inputs = unc::InputsRead(*q);
  std::vector<std::string> warnings, notes;
  const std::vector<unc::InputGroup> groups =
      unc::AddDeclaredGroups(file, "Zn-fuzz", "Zn-65", *q, inputs, {}, warnings, notes);
  CheckGroups(groups, inputs.size());
  if (!unc::CovarianceAccepted(groups, inputs, error))
    return 0;
  CheckFactors(groups);
  unc::DrawPlan plan;
  Check(unc::PlanDraws(inputs, *q, groups, plan, error), "accepted groups draw", error);
  auto work = std::make_unique<Quantities>(*q);
  unc::DrawWork draws = unc::StartDraws(plan, *work);
  for (std::uint64_t t = 0; t < kTrials; ++t) {
    unc::DrawTrial(plan, *q, draws, 1, t, nullptr);
    for (const unc::DrawnInput& draw : plan.draws)
      Check(std::isfinite(unc::InputValue(*work, inputs[static_cast<std::size_t>(draw.input)])),
            "finite draws", inputs[static_cast<std::size_t>(draw.input)].name);
    for (const unc::InputGroup& group : groups) {
      if (group.rule != unc::GroupRule::ClosedSetConditioned)
        continue;
      double drawn = 0.0, read = 0.0, spread = 0.0;
      for (int k : group.members) {
        drawn += unc::InputValue(*work, inputs[static_cast<std::size_t>(k)]);
        read += unc::InputValue(*q, inputs[static_cast<std::size_t>(k)]);
        spread += unc::InputUncertainty(*q, inputs[static_cast<std::size_t>(k)]);
      }
      Check(std::fabs(drawn - read) <= 1e-12 * (spread + std::fabs(read)), "the sum kept",
            group.name);
    }
  }
  return 0;
}
