// The energy balance, see balance.h.
#include "balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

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

bool IsOpen(const EnergyBalance& b)
{
  return !b.delayedParticles && std::fabs(b.missing) > 2 * b.uMissing &&
         std::fabs(b.missing) > kOpenShare * b.effective;
}

// The terms that make up the sum: the relaxation's parts are in it.
constexpr Term kSummed[] = {kGamma, kCe, kBetaPlus, kAnnihilation, kNeutrino, kRelax};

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

// Each term of the balance with its variance from the rows' own inputs.
void Parts(const Quantities& q, const std::vector<Radiation>& rows, const DecayScheme& scheme,
           const BindingEnergies* bindings, Part (&parts)[kTerms])
{
  TypeParts(rows, parts);
  Relaxation(q, rows, scheme.known ? &scheme : nullptr, bindings, parts[kRelax]);
  parts[kRest].value = parts[kRelax].value - parts[kRelaxX].value - parts[kRelaxAuger].value;
  parts[kRest].variance =
      parts[kRelax].variance + parts[kRelaxX].variance + parts[kRelaxAuger].variance;
}

// Every figure of a balance that has an uncertainty: the terms, then sum,
// effective, missing and ratio.
enum Figure { kSumFigure = kTerms, kEffectiveFigure, kMissingFigure, kRatioFigure, kFigures };
using Figures = std::array<double, kFigures>;

Figures FiguresOf(const Quantities& q, const std::vector<Radiation>& rows,
                  const DecayScheme& scheme, const BindingEnergies* bindings)
{
  Part parts[kTerms];
  Parts(q, rows, scheme, bindings, parts);
  Figures f{};
  for (int t = 0; t < kTerms; ++t)
    f[static_cast<std::size_t>(t)] = parts[t].value;
  double sum = 0;
  for (Term t : kSummed)
    sum += parts[t].value;
  const double effective = scheme.Available() * scheme.branching;
  f[kSumFigure] = sum;
  f[kEffectiveFigure] = effective;
  f[kMissingFigure] = effective - sum;
  f[kRatioFigure] = effective != 0 ? sum / effective : 0;
  return f;
}

}  // namespace

EnergyBalance BalanceOf(const Quantities& q, const std::vector<Radiation>& rows,
                        const std::vector<BetaPlusFeeding>& betaPlus, const DecayScheme& scheme,
                        const std::vector<Energy>& /*energies*/, const BindingEnergies* bindings)
{
  EnergyBalance b;
  Part parts[kTerms];
  Parts(q, rows, scheme, bindings, parts);
  for (int t = 0; t < kTerms; ++t)
    b.terms.push_back({kBalanceTermNames[t], parts[t].value, std::sqrt(parts[t].variance)});
  b.delayedParticles = scheme.delayedParticles;
  b.why = Obstacle(rows, scheme, bindings);
  if (!b.why.empty())
    return b;
  b.computed = true;
  for (Term t : kSummed)
    b.sum += parts[t].value;
  b.effective = scheme.Available() * scheme.branching;
  b.missing = b.effective - b.sum;
  b.ratio = b.effective != 0 ? b.sum / b.effective : 0;
  Propagate(Sensitivities(q, rows, betaPlus, scheme), b);
  b.open = IsOpen(b);
  return b;
}

std::string BalanceNote(const EnergyBalance& b)
{
  return !b.computed          ? b.why
         : b.delayedParticles ? std::string("delayed particles not counted")
         : b.open             ? std::string("open")
                              : std::string("closed");
}

namespace {

// A case as its balance is made, with copies to move one input the
// calculation does not have at a time: `betaPlus` for IB and EAV,
// `scheme` for Q and BR.
struct Moving {
  const Quantities& q;
  const std::vector<Energy>& energies;
  const BindingEnergies* bindings;
  std::vector<BetaPlusFeeding> betaPlus;
  DecayScheme scheme;

  Figures Evaluate() const
  {
    const std::vector<Radiation> rows =
        RadiationsOf(q, energies, bindings, betaPlus, scheme.known ? &scheme : nullptr);
    return FiguresOf(q, rows, scheme, bindings);
  }
};

// d figure / d x by the central difference over x +- h, x put back after.
Figures Slope(Moving& m, double& x, double h)
{
  const double value = x, up = value + h, down = value - h;
  x = up;
  const Figures above = m.Evaluate();
  x = down;
  const Figures below = m.Evaluate();
  x = value;
  Figures slope{};
  for (std::size_t k = 0; k < slope.size(); ++k)
    slope[k] = (above[k] - below[k]) / (up - down);
  return slope;
}

void AddScaled(Figures& to, const Figures& slope, double by)
{
  for (std::size_t k = 0; k < to.size(); ++k)
    to[k] += by * slope[k];
}

// The figures that follow from the terms, to first order: the rest of the
// relaxation, sum, missing and ratio from the slopes of the terms and of
// the effective energy, at the balance's `sum` and `effective`.
void Complete(Figures& slope, double sum, double effective)
{
  slope[kRest] = slope[kRelax] - slope[kRelaxX] - slope[kRelaxAuger];
  double s = 0;
  for (Term t : kSummed)
    s += slope[t];
  slope[kSumFigure] = s;
  slope[kMissingFigure] = slope[kEffectiveFigure] - s;
  slope[kRatioFigure] =
      effective != 0 ? s / effective - sum * slope[kEffectiveFigure] / (effective * effective) : 0;
}

// An input the calculation does not have, independent of all others.
struct OwnInput {
  Figures slope;
  double u;
};

// The place of a slot in the calculation: the key of its slopes.
std::ptrdiff_t SlotAt(const Quantities& q, const double& slot)
{
  return reinterpret_cast<const char*>(&slot) - reinterpret_cast<const char*>(&q);
}

const double& FedSlot(const Quantities& q, const unc::InputFeed& feed)
{
  return feed.value != nullptr ? q.*feed.value : (q.*feed.table)[feed.index];
}

const double& InputSlot(const Quantities& q, const unc::InputRef& input)
{
  return input.value != nullptr ? q.*input.value : (q.*input.valueTable)[input.index];
}

bool Feeds(const unc::InputFeed& feed)
{
  return feed.value != nullptr || (feed.index >= 0 && feed.index < kMaxEntries);
}

// The terms' slopes by the slots of the transitions and the branches that
// the rows carry themselves (the X-ray lines and Auger groups, which are
// results, aside): each row is a product, so its slopes are its other
// factors. Each gamma ray's row comes before its conversion rows; the
// outer conversion (the scheme's) and the gamma energies are no slots and
// go to `own`.
struct RowSlopes {
  std::map<std::ptrdiff_t, Figures> slots;
  std::vector<OwnInput> own;
};

// The slot of a conversion row's coefficient, or null for the
// conversion beyond L (the scheme's own input).
const double* AlphaSlot(const Quantities& q, const Radiation& ce, int gamma)
{
  static const struct {
    const char* prefix;
    double (Quantities::*alpha)[kMaxEntries];
  } kShells[] = {{"CE-K ", &Quantities::AlphaK},
                 {"CE-L1 ", &Quantities::AlphaL1},
                 {"CE-L2 ", &Quantities::AlphaL2},
                 {"CE-L3 ", &Quantities::AlphaL3}};
  for (const auto& shell : kShells)
    if (ce.label.compare(0, std::strlen(shell.prefix), shell.prefix) == 0)
      return &(q.*shell.alpha)[gamma];
  return nullptr;
}

// One gamma ray and its conversion rows: pGamma moves the gamma term by
// E, the conversion by alpha (E - B) and the relaxation by alpha B of each
// line with an energy; alpha moves its line by pGamma (E - B) and the
// relaxation by pGamma B; E the gamma term by pGamma and the conversion
// by pGamma alpha.
void GammaSlopes(const Quantities& q, const Radiation& gamma, const Radiation* ce, std::size_t n,
                 int g, RowSlopes& r)
{
  Figures& byIntensity = r.slots[SlotAt(q, q.pGamma[g])];
  Figures byEnergy{};
  if (gamma.hasEnergy) {
    byIntensity[kGamma] += gamma.energy;
    byEnergy[kGamma] += gamma.intensity;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const Radiation& line = ce[k];
    if (!line.hasEnergy)
      continue;
    byIntensity[kCe] += line.alpha * line.energy;
    byIntensity[kRelax] += line.alpha * line.binding;
    byEnergy[kCe] += gamma.intensity * line.alpha;
    Figures byAlpha{};
    byAlpha[kCe] = gamma.intensity * line.energy;
    byAlpha[kRelax] = gamma.intensity * line.binding;
    if (const double* slot = AlphaSlot(q, line, g))
      AddScaled(r.slots[SlotAt(q, *slot)], byAlpha, 1);
    else
      r.own.push_back({byAlpha, std::fabs(line.uAlpha)});
  }
  r.own.push_back({byEnergy, std::fabs(gamma.uEnergy)});
}

// One EC branch: pEC moves its neutrinos by their energy and the
// relaxation by the captured orbital's mean binding B; a capture fraction
// moves B, against the neutrinos' energy and with the relaxation.
void BranchSlopes(const Quantities& q, int i, const Radiation* nu, const DecayScheme& scheme,
                  const BindingEnergies* bindings, RowSlopes& r)
{
  const DecayScheme* known = scheme.known ? &scheme : nullptr;
  double b = 0, ub = 0;
  const bool bound = bindings != nullptr && CaptureBinding(q, i, known, *bindings, b, ub);
  Figures& byFeeding = r.slots[SlotAt(q, q.pEC[i])];
  if (nu != nullptr && nu->hasEnergy)
    byFeeding[kNeutrino] += nu->energy;
  if (!bound)
    return;
  byFeeding[kRelax] += b;
  // B = sum of p_s B_s + (1 - sum of p_s) B_rest while the rest is above
  // 0: a fraction moves B by B_s - B_rest (by B_s once the rest is used up).
  const double rest = 1 - q.pK[i] - q.pL1[i] - q.pL2[i] - q.pL3[i];
  const double bRest = rest > 0 ? OuterCaptureBinding(q, i, known, *bindings) : 0;
  static const struct {
    double (Quantities::*fraction)[kMaxEntries];
    const char* shell;
  } kFractions[] = {{&Quantities::pK, "K"},
                    {&Quantities::pL1, "L1"},
                    {&Quantities::pL2, "L2"},
                    {&Quantities::pL3, "L3"}};
  for (const auto& f : kFractions) {
    double own = 0;
    bindings->Of(q.Z, f.shell, own);
    Figures& byFraction = r.slots[SlotAt(q, (q.*f.fraction)[i])];
    byFraction[kRelax] += q.pEC[i] * (own - bRest);
    if (nu != nullptr && nu->hasEnergy)
      byFraction[kNeutrino] -= q.pEC[i] * (own - bRest);
  }
}

RowSlopes SlopesOfRows(const Quantities& q, const std::vector<Radiation>& rows,
                       const DecayScheme& scheme, const BindingEnergies* bindings)
{
  RowSlopes r;
  int g = 0, branch = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (std::strcmp(rows[k].type, kGammaType) == 0 && g < q.NumGamma) {
      std::size_t n = 0;
      while (k + 1 + n < rows.size() && std::strcmp(rows[k + 1 + n].type, kConversionType) == 0)
        ++n;
      GammaSlopes(q, rows[k], rows.data() + k + 1, n, g++, r);
    } else if (std::strcmp(rows[k].type, kNeutrinoType) == 0 && branch < q.NumEC &&
               rows[k].label.compare(0, 6, "nu EC ") == 0) {
      BranchSlopes(q, branch++, &rows[k], scheme, bindings, r);
    }
  }
  for (; branch < q.NumEC; ++branch)  // no neutrinos without Q: the relaxation still
    BranchSlopes(q, branch, nullptr, scheme, bindings, r);
  return r;
}

// The slopes of the X-ray and K Auger terms by every input of the budget:
// their rows are results, whose sensitivities the budget has.
void ResultSlopes(const std::vector<Radiation>& rows, const unc::Budget& budget,
                  std::vector<Figures>& slopes)
{
  for (const Radiation& row : rows) {
    const bool xray = std::strcmp(row.type, kXrayType) == 0 && row.hasEnergy;
    const bool auger = IsKAuger(row) && row.hasRange;
    if (!xray && !auger)
      continue;
    const double energy = xray ? row.energy : (row.low + row.high) / 2;
    for (int r = 0; r < unc::kNumResults; ++r) {
      if (row.label != unc::kResults[r].name)
        continue;
      // Budget::Sensitivity, not the terms: a run without --budget keeps
      // none, and its balance must be the same.
      for (std::size_t k = 0; k < budget.inputs.size(); ++k)
        slopes[k][xray ? kRelaxX : kRelaxAuger] +=
            energy * budget.Sensitivity(r, static_cast<int>(k));
      break;
    }
  }
}

// The EC branch whose feeding inputs make each beta+ feeding's IB (its T
// and rho are inputs), or -1: the branches and the feedings are both in
// the order of the E records, the level as written naming each.
std::vector<int> BetaPlusBranches(const Quantities& q, const std::vector<BetaPlusFeeding>& betaPlus,
                                  const DecayScheme& scheme,
                                  const std::vector<unc::InputRef>& inputs)
{
  std::vector<int> branch(betaPlus.size(), -1);
  int next = 0;
  const int branches = std::min(q.NumEC, static_cast<int>(scheme.branches.size()));
  for (std::size_t b = 0; b < betaPlus.size(); ++b)
    for (int i = next; i < branches; ++i) {
      if (scheme.branches[static_cast<std::size_t>(i)].written != betaPlus[b].level)
        continue;
      next = i + 1;
      const std::string rho = "rho[" + std::to_string(i) + "]";
      for (const unc::InputRef& input : inputs)
        if (input.name == rho && q.pEC[i] > 0)
          branch[b] = i;
      break;
    }
  return branch;
}

// d IB / d input for an input that feeds pEC of the branch by `partial`:
// IB = T (1 - rho) and pEC = T rho per decay (times the same factors), so
// rho moves IB by -partial and every factor of T rho by partial IB / pEC.
double IbPartial(const unc::InputRef& input, int branch, double partial, double ib, double pEC)
{
  return input.name == "rho[" + std::to_string(branch) + "]" ? -partial : partial * ib / pEC;
}

// The slopes of every figure by every input of `budget`: a slot's own, a
// feeding input's composed of those of the slots it feeds (`rows`, the
// rows as read, give them); the X-ray and Auger terms by the results'
// sensitivities; IB moves with the inputs of its branch and BR's part in
// the effective energy goes to the input BR where there is one. The
// inputs the calculation does not have are put in `own`.
std::vector<Figures> InputSlopes(const unc::Budget& budget, const std::vector<Radiation>& rows,
                                 const Figures& nominal, Moving& m, std::vector<OwnInput>& own)
{
  const Quantities& q = m.q;
  const std::vector<unc::InputRef>& inputs = budget.inputs;
  std::vector<Figures> slopes(inputs.size(), Figures{});
  RowSlopes r = SlopesOfRows(q, rows, m.scheme, m.bindings);
  auto slopeAt = [&](const double& slot) -> const Figures* {
    const auto at = r.slots.find(SlotAt(q, slot));
    return at == r.slots.end() ? nullptr : &at->second;
  };
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (unc::IsSlot(inputs[j])) {
      if (const Figures* s = slopeAt(InputSlot(q, inputs[j])))
        AddScaled(slopes[j], *s, 1);
      continue;
    }
    for (const unc::InputFeed& feed : inputs[j].feeds)
      if (Feeds(feed))
        if (const Figures* s = slopeAt(FedSlot(q, feed)))
          AddScaled(slopes[j], *s, feed.partial);
  }
  ResultSlopes(rows, budget, slopes);
  for (Figures& slope : slopes)
    Complete(slope, nominal[kSumFigure], nominal[kEffectiveFigure]);
  for (OwnInput& o : r.own)
    if (o.u > 0) {
      Complete(o.slope, nominal[kSumFigure], nominal[kEffectiveFigure]);
      own.push_back(o);
    }
  // The inputs beyond the calculation that move many rows: by central
  // differences of the whole balance.
  auto ownSlope = [&](double& x, double u) {
    if (u > 0)
      own.push_back({Slope(m, x, unc::kBudgetStep * u), u});
  };
  ownSlope(m.scheme.q, m.scheme.uQ);
  const auto br = std::find_if(inputs.begin(), inputs.end(),
                               [](const unc::InputRef& input) { return input.name == "BR"; });
  if (br != inputs.end()) {
    const double u = unc::InputUncertainty(q, *br);
    if (u > 0)
      AddScaled(slopes[static_cast<std::size_t>(br - inputs.begin())],
                Slope(m, m.scheme.branching, unc::kBudgetStep * u), 1);
  } else {
    ownSlope(m.scheme.branching, m.scheme.uBranching);
  }
  const std::vector<int> branch = BetaPlusBranches(q, m.betaPlus, m.scheme, inputs);
  for (std::size_t b = 0; b < m.betaPlus.size(); ++b) {
    BetaPlusFeeding& feeding = m.betaPlus[b];
    if (feeding.hasMeanEnergy)
      ownSlope(feeding.meanEnergy, std::fabs(feeding.uMeanEnergy));
    if (branch[b] < 0) {
      ownSlope(feeding.intensity, std::fabs(feeding.uIntensity));
      continue;
    }
    const double h = unc::kBudgetStep * std::max(std::fabs(feeding.uIntensity), feeding.intensity);
    if (h == 0)
      continue;
    const Figures slope = Slope(m, feeding.intensity, h);
    const double pEC = q.pEC[branch[b]];
    for (std::size_t j = 0; j < inputs.size(); ++j)
      for (const unc::InputFeed& feed : inputs[j].feeds)
        if (feed.table == &Quantities::pEC && feed.index == branch[b])
          AddScaled(slopes[j], slope,
                    IbPartial(inputs[j], branch[b], feed.partial, feeding.intensity, pEC));
  }
  return slopes;
}

// u^2 = J C J^T of every figure: the budget's groups with their
// covariance, every other input of the budget and every own input
// independent.
Figures Variances(const Quantities& q, const unc::Budget& budget,
                  const std::vector<Figures>& slopes, const std::vector<OwnInput>& own)
{
  Figures variance{};
  std::vector<bool> grouped(budget.inputs.size(), false);
  for (const unc::InputGroup& group : budget.groups)
    for (int member : group.members)
      grouped[static_cast<std::size_t>(member)] = true;
  for (std::size_t k = 0; k < variance.size(); ++k) {
    double v = 0;
    for (std::size_t j = 0; j < slopes.size(); ++j)
      if (!grouped[j]) {
        const double cu = slopes[j][k] * unc::InputUncertainty(q, budget.inputs[j]);
        v += cu * cu;
      }
    for (const unc::InputGroup& group : budget.groups) {
      const std::size_t n = group.members.size();
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
          v += slopes[static_cast<std::size_t>(group.members[a])][k] * group.covariance[a * n + b] *
               slopes[static_cast<std::size_t>(group.members[b])][k];
    }
    for (const OwnInput& o : own)
      v += (o.slope[k] * o.u) * (o.slope[k] * o.u);
    variance[k] = std::max(v, 0.0);  // a group's rounding may leave it just below 0
  }
  return variance;
}

}  // namespace

void PropagateBalance(const Quantities& q, const std::vector<Energy>& energies,
                      const BindingEnergies* bindings, const std::vector<BetaPlusFeeding>& betaPlus,
                      const DecayScheme& scheme, const unc::Budget& budget, EnergyBalance& b)
{
  Moving m{q, energies, bindings, betaPlus, scheme};
  const std::vector<Radiation> rows =
      RadiationsOf(q, energies, bindings, betaPlus, scheme.known ? &scheme : nullptr);
  std::vector<OwnInput> own;
  const std::vector<Figures> slopes =
      InputSlopes(budget, rows, FiguresOf(q, rows, scheme, bindings), m, own);
  const Figures variance = Variances(q, budget, slopes, own);
  for (std::size_t t = 0; t < b.terms.size() && t < static_cast<std::size_t>(kTerms); ++t)
    b.terms[t].uncertainty = std::sqrt(variance[t]);
  if (!b.computed)
    return;
  b.uSum = std::sqrt(variance[kSumFigure]);
  b.uEffective = std::sqrt(variance[kEffectiveFigure]);
  b.uMissing = std::sqrt(variance[kMissingFigure]);
  b.uRatio = std::sqrt(variance[kRatioFigure]);
  b.open = IsOpen(b);
}

std::string BalanceWarning(const EnergyBalance& b)
{
  return "energy balance open: " + Concise(b.missing, b.uMissing) + " keV per decay missing of " +
         Concise(b.effective, b.uEffective) + " keV (ratio " + Concise(b.ratio, b.uRatio) +
         "): a transition or an intensity of the decay scheme may be "
         "wrong";
}

}  // namespace table
