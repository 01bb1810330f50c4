// L-shell totals and X-ray line groups: the three L subshells added into
// L-shell vacancies, X-ray and Auger emission, the alternative emission from
// the mean L fluorescence yield, and the L X-ray lines collected into the
// L-alpha, L-beta, L-gamma, L-eta and L-l groups, each with its uncertainty.
//
// The subshell uncertainties are combined as independent although all three
// share the K-to-L transfer. The two estimates of the X-ray and of the Auger
// emission are reported side by side; nothing reconciles them.
#include <cmath>

#include "quadrature.h"
#include "quantities.h"
#include "stages.h"

void CalcLTotals(Quantities& q)
{
  // Vacancies counted before Coster-Kronig transfer: the mean yield applies
  // to this total.
  q.NL = (q.NL1 + q.NL2) + q.NL3;
  q.uNL = Quadrature({q.uNL1, q.uNL2, q.uNL3});

  q.pXL = (q.pXL1 + q.pXL2) + q.pXL3;
  q.upXL = Quadrature({q.upXL1, q.upXL2, q.upXL3});

  q.pXLmean = q.OmegaL * q.NL;
  q.upXLmean = Quadrature({q.uOmegaL * q.NL, q.OmegaL * q.uNL});

  q.pEAL = (q.pEAL1 + q.pEAL2) + q.pEAL3;
  q.upEAL = Quadrature({q.upEAL1, q.upEAL2, q.upEAL3});

  q.pEALmean = (1.0 - q.OmegaL) * q.NL;
  q.upEALmean = Quadrature({q.uOmegaL * q.NL, (1.0 - q.OmegaL) * q.uNL});

  // Each group from 0, its members in ascending order of the index in the
  // line name the report prints beside them. The P-shell lines pL1P23,
  // pL2P1 and pL3P1 belong to no group.
  q.pXLAlpha = SumFromZero({q.pL3M5,    // Alpha1
                            q.pL3M4});  // Alpha2
  q.upXLAlpha = Quadrature({q.upL3M5, q.upL3M4});

  q.pXLBeta = SumFromZero({q.pL2M4,    // Beta1
                           q.pL3N45,   // Beta2,15
                           q.pL1M3,    // Beta3
                           q.pL1M2,    // Beta4
                           q.pL3O45,   // Beta5
                           q.pL3N1,    // Beta6
                           q.pL3O1});  // Beta7
  q.upXLBeta = Quadrature({q.upL2M4, q.upL3N45, q.upL1M3, q.upL1M2, q.upL3O45, q.upL3N1, q.upL3O1});

  q.pXLGamma = SumFromZero({q.pL2N4,    // Gamma1
                            q.pL1N2,    // Gamma2
                            q.pL1N3,    // Gamma3
                            q.pL1O23,   // Gamma4',4
                            q.pL2N1,    // Gamma5
                            q.pL2O4,    // Gamma6
                            q.pL2O1});  // Gamma8
  q.upXLGamma = Quadrature({q.upL2N4, q.upL1N2, q.upL1N3, q.upL1O23, q.upL2N1, q.upL2O4, q.upL2O1});

  q.pXLEta = SumFromZero({q.pL2M1});
  q.upXLEta = Quadrature({q.upL2M1});

  q.pXLl = SumFromZero({q.pL3M1});
  q.upXLl = Quadrature({q.upL3M1});
}
