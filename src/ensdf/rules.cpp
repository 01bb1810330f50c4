// From the records of one data set to the branch and transition rows of
// the calculation: normalisation to per decay, the capture fractions and
// conversion coefficients, the L-subshell splits where only L totals are
// given, and a warning wherever data are missing or had to be taken on a
// rule. Every uncertainty is carried to first order, the inputs taken as
// independent, as in the calculation itself; beside each row the inputs it
// was made of are recorded with their partial derivatives (EnsdfPrimary),
// so that the budget can take those in place of the row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core.h"
#include "ensdf_local.h"

namespace {

struct Factor {
  double value, uncertainty;
};

Factor BlankIsOne(const EnsdfNumber& n)
{
  return n.present ? Factor{n.value, n.uncertainty} : Factor{1, 0};
}

// The multipliers of one kind of intensity: N record's factor and BR, or
// the PN record's product alone (then BR is inside it).
struct Scale {
  Factor a, b;
  // For the text: "NR 1.0 x BR 1"; b is left out where bName is null.
  const char* aName;
  const EnsdfNumber* aNumber;
  const char* bName;
  const EnsdfNumber* bNumber;
  const char* remark;  // " (PN record)", " (NT blank)"
};

// x * a * b / 100 and its uncertainty.
void Normalise(const EnsdfNumber& x, const Scale& scale, double* value, double* uncertainty)
{
  const Factor& a = scale.a;
  const Factor& b = scale.b;
  *value = x.value * a.value * b.value / 100;
  *uncertainty =
      Quadrature({x.uncertainty * a.value * b.value / 100, x.value * a.uncertainty * b.value / 100,
                  x.value * a.value * b.uncertainty / 100});
}

// Appends every part to `text`, without the temporaries of operator+.
template <class... Parts>
void Add(std::string& text, const Parts&... parts)
{
  (text.append(parts), ...);
}

// The words of how a row's numbers were formed, appended to the data
// set's texts; nothing where the reader was asked for no texts (text null).
struct Origin {
  std::string* text;
  template <class... Parts>
  void Add(const Parts&... parts)
  {
    if (text != nullptr)
      (text->append(parts), ...);
  }
};

const char* Text(const EnsdfNumber& n) { return n.text[0] != '\0' ? n.text : "blank"; }

void AddShown(std::string& text, const char* name, const EnsdfNumber& n)
{
  text.append(name).append(" ");
  if (n.present)
    text.append(n.text, n.length);
  else
    text.append("blank (1)");
}

void AddScale(std::string& text, const Scale& s)
{
  AddShown(text, s.aName, *s.aNumber);
  text.append(s.remark);
  if (s.bName != nullptr) {
    text.append(" x ");
    AddShown(text, s.bName, *s.bNumber);
  }
}

// The scales of a data set. Where the PN record gives a product, it holds:
// the evaluator states NR x BR (or NB x BR) with its own uncertainty there.
struct Scales {
  Scale photons, transitions, captures;
};

struct Context {
  EnsdfRawSet& raw;
  Scales scales;
  std::vector<std::string> captureSplitLevels;  // branches whose CL was split by the rule
  std::string capturePerBranch;                 // branches whose complete set was per EC+beta+
  std::string capturePartialPerBranch;          // the same of partial sets
  std::string conversionSplits;                 // the gammas whose LC was split, "; " between
  std::vector<std::string> others;              // further rules used, one text each
  // G records without any conversion coefficient, said once per data set:
  // ENSDF leaves CC blank where conversion is negligible, so they are many.
  int unconverted;
  long firstUnconverted;
  // How each row's numbers were formed, for the plausibility warnings in
  // the data set's own words; in the order of set.branches, set.gammas.
  std::vector<unsigned char> branchForms, gammaForms;
  // NR blank, PN option 5 or 6: the gamma intensities are relative.
  bool gammasRelative;
  // The inputs of the data set as a whole (BR, NR, ...), by index into
  // set.primaries; the feeding T of each branch, and whether every E
  // record made a branch (else the feedings are not the whole decay).
  std::vector<int> setInputs;
  std::vector<int> feedings;
  bool everyRecordABranch;
};

// Input names are short and mostly differ in the first letter: that is
// looked at before the call, which every row's many look-ups would pay.
bool SameName(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

// The input `name` of row `row` (-1: of the data set), made at its first
// use: an input of a row is met only while its row is made, so the search
// looks back over that row's inputs alone.
int Primary(Context& c, const char* name, int row, double value, double uncertainty)
{
  std::vector<EnsdfPrimary>& all = c.raw.set.primaries;
  if (row < 0) {
    for (int k : c.setInputs)
      if (SameName(all[static_cast<std::size_t>(k)].name, name))
        return k;
  } else {
    // The inputs of the data set made on the way are passed over.
    for (std::size_t k = all.size(); k-- > 0 && (all[k].row == row || all[k].row < 0);)
      if (all[k].row == row && SameName(all[k].name, name))
        return static_cast<int>(k);
  }
  all.push_back({name, row, value, uncertainty});
  const int k = static_cast<int>(all.size() - 1);
  if (row < 0)
    c.setInputs.push_back(k);
  return k;
}

void Feed(Context& c, int primary, double (Quantities::*table)[kMaxEntries], int row,
          double partial)
{
  if (row >= 0 && row < kMaxEntries)
    c.raw.set.feeds.push_back({primary, table, row, partial});
}

// An input made of a field: its value and stated uncertainty.
int Primary(Context& c, const char* name, int row, const EnsdfNumber& n)
{
  return Primary(c, name, row, n.value, n.uncertainty);
}

// The forms of a row's numbers (bits of branchForms, gammaForms).
constexpr unsigned char kFormDividedByR = 1;  // capture fractions divided by r
constexpr unsigned char kFormSplitCl = 2;     // CL split by the capture rule
constexpr unsigned char kFormFromTi = 1;      // pGamma from TI / (1 + alpha_T)
constexpr unsigned char kFormKFromShare = 2;  // alpha_K = (K/T) CC
constexpr unsigned char kFormSplitLc = 4;     // LC (or (L/T) CC) split by multipolarity

// A warning of the data set, at its file and line.
void AddWarning(const char* kind, Context& c, long line, const std::string& text)
{
  c.raw.set.warnings.push_back(EnsdfMakeWarning(kind, c.raw.set.file, line, text));
}

void Other(Context& c, const char* text)
{
  for (const std::string& known : c.others)
    if (known == text)
      return;
  c.others.push_back(text);
}

// A value's uncertainty for the sums below: as stated, or half a unit of
// its last digit where none is stated (the value is rounded).
double Rounded(const EnsdfNumber& n) { return n.uncertainty > 0 ? n.uncertainty : 0.5 * n.digit; }

// The sum S of the capture fractions given, with its uncertainty: CK, the
// L shell (CL, or else its subshells), and the outer shells, where a key
// with "+" ("CM+") stands for its shell and every one beyond it. Sets
// `complete` when a key with "+" closes the set.
struct CaptureSum {
  double value = 0, uncertainty = 0;
  int terms = 0;
  bool complete = false;
};

CaptureSum SumOfCaptures(const EnsdfNumber* capture)
{
  CaptureSum sum;
  double squares = 0;
  auto Add = [&](const EnsdfNumber& n) {
    if (!n.present)
      return;
    sum.value += n.value;
    squares += Rounded(n) * Rounded(n);
    ++sum.terms;
  };
  Add(capture[CapK]);
  if (capture[CapL].present) {
    Add(capture[CapL]);
  } else {
    for (int i = CapL1; i <= CapL3; ++i)
      Add(capture[i]);
  }
  // The plain keys of the shells before the first "+" key, then that key.
  const int plain[] = {CapM, CapN, CapO, CapP};
  const int plus[] = {CapMPlus, CapNPlus, CapOPlus};
  for (int shell = 0; shell < 4; ++shell) {
    if (shell < 3 && capture[plus[shell]].present) {
      Add(capture[plus[shell]]);
      sum.complete = true;
      break;
    }
    Add(capture[plain[shell]]);
  }
  sum.uncertainty = std::sqrt(squares);
  return sum;
}

const EnsdfNumber kUnit = [] {
  EnsdfNumber n;
  n.present = true;
  n.value = 1;
  n.length = 1;
  n.text[0] = '1';
  return n;
}();

// The intensity of a branch, EC and beta+: TI, or else IE + IB.
void AddBranchIntensity(const EnsdfRawE& e, double* sum, double* squares)
{
  if (e.ti.present) {
    *sum += e.ti.value;
    *squares += Rounded(e.ti) * Rounded(e.ti);
    return;
  }
  for (const EnsdfNumber* n : {&e.ie, &e.ib}) {
    if (n->present) {
      *sum += n->value;
      *squares += Rounded(*n) * Rounded(*n);
    }
  }
}

// A blank NB with BR given: data sets give their branch intensities per
// 100 decays of the parent (they add up to 100 BR, NB is 1/BR) or per 100
// decays of the mode (they add up to 100, NB is 1), both. Their sum
// decides, and the notes say which it was.
bool BranchesPerParentDecay(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  double sum = 0, squares = 0;
  for (const EnsdfRawE& e : raw.es)
    AddBranchIntensity(e, &sum, &squares);
  if (!(sum > 0))
    return false;
  double u = std::sqrt(squares), parent = 100 * raw.br.value;
  bool perParent = std::fabs(sum - parent) < std::fabs(sum - 100);
  char text[320];
  std::snprintf(text, sizeof text,
                "NB blank with BR %s: the branch intensities add up to %s, nearer %s than %s: NB "
                "taken as %s (intensities per 100 decays of the %s)",
                Text(raw.br), EnsdfConcise(sum, u).c_str(),
                perParent ? ("100 BR = " + EnsdfConcise(parent, 0)).c_str() : "100",
                perParent ? "100" : ("100 BR = " + EnsdfConcise(parent, 0)).c_str(),
                perParent ? "1/BR" : "1", perParent ? "parent" : "decay mode");
  c.raw.set.notes.push_back(text);
  if (std::fabs(sum - parent) > 2 * u && std::fabs(sum - 100) > 2 * u) {
    std::snprintf(text, sizeof text,
                  "NB blank with BR %s: the branch intensities add up to %s, within twice its "
                  "uncertainty of neither 100 BR = %s nor 100: NB taken as %s",
                  Text(raw.br), EnsdfConcise(sum, u).c_str(), EnsdfConcise(parent, 0).c_str(),
                  perParent ? "1/BR" : "1");
    AddWarning("ensdf-nb-undecided", c, raw.nLine, text);
  }
  return perParent;
}

// The total conversion coefficient: CC, or else the sum of the shells given.
EnsdfNumber TotalConversion(const EnsdfNumber* conv)
{
  EnsdfNumber total = conv[ConvCC];
  if (total.present)
    return total;
  double sum = 0, squares = 0;
  for (int i = ConvK; i <= ConvQ; ++i) {
    if (conv[i].present) {
      total.present = true;
      sum += conv[i].value;
      squares += conv[i].uncertainty * conv[i].uncertainty;
    }
  }
  total.value = sum;
  total.uncertainty = std::sqrt(squares);
  return total;
}

// A level's energy as its L record gives it, where that is a plain number
// ("0+X", "SP+1234" are not).
bool LevelEnergy(const std::string& text, double* energy)
{
  if (text.empty())
    return false;
  char* end = nullptr;
  *energy = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(*energy);
}

// The ground state's balance: the transitions into it and its direct
// feeding by the branches add up to 100 per 100 decays of the mode. The
// transitions whose factor (NR, NT) is blank are kept apart: they are per
// 100 decays of the mode or of the parent, the question to decide.
struct GroundBalance {
  double blank = 0, blankSquares = 0;  // transitions of a blank factor, as written
  double fixed = 0, fixedSquares = 0;  // the rest, per 100 decays of the mode
  int transitions = 0;                 // into the ground state
  const char* none = nullptr;          // why there is no balance
};

// Whether gamma g ends on the ground state: of the levels the data set
// names, the one nearest its level less its energy is the lowest, 0.
bool IntoGround(const EnsdfRawG& g, const std::vector<double>& levels)
{
  double from = 0;
  if (!g.energy.present || !LevelEnergy(g.level, &from))
    return false;
  double to = from - g.energy.value, nearest = levels.front();
  for (double level : levels)
    if (std::fabs(level - to) < std::fabs(nearest - to))
      nearest = level;
  // The recoil and rounding leave a keV or so; no more.
  return nearest == 0 && std::fabs(to) <= 1 + 0.01 * g.energy.value;
}

// Adds the total intensity of gamma g, TI or else RI (1 + alpha_T), to the
// balance: to its blank part, or scaled by its given factor.
void AddTransition(const EnsdfRawSet& raw, const EnsdfRawG& g, GroundBalance& b)
{
  double value = 0, u = 0;
  bool blank = false;
  double factor = 1;
  if (g.ti.present) {
    value = g.ti.value;
    u = Rounded(g.ti);
    blank = !raw.nt.present && !raw.ntbr.present;
    factor = raw.nt.present ? raw.nt.value : raw.ntbr.value / raw.br.value;
  } else if (g.ri.present) {
    const EnsdfNumber total = TotalConversion(g.conversion);
    double a = total.present ? total.value : 0, ua = total.present ? total.uncertainty : 0;
    value = g.ri.value * (1 + a);
    u = Quadrature({Rounded(g.ri) * (1 + a), g.ri.value * ua});
    blank = true;
  } else {
    return;
  }
  ++b.transitions;
  if (blank) {
    b.blank += value;
    b.blankSquares += u * u;
  } else {
    b.fixed += value * factor;
    b.fixedSquares += u * factor * u * factor;
  }
}

GroundBalance BalanceOfGround(const EnsdfRawSet& raw, const Scale& captures)
{
  GroundBalance b;
  if (raw.delayedParticles) {
    b.none = "a decay with delayed particles";
    return b;
  }
  // The ground state, 0, is named by no E or G record where no branch
  // feeds it: it is taken as known.
  std::vector<double> levels{0};
  double energy = 0;
  for (const EnsdfRawE& e : raw.es)
    if (LevelEnergy(e.level, &energy))
      levels.push_back(energy);
  for (const EnsdfRawG& g : raw.gs)
    if (LevelEnergy(g.level, &energy))
      levels.push_back(energy);
  if (*std::min_element(levels.begin(), levels.end()) < 0) {
    b.none = "a level below 0";
    return b;
  }
  for (const EnsdfRawG& g : raw.gs)
    if (IntoGround(g, levels))
      AddTransition(raw, g, b);
  if (b.transitions == 0) {
    b.none = "no transition into the ground state";
    return b;
  }
  // The branches' feeding of the ground state, per 100 decays of the mode.
  double perMode = captures.a.value * captures.b.value / raw.br.value;
  for (const EnsdfRawE& e : raw.es) {
    if (LevelEnergy(e.level, &energy) && energy == 0) {
      double sum = 0, squares = 0;
      AddBranchIntensity(e, &sum, &squares);
      b.fixed += sum * perMode;
      b.fixedSquares += squares * perMode * perMode;
    }
  }
  return b;
}

// NR (and NT) blank with BR given: the gamma intensities are per 100
// decays of the parent (NR = 1/BR) or of the mode (NR = 1), as for NB. The
// ground state's balance decides where the data set has one, else NR is 1.
// True for per 100 decays of the parent.
bool GammasPerParentDecay(Context& c, const Scale& captures)
{
  EnsdfRawSet& raw = c.raw;
  const char* which = !raw.nt.present && !raw.ntbr.present ? "NR and NT" : "NR";
  GroundBalance b = BalanceOfGround(raw, captures);
  std::string text = std::string(which) + " blank with BR " + Text(raw.br) + ": ";
  if (b.none != nullptr) {
    c.raw.set.notes.push_back(text + "no balance of the gamma intensities (" + b.none +
                              "): taken as 1");
    return false;
  }
  double br = raw.br.value;
  double mode = b.fixed + b.blank, parent = b.fixed + b.blank / br;
  double uMode = std::sqrt(b.fixedSquares + b.blankSquares);
  double uParent = std::sqrt(b.fixedSquares + b.blankSquares / (br * br));
  bool perParent = std::fabs(parent - 100) < std::fabs(mode - 100);
  Add(text,
      "the ground state's balance (the transitions into it, TI or RI (1 + alpha_T), and "
      "its feeding) is ",
      EnsdfConcise(parent, uParent), " per 100 decays of the mode with 1/BR, ",
      EnsdfConcise(mode, uMode), " with 1: nearer 100 with ", perParent ? "1/BR" : "1",
      ", taken as ",
      perParent ? "1/BR (gamma intensities per 100 decays of the parent)"
                : "1 (gamma intensities per 100 decays of the decay mode)");
  c.raw.set.notes.push_back(text);
  if (std::fabs(parent - 100) > 2 * uParent && std::fabs(mode - 100) > 2 * uMode) {
    std::string warning = std::string(which) + " blank with BR " + Text(raw.br) +
                          ": the ground state's balance is within twice its uncertainty of 100 "
                          "with neither 1/BR (" +
                          EnsdfConcise(parent, uParent) + ") nor 1 (" + EnsdfConcise(mode, uMode) +
                          "): taken as " + (perParent ? "1/BR" : "1");
    AddWarning("ensdf-nr-undecided", c, raw.nLine, warning);
  }
  return perParent;
}

// Whether a G record's intensity has a blank factor: RI (NR blank; the
// gamma rays are RI where it is given), or TI with NT blank as well.
bool HasBlankFactor(const EnsdfRawSet& raw)
{
  bool ntBlank = !raw.nt.present && !raw.ntbr.present;
  for (const EnsdfRawG& g : raw.gs)
    if (g.ri.present || (g.ti.present && ntBlank))
      return true;
  return false;
}

Scales MakeScales(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  Scales s;
  Factor br = BlankIsOne(raw.br);
  s.photons = {BlankIsOne(raw.nr), br, "NR", &raw.nr, "BR", &raw.br, ""};
  s.captures = {BlankIsOne(raw.nb), br, "NB", &raw.nb, "BR", &raw.br, ""};
  if (raw.nt.present || !raw.nr.present) {
    s.transitions = {BlankIsOne(raw.nt), br, "NT", &raw.nt, "BR", &raw.br, ""};
  } else {
    // TI and RI are relative to one scale unless NT says otherwise.
    s.transitions = {BlankIsOne(raw.nr), br, "NR", &raw.nr, "BR", &raw.br, " (NT blank)"};
  }
  const Factor one = {1, 0};
  if (raw.nrbr.present)
    s.photons = {BlankIsOne(raw.nrbr), one, "NR x BR", &raw.nrbr, nullptr, nullptr, " (PN record)"};
  if (raw.ntbr.present)
    s.transitions = {BlankIsOne(raw.ntbr), one, "NT x BR", &raw.ntbr, nullptr, nullptr,
                     " (PN record)"};
  if (raw.nbbr.present)
    s.captures = {BlankIsOne(raw.nbbr), one, "NB x BR", &raw.nbbr, nullptr, nullptr,
                  " (PN record)"};
  else if (!raw.nb.present && raw.br.present && raw.br.value > 0 && raw.br.value != 1 &&
           BranchesPerParentDecay(c))
    s.captures = {one, one, "NB x BR", &kUnit, nullptr, nullptr, " (NB blank: 1/BR)"};
  if (!raw.nr.present && !raw.nrbr.present && !c.gammasRelative && HasBlankFactor(raw) &&
      raw.br.present && raw.br.value > 0 && raw.br.value != 1 && raw.ecDecay &&
      GammasPerParentDecay(c, s.captures)) {
    s.photons = {one, one, "NR x BR", &kUnit, nullptr, nullptr, " (NR blank: 1/BR)"};
    if (!raw.nt.present && !raw.ntbr.present)
      s.transitions = {one, one, "NT x BR", &kUnit, nullptr, nullptr, " (NT blank: 1/BR)"};
  }
  if (!raw.haveN && !raw.havePN)
    AddWarning(
        "ensdf-no-n-record", c, raw.set.line,
        "no N record: NR, NT, BR and NB taken as 1, so the relative intensities are taken as per "
        "100 decays");
  return s;
}

// The name of a scale's factor as an input: "NB", "NBxBR" (one input, the
// PN record's product); null where it is no input (blank, or 1 by a rule).
const char* FactorInput(const char* shown, const EnsdfNumber* number)
{
  if (shown == nullptr || number == nullptr || !number->present || number == &kUnit)
    return nullptr;
  static const char* const kNames[][2] = {
      {"NB", "NB"},         {"NR", "NR"},         {"NT", "NT"},        {"BR", "BR"},
      {"NB x BR", "NBxBR"}, {"NR x BR", "NRxBR"}, {"NT x BR", "NTxBR"}};
  for (const auto& name : kNames)
    if (std::strcmp(shown, name[0]) == 0)
      return name[1];
  return nullptr;
}

// The feeds of by x a b / 100 into row `row` of `table` from the factors a,
// b of `scale` that are inputs; x is the row's own number.
void FeedFactors(Context& c, const Scale& scale, double x, double by,
                 double (Quantities::*table)[kMaxEntries], int row)
{
  if (const char* a = FactorInput(scale.aName, scale.aNumber))
    Feed(c, Primary(c, a, -1, scale.a.value, scale.a.uncertainty), table, row,
         by * x * scale.b.value / 100);
  if (const char* b = FactorInput(scale.bName, scale.bNumber))
    Feed(c, Primary(c, b, -1, scale.b.value, scale.b.uncertainty), table, row,
         by * x * scale.a.value / 100);
}

const EnsdfNumber* Given(const EnsdfNumber* all, int index)
{
  return all[index].present ? &all[index] : nullptr;
}

// r = IE/(IE+IB), the capture's share of an EC+beta+ branch, with IE = TI -
// IB where IE is blank; its uncertainty from those of IE and IB (or TI and
// IB). False for a branch without beta+ or without the numbers.
bool CaptureShare(const EnsdfRawE& e, double* r, double* ur)
{
  if (!e.ib.present || !(e.ib.value > 0))
    return false;
  double ib = e.ib.value, uib = Rounded(e.ib);
  if (e.ie.present) {
    double total = e.ie.value + ib;
    *r = e.ie.value / total;
    *ur = Quadrature({Rounded(e.ie) * ib / (total * total), uib * e.ie.value / (total * total)});
  } else if (e.ti.present) {
    double ti = e.ti.value;
    *r = (ti - ib) / ti;
    *ur = Quadrature({uib / ti, Rounded(e.ti) * ib / (ti * ti)});
  } else {
    return false;
  }
  return std::isfinite(*r) && *r > 0 && *r <= 1;
}

// Whether the capture fractions of a branch with beta+ are fractions of the
// capture alone (CK + CL + CM+ = 1) or of the whole EC+beta+ branch (their
// sum is r = IE/(IE+IB)), as data sets give them both ways; the latter are
// divided by r, pEC being IE alone. A complete set (a key with "+") shows it
// by its sum, per EC+beta+ where both readings fit; a partial set (CK
// alone, CK and CL) is per EC+beta+ where its sum does not pass r. Anything
// else is used as given, with a warning.
bool CaptureRule(Context& c, const EnsdfRawE& e, EnsdfNumber* capture, const std::string& level)
{
  double r = 1, ur = 0;
  if (!CaptureShare(e, &r, &ur))
    return false;
  CaptureSum sum = SumOfCaptures(capture);
  if (sum.terms == 0)
    return false;
  double toBranch = std::max(3 * std::hypot(sum.uncertainty, ur), 0.001 * r);
  double toCapture = std::max(3 * sum.uncertainty, 0.001);
  bool perBranch = std::fabs(sum.value - r) <= toBranch;
  bool perCapture = std::fabs(sum.value - 1) <= toCapture;
  if (!sum.complete)
    perBranch = sum.value <= r + toBranch;
  if (perBranch) {
    // A complete set is divided by its own sum, the evaluator's r from the
    // unrounded IE and IB: r from the printed ones, often of one digit
    // ("1.E-6"), would make fractions above 1. A partial set has only r.
    double by = sum.complete ? sum.value : r;
    for (int i = 0; i < CaptureNames; ++i) {
      capture[i].value /= by;
      capture[i].uncertainty /= by;
    }
    std::string& levels = sum.complete ? c.capturePerBranch : c.capturePartialPerBranch;
    Add(levels, levels.empty() ? "" : ", ", level, " keV (r ", EnsdfConcise(r, ur), ")");
    return true;
  }
  if (perCapture || !sum.complete)
    return false;
  char text[240];
  std::snprintf(text, sizeof text,
                "capture fractions sum to S = %s, neither 1 (per EC) nor r = IE/(IE+IB) = %s "
                "(per EC+beta+): used as given",
                EnsdfConcise(sum.value, sum.uncertainty).c_str(), EnsdfConcise(r, ur).c_str());
  AddWarning("ensdf-capture-fractions", c, e.line, text);
  return false;
}

// Every number of a row that is not finite set to 0, with one warning each.
template <std::size_t N>
void ZeroNonFinite(Context& c, long line, double* const (&all)[N], const char* text)
{
  for (double* x : all) {
    if (!std::isfinite(*x)) {
      AddWarning("ensdf-out-of-range", c, line, text);
      *x = 0;
    }
  }
}

// The L1, L2, L3 values where a data set gives them: all three, or some of
// them without the L total (the others then count as 0). Returns how many
// were given and whether they were taken.
bool Subshells(const EnsdfNumber* const sub[3], bool totalGiven, double* const values[3],
               double* const uncertainties[3], int* given)
{
  *given = (sub[0] != nullptr) + (sub[1] != nullptr) + (sub[2] != nullptr);
  if (!(*given == 3 || (*given > 0 && !totalGiven)))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (sub[i] != nullptr) {
      *values[i] = sub[i]->value;
      *uncertainties[i] = sub[i]->uncertainty;
    }
  }
  return true;
}

// The EC intensity of a branch, IE or else TI (less IB where given), with
// its text; false where the record makes no EC branch.
bool BranchIntensity(Context& c, const EnsdfRawE& e, EnsdfNumber* intensity, Origin& origin)
{
  if (e.ie.present) {
    *intensity = e.ie;
    origin.Add("IE ", Text(e.ie));
  } else if (e.ti.present && e.ib.present) {
    *intensity = e.ti;
    intensity->value = e.ti.value - e.ib.value;
    intensity->uncertainty = std::hypot(e.ti.uncertainty, e.ib.uncertainty);
    origin.Add("(TI ", Text(e.ti), " - IB ", Text(e.ib), ")");
    Other(c, "IE blank: the EC intensity is TI - IB (beta+ makes no vacancy)");
  } else if (e.ti.present) {
    *intensity = e.ti;
    origin.Add("TI ", Text(e.ti));
    Other(c, "IE and IB blank: TI taken as the EC intensity");
  } else if (e.ib.present) {
    Other(c, "an E record with IB only (beta+, no capture) makes no EC branch");
    return false;
  } else {
    AddWarning("ensdf-no-intensity", c, e.line, "E record with neither IE nor TI: no EC branch");
    return false;
  }
  return true;
}

// CL split by the L capture rule: L2/L1 = q of the parent's Z, L3 = 0.
// The inputs are CL, which both subshells carry, and q, with 50 % on the
// L2 share q/(1 + q), that is u(q) = q (1 + q) / 2. As the rule states the
// uncertainty, q moves L2 alone: L1's is that of CL.
void SplitCaptureL(Context& c, const EnsdfRawE& e, const EnsdfNumber& cl, const std::string& level,
                   int row, EnsdfBranch& b, Origin& origin)
{
  double q = EnsdfCaptureRatio(c.raw.set.parentZ);
  b.pL1 = cl.value / (1 + q);
  b.upL1 = cl.uncertainty / (1 + q);
  b.pL2 = cl.value * q / (1 + q);
  b.upL2 = Quadrature({cl.uncertainty * q / (1 + q), 0.5 * b.pL2});
  const int total = Primary(c, "CL", row, cl);
  Feed(c, total, &Quantities::pL1, row, 1 / (1 + q));
  Feed(c, total, &Quantities::pL2, row, q / (1 + q));
  const int ratio = Primary(c, "q", row, q, 0.5 * q * (1 + q));
  const double dq = cl.value / ((1 + q) * (1 + q));
  Feed(c, ratio, &Quantities::pL2, row, dq);
  origin.Add("; CL ", Text(cl), " split by the capture rule");
  c.captureSplitLevels.push_back(level);
  if (e.forbiddenness[0] != ' ' && e.forbiddenness[0] != '\0')
    AddWarning("ensdf-forbidden-split", c, e.line,
               std::string("branch of forbiddenness \"") + e.forbiddenness +
                   "\": the L capture split of allowed transitions used, though L3 capture is not "
                   "negligible there");
}

// The K and L capture fractions of a branch: CK, and CL1, CL2, CL3 as
// given or CL split.
void BranchShells(Context& c, const EnsdfRawE& e, const EnsdfNumber* capture,
                  const std::string& level, int row, EnsdfBranch& b, Origin& origin)
{
  if (const EnsdfNumber* ck = Given(capture, CapK)) {
    b.pK = ck->value;
    b.upK = ck->uncertainty;
    Feed(c, Primary(c, "CK", row, *ck), &Quantities::pK, row, 1);
    origin.Add("; CK ", Text(*ck));
  } else {
    AddWarning("ensdf-no-ck", c, e.line, "no CK: K capture counted as 0");
    origin.Add("; no CK");
  }

  const EnsdfNumber* const sub[3] = {Given(capture, CapL1), Given(capture, CapL2),
                                     Given(capture, CapL3)};
  double* const values[3] = {&b.pL1, &b.pL2, &b.pL3};
  double* const uncertainties[3] = {&b.upL1, &b.upL2, &b.upL3};
  const EnsdfNumber* cl = Given(capture, CapL);
  int subshells = 0;
  if (Subshells(sub, cl != nullptr, values, uncertainties, &subshells)) {
    static const char* const kNames[3] = {"CL1", "CL2", "CL3"};
    double(Quantities::*const tables[3])[kMaxEntries] = {&Quantities::pL1, &Quantities::pL2,
                                                         &Quantities::pL3};
    for (int i = 0; i < 3; ++i)
      if (sub[i] != nullptr)
        Feed(c, Primary(c, kNames[i], row, *sub[i]), tables[i], row, 1);
    origin.Add("; CL1, CL2, CL3 as given");
    if (subshells < 3)
      AddWarning("ensdf-partial-subshells", c, e.line,
                 "only some of CL1, CL2, CL3 given and no CL: the others counted as 0");
  } else if (cl != nullptr) {
    if (subshells > 0)
      AddWarning("ensdf-partial-subshells", c, e.line,
                 "only some of CL1, CL2, CL3 given: not used, CL split by the L capture rule");
    SplitCaptureL(c, e, *cl, level, row, b, origin);
  } else {
    AddWarning("ensdf-no-cl", c, e.line, "no CL: L capture counted as 0");
    origin.Add("; no CL");
  }
}

// The feeding of a branch, T = TI (IE + IB where TI is blank) per 100
// decays of the mode (times NB, or the PN record's product over BR), and
// with beta+ the capture's share rho of it, as two inputs: pEC ~ T rho BR
// / 100, rho = IE/(IE + IB) or (TI - IB)/TI where IE is blank. The EC
// intensity keeps its stated uncertainty: T carries its own (that of TI,
// or of IE and IB), rho the rest of the EC intensity's, u(rho)^2 T^2 =
// u(EC)^2 - rho^2 u(T)^2. Where T's part alone would pass u(EC) (IE
// stated more closely than IE + IB), T is taken as u(EC)/rho and rho as
// exact. Without beta+, T is the EC intensity itself.
void BranchFeeding(Context& c, const EnsdfRawE& e, int row, const EnsdfNumber& intensity)
{
  const EnsdfRawSet& raw = c.raw;
  const Scale& s = c.scales.captures;
  const double br = raw.br.present && raw.br.value > 0 ? raw.br.value : 1;
  const double perMode = s.a.value * s.b.value / br;
  const double ec = intensity.value, uec = intensity.uncertainty;
  double t = ec, ut = uec, rho = 1, urho = 0;
  bool betaPlus = e.ib.present && e.ib.value > 0;
  if (betaPlus) {
    t = e.ti.present ? e.ti.value : e.ie.value + e.ib.value;
    ut = e.ti.present ? e.ti.uncertainty : std::hypot(e.ie.uncertainty, e.ib.uncertainty);
    rho = ec / t;
    betaPlus = t > 0 && rho > 0 && std::isfinite(rho);
  }
  if (!betaPlus) {
    t = ec, ut = uec, rho = 1;
  } else if (rho * ut > uec) {
    ut = uec / rho;
  } else {
    urho = std::sqrt((uec - rho * ut) * (uec + rho * ut)) / t;
  }
  const int feeding = Primary(c, "T", row, t * perMode, ut * perMode);
  c.feedings.push_back(feeding);
  // d pEC/dT and d pEC/d rho at the values read; pEC = EC x NB x BR / 100.
  const double pEC = ec * s.a.value * s.b.value / 100;
  const double tInput = t * perMode;
  Feed(c, feeding, &Quantities::pEC, row, !betaPlus ? br / 100 : tInput != 0 ? pEC / tInput : 0);
  if (betaPlus)
    Feed(c, Primary(c, "rho", row, rho, urho), &Quantities::pEC, row, pEC / rho);
  FeedFactors(c, s, ec, 1, &Quantities::pEC, row);
}

// The capture fractions of a complete set (a key with "+") as a closed set:
// K, L (CL, or its subshells) and the rest, M+, one input of the keys
// beyond L that the sum counts (no result uses them apart).
void CaptureSet(Context& c, const EnsdfNumber* capture, int row)
{
  if (!capture[CapK].present)
    return;
  const int plain[] = {CapM, CapN, CapO, CapP};
  const int plus[] = {CapMPlus, CapNPlus, CapOPlus};
  double rest = 0, squares = 0;
  bool complete = false;
  for (int shell = 0; shell < 4 && !complete; ++shell) {
    const EnsdfNumber& n =
        shell < 3 && capture[plus[shell]].present ? capture[plus[shell]] : capture[plain[shell]];
    complete = shell < 3 && capture[plus[shell]].present;
    if (n.present) {
      rest += n.value;
      squares += n.uncertainty * n.uncertainty;
    }
  }
  if (!complete)
    return;
  EnsdfClosedSet set{"capture fractions", row, 1, {}};
  const std::vector<EnsdfPrimary>& all = c.raw.set.primaries;
  for (std::size_t k = all.size(); k-- > 0 && (all[k].row == row || all[k].row < 0);)
    if (all[k].row == row && all[k].name[0] == 'C')  // CK, CL or CL1 ... CL3; not T, rho, q
      set.members.insert(set.members.begin(), static_cast<int>(k));
  if (set.members.size() < 2)
    return;  // no L capture: K and M+ alone are no set the data close
  set.members.push_back(Primary(c, "CM+", row, rest, std::sqrt(squares)));
  c.raw.set.closedSets.push_back(std::move(set));
}

void MakeBranch(Context& c, const EnsdfRawE& e)
{
  EnsdfRawSet& raw = c.raw;
  std::string level = e.level.empty() ? std::string("unplaced") : e.level;
  Origin origin{raw.rowTexts ? &raw.set.texts : nullptr};
  const std::size_t originAt = raw.set.texts.size();
  if (origin.text != nullptr)
    origin.Add("line ", std::to_string(e.line), ", EC to ", level, " keV: ");
  EnsdfNumber intensity;
  if (!BranchIntensity(c, e, &intensity, origin)) {
    // A beta+ feeding without capture is part of the decay but no branch;
    // a record with no intensity at all adds nothing to the whole.
    if (e.ib.present || e.ti.present)
      c.everyRecordABranch = false;
    raw.set.texts.resize(originAt);
    return;
  }
  if (e.ib.present && e.ib.value > 0)
    Other(c, "EC+beta+ branches: pEC is the capture intensity alone (beta+ makes no vacancy)");
  EnsdfBranch b;
  b.line = e.line;
  b.level = e.level;
  const int row = static_cast<int>(raw.set.branches.size());
  BranchFeeding(c, e, row, intensity);
  Normalise(intensity, c.scales.captures, &b.pEC, &b.upEC);

  EnsdfNumber capture[CaptureNames];
  for (int i = 0; i < CaptureNames; ++i)
    capture[i] = e.capture[i];
  unsigned char form = CaptureRule(c, e, capture, level) ? kFormDividedByR : 0;
  std::size_t splits = c.captureSplitLevels.size();
  BranchShells(c, e, capture, level, row, b, origin);
  CaptureSet(c, capture, row);
  if (c.captureSplitLevels.size() > splits)
    form |= kFormSplitCl;
  c.branchForms.push_back(form);

  b.origin = {originAt, raw.set.texts.size() - originAt};
  double* const all[] = {&b.pEC,  &b.upEC, &b.pK,   &b.upK, &b.pL1,
                         &b.upL1, &b.pL2,  &b.upL2, &b.pL3, &b.upL3};
  ZeroNonFinite(c, e.line, all, "a number of this branch is out of range: set to 0");
  raw.set.branches.push_back(std::move(b));
}

bool IsPureE0(const std::string& m)
{
  std::string letters;
  for (char ch : m)
    if (ch != ' ' && ch != '(' && ch != ')' && ch != '[' && ch != ']')
      letters += ch;
  return letters == "E0";
}

// The inputs of pGamma = TI x NT x BR / 100 / (1 + alpha_T): TI, the
// factors and alpha_T, CC or else each shell coefficient of the sum.
void GammaFromTransitions(Context& c, const EnsdfRawG& g, int row, double transitions, double a)
{
  const Scale& s = c.scales.transitions;
  Feed(c, Primary(c, "TI", row, g.ti), &Quantities::pGamma, row,
       s.a.value * s.b.value / 100 / (1 + a));
  FeedFactors(c, s, g.ti.value, 1 / (1 + a), &Quantities::pGamma, row);
  const double d = -transitions / ((1 + a) * (1 + a));
  if (g.conversion[ConvCC].present) {
    Feed(c, Primary(c, "CC", row, g.conversion[ConvCC]), &Quantities::pGamma, row, d);
    return;
  }
  static const char* const kNames[] = {"KC", "LC", "MC", "NC", "OC", "PC", "QC"};
  for (int i = ConvK; i <= ConvQ; ++i)
    if (g.conversion[i].present)
      Feed(c, Primary(c, kNames[i - ConvK], row, g.conversion[i]), &Quantities::pGamma, row, d);
}

// The feeds of a K or L conversion coefficient times `by` into `table`:
// KC or LC as given, or its share K/T, L/T of CC (the share and CC).
void FeedCoefficient(Context& c, const EnsdfRawG& g, int row, bool l, bool fromShare, double by,
                     double (Quantities::*table)[kMaxEntries])
{
  const EnsdfNumber* conv = g.conversion;
  if (!fromShare) {
    Feed(c, Primary(c, l ? "LC" : "KC", row, conv[l ? ConvL : ConvK]), table, row, by);
    return;
  }
  const EnsdfNumber& share = conv[l ? ConvLT : ConvKT];
  const EnsdfNumber& cc = conv[ConvCC];
  Feed(c, Primary(c, l ? "L/T" : "K/T", row, share), table, row, by * cc.value);
  Feed(c, Primary(c, "CC", row, cc), table, row, by * share.value);
}

// The gamma rays per decay: RI, or else TI less its conversion.
void GammaIntensity(Context& c, const EnsdfRawG& g, int row, EnsdfGamma& t, Origin& origin)
{
  if (g.ri.present) {
    Normalise(g.ri, c.scales.photons, &t.pGamma, &t.upGamma);
    const Scale& s = c.scales.photons;
    Feed(c, Primary(c, "RI", row, g.ri), &Quantities::pGamma, row, s.a.value * s.b.value / 100);
    FeedFactors(c, s, g.ri.value, 1, &Quantities::pGamma, row);
    origin.Add("RI ", Text(g.ri));
  } else if (g.ti.present && IsPureE0(g.multipolarity)) {
    AddWarning("ensdf-e0", c, g.line,
               "E0 transition: its conversion electrons (TI) are not split into shells here; "
               "no vacancies counted from it");
    origin.Add("E0, no photons");
  } else if (g.ti.present) {
    const EnsdfNumber total = TotalConversion(g.conversion);
    double transitions = 0, uTransitions = 0;
    Normalise(g.ti, c.scales.transitions, &transitions, &uTransitions);
    double a = total.present ? total.value : 0, ua = total.present ? total.uncertainty : 0;
    t.pGamma = transitions / (1 + a);
    t.upGamma = Quadrature({uTransitions / (1 + a), transitions * ua / ((1 + a) * (1 + a))});
    GammaFromTransitions(c, g, row, transitions, a);
    origin.Add("TI ", Text(g.ti), " / (1 + alpha_T)");
    Other(c,
          "RI blank: the gamma rays are TI/(1 + alpha_T), alpha_T = CC or the sum of the shell "
          "coefficients given");
    if (!total.present)
      AddWarning("ensdf-ti-as-gamma", c, g.line,
                 "RI blank and no conversion coefficient: all of TI taken as gamma rays");
  } else {
    AddWarning("ensdf-no-intensity", c, g.line,
               "G record with neither RI nor TI: the transition counts for nothing");
    origin.Add("no RI or TI");
  }
}

// K/T and L/T are the shares of the total CC: alpha_K = (K/T) CC. Where
// KC or LC is given as well it holds. Without CC a share has no total to
// be a share of: it gives no coefficient, and the warning says so. `kc`
// and `lc` point at `fromShare` where a share made them.
void ShellsFromShares(Context& c, const EnsdfRawG& g, EnsdfNumber (&fromShare)[2],
                      const EnsdfNumber** kc, const EnsdfNumber** lc)
{
  const EnsdfNumber* conv = g.conversion;
  const EnsdfNumber** byShell[2] = {kc, lc};
  const int shares[2] = {ConvKT, ConvLT};
  for (int i = 0; i < 2; ++i) {
    const EnsdfNumber& share = conv[shares[i]];
    if (*byShell[i] != nullptr || !share.present)
      continue;
    const char* name = i == 0 ? "K/T" : "L/T";
    if (!conv[ConvCC].present) {
      AddWarning("ensdf-share-without-cc", c, g.line,
                 std::string(name) + " " + EnsdfShown(share) + " without CC: not used");
      continue;
    }
    const EnsdfNumber& cc = conv[ConvCC];
    fromShare[i] = share;
    fromShare[i].value = share.value * cc.value;
    fromShare[i].uncertainty =
        Quadrature({share.uncertainty * cc.value, share.value * cc.uncertainty});
    std::snprintf(fromShare[i].text, sizeof fromShare[i].text, "%s x CC", name);
    fromShare[i].length = static_cast<unsigned char>(std::strlen(fromShare[i].text));
    *byShell[i] = &fromShare[i];
    Other(c, "K/T and L/T given with CC: alpha_K = (K/T) CC, alpha_L = (L/T) CC");
  }
}

// LC split into L1, L2, L3 by the shares of the gamma's multipolarity.
// The shares are inputs of their own, a closed set where they have
// uncertainties: each sL feeds its subshell by LC.
void SplitConversionL(Context& c, const EnsdfRawG& g, const EnsdfNumber& lc, bool fromShare,
                      const char* energy, int row, EnsdfGamma& t, Origin& origin)
{
  const EnsdfNumber* conv = g.conversion;
  origin.Add("; LC ", Text(lc), " split as ");
  std::string warning;
  EnsdfShares shares =
      EnsdfConversionShares(g.multipolarity, conv[ConvMR], c.raw.set.Z, origin.text, &warning);
  if (!warning.empty())
    AddWarning("ensdf-multipolarity", c, g.line, warning);
  double* const values[3] = {&t.AlphaL1, &t.AlphaL2, &t.AlphaL3};
  double* const uncertainties[3] = {&t.uAlphaL1, &t.uAlphaL2, &t.uAlphaL3};
  static const char* const kShares[3] = {"sL1", "sL2", "sL3"};
  double(Quantities::*const tables[3])[kMaxEntries] = {&Quantities::AlphaL1, &Quantities::AlphaL2,
                                                       &Quantities::AlphaL3};
  EnsdfClosedSet set{"L split shares", row, 1, {}};
  set.members.reserve(3);
  for (int i = 0; i < 3; ++i) {
    *values[i] = lc.value * shares.s[i];
    *uncertainties[i] = Quadrature({lc.uncertainty * shares.s[i], lc.value * shares.u[i]});
    FeedCoefficient(c, g, row, true, fromShare, shares.s[i], tables[i]);
    const int share = Primary(c, kShares[i], row, shares.s[i], shares.u[i]);
    Feed(c, share, tables[i], row, lc.value);
    set.members.push_back(share);
  }
  c.raw.set.closedSets.push_back(std::move(set));
  Add(c.conversionSplits, c.conversionSplits.empty() ? "" : "; ", energy, " keV ",
      g.multipolarity.empty() ? "(no multipolarity)" : g.multipolarity.c_str());
  if (conv[ConvMR].present)
    Add(c.conversionSplits, " MR ", Text(conv[ConvMR]));
}

// The K and L conversion coefficients of a gamma: KC (or K/T x CC), and
// L1C, L2C, L3C as given or LC (or L/T x CC) split.
// True where alpha_K is (K/T) CC.
bool GammaShells(Context& c, const EnsdfRawG& g, const char* energy, int row, EnsdfGamma& t,
                 Origin& origin)
{
  const EnsdfNumber* conv = g.conversion;
  EnsdfNumber fromShare[2];
  const EnsdfNumber* kc = Given(conv, ConvK);
  const EnsdfNumber* lc = Given(conv, ConvL);
  ShellsFromShares(c, g, fromShare, &kc, &lc);
  const EnsdfNumber* const sub[3] = {Given(conv, ConvL1), Given(conv, ConvL2), Given(conv, ConvL3)};
  int subshells = (sub[0] != nullptr) + (sub[1] != nullptr) + (sub[2] != nullptr);
  if (kc == nullptr && lc == nullptr && subshells == 0) {
    if (conv[ConvCC].present)
      AddWarning("ensdf-no-shell-split", c, g.line,
                 "CC " + EnsdfShown(conv[ConvCC]) +
                     " without KC and LC (no shell split): K and L conversion counted as 0");
    else if (c.unconverted++ == 0)
      c.firstUnconverted = g.line;
    origin.Add("; no KC or LC");
    return false;
  }
  if (kc != nullptr) {
    t.AlphaK = kc->value;
    t.uAlphaK = kc->uncertainty;
    FeedCoefficient(c, g, row, false, kc == &fromShare[0], 1, &Quantities::AlphaK);
    origin.Add("; KC ", Text(*kc));
  } else {
    AddWarning("ensdf-no-kc", c, g.line, "no KC: K conversion counted as 0");
    origin.Add("; no KC");
  }
  double* const values[3] = {&t.AlphaL1, &t.AlphaL2, &t.AlphaL3};
  double* const uncertainties[3] = {&t.uAlphaL1, &t.uAlphaL2, &t.uAlphaL3};
  if (Subshells(sub, lc != nullptr, values, uncertainties, &subshells)) {
    static const char* const kNames[3] = {"L1C", "L2C", "L3C"};
    double(Quantities::*const tables[3])[kMaxEntries] = {&Quantities::AlphaL1, &Quantities::AlphaL2,
                                                         &Quantities::AlphaL3};
    for (int i = 0; i < 3; ++i)
      if (sub[i] != nullptr)
        Feed(c, Primary(c, kNames[i], row, *sub[i]), tables[i], row, 1);
    origin.Add("; L1C, L2C, L3C as given");
    if (subshells < 3)
      AddWarning("ensdf-partial-subshells", c, g.line,
                 "only some of L1C, L2C, L3C given and no LC: the others counted as 0");
  } else if (lc != nullptr) {
    if (subshells > 0)
      AddWarning("ensdf-partial-subshells", c, g.line,
                 "only some of L1C, L2C, L3C given: not used, LC split by multipolarity");
    SplitConversionL(c, g, *lc, lc == &fromShare[1], energy, row, t, origin);
  } else {
    AddWarning("ensdf-no-lc", c, g.line, "no LC: L conversion counted as 0");
    origin.Add("; no LC");
  }
  return kc == &fromShare[0];
}

void MakeGamma(Context& c, const EnsdfRawG& g)
{
  EnsdfRawSet& raw = c.raw;
  EnsdfGamma t;
  t.line = g.line;
  t.multipolarity = g.multipolarity;
  const char* energy = g.energy.present ? Text(g.energy) : "?";
  Origin origin{raw.rowTexts ? &raw.set.texts : nullptr};
  const std::size_t originAt = raw.set.texts.size();
  if (origin.text != nullptr)
    origin.Add("line ", std::to_string(g.line), ", ", energy, " keV",
               g.multipolarity.empty() ? "" : " ", g.multipolarity, ": ");
  if (g.energy.present) {
    t.Energy = g.energy.value;
    t.uEnergy = g.energy.uncertainty;
  } else {
    AddWarning("ensdf-no-energy", c, g.line, "G record without its energy: 0 written");
  }
  const int row = static_cast<int>(raw.set.gammas.size());
  GammaIntensity(c, g, row, t, origin);
  std::size_t splits = c.conversionSplits.size();
  bool fromShare = GammaShells(c, g, energy, row, t, origin);
  unsigned char form = !g.ri.present && g.ti.present ? kFormFromTi : 0;
  if (fromShare)
    form |= kFormKFromShare;
  if (c.conversionSplits.size() != splits)
    form |= kFormSplitLc;
  c.gammaForms.push_back(form);
  t.origin = {originAt, raw.set.texts.size() - originAt};
  double* const all[] = {&t.Energy,  &t.uEnergy,  &t.pGamma,  &t.upGamma,  &t.AlphaK,  &t.uAlphaK,
                         &t.AlphaL1, &t.uAlphaL1, &t.AlphaL2, &t.uAlphaL2, &t.AlphaL3, &t.uAlphaL3};
  ZeroNonFinite(c, g.line, all, "a number of this transition is out of range: set to 0");
  raw.set.gammas.push_back(std::move(t));
}

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i > 0 ? separator : "") + parts[i];
  return text;
}

// Whether the title's half-life holds two, "(58.0 M+39.6 M)".
bool SeveralHalfLives(const std::string& title)
{
  std::size_t open = title.rfind('(');
  return open != std::string::npos && title.find('+', open) != std::string::npos;
}

// What a data set's results cover, and why none are computed of it.
void CoverageNotes(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  EnsdfDataSet& set = raw.set;
  if (raw.parents > 1 || SeveralHalfLives(set.title))
    set.notes.push_back(kEnsdfNoteSeveralParents);
  bool totalOnly = false, e0 = false;
  for (const EnsdfRawG& g : raw.gs) {
    const EnsdfNumber* conv = g.conversion;
    e0 = e0 || IsPureE0(g.multipolarity);
    totalOnly =
        totalOnly || (conv[ConvCC].present && !conv[ConvK].present && !conv[ConvL].present &&
                      !conv[ConvKT].present && !conv[ConvLT].present && !conv[ConvL1].present &&
                      !conv[ConvL2].present && !conv[ConvL3].present);
  }
  if (totalOnly)
    set.notes.push_back(kEnsdfNoteTotalOnly);
  if (e0)
    set.notes.push_back(kEnsdfNoteE0);
  // Relative gamma intensities enter the results only through their
  // conversion; where the branches are normalised and no gamma converts in
  // K or L, the data set is computed and the note says so.
  bool branchesNormalised = (raw.nb.present || raw.nbbr.present) &&
                            std::any_of(set.branches.begin(), set.branches.end(),
                                        [](const EnsdfBranch& b) { return b.pEC > 0; });
  bool converted = std::any_of(set.gammas.begin(), set.gammas.end(), [](const EnsdfGamma& t) {
    return t.pGamma > 0 && (t.AlphaK > 0 || t.AlphaL1 + t.AlphaL2 + t.AlphaL3 > 0);
  });
  set.relative = c.gammasRelative && (!branchesNormalised || converted);
  std::string option = std::string("NR blank, PN record option ") + raw.pnOption;
  if (set.relative)
    set.refusal = "relative intensities without normalisation (" + option +
                  (branchesNormalised ? "; relative gammas with K or L conversion"
                                      : "; the branches not normalised by NB") +
                  "): --relative gives its results in its own units";
  else if (c.gammasRelative)
    set.notes.push_back("gamma intensities relative (" + option +
                        "): no gamma has a K or L conversion coefficient, so they enter no "
                        "result; the branches are normalised by NB");
  if (set.Z < kEnsdfFirstShellZ || set.Z > kEnsdfLastShellZ)
    set.refusal = "daughter Z " + std::to_string(set.Z) + " outside the shell data (Z " +
                  std::to_string(kEnsdfFirstShellZ) + " to " + std::to_string(kEnsdfLastShellZ) +
                  "): every result would be 0";
}

// The branch feedings T of the data set make up the decay, 100 per 100
// decays of the mode, where every E record is a branch of it (the last
// tabulated line among them): not for relative intensities, nor with
// delayed particles, nor where records were dropped beyond the table.
void FeedingSet(Context& c)
{
  const EnsdfRawSet& raw = c.raw;
  if (!raw.ecDecay || raw.set.relative || raw.delayedParticles || !c.everyRecordABranch ||
      c.feedings.size() < 2 || raw.es.size() >= static_cast<std::size_t>(kMaxEntries))
    return;
  c.raw.set.closedSets.push_back({"branch feedings", -1, 100, c.feedings});
}

// The texts the plausibility checks of the calculation's inputs give,
// gathered instead of written.
void Gather(void* into, const char*, long, const char* text)
{
  static_cast<std::vector<std::string>*>(into)->push_back(text);
}

// The ENSDF field a checked quantity came from: "pEC = -0.5 ..." is IE's.
const char* FieldOf(const std::string& text)
{
  static const struct {
    const char* quantity;
    const char* field;
  } kFields[] = {
      {"pEC ", "E record, IE"},   {"pK + ", "E record, CK, CL"}, {"pK ", "E record, CK"},
      {"pL", "E record, CL"},     {"pGamma ", "G record, RI"},   {"AlphaK ", "G record, KC"},
      {"AlphaL", "G record, LC"},
  };
  for (const auto& f : kFields)
    if (text.compare(0, std::strlen(f.quantity), f.quantity) == 0)
      return f.field;
  return "";
}

// The number a check's text gives after " = " ("pK = 1.05 is ...").
double CheckedValue(const std::string& text)
{
  std::size_t at = text.find(" = ");
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + 3, nullptr);
}

// "above 1", "below 0" for a value outside [0, limit].
std::string Beyond(double value, const char* limit)
{
  return value < 0 ? std::string("below 0") : std::string("above ") + limit;
}

// A per-decay value as per 100 decays, the ENSDF unit: "128".
std::string Per100(double value)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value * 100);
  return text;
}

// What a plausibility check of the calculation's inputs found, in the
// words of the ENSDF fields the number was made of: "pGamma = 1.28 is
// outside [0, 1]" becomes "RI x NR x BR = 128 per 100 decays, above 100".
// `form` says how the row's numbers were formed (kForm bits); texts of no
// known form are kept as they are.
std::string InEnsdfWords(const std::string& text, bool branch, unsigned char form)
{
  double v = CheckedValue(text);
  auto Starts = [&](const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
  };
  std::string perR = (form & kFormDividedByR) != 0 ? "/r" : "";
  if (branch) {
    if (Starts("pEC = "))
      return "IE x NB x BR = " + Per100(v) + " per 100 decays, " + Beyond(v, "100");
    if (Starts("pK + pL1 + pL2 + pL3 = "))
      return "CK" + perR + " + CL" + perR + " = " + EnsdfConcise(v, 0) + ", above 1";
    if (Starts("pK = "))
      return "CK" + perR + " = " + EnsdfConcise(v, 0) + ", " + Beyond(v, "1");
    for (const char* shell : {"L1", "L2", "L3"}) {
      if (Starts((std::string("p") + shell + " = ").c_str())) {
        std::string name = (form & kFormSplitCl) != 0
                               ? "the " + std::string(shell) + " part of CL" + perR
                               : "C" + std::string(shell) + perR;
        return name + " = " + EnsdfConcise(v, 0) + ", " + Beyond(v, "1");
      }
    }
    return text;
  }
  if (Starts("pGamma = "))
    return std::string((form & kFormFromTi) != 0 ? "TI x NT x BR / (1 + alpha_T)"
                                                 : "RI x NR x BR") +
           " = " + Per100(v) + " per 100 decays, " + Beyond(v, "100");
  if (Starts("AlphaK = "))
    return std::string((form & kFormKFromShare) != 0 ? "K/T x CC" : "KC") + " = " +
           EnsdfConcise(v, 0) + ", below 0";
  for (const char* shell : {"L1", "L2", "L3"}) {
    if (Starts((std::string("Alpha") + shell + " = ").c_str())) {
      std::string name = (form & kFormSplitLc) != 0 ? "the " + std::string(shell) + " part of LC"
                                                    : std::string(shell) + "C";
      return name + " = " + EnsdfConcise(v, 0) + ", below 0";
    }
  }
  return text;
}

// The sum over the branches and the empty data set, in ENSDF words.
std::string SetInEnsdfWords(const std::string& text)
{
  if (text.compare(0, 8, "the pEC ") == 0) {
    std::size_t of = text.find(" of the "), at = text.find(" add up to ");
    if (of != std::string::npos && at != std::string::npos) {
      std::string count = text.substr(of + 8, text.find(' ', of + 8) - (of + 8));
      double v = std::strtod(text.c_str() + at + 11, nullptr);
      return "the EC intensities IE x NB x BR of the " + count + " branches add up to " +
             Per100(v) + " per 100 decays, above 100";
    }
  }
  if (text.compare(0, 13, "no EC branch ") == 0)
    return "no E record makes an EC branch and no G record a transition: every result is 0";
  return text;
}

// The checks the classic reader makes of a nuclide file, on the rows made
// here, each said of the card and the field it came from, in the words of
// its fields.
void Plausibility(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  EnsdfDataSet& set = raw.set;
  static std::unique_ptr<Quantities> q(new Quantities);  // some 50 KB: one for every data set
  static int usedRows = kMaxEntries;                     // the rows the last data set left
  EnsdfClearQuantities(*q, usedRows);
  EnsdfFillQuantities(set, *q);
  usedRows = EnsdfUsedRows(*q);
  std::vector<std::string> texts;
  // row: the branch (0, 1, ...) or the gamma (-1, -2, ...) checked, or
  // kWholeSet.
  constexpr long kWholeSet = 1L << 40;
  auto Say = [&](long line, const char* record, long row) {
    for (const std::string& text : texts) {
      // Relative intensities need not be fractions of one.
      if ((set.relative && text.compare(0, 4, "pEC ") == 0) ||
          (c.gammasRelative && text.compare(0, 7, "pGamma ") == 0))
        continue;
      const char* field = record != nullptr ? record : FieldOf(text);
      std::string where = set.file + ", line " + std::to_string(line);
      if (field[0] != '\0')
        where += std::string(" (") + field + ")";
      std::string words =
          row == kWholeSet ? SetInEnsdfWords(text)
          : row >= 0       ? InEnsdfWords(text, true, c.branchForms[static_cast<std::size_t>(row)])
                     : InEnsdfWords(text, false, c.gammaForms[static_cast<std::size_t>(-row - 1)]);
      set.warnings.push_back({"ensdf-implausible", where + ": " + words});
    }
    texts.clear();
  };
  static WarnSink sink;  // records the checks' texts, writes nothing; some 25 KB to clear
  sink.record = Gather;
  sink.recordContext = &texts;
  for (int i = 0; i < q->NumEC; ++i) {
    CheckBranch(&sink, *q, i, 0);
    Say(set.branches[static_cast<std::size_t>(i)].line, nullptr, i);
  }
  for (int j = 0; j < q->NumGamma; ++j) {
    CheckTransition(&sink, *q, j, 0);
    Say(set.gammas[static_cast<std::size_t>(j)].line, nullptr, -1L - j);
  }
  if (!set.relative)
    CheckBranchSum(&sink, *q, 0);
  Say(raw.haveN ? raw.nLine : set.line, raw.haveN ? "N record" : "", kWholeSet);
  // Neither section, or no EC branch: said of the data set as the classic
  // reader says it of the file written from it.
  CheckSections(&sink, *q);
  Say(set.line, "", kWholeSet);
}

// The branches of the mode, EC and beta+, add up to 100 BR per 100 decays.
void BranchSumCheck(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  EnsdfDataSet& set = raw.set;
  if (set.relative || raw.es.empty() || !raw.ecDecay)
    return;
  double sum = 0, squares = 0;
  for (const EnsdfRawE& e : raw.es)
    AddBranchIntensity(e, &sum, &squares);
  const Scale& s = c.scales.captures;
  double factor = s.a.value * s.b.value;
  double br = raw.br.present ? raw.br.value : 1;
  double total = sum * factor, u = std::sqrt(squares) * factor;
  if (total - 100 * br > std::max(2 * u, 100 * br * kSumRounding)) {
    std::string text = "the branch intensities add up to " + EnsdfConcise(total, u) +
                       " per 100 decays (TI or IE + IB times NB x BR), above 100 BR = " +
                       EnsdfConcise(100 * br, 0);
    set.warnings.push_back(
        {"ensdf-branch-sum", set.file + ", line " +
                                 std::to_string(raw.haveN ? raw.nLine : set.line) +
                                 (raw.haveN ? " (N record)" : "") + ": " + text});
  }
}

// How the data set's intensities were made per decay, in a line.
void NormalisationText(const Scales& scales, std::string& n)
{
  n.reserve(200);
  n.append("pEC = IE x ");
  AddScale(n, scales.captures);
  n.append(" / 100; pGamma = RI x ");
  AddScale(n, scales.photons);
  n.append(" / 100, or TI x ");
  AddScale(n, scales.transitions);
  n.append(" / 100 / (1 + alpha_T) where RI is blank");
}

// The notes on the rules the rows were made by, each with the branches or
// gammas it was used for.
void RuleNotes(Context& c)
{
  EnsdfRawSet& raw = c.raw;
  std::vector<std::string>& notes = raw.set.notes;
  if (!c.captureSplitLevels.empty()) {
    char text[240];
    double q = EnsdfCaptureRatio(raw.set.parentZ);
    std::snprintf(
        text, sizeof text,
        "L capture split (CL given, not its subshells): L2/L1 = (alpha Z/2)^2 with Z %d of "
        "the parent, q = %.5f; L3 = 0 as for allowed transitions; 50 %% uncertainty on "
        "the L2 share; for the EC branches to ",
        raw.set.parentZ, q);
    notes.push_back(text + Joined(c.captureSplitLevels, ", ") + " keV");
  }
  if (!c.conversionSplits.empty())
    notes.push_back(
        "L conversion split by the L1 : L2 : L3 shares of the multipolarity (LC "
        "given, not its subshells; the shares and the rules for mixtures as in "
        "TARVELIN.TXT): for the gammas of " +
        c.conversionSplits);
  if (!c.capturePerBranch.empty())
    notes.push_back(
        "capture fractions per EC+beta+ (CK + CL + ... + CM+ = r = IE/(IE+IB)): divided by their "
        "sum for the EC branches to " +
        c.capturePerBranch);
  if (!c.capturePartialPerBranch.empty())
    notes.push_back(
        "partial capture fractions (no key with +) not above r = IE/(IE+IB): taken as per "
        "EC+beta+ and divided by r for the EC branches to " +
        c.capturePartialPerBranch);
  for (const std::string& other : c.others)
    notes.push_back(other);
}

}  // namespace

const char* const kEnsdfNoteSeveralParents =
    "several parents (P records or half-lives): the results are per decay of them all "
    "together as the data set gives them; the first P record names the parent";
const char* const kEnsdfNoteTotalOnly =
    "a gamma with a total conversion coefficient CC only (no KC, LC, K/T or L/T): its "
    "conversion makes no K or L vacancy in the results";
const char* const kEnsdfNoteE0 =
    "an E0 transition: its conversion electrons are not split into shells, so the results "
    "count no vacancy from it";

void EnsdfMakeRows(EnsdfRawSet& raw)
{
  Context c{raw, {}, {}, {}, {}, {}, {}, 0, 0, {}, {}, false, {}, {}, true};
  c.gammasRelative = !raw.nr.present && !raw.nrbr.present && raw.havePN &&
                     (raw.pnOption == '5' || raw.pnOption == '6');
  c.scales = MakeScales(c);
  NormalisationText(c.scales, raw.set.normalisation);
  raw.set.branches.reserve(raw.es.size());
  raw.set.texts.reserve(100 * (raw.es.size() + raw.gs.size()));  // about the length of a row's text
  raw.set.gammas.reserve(raw.gs.size());
  raw.set.primaries.reserve(4 * (raw.es.size() + raw.gs.size()) +
                            4);  // about as many as a row uses
  raw.set.feeds.reserve(6 * (raw.es.size() + raw.gs.size()) + 4);
  // A beta- data set is read for its gamma transitions: its E records, if
  // any, are no EC branches.
  if (raw.ecDecay)
    for (const EnsdfRawE& e : raw.es) {
      MakeBranch(c, e);
      if (e.ib.present && e.ib.value > 0) {
        EnsdfBetaPlus b;
        b.line = e.line;
        b.level = e.level;
        Normalise(e.ib, c.scales.captures, &b.intensity, &b.uIntensity);
        b.hasMeanEnergy = e.eav.present;
        b.meanEnergy = e.eav.value;
        b.uMeanEnergy = e.eav.uncertainty;
        raw.set.betaPlus.push_back(b);
      }
    }
  for (const EnsdfRawG& g : raw.gs)
    MakeGamma(c, g);
  if (c.unconverted > 0)
    AddWarning(
        "ensdf-no-conversion", c, c.firstUnconverted,
        (c.unconverted == 1 ? std::string("G record")
                            : std::to_string(c.unconverted) + " G records, this the first,") +
            " without CC, KC or LC: counted as unconverted (K and L conversion 0)");

  RuleNotes(c);
  CoverageNotes(c);
  FeedingSet(c);
  Plausibility(c);
  BranchSumCheck(c);
  EnsdfAddDecayEnergies(raw);
}
