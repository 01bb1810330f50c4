// The L1 : L2 : L3 splits of capture and conversion where a data set gives
// only the L-shell total.
//
// Capture (allowed transitions): only the 2s1/2 and 2p1/2 electrons have a
// large wave function at the nucleus, so L3 capture is negligible, and L2
// capture is about (alpha Z/2)^2 of L1 capture (alpha the fine-structure
// constant, Z the parent's), good to about a factor of two: 50 % on the L2
// share. The same holds for E0 conversion, which like capture needs the
// electron at the nucleus; there Z is the daughter's, whose shell converts.
//
// Conversion: shares by multipolarity. No table of subshell conversion
// coefficients with uncertainties is at hand, so these are rough shares
// from the general course of the theoretical coefficients at the energies
// of EC daughters (tens to hundreds of keV, medium Z): magnetic multipoles
// convert mainly in L1 (2s1/2), the more so the lower the order; electric
// ones of rising order more and more in the 2p subshells, L3 (four
// electrons) taking the larger part as the order grows. The shares move
// with Z and energy by factors of up to two, hence the wide uncertainties;
// M1, E2 and E3 are those the shipped examples use. They are a stated rule
// for the L X-ray lines, not data: the K-shell results do not depend on
// them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ensdf_local.h"

namespace {

constexpr double kFineStructure = 7.2973525693e-3;  // CODATA 2018
constexpr int kHighestOrder = 4;                    // orders above share the row of order 4

struct Row {
  double s[3];
  double u[3];
};

// L1 : L2 : L3 shares of E1 ... E4 and M1 ... M4, with their uncertainties.
const Row kElectric[kHighestOrder] = {
    {{0.50, 0.25, 0.25}, {0.25, 0.125, 0.125}},  // E1: L1 leads, the 2p shells near it
    {{0.40, 0.30, 0.30}, {0.20, 0.15, 0.15}},    // E2
    {{0.10, 0.45, 0.45}, {0.05, 0.135, 0.135}},  // E3: the 2p shells dominate
    {{0.10, 0.40, 0.50}, {0.05, 0.20, 0.25}},    // E4
};
const Row kMagnetic[kHighestOrder] = {
    {{0.90, 0.08, 0.02}, {0.045, 0.024, 0.010}},  // M1: L1 dominates firmly
    {{0.75, 0.15, 0.10}, {0.15, 0.075, 0.05}},    // M2
    {{0.45, 0.25, 0.30}, {0.225, 0.125, 0.15}},   // M3
    {{0.60, 0.20, 0.20}, {0.30, 0.10, 0.10}},     // M4
};

// A multipole as written: E or M with its order, D (dipole) or Q (quadrupole).
struct Atom {
  char type;
  int order;
};

constexpr int kMaxAtoms = 8;  // "E0+M1+E2" has three; more is no multipolarity

EnsdfShares FromRow(const Row& row)
{
  EnsdfShares shares;
  for (int i = 0; i < 3; ++i) {
    shares.s[i] = row.s[i];
    shares.u[i] = row.u[i];
  }
  return shares;
}

// L1 : L2 : L3 = 1 : q : 0 scaled to 1, q = (alpha Z/2)^2 with 50 % on the L2 share.
EnsdfShares AtNucleus(int z)
{
  double q = EnsdfCaptureRatio(z);
  EnsdfShares shares;
  shares.s[0] = 1 / (1 + q);
  shares.s[1] = q / (1 + q);
  shares.u[1] = 0.5 * shares.s[1];
  return shares;
}

// A mixture whose weights are not known: equal weights, and for each share
// the spread of the components' shares as if one weight were spread evenly
// over [0, 1] (its standard deviation is 1/sqrt(12)).
EnsdfShares Unknown(const EnsdfShares* parts, int n)
{
  EnsdfShares mix;
  for (int k = 0; k < 3; ++k) {
    double sum = 0, squares = 0;
    double low = parts[0].s[k], high = parts[0].s[k];
    for (int i = 0; i < n; ++i) {
      sum += parts[i].s[k];
      squares += (parts[i].u[k] / n) * (parts[i].u[k] / n);
      low = std::min(low, parts[i].s[k]);
      high = std::max(high, parts[i].s[k]);
    }
    double spread = (high - low) / std::sqrt(12.0);
    mix.s[k] = sum / n;
    mix.u[k] = std::sqrt(squares + spread * spread);
  }
  return mix;
}

// Two multipoles mixed by the ratio d of the higher to the lower: weights
// 1/(1+d^2) and d^2/(1+d^2), the uncertainty of d carried through the
// weights to first order.
EnsdfShares ByMixingRatio(const EnsdfShares& lower, const EnsdfShares& higher, double d, double ud)
{
  double d2 = d * d;
  double w1 = 1 / (1 + d2), w2 = d2 / (1 + d2);
  double slope = 2 * std::fabs(d) / ((1 + d2) * (1 + d2));  // dw2/d|d|
  EnsdfShares mix;
  for (int k = 0; k < 3; ++k) {
    mix.s[k] = w1 * lower.s[k] + w2 * higher.s[k];
    double a = w1 * lower.u[k], b = w2 * higher.u[k], c = (higher.s[k] - lower.s[k]) * slope * ud;
    mix.u[k] = std::sqrt(a * a + b * b + c * c);
  }
  return mix;
}

// "M1", "E2", "D": appended to `text`.
void AddName(std::string* text, const Atom& a)
{
  text->push_back(a.type);
  if (a.type != 'D' && a.type != 'Q')
    text->push_back(static_cast<char>('0' + a.order));
}

std::string AtomName(const Atom& a)
{
  std::string name;
  AddName(&name, a);
  return name;
}

EnsdfShares OfAtom(const Atom& a, int zDaughter, std::string* how)
{
  if (a.type == 'D' || a.type == 'Q') {
    int order = a.type == 'D' ? 1 : 2;
    EnsdfShares both[2] = {FromRow(kElectric[order - 1]), FromRow(kMagnetic[order - 1])};
    if (how != nullptr)
      how->append(a.type == 'D' ? "D: E1 and M1" : "Q: E2 and M2")
          .append(" in unknown proportion; ");
    return Unknown(both, 2);
  }
  if (a.type == 'E' && a.order == 0) {
    if (how == nullptr)
      return AtNucleus(zDaughter);
    char text[160];
    std::snprintf(
        text, sizeof text,
        "E0: L1 : L2 = 1 : (alpha Z/2)^2 with Z %d of the daughter, L3 0, 50 %% on the L2 "
        "share; ",
        zDaughter);
    *how += text;
    return AtNucleus(zDaughter);
  }
  int order = a.order;
  if (order > kHighestOrder) {
    if (how != nullptr)
      *how += AtomName(a) + ": the shares of order " + std::to_string(kHighestOrder) + "; ";
    order = kHighestOrder;
  }
  return FromRow(a.type == 'E' ? kElectric[order - 1] : kMagnetic[order - 1]);
}

// Reads "M1+E2", "(M1)", "[E2]", "M1,E2", "E0+M1+E2", "D+Q". False when
// the text holds anything else.
bool ReadMultipolarity(const std::string& text, Atom* atoms, int* count, bool* uncertain,
                       bool* alternatives)
{
  *count = 0;
  *uncertain = false;
  *alternatives = false;
  bool expectAtom = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '?') {
      *uncertain = true;
      continue;
    }
    if (c == ' ')
      continue;
    if (c == '+' || c == ',') {
      if (expectAtom)
        return false;
      *alternatives = *alternatives || c == ',';
      expectAtom = true;
      continue;
    }
    if (!expectAtom || *count == kMaxAtoms)
      return false;
    Atom a{c, 0};
    if (c == 'D' || c == 'Q') {
      a.order = c == 'D' ? 1 : 2;
    } else if (c == 'E' || c == 'M') {
      if (i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9')
        return false;
      a.order = text[++i] - '0';
      if (c == 'M' && a.order == 0)
        return false;
    } else {
      return false;
    }
    atoms[(*count)++] = a;
    expectAtom = false;
  }
  return *count > 0 && !expectAtom;
}

}  // namespace

double EnsdfCaptureRatio(int zParent)
{
  double half = kFineStructure * zParent / 2;
  return half * half;
}

EnsdfShares EnsdfConversionShares(const std::string& multipolarity, const EnsdfNumber& mr,
                                  int zDaughter, std::string* how, std::string* warning)
{
  warning->clear();
  Atom atoms[kMaxAtoms];
  int count = 0;
  bool uncertain = false, alternatives = false;
  bool given = multipolarity.find_first_not_of(' ') != std::string::npos;
  if (given && !ReadMultipolarity(multipolarity, atoms, &count, &uncertain, &alternatives)) {
    *warning = "multipolarity \"" + multipolarity + "\" not read: taken as not given";
    given = false;
  }
  if (!given) {
    if (how != nullptr)
      *how += "no multipolarity: E1, M1 and E2 in unknown proportion";
    const Atom common[3] = {{'E', 1}, {'M', 1}, {'E', 2}};
    EnsdfShares parts[3];
    for (int i = 0; i < 3; ++i)
      parts[i] = OfAtom(common[i], zDaughter, nullptr);
    return Unknown(parts, 3);
  }
  if (uncertain && how != nullptr)
    *how += multipolarity + " uncertain, used as if firm; ";
  // E0 with other multipoles: the data set's conversion coefficients are
  // those of the others (E0 electrons are stated apart and not read here).
  int kept = 0;
  bool droppedE0 = false;
  for (int i = 0; i < count; ++i) {
    if (count > 1 && atoms[i].type == 'E' && atoms[i].order == 0) {
      droppedE0 = true;
      continue;
    }
    // kept never passes i, so it stays inside the atoms read; cppcheck takes
    // the later count == 0 guard for a sign that kept can be negative.
    // cppcheck-suppress negativeIndex
    atoms[kept++] = atoms[i];
  }
  count = kept;
  if (droppedE0 && how != nullptr)
    *how += "the E0 part left out of the split; ";
  if (count == 0) {  // never: at least one atom besides the E0s that were dropped
    EnsdfShares none;
    return none;
  }
  EnsdfShares parts[kMaxAtoms];
  for (int i = 0; i < count; ++i)
    parts[i] = OfAtom(atoms[i], zDaughter, how);
  if (count == 1) {
    if (how != nullptr)
      AddName(how, atoms[0]);
    return parts[0];
  }
  if (alternatives || count > 2 || !mr.present) {
    if (how == nullptr)
      return Unknown(parts, count);
    std::string names;
    for (int i = 0; i < count; ++i)
      names += (i > 0 ? (i + 1 == count ? " and " : ", ") : "") + AtomName(atoms[i]);
    *how += names + " in unknown proportion";
    if (mr.present)
      *how += "; MR not used for this multipolarity";
    return Unknown(parts, count);
  }
  int low = atoms[0].order <= atoms[1].order ? 0 : 1;
  int high = 1 - low;
  double d = mr.value;
  if (how != nullptr) {
    AddName(how, atoms[low]);
    how->push_back('+');
    AddName(how, atoms[high]);
    how->append(" mixed by MR ").append(mr.text, mr.length);
  }
  return ByMixingRatio(parts[low], parts[high], d, mr.uncertainty);
}
