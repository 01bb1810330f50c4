// The mean kinetic energy of the positrons of a beta+ branch, from the
// shape of its spectrum, for branches whose data give no mean energy.
//
// The spectrum in the positron's total energy W (units of m_e c^2, momentum
// p = sqrt(W^2 - 1), endpoint W0 = 1 + E0 / m_e c^2) is
//
//   N(W) dW ~ p W (W0 - W)^2 F0(-Z, W) L0(-Z, W) S(-Z, W) C(W) dW
//
// with Z the daughter's atomic number, the sign turned for a positron:
//   F0  the relativistic Fermi function of a point nucleus of radius R,
//       4 (2pR)^(2(g-1)) exp(pi y) |Gamma(g + iy)|^2 / Gamma(2g + 1)^2,
//       g = sqrt(1 - (aZ)^2), y = -aZ W / p;
//   L0  the finite size of a uniformly charged nucleus, to first order in
//       aZ (the leading terms of Wilkinson's expansion, Nucl. Instrum.
//       Methods A 290 (1990) 509, as given by Hayen et al., Rev. Mod. Phys.
//       90 (2018) 015008, eq. 16): 1 + 13/60 (aZ)^2 + aZ W R (41 - 26 g) /
//       (15 (2g - 1)) + aZ R g (17 - 2g) / (30 W (2g - 1)), signs for a
//       positron; R = 1.2 A^(1/3) fm;
//   S   the screening by the atomic electrons by Rose's potential shift:
//       the positron is taken as one of energy W' = W + V0 in the field of
//       the bare nucleus, V0 = 1.13 a^2 Z^(4/3) (Rose's value from the
//       Thomas-Fermi atom), S = (p' W' / p W) F0(W') / F0(W);
//   C   1 for an allowed branch (and for every non-unique forbidden one);
//       for a unique forbidden branch of order n (1, 2, 3) the sum
//       sum_{k=1}^{n+1} lambda_k p^(2(k-1)) q^(2(n+1-k)) / ((2k-1)! (2(n-k)+3)!)
//       with q = W0 - W and lambda_k = F_{k-1} / F_0 the generalised
//       Fermi functions at radius R in the approximation of the leading
//       power of r (Behrens and Jaenecke, Landolt-Boernstein I/4, 1969):
//       F_{k-1} = [k (2k-1)!!]^2 4^k (2pR)^(2(g_k - k)) exp(pi y)
//       |Gamma(g_k + iy)|^2 / Gamma(2 g_k + 1)^2, g_k = sqrt(k^2 - (aZ)^2),
//       which is F0 above for k = 1; lambda_k -> 1 as Z -> 0. The point
//       nucleus's factor (k + g_k) / (2k) is not applied, as (1 + g) / 2 is
//       not for k = 1: with a nucleus of finite size L0 stands in its place.
//       (Applied, it raises lambda_2 by 8 % at Z = 80 and the unique means
//       by up to 1 %.)
// Constant factors cancel in the mean, so F0 and L0 need not be normalised.
//
// Left out, with the rough size of each on the mean energy: the radiative
// corrections of order alpha (Sirlin's g; below 0.3 %), weak magnetism and
// the other recoil-order terms of the shape factor (a slope of about 0.5 %
// per MeV for Gamow-Teller branches: up to a few 0.1 %), the finite-size
// terms beyond L0 (U and the convolution terms of C: about 0.1 %), the
// nuclear recoil (below 0.01 %), the atomic exchange effect (none: it acts
// on electrons, not positrons) and the atomic overlap and bound-state
// terms. Non-unique forbidden branches are taken as allowed: their real
// shapes may differ from it by several per cent.
#ifndef TARVELIN_POSITRON_ENERGY_H
#define TARVELIN_POSITRON_ENERGY_H

// The mean kinetic energy (keV) of the positrons of an allowed
// (uniqueOrder 0) or unique forbidden (1, 2, 3) beta+ transition with
// endpoint (maximum kinetic) energy endpointKev to a daughter of atomic
// number zDaughter and mass number a; NaN where endpointKev <= 0 or the
// inputs are outside the tabulated range (kBetaFirstZ ... kBetaLastZ,
// a from max(1, zDaughter) to kBetaLastA, endpoints up to kBetaLastEndpointKev).
double BetaPlusMeanEnergyKev(int zDaughter, int a, double endpointKev, int uniqueOrder);

constexpr int kBetaFirstZ = 0;   // 0: no Coulomb field, the plain phase-space shape
constexpr int kBetaLastZ = 105;  // below the aZ where the first-order L0 fails (2g - 1 -> 0)
constexpr int kBetaLastA = 300;
constexpr int kBetaLastUniqueOrder = 3;
constexpr double kBetaLastEndpointKev = 30000.0;  // beyond every beta+ endpoint known

constexpr double kElectronMassKev = 510.99895;  // m_e c^2, CODATA 2018

namespace beta {

// ln |Gamma(x + iy)| for x >= 0 ((x, y) != (0, 0)): the recurrence up to
// x >= 10, then Stirling's series, in complex arithmetic. In logarithms
// since the Fermi function of a slow positron is far below the least double.
double LogAbsGamma(double x, double y);

// Which parts of the shape a mean is computed with; the tests switch them
// off one at a time. `coulombLambdas` false takes every lambda_k as 1, the
// cruder form of the unique shapes that some tables use (for comparison).
// `panels` 0 integrates until the mean is settled to kMeanTolerance; a
// positive count uses that many Gauss-Legendre panels.
struct Model {
  bool finiteSize = true;
  bool screening = true;
  bool coulombLambdas = true;
  int panels = 0;
};

constexpr double kMeanTolerance = 1e-7;  // relative, between two halvings of the panels

// The mean kinetic energy (keV) by `model`; NaN as BetaPlusMeanEnergyKev.
double MeanEnergyKev(int zDaughter, int a, double endpointKev, int uniqueOrder, Model model);

// ln of the spectrum's density per unit momentum at total energy w (units
// of m_e c^2) for endpoint w0, up to a constant: what is integrated.
double LogDensity(int zDaughter, int a, double w, double w0, int uniqueOrder, Model model);

}  // namespace beta

#endif
