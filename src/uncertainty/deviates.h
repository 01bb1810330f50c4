// Standard normal deviates that are the same numbers on every machine, for
// every thread count and with every standard library.
//
// A deviate is a pure function of (seed, trial, input): the Philox4x32-10
// counter-based generator turns the counter (trial, pair of inputs) under
// the key (seed) into 128 random bits, two 52-bit uniforms in (0, 1), and
// each uniform becomes a normal deviate through the inverse of the normal
// distribution function (the rational approximations of Wichura's
// algorithm AS 241, accurate to about 1e-16). No state is carried from one
// deviate to the next, so any thread can compute any trial, and a trial's
// numbers do not depend on which trials ran before it.
//
// What the sequence still depends on: IEEE 754 double arithmetic with
// round-to-nearest, correctly rounded division and square root, and no
// contraction into fused multiply-adds (the build's -ffp-contract=off) or
// extended precision (x86-64 SSE2, not x87). The logarithm of the tails is
// our own (DeviateLog below), so libm's log, whose last bit differs between
// libraries, plays no part; std::frexp and std::sqrt are exact by the
// standard.
#ifndef TARVELIN_UNCERTAINTY_DEVIATES_H
#define TARVELIN_UNCERTAINTY_DEVIATES_H

#include <cstdint>

namespace unc {

// The ten-round Philox function of 4 x 32 bits: counter and key in, four
// words out (Salmon et al., "Parallel random numbers: as easy as 1, 2, 3",
// SC 2011).
struct PhiloxWords {
  std::uint32_t w[4];
};
PhiloxWords Philox4x32(PhiloxWords counter, std::uint32_t key0, std::uint32_t key1);

// A uniform in the open interval (0, 1) from the top 52 of 64 bits:
// (k + 1/2) / 2^52, never 0 or 1, exact, and the complement of the bits
// gives exactly 1 - p: the deviates are symmetric to the last bit. The
// smallest, 2^-53, gives a deviate of -8.2.
double UniformFromBits(std::uint64_t bits);

// The natural logarithm of a positive finite x, from frexp and a series in
// IEEE arithmetic only: within a few units in the last place of the exact
// value, and the same double on every machine.
double DeviateLog(double x);

// The p-quantile of the standard normal distribution, 0 < p < 1.
double NormalQuantile(double p);

// The two normal deviates of the input pair `pair` in trial `trial` under
// `seed`: input 2 * pair takes out[0], input 2 * pair + 1 takes out[1].
void NormalPair(std::uint64_t seed, std::uint64_t trial, std::uint32_t pair, double out[2]);

}  // namespace unc

#endif
