// The energy balance, see balance.h.
#include "balance.h"

#include <cmath>
#include <cstring>

#include "quantity_list.h"
#include "text_format.h"

namespace table {

namespace {

constexpr int kTerms = sizeof kBalanceTermNames / sizeof kBalanceTermNames[0];
enum Term { kGamma, kCe, kBetaPlus, kAnnihilation, kNeutrino, kRelax, kRelaxX, kRelaxAuger, kRest };
static_assert(kTerms == kRest + 1, "a term of the list for each of Term");

// The missing energy that makes a balance open, besides 2 standard
// uncertainties: 1 % of the decay energy, above the rounding of the
// intensities and the recoil.
constexpr double kOpenShare = 0.01;

struct Part {
  double value = 0, variance = 0;
  void Add(double v, double u)
  {
    value += v;
    variance += u * u;
  }
};

// One input of the balance: its uncertainty and the derivatives of the
// sum and of the effective decay energy by it.
struct Sensitivity {
  double u, dSum, dEffective;
};

bool IsKAuger(const Radiation& r)
{
  return std::strcmp(r.type, kAugerType) == 0 &&
         (r.label == "pKLL" || r.label == "pKLX" || r.label == "pKXY");
}

// Each type's part from the rows' energy per decay, taken as independent.
void TypeParts(const std::vector<Radiation>& rows, Part (&parts)[kTerms])
{
  static const struct {
    const char* type;
    Term term;
  } kTypes[] = {{kGammaType, kGamma},       {kConversionType, kCe},
                {kBetaPlusType, kBetaPlus}, {kAnnihilationType, kAnnihilation},
                {kNeutrinoType, kNeutrino}, {kXrayType, kRelaxX}};
  for (const Radiation& r : rows) {
    if (IsKAuger(r) && r.hasRange) {
      const double middle = (r.low + r.high) / 2;
      parts[kRelaxAuger].Add(r.intensity * middle, r.uIntensity * middle);
      continue;
    }
    if (!r.hasEnergy)
      continue;
    for (const auto& t : kTypes)
      if (std::strcmp(r.type, t.type) == 0)
        parts[t.term].Add(r.energyPerDecay, r.uEnergyPerDecay);
  }
}

// The relaxation: every primary vacancy's binding energy, of conversion
// (the rows) and of capture (each branch's mean over its fractions).
void Relaxation(const Quantities& q, const std::vector<Radiation>& rows, const DecayScheme* scheme,
                const BindingEnergies* bindings, Part& relax)
{
  for (const Radiation& r : rows)
    if (std::strcmp(r.type, kConversionType) == 0 && r.hasEnergy)
      relax.Add(r.intensity * r.binding, r.uIntensity * r.binding);
  if (bindings == nullptr)
    return;
  for (int i = 0; i < q.NumEC; ++i) {
    double b = 0, ub = 0;
    if (CaptureBinding(q, i, scheme, *bindings, b, ub))
      relax.Add(q.pEC[i] * b, std::hypot(q.upEC[i] * b, q.pEC[i] * ub));
  }
}

// Why no balance can be made of the case, or empty.
std::string Obstacle(const std::vector<Radiation>& rows, const DecayScheme& scheme,
                     const BindingEnergies* bindings)
{
  if (!scheme.known)
    return "a nuclide file gives no Q-value";
  if (!scheme.hasQ)
    return "no Q-value (QP of the P record blank)";
  if (bindings == nullptr)
    return "no binding energies";
  for (const Radiation& r : rows) {
    const bool needed = std::strcmp(r.type, kNeutrinoType) == 0 ||
                        std::strcmp(r.type, kBetaPlusType) == 0 ||
                        std::strcmp(r.type, kGammaType) == 0;
    if (needed && !r.hasEnergy && r.intensity > 0)
      return r.label + " has no energy" +
             (std::strcmp(r.type, kBetaPlusType) == 0 ? " (no EAV, none computed)" : "");
  }
  return std::string();
}

// The sensitivities of sum and effective energy: the gamma rays' with
// their conversion, the branches' feeding, Q and BR. Every other input
// cancels: a conversion electron and its vacancy's relaxation carry the
// gamma's energy together, a neutrino and its capture's relaxation (or a
// beta+ branch's positron, photons and neutrino) the branch's energy.
std::vector<Sensitivity> Sensitivities(const Quantities& q, const std::vector<Radiation>& rows,
                                       const std::vector<BetaPlusFeeding>& betaPlus,
                                       const DecayScheme& scheme)
{
  std::vector<Sensitivity> s;
  const Radiation* gamma = nullptr;
  double alpha = 0;
  auto closeGamma = [&] {
    if (gamma != nullptr) {
      s.push_back({gamma->uIntensity, gamma->energy * (1 + alpha), 0});
      s.push_back({gamma->uEnergy, gamma->intensity * (1 + alpha), 0});
    }
    gamma = nullptr;
    alpha = 0;
  };
  for (const Radiation& r : rows) {
    if (std::strcmp(r.type, kGammaType) == 0) {
      closeGamma();
      gamma = &r;
    } else if (std::strcmp(r.type, kConversionType) == 0 && gamma != nullptr && r.hasEnergy) {
      alpha += r.alpha;
      s.push_back({r.uAlpha, gamma->intensity * gamma->energy, 0});
    }
  }
  closeGamma();
  const double available = scheme.Available();
  double fed = 0;
  for (int i = 0; i < q.NumEC; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const double level = at < scheme.branches.size() ? scheme.branches[at].level : 0;
    s.push_back({q.upEC[i], available - level, 0});
    fed += q.pEC[i];
  }
  for (const BetaPlusFeeding& b : betaPlus) {
    s.push_back({b.uIntensity, available - b.levelEnergy, 0});
    fed += b.intensity;
  }
  s.push_back({scheme.uQ, fed, scheme.branching});
  s.push_back({scheme.uBranching, 0, available});
  return s;
}

void Propagate(const std::vector<Sensitivity>& all, EnergyBalance& b)
{
  double sum = 0, effective = 0, missing = 0, ratio = 0;
  for (const Sensitivity& s : all) {
    const double dRatio =
        b.effective != 0 ? s.dSum / b.effective - b.sum * s.dEffective / (b.effective * b.effective)
                         : 0;
    sum += (s.u * s.dSum) * (s.u * s.dSum);
    effective += (s.u * s.dEffective) * (s.u * s.dEffective);
    missing += (s.u * (s.dEffective - s.dSum)) * (s.u * (s.dEffective - s.dSum));
    ratio += (s.u * dRatio) * (s.u * dRatio);
  }
  b.uSum = std::sqrt(sum);
  b.uEffective = std::sqrt(effective);
  b.uMissing = std::sqrt(missing);
  b.uRatio = std::sqrt(ratio);
}

}  // namespace

EnergyBalance BalanceOf(const Quantities& q, const std::vector<Radiation>& rows,
                        const std::vector<BetaPlusFeeding>& betaPlus, const DecayScheme& scheme,
                        const std::vector<Energy>& /*energies*/, const BindingEnergies* bindings)
{
  EnergyBalance b;
  Part parts[kTerms];
  TypeParts(rows, parts);
  Relaxation(q, rows, scheme.known ? &scheme : nullptr, bindings, parts[kRelax]);
  parts[kRest].value = parts[kRelax].value - parts[kRelaxX].value - parts[kRelaxAuger].value;
  parts[kRest].variance =
      parts[kRelax].variance + parts[kRelaxX].variance + parts[kRelaxAuger].variance;
  for (int t = 0; t < kTerms; ++t)
    b.terms.push_back({kBalanceTermNames[t], parts[t].value, std::sqrt(parts[t].variance)});
  b.delayedParticles = scheme.delayedParticles;
  b.why = Obstacle(rows, scheme, bindings);
  if (!b.why.empty())
    return b;
  b.computed = true;
  for (Term t : {kGamma, kCe, kBetaPlus, kAnnihilation, kNeutrino, kRelax})
    b.sum += parts[t].value;
  b.effective = scheme.Available() * scheme.branching;
  b.missing = b.effective - b.sum;
  b.ratio = b.effective != 0 ? b.sum / b.effective : 0;
  Propagate(Sensitivities(q, rows, betaPlus, scheme), b);
  b.open = !b.delayedParticles && std::fabs(b.missing) > 2 * b.uMissing &&
           std::fabs(b.missing) > kOpenShare * b.effective;
  return b;
}

std::string BalanceNote(const EnergyBalance& b)
{
  return !b.computed          ? b.why
         : b.delayedParticles ? std::string("delayed particles not counted")
         : b.open             ? std::string("open")
                              : std::string("closed");
}

std::string BalanceWarning(const EnergyBalance& b)
{
  return "energy balance open: " + Concise(b.missing, b.uMissing) + " keV per decay missing of " +
         Concise(b.effective, b.uEffective) + " keV (ratio " + Concise(b.ratio, b.uRatio) +
         "): a transition or an intensity of the decay scheme may be "
         "wrong";
}

}  // namespace table
