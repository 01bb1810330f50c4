// From the records of one data set to the branch and transition rows of
// the calculation: normalisation to per decay, the capture fractions and
// conversion coefficients, the L-subshell splits where only L totals are
// given, and a warning wherever data are missing or had to be taken on a
// rule. Every uncertainty is carried to first order, the inputs taken as
// independent, as in the calculation itself.
#include <cmath>
#include <cstdio>
#include <string>

#include "ensdf_local.h"
#include "quadrature.h"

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
  std::string conversionSplits;                 // the gammas whose LC was split, "; " between
  std::vector<std::string> others;              // further rules used, one text each
};

void Warn(const char* kind, Context& c, long line, const std::string& text)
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
  if (!raw.haveN && !raw.havePN)
    Warn("ensdf-no-n-record", c, raw.set.line,
         "no N record: NR, NT, BR and NB taken as 1, so the relative intensities are taken as per "
         "100 decays");
  return s;
}

const EnsdfNumber* Given(const EnsdfNumber* all, int index)
{
  return all[index].present ? &all[index] : nullptr;
}

// The capture fractions of an EC+beta+ branch are fractions of the capture
// alone (CK + CL + ... = 1), and pEC is the capture intensity IE alone.
// A data set that gave them per EC+beta+ shows it by their sum, IE/(IE+IB)
// instead of 1: then they are rescaled by (IE+IB)/IE.
void CheckCaptureSum(Context& c, const EnsdfRawE& e, EnsdfNumber* capture)
{
  if (!capture[CapK].present || !capture[CapL].present || !capture[CapM].present)
    return;  // without the outer shells the sum says nothing
  double sum = 0, squares = 0;
  for (int i = CapK; i <= CapP; ++i) {
    if (capture[i].present) {
      sum += capture[i].value;
      squares += capture[i].uncertainty * capture[i].uncertainty;
    }
  }
  double tolerance = 3 * std::sqrt(squares) + 0.001;
  if (std::fabs(sum - 1) <= tolerance)
    return;
  char text[240];
  if (e.ie.present && e.ib.present && e.ie.value > 0 && e.ib.value > 0) {
    double perCapture = e.ie.value / (e.ie.value + e.ib.value);
    if (std::fabs(sum - perCapture) <= tolerance) {
      double factor = 1 / perCapture;
      for (int i = 0; i < CaptureNames; ++i) {
        capture[i].value *= factor;
        capture[i].uncertainty *= factor;
      }
      std::snprintf(text, sizeof text,
                    "capture fractions sum to %.5g = IE/(IE+IB): taken as per EC+beta+ and "
                    "rescaled by (IE+IB)/IE = %.6g to per EC",
                    sum, factor);
      Warn("ensdf-capture-sum", c, e.line, text);
      return;
    }
  }
  std::snprintf(text, sizeof text, "capture fractions sum to %.5g, not 1: used as given", sum);
  Warn("ensdf-capture-sum", c, e.line, text);
}

bool Finite(double x) { return std::isfinite(x); }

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

void MakeBranch(Context& c, const EnsdfRawE& e)
{
  EnsdfRawSet& raw = c.raw;
  std::string level = e.level.empty() ? std::string("unplaced") : e.level;
  std::string& origin = raw.set.texts;
  std::size_t originAt = origin.size();
  Add(origin, "line ", std::to_string(e.line), ", EC to ", level, " keV: ");
  EnsdfNumber intensity;
  if (e.ie.present) {
    intensity = e.ie;
    Add(origin, "IE ", Text(e.ie));
  } else if (e.ti.present && e.ib.present) {
    intensity = e.ti;
    intensity.value = e.ti.value - e.ib.value;
    intensity.uncertainty = std::hypot(e.ti.uncertainty, e.ib.uncertainty);
    Add(origin, "(TI ", Text(e.ti), " - IB ", Text(e.ib), ")");
    Other(c, "IE blank: the EC intensity is TI - IB (beta+ makes no vacancy)");
  } else if (e.ti.present) {
    intensity = e.ti;
    Add(origin, "TI ", Text(e.ti));
    Other(c, "IE and IB blank: TI taken as the EC intensity");
  } else if (e.ib.present) {
    origin.resize(originAt);
    Other(c, "an E record with IB only (beta+, no capture) makes no EC branch");
    return;
  } else {
    origin.resize(originAt);
    Warn("ensdf-no-intensity", c, e.line, "E record with neither IE nor TI: no EC branch");
    return;
  }
  if (e.ie.present && e.ib.present)
    Other(c,
          "EC+beta+ branches: pEC is IE alone; the capture fractions are per EC and beta+ "
          "makes no vacancy");
  EnsdfBranch b;
  b.line = e.line;
  b.level = e.level;
  Normalise(intensity, c.scales.captures, &b.pEC, &b.upEC);

  EnsdfNumber capture[CaptureNames];
  for (int i = 0; i < CaptureNames; ++i)
    capture[i] = e.capture[i];
  CheckCaptureSum(c, e, capture);

  if (const EnsdfNumber* ck = Given(capture, CapK)) {
    b.pK = ck->value;
    b.upK = ck->uncertainty;
    Add(origin, "; CK ", Text(*ck));
  } else {
    Warn("ensdf-no-ck", c, e.line, "no CK: K capture counted as 0");
    origin += "; no CK";
  }

  const EnsdfNumber* const sub[3] = {Given(capture, CapL1), Given(capture, CapL2),
                                     Given(capture, CapL3)};
  double* const values[3] = {&b.pL1, &b.pL2, &b.pL3};
  double* const uncertainties[3] = {&b.upL1, &b.upL2, &b.upL3};
  const EnsdfNumber* cl = Given(capture, CapL);
  int subshells = 0;
  if (Subshells(sub, cl != nullptr, values, uncertainties, &subshells)) {
    origin += "; CL1, CL2, CL3 as given";
    if (subshells < 3)
      Warn("ensdf-partial-subshells", c, e.line,
           "only some of CL1, CL2, CL3 given and no CL: the others counted as 0");
  } else if (cl != nullptr) {
    if (subshells > 0)
      Warn("ensdf-partial-subshells", c, e.line,
           "only some of CL1, CL2, CL3 given: not used, CL split by the L capture rule");
    double q = EnsdfCaptureRatio(raw.set.parentZ);
    b.pL1 = cl->value / (1 + q);
    b.upL1 = cl->uncertainty / (1 + q);
    b.pL2 = cl->value * q / (1 + q);
    b.upL2 = Quadrature({cl->uncertainty * q / (1 + q), 0.5 * b.pL2});
    Add(origin, "; CL ", Text(*cl), " split by the capture rule");
    c.captureSplitLevels.push_back(level);
    if (e.forbiddenness[0] != ' ' && e.forbiddenness[0] != '\0')
      Warn("ensdf-forbidden-split", c, e.line,
           std::string("branch of forbiddenness \"") + e.forbiddenness +
               "\": the L capture split of allowed transitions used, though L3 capture is not "
               "negligible there");
  } else {
    Warn("ensdf-no-cl", c, e.line, "no CL: L capture counted as 0");
    origin += "; no CL";
  }
  b.origin = {originAt, origin.size() - originAt};
  double* all[] = {&b.pEC,  &b.upEC, &b.pK,   &b.upK, &b.pL1,
                   &b.upL1, &b.pL2,  &b.upL2, &b.pL3, &b.upL3};
  for (double* x : all) {
    if (!Finite(*x)) {
      Warn("ensdf-out-of-range", c, e.line, "a number of this branch is out of range: set to 0");
      *x = 0;
    }
  }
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

void MakeGamma(Context& c, const EnsdfRawG& g)
{
  EnsdfRawSet& raw = c.raw;
  EnsdfGamma t;
  t.line = g.line;
  t.multipolarity = g.multipolarity;
  const char* energy = g.energy.present ? Text(g.energy) : "?";
  std::string& origin = raw.set.texts;
  std::size_t originAt = origin.size();
  Add(origin, "line ", std::to_string(g.line), ", ", energy, " keV",
      g.multipolarity.empty() ? "" : " ", g.multipolarity, ": ");
  if (g.energy.present) {
    t.Energy = g.energy.value;
    t.uEnergy = g.energy.uncertainty;
  } else {
    Warn("ensdf-no-energy", c, g.line, "G record without its energy: 0 written");
  }
  const EnsdfNumber* conv = g.conversion;
  // The total conversion coefficient: CC, or else the sum of the shells given.
  EnsdfNumber total = conv[ConvCC];
  if (!total.present) {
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
  }
  if (g.ri.present) {
    Normalise(g.ri, c.scales.photons, &t.pGamma, &t.upGamma);
    Add(origin, "RI ", Text(g.ri));
  } else if (g.ti.present && IsPureE0(g.multipolarity)) {
    Warn("ensdf-e0", c, g.line,
         "E0 transition: its conversion electrons (TI) are not split into shells here; "
         "no vacancies counted from it");
    origin += "E0, no photons";
  } else if (g.ti.present) {
    double transitions = 0, uTransitions = 0;
    Normalise(g.ti, c.scales.transitions, &transitions, &uTransitions);
    double a = total.present ? total.value : 0, ua = total.present ? total.uncertainty : 0;
    t.pGamma = transitions / (1 + a);
    t.upGamma = Quadrature({uTransitions / (1 + a), transitions * ua / ((1 + a) * (1 + a))});
    Add(origin, "TI ", Text(g.ti), " / (1 + alpha_T)");
    Other(c,
          "RI blank: the gamma rays are TI/(1 + alpha_T), alpha_T = CC or the sum of the shell "
          "coefficients given");
    if (!total.present)
      Warn("ensdf-ti-as-gamma", c, g.line,
           "RI blank and no conversion coefficient: all of TI taken as gamma rays");
  } else {
    Warn("ensdf-no-intensity", c, g.line,
         "G record with neither RI nor TI: the transition counts for nothing");
    origin += "no RI or TI";
  }

  const EnsdfNumber* kc = Given(conv, ConvK);
  const EnsdfNumber* lc = Given(conv, ConvL);
  const EnsdfNumber* const sub[3] = {Given(conv, ConvL1), Given(conv, ConvL2), Given(conv, ConvL3)};
  int subshells = (sub[0] != nullptr) + (sub[1] != nullptr) + (sub[2] != nullptr);
  if (kc == nullptr && lc == nullptr && subshells == 0) {
    if (conv[ConvCC].present)
      Warn("ensdf-no-shell-split", c, g.line,
           "CC " + EnsdfShown(conv[ConvCC]) +
               " without KC and LC (no shell split): K and L conversion counted as 0");
    else
      Warn("ensdf-no-conversion", c, g.line,
           "no conversion coefficients: K and L conversion counted as 0");
    origin += "; no KC or LC";
  } else {
    if (kc != nullptr) {
      t.AlphaK = kc->value;
      t.uAlphaK = kc->uncertainty;
      Add(origin, "; KC ", Text(*kc));
    } else {
      Warn("ensdf-no-kc", c, g.line, "no KC: K conversion counted as 0");
      origin += "; no KC";
    }
    double* const values[3] = {&t.AlphaL1, &t.AlphaL2, &t.AlphaL3};
    double* const uncertainties[3] = {&t.uAlphaL1, &t.uAlphaL2, &t.uAlphaL3};
    if (Subshells(sub, lc != nullptr, values, uncertainties, &subshells)) {
      origin += "; L1C, L2C, L3C as given";
      if (subshells < 3)
        Warn("ensdf-partial-subshells", c, g.line,
             "only some of L1C, L2C, L3C given and no LC: the others counted as 0");
    } else if (lc != nullptr) {
      if (subshells > 0)
        Warn("ensdf-partial-subshells", c, g.line,
             "only some of L1C, L2C, L3C given: not used, LC split by multipolarity");
      Add(origin, "; LC ", Text(*lc), " split as ");
      std::string warning;
      EnsdfShares shares =
          EnsdfConversionShares(g.multipolarity, conv[ConvMR], raw.set.Z, &origin, &warning);
      if (!warning.empty())
        Warn("ensdf-multipolarity", c, g.line, warning);
      for (int i = 0; i < 3; ++i) {
        *values[i] = lc->value * shares.s[i];
        *uncertainties[i] = Quadrature({lc->uncertainty * shares.s[i], lc->value * shares.u[i]});
      }
      Add(c.conversionSplits, c.conversionSplits.empty() ? "" : "; ", energy, " keV ",
          g.multipolarity.empty() ? "(no multipolarity)" : g.multipolarity.c_str());
      if (conv[ConvMR].present)
        Add(c.conversionSplits, " MR ", Text(conv[ConvMR]));
    } else {
      Warn("ensdf-no-lc", c, g.line, "no LC: L conversion counted as 0");
      origin += "; no LC";
    }
  }
  t.origin = {originAt, origin.size() - originAt};
  double* all[] = {&t.Energy,  &t.uEnergy,  &t.pGamma,  &t.upGamma,  &t.AlphaK,  &t.uAlphaK,
                   &t.AlphaL1, &t.uAlphaL1, &t.AlphaL2, &t.uAlphaL2, &t.AlphaL3, &t.uAlphaL3};
  for (double* x : all) {
    if (!Finite(*x)) {
      Warn("ensdf-out-of-range", c, g.line,
           "a number of this transition is out of range: set to 0");
      *x = 0;
    }
  }
  raw.set.gammas.push_back(std::move(t));
}

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i > 0 ? separator : "") + parts[i];
  return text;
}

}  // namespace

void EnsdfMakeRows(EnsdfRawSet& raw)
{
  Context c{raw, {}, {}, {}, {}};
  c.scales = MakeScales(c);
  std::string& n = raw.set.normalisation;
  n.reserve(200);
  n.append("pEC = IE x ");
  AddScale(n, c.scales.captures);
  n.append(" / 100; pGamma = RI x ");
  AddScale(n, c.scales.photons);
  n.append(" / 100, or TI x ");
  AddScale(n, c.scales.transitions);
  n.append(" / 100 / (1 + alpha_T) where RI is blank");
  raw.set.branches.reserve(raw.es.size());
  raw.set.texts.reserve(100 * (raw.es.size() + raw.gs.size()));  // about the length of a row's text
  raw.set.gammas.reserve(raw.gs.size());
  for (const EnsdfRawE& e : raw.es)
    MakeBranch(c, e);
  for (const EnsdfRawG& g : raw.gs)
    MakeGamma(c, g);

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
  for (const std::string& other : c.others)
    notes.push_back(other);
}
