// The text writer: per nuclide a header naming it, its Z and the files, then
// every result per 100 decays in the concise notation with a decimal point,
// in aligned columns with the energies and the classic report's row; then,
// when asked for, the uncertainty budget, the Monte Carlo check and the
// results' correlations, in fixed columns.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "outputs.h"
#include "quantity_list.h"
#include "text_format.h"
#include "text_layout.h"
#include "writers.h"

namespace table {

// The first line of every text table: the first case's name row.
bool EarlierText(const char* head, int length)
{
  return HeadBeginsWith(head, length, "Nuclide        ");
}

namespace {

using unc::Budget;
using unc::BudgetTerm;
using unc::InputRef;
using unc::kBudgetTextCoverage;
using unc::kNumResults;
using unc::LeadingTerms;
using unc::McResult;
using unc::MonteCarlo;
using unc::ResultBudget;

constexpr double kPer100 = 100.0;
constexpr std::size_t kNumber = 64;    // > any %.*g of a double with its sign and exponent
constexpr std::size_t kRunLine = 256;  // > the Monte Carlo section's run lines with their numbers
constexpr int kMeasured = TextLayout::kMeasured;

std::string Printf(const char* format, double value)
{
  char text[kNumber];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A number for the uncertainty sections: four significant digits, as "-"
// where there is none to give.
std::string Short(double value)
{
  return std::isnan(value) ? std::string("-") : Printf("%.4g", value);
}

std::string Ratio(double value)
{
  return std::isnan(value) ? std::string("-") : Printf("%.3f", value);
}

std::string Percent(double share)
{
  if (share > 0.0 && share < 0.0005)
    return "< 0.1 %";  // not 0.0 %: some trials did leave the range
  return Printf("%.1f %%", share * 100.0);
}

// The groups of correlated inputs of one result: u with the correlations,
// then each group's part of its variance and the members' shares.
void AppendGroups(TextLayout& layout, const Budget& budget, const ResultBudget& result)
{
  if (result.groups.empty())
    return;
  const double variance = result.correlatedUncertainty * result.correlatedUncertainty;
  layout.Row({"", "with correlated inputs u " + Short(result.correlatedUncertainty * kPer100)});
  for (const unc::GroupTerm& part : result.groups) {
    const unc::InputGroup& group = budget.groups[static_cast<std::size_t>(part.group)];
    layout.Row({"", group.name, "", "", Percent(part.contribution / variance)});
    for (std::size_t i = 0; i < group.members.size(); ++i)
      if (part.members[i] != 0.0)
        layout.Row({"", "  " + budget.inputs[static_cast<std::size_t>(group.members[i])].name, "",
                    "", Percent(part.members[i] / variance)});
  }
}

// Per 100 decays: for each result its budget uncertainty against the
// closed form, then the inputs that make up 99 % of its variance; the
// result's name at 0, its inputs from 10, in columns at 24, 42 and 60.
void AppendBudget(std::string& out, const Budget& budget, const Batch& batch)
{
  out +=
      "\nUncertainty budget (first order, every input independent), per 100 decays:\n"
      "u from the sum of the contributions (c u(x))^2 beside the closed form's u,\n"
      "then the inputs that make up 99 % of the variance; c = dy/dx per decay.\n"
      "Where inputs are correlated, u with the correlations follows, then each group\n"
      "of correlated inputs with its part of that variance and its members' shares\n"
      "s_i = c_i (C c)_i, which add up to the group's part and may be negative.\n";
  TextLayout layout({0, 10, 24, 42, 60});
  std::string none;
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& result = budget.results[r];
    if (result.terms.empty() && result.uncertainty == 0.0) {
      none += none.empty() ? "" : ", ";
      none += unc::kResults[r].name;
      continue;
    }
    std::string sums = "u " + Short(result.budgetUncertainty * kPer100) + ", closed form " +
                       Short(result.uncertainty * kPer100);
    if (result.uncertainty > 0.0)
      sums += ", ratio " + Printf("%.3f", result.budgetUncertainty / result.uncertainty);
    if (result.differs)
      sums += "  differs by more than 1 %";
    layout.Blank();
    layout.Row({unc::kResults[r].name, sums});
    const int lead = LeadingTerms(result, kBudgetTextCoverage);
    for (int i = 0; i < lead; ++i) {
      const BudgetTerm& term = result.terms[static_cast<std::size_t>(i)];
      const InputRef& input = budget.inputs[static_cast<std::size_t>(term.input)];
      layout.Row({"", input.name, "c " + Printf("%.6g", term.sensitivity),
                  "c u(x) " + Short(std::sqrt(term.contribution) * kPer100), Percent(term.share)});
    }
    AppendGroups(layout, budget, result);
  }
  layout.AppendTo(out);
  if (!none.empty())
    out += "\nNo uncertainty from any input: " + none + "\n";
}

// Per 100 decays: the run (N, seed, threads, draws outside their range),
// then per result mean, standard deviation, interval, the two ratios and
// the flags, in columns at 10, 22, 34, 60, 71 and 82.
void AppendMonteCarlo(std::string& out, const Budget& budget, const MonteCarlo& mc,
                      const Batch& batch)
{
  char line[kRunLine];
  std::snprintf(
      line, sizeof line,
      "\nMonte Carlo check (GUM Supplement 1), per 100 decays: N = %llu trials%s,\n"
      "seed %llu, %d thread%s; every input drawn from a normal distribution, not truncated.\n",
      static_cast<unsigned long long>(mc.trials),
      mc.stable ? "" : " (not stable to two digits at the limit)",
      static_cast<unsigned long long>(mc.seed), mc.threads, mc.threads == 1 ? "" : "s");
  out += line;
  out += "Trials with an input outside its physical range: " +
         Percent(static_cast<double>(mc.trialsOutside) / static_cast<double>(mc.trials));
  std::string inputs;
  for (std::size_t k = 0; k < mc.outsideByInput.size(); ++k)
    if (mc.outsideByInput[k] > 0) {
      inputs += inputs.empty() ? " (" : ", ";
      inputs += budget.inputs[k].name + " " +
                Percent(static_cast<double>(mc.outsideByInput[k]) / static_cast<double>(mc.trials));
    }
  out += inputs.empty() ? "\n" : inputs + ")\n";
  out +=
      "Flags: sd (sd against the closed form beyond 5 %), budget (against the\n"
      "budget's u beyond 5 %), mean (mean off the value by more than 0.1 sd).\n\n";
  TextLayout layout({0, 10, 22, 34, 60, 71, 82});
  layout.Row({"quantity", "mean", "sd", "95 % interval", "sd/closed", "sd/budget", "flags"});
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const McResult& result = mc.results[r];
    std::string flags;
    if (result.sdFlag)
      flags += "sd ";
    if (result.sdBudgetFlag)
      flags += "budget ";
    if (result.meanFlag)
      flags += "mean ";
    layout.Row({unc::kResults[r].name, Short(result.mean * kPer100), Short(result.sd * kPer100),
                "[" + Short(result.low * kPer100) + ", " + Short(result.high * kPer100) + "]",
                Ratio(result.sdRatio), Ratio(result.sdRatioBudget), flags});
  }
  layout.AppendTo(out);
}

// The radiation list, per 100 decays: a line's energy with its
// uncertainty, an Auger group's range; the energy each row carries.
void AppendRadiations(std::string& out, const Case& c, const Batch& batch)
{
  out += std::string(c.relative ? "\nRadiations, in the data set's relative units"
                                : "\nRadiations, per 100 decays") +
         " (first order, each row from its own inputs taken as\n"
         "independent; binding energies " +
         (batch.bindingEnergies.empty() ? std::string("not found") : batch.bindingEnergies) +
         "):\n\n";
  TextLayout layout({kMeasured, kMeasured, kMeasured, kMeasured, kMeasured});
  layout.Row({"type", "label", "energy/keV", "per 100 decays", "keV per 100 decays"});
  for (const Radiation& r : c.radiations) {
    std::string energy;
    if (r.hasEnergy)
      energy = r.uEnergy > 0 ? Concise(r.energy, r.uEnergy) : Kev(r.energy);
    else if (r.hasRange)
      energy = Kev(r.low) + "-" + Kev(r.high);
    layout.Row({r.type, r.label, energy, Concise(r.intensity * kPer100, r.uIntensity * kPer100),
                r.hasEnergy ? Concise(r.energyPerDecay * kPer100, r.uEnergyPerDecay * kPer100)
                            : std::string()});
  }
  layout.AppendTo(out);
}

// The energy balance, keV per 100 decays: each type's part, the
// relaxation with its parts, the sum against the decay energy.
void AppendBalance(std::string& out, const Case& c)
{
  const EnergyBalance& b = *c.balance;
  static const char* const kShown[] = {
      "gamma rays",
      "conversion electrons",
      "beta+",
      "annihilation photons",
      "neutrinos",
      "atomic relaxation (vacancies x binding energy)",
      "  of it in the K and L X-ray lines",
      "  in the K Auger groups (at the middle of their ranges)",
      "  rest: M and outer shells, L Auger, not resolved into lines",
  };
  static_assert(
      sizeof kShown / sizeof kShown[0] == sizeof kBalanceTermNames / sizeof kBalanceTermNames[0],
      "a text for each term");
  out += "\nEnergy balance, keV per 100 decays (first order through the inputs):\n\n";
  TextLayout layout({kMeasured, kMeasured});
  for (std::size_t i = 0; i < b.terms.size(); ++i) {
    const BalanceTerm& t = b.terms[i];
    // A type the decay does not have is 0, not "0(0)".
    layout.Row({kShown[i], t.value == 0 && t.uncertainty == 0
                               ? std::string("0")
                               : Concise(t.value * kPer100, t.uncertainty * kPer100)});
  }
  if (b.computed) {
    layout.Row({"sum", Concise(b.sum * kPer100, b.uSum * kPer100)});
    layout.Row({"decay energy (Q + E_parent) x BR",
                Concise(b.effective * kPer100, b.uEffective * kPer100)});
    layout.Row({"missing", Concise(b.missing * kPer100, b.uMissing * kPer100)});
    layout.Row({"ratio sum / decay energy", Concise(b.ratio, b.uRatio)});
  }
  layout.AppendTo(out);
  if (!b.computed)
    out += "No balance: " + b.why + ".\n";
  else if (b.delayedParticles)
    out += "Delayed particles: their energy is in no record read, so the balance stays open.\n";
  else
    out += b.open ? "The balance is open: more missing than 2 uncertainties and 1 %.\n"
                  : "The balance closes within 2 uncertainties or 1 %.\n";
}

// Control characters of a name or path would break the layout.
std::string Printable(const std::string& text)
{
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return out;
}

// An identity the file does not give is shown as "(unknown)", not blank.
std::string Shown(const std::string& text)
{
  return text.empty() ? std::string("(unknown)") : Printable(text);
}

// Which uncertainty the results table gives in parentheses: that of CSV's
// and JSON's "uncertainty" where the case has its budget, said so because
// it differs from the classic report's closed form.
const char* UncertaintyLine(const Case& c, const Batch& batch)
{
  if (!c.budget)
    return "Uncertainty    the classic report's closed form\n";
  return batch.independent
             ? "Uncertainty    first order through the full sensitivities, every input\n"
               "               independent (--independent); the classic report's closed\n"
               "               form is the CSV and JSON uncertainty_classic\n"
             : "Uncertainty    first order through the full sensitivities with the input\n"
               "               covariance; the classic report's closed form is the CSV\n"
               "               and JSON uncertainty_classic\n";
}

// The results the correlation block shows where --quantities chooses none:
// the K X-ray lines and their total, the L groups and theirs, the K Auger
// groups and their total and the L Auger total.
const char* const kMainCorrelated[] = {
    "pKAlpha1", "pKAlpha2", "pKBeta1", "pKBeta2", "pXK",  "pXLAlpha", "pXLBeta", "pXLGamma",
    "pXLEta",   "pXLl",     "pXL",     "pKLL",    "pKLX", "pKXY",     "pEAK",    "pEAL"};
constexpr int kCorrelationName = 14;  // where the first column of numbers starts
constexpr int kCorrelationCell = 7;   // "-0.999" and a space

// The results the block shows: those of --quantities, else the main ones.
std::vector<int> CorrelatedShown(const Batch& batch)
{
  std::vector<int> shown;
  if (!batch.quantities.empty()) {
    for (int r = 0; r < kNumResults; ++r)
      if (batch.Selected(static_cast<std::size_t>(r)))
        shown.push_back(r);
    return shown;
  }
  for (const char* name : kMainCorrelated)
    for (int r = 0; r < kNumResults; ++r)
      if (std::strcmp(unc::kResults[r].name, name) == 0)
        shown.push_back(r);
  return shown;
}

// One lower triangle of `matrix` (kNumResults^2): a row per result,
// numbered, its correlations with those before it and itself to three
// decimals, "-" where a result has no uncertainty.
void AppendTriangle(std::string& out, const std::vector<double>& matrix,
                    const std::vector<int>& shown)
{
  std::vector<int> starts{0};
  for (std::size_t k = 0; k < shown.size(); ++k)
    starts.push_back(kCorrelationName + kCorrelationCell * static_cast<int>(k));
  TextLayout layout(starts);
  std::vector<std::string> head{""};
  for (std::size_t k = 0; k < shown.size(); ++k)
    head.push_back(Printf("%6.0f", static_cast<double>(k + 1)));
  layout.Row(head);
  const std::size_t n = static_cast<std::size_t>(kNumResults);
  for (std::size_t a = 0; a < shown.size(); ++a) {
    std::vector<std::string> cells{Printf("%2.0f ", static_cast<double>(a + 1)) +
                                   unc::kResults[shown[a]].name};
    for (std::size_t b = 0; b <= a; ++b) {
      const double r =
          matrix[static_cast<std::size_t>(shown[a]) * n + static_cast<std::size_t>(shown[b])];
      cells.push_back(std::isnan(r) ? std::string("     -") : Printf("%6.3f", r));
    }
    layout.Row(cells);
  }
  layout.AppendTo(out);
}

// The correlations of the results shown, first order; with --mc the
// trials' sample correlations below them.
void AppendCorrelations(std::string& out, const Case& c, const Batch& batch)
{
  const std::vector<int> shown = CorrelatedShown(batch);
  out += batch.independent
             ? "\nCorrelations of the results (first order, every input independent):\n"
             : "\nCorrelations of the results (first order, with the correlated inputs):\n";
  AppendTriangle(out, c.correlations, shown);
  if (!c.monteCarlo || c.monteCarlo->correlations.empty())
    return;
  char line[kRunLine];
  std::snprintf(line, sizeof line,
                "\nSample correlations of the Monte Carlo trials (N = %llu; the noise of r\n"
                "is about (1 - r^2)/sqrt(N)):\n",
                static_cast<unsigned long long>(c.monteCarlo->trials));
  out += line;
  AppendTriangle(out, c.monteCarlo->correlations, shown);
}

class TextWriter : public Writer {
 public:
  explicit TextWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override { batch_ = batch; }

  void Write(const Case& c) override
  {
    if (written_++ > 0)
      std::fputs("\n\n", out_);
    const Quantities& q = *c.q;
    std::fprintf(out_, "Nuclide        %s\n", Printable(c.name).c_str());
    std::fprintf(out_, "Parent         %s\n", Shown(c.parent).c_str());
    std::fprintf(out_, "Daughter       %s\n", Shown(c.daughter).c_str());
    std::fprintf(out_, "Z (daughter)   %d\n", q.Z);
    std::fprintf(out_, "Decay mode     %s\n", Shown(c.mode).c_str());
    std::fprintf(out_, "Title          %s\n", Shown(c.title).c_str());
    std::fprintf(out_, "Nuclide data   %s\n", Printable(c.source).c_str());
    std::fprintf(out_, "Index in file  %d\n", c.index);
    std::fprintf(out_, "Shell data     %s\n", Printable(batch_.shellData).c_str());
    std::fprintf(
        out_, "Line energies  %s\n",
        batch_.lineEnergies.empty() ? "(none found)" : Printable(batch_.lineEnergies).c_str());
    std::fputs(c.relative
                   ? "Units          relative: the data set's own units, energies in keV\n"
                   : "Units          vacancies and emissions per 100 decays, energies in keV\n",
               out_);
    std::fputs(UncertaintyLine(c, batch_), out_);
    for (const std::string& note : c.notes)
      std::fprintf(out_, "Note           %s\n", Printable(note).c_str());
    for (const std::string& warning : c.warnings)
      std::fprintf(out_, "%s\n", Printable(warning).c_str());
    std::fputc('\n', out_);

    // The results, a blank line before each stage's, in columns as wide as
    // their widest cell.
    TextLayout layout({kMeasured, kMeasured, kMeasured, kMeasured, kMeasured});
    layout.Row({"quantity", "per 100 decays", "energy", "range", "report row"});
    const QuantitySpan results = Results();
    int stage = -1;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const Result& r = results[i];
      if (r.stage != stage)
        layout.Blank();
      stage = r.stage;
      const Energy& e = c.energies[i];
      std::string range;
      if (e.known && e.low != e.high)
        range = Kev(e.low) + "-" + Kev(e.high);
      layout.Row({r.name,
                  Concise(q.*r.value * kPer100, BestUncertainty(c, i, q.*r.uncertainty) * kPer100),
                  e.known && e.hasMean ? Kev(e.mean) : (e.known ? "-" : ""), range, r.reportLabel});
    }
    std::string table;  // written at once
    layout.AppendTo(table);
    if (c.budget && batch_.budget)
      AppendBudget(table, *c.budget, batch_);
    if (c.monteCarlo)
      AppendMonteCarlo(table, *c.budget, *c.monteCarlo, batch_);
    if (batch_.correlations && !c.correlations.empty())
      AppendCorrelations(table, c, batch_);
    if (batch_.radiations)
      AppendRadiations(table, c, batch_);
    if (c.balance)
      AppendBalance(table, c);
    std::fwrite(table.data(), 1, table.size(), out_);
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  FILE* out_;
  Batch batch_;
  int written_ = 0;
};

}  // namespace

std::unique_ptr<Writer> MakeTextWriter(FILE* out) { return std::make_unique<TextWriter>(out); }

}  // namespace table
