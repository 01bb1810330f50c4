// The CSV writer: a header row, then one row per case and result, keyed by
// (file, index, quantity), with the case's identity, the value and its
// uncertainties per decay and the energy of the result in keV, every
// number in full precision; nothing else, so that any CSV reader takes it
// as it is. With --budget or --mc the table asked for takes the results
// table's place, keyed by nuclide and quantity, so that a file is still one
// table; likewise --correlations, keyed by file, index and the two
// quantities. The columns are an interface (the headers here, tarvelin-table(1)).
#include <cmath>
#include <cstring>
#include <vector>

#include "budget_groups.h"
#include "outputs.h"
#include "quantity_list.h"
#include "text_format.h"
#include "writers.h"

namespace table {

const char kBudgetCsvHeader[] =
    "nuclide,quantity,input,sensitivity,contribution,share,uncertainty,budget_uncertainty,differs,"
    "group,group_share,correlated_uncertainty\n";
const char kRadiationsCsvHeader[] =
    "file,index,nuclide,type,label,energy,energy_uncertainty,energy_low,energy_high,intensity,"
    "intensity_uncertainty,energy_per_decay,energy_per_decay_uncertainty,unit\n";
const char kBalanceCsvHeader[] = "file,index,nuclide,term,value,uncertainty,unit,note\n";
const char kCorrelationsCsvHeader[] = "file,index,quantity_a,quantity_b,correlation\n";
const char kMonteCarloCsvHeader[] =
    "nuclide,quantity,value,uncertainty,budget_uncertainty,mc_mean,mc_sd,low95,high95,sd_ratio,"
    "sd_ratio_budget,sd_flag,sd_budget_flag,mean_flag,trials,seed,trials_outside\n";

// A CSV table of this program begins with the first columns of one of its
// headers: the results table by file and index, the budget and Monte Carlo
// tables (and the results table of earlier releases) by nuclide. A header
// that gains columns further on still begins so.
bool EarlierCsv(const char* head, int length)
{
  return HeadBeginsWith(head, length, "file,index,quantity,") ||
         HeadBeginsWith(head, length, "file,index,quantity_a,") ||
         HeadBeginsWith(head, length, "file,index,nuclide,type,") ||
         HeadBeginsWith(head, length, "file,index,nuclide,term,") ||
         HeadBeginsWith(head, length, "nuclide,quantity,");
}

namespace {

using unc::Budget;
using unc::BudgetTerm;
using unc::kNumResults;
using unc::McResult;
using unc::MonteCarlo;
using unc::ResultBudget;

const char kCsvHeader[] =
    "file,index,quantity,parent,daughter,Z,mode,title,value,uncertainty,uncertainty_classic,unit,"
    "energy,energy_low,energy_high,shell_data,line_energies\n";

const char* Flag(bool flag) { return flag ? "1" : "0"; }

// The budget table, per decay: a row per result and input, in the order of
// their contributions, with the input's group of correlated inputs and its
// share of the variance with the correlations; then a row per group with
// its part of that variance, the input fields empty; one row with empty
// input fields for a result that no input contributes to.
void AppendBudget(std::string& out, const std::string& nuclide, const Budget& budget,
                  const Batch& batch)
{
  const BudgetGroups groups(budget);
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& result = budget.results[r];
    const std::string closed = "," + FullNumber(result.uncertainty) + "," +
                               FullNumber(result.budgetUncertainty) + "," + Flag(result.differs) +
                               ",";
    const std::string correlated = "," + FullNumber(result.correlatedUncertainty) + "\n";
    const std::string head = nuclide + "," + unc::kResults[r].name + ",";
    if (result.terms.empty())
      out += head + ",,," + closed + "," + correlated;
    for (const BudgetTerm& term : result.terms) {
      const int group = groups.GroupOf(term.input);
      out += head + CsvField(budget.inputs[static_cast<std::size_t>(term.input)].name) + "," +
             FullNumber(term.sensitivity) + "," + FullNumber(term.contribution) + "," +
             FullNumber(term.share) + closed +
             (group == kNoGroup ? std::string()
                                : CsvField(budget.groups[static_cast<std::size_t>(group)].name)) +
             "," + FullNumber(groups.Share(result, term)) + correlated;
    }
    for (const unc::GroupTerm& part : result.groups)
      out += head + ",," + FullNumber(part.contribution) + "," + closed +
             CsvField(budget.groups[static_cast<std::size_t>(part.group)].name) + "," + correlated;
  }
}

// The Monte Carlo table, per decay: a row per result with the closed form
// beside the check, and the run's numbers on every row.
void AppendMonteCarlo(std::string& out, const std::string& nuclide, const Budget& budget,
                      const MonteCarlo& mc, const Batch& batch)
{
  const std::string run = "," + std::to_string(mc.trials) + "," + std::to_string(mc.seed) + "," +
                          std::to_string(mc.trialsOutside) + "\n";
  auto optional = [](double value) {
    return std::isnan(value) ? std::string() : FullNumber(value);
  };
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& first = budget.results[r];
    const McResult& result = mc.results[r];
    out += nuclide + "," + unc::kResults[r].name + "," + FullNumber(first.value) + "," +
           FullNumber(first.uncertainty) + "," + FullNumber(first.correlatedUncertainty) + "," +
           FullNumber(result.mean) + "," + FullNumber(result.sd) + "," + FullNumber(result.low) +
           "," + FullNumber(result.high) + "," + optional(result.sdRatio) + "," +
           optional(result.sdRatioBudget) + "," + Flag(result.sdFlag) + "," +
           Flag(result.sdBudgetFlag) + "," + Flag(result.meanFlag) + run;
  }
}

// The correlations, per decay: a row per pair of results selected, both
// orders and the diagonal, so that the table pivots into the matrix; the
// correlation empty where either result has no uncertainty.
void AppendCorrelations(std::string& out, const Case& c, const Batch& batch)
{
  const std::string key = CsvField(c.source) + "," + std::to_string(c.index) + ",";
  const std::size_t n = static_cast<std::size_t>(kNumResults);
  for (std::size_t a = 0; a < n; ++a) {
    if (!batch.Selected(a))
      continue;
    const std::string row = key + unc::kResults[a].name + ",";
    for (std::size_t b = 0; b < n; ++b) {
      if (!batch.Selected(b))
        continue;
      out += row + unc::kResults[b].name + ",";
      const double r = c.correlations.empty() ? std::nan("") : c.correlations[a * n + b];
      if (!std::isnan(r))
        AppendNumber(out, r);
      out += '\n';
    }
  }
}

// The radiation list, per decay and keV: a row per radiation; the energy
// fields empty where it is not known, the range alone for an Auger group.
void AppendRadiations(std::string& out, const Case& c)
{
  const std::string key =
      CsvField(c.source) + "," + std::to_string(c.index) + "," + CsvField(c.name) + ",";
  for (const Radiation& r : c.radiations) {
    out += key + r.type + "," + CsvField(r.label) + ",";
    if (r.hasEnergy)
      out += FullNumber(r.energy) + "," + FullNumber(r.uEnergy);
    else
      out += ",";
    out += ",";
    if (r.hasRange || r.hasEnergy)
      out += FullNumber(r.low) + "," + FullNumber(r.high);
    else
      out += ",";
    out += "," + FullNumber(r.intensity) + "," + FullNumber(r.uIntensity) + ",";
    if (r.hasEnergy)
      out += FullNumber(r.energyPerDecay) + "," + FullNumber(r.uEnergyPerDecay);
    else
      out += ",";
    out += c.relative ? ",relative\n" : std::string(",") + kResultUnit + "\n";
  }
}

// The energy balance, keV per decay: a row per term, then sum, effective,
// missing and ratio (unit 1), their note the balance's state; where no
// balance is made, the terms known and a row "balance" whose note says why.
void AppendBalance(std::string& out, const Case& c)
{
  const EnergyBalance& b = *c.balance;
  const std::string key =
      CsvField(c.source) + "," + std::to_string(c.index) + "," + CsvField(c.name) + ",";
  const std::string note = CsvField(BalanceNote(b));
  auto row = [&](const char* term, double value, double u, const char* unit) {
    out +=
        key + term + "," + FullNumber(value) + "," + FullNumber(u) + "," + unit + "," + note + "\n";
  };
  for (const BalanceTerm& t : b.terms)
    row(t.name, t.value, t.uncertainty, "keV/decay");
  if (!b.computed) {
    out += key + "balance,,,," + note + "\n";
    return;
  }
  row("sum", b.sum, b.uSum, "keV/decay");
  row("effective", b.effective, b.uEffective, "keV/decay");
  row("missing", b.missing, b.uMissing, "keV/decay");
  row("ratio", b.ratio, b.uRatio, "1");
}

class CsvWriter : public Writer {
 public:
  explicit CsvWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    batch_ = batch;
    if (batch.budget)
      std::fputs(kBudgetCsvHeader, out_);
    else if (batch.correlations)
      std::fputs(kCorrelationsCsvHeader, out_);
    else if (batch.monteCarlo)
      std::fputs(kMonteCarloCsvHeader, out_);
    else if (batch.radiations)
      std::fputs(kRadiationsCsvHeader, out_);
    else if (batch.energyBalance)
      std::fputs(kBalanceCsvHeader, out_);
    else
      std::fputs(kCsvHeader, out_);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    if (batch_.budget || batch_.correlations || batch_.monteCarlo || batch_.radiations ||
        batch_.energyBalance) {  // that table instead
      const std::string name = CsvField(c.name);
      std::string rows;
      if (batch_.budget && c.budget)
        AppendBudget(rows, name, *c.budget, batch_);
      else if (batch_.correlations)
        AppendCorrelations(rows, c, batch_);
      else if (c.monteCarlo)
        AppendMonteCarlo(rows, name, *c.budget, *c.monteCarlo, batch_);
      else if (batch_.radiations)
        AppendRadiations(rows, c);
      else if (c.balance)
        AppendBalance(rows, c);
      std::fwrite(rows.data(), 1, rows.size(), out_);
      return;
    }
    // The fields around the quantity and after the numbers are the case's
    // and the batch's: made once.
    const std::string key = CsvField(c.source) + "," + std::to_string(c.index) + ",";
    const std::string identity = "," + CsvField(c.parent) + "," + CsvField(c.daughter) + "," +
                                 std::to_string(q.Z) + "," + CsvField(c.mode) + "," +
                                 CsvField(c.title) + ",";
    const std::string files =
        "," + CsvField(batch_.shellData) + "," + CsvField(batch_.lineEnergies) + "\n";
    const QuantitySpan results = Results();
    const char* unit = c.relative ? "relative" : kResultUnit;
    const std::size_t unitLength = std::strlen(unit);
    // The case's rows, written at once; each laid into room made for its
    // longest, the fields copied rather than appended one by one.
    const std::size_t fixed = key.size() + identity.size() + files.size() + unitLength +
                              kNumbersOfRow * kFullNumberSize + kCommasOfRow;
    std::string& rows = rows_;
    rows.clear();
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const Result& r = results[i];
      const std::size_t name = std::strlen(r.name);
      const std::size_t start = rows.size();
      rows.resize(start + fixed + name);
      char* at = &rows[start];
      const double uncertainty = q.*r.uncertainty;
      at = Put(Put(Put(at, key), r.name, name), identity);
      at = WriteNumber(at, q.*r.value);
      *at++ = ',';
      at = WriteNumber(at, BestUncertainty(c, i, uncertainty));  // with the correlations
      *at++ = ',';
      at = WriteNumber(at, uncertainty);  // the classic report's closed form
      *at++ = ',';
      at = Put(at, unit, unitLength);
      *at++ = ',';
      at = Put(Energies(at, c.energies[i]), files);
      rows.resize(static_cast<std::size_t>(at - rows.data()));
    }
    std::fwrite(rows.data(), 1, rows.size(), out_);
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  // The numbers of a row (value, two uncertainties, three energies) and
  // its commas besides those the fixed texts hold.
  static constexpr std::size_t kNumbersOfRow = 6;
  static constexpr std::size_t kCommasOfRow = 6;

  static char* Put(char* at, const char* text, std::size_t length)
  {
    std::memcpy(at, text, length);
    return at + length;
  }
  static char* Put(char* at, const std::string& text) { return Put(at, text.data(), text.size()); }

  // energy,energy_low,energy_high: the mean where there is one, the range
  // wherever the energy is known (a single line: all three the same);
  // empty fields for a result without an energy.
  static char* Energies(char* at, const Energy& e)
  {
    if (e.known && e.hasMean)
      at = WriteNumber(at, e.mean);
    *at++ = ',';
    if (e.known)
      at = WriteNumber(at, e.low);
    *at++ = ',';
    if (e.known)
      at = WriteNumber(at, e.high);
    return at;
  }

  std::string rows_;  // kept from case to case: its room stays
  FILE* out_;
  Batch batch_;
};

}  // namespace

std::unique_ptr<Writer> MakeCsvWriter(FILE* out) { return std::make_unique<CsvWriter>(out); }

}  // namespace table
