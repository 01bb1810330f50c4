// The eigendecomposition of a covariance by Jacobi rotations and the factor
// made from it (factorization.h).
#include "factorization.h"

#include <cmath>

namespace unc {

namespace {

constexpr int kMaxSweeps = 60;  // Jacobi converges quadratically: some 10 sweeps for n = 100
// A rotation's angle from theta = (a_qq - a_pp) / (2 a_pq): beyond this
// theta^2 would overflow, and t = 1 / (2 theta) is exact to the last bit.
constexpr double kLargeTheta = 1e150;

double OffDiagonal(const std::vector<double>& a, std::size_t n)
{
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      sum += a[i * n + j] * a[i * n + j];
  return sum;
}

// One rotation in the plane (p, q) that makes a_pq zero: A <- J^T A J and
// V <- V J.
void Rotate(std::vector<double>& a, std::vector<double>& v, std::size_t n, std::size_t p,
            std::size_t q)
{
  const double apq = a[p * n + q];
  const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
  const double magnitude = std::fabs(theta);
  double t = magnitude > kLargeTheta ? 1.0 / (2.0 * magnitude)
                                     : 1.0 / (magnitude + std::sqrt(magnitude * magnitude + 1.0));
  if (theta < 0.0)
    t = -t;
  const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
  for (std::size_t k = 0; k < n; ++k) {  // columns p and q
    const double akp = a[k * n + p], akq = a[k * n + q];
    a[k * n + p] = c * akp - s * akq;
    a[k * n + q] = s * akp + c * akq;
  }
  for (std::size_t k = 0; k < n; ++k) {  // rows p and q
    const double apk = a[p * n + k], aqk = a[q * n + k];
    a[p * n + k] = c * apk - s * aqk;
    a[q * n + k] = s * apk + c * aqk;
  }
  a[p * n + q] = 0.0;
  a[q * n + p] = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double vkp = v[k * n + p], vkq = v[k * n + q];
    v[k * n + p] = c * vkp - s * vkq;
    v[k * n + q] = s * vkp + c * vkq;
  }
}

// The eigenvalues (the diagonal of `a` on return) and eigenvectors (the
// columns of `v`) of the symmetric `a`.
void Eigen(std::vector<double>& a, std::vector<double>& v, std::size_t n)
{
  v.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    v[i * n + i] = 1.0;
  double scale = 0.0;
  for (double x : a)
    scale += x * x;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    if (!(OffDiagonal(a, n) > 1e-32 * scale))  // far below any tolerance that follows
      return;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q)
        if (a[p * n + q] != 0.0)
          Rotate(a, v, n, p, q);
  }
}

}  // namespace

bool FactorCovariance(const std::vector<double>& covariance, std::size_t n,
                      std::vector<double>& factor, double* lowest, bool byConstruction)
{
  factor.assign(n * n, 0.0);
  if (lowest)
    *lowest = 0.0;
  // The members with variance, and their standard deviations.
  std::vector<std::size_t> kept;
  std::vector<double> sd;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = covariance[i * n + i];
    if (!(d >= 0.0)) {
      if (lowest)
        *lowest = -1.0;
      return false;
    }
    if (d > 0.0) {
      kept.push_back(i);
      sd.push_back(std::sqrt(d));
      continue;
    }
    for (std::size_t j = 0; j < n; ++j)  // a zero variance with a covariance
      if (covariance[i * n + j] != 0.0 || covariance[j * n + i] != 0.0) {
        if (lowest)
          *lowest = -1.0;
        return false;
      }
  }
  const std::size_t m = kept.size();
  std::vector<double> r(m * m), v;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const std::size_t a = kept[i], b = kept[j];
      // Symmetric by construction: the mean of the two halves.
      const double c = (covariance[a * n + b] + covariance[b * n + a]) / 2.0;
      r[i * m + j] = i == j ? 1.0 : c / sd[i] / sd[j];
    }
  Eigen(r, v, m);
  const double trace = static_cast<double>(m);
  double smallest = 0.0;
  for (std::size_t j = 0; j < m; ++j)
    smallest = j == 0 || r[j * m + j] < smallest ? r[j * m + j] : smallest;
  if (lowest)
    *lowest = m > 0 ? smallest / trace : 0.0;
  if (m > 0 && smallest < -kPsdTolerance * trace && !byConstruction)
    return false;
  for (std::size_t j = 0; j < m; ++j) {
    // Within the tolerance either side of 0 an eigenvalue is rounding: a
    // closed set's zero one, taken as 1e-17, would let its sum move by
    // some 3e-9 of its spread.
    const double lambda = r[j * m + j];
    const double root = lambda > kPsdTolerance * trace ? std::sqrt(lambda) : 0.0;
    for (std::size_t i = 0; i < m; ++i)
      factor[kept[i] * n + kept[j]] = sd[i] * v[i * m + j] * root;
  }
  return true;
}

bool PsdByConstruction(GroupRule rule)
{
  return rule == GroupRule::ClosedSet || rule == GroupRule::ClosedSetConditioned ||
         rule == GroupRule::CommonFactor;
}

}  // namespace unc
