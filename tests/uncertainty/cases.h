// Small calculations whose uncertainties are known in closed form, shared
// by the budget and the Monte Carlo tests.
#ifndef TARVELIN_TEST_UNCERTAINTY_CASES_H
#define TARVELIN_TEST_UNCERTAINTY_CASES_H

#include <memory>

#include "inputs.h"
#include "quantities.h"

namespace cases {

// The struct is some 50 KB: every case lives on the heap.
inline std::unique_ptr<Quantities> Empty() { return std::make_unique<Quantities>(); }

// One EC branch, one gamma transition and atomic data with an uncertainty
// on every input: the example that runs through the whole calculation.
inline std::unique_ptr<Quantities> WorkedExample()
{
  auto q = Empty();
  q->NumEC = 1;
  q->pEC[0] = 1;
  q->upEC[0] = 0.01;
  q->pK[0] = 0.8;
  q->upK[0] = 0.02;
  q->pL1[0] = 0.1;
  q->upL1[0] = 0.01;
  q->pL2[0] = 0.05;
  q->upL2[0] = 0.005;
  q->pL3[0] = 0.05;
  q->upL3[0] = 0.005;
  q->NumGamma = 1;
  q->Energy[0] = 100;  // takes no part
  q->pGamma[0] = 0.5;
  q->upGamma[0] = 0.01;
  q->AlphaK[0] = 0.2;
  q->uAlphaK[0] = 0.01;
  q->AlphaL1[0] = 0.02;
  q->uAlphaL1[0] = 0.002;
  q->AlphaL2[0] = 0.01;
  q->uAlphaL2[0] = 0.001;
  q->AlphaL3[0] = 0.01;
  q->uAlphaL3[0] = 0.001;
  q->nKL1 = 0.1;
  q->unKL1 = 0.01;
  q->nKL2 = 0.3;
  q->unKL2 = 0.03;
  q->nKL3 = 0.6;
  q->unKL3 = 0.06;
  q->OmegaK = 0.5;
  q->uOmegaK = 0.01;
  q->x = 0.2;
  q->ux = 0.01;
  q->y = 0.5;
  q->uy = 0.01;
  q->r = 0.1;
  q->ur = 0.01;
  q->u = 0.4;
  q->uu = 0.02;
  q->v = 0.1;
  q->uv = 0.01;
  q->Omega1 = 0.01;
  q->uOmega1 = 0.002;
  q->Omega2 = 0.02;
  q->uOmega2 = 0.002;
  q->Omega3 = 0.02;
  q->uOmega3 = 0.002;
  q->f12 = 0.1;
  q->uf12 = 0.02;
  q->f13 = 0.3;
  q->uf13 = 0.03;
  q->f23 = 0.15;
  q->uf23 = 0.015;
  q->OmegaL = 0.02;
  q->uOmegaL = 0.002;
#define TARVELIN_TEST_RATIO(name) \
  q->name = 0.1;                  \
  q->u##name = 0.01;
  TARVELIN_SHELL_TABLE3(TARVELIN_TEST_RATIO)
  TARVELIN_SHELL_TABLE4(TARVELIN_TEST_RATIO)
  TARVELIN_SHELL_TABLE5(TARVELIN_TEST_RATIO)
#undef TARVELIN_TEST_RATIO
  return q;
}

// K vacancies linear in their inputs: two branches with exact pEC and
// uncertain pK, two transitions with uncertain pGamma and exact AlphaK, so
// that NK = pK[0] + 0.5 pK[1] + 0.2 pGamma[0] + 0.1 pGamma[1], and pXK =
// OmegaK NK with an exact OmegaK. The closed form is then the whole truth.
inline std::unique_ptr<Quantities> LinearK()
{
  auto q = Empty();
  q->NumEC = 2;
  q->pEC[0] = 1.0;
  q->pK[0] = 0.6;
  q->upK[0] = 0.03;
  q->pEC[1] = 0.5;
  q->pK[1] = 0.7;
  q->upK[1] = 0.05;
  q->NumGamma = 2;
  q->pGamma[0] = 0.4;
  q->upGamma[0] = 0.02;
  q->AlphaK[0] = 0.2;
  q->pGamma[1] = 0.3;
  q->upGamma[1] = 0.04;
  q->AlphaK[1] = 0.1;
  q->OmegaK = 0.3;
  return q;
}

// A ratio with a large relative uncertainty in its divisor: the K Auger
// emission of a nuclide with K vacancies 1 and OmegaK 0.5, split with u =
// 0.5 +- 0.25 (D = 1.5 +- 0.25, 17 %): p(KLL) = 0.5 / D is plainly not
// linear over the spread of D (its mean lies some 3 % above 0.5 / 1.5, its
// spread some 10 % above first order), while D stays six standard
// deviations away from 0.
inline std::unique_ptr<Quantities> WideDivisor()
{
  auto q = Empty();
  q->NumEC = 1;
  q->pEC[0] = 1.0;
  q->pK[0] = 1.0;
  q->OmegaK = 0.5;
  q->u = 0.5;
  q->uu = 0.25;
  return q;
}

inline int ResultIndex(const char* name)
{
  for (int r = 0; r < unc::kNumResults; ++r)
    if (std::string(unc::kResults[r].name) == name)
      return r;
  return -1;
}

}  // namespace cases

#endif
