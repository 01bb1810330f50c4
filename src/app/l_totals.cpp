// L-shell totals and X-ray line groups: the three L subshells added into
// L-shell vacancies, X-ray and Auger emission, the alternative emission from
// the mean L fluorescence yield, and the L X-ray lines collected into the
// L-alpha, L-beta, L-gamma, L-eta and L-l groups, each with its uncertainty.
//
// The subshell uncertainties are combined as independent although all three
// share the K-to-L transfer. The two estimates of the X-ray and of the Auger
// emission are reported side by side; nothing reconciles them.
#include <cmath>

#include "phases.h"
#include "quadrature.h"
#include "quantities.h"

void CalcLTotals()
{
  // Vacancies counted before Coster-Kronig transfer: the mean yield applies
  // to this total.
  NL = (NL1 + NL2) + NL3;
  uNL = 0.0;
  AddSquare(uNL, uNL1);
  AddSquare(uNL, uNL2);
  AddSquare(uNL, uNL3);
  uNL = std::sqrt(uNL);

  pXL = (pXL1 + pXL2) + pXL3;
  upXL = 0.0;
  AddSquare(upXL, upXL1);
  AddSquare(upXL, upXL2);
  AddSquare(upXL, upXL3);
  upXL = std::sqrt(upXL);

  pXLmean = OmegaL * NL;
  upXLmean = 0.0;
  AddSquare(upXLmean, uOmegaL * NL);
  AddSquare(upXLmean, OmegaL * uNL);
  upXLmean = std::sqrt(upXLmean);

  pEAL = (pEAL1 + pEAL2) + pEAL3;
  upEAL = 0.0;
  AddSquare(upEAL, upEAL1);
  AddSquare(upEAL, upEAL2);
  AddSquare(upEAL, upEAL3);
  upEAL = std::sqrt(upEAL);

  pEALmean = (1.0 - OmegaL) * NL;
  upEALmean = 0.0;
  AddSquare(upEALmean, uOmegaL * NL);
  AddSquare(upEALmean, (1.0 - OmegaL) * uNL);
  upEALmean = std::sqrt(upEALmean);

  // Each group from 0, its members in ascending order of the index in the
  // line name the report prints beside them. The P-shell lines pL1P23,
  // pL2P1 and pL3P1 belong to no group.
  pXLAlpha = 0.0;
  pXLAlpha = pXLAlpha + pL3M5;  // Alpha1
  pXLAlpha = pXLAlpha + pL3M4;  // Alpha2
  upXLAlpha = 0.0;
  AddSquare(upXLAlpha, upL3M5);
  AddSquare(upXLAlpha, upL3M4);
  upXLAlpha = std::sqrt(upXLAlpha);

  pXLBeta = 0.0;
  pXLBeta = pXLBeta + pL2M4;   // Beta1
  pXLBeta = pXLBeta + pL3N45;  // Beta2,15
  pXLBeta = pXLBeta + pL1M3;   // Beta3
  pXLBeta = pXLBeta + pL1M2;   // Beta4
  pXLBeta = pXLBeta + pL3O45;  // Beta5
  pXLBeta = pXLBeta + pL3N1;   // Beta6
  pXLBeta = pXLBeta + pL3O1;   // Beta7
  upXLBeta = 0.0;
  AddSquare(upXLBeta, upL2M4);
  AddSquare(upXLBeta, upL3N45);
  AddSquare(upXLBeta, upL1M3);
  AddSquare(upXLBeta, upL1M2);
  AddSquare(upXLBeta, upL3O45);
  AddSquare(upXLBeta, upL3N1);
  AddSquare(upXLBeta, upL3O1);
  upXLBeta = std::sqrt(upXLBeta);

  pXLGamma = 0.0;
  pXLGamma = pXLGamma + pL2N4;   // Gamma1
  pXLGamma = pXLGamma + pL1N2;   // Gamma2
  pXLGamma = pXLGamma + pL1N3;   // Gamma3
  pXLGamma = pXLGamma + pL1O23;  // Gamma4',4
  pXLGamma = pXLGamma + pL2N1;   // Gamma5
  pXLGamma = pXLGamma + pL2O4;   // Gamma6
  pXLGamma = pXLGamma + pL2O1;   // Gamma8
  upXLGamma = 0.0;
  AddSquare(upXLGamma, upL2N4);
  AddSquare(upXLGamma, upL1N2);
  AddSquare(upXLGamma, upL1N3);
  AddSquare(upXLGamma, upL1O23);
  AddSquare(upXLGamma, upL2N1);
  AddSquare(upXLGamma, upL2O4);
  AddSquare(upXLGamma, upL2O1);
  upXLGamma = std::sqrt(upXLGamma);

  pXLEta = 0.0;
  pXLEta = pXLEta + pL2M1;
  upXLEta = 0.0;
  AddSquare(upXLEta, upL2M1);
  upXLEta = std::sqrt(upXLEta);

  pXLl = 0.0;
  pXLl = pXLl + pL3M1;
  upXLl = 0.0;
  AddSquare(upXLl, upL3M1);
  upXLl = std::sqrt(upXLl);
}
