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

// The rest energy of the electron, keV (CODATA 2018: 510.99895000(15)),
// the energy of each annihilation photon.
constexpr double kElectronRestKev = 510.99895;

// The beta+ feeding of one level, per decay (an ENSDF E record's IB).
struct BetaPlusFeeding {
  double intensity = 0, uIntensity = 0;
  bool hasMeanEnergy = false;  // the data set's EAV
  double meanEnergy = 0, uMeanEnergy = 0;
  std::string level;  // as written, keV; empty where not given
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
};

// The rows of one case: `energies` as EnergiesOf gives them (all unknown
// without line energies), `bindings` the daughter's binding energies or
// null (no conversion-electron energies then). The conversion rows of a
// gamma ray are those with a coefficient (or its uncertainty) above 0; an
// X-ray line or Auger group without an energy and with nothing calculated
// has no row.
// `betaPlus`: one row each, "B+ <level>", its intensity and, where the
// data set gives EAV, that mean energy (none is computed), and, where there is any, the
// annihilation photons 2 x sum of IB at the electron's rest energy, u = 2 sqrt(sum u(IB)^2).
std::vector<Radiation> RadiationsOf(const Quantities& q, const std::vector<Energy>& energies,
                                    const BindingEnergies* bindings,
                                    const std::vector<BetaPlusFeeding>& betaPlus = {});

}  // namespace table

#endif
