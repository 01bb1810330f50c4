// The budget and Monte Carlo sections of each output format
// (uncertainty_sections.h).
#include "uncertainty_sections.h"

#include <cmath>
#include <cstdio>

#include "text_format.h"

namespace table {

// The uncertainty library's names these sections write.
using unc::Budget;
using unc::BudgetTerm;
using unc::InputRef;
using unc::kBudgetTextCoverage;
using unc::kNumResults;
using unc::LeadingTerms;
using unc::McResult;
using unc::MonteCarlo;
using unc::ResultBudget;

namespace {

constexpr double kPer100 = 100.0;
constexpr std::size_t kNumber = 64;  // > any %.*g of a double with its sign and exponent

std::string Printf(const char* format, double value)
{
  char text[kNumber];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A number for the text sections: four significant digits, as "-" where
// there is none to give.
std::string Short(double value)
{
  return std::isnan(value) ? std::string("-") : Printf("%.4g", value);
}

std::string Percent(double share)
{
  if (share > 0.0 && share < 0.0005)
    return "< 0.1 %";  // not 0.0 %: some trials did leave the range
  return Printf("%.1f %%", share * 100.0);
}

void Pad(std::string& out, std::size_t column)
{
  const std::size_t start = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
  while (out.size() - start < column)
    out += ' ';
}

const char* Flag(bool flag) { return flag ? "1" : "0"; }

std::string Spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

}  // namespace

void AppendBudgetText(std::string& out, const Budget& budget, const Batch& batch)
{
  out +=
      "\nUncertainty budget (first order, every input independent), per 100 decays:\n"
      "u from the sum of the contributions (c u(x))^2 beside the closed form's u,\n"
      "then the inputs that make up 99 % of the variance; c = dy/dx per decay.\n";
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
    out += '\n';
    out += unc::kResults[r].name;
    Pad(out, 10);
    out += "u " + Short(result.budgetUncertainty * kPer100) + ", closed form " +
           Short(result.uncertainty * kPer100);
    if (result.uncertainty > 0.0)
      out += ", ratio " + Printf("%.3f", result.budgetUncertainty / result.uncertainty);
    if (result.differs)
      out += "  differs by more than 1 %";
    out += '\n';
    const int lead = LeadingTerms(result, kBudgetTextCoverage);
    for (int i = 0; i < lead; ++i) {
      const BudgetTerm& term = result.terms[static_cast<std::size_t>(i)];
      const InputRef& input = budget.inputs[static_cast<std::size_t>(term.input)];
      out += Spaces(10) + input.name;
      Pad(out, 24);
      out += "c " + Printf("%.6g", term.sensitivity);
      Pad(out, 42);
      out += "c u(x) " + Short(std::sqrt(term.contribution) * kPer100);
      Pad(out, 60);
      out += Percent(term.share) + "\n";
    }
  }
  if (!none.empty())
    out += "\nNo uncertainty from any input: " + none + "\n";
}

void AppendMonteCarloText(std::string& out, const Budget& budget, const MonteCarlo& mc,
                          const Batch& batch)
{
  char line[256];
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
  out +=
      "quantity  mean        sd          95 % interval             sd/closed  sd/budget  flags\n";
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const McResult& result = mc.results[r];
    out += unc::kResults[r].name;
    Pad(out, 10);
    out += Short(result.mean * kPer100);
    Pad(out, 22);
    out += Short(result.sd * kPer100);
    Pad(out, 34);
    out += "[" + Short(result.low * kPer100) + ", " + Short(result.high * kPer100) + "]";
    Pad(out, 60);
    out += std::isnan(result.sdRatio) ? std::string("-") : Printf("%.3f", result.sdRatio);
    Pad(out, 71);
    out +=
        std::isnan(result.sdRatioBudget) ? std::string("-") : Printf("%.3f", result.sdRatioBudget);
    Pad(out, 82);
    std::string flags;
    if (result.sdFlag)
      flags += "sd ";
    if (result.sdBudgetFlag)
      flags += "budget ";
    if (result.meanFlag)
      flags += "mean ";
    out += flags;
    while (!out.empty() && out.back() == ' ')
      out.pop_back();
    out += '\n';
  }
}

const char kBudgetCsvHeader[] =
    "nuclide,quantity,input,sensitivity,contribution,share,uncertainty,budget_uncertainty,differs\n";
const char kMonteCarloCsvHeader[] =
    "nuclide,quantity,value,uncertainty,budget_uncertainty,mc_mean,mc_sd,low95,high95,sd_ratio,"
    "sd_ratio_budget,sd_flag,sd_budget_flag,mean_flag,trials,seed,trials_outside\n";

void AppendBudgetCsv(std::string& out, const std::string& nuclide, const Budget& budget,
                     const Batch& batch)
{
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& result = budget.results[r];
    const std::string tail = "," + FullNumber(result.uncertainty) + "," +
                             FullNumber(result.budgetUncertainty) + "," + Flag(result.differs) +
                             "\n";
    const std::string head = nuclide + "," + unc::kResults[r].name + ",";
    if (result.terms.empty())
      out += head + ",,," + tail;  // no input contributes: one row for the sums
    for (const BudgetTerm& term : result.terms)
      out += head + CsvField(budget.inputs[static_cast<std::size_t>(term.input)].name) + "," +
             FullNumber(term.sensitivity) + "," + FullNumber(term.contribution) + "," +
             FullNumber(term.share) + tail;
  }
}

void AppendMonteCarloCsv(std::string& out, const std::string& nuclide, const Budget& budget,
                         const MonteCarlo& mc, const Batch& batch)
{
  const std::string run = "," + std::to_string(mc.trials) + "," + std::to_string(mc.seed) + "," +
                          std::to_string(mc.trialsOutside) + "\n";
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& first = budget.results[r];
    const McResult& result = mc.results[r];
    auto optional = [](double value) {
      return std::isnan(value) ? std::string() : FullNumber(value);
    };
    out += nuclide + "," + unc::kResults[r].name + "," + FullNumber(first.value) + "," +
           FullNumber(first.uncertainty) + "," + FullNumber(first.budgetUncertainty) + "," +
           FullNumber(result.mean) + "," + FullNumber(result.sd) + "," + FullNumber(result.low) +
           "," + FullNumber(result.high) + "," + optional(result.sdRatio) + "," +
           optional(result.sdRatioBudget) + "," + Flag(result.sdFlag) + "," +
           Flag(result.sdBudgetFlag) + "," + Flag(result.meanFlag) + run;
  }
}

std::string BudgetJson(const Budget& budget, int indent, const Batch& batch)
{
  const std::string in = Spaces(indent);
  std::string out = "{";
  const char* separator = "\n";
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const ResultBudget& result = budget.results[r];
    out += separator;
    separator = ",\n";
    out += in + "  \"" + unc::kResults[r].name +
           "\": {\"uncertainty\": " + JsonNumber(result.uncertainty) +
           ", \"budget_uncertainty\": " + JsonNumber(result.budgetUncertainty) +
           ", \"differs\": " + (result.differs ? "true" : "false") + ", \"terms\": [";
    for (std::size_t i = 0; i < result.terms.size(); ++i) {
      const BudgetTerm& term = result.terms[i];
      out += (i > 0 ? ",\n" : "\n") + in + "    {\"input\": " +
             JsonString(budget.inputs[static_cast<std::size_t>(term.input)].name) +
             ", \"sensitivity\": " + JsonNumber(term.sensitivity) +
             ", \"contribution\": " + JsonNumber(term.contribution) +
             ", \"share\": " + JsonNumber(term.share) + "}";
    }
    out += result.terms.empty() ? "]}" : "\n" + in + "  ]}";
  }
  return out + "\n" + in + "}";
}

std::string MonteCarloJson(const Budget& budget, const MonteCarlo& mc, int indent,
                           const Batch& batch)
{
  const std::string in = Spaces(indent);
  std::string out = "{\n" + in + "  \"trials\": " + std::to_string(mc.trials) + ",\n" + in +
                    "  \"seed\": " + std::to_string(mc.seed) + ",\n" + in +
                    "  \"threads\": " + std::to_string(mc.threads) + ",\n" + in +
                    "  \"stable\": " + (mc.stable ? "true" : "false") + ",\n" + in +
                    "  \"trials_outside\": " + std::to_string(mc.trialsOutside) + ",\n" + in +
                    "  \"outside_by_input\": {";
  bool first = true;
  for (std::size_t k = 0; k < mc.outsideByInput.size(); ++k)
    if (mc.outsideByInput[k] > 0) {
      out += (first ? "" : ", ") + JsonString(budget.inputs[k].name) + ": " +
             std::to_string(mc.outsideByInput[k]);
      first = false;
    }
  out += "},\n" + in + "  \"results\": {";
  const char* separator = "\n";
  for (int r = 0; r < kNumResults; ++r) {
    if (!batch.Selected(static_cast<std::size_t>(r)))
      continue;
    const McResult& result = mc.results[r];
    out += separator;
    separator = ",\n";
    out += in + "    \"" + unc::kResults[r].name + "\": {\"mean\": " + JsonNumber(result.mean) +
           ", \"sd\": " + JsonNumber(result.sd) + ", \"low95\": " + JsonNumber(result.low) +
           ", \"high95\": " + JsonNumber(result.high) +
           ", \"sd_ratio\": " + JsonNumber(result.sdRatio) +
           ", \"sd_ratio_budget\": " + JsonNumber(result.sdRatioBudget) +
           ", \"sd_flag\": " + (result.sdFlag ? "true" : "false") +
           ", \"sd_budget_flag\": " + (result.sdBudgetFlag ? "true" : "false") +
           ", \"mean_flag\": " + (result.meanFlag ? "true" : "false") + "}";
  }
  return out + "\n" + in + "  }\n" + in + "}";
}

}  // namespace table
