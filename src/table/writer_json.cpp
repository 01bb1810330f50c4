// The JSON writer: one document, an object naming the program and the data
// files, with one object per nuclide (its inputs as read, its results with
// their energies, its warnings and notes and, when asked for, its
// uncertainty budget, Monte Carlo check and the results' correlations) and
// the files that failed.
// Written through JsonOut, a nuclide at a time.
#include <cstring>
#include <utility>
#include <vector>

#include "json_out.h"
#include "outputs.h"
#include "quantity_list.h"
#include "writers.h"

namespace table {

// {"program": "tarvelin-table ...", with any white space between the tokens.
bool EarlierJson(const char* head, int length)
{
  int at = 0;
  auto skipSpace = [&]() {
    while (at < length && std::strchr(" \t\r\n", head[at]) != nullptr)
      ++at;
  };
  auto take = [&](const char* token) {
    skipSpace();
    if (!HeadBeginsWith(head + at, length - at, token))
      return false;
    at += static_cast<int>(std::strlen(token));
    return true;
  };
  return take("{") && take("\"program\"") && take(":") && take("\"tarvelin-table");
}

namespace {

using unc::Budget;
using unc::BudgetTerm;
using unc::kNumResults;
using unc::McResult;
using unc::MonteCarlo;
using unc::ResultBudget;

constexpr JsonLayout kOneLine = JsonLayout::kOneLine;

// The members "value" and "uncertainty" of an open one-line object.
void Value(JsonOut& j, double value, double uncertainty)
{
  j.Key("value").Number(value).Key("uncertainty").Number(uncertainty);
}

// A figure of the energy balance: its name and {"value", "uncertainty"}.
void BalanceFigure(JsonOut& j, const BalanceTerm& t)
{
  j.Key(t.name).Object(kOneLine);
  Value(j, t.value, t.uncertainty);
  j.End();
}

// A table of inputs: one line per entry, each column {"value", "uncertainty"}.
void Table(JsonOut& j, const char* name, QuantitySpan columns, int count, const Quantities& q)
{
  j.Key(name).Array();
  for (int i = 0; i < count && i < kMaxEntries; ++i) {
    j.Object(kOneLine);
    for (const Column& column : columns) {
      j.Key(column.name).Object(kOneLine);
      Value(j, (q.*column.valueTable)[i], (q.*column.uncertaintyTable)[i]);
      j.End();
    }
    j.End();
  }
  j.End();
}

void Strings(JsonOut& j, const char* name, const std::vector<std::string>& texts)
{
  j.Key(name).Array();
  for (const std::string& text : texts)
    j.String(text);
  j.End();
}

void InputsMember(JsonOut& j, const Quantities& q)
{
  j.Key("inputs").Object();
  Table(j, "branches", BranchColumns(), q.NumEC, q);
  Table(j, "transitions", TransitionColumns(), q.NumGamma, q);
  j.Key("shell_data").Object();
  for (const Pair& p : ShellPairs()) {
    j.Key(p.name).Object(kOneLine);
    Value(j, q.*p.value, q.*p.uncertainty);
    j.End();
  }
  j.End().End();
}

void ResultsMember(JsonOut& j, const Case& c, const Batch& batch)
{
  const Quantities& q = *c.q;
  const QuantitySpan results = Results();
  j.Key("results").Object();
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!batch.Selected(i))
      continue;
    const Result& r = results[i];
    j.Key(r.name).Object(kOneLine);
    Value(j, q.*r.value, BestUncertainty(c, i, q.*r.uncertainty));
    // The classic report's closed form.
    j.Key("uncertainty_classic").Number(q.*r.uncertainty);
    const Energy& e = c.energies[i];
    if (e.known) {
      j.Key("energy");
      if (e.hasMean)
        j.Number(e.mean);
      else
        j.Null();
      // As the CSV: a single line's range is its energy.
      j.Key("energy_low").Number(e.low).Key("energy_high").Number(e.high);
    }
    j.End();
  }
  j.End();
}

// "correlated_uncertainty" and "groups": per group of correlated inputs its
// part of the variance and each member's share s_i = J_i (C J^T)_i.
void GroupsMember(JsonOut& j, const Budget& budget, const ResultBudget& result)
{
  j.Key("correlated_uncertainty").Number(result.correlatedUncertainty);
  j.Key("groups").Array();
  for (const unc::GroupTerm& part : result.groups) {
    const unc::InputGroup& group = budget.groups[static_cast<std::size_t>(part.group)];
    j.Object(kOneLine);
    j.Key("group").String(group.name);
    j.Key("contribution").Number(part.contribution);
    j.Key("shares").Object(kOneLine);
    for (std::size_t i = 0; i < group.members.size(); ++i)
      j.Key(budget.inputs[static_cast<std::size_t>(group.members[i])].name).Number(part.members[i]);
    j.End().End();
  }
  j.End();
}

// "radiations": one object a row, per decay and keV. A line's energy is
// "energy" with its uncertainty; an Auger group's range is "energy_low" and
// "energy_high" (a line's too, both its energy); the energy per decay only
// where the energy is known.
void RadiationsMember(JsonOut& j, const Case& c, const Batch& batch)
{
  j.Key("radiations").Object();
  j.Key("binding_energies");
  if (batch.bindingEnergies.empty())
    j.Null();
  else
    j.String(batch.bindingEnergies);
  j.Key("rows").Array();
  for (const Radiation& r : c.radiations) {
    j.Object(kOneLine).Key("type").String(r.type).Key("label").String(r.label);
    j.Key("energy");
    if (r.hasEnergy)
      j.Number(r.energy).Key("energy_uncertainty").Number(r.uEnergy);
    else
      j.Null();
    if (r.hasRange || r.hasEnergy)
      j.Key("energy_low").Number(r.low).Key("energy_high").Number(r.high);
    j.Key("intensity").Number(r.intensity).Key("intensity_uncertainty").Number(r.uIntensity);
    if (r.hasEnergy)
      j.Key("energy_per_decay")
          .Number(r.energyPerDecay)
          .Key("energy_per_decay_uncertainty")
          .Number(r.uEnergyPerDecay);
    j.End();
  }
  j.End().End();
}

// "energy_balance": each term with its uncertainty, keV per decay, and the
// balance's figures; "computed" false with "why" where no balance is made
// (the terms are then the parts known, the relaxation among them).
void BalanceMember(JsonOut& j, const EnergyBalance& b)
{
  j.Key("energy_balance").Object();
  j.Key("computed").Bool(b.computed);
  if (!b.computed)
    j.Key("why").String(b.why);
  j.Key("delayed_particles").Bool(b.delayedParticles);
  j.Key("terms").Object();
  for (const BalanceTerm& t : b.terms)
    BalanceFigure(j, t);
  j.End();
  if (b.computed) {
    const BalanceTerm figures[] = {{"sum", b.sum, b.uSum},
                                   {"effective", b.effective, b.uEffective},
                                   {"missing", b.missing, b.uMissing},
                                   {"ratio", b.ratio, b.uRatio}};
    for (const BalanceTerm& t : figures)
      BalanceFigure(j, t);
    j.Key("open").Bool(b.open);
  }
  j.End();
}

// "budget": per result the budget's and the closed form's uncertainty and
// every input's term, per decay.
void BudgetMember(JsonOut& j, const Budget& budget, const Batch& batch)
{
  j.Key("budget").Object();
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& result = budget.results[r];
    j.Key(unc::kResults[r].name).Object(kOneLine);
    j.Key("uncertainty").Number(result.uncertainty);
    j.Key("budget_uncertainty").Number(result.budgetUncertainty);
    j.Key("differs").Bool(result.differs);
    j.Key("terms").Array();
    for (const BudgetTerm& term : result.terms) {
      j.Object(kOneLine);
      j.Key("input").String(budget.inputs[static_cast<std::size_t>(term.input)].name);
      j.Key("sensitivity").Number(term.sensitivity);
      j.Key("contribution").Number(term.contribution);
      j.Key("share").Number(term.share);
      j.End();
    }
    j.End();
    GroupsMember(j, budget, result);
    j.End();
  }
  j.End();
}

// "monte_carlo": the run, the draws outside their range by input, and per
// result the check against the closed form and the budget, per decay.
void MonteCarloMember(JsonOut& j, const Budget& budget, const MonteCarlo& mc, const Batch& batch)
{
  j.Key("monte_carlo").Object();
  j.Key("trials").Integer(mc.trials);
  j.Key("seed").Integer(mc.seed);
  j.Key("threads").Integer(mc.threads);
  j.Key("stable").Bool(mc.stable);
  j.Key("trials_outside").Integer(mc.trialsOutside);
  j.Key("outside_by_input").Object(kOneLine);
  for (std::size_t k = 0; k < mc.outsideByInput.size(); ++k)
    if (mc.outsideByInput[k] > 0)
      j.Key(budget.inputs[k].name).Integer(mc.outsideByInput[k]);
  j.End();
  j.Key("results").Object();
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const McResult& result = mc.results[r];
    j.Key(unc::kResults[r].name).Object(kOneLine);
    j.Key("mean").Number(result.mean).Key("sd").Number(result.sd);
    j.Key("low95").Number(result.low).Key("high95").Number(result.high);
    j.Key("sd_ratio").Number(result.sdRatio).Key("sd_ratio_budget").Number(result.sdRatioBudget);
    j.Key("sd_flag").Bool(result.sdFlag).Key("sd_budget_flag").Bool(result.sdBudgetFlag);
    j.Key("mean_flag").Bool(result.meanFlag);
    j.End();
  }
  j.End().End();
}

// A matrix of the selected results, kNumResults^2 row by row: one line a
// row, null where a result has no uncertainty.
void MatrixMember(JsonOut& j, const char* name, const std::vector<double>& matrix,
                  const Batch& batch)
{
  const std::size_t n = static_cast<std::size_t>(kNumResults);
  j.Key(name).Array();
  for (std::size_t a = 0; a < n; ++a) {
    if (!batch.Selected(a))
      continue;
    j.Array(kOneLine);
    for (std::size_t b = 0; b < n; ++b)
      if (batch.Selected(b))
        j.Number(matrix[a * n + b]);
    j.End();
  }
  j.End();
}

// "correlations": the names of the results selected and their first-order
// correlation matrix, in that order; with --mc the trials' sample
// correlations beside it.
void CorrelationsMember(JsonOut& j, const Case& c, const Batch& batch)
{
  j.Key("correlations").Object();
  j.Key("quantities").Array(kOneLine);
  for (std::size_t r = 0; r < static_cast<std::size_t>(kNumResults); ++r)
    if (batch.Selected(r))
      j.String(unc::kResults[r].name);
  j.End();
  MatrixMember(j, "first_order", c.correlations, batch);
  if (c.monteCarlo && !c.monteCarlo->correlations.empty())
    MatrixMember(j, "monte_carlo", c.monteCarlo->correlations, batch);
  j.End();
}

class JsonWriter : public Writer {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    batch_ = batch;
    json_.Object();
    json_.Key("program").String("tarvelin-table " TARVELIN_VERSION);
    json_.Key("shell_data").String(batch.shellData);
    json_.Key("line_energies");
    if (batch.lineEnergies.empty())
      json_.Null();
    else
      json_.String(batch.lineEnergies);
    json_.Key("unit").String(kResultUnit).Key("energy_unit").String("keV");
    json_.Key("nuclides").Array();
    Flush();
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    json_.Object();  // the nuclide's object, written at once
    json_.Key("nuclide").String(c.name);
    json_.Key("file").String(c.source);
    json_.Key("index_in_file").Integer(c.index);
    json_.Key("parent").String(c.parent);
    json_.Key("daughter").String(c.daughter);
    if (c.relative)  // the batch's unit does not hold for this one
      json_.Key("unit").String("relative");
    json_.Key("Z").Integer(q.Z);
    json_.Key("mode").String(c.mode);
    json_.Key("title").String(c.title);
    InputsMember(json_, q);
    ResultsMember(json_, c, batch_);
    Strings(json_, "warnings", c.warnings);
    Strings(json_, "notes", c.notes);
    if (c.budget && batch_.budget)
      BudgetMember(json_, *c.budget, batch_);
    if (c.monteCarlo)
      MonteCarloMember(json_, *c.budget, *c.monteCarlo, batch_);
    if (batch_.correlations && !c.correlations.empty())
      CorrelationsMember(json_, c, batch_);
    if (batch_.radiations)
      RadiationsMember(json_, c, batch_);
    if (c.balance)
      BalanceMember(json_, *c.balance);
    json_.End();
    Flush();
  }

  void Failure(const std::string& file, const std::string& message) override
  {
    failures_.emplace_back(file, message);
  }

  void End() override
  {
    json_.End();  // the nuclides
    json_.Key("failures").Array();
    for (const auto& failure : failures_)
      json_.Object(kOneLine)
          .Key("file")
          .String(failure.first)
          .Key("message")
          .String(failure.second)
          .End();
    json_.End().End();
    text_ += '\n';
    Flush();
  }

 private:
  void Flush()
  {
    std::fwrite(text_.data(), 1, text_.size(), out_);
    text_.clear();
  }

  FILE* out_;
  Batch batch_;
  std::string text_;  // what json_ has emitted since the last Flush
  JsonOut json_{text_};
  std::vector<std::pair<std::string, std::string>> failures_;
};

}  // namespace

std::unique_ptr<Writer> MakeJsonWriter(FILE* out) { return std::make_unique<JsonWriter>(out); }

}  // namespace table
