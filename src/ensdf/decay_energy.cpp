// What the radiation list and the energy balance take from a data set
// beyond the calculation's inputs: the P record's Q-value and level, the
// levels of the branches and transitions as numbers, the outer shells'
// part of capture and conversion, the mode's branching. None of it changes
// a result of the calculation.
#include <cmath>
#include <cstdlib>
#include <string>

#include "ensdf_local.h"

namespace {

// A level energy written as a plain number ("1234.5"); "0+X", "SP" and
// blanks are not.
bool PlainEnergy(const std::string& text, double* energy)
{
  int place = 0;
  return !text.empty() &&
         EnsdfParseNumber(text.c_str(), static_cast<int>(text.size()), energy, &place) &&
         std::isfinite(*energy);
}

struct Sum {
  double value = 0, squares = 0;
  bool present = false;
  void Add(const EnsdfNumber& n)
  {
    if (!n.present)
      return;
    present = true;
    value += n.value;
    squares += n.uncertainty * n.uncertainty;
  }
  double Uncertainty() const { return std::sqrt(squares); }
};

// The M shell's share of the captures beyond K and L: CM (or CM+, M and
// beyond) against the N shell and beyond (CN+, or CN + CO + CP).
double ShareOfM(const EnsdfNumber* capture)
{
  Sum m, beyond;
  if (capture[CapMPlus].present) {
    m.Add(capture[CapMPlus]);
  } else {
    m.Add(capture[CapM]);
    if (capture[CapNPlus].present) {
      beyond.Add(capture[CapNPlus]);
    } else {
      beyond.Add(capture[CapN]);
      beyond.Add(capture[CapOPlus].present ? capture[CapOPlus] : capture[CapO]);
      if (!capture[CapOPlus].present)
        beyond.Add(capture[CapP]);
    }
  }
  const double outer = m.value + beyond.value;
  return outer > 0 ? m.value / outer : 1;
}

// The conversion beyond L of a gamma: MC or MC+, and NC+ or NC + OC + PC +
// QC; where the data give none of them, CC less K and L as M and beyond.
void OuterConversion(const EnsdfRawG& g, EnsdfGamma& t)
{
  const EnsdfNumber* conv = g.conversion;
  Sum m, beyond;
  if (conv[ConvMPlus].present) {
    m.Add(conv[ConvMPlus]);
    t.mIsMPlus = true;
  } else {
    m.Add(conv[ConvM]);
    if (conv[ConvNPlus].present) {
      beyond.Add(conv[ConvNPlus]);
    } else {
      beyond.Add(conv[ConvN]);
      if (conv[ConvOPlus].present) {
        beyond.Add(conv[ConvOPlus]);
      } else {
        for (int i : {ConvO, ConvP, ConvQ})
          beyond.Add(conv[i]);
      }
    }
  }
  if (m.present || beyond.present) {
    t.hasOuter = true;
    t.alphaM = m.value;
    t.uAlphaM = m.Uncertainty();
    t.alphaNPlus = beyond.value;
    t.uAlphaNPlus = beyond.Uncertainty();
    return;
  }
  const EnsdfNumber& cc = conv[ConvCC];
  const double kl = t.AlphaK + t.AlphaL1 + t.AlphaL2 + t.AlphaL3;
  if (!cc.present || !(cc.value > kl))
    return;
  // What is left of CC beyond the K and L shells used; its uncertainty is
  // CC's alone, the parts taken from it being the larger share.
  t.hasOuter = t.mIsMPlus = t.outerFromTotal = true;
  t.alphaM = cc.value - kl;
  t.uAlphaM = cc.uncertainty;
}

int UniqueOrder(const char* forbiddenness)
{
  // "1U", "2U": the order before the U; anything else has the allowed shape.
  if (forbiddenness[0] >= '1' && forbiddenness[0] <= '9' && (forbiddenness[1] == 'U'))
    return forbiddenness[0] - '0';
  return 0;
}

int MassOf(const std::string& nuclide)
{
  const std::size_t dash = nuclide.rfind('-');
  return dash == std::string::npos ? 0 : std::atoi(nuclide.c_str() + dash + 1);
}

const EnsdfRawE* RecordAt(const EnsdfRawSet& raw, long line)
{
  for (const EnsdfRawE& e : raw.es)
    if (e.line == line)
      return &e;
  return nullptr;
}

}  // namespace

void EnsdfAddDecayEnergies(EnsdfRawSet& raw)
{
  EnsdfDataSet& set = raw.set;
  set.hasQ = raw.qp.present && raw.qp.value > 0;
  set.q = raw.qp.value;
  set.uQ = raw.qp.uncertainty;
  set.parentLevelKnown =
      raw.parentLevel.empty() || PlainEnergy(raw.parentLevel, &set.parentLevelEnergy);
  if (!set.parentLevelKnown)
    set.parentLevelEnergy = 0;
  set.branching = raw.br.present ? raw.br.value : 1;
  set.uBranching = raw.br.present ? raw.br.uncertainty : 0;
  set.massNumber = MassOf(set.daughter);
  set.delayedParticles = raw.delayedParticles;
  for (EnsdfBranch& b : set.branches) {
    b.hasLevelEnergy = PlainEnergy(b.level, &b.levelEnergy);
    if (const EnsdfRawE* e = RecordAt(raw, b.line))
      b.shareM = ShareOfM(e->capture);
  }
  for (EnsdfBetaPlus& b : set.betaPlus) {
    b.hasLevelEnergy = PlainEnergy(b.level, &b.levelEnergy);
    if (const EnsdfRawE* e = RecordAt(raw, b.line))
      b.uniqueOrder = UniqueOrder(e->forbiddenness);
  }
  // Every G record makes one gamma row, in order.
  for (std::size_t i = 0; i < set.gammas.size() && i < raw.gs.size(); ++i) {
    EnsdfGamma& t = set.gammas[i];
    OuterConversion(raw.gs[i], t);
    t.hasLevelEnergy = PlainEnergy(raw.gs[i].level, &t.levelEnergy);
  }
}
