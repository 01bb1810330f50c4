// Shell vacancy totals: the K-shell and L-subshell vacancies per decay,
// created by electron capture, by internal conversion and, for the L
// subshells, by the filling of K vacancies (before any Coster-Kronig
// transfer), each with its uncertainty. Every later stage starts from these.
#include <cmath>

#include "phases.h"
#include "quadrature.h"
#include "quantities.h"

// The reader never stores more than MaxEntries rows; clamping the count here
// as well keeps every table index in range whatever the count holds.
static int TableRows(int count)
{
  if (count < 0)
    return 0;
  if (count > MaxEntries)
    return MaxEntries;
  return count;
}

// Vacancies in one shell from capture and from conversion, accumulated from
// the left: all branches in ascending order, then all transitions.
static double CaptureAndConversion(const double* pShell, const double* AlphaShell)
{
  const int numEC = TableRows(NumEC);
  const int numGamma = TableRows(NumGamma);
  double N = 0.0;
  for (int i = 0; i < numEC; ++i)
    N = pEC[i] * pShell[i] + N;
  for (int j = 0; j < numGamma; ++j)
    N = pGamma[j] * AlphaShell[j] + N;
  return N;
}

// The squared uncertainty terms of that share, in the same order (per branch
// upEC·p then pEC·up, per transition upGamma·Alpha then pGamma·uAlpha). The
// sum comes back before its square root so that the L subshells can add
// their transfer terms after it.
static double CaptureAndConversionSquares(const double* pShell, const double* upShell,
                                          const double* AlphaShell, const double* uAlphaShell)
{
  const int numEC = TableRows(NumEC);
  const int numGamma = TableRows(NumGamma);
  double uN = 0.0;
  for (int i = 0; i < numEC; ++i) {
    AddSquare(uN, upEC[i] * pShell[i]);
    AddSquare(uN, pEC[i] * upShell[i]);
  }
  for (int j = 0; j < numGamma; ++j) {
    AddSquare(uN, upGamma[j] * AlphaShell[j]);
    AddSquare(uN, pGamma[j] * uAlphaShell[j]);
  }
  return uN;
}

void CalcVacancies()
{
  // All four values first; the K vacancies enter each L subshell once, last.
  NK = CaptureAndConversion(pK, AlphaK);
  NL1 = CaptureAndConversion(pL1, AlphaL1);
  NL1 = NK * nKL1 + NL1;
  NL2 = CaptureAndConversion(pL2, AlphaL2);
  NL2 = NK * nKL2 + NL2;
  NL3 = CaptureAndConversion(pL3, AlphaL3);
  NL3 = NK * nKL3 + NL3;

  uNK = CaptureAndConversionSquares(pK, upK, AlphaK, uAlphaK);
  uNK = std::sqrt(uNK);

  // uNK counts as one independent term, although upEC is in it and in the
  // branch terms of the L subshell as well.
  uNL1 = CaptureAndConversionSquares(pL1, upL1, AlphaL1, uAlphaL1);
  AddSquare(uNL1, uNK * nKL1);
  AddSquare(uNL1, NK * unKL1);
  uNL1 = std::sqrt(uNL1);

  uNL2 = CaptureAndConversionSquares(pL2, upL2, AlphaL2, uAlphaL2);
  AddSquare(uNL2, uNK * nKL2);
  AddSquare(uNL2, NK * unKL2);
  uNL2 = std::sqrt(uNL2);

  uNL3 = CaptureAndConversionSquares(pL3, upL3, AlphaL3, uAlphaL3);
  AddSquare(uNL3, uNK * nKL3);
  AddSquare(uNL3, NK * unKL3);
  uNL3 = std::sqrt(uNL3);
}
