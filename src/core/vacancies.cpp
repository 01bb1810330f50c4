// Shell vacancy totals: the K-shell and L-subshell vacancies per decay,
// created by electron capture, by internal conversion and, for the L
// subshells, by the filling of K vacancies (before any Coster-Kronig
// transfer), each with its uncertainty. Every later stage starts from these.
#include <cmath>

#include "quadrature.h"
#include "quantities.h"
#include "stages.h"

// The reader never stores more than kMaxEntries rows; clamping the count here
// as well keeps every table index in range whatever the count holds.
static int TableRows(int count)
{
  if (count < 0)
    return 0;
  if (count > kMaxEntries)
    return kMaxEntries;
  return count;
}

// Vacancies in one shell from capture and from conversion, accumulated from
// the left: all branches in ascending order, then all transitions.
static double CaptureAndConversion(const Quantities& q, const double* pShell,
                                   const double* AlphaShell)
{
  const int numEC = TableRows(q.NumEC);
  const int numGamma = TableRows(q.NumGamma);
  double N = 0.0;
  for (int i = 0; i < numEC; ++i)
    N = q.pEC[i] * pShell[i] + N;
  for (int j = 0; j < numGamma; ++j)
    N = q.pGamma[j] * AlphaShell[j] + N;
  return N;
}

// The squared uncertainty terms of that share, in the same order (per branch
// upEC·p then pEC·up, per transition upGamma·Alpha then pGamma·uAlpha). The
// sum comes back before its square root so that the L subshells can add
// their transfer terms after it.
static double CaptureAndConversionSquares(const Quantities& q, const double* pShell,
                                          const double* upShell, const double* AlphaShell,
                                          const double* uAlphaShell)
{
  const int numEC = TableRows(q.NumEC);
  const int numGamma = TableRows(q.NumGamma);
  double uN = 0.0;
  for (int i = 0; i < numEC; ++i) {
    AddSquare(uN, q.upEC[i] * pShell[i]);
    AddSquare(uN, q.pEC[i] * upShell[i]);
  }
  for (int j = 0; j < numGamma; ++j) {
    AddSquare(uN, q.upGamma[j] * AlphaShell[j]);
    AddSquare(uN, q.pGamma[j] * uAlphaShell[j]);
  }
  return uN;
}

void CalcVacancies(Quantities& q)
{
  // All four values first; the K vacancies enter each L subshell once, last.
  q.NK = CaptureAndConversion(q, q.pK, q.AlphaK);
  q.NL1 = q.NK * q.nKL1 + CaptureAndConversion(q, q.pL1, q.AlphaL1);
  q.NL2 = q.NK * q.nKL2 + CaptureAndConversion(q, q.pL2, q.AlphaL2);
  q.NL3 = q.NK * q.nKL3 + CaptureAndConversion(q, q.pL3, q.AlphaL3);

  q.uNK = std::sqrt(CaptureAndConversionSquares(q, q.pK, q.upK, q.AlphaK, q.uAlphaK));

  // The capture and conversion squares first, then the two transfer terms.
  // uNK counts as one independent term, although upEC is in it and in the
  // branch terms of the L subshell as well.
  q.uNL1 =
      std::sqrt(AddSquares(CaptureAndConversionSquares(q, q.pL1, q.upL1, q.AlphaL1, q.uAlphaL1),
                           {q.uNK * q.nKL1, q.NK * q.unKL1}));
  q.uNL2 =
      std::sqrt(AddSquares(CaptureAndConversionSquares(q, q.pL2, q.upL2, q.AlphaL2, q.uAlphaL2),
                           {q.uNK * q.nKL2, q.NK * q.unKL2}));
  q.uNL3 =
      std::sqrt(AddSquares(CaptureAndConversionSquares(q, q.pL3, q.upL3, q.AlphaL3, q.uAlphaL3),
                           {q.uNK * q.nKL3, q.NK * q.unKL3}));
}
