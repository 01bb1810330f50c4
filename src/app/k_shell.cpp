// K-shell emission: K X-rays and K Auger electrons per decay from the K
// vacancies, split by the intensity ratios of the atomic data into the K X-ray
// lines and the KLL, KLX and KXY Auger groups, each with its uncertainty.
//
// Each step takes the stored uncertainty of the quantity it derives from as
// independent of the ratio's own, even where that uncertainty already holds
// the ratio: no correlation is taken into account.
#include <cmath>

#include "phases.h"
#include "quadrature.h"
#include "quantities.h"

void CalcKShell()
{
  // A ratio of -1 (or u + v = -1) makes a divisor zero; IEEE arithmetic then
  // carries infinities and NaNs into the report, and the run goes on.
  const double D = (u + 1.0) + v;
  const double Dx = x + 1.0;
  const double Dy = y + 1.0;
  const double Dr = r + 1.0;

  pXK = OmegaK * NK;
  upXK = 0.0;
  AddSquare(upXK, uOmegaK * NK);
  AddSquare(upXK, OmegaK * uNK);
  upXK = std::sqrt(upXK);

  pEAK = (1.0 - OmegaK) * NK;
  upEAK = 0.0;
  AddSquare(upEAK, uOmegaK * NK);
  AddSquare(upEAK, (1.0 - OmegaK) * uNK);
  upEAK = std::sqrt(upEAK);

  // "/ D / D" divides twice, never once by D squared: the roundings differ.
  pKLL = pEAK / D;
  upKLL = 0.0;
  AddSquare(upKLL, upEAK / D);
  AddSquare(upKLL, (pEAK * uu) / D / D);
  AddSquare(upKLL, (pEAK * uv) / D / D);
  upKLL = std::sqrt(upKLL);

  pKLX = u * pKLL;
  upKLX = 0.0;
  AddSquare(upKLX, uu * pKLL);
  AddSquare(upKLX, u * upKLL);
  upKLX = std::sqrt(upKLX);

  pKXY = v * pKLL;
  upKXY = 0.0;
  AddSquare(upKXY, uv * pKLL);
  AddSquare(upKXY, v * upKLL);
  upKXY = std::sqrt(upKXY);

  pKAlpha = pXK / Dx;
  upKAlpha = 0.0;
  AddSquare(upKAlpha, upXK / Dx);
  AddSquare(upKAlpha, (pXK * ux) / Dx / Dx);
  upKAlpha = std::sqrt(upKAlpha);

  pKAlpha1 = pKAlpha / Dy;
  upKAlpha1 = 0.0;
  AddSquare(upKAlpha1, upKAlpha / Dy);
  AddSquare(upKAlpha1, (pKAlpha * uy) / Dy / Dy);
  upKAlpha1 = std::sqrt(upKAlpha1);

  pKAlpha2 = pKAlpha1 * y;
  upKAlpha2 = 0.0;
  AddSquare(upKAlpha2, upKAlpha1 * y);
  AddSquare(upKAlpha2, pKAlpha1 * uy);
  upKAlpha2 = std::sqrt(upKAlpha2);

  pKBeta = pKAlpha * x;
  upKBeta = 0.0;
  AddSquare(upKBeta, upKAlpha * x);
  AddSquare(upKBeta, pKAlpha * ux);
  upKBeta = std::sqrt(upKBeta);

  pKBeta1 = pKBeta / Dr;
  upKBeta1 = 0.0;
  AddSquare(upKBeta1, upKBeta / Dr);
  AddSquare(upKBeta1, (pKBeta * ur) / Dr / Dr);
  upKBeta1 = std::sqrt(upKBeta1);

  pKBeta2 = pKBeta1 * r;
  upKBeta2 = 0.0;
  AddSquare(upKBeta2, upKBeta1 * r);
  AddSquare(upKBeta2, pKBeta1 * ur);
  upKBeta2 = std::sqrt(upKBeta2);
}
