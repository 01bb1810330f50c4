// K-shell emission: K X-rays and K Auger electrons per decay from the K
// vacancies, split by the intensity ratios of the atomic data into the K X-ray
// lines and the KLL, KLX and KXY Auger groups, each with its uncertainty.
//
// Each step takes the stored uncertainty of the quantity it derives from as
// independent of the ratio's own, even where that uncertainty already holds
// the ratio: no correlation is taken into account.
#include <cmath>

#include "quadrature.h"
#include "quantities.h"
#include "stages.h"

void CalcKShell(Quantities& q)
{
  // A ratio of -1 (or u + v = -1) makes a divisor zero; IEEE arithmetic then
  // carries infinities and NaNs into the report, and the run goes on.
  const double D = (q.u + 1.0) + q.v;
  const double Dx = q.x + 1.0;
  const double Dy = q.y + 1.0;
  const double Dr = q.r + 1.0;

  q.pXK = q.OmegaK * q.NK;
  q.upXK = Quadrature({q.uOmegaK * q.NK, q.OmegaK * q.uNK});

  q.pEAK = (1.0 - q.OmegaK) * q.NK;
  q.upEAK = Quadrature({q.uOmegaK * q.NK, (1.0 - q.OmegaK) * q.uNK});

  // "/ D / D" divides twice, never once by D squared: the roundings differ.
  q.pKLL = q.pEAK / D;
  q.upKLL = Quadrature({q.upEAK / D, (q.pEAK * q.uu) / D / D, (q.pEAK * q.uv) / D / D});

  q.pKLX = q.u * q.pKLL;
  q.upKLX = Quadrature({q.uu * q.pKLL, q.u * q.upKLL});

  q.pKXY = q.v * q.pKLL;
  q.upKXY = Quadrature({q.uv * q.pKLL, q.v * q.upKLL});

  q.pKAlpha = q.pXK / Dx;
  q.upKAlpha = Quadrature({q.upXK / Dx, (q.pXK * q.ux) / Dx / Dx});

  q.pKAlpha1 = q.pKAlpha / Dy;
  q.upKAlpha1 = Quadrature({q.upKAlpha / Dy, (q.pKAlpha * q.uy) / Dy / Dy});

  q.pKAlpha2 = q.pKAlpha1 * q.y;
  q.upKAlpha2 = Quadrature({q.upKAlpha1 * q.y, q.pKAlpha1 * q.uy});

  q.pKBeta = q.pKAlpha * q.x;
  q.upKBeta = Quadrature({q.upKAlpha * q.x, q.pKAlpha * q.ux});

  q.pKBeta1 = q.pKBeta / Dr;
  q.upKBeta1 = Quadrature({q.upKBeta / Dr, (q.pKBeta * q.ur) / Dr / Dr});

  q.pKBeta2 = q.pKBeta1 * q.r;
  q.upKBeta2 = Quadrature({q.upKBeta1 * q.r, q.pKBeta1 * q.ur});
}
