// The uncertainty budget and the Monte Carlo check of a case in each output
// format: the text sections after the results, the CSV tables that take the
// results table's place, and the JSON members of the nuclide's object.
#ifndef TARVELIN_TABLE_UNCERTAINTY_SECTIONS_H
#define TARVELIN_TABLE_UNCERTAINTY_SECTIONS_H

#include <string>

#include "budget.h"
#include "cases.h"
#include "montecarlo.h"

namespace table {

// Text, per 100 decays: for each result its budget uncertainty against the
// closed form, then the inputs that make up 99 % of its variance.
void AppendBudgetText(std::string& out, const unc::Budget& budget, const Batch& batch);
// Text: the run (N, seed, threads, draws outside their range), then per
// result mean, standard deviation, interval, the two ratios and the flags.
void AppendMonteCarloText(std::string& out, const unc::Budget& budget, const unc::MonteCarlo& mc,
                          const Batch& batch);

// CSV, per decay and in full precision. Each table has its own header; a
// run writes one of them (see kBudgetCsvHeader, kMonteCarloCsvHeader).
extern const char kBudgetCsvHeader[];
extern const char kMonteCarloCsvHeader[];
// `nuclide` is the nuclide's CSV field as written.
void AppendBudgetCsv(std::string& out, const std::string& nuclide, const unc::Budget& budget,
                     const Batch& batch);
void AppendMonteCarloCsv(std::string& out, const std::string& nuclide, const unc::Budget& budget,
                         const unc::MonteCarlo& mc, const Batch& batch);

// JSON: the value of the nuclide's "budget" and "monte_carlo" members,
// indented to sit at `indent` spaces.
std::string BudgetJson(const unc::Budget& budget, int indent, const Batch& batch);
std::string MonteCarloJson(const unc::Budget& budget, const unc::MonteCarlo& mc, int indent,
                           const Batch& batch);

}  // namespace table

#endif
