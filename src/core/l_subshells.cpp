// L-subshell emission: L X-rays and L Auger electrons per decay from each L
// subshell after Coster-Kronig transfer between the subshells, and each
// subshell's X-ray emission split into its lines by the line ratios of the
// atomic data, every result with its uncertainty.
#include <cmath>

#include "quadrature.h"
#include "quantities.h"
#include "stages.h"

// One X-ray line: its ratio (and uncertainty) times the X-ray emission of its
// subshell (and uncertainty), stored in `p` and `up`.
static void XRayLine(double ratio, double uRatio, double X, double uX, double& p, double& up)
{
  p = ratio * X;
  up = Quadrature({uRatio * X, ratio * uX});
}

void CalcLSubshells(Quantities& q)
{
  // Vacancies finally filled in L2 and L3: an L1 vacancy moves on to L2 with
  // f12 and to L3 with f13, an L2 vacancy (own or moved there) to L3 with f23.
  const double B2 = (q.f12 * q.NL1) + q.NL2;
  const double B3 = ((q.f13 * q.NL1) + q.NL3) + (q.f23 * B2);
  // The parts of an L1 and an L2 vacancy that give no Auger electron.
  const double A1 = (q.Omega1 + q.f12) + q.f13;
  const double C2 = q.Omega2 + q.f23;
  // Uncertainty of the three yields in A1, formed and stored before use.
  const double W = std::sqrt((q.uOmega1 * q.uOmega1 + q.uf12 * q.uf12) + q.uf13 * q.uf13);

  q.pXL1 = q.Omega1 * q.NL1;
  q.upXL1 = Quadrature({q.uOmega1 * q.NL1, q.Omega1 * q.uNL1});

  q.pEAL1 = (1.0 - A1) * q.NL1;
  q.upEAL1 = Quadrature({W * q.NL1, (1.0 - A1) * q.uNL1});

  XRayLine(q.rL1M2, q.urL1M2, q.pXL1, q.upXL1, q.pL1M2, q.upL1M2);
  XRayLine(q.rL1M3, q.urL1M3, q.pXL1, q.upXL1, q.pL1M3, q.upL1M3);
  XRayLine(q.rL1N2, q.urL1N2, q.pXL1, q.upXL1, q.pL1N2, q.upL1N2);
  XRayLine(q.rL1N3, q.urL1N3, q.pXL1, q.upXL1, q.pL1N3, q.upL1N3);
  XRayLine(q.rL1O23, q.urL1O23, q.pXL1, q.upXL1, q.pL1O23, q.upL1O23);
  XRayLine(q.rL1P23, q.urL1P23, q.pXL1, q.upXL1, q.pL1P23, q.upL1P23);

  q.pXL2 = q.Omega2 * B2;
  q.upXL2 = Quadrature({q.uOmega2 * B2, q.Omega2 * q.uNL2, (q.Omega2 * q.uf12) * q.NL1,
                        (q.Omega2 * q.f12) * q.uNL1});

  q.pEAL2 = (1.0 - C2) * B2;
  q.upEAL2 = Quadrature({q.uOmega2 * B2, (1.0 - C2) * q.uNL2, q.uf23 * B2,
                         ((1.0 - C2) * q.f12) * q.uNL1, (q.uf12 * q.NL1) * (1.0 - C2)});

  XRayLine(q.rL2M1, q.urL2M1, q.pXL2, q.upXL2, q.pL2M1, q.upL2M1);
  XRayLine(q.rL2M4, q.urL2M4, q.pXL2, q.upXL2, q.pL2M4, q.upL2M4);
  XRayLine(q.rL2N1, q.urL2N1, q.pXL2, q.upXL2, q.pL2N1, q.upL2N1);
  XRayLine(q.rL2N4, q.urL2N4, q.pXL2, q.upXL2, q.pL2N4, q.upL2N4);
  XRayLine(q.rL2O1, q.urL2O1, q.pXL2, q.upXL2, q.pL2O1, q.upL2O1);
  XRayLine(q.rL2O4, q.urL2O4, q.pXL2, q.upXL2, q.pL2O4, q.upL2O4);
  XRayLine(q.rL2P1, q.urL2P1, q.pXL2, q.upXL2, q.pL2P1, q.upL2P1);

  // NL1 reaches L3 directly with f13 and through L2 with f23 * f12.
  q.pXL3 = q.Omega3 * B3;
  q.upXL3 = Quadrature({q.uOmega3 * B3, q.Omega3 * q.uNL3, (q.Omega3 * q.uf13) * q.NL1,
                        (((q.f23 * q.f12) + q.f13) * q.Omega3) * q.uNL1, (q.Omega3 * q.uf23) * B2,
                        (q.Omega3 * q.f23) * q.uNL2, ((q.Omega3 * q.f23) * q.uf12) * q.NL1});

  q.pEAL3 = (1.0 - q.Omega3) * B3;
  q.upEAL3 = Quadrature(
      {q.uOmega3 * B3, (1.0 - q.Omega3) * q.uNL3, ((1.0 - q.Omega3) * q.uf13) * q.NL1,
       (((q.f23 * q.f12) + q.f13) * (1.0 - q.Omega3)) * q.uNL1, ((1.0 - q.Omega3) * q.uf23) * B2,
       ((1.0 - q.Omega3) * q.f23) * q.uNL2, (((1.0 - q.Omega3) * q.f23) * q.uf12) * q.NL1});

  XRayLine(q.rL3M1, q.urL3M1, q.pXL3, q.upXL3, q.pL3M1, q.upL3M1);
  XRayLine(q.rL3M4, q.urL3M4, q.pXL3, q.upXL3, q.pL3M4, q.upL3M4);
  XRayLine(q.rL3M5, q.urL3M5, q.pXL3, q.upXL3, q.pL3M5, q.upL3M5);
  XRayLine(q.rL3N1, q.urL3N1, q.pXL3, q.upXL3, q.pL3N1, q.upL3N1);
  XRayLine(q.rL3N45, q.urL3N45, q.pXL3, q.upXL3, q.pL3N45, q.upL3N45);
  XRayLine(q.rL3O1, q.urL3O1, q.pXL3, q.upXL3, q.pL3O1, q.upL3O1);
  XRayLine(q.rL3O45, q.urL3O45, q.pXL3, q.upXL3, q.pL3O45, q.upL3O45);
  XRayLine(q.rL3P1, q.urL3P1, q.pXL3, q.upXL3, q.pL3P1, q.upL3P1);
}
