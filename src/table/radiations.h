// The radiations of a decay, one row each: the gamma rays of the data, the
// conversion electrons of each K and L subshell, and the X-ray lines and
// Auger groups of the results, each with its energy, its intensity per
// decay and the energy it carries per decay.
//
// Every uncertainty is of first order, from the row's own inputs taken as
// independent: a conversion line's intensity pGamma x alpha from those two,
// its energy E_gamma - B from E_gamma alone (the binding energies are taken
// as exact: their source gives no uncertainty), the energy per decay
// I x E from I and E. Correlations between rows are not carried.
#ifndef TARVELIN_TABLE_RADIATIONS_H
#define TARVELIN_TABLE_RADIATIONS_H

#include <string>
#include <vector>

#include "core.h"
#include "energies.h"

namespace table {

// The types of the rows, as every format names them.
constexpr char kGammaType[] = "gamma";
constexpr char kConversionType[] = "ce";
constexpr char kXrayType[] = "xray";
constexpr char kAugerType[] = "auger";
constexpr char kBetaPlusType[] = "beta+";
constexpr char kAnnihilationType[] = "annihilation";
constexpr char kNeutrinoType[] = "neutrino";

// The rest energy of the electron, keV (CODATA 2018: 510.99895000(15)),
// the energy of each annihilation photon.
constexpr double kElectronRestKev = 510.99895;

// The beta+ feeding of one level, per decay (an ENSDF E record's IB).
struct BetaPlusFeeding {
  double intensity = 0, uIntensity = 0;
  bool hasMeanEnergy = false;  // the data set's EAV
  double meanEnergy = 0, uMeanEnergy = 0;
  std::string level;            // as written, keV; empty where not given
  bool hasLevelEnergy = false;  // the level as a number
  double levelEnergy = 0;       // keV
  int uniqueOrder = 0;          // of a unique-forbidden branch ("1U": 1); 0 otherwise
};

// What the data give beyond the calculation's inputs, for the outer
// shells, the neutrinos and the energy balance (an ENSDF data set; a
// nuclide file gives none of it).
struct DecayScheme {
  bool known = false;  // filled from a data set
  bool hasQ = false;
  double q = 0, uQ = 0;                  // ground state to ground state, keV
  double parentLevel = 0;                // keV
  double branching = 1, uBranching = 0;  // the mode's, BR
  int massNumber = 0;
  bool delayedParticles = false;  // ECP, ECA, B+P: their energy is in no record read
  struct Branch {
    bool hasLevel = false;
    double level = 0;     // keV
    std::string written;  // the level as the data write it
    double shareM = 1;    // of the captures beyond K and L, the M shell's (the rest N and beyond)
  };
  std::vector<Branch> branches;  // as the EC branches of the calculation
  struct Outer {
    bool has = false;
    bool mPlus = false;      // alphaM counts M and every shell beyond
    bool fromTotal = false;  // alphaM is CC less K and L
    double alphaM = 0, uAlphaM = 0, alphaNPlus = 0, uAlphaNPlus = 0;
  };
  std::vector<Outer> gammas;  // as the gamma transitions
  // Q + E_parent, the energy each branch shares out.
  double Available() const { return q + parentLevel; }
};

struct Radiation {
  const char* type = kGammaType;
  // "G1" for the first gamma ray of the data, "CE-K G1" for its K
  // conversion electrons; an X-ray line or Auger group by its result name.
  std::string label;
  // The energy in keV: a line's with its uncertainty (low = high = energy);
  // an Auger group's range alone (hasEnergy false, hasRange true).
  bool hasEnergy = false;
  bool hasRange = false;
  double energy = 0, uEnergy = 0, low = 0, high = 0;
  double intensity = 0, uIntensity = 0;  // per decay
  // intensity x energy, keV per decay; only where the energy is known.
  double energyPerDecay = 0, uEnergyPerDecay = 0;
  // The binding energy of the vacancy the row leaves (a conversion
  // electron's shell; a capture neutrino's mean over the shells), keV:
  // what the atom's relaxation gives back.
  double binding = 0;
  // A conversion line's coefficient, for the balance's sensitivities.
  double alpha = 0, uAlpha = 0;
};

// The binding energy of a capture beyond L in EC branch `i` of `q`: B_M1
// and B_N1 by the M share of `scheme` (null: all M).
double OuterCaptureBinding(const Quantities& q, int i, const DecayScheme* scheme,
                           const BindingEnergies& bindings);

// The binding energy of the captured orbital of EC branch `i` of `q`,
// averaged over the capture fractions (K, L1, L2, L3, and the rest at B_M1
// and B_N1 by the M share of `scheme`), with its uncertainty from those
// of the fractions; false without the binding energies of K and L.
bool CaptureBinding(const Quantities& q, int i, const DecayScheme* scheme,
                    const BindingEnergies& bindings, double& binding, double& uBinding);

// The rows of one case: `energies` as EnergiesOf gives them (all unknown
// without line energies), `bindings` the daughter's binding energies or
// null (no conversion-electron energies then). The conversion rows of a
// gamma ray are those with a coefficient (or its uncertainty) above 0; an
// X-ray line or Auger group without an energy and with nothing calculated
// has no row.
// `betaPlus`: one row each, "B+ <level>", its intensity and its mean
// energy (the data set's EAV, or from the spectrum as below), and, where there is any, the
// annihilation photons 2 x sum of IB at the electron's rest energy, u = 2 sqrt(sum u(IB)^2).
// `scheme` (null: none) adds the conversion beyond L of each gamma ray
// ("CE-M", "CE-N+", "CE-M+" for MC+ and "CE-M+ (CC-K-L)" for the remainder
// of CC), at E_gamma - B_M1 or - B_N1, and, with its Q-value, the
// neutrinos: one row per EC branch ("nu EC <level>", intensity pEC, the
// mean energy Q + E_parent - E_level - B over the capture fractions) and
// per beta+ branch ("nu B+ <level>", Q + E_parent - E_level - 2 m_e c^2 -
// <E_beta+>). A beta+ branch without EAV takes its mean energy from the
// spectrum (BetaPlusMeanEnergyKev), where that gives one.
std::vector<Radiation> RadiationsOf(const Quantities& q, const std::vector<Energy>& energies,
                                    const BindingEnergies* bindings,
                                    const std::vector<BetaPlusFeeding>& betaPlus = {},
                                    const DecayScheme* scheme = nullptr);

}  // namespace table

#endif
