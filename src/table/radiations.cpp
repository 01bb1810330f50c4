// The radiation list, see radiations.h.
#include "radiations.h"

#include <cmath>
#include <cstring>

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

void AddGammas(const Quantities& q, const BindingEnergies* bindings, std::vector<Radiation>& rows)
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
      Radiation ce;
      ce.type = kConversionType;
      ce.label = std::string("CE-") + shell.shell + " " + name;
      ce.intensity = gamma.intensity * alpha;
      ce.uIntensity = ProductUncertainty(gamma.intensity, gamma.uIntensity, alpha, uAlpha);
      double binding = 0;
      if (gamma.hasEnergy && bindings != nullptr && bindings->Of(q.Z, shell.shell, binding) &&
          gamma.energy > binding) {
        ce.hasEnergy = true;
        ce.energy = ce.low = ce.high = gamma.energy - binding;
        ce.uEnergy = gamma.uEnergy;
      }
      CarryEnergy(ce);
      rows.push_back(ce);
    }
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

void AddBetaPlus(const std::vector<BetaPlusFeeding>& feeding, std::vector<Radiation>& rows)
{
  double sum = 0, variance = 0;
  for (const BetaPlusFeeding& b : feeding) {
    Radiation beta;
    beta.type = kBetaPlusType;
    beta.label = "B+ " + (b.level.empty() ? std::string("unplaced") : b.level);
    beta.intensity = b.intensity;
    beta.uIntensity = b.uIntensity;
    beta.hasEnergy = b.hasMeanEnergy;
    beta.energy = beta.low = beta.high = b.meanEnergy;
    beta.uEnergy = b.uMeanEnergy;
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

}  // namespace

std::vector<Radiation> RadiationsOf(const Quantities& q, const std::vector<Energy>& energies,
                                    const BindingEnergies* bindings,
                                    const std::vector<BetaPlusFeeding>& betaPlus)
{
  std::vector<Radiation> rows;
  AddGammas(q, bindings, rows);
  AddBetaPlus(betaPlus, rows);
  AddAtomic(q, energies, rows);
  return rows;
}

}  // namespace table
