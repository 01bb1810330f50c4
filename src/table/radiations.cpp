// The radiation list, see radiations.h.
#include "radiations.h"

#include <cmath>
#include <cstring>

#include "positron_energy.h"
#include "quantity_list.h"

namespace table {

namespace {

// u of a product a x b of independent a and b, to first order.
double ProductUncertainty(double a, double ua, double b, double ub)
{
  return std::sqrt((a * ub) * (a * ub) + (b * ua) * (b * ua));
}

void CarryEnergy(Radiation& r)
{
  if (!r.hasEnergy)
    return;
  r.energyPerDecay = r.intensity * r.energy;
  r.uEnergyPerDecay = ProductUncertainty(r.intensity, r.uIntensity, r.energy, r.uEnergy);
}

// The conversion subshells of the transition table, with their columns.
struct ConversionShell {
  const char* shell;
  double (Quantities::*alpha)[kMaxEntries];
  double (Quantities::*uAlpha)[kMaxEntries];
};

constexpr ConversionShell kConversionShells[] = {
    {"K", &Quantities::AlphaK, &Quantities::uAlphaK},
    {"L1", &Quantities::AlphaL1, &Quantities::uAlphaL1},
    {"L2", &Quantities::AlphaL2, &Quantities::uAlphaL2},
    {"L3", &Quantities::AlphaL3, &Quantities::uAlphaL3},
};

// One conversion line of `gamma`: intensity I_gamma x alpha, energy
// E_gamma - B of `shell` (a name of BindingEnergies::kShellNames).
Radiation Conversion(const Quantities& q, const Radiation& gamma, const std::string& label,
                     const char* shell, double alpha, double uAlpha,
                     const BindingEnergies* bindings)
{
  Radiation ce;
  ce.type = kConversionType;
  ce.label = label;
  ce.alpha = alpha;
  ce.uAlpha = uAlpha;
  ce.intensity = gamma.intensity * alpha;
  ce.uIntensity = ProductUncertainty(gamma.intensity, gamma.uIntensity, alpha, uAlpha);
  double binding = 0;
  if (gamma.hasEnergy && bindings != nullptr && bindings->Of(q.Z, shell, binding) &&
      gamma.energy > binding) {
    ce.hasEnergy = true;
    ce.energy = ce.low = ce.high = gamma.energy - binding;
    ce.uEnergy = gamma.uEnergy;
    ce.binding = binding;
  }
  CarryEnergy(ce);
  return ce;
}

// The conversion beyond L as the data give it: M and N-and-beyond apart,
// or M and beyond together (MC+, or what CC leaves beyond K and L).
void AddOuterConversion(const Quantities& q, const Radiation& gamma, const std::string& name,
                        const DecayScheme::Outer& outer, const BindingEnergies* bindings,
                        std::vector<Radiation>& rows)
{
  if (!outer.has)
    return;
  const char* m = outer.fromTotal ? "CE-M+ (CC-K-L) " : outer.mPlus ? "CE-M+ " : "CE-M ";
  if (outer.alphaM > 0 || outer.uAlphaM > 0)
    rows.push_back(Conversion(q, gamma, m + name, "M1", outer.alphaM, outer.uAlphaM, bindings));
  if (outer.alphaNPlus > 0 || outer.uAlphaNPlus > 0)
    rows.push_back(
        Conversion(q, gamma, "CE-N+ " + name, "N1", outer.alphaNPlus, outer.uAlphaNPlus, bindings));
}

void AddGammas(const Quantities& q, const BindingEnergies* bindings, const DecayScheme* scheme,
               std::vector<Radiation>& rows)
{
  for (int i = 0; i < q.NumGamma; ++i) {
    const std::string name = "G" + std::to_string(i + 1);
    Radiation gamma;
    gamma.type = kGammaType;
    gamma.label = name;
    gamma.hasEnergy = q.Energy[i] > 0;
    gamma.energy = gamma.low = gamma.high = q.Energy[i];
    gamma.uEnergy = q.uEnergy[i];
    gamma.intensity = q.pGamma[i];
    gamma.uIntensity = q.upGamma[i];
    CarryEnergy(gamma);
    rows.push_back(gamma);
    for (const ConversionShell& shell : kConversionShells) {
      const double alpha = (q.*shell.alpha)[i], uAlpha = (q.*shell.uAlpha)[i];
      if (alpha <= 0 && uAlpha <= 0)
        continue;
      rows.push_back(Conversion(q, gamma, std::string("CE-") + shell.shell + " " + name,
                                shell.shell, alpha, uAlpha, bindings));
    }
    if (scheme != nullptr && static_cast<std::size_t>(i) < scheme->gammas.size())
      AddOuterConversion(q, gamma, name, scheme->gammas[static_cast<std::size_t>(i)], bindings,
                         rows);
  }
}

// The X-ray lines (the results with a line name) and the Auger results
// that are no sum of others: the K groups and the L subshells' electrons.
void AddAtomic(const Quantities& q, const std::vector<Energy>& energies,
               std::vector<Radiation>& rows)
{
  static const char* const kAuger[] = {"pKLL", "pKLX", "pKXY", "pEAL1", "pEAL2", "pEAL3"};
  const QuantitySpan results = Results();
  auto add = [&](std::size_t i, const char* type) {
    const Result& result = results[i];
    Radiation r;
    r.type = type;
    r.label = result.name;
    r.intensity = q.*result.value;
    r.uIntensity = q.*result.uncertainty;
    const Energy& e = i < energies.size() ? energies[i] : Energy{};
    r.hasRange = e.known;
    r.low = e.low;
    r.high = e.high;
    r.hasEnergy = e.known && e.hasMean;
    r.energy = e.mean;
    CarryEnergy(r);
    rows.push_back(r);
  };
  // A line or group the element cannot emit (no electrons in its
  // subshells: no energy, and nothing calculated) has no row.
  auto emitted = [&](std::size_t i) {
    return energies.size() <= i || energies[i].known || q.*results[i].value > 0 ||
           q.*results[i].uncertainty > 0;
  };
  for (std::size_t i = 0; i < results.size(); ++i)
    if (results[i].lineLabel[0] != '\0' && emitted(i))
      add(i, kXrayType);
  for (const char* name : kAuger) {
    const auto i = static_cast<std::size_t>(ResultIndex(name));
    if (emitted(i))
      add(i, kAugerType);
  }
}

// The endpoint of a beta+ branch, keV: what the positron and its
// neutrino share; false without Q or the level's energy.
bool Endpoint(const BetaPlusFeeding& b, const DecayScheme* scheme, double& endpoint)
{
  if (scheme == nullptr || !scheme->hasQ || !b.hasLevelEnergy)
    return false;
  endpoint = scheme->Available() - b.levelEnergy - 2 * kElectronRestKev;
  return endpoint > 0;
}

// The mean positron energy: the data set's EAV, else from the spectrum.
bool MeanPositronEnergy(const Quantities& q, const BetaPlusFeeding& b, const DecayScheme* scheme,
                        double& mean, double& uMean)
{
  if (b.hasMeanEnergy) {
    mean = b.meanEnergy;
    uMean = b.uMeanEnergy;
    return true;
  }
  double endpoint = 0;
  if (!Endpoint(b, scheme, endpoint))
    return false;
  mean = BetaPlusMeanEnergyKev(q.Z, scheme->massNumber, endpoint, b.uniqueOrder);
  uMean = 0;  // through Q, below
  return std::isfinite(mean) && mean > 0;
}

void AddBetaPlus(const Quantities& q, const std::vector<BetaPlusFeeding>& feeding,
                 const DecayScheme* scheme, std::vector<Radiation>& rows)
{
  double sum = 0, variance = 0;
  for (const BetaPlusFeeding& b : feeding) {
    Radiation beta;
    beta.type = kBetaPlusType;
    beta.label = "B+ " + (b.level.empty() ? std::string("unplaced") : b.level);
    beta.intensity = b.intensity;
    beta.uIntensity = b.uIntensity;
    beta.hasEnergy = MeanPositronEnergy(q, b, scheme, beta.energy, beta.uEnergy);
    beta.low = beta.high = beta.energy;
    // The spectrum's range, from 0 to the endpoint, where Q and the level
    // give it: beside the mean, as a K Auger group has its range.
    double endpoint = 0;
    if (Endpoint(b, scheme, endpoint)) {
      beta.hasRange = true;
      beta.low = 0;
      beta.high = endpoint;
    }
    CarryEnergy(beta);
    rows.push_back(beta);
    sum += b.intensity;
    variance += b.uIntensity * b.uIntensity;
  }
  if (feeding.empty())
    return;
  Radiation photons;
  photons.type = kAnnihilationType;
  photons.label = "511";
  photons.hasEnergy = true;
  photons.energy = photons.low = photons.high = kElectronRestKev;
  photons.intensity = 2 * sum;
  photons.uIntensity = 2 * std::sqrt(variance);
  CarryEnergy(photons);
  rows.push_back(photons);
}

Radiation Neutrino(const std::string& label, double intensity, double uIntensity)
{
  Radiation nu;
  nu.type = kNeutrinoType;
  nu.label = label;
  nu.intensity = intensity;
  nu.uIntensity = uIntensity;
  return nu;
}

// The neutrinos: of each EC branch, with the energy the captured
// orbital's binding leaves; of each beta+ branch, what the positron leaves.
void AddNeutrinos(const Quantities& q, const std::vector<BetaPlusFeeding>& feeding,
                  const DecayScheme* scheme, const BindingEnergies* bindings,
                  std::vector<Radiation>& rows)
{
  if (scheme == nullptr || !scheme->hasQ)
    return;
  for (int i = 0; i < q.NumEC; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const DecayScheme::Branch* branch =
        at < scheme->branches.size() ? &scheme->branches[at] : nullptr;
    Radiation nu = Neutrino(
        "nu EC " + (branch != nullptr && !branch->written.empty() ? branch->written : "unplaced"),
        q.pEC[i], q.upEC[i]);
    double binding = 0, uBinding = 0;
    if (branch != nullptr && branch->hasLevel && bindings != nullptr &&
        CaptureBinding(q, i, scheme, *bindings, binding, uBinding)) {
      nu.energy = nu.low = nu.high = scheme->Available() - branch->level - binding;
      nu.uEnergy = std::sqrt(scheme->uQ * scheme->uQ + uBinding * uBinding);
      nu.hasEnergy = nu.energy > 0;
      nu.binding = binding;
    }
    CarryEnergy(nu);
    rows.push_back(nu);
  }
  for (const BetaPlusFeeding& b : feeding) {
    Radiation nu = Neutrino("nu B+ " + (b.level.empty() ? std::string("unplaced") : b.level),
                            b.intensity, b.uIntensity);
    double endpoint = 0, mean = 0, uMean = 0;
    if (Endpoint(b, scheme, endpoint) && MeanPositronEnergy(q, b, scheme, mean, uMean) &&
        endpoint > mean) {
      nu.hasEnergy = true;
      nu.energy = nu.low = nu.high = endpoint - mean;
      // Q moves the endpoint and, where computed, the mean with it (about
      // in proportion): the neutrino takes the rest of its share.
      const double fromQ = b.hasMeanEnergy ? 1 : 1 - mean / endpoint;
      nu.uEnergy = std::sqrt((fromQ * scheme->uQ) * (fromQ * scheme->uQ) + uMean * uMean);
    }
    CarryEnergy(nu);
    rows.push_back(nu);
  }
}

}  // namespace

std::vector<Radiation> RadiationsOf(const Quantities& q, const std::vector<Energy>& energies,
                                    const BindingEnergies* bindings,
                                    const std::vector<BetaPlusFeeding>& betaPlus,
                                    const DecayScheme* scheme)
{
  std::vector<Radiation> rows;
  AddGammas(q, bindings, scheme, rows);
  AddBetaPlus(q, betaPlus, scheme, rows);
  AddNeutrinos(q, betaPlus, scheme, bindings, rows);
  AddAtomic(q, energies, rows);
  return rows;
}

double OuterCaptureBinding(const Quantities& q, int i, const DecayScheme* scheme,
                           const BindingEnergies& bindings)
{
  double bM = 0, bN = 0;
  bindings.Of(q.Z, "M1", bM);
  bindings.Of(q.Z, "N1", bN);
  const auto at = static_cast<std::size_t>(i);
  const double shareM =
      scheme != nullptr && at < scheme->branches.size() ? scheme->branches[at].shareM : 1;
  return shareM * bM + (1 - shareM) * bN;
}

bool CaptureBinding(const Quantities& q, int i, const DecayScheme* scheme,
                    const BindingEnergies& bindings, double& binding, double& uBinding)
{
  double bK = 0, bL[3] = {0, 0, 0};
  if (!bindings.Of(q.Z, "K", bK) || !bindings.Of(q.Z, "L1", bL[0]))
    return false;
  // A subshell the element does not fill has no electron to capture: its
  // fraction is 0 and its binding energy does not matter.
  bindings.Of(q.Z, "L2", bL[1]);
  bindings.Of(q.Z, "L3", bL[2]);
  const double bRest = OuterCaptureBinding(q, i, scheme, bindings);
  const double p[4] = {q.pK[i], q.pL1[i], q.pL2[i], q.pL3[i]};
  const double u[4] = {q.upK[i], q.upL1[i], q.upL2[i], q.upL3[i]};
  const double b[4] = {bK, bL[0], bL[1], bL[2]};
  // The fractions add up to 1 with the rest beyond L: a fraction taken
  // from the rest moves its capture from bRest to its own shell.
  double rest = 1, sum = 0, variance = 0;
  for (int s = 0; s < 4; ++s) {
    rest -= p[s];
    sum += p[s] * b[s];
    variance += ((b[s] - bRest) * u[s]) * ((b[s] - bRest) * u[s]);
  }
  binding = sum + (rest > 0 ? rest : 0) * bRest;
  uBinding = std::sqrt(variance);
  return true;
}

}  // namespace table
