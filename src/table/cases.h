// A case: one nuclide of the batch, from reading to writing.
//
// The input layer (input.h) turns each file named on the command line into
// zero or more cases; the run layer (runner.h) calculates each one; the writers
// (writers.h) write them. A reader of another format (a file of several
// data sets) makes one case per data set and says in `notes` what rules it
// used to make the program's inputs from it.
#ifndef TARVELIN_TABLE_CASES_H
#define TARVELIN_TABLE_CASES_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balance.h"
#include "budget.h"
#include "core.h"
#include "covariance.h"
#include "energies.h"
#include "montecarlo.h"
#include "radiations.h"

namespace table {

struct Case {
  std::string name;    // the nuclide as read (Nuklid)
  std::string source;  // the file it was read from, as named on the command line
  int index = 0;       // its place among the cases of that file, from 0
  // What the case is a decay of, as every format names it: for an ENSDF
  // data set its parent with the level ("Tc-99m"), daughter, mode ("EC",
  // "B+") and title; for a nuclide file its name as parent and title, the
  // daughter from Z and mode EC. Empty where the file does not tell.
  std::string parent;
  std::string daughter;
  std::string mode;
  std::string title;
  // The inputs as read and, once run, every result. Some 50 KB, so on the
  // heap; only the cases of one file live at a time. A reader of a file of
  // many data sets leaves it empty and gives `fill` instead, which Prepare
  // (input.h) calls, so that only the case being run holds one.
  std::unique_ptr<Quantities> q;
  std::function<void(Quantities&)> fill;
  // An ENSDF case: the inputs as its data give them, each feeding the
  // slots of `q` the rules made of it, and the closed sets among them
  // (primaries.h). Empty for a nuclide file: its slots are the inputs.
  std::vector<unc::InputRef> primaries;
  std::vector<unc::InputSet> closedSets;
  std::vector<std::string> warnings;  // the readers' warnings, as on standard error
  std::vector<std::string> notes;     // how the file was made into these inputs
  bool relative = false;              // results in the data set's own relative units, not per decay
  std::vector<Energy> energies;       // of each result (Results() order), once run
  // With --budget or --mc: the budget; with --mc the Monte Carlo check too.
  std::unique_ptr<unc::Budget> budget;
  std::unique_ptr<unc::MonteCarlo> monteCarlo;
  // With --correlations: the results' first-order correlations,
  // kNumResults x kNumResults row by row, not a number where a result has
  // no uncertainty or is not selected (correlation.h).
  std::vector<double> correlations;
  // An ENSDF case: the beta+ feeding of its E records, per decay.
  std::vector<BetaPlusFeeding> betaPlus;
  // An ENSDF case: its Q-value, levels and outer shells.
  DecayScheme scheme;
  // With --radiations: the radiation list (with --energy-balance too).
  std::vector<Radiation> radiations;
  // With --energy-balance: the balance.
  std::unique_ptr<EnergyBalance> balance;
  // A case of an ENSDF data set: its classic nuclide file (for
  // --to-nuclide), named after the parent before any number is added, or
  // why it cannot be written. All empty for a case of a nuclide file.
  std::string nuclideFileName;
  std::string nuclideFileText;
  std::string nuclideFileError;
};

// The uncertainty to quote of result `i` (Results() order): the
// first-order propagation through the full sensitivities with the input
// covariance (independent inputs with --independent) where the case has its
// budget, else the classic closed form.
inline double BestUncertainty(const Case& c, std::size_t i, double closedForm)
{
  return c.budget ? c.budget->results[i].correlatedUncertainty : closedForm;
}

// What the whole batch shares, for the writers' headers.
struct Batch {
  std::string shellData;        // the atomic shell data used
  std::string lineEnergies;     // the line-energy file used, empty if none
  std::string bindingEnergies;  // with --radiations, the binding energies used, empty if none
  // The sections asked for: text and JSON add them to each nuclide; CSV
  // writes the one table asked for (budget or Monte Carlo) instead of the
  // results, so that a file is still one table.
  bool budget = false;
  bool monteCarlo = false;
  bool radiations = false;
  bool energyBalance = false;
  bool independent = false;   // --independent: the budget takes every input as independent
  bool correlations = false;  // --correlations: the results' correlation matrix
  // --quantities: the results to write, by index of Results(); empty for
  // every one.
  std::vector<bool> quantities;
  bool Selected(std::size_t result) const
  {
    return quantities.empty() || (result < quantities.size() && quantities[result]);
  }
};

}  // namespace table

#endif
