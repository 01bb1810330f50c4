// L-subshell emission: L X-rays and L Auger electrons per decay from each L
// subshell after Coster-Kronig transfer between the subshells, and each
// subshell's X-ray emission split into its lines by the line ratios of the
// atomic data, every result with its uncertainty.
#include <cmath>

#include "phases.h"
#include "quadrature.h"
#include "quantities.h"

// One X-ray line: its ratio (and uncertainty) times the X-ray emission of its
// subshell (and uncertainty), stored in `p` and `up`.
static void XRayLine(double ratio, double uRatio, double X, double uX, double& p, double& up)
{
  p = ratio * X;
  up = 0.0;
  AddSquare(up, uRatio * X);
  AddSquare(up, ratio * uX);
  up = std::sqrt(up);
}

void CalcLSubshells()
{
  // Vacancies finally filled in L2 and L3: an L1 vacancy moves on to L2 with
  // f12 and to L3 with f13, an L2 vacancy (own or moved there) to L3 with f23.
  const double B2 = (f12 * NL1) + NL2;
  const double B3 = ((f13 * NL1) + NL3) + (f23 * B2);
  // The parts of an L1 and an L2 vacancy that give no Auger electron.
  const double A1 = (Omega1 + f12) + f13;
  const double C2 = Omega2 + f23;
  // Uncertainty of the three yields in A1, formed and stored before use.
  const double W = std::sqrt((uOmega1 * uOmega1 + uf12 * uf12) + uf13 * uf13);

  pXL1 = Omega1 * NL1;
  upXL1 = 0.0;
  AddSquare(upXL1, uOmega1 * NL1);
  AddSquare(upXL1, Omega1 * uNL1);
  upXL1 = std::sqrt(upXL1);

  pEAL1 = (1.0 - A1) * NL1;
  upEAL1 = 0.0;
  AddSquare(upEAL1, W * NL1);
  AddSquare(upEAL1, (1.0 - A1) * uNL1);
  upEAL1 = std::sqrt(upEAL1);

  XRayLine(rL1M2, urL1M2, pXL1, upXL1, pL1M2, upL1M2);
  XRayLine(rL1M3, urL1M3, pXL1, upXL1, pL1M3, upL1M3);
  XRayLine(rL1N2, urL1N2, pXL1, upXL1, pL1N2, upL1N2);
  XRayLine(rL1N3, urL1N3, pXL1, upXL1, pL1N3, upL1N3);
  XRayLine(rL1O23, urL1O23, pXL1, upXL1, pL1O23, upL1O23);
  XRayLine(rL1P23, urL1P23, pXL1, upXL1, pL1P23, upL1P23);

  pXL2 = Omega2 * B2;
  upXL2 = 0.0;
  AddSquare(upXL2, uOmega2 * B2);
  AddSquare(upXL2, Omega2 * uNL2);
  AddSquare(upXL2, (Omega2 * uf12) * NL1);
  AddSquare(upXL2, (Omega2 * f12) * uNL1);
  upXL2 = std::sqrt(upXL2);

  pEAL2 = (1.0 - C2) * B2;
  upEAL2 = 0.0;
  AddSquare(upEAL2, uOmega2 * B2);
  AddSquare(upEAL2, (1.0 - C2) * uNL2);
  AddSquare(upEAL2, uf23 * B2);
  AddSquare(upEAL2, ((1.0 - C2) * f12) * uNL1);
  AddSquare(upEAL2, (uf12 * NL1) * (1.0 - C2));
  upEAL2 = std::sqrt(upEAL2);

  XRayLine(rL2M1, urL2M1, pXL2, upXL2, pL2M1, upL2M1);
  XRayLine(rL2M4, urL2M4, pXL2, upXL2, pL2M4, upL2M4);
  XRayLine(rL2N1, urL2N1, pXL2, upXL2, pL2N1, upL2N1);
  XRayLine(rL2N4, urL2N4, pXL2, upXL2, pL2N4, upL2N4);
  XRayLine(rL2O1, urL2O1, pXL2, upXL2, pL2O1, upL2O1);
  XRayLine(rL2O4, urL2O4, pXL2, upXL2, pL2O4, upL2O4);
  XRayLine(rL2P1, urL2P1, pXL2, upXL2, pL2P1, upL2P1);

  // NL1 reaches L3 directly with f13 and through L2 with f23 * f12.
  pXL3 = Omega3 * B3;
  upXL3 = 0.0;
  AddSquare(upXL3, uOmega3 * B3);
  AddSquare(upXL3, Omega3 * uNL3);
  AddSquare(upXL3, (Omega3 * uf13) * NL1);
  AddSquare(upXL3, (((f23 * f12) + f13) * Omega3) * uNL1);
  AddSquare(upXL3, (Omega3 * uf23) * B2);
  AddSquare(upXL3, (Omega3 * f23) * uNL2);
  AddSquare(upXL3, ((Omega3 * f23) * uf12) * NL1);
  upXL3 = std::sqrt(upXL3);

  pEAL3 = (1.0 - Omega3) * B3;
  upEAL3 = 0.0;
  AddSquare(upEAL3, uOmega3 * B3);
  AddSquare(upEAL3, (1.0 - Omega3) * uNL3);
  AddSquare(upEAL3, ((1.0 - Omega3) * uf13) * NL1);
  AddSquare(upEAL3, (((f23 * f12) + f13) * (1.0 - Omega3)) * uNL1);
  AddSquare(upEAL3, ((1.0 - Omega3) * uf23) * B2);
  AddSquare(upEAL3, ((1.0 - Omega3) * f23) * uNL2);
  AddSquare(upEAL3, (((1.0 - Omega3) * f23) * uf12) * NL1);
  upEAL3 = std::sqrt(upEAL3);

  XRayLine(rL3M1, urL3M1, pXL3, upXL3, pL3M1, upL3M1);
  XRayLine(rL3M4, urL3M4, pXL3, upXL3, pL3M4, upL3M4);
  XRayLine(rL3M5, urL3M5, pXL3, upXL3, pL3M5, upL3M5);
  XRayLine(rL3N1, urL3N1, pXL3, upXL3, pL3N1, upL3N1);
  XRayLine(rL3N45, urL3N45, pXL3, upXL3, pL3N45, upL3N45);
  XRayLine(rL3O1, urL3O1, pXL3, upXL3, pL3O1, upL3O1);
  XRayLine(rL3O45, urL3O45, pXL3, upXL3, pL3O45, upL3O45);
  XRayLine(rL3P1, urL3P1, pXL3, upXL3, pL3P1, upL3P1);
}
