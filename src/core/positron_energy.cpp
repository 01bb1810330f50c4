// The beta+ spectrum's shape and its mean, see positron_energy.h.
//
// The mean is integrated over the positron's momentum p rather than its
// energy: N(W) dW = N(W) (p / W) dp takes away the square-root edge at
// W = 1, so the integrand is smooth on [0, p0] (with an essential but
// harmless zero at p = 0, where the Coulomb barrier holds slow positrons
// back) and Gauss-Legendre panels converge fast. Everything is summed in
// logarithms: below a few keV the Fermi function of a heavy daughter is
// smaller than the least double.
#include "positron_energy.h"

#include <cmath>
#include <complex>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAlpha = 1 / 137.035999084;  // fine-structure constant, CODATA 2018
constexpr double kComptonFm = 386.15926796;   // hbar / (m_e c) in fm: the unit of R
constexpr double kRadiusFm = 1.2;             // R = 1.2 A^(1/3) fm
constexpr double kRoseScreening = 1.13;       // V0 = 1.13 a^2 Z^(4/3)

// Below this real part Stirling's series is not yet accurate to a double:
// its eighth term at |z| = 10 is about 3e-17.
constexpr double kStirlingFrom = 10.0;

// B_2m / (2m (2m - 1)) for m = 1 ... 8: the coefficients of Stirling's series.
const double kStirling[] = {1.0 / 12,   -1.0 / 360,      1.0 / 1260, -1.0 / 1680,
                            1.0 / 1188, -691.0 / 360360, 1.0 / 156,  -3617.0 / 122400};

// 10-point Gauss-Legendre nodes on [-1, 1] (the positive half) and weights.
const double kNodes[] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                         0.8650633666889845, 0.9739065285171717};
const double kWeights[] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                           0.1494256818929593, 0.0666713443086881};

constexpr int kFirstPanels = 4;
constexpr int kMostPanels = 1 << 14;  // far more than any shape needs; stops a runaway

// What one branch's shape needs, computed once per mean.
struct Shape {
  double z = 0;       // daughter's atomic number
  double aZ = 0;      // alpha Z
  double radius = 0;  // R in units of hbar / (m_e c)
  double v0 = 0;      // screening potential, units of m_e c^2 (0: no screening)
  double w0 = 0, t0 = 0;
  int order = 0;
  bool finiteSize = true;
  bool coulombLambdas = true;
};

double LogFactorial(int n) { return std::lgamma(n + 1.0); }

double DoubleFactorialOdd(int k)  // (2k - 1)!!
{
  double product = 1;
  for (int j = 3; j <= 2 * k - 1; j += 2)
    product *= j;
  return product;
}

// ln F0 for a positron of momentum p and total energy w, up to a constant.
double LogFermi(const Shape& s, double p, double w)
{
  const double g = std::sqrt(1 - s.aZ * s.aZ);
  const double y = -s.aZ * w / p;
  return 2 * (g - 1) * std::log(2 * p * s.radius) + kPi * y + 2 * beta::LogAbsGamma(g, y) -
         2 * std::lgamma(2 * g + 1);
}

// ln L0, the leading finite-size terms with the signs of a positron.
double LogFiniteSize(const Shape& s, double w)
{
  const double g = std::sqrt(1 - s.aZ * s.aZ);
  const double l0 = 1 + 13.0 / 60 * s.aZ * s.aZ +
                    s.aZ * w * s.radius * (41 - 26 * g) / (15 * (2 * g - 1)) +
                    s.aZ * s.radius * g * (17 - 2 * g) / (30 * w * (2 * g - 1));
  return std::log(l0);
}

// ln lambda_k = ln (F_{k-1} / F_0); the exp(pi y) of both cancels. The
// amplitudes of a point nucleus taken at R would carry a further factor
// (k + g_k) / (2k) (for k = 1 the (1 + g) / 2 of the classic Fermi
// function); with a nucleus of finite size that factor gives way to L0
// and its analogues, close to 1, so F_0 and F_{k-1} are both taken in the
// convention in which L0 above is written.
double LogLambda(const Shape& s, int k, double p, double w)
{
  if (k == 1 || !s.coulombLambdas)
    return 0;
  const double g1 = std::sqrt(1 - s.aZ * s.aZ);
  const double gk = std::sqrt(k * k - s.aZ * s.aZ);
  const double y = -s.aZ * w / p;
  const double kk = k * DoubleFactorialOdd(k);
  return 2 * std::log(kk) + (k - 1) * std::log(4.0) +
         2 * (gk - k - g1 + 1) * std::log(2 * p * s.radius) +
         2 * (beta::LogAbsGamma(gk, y) - beta::LogAbsGamma(g1, y)) +
         2 * (std::lgamma(2 * g1 + 1) - std::lgamma(2 * gk + 1));
}

// ln C: the unique-forbidden shape factor (0 for an allowed shape).
double LogShapeFactor(const Shape& s, double p, double w, double q)
{
  if (s.order == 0)
    return 0;
  const int n = s.order;
  double sum = 0;
  for (int k = 1; k <= n + 1; ++k) {
    double term = LogLambda(s, k, p, w) + 2 * (k - 1) * std::log(p) +
                  2 * (n + 1 - k) * std::log(q) - LogFactorial(2 * k - 1) -
                  LogFactorial(2 * (n - k) + 3);
    sum += std::exp(term);
  }
  return std::log(sum);
}

// ln of the density per unit momentum at momentum p (t: kinetic energy).
double LogDensityAt(const Shape& s, double p, double t)
{
  const double w = 1 + t;
  const double q = s.t0 - t;  // the neutrino's energy, without the cancellation of w0 - w
  double log = std::log(p / w) + 2 * std::log(q);
  if (s.z > 0) {
    const double ws = w + s.v0;  // Rose: the bare-nucleus energy of a screened positron
    const double ps = std::sqrt(ws * ws - 1);
    log += std::log(ps * ws) + LogFermi(s, ps, ws);
    if (s.finiteSize)
      log += LogFiniteSize(s, w);
  } else {
    log += std::log(p * w);
  }
  return log + LogShapeFactor(s, p, w, q);
}

// Sums of exp(term) and of x exp(term) kept as mantissa and a common
// logarithmic scale, so that terms far below the least double still count
// relative to each other.
struct LogSums {
  double scale = -std::numeric_limits<double>::infinity();
  double weight = 0, moment = 0;

  void Add(double logTerm, double x)
  {
    if (!(logTerm > -std::numeric_limits<double>::infinity()))
      return;
    if (logTerm > scale) {
      const double shrink = std::exp(scale - logTerm);
      weight *= shrink;
      moment *= shrink;
      scale = logTerm;
    }
    const double e = std::exp(logTerm - scale);
    weight += e;
    moment += x * e;
  }
};

// The mean kinetic energy (units of m_e c^2) by `panels` equal panels of p.
double MeanByPanels(const Shape& s, double p0, int panels)
{
  LogSums sums;
  const double width = p0 / panels;
  for (int i = 0; i < panels; ++i) {
    const double middle = (i + 0.5) * width;
    for (int j = 0; j < 5; ++j) {
      for (int side = -1; side <= 1; side += 2) {
        const double p = middle + side * kNodes[j] * width / 2;
        const double t = p * p / (1 + std::sqrt(1 + p * p));  // W - 1 without cancellation
        sums.Add(std::log(kWeights[j]) + LogDensityAt(s, p, t), t);
      }
    }
  }
  return sums.moment / sums.weight;
}

bool WithinRange(int z, int a, double endpointKev, int order)
{
  return z >= kBetaFirstZ && z <= kBetaLastZ && a >= (z > 1 ? z : 1) && a <= kBetaLastA &&
         order >= 0 && order <= kBetaLastUniqueOrder && endpointKev > 0 &&
         endpointKev <= kBetaLastEndpointKev;
}

Shape MakeShape(int z, int a, double endpointKev, int order, const beta::Model& model)
{
  Shape s;
  s.z = z;
  s.aZ = kAlpha * z;
  s.radius = kRadiusFm * std::cbrt(static_cast<double>(a)) / kComptonFm;
  s.v0 = model.screening ? kRoseScreening * kAlpha * kAlpha * std::pow(s.z, 4.0 / 3) : 0;
  s.t0 = endpointKev / kElectronMassKev;
  s.w0 = 1 + s.t0;
  s.order = order;
  s.finiteSize = model.finiteSize;
  s.coulombLambdas = model.coulombLambdas;
  return s;
}

}  // namespace

namespace beta {

double LogAbsGamma(double x, double y)
{
  if (x == 0 && y == 0)
    return std::numeric_limits<double>::infinity();
  // ln |Gamma(z)| = ln |Gamma(z + n)| - sum ln |z + j|: up to where Stirling holds.
  double shift = 0;
  while (x < kStirlingFrom) {
    shift += 0.5 * std::log(x * x + y * y);
    x += 1;
  }
  const std::complex<double> z(x, y);
  const std::complex<double> inverse = 1.0 / z;
  const std::complex<double> inverse2 = inverse * inverse;
  std::complex<double> series = 0;
  std::complex<double> power = inverse;
  for (double c : kStirling) {
    series += c * power;
    power *= inverse2;
  }
  const std::complex<double> log = (z - 0.5) * std::log(z) - z + 0.5 * std::log(2 * kPi) + series;
  return log.real() - shift;
}

double LogDensity(int zDaughter, int a, double w, double w0, int uniqueOrder, Model model)
{
  const double endpointKev = (w0 - 1) * kElectronMassKev;
  if (!WithinRange(zDaughter, a, endpointKev, uniqueOrder) || !(w > 1) || !(w < w0))
    return std::nan("");
  const Shape s = MakeShape(zDaughter, a, endpointKev, uniqueOrder, model);
  const double t = w - 1;
  return LogDensityAt(s, std::sqrt(t * (t + 2)), t);
}

double MeanEnergyKev(int zDaughter, int a, double endpointKev, int uniqueOrder, Model model)
{
  if (!WithinRange(zDaughter, a, endpointKev, uniqueOrder))
    return std::nan("");
  const Shape s = MakeShape(zDaughter, a, endpointKev, uniqueOrder, model);
  const double p0 = std::sqrt(s.t0 * (s.t0 + 2));
  if (model.panels > 0)
    return MeanByPanels(s, p0, model.panels) * kElectronMassKev;
  double last = MeanByPanels(s, p0, kFirstPanels);
  for (int panels = 2 * kFirstPanels; panels <= kMostPanels; panels *= 2) {
    const double mean = MeanByPanels(s, p0, panels);
    if (std::fabs(mean - last) <= kMeanTolerance * mean)
      return mean * kElectronMassKev;
    last = mean;
  }
  return last * kElectronMassKev;
}

}  // namespace beta

double BetaPlusMeanEnergyKev(int zDaughter, int a, double endpointKev, int uniqueOrder)
{
  return beta::MeanEnergyKev(zDaughter, a, endpointKev, uniqueOrder, beta::Model{});
}
