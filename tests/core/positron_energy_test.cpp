// The beta+ mean energy from the spectrum shape: the complex gamma
// function against its closed forms, the integration against shapes whose
// mean is known without it, the direction of each correction, the ranges,
// and a few branches of ENSDF whose mean energies are well established.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "positron_energy.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(BetaSpectrum, LogAbsGammaMatchesClosedForms)
{
  // ln |Gamma(iy)|^2 = ln (pi / (y sinh(pi y))), ln |Gamma(1/2 + iy)|^2 =
  // ln (pi / cosh(pi y)), ln |Gamma(1 + iy)|^2 = ln (pi y / sinh(pi y));
  // ln sinh and ln cosh written so that large y does not overflow.
  auto logSinh = [](double x) { return x + std::log1p(-std::exp(-2 * x)) - std::log(2.0); };
  auto logCosh = [](double x) { return x + std::log1p(std::exp(-2 * x)) - std::log(2.0); };
  for (double y : {0.05, 0.7, 1.0, 3.2, 12.0, 85.0, 700.0}) {
    SCOPED_TRACE(y);
    const double tolerance = 1e-13 * (1 + kPi * y);
    EXPECT_NEAR(2 * beta::LogAbsGamma(0, y), std::log(kPi / y) - logSinh(kPi * y), tolerance);
    EXPECT_NEAR(2 * beta::LogAbsGamma(0, -y), std::log(kPi / y) - logSinh(kPi * y), tolerance);
    EXPECT_NEAR(2 * beta::LogAbsGamma(0.5, y), std::log(kPi) - logCosh(kPi * y), tolerance);
    EXPECT_NEAR(2 * beta::LogAbsGamma(1, y), std::log(kPi * y) - logSinh(kPi * y), tolerance);
  }
  // On the real axis it is ln Gamma: small, large and near the pole's neighbour.
  for (double x : {0.3, 0.7, 1.0, 2.5, 7.0, 11.0, 40.0})
    EXPECT_NEAR(beta::LogAbsGamma(x, 0), std::lgamma(x), 1e-13 * (1 + std::fabs(std::lgamma(x))))
        << "x = " << x;
}

// The phase-space mean with no Coulomb field, in closed form: the
// integrals of p W^n over [1, W0] (p = sqrt(W^2 - 1)), from the reduction
// of x^m sqrt(x^2 - 1).
double PhaseSpaceMeanKev(double endpointKev)
{
  const double w0 = 1 + endpointKev / kElectronMassKev;
  const double p0 = std::sqrt(w0 * w0 - 1);
  const double i1 = p0 * p0 * p0 / 3;
  const double i2 = w0 * p0 * p0 * p0 / 4 + (w0 * p0 - std::acosh(w0)) / 8;
  const double i3 = std::pow(p0, 5) / 5 + p0 * p0 * p0 / 3;
  const double i4 = w0 * w0 * w0 * p0 * p0 * p0 / 6 + i2 / 2;
  const double norm = w0 * w0 * i1 - 2 * w0 * i2 + i3;         // p W (W0 - W)^2
  const double firstMoment = w0 * w0 * i2 - 2 * w0 * i3 + i4;  // ... times W
  return (firstMoment / norm - 1) * kElectronMassKev;
}

TEST(BetaSpectrum, AllowedShapeWithoutCoulombFieldHasItsClosedFormMean)
{
  for (double e0 : {250.0, 1000.0, 3000.0, 12000.0}) {
    const double exact = PhaseSpaceMeanKev(e0);
    EXPECT_NEAR(BetaPlusMeanEnergyKev(0, 1, e0, 0), exact, 1e-6 * exact) << "E0 = " << e0;
  }
}

// The unique shapes without a Coulomb field (every lambda_k 1), by a plain
// midpoint rule over u with W - 1 = t0 u^2, which takes away the p edge.
double UniqueMeanByMidpoints(double endpointKev, int order)
{
  const double t0 = endpointKev / kElectronMassKev;
  const int steps = 200000;
  double weight = 0, moment = 0;
  for (int i = 0; i < steps; ++i) {
    const double u = (i + 0.5) / steps;
    const double t = t0 * u * u, w = 1 + t, q = t0 - t;
    const double p2 = t * (t + 2), q2 = q * q;
    double shape = 1;
    if (order == 1)
      shape = q2 + p2;
    else if (order == 2)
      shape = q2 * q2 + 10.0 / 3 * p2 * q2 + p2 * p2;
    else if (order == 3)
      shape = q2 * q2 * q2 + 7 * p2 * q2 * q2 + 7 * p2 * p2 * q2 + p2 * p2 * p2;
    const double density = std::sqrt(p2) * w * q2 * shape * u;  // dW = 2 t0 u du
    weight += density;
    moment += t * density;
  }
  return moment / weight * kElectronMassKev;
}

TEST(BetaSpectrum, UniqueShapesWithoutCoulombFieldMatchTheirPolynomials)
{
  for (int order = 1; order <= 3; ++order) {
    for (double e0 : {400.0, 2500.0}) {
      const double expected = UniqueMeanByMidpoints(e0, order);
      EXPECT_NEAR(BetaPlusMeanEnergyKev(0, 1, e0, order), expected, 1e-6 * expected)
          << "order " << order << ", E0 = " << e0;
    }
  }
  // A unique shape weighs the high energies more: its mean is above the allowed one.
  EXPECT_GT(BetaPlusMeanEnergyKev(0, 1, 1000, 1), BetaPlusMeanEnergyKev(0, 1, 1000, 0));
  // The Coulomb functions lambda_k leave 1 smoothly as the charge grows:
  // a wrong factor in them would show at once, even for hydrogen.
  beta::Model ones;
  ones.coulombLambdas = false;
  for (int order = 1; order <= 3; ++order) {
    const double plain = beta::MeanEnergyKev(1, 2, 800, order, ones);
    EXPECT_NEAR(BetaPlusMeanEnergyKev(1, 2, 800, order), plain, 1e-3 * plain) << order;
  }
}

TEST(BetaSpectrum, IntegrationConvergesToWithinItsTolerance)
{
  // Hard shapes: a heavy daughter with a low endpoint (the spectrum piled
  // up at its end behind the Coulomb barrier), a high endpoint, a unique
  // third-forbidden shape.
  struct Case {
    int z, a;
    double e0;
    int order;
  };
  const Case cases[] = {{92, 235, 15, 0}, {80, 200, 120, 1}, {9, 19, 15000, 0}, {55, 130, 2800, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    beta::Model fine;
    fine.panels = 4096;
    const double reference = beta::MeanEnergyKev(c.z, c.a, c.e0, c.order, fine);
    const double adaptive = BetaPlusMeanEnergyKev(c.z, c.a, c.e0, c.order);
    EXPECT_NEAR(adaptive, reference, 1e-6 * reference);
    // And the coarsest panels are visibly off: the test would see a bad rule.
    beta::Model coarse;
    coarse.panels = 1;
    EXPECT_GT(std::fabs(beta::MeanEnergyKev(c.z, c.a, c.e0, c.order, coarse) - reference),
              1e-6 * reference);
  }
}

TEST(BetaSpectrum, EachCorrectionMovesTheMeanTheWayItsPhysicsDoes)
{
  const int z = 50, a = 120;
  const double e0 = 1500;
  beta::Model bare;
  bare.finiteSize = false;
  bare.screening = false;
  beta::Model sized = bare;
  sized.finiteSize = true;
  beta::Model screened = bare;
  screened.screening = true;
  const double none = beta::MeanEnergyKev(0, a, e0, 0, bare);
  const double point = beta::MeanEnergyKev(z, a, e0, 0, bare);
  // The nucleus repels the positron: the spectrum is pushed to high energies.
  EXPECT_GT(point, 1.05 * none);
  // Spread over its volume the charge still pushes, more so at high energy.
  EXPECT_GT(beta::MeanEnergyKev(z, a, e0, 0, sized), point);
  // The electron cloud shields part of the repulsion: back down a little.
  const double shielded = beta::MeanEnergyKev(z, a, e0, 0, screened);
  EXPECT_LT(shielded, point);
  EXPECT_GT(shielded, 0.99 * point);
}

TEST(BetaSpectrum, AgreesWithTheMeanEnergiesOfEstablishedBranches)
{
  // EAV of ENSDF 2023 (ensdf-2023/Annn.ens, the data set and its E record
  // named), E0 = QP + E(parent level) - E(level) - 2 m_e c^2 from the same
  // data set; agreement within max(1 %, u(EAV)), the check of eav-check.
  struct Case {
    const char* source;
    int z, a;
    double e0;
    int order;
    double eav, uEav;
  };
  const Case cases[] = {
      {"A018 18F B+ DECAY, g.s.", 8, 18, 633.50, 0, 249.8, 0.3},
      {"A022 22NA EC DECAY, 1274.53 level", 10, 22, 546.67, 0, 216.012, 0.076},
      {"A026 26AL EC DECAY (7.17E+5 Y), 1808.72 level (2U)", 12, 26, 1173.42, 2, 543.29, 0},
      {"A039 39CA EC DECAY (860.3 MS), 2814 level (1U)", 19, 39, 2688.5, 1, 1221.69, 0.29},
      {"A064 64CU EC DECAY, g.s.", 28, 64, 652.62, 0, 278.008, 0.09},
      {"A068 68GA EC DECAY, g.s.", 30, 68, 1899.10, 0, 836.02, 0.56},
      {"A188 188IR EC DECAY, 789.96 level (1U)", 76, 188, 980.04, 1, 468.5, 3.9},
      {"A190 190AU EC DECAY, g.s.", 78, 190, 3451.00, 0, 1557.9, 1.9},
  };
  for (const Case& c : cases) {
    const double mean = BetaPlusMeanEnergyKev(c.z, c.a, c.e0, c.order);
    EXPECT_NEAR(mean, c.eav, std::fmax(0.01 * c.eav, c.uEav)) << c.source;
  }
}

TEST(BetaSpectrum, OutsideTheRangeIsNotANumber)
{
  struct Case {
    int z, a;
    double e0;
    int order;
  };
  const Case cases[] = {
      {30, 68, 0, 0},    {30, 68, -5, 0},    {30, 68, std::nan(""), 0},
      {30, 68, 1e9, 0},  {30, 68, 900, 4},   {30, 68, 900, -1},
      {-1, 68, 900, 0},  {106, 270, 900, 0}, {30, 20, 900, 0},
      {30, 400, 900, 0}, {0, 0, 900, 0},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(std::isnan(BetaPlusMeanEnergyKev(c.z, c.a, c.e0, c.order)))
        << c.z << " " << c.a << " " << c.e0 << " " << c.order;
  EXPECT_FALSE(std::isnan(BetaPlusMeanEnergyKev(kBetaLastZ, 260, 900, kBetaLastUniqueOrder)));
  EXPECT_FALSE(std::isnan(BetaPlusMeanEnergyKev(40, 90, 1e-3, 0)));
}

}  // namespace
