// The run layer: the atomic data of the batch, read once, and the
// calculation of each case.
//
// Run(c) fills the shell data of the case's element, runs the four stages
// and finds the energies; a later stage of the program (an uncertainty
// budget, a Monte Carlo check) takes the case after Run, on its own copy
// of the quantities.
#ifndef TARVELIN_TABLE_RUNNER_H
#define TARVELIN_TABLE_RUNNER_H

#include <string>
#include <vector>

#include "cases.h"
#include "energies.h"
#include "shell_correlations.h"
#include "user_correlations.h"

namespace table {

class AtomicData {
 public:
  // Reads the shell data once; false (with the system's reason in `error`)
  // if it cannot be read. A file too large for the store is read again for
  // each case instead, with the same results.
  bool LoadShellData(const std::string& path, std::string& error);

  // Reads the line energies; false if the file cannot be read. Rows that
  // cannot be read are named in `problems`.
  bool LoadLineEnergies(const std::string& path, std::vector<std::string>& problems);

  // Reads the binding energies; false if the file cannot be read. Rows
  // that cannot be read are named in `problems`.
  bool LoadBindingEnergies(const std::string& path, std::vector<std::string>& problems);
  // The binding energies read, or null.
  const BindingEnergies* Bindings() const { return hasBindings_ ? &bindings_ : nullptr; }

  // Reads the common factor of table 2 (TARVELIN.COR), its warnings on
  // standard error once; false if the file cannot be read.
  bool LoadShellCorrelations(const std::string& path);

  // The element's common factor of Omega1-3, or null: no file, or no row
  // for `z` (the shell data's uncertainties then stand alone).
  const ShellCommonFactor* CommonFactor(int z) const;

  bool HasLineEnergies() const { return hasLines_; }
  const std::string& ShellDataPath() const { return shellPath_; }
  bool ReadsForEachCase() const { return perCase_; }

  // The shell data of element c.q->Z into the case, its warnings collected
  // into the case; then the calculation and the energies. False if the shell
  // data could not be read again (only when read for each case).
  bool Run(Case& c, std::string& error) const;

 private:
  std::string shellPath_;
  bool perCase_ = false;
  bool hasLines_ = false;
  LineEnergies lines_;
  bool hasBindings_ = false;
  BindingEnergies bindings_;
  bool hasCorrelations_ = false;
  ShellCorrelations correlations_{};
};

// The budget of a case after Run, with the input covariance of its closed
// sets and of its element's common factor put on it (covariance.h) and
// each group used named in its notes; with `independent` every input
// stands alone. Without the terms (BudgetDetail::Figures) it keeps the
// sensitivities and the figures every format quotes, nothing to list. The
// groups a user's file declares for the case (may be null) join them
// (user_correlations.h), its warnings on standard error and among the
// case's. False, with the reason in `refused` (may be null) and no
// covariance put on the budget, where a group so made is not positive
// semidefinite.
bool AddBudget(Case& c, const AtomicData& atomic, bool independent,
               unc::BudgetDetail detail = unc::BudgetDetail::Terms,
               const unc::UserCorrelations* declared = nullptr, std::string* refused = nullptr);

// The first-order correlations of the results of a case that has its
// budget, those of `selected` (by index of Results(); empty for all).
void AddCorrelations(Case& c, const std::vector<bool>& selected);

// The Monte Carlo check of a case that has its budget, with `options`;
// false (and no check kept) where its memory could not be had.
bool AddMonteCarlo(Case& c, const unc::McOptions& options);

// The radiation list of a case after Run and, with `balance`, its energy
// balance, warned about where it is open (kEnergyBalanceKind) and said in
// its notes where it cannot be made.
void AddRadiations(Case& c, const BindingEnergies* bindings, bool balance);

}  // namespace table

#endif
