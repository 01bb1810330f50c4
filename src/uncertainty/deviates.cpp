// Philox4x32-10, the open-interval uniform, the logarithm and the normal
// quantile behind every Monte Carlo deviate (deviates.h).
#include "deviates.h"

#include <cmath>

namespace unc {

namespace {

constexpr std::uint32_t kPhiloxM0 = 0xD2511F53u;  // round multipliers
constexpr std::uint32_t kPhiloxM1 = 0xCD9E8D57u;
constexpr std::uint32_t kPhiloxW0 = 0x9E3779B9u;  // key increments (golden ratio, sqrt 3 - 1)
constexpr std::uint32_t kPhiloxW1 = 0xBB67AE85u;
constexpr int kPhiloxRounds = 10;

PhiloxWords PhiloxRound(PhiloxWords c, std::uint32_t k0, std::uint32_t k1)
{
  const std::uint64_t p0 = static_cast<std::uint64_t>(kPhiloxM0) * c.w[0];
  const std::uint64_t p1 = static_cast<std::uint64_t>(kPhiloxM1) * c.w[2];
  const auto hi0 = static_cast<std::uint32_t>(p0 >> 32), lo0 = static_cast<std::uint32_t>(p0);
  const auto hi1 = static_cast<std::uint32_t>(p1 >> 32), lo1 = static_cast<std::uint32_t>(p1);
  return PhiloxWords{{hi1 ^ c.w[1] ^ k0, lo1, hi0 ^ c.w[3] ^ k1, lo0}};
}

// ln 2 in two parts: the high part has trailing zero bits, so that e times it
// is exact for every binary exponent e of a double.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.70710678118654752440;

// Horner's rule from the highest coefficient: c[0] + c[1] t + ... + c[n-1] t^(n-1).
template <int n>
double Horner(const double (&c)[n], double t)
{
  double sum = c[n - 1];
  for (int i = n - 2; i >= 0; --i)
    sum = sum * t + c[i];
  return sum;
}

// AS 241 (M. J. Wichura, Applied Statistics 37 (1988) 477-484), PPND16:
// numerator and denominator of the central region |p - 1/2| <= 0.425 ...
constexpr double kCentralA[] = {3.3871328727963666080e0,  1.3314166789178437745e+2,
                                1.9715909503065514427e+3, 1.3731693765509461125e+4,
                                4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double kCentralB[] = {1.0,
                                4.2313330701600911252e+1,
                                6.8718700749205790830e+2,
                                5.3941960214247511077e+3,
                                2.1213794301586595867e+4,
                                3.9307895800092710610e+4,
                                2.8729085735721942674e+4,
                                5.2264952788528545610e+3};
// ... of the intermediate tail, r = sqrt(-log(min(p, 1 - p))) <= 5 ...
constexpr double kTailC[] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                             5.76949722146069140550e0,  3.64784832476320460504e0,
                             1.27045825245236838258e0,  2.41780725177450611770e-1,
                             2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double kTailD[] = {1.0,
                             2.05319162663775882187e0,
                             1.67638483018380384940e0,
                             6.89767334985100004550e-1,
                             1.48103976427480074590e-1,
                             1.51986665636164571966e-2,
                             5.47593808499534494600e-4,
                             1.05075007164441684324e-9};
// ... and of the far tail, r > 5.
constexpr double kFarE[] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                            1.78482653991729133580e0,  2.96560571828504891230e-1,
                            2.65321895265761230930e-2, 1.24266094738807843860e-3,
                            2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double kFarF[] = {1.0,
                            5.99832206555887937690e-1,
                            1.36929880922735805310e-1,
                            1.48753612908506148525e-2,
                            7.86869131145613259100e-4,
                            1.84631831751005468180e-5,
                            1.42151175831644588870e-7,
                            2.04426310338993978564e-15};

}  // namespace

PhiloxWords Philox4x32(PhiloxWords counter, std::uint32_t key0, std::uint32_t key1)
{
  for (int round = 0; round < kPhiloxRounds; ++round) {
    if (round > 0) {
      key0 += kPhiloxW0;
      key1 += kPhiloxW1;
    }
    counter = PhiloxRound(counter, key0, key1);
  }
  return counter;
}

double UniformFromBits(std::uint64_t bits)
{
  // 52 bits, so that k + 1/2 needs at most 53: (2k + 1) 2^-53 is a double
  // however close to 1, and 1 - p is exact.
  const double k = static_cast<double>(bits >> 12);
  return (k + 0.5) * 0x1p-52;
}

double DeviateLog(double x)
{
  int e = 0;
  double m = std::frexp(x, &e);  // x = m * 2^e, 1/2 <= m < 1
  if (m < kSqrtHalf) {           // bring m into [sqrt(1/2), sqrt(2))
    m = m * 2.0;
    e = e - 1;
  }
  // log m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m-1)/(m+1),
  // |s| <= 0.1716: s^2 <= 0.0295, and eleven terms after the first leave
  // less than 0.0295^12 < 1e-18 of it.
  static constexpr double kOdd[] = {1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                                    1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23};
  const double f = m - 1.0;  // exact (Sterbenz)
  const double s = f / (2.0 + f);
  const double s2 = s * s;
  const double tail = s2 * Horner(kOdd, s2);
  const double logm = 2.0 * s + 2.0 * s * tail;
  return e * kLn2Hi + (logm + e * kLn2Lo);
}

double NormalQuantile(double p)
{
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * Horner(kCentralA, r) / Horner(kCentralB, r);
  }
  double r = q < 0.0 ? p : 1.0 - p;  // 1 - p is exact for p > 1/2 from UniformFromBits
  r = std::sqrt(-DeviateLog(r));
  double z;
  if (r <= 5.0) {
    r = r - 1.6;
    z = Horner(kTailC, r) / Horner(kTailD, r);
  } else {
    r = r - 5.0;
    z = Horner(kFarE, r) / Horner(kFarF, r);
  }
  return q < 0.0 ? -z : z;
}

void NormalPair(std::uint64_t seed, std::uint64_t trial, std::uint32_t pair, double out[2])
{
  const PhiloxWords bits =
      Philox4x32(PhiloxWords{{static_cast<std::uint32_t>(trial),
                              static_cast<std::uint32_t>(trial >> 32), pair, 0u}},
                 static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32));
  const std::uint64_t first = (static_cast<std::uint64_t>(bits.w[1]) << 32) | bits.w[0];
  const std::uint64_t second = (static_cast<std::uint64_t>(bits.w[3]) << 32) | bits.w[2];
  out[0] = NormalQuantile(UniformFromBits(first));
  out[1] = NormalQuantile(UniformFromBits(second));
}

}  // namespace unc
