// Plausibility warnings on the numbers read, see plausibility.h.
#include "plausibility.h"

#include <cmath>

#include "warnings.h"

const char kRangeKind[] = "range";

// Values that are not finite have had their warning from the reader; a
// range says nothing more about them.
static void WithinUnitRange(WarnSink* sink, const char* name, double value, long line)
{
  if (std::isfinite(value) && (value < 0.0 || value > 1.0))
    Warn(sink, kRangeKind, line, "%s = %.15g is outside [0, 1]", name, value);
}

static void NotNegative(WarnSink* sink, const char* name, double value, long line)
{
  if (std::isfinite(value) && value < 0.0)
    Warn(sink, "negative", line, "%s = %.15g is below 0", name, value);
}

// True when `count` terms, summed from the left, exceed 1 by more than
// rounding; *sum receives the sum.
static bool AboveOne(const double* values, const double* uncertainties, int count, double* sum)
{
  double total = 0.0;
  double squares = 0.0;
  for (int i = 0; i < count; ++i) {
    total += values[i];
    squares += uncertainties[i] * uncertainties[i];
  }
  *sum = total;
  double tolerance = 2.0 * std::sqrt(squares);
  if (!(tolerance > kSumRounding))
    tolerance = kSumRounding;
  // The terms are decimal texts held in binary: a sum written as exactly
  // 1 + kSumRounding may come out a few units of the last binary place above.
  return std::isfinite(total) && total - 1.0 > tolerance * (1.0 + 1e-9);
}

static void SumNotAboveOne(WarnSink* sink, const char* what, const double* values,
                           const double* uncertainties, int count, long line)
{
  double sum;
  if (AboveOne(values, uncertainties, count, &sum))
    Warn(sink, "sum", line, "%s = %.15g is above 1", what, sum);
}

void CheckBranch(WarnSink* sink, const Quantities& q, int i, long line)
{
#define TARVELIN_RANGE(name) WithinUnitRange(sink, #name, q.name[i], line);
  TARVELIN_BRANCH_COLUMNS(TARVELIN_RANGE)
#undef TARVELIN_RANGE
  const double shells[] = {q.pK[i], q.pL1[i], q.pL2[i], q.pL3[i]};
  const double uShells[] = {q.upK[i], q.upL1[i], q.upL2[i], q.upL3[i]};
  SumNotAboveOne(sink, "pK + pL1 + pL2 + pL3", shells, uShells, 4, line);
}

void CheckTransition(WarnSink* sink, const Quantities& q, int j, long line)
{
  WithinUnitRange(sink, "pGamma", q.pGamma[j], line);
  NotNegative(sink, "AlphaK", q.AlphaK[j], line);
  NotNegative(sink, "AlphaL1", q.AlphaL1[j], line);
  NotNegative(sink, "AlphaL2", q.AlphaL2[j], line);
  NotNegative(sink, "AlphaL3", q.AlphaL3[j], line);
}

void CheckBranchSum(WarnSink* sink, const Quantities& q, long line)
{
  double sum;
  if (q.NumEC > 1 && AboveOne(q.pEC, q.upEC, q.NumEC, &sum))
    Warn(sink, "pec-sum", line, "the pEC of the %d EC branches add up to %.15g, above 1", q.NumEC,
         sum);
}

void CheckSections(WarnSink* sink, const Quantities& q)
{
  if (q.NumEC == 0 && q.NumGamma == 0)
    Warn(sink, "no-data", 0, "no EC branch and no gamma transition; every result is 0");
  else if (q.NumEC == 0)
    Warn(sink, "no-branch", 0, "no EC branch; vacancies from conversion only");
}

void CheckShellTable(WarnSink* sink, const Quantities& q, int t, long line)
{
#define TARVELIN_RANGE(name) WithinUnitRange(sink, #name, q.name, line);
  switch (t) {
    case 0:  // of table 1 only the yields; nKL counts vacancies, x to v are ratios
      TARVELIN_RANGE(OmegaK)
      TARVELIN_RANGE(OmegaL)
      break;
    case 1: {  // the vacancy transfers nKL1 to nKL3 are no fractions of one
      TARVELIN_RANGE(Omega1)
      TARVELIN_RANGE(Omega2)
      TARVELIN_RANGE(Omega3)
      TARVELIN_RANGE(f12)
      TARVELIN_RANGE(f13)
      TARVELIN_RANGE(f23)
      // What becomes of an L1 and of an L2 vacancy: an X-ray, a move to a
      // higher subshell, or else an Auger electron.
      const double l1[] = {q.Omega1, q.f12, q.f13};
      const double uL1[] = {q.uOmega1, q.uf12, q.uf13};
      SumNotAboveOne(sink, "Omega1 + f12 + f13", l1, uL1, 3, line);
      const double l2[] = {q.Omega2, q.f23};
      const double uL2[] = {q.uOmega2, q.uf23};
      SumNotAboveOne(sink, "Omega2 + f23", l2, uL2, 2, line);
      break;
    }
    case 2:
      TARVELIN_SHELL_TABLE3(TARVELIN_RANGE)
      break;
    case 3:
      TARVELIN_SHELL_TABLE4(TARVELIN_RANGE)
      break;
    case 4:
      TARVELIN_SHELL_TABLE5(TARVELIN_RANGE)
      break;
    default:
      break;
  }
#undef TARVELIN_RANGE
}
