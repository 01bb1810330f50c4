// The Monte Carlo's sample correlations of the results against the
// first-order ones, J C J^T through the budget's sensitivities with the
// input covariance of the shipped examples (their closed sets and the
// common factor of TARVELIN.COR).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "budget.h"
#include "core.h"
#include "covariance.h"
#include "montecarlo.h"
#include "shell_correlations.h"
#include "shipped.h"

namespace {

// The first-order covariance of the results: J C J^T with C the stated
// variances of the independent inputs and each group's covariance.
std::vector<double> FirstOrderCovariance(const unc::Budget& budget)
{
  const std::size_t inputs = budget.inputs.size(), results = unc::kNumResults;
  std::vector<double> j(results * inputs, 0.0), jc(results * inputs, 0.0);
  std::vector<double> variance(inputs, 0.0);
  std::vector<bool> grouped(inputs, false);
  for (std::size_t r = 0; r < results; ++r)
    for (const unc::BudgetTerm& term : budget.results[r].terms) {
      const std::size_t k = static_cast<std::size_t>(term.input);
      j[r * inputs + k] = term.sensitivity;
      variance[k] = term.contribution / (term.sensitivity * term.sensitivity);
    }
  for (const unc::InputGroup& group : budget.groups)
    for (int k : group.members)
      grouped[static_cast<std::size_t>(k)] = true;
  for (std::size_t r = 0; r < results; ++r) {
    for (std::size_t k = 0; k < inputs; ++k)
      if (!grouped[k])
        jc[r * inputs + k] = j[r * inputs + k] * variance[k];
    for (const unc::InputGroup& group : budget.groups) {
      const std::size_t n = group.members.size();
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
          jc[r * inputs + static_cast<std::size_t>(group.members[a])] +=
              j[r * inputs + static_cast<std::size_t>(group.members[b])] *
              group.covariance[b * n + a];
    }
  }
  std::vector<double> covariance(results * results, 0.0);
  for (std::size_t r = 0; r < results; ++r)
    for (std::size_t s = 0; s < results; ++s)
      for (std::size_t k = 0; k < inputs; ++k)
        covariance[r * results + s] += jc[r * inputs + k] * j[s * inputs + k];
  return covariance;
}

const ShellCorrelations& Correlations()
{
  static ShellCorrelations cor;
  static bool read = false;
  if (!read) {
    FILE* stream = std::fopen((std::string(TARVELIN_DATA) + "/TARVELIN.COR").c_str(), "r");
    EXPECT_NE(stream, nullptr);
    WarnSink sink;
    sink.stream = nullptr;
    if (stream != nullptr) {
      read = ShellCor_Read(&sink, &cor, stream, "TARVELIN.COR");
      std::fclose(stream);
    }
  }
  return cor;
}

// Every input's uncertainty times `scale` (the table-2 factor's too).
void ScaleUncertainties(Quantities& q, double scale)
{
  for (const unc::InputRef& input : unc::InputsRead(q)) {
    if (input.uncertainty)
      q.*input.uncertainty *= scale;
    else
      (q.*input.uncertaintyTable)[input.index] *= scale;
  }
}

struct Pair {
  std::string name;
  double first, sample, noise;
};

// The pairs with a first-order |r| > 0.1 of one example at N trials, with
// every uncertainty scaled by `scale`.
std::vector<Pair> Pairs(const char* example, double scale, std::uint64_t n)
{
  auto q = ReadShipped(example);
  ScaleUncertainties(*q, scale);
  Calculate(*q);
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  const ShellCommonFactor* row = ShellCor_Element(&Correlations(), q->Z);
  ShellCommonFactor factor{};
  if (row != nullptr) {
    factor = *row;
    factor.uFactor *= scale;
    for (double& floor : factor.floors)
      floor *= scale;
  }
  unc::PropagateCovariance(*budget,
                           unc::CorrelatedGroups(*q, budget->inputs, row ? &factor : nullptr));
  unc::McOptions options;
  options.trials = n;
  options.correlations = true;
  auto mc = std::make_unique<unc::MonteCarlo>();
  EXPECT_TRUE(unc::RunMonteCarlo(*q, *budget, options, *mc)) << example;
  const std::vector<double> covariance = FirstOrderCovariance(*budget);
  const int results = unc::kNumResults;
  std::vector<Pair> pairs;
  for (int r = 0; r < results; ++r)
    for (int s = 0; s < r; ++s) {
      const double vr = covariance[r * results + r], vs = covariance[s * results + s];
      if (!(vr > 0.0 && vs > 0.0))
        continue;
      const double first = covariance[r * results + s] / std::sqrt(vr * vs);
      if (std::fabs(first) <= 0.1)
        continue;
      pairs.push_back({std::string(unc::kResults[r].name) + "-" + unc::kResults[s].name, first,
                       mc->correlations[static_cast<std::size_t>(r * results + s)],
                       (1.0 - first * first) / std::sqrt(static_cast<double>(n))});
    }
  return pairs;
}

constexpr const char* kExamples[] = {"I-125.dat", "Fe-55.dat",  "Cr-51.dat", "Co-57.dat",
                                     "Ge-68.dat", "Cd-109.dat", "Ba-133.dat"};

// For every pair with a first-order |r| > 0.1, the sample correlation of
// N = 10^5 trials against four times its noise, (1 - r^2) / sqrt(N).
// With every uncertainty a tenth of the shipped one, the second-order
// terms (a hundredth as large against first order) are below the noise,
// and every pair is within it: the draws and the sums are right. With the
// shipped uncertainties the pairs beyond are listed: the products of two
// inputs' deviations add to each result's variance a part that the other
// does not share (the same terms that move the sd ratio), so the sample
// correlation of strongly correlated lines lies below first order, by
// many times a noise that is tiny where |r| is near 1.
TEST(McCorrelations, SampleCorrelationsMatchFirstOrder)
{
  const std::uint64_t n = 100000;
  int pairs = 0, beyond = 0, lower = 0;
  for (const char* example : kExamples) {
    for (const Pair& pair : Pairs(example, 0.1, n)) {
      ++pairs;
      EXPECT_NEAR(pair.sample, pair.first, 4 * pair.noise) << example << " " << pair.name;
    }
    for (const Pair& pair : Pairs(example, 1.0, n)) {
      if (std::fabs(pair.sample - pair.first) <= 4 * pair.noise)
        continue;
      ++beyond;
      lower += std::fabs(pair.sample) < std::fabs(pair.first);
      std::printf("%s %s: first order %.4f, sample %.4f (%+.1f noise)\n", example,
                  pair.name.c_str(), pair.first, pair.sample,
                  (pair.sample - pair.first) / pair.noise);
    }
  }
  EXPECT_GT(pairs, 100);
  EXPECT_EQ(lower, beyond);  // the unshared variance lowers |r|, never raises it
  std::printf(
      "%d pairs beyond 4 noise at the shipped uncertainties, %d of them below first "
      "order in magnitude\n",
      beyond, lower);
}

}  // namespace
