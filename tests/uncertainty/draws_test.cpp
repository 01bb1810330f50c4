// Correlated inputs in the Monte Carlo: the factor of a singular or full
// covariance and the refusal of one that is no covariance; the joint draws
// of a group against its covariance (a closed set keeping its marginals,
// one conditioned on its sum and kept to it in every trial, a common
// factor); an input that feeds several slots moves them all; and the
// same doubles, sample correlations among them, whatever the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "budget.h"
#include "cases.h"
#include "covariance.h"
#include "draws.h"
#include "factorization.h"
#include "montecarlo.h"

using namespace unc;

namespace {

std::vector<double> Product(const std::vector<double>& f, std::size_t n)
{
  std::vector<double> c(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = 0; k < n; ++k)
        c[i * n + j] += f[i * n + k] * f[j * n + k];
  return c;
}

// F F^T = C for full, singular (a closed set, rows summing to zero) and
// partly zero covariances; matrices with a negative eigenvalue beyond
// rounding, a negative variance or a covariance beside a zero variance are
// refused; an eigenvalue of -1e-15 of the trace is rounding and taken as 0.
TEST(Factorization, FactorsSingularCovariancesAndRefusesOthers)
{
  std::vector<double> closed;
  ASSERT_TRUE(ClosedSetCovariance({0.30, 0.35, 0.20}, closed));
  std::vector<double> conditioned;
  ASSERT_FALSE(ClosedSetCovariance({0.01, 0.02, 0.02, 0.01}, conditioned));
  const double tiny = 1e-15;  // correlation 1 + tiny: eigenvalue -tiny of a trace of 2
  struct Case {
    const char* what;
    std::vector<double> c;
    bool psd;
  } const cases[] = {
      {"full", {4, 1, 0, 1, 9, 2, 0, 2, 1}, true},
      {"closed set", closed, true},
      {"conditioned set", conditioned, true},
      {"zero member", {1, 0, 0, 0, 0, 0, 0, 0, 2}, true},
      {"rounding", {1, 1 + tiny, 1 + tiny, 1}, true},
      {"correlation 1.2", {1, 1.2, 1.2, 1}, false},
      {"three at -0.6", {1, -0.6, -0.6, -0.6, 1, -0.6, -0.6, -0.6, 1}, false},
      {"negative variance", {-1, 0, 0, 1}, false},
      {"covariance beside zero variance", {0, 0.1, 0.1, 1}, false},
  };
  for (const Case& c : cases) {
    const std::size_t n = static_cast<std::size_t>(std::lround(std::sqrt(c.c.size())));
    std::vector<double> f;
    double lowest = 0.0;
    EXPECT_EQ(FactorCovariance(c.c, n, f, &lowest), c.psd) << c.what << ", lowest " << lowest;
    if (!c.psd) {
      EXPECT_LT(lowest, -kPsdTolerance) << c.what;
      continue;
    }
    const std::vector<double> back = Product(f, n);
    double scale = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      scale = std::fmax(scale, c.c[i * n + i]);
    for (std::size_t k = 0; k < n * n; ++k)
      EXPECT_NEAR(back[k], c.c[k], 1e-13 * scale) << c.what << " entry " << k;
  }
}

// The worked example with one group per rule on its inputs, drawn through
// the plan: the sample covariance of the members over 2 10^5 trials
// against the group's covariance, within five standard errors
// (sqrt((C_ii C_jj + C_ij^2) / N)); the conditioned set's members sum to
// their values' sum in every trial, as the plain projection would too, but
// only the u^2-weighted one gives its covariance.
TEST(CorrelatedDraws, SampleCovarianceIsTheGroupsCovariance)
{
  auto q = cases::WorkedExample();
  const std::vector<InputRef> inputs = InputsRead(*q);
  auto index = [&](const char* name) {
    for (std::size_t k = 0; k < inputs.size(); ++k)
      if (inputs[k].name == name)
        return static_cast<int>(k);
    ADD_FAILURE() << name;
    return 0;
  };
  std::vector<InputGroup> groups(3);
  groups[0] = {GroupRule::ClosedSet, "kept", {index("nKL1"), index("nKL2"), index("nKL3")}, {}};
  ClosedSetCovariance({q->unKL1, q->unKL2, q->unKL3}, groups[0].covariance);
  groups[1] = {GroupRule::ClosedSetConditioned,
               "conditioned",
               {index("f12"), index("f13"), index("f23"), index("OmegaL")},
               {}};
  EXPECT_FALSE(ClosedSetCovariance({q->uf12, q->uf13, q->uf23, q->uOmegaL}, groups[1].covariance));
  groups[2] = {GroupRule::CommonFactor, "factor", {index("Omega1"), index("Omega2")}, {}};
  groups[2].covariance = {4e-6, 3e-6, 3e-6, 5e-6};

  DrawPlan plan;
  std::string error;
  ASSERT_TRUE(PlanDraws(inputs, *q, groups, plan, error)) << error;
  auto work = std::make_unique<Quantities>(*q);
  DrawWork draws = StartDraws(plan, *work);
  const int n = 200000;
  for (const InputGroup& group : groups) {
    const std::size_t m = group.members.size();
    std::vector<double> nominal(m), sum(m, 0.0), products(m * m, 0.0);
    for (std::size_t i = 0; i < m; ++i)
      nominal[i] = InputNominal(*q, inputs[static_cast<std::size_t>(group.members[i])]);
    double nominalSum = 0.0;
    for (double x : nominal)
      nominalSum += x;
    double worstSum = 0.0;
    for (int t = 0; t < n; ++t) {
      DrawTrial(plan, *q, draws, kDefaultSeed, static_cast<std::uint64_t>(t), nullptr);
      std::vector<double> d(m);
      double total = 0.0;
      for (std::size_t i = 0; i < m; ++i) {
        const double x = InputValue(*work, inputs[static_cast<std::size_t>(group.members[i])]);
        d[i] = x - nominal[i];
        total += x;
        sum[i] += d[i];
      }
      worstSum = std::fmax(worstSum, std::fabs(total - nominalSum));
      for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j)
          products[i * m + j] += d[i] * d[j];
    }
    if (group.rule != GroupRule::CommonFactor) {
      EXPECT_LT(worstSum, 1e-15) << group.name << ": the sum moved";
    }
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < m; ++j) {
        const double c = group.covariance[i * m + j];
        const double sample = (products[i * m + j] - sum[i] * sum[j] / n) / (n - 1);
        const double error =
            std::sqrt((group.covariance[i * m + i] * group.covariance[j * m + j] + c * c) / n);
        EXPECT_NEAR(sample, c, 5 * error + 1e-20) << group.name << " (" << i << ", " << j << ")";
      }
  }
}

// An input as the data give it, feeding two slots with partials 2 and
// -0.5: each trial moves both by partial times the input's deviation, on
// top of the slots as read, whatever the trial before left in them.
TEST(CorrelatedDraws, AnInputThatFeedsSlotsMovesThemAll)
{
  auto q = cases::LinearK();
  std::vector<InputRef> inputs = InputsRead(*q);
  InputRef fed{};
  fed.name = "BR";
  fed.range = InputRange::NonNegative;
  fed.ownValue = 1.0;
  fed.ownUncertainty = 0.1;
  fed.feeds = {{nullptr, &Quantities::pEC, 0, 2.0},
               {nullptr, &Quantities::pEC, 1, -0.5}};  // slots without uncertainty of their own
  inputs.push_back(fed);
  DrawPlan plan;
  std::string error;
  ASSERT_TRUE(PlanDraws(inputs, *q, {}, plan, error));
  auto work = std::make_unique<Quantities>(*q);
  DrawWork draws = StartDraws(plan, *work);
  for (std::uint64_t t = 0; t < 3; ++t) {
    DrawTrial(plan, *q, draws, kDefaultSeed, t, nullptr);
    const double d = draws.scratch[2 * plan.draws.size() - 1];  // the last draw's deviation
    EXPECT_NE(d, 0.0);
    EXPECT_NEAR(work->pEC[0] - q->pEC[0], 2.0 * d, 1e-15) << t;
    EXPECT_NEAR(work->pEC[1] - q->pEC[1], -0.5 * d, 1e-15) << t;
  }
}

// With groups drawn jointly and the sample correlations asked for, a seed
// still gives the same doubles on 1, 2 and 3 threads.
TEST(CorrelatedDraws, SameDoublesWhateverTheThreadCount)
{
  auto q = cases::WorkedExample();
  auto budget = std::make_unique<Budget>();
  ComputeBudget(*q, *budget);
  std::vector<InputGroup> groups(1);
  groups[0] = {GroupRule::ClosedSet, "capture fractions", {1, 2, 3}, {}};
  ClosedSetCovariance({q->upK[0], q->upL1[0], q->upL2[0]}, groups[0].covariance);
  PropagateCovariance(*budget, groups);
  McOptions options;
  options.trials = 12000;
  options.correlations = true;
  std::unique_ptr<MonteCarlo> first;
  for (int threads : {1, 2, 3}) {
    options.threads = threads;
    auto mc = std::make_unique<MonteCarlo>();
    ASSERT_TRUE(RunMonteCarlo(*q, *budget, options, *mc));
    ASSERT_EQ(mc->correlations.size(), std::size_t{kNumResults} * kNumResults);
    if (!first) {
      first = std::move(mc);
      continue;
    }
    EXPECT_EQ(std::memcmp(first->results, mc->results, sizeof mc->results), 0) << threads;
    for (std::size_t k = 0; k < mc->correlations.size(); ++k)
      if (!(std::isnan(mc->correlations[k]) && std::isnan(first->correlations[k]))) {
        ASSERT_EQ(mc->correlations[k], first->correlations[k]) << threads << " threads, " << k;
      }
  }
  options.correlations = false;
  auto plain = std::make_unique<MonteCarlo>();
  ASSERT_TRUE(RunMonteCarlo(*q, *budget, options, *plain));
  EXPECT_TRUE(plain->correlations.empty());
}

}  // namespace
