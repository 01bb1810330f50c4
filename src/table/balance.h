// The energy balance of a decay: the energy each type of radiation
// carries per decay, the atom's relaxation counted exactly, their sum
// against the decay energy the mode makes available.
//
// The relaxation: a vacancy in shell x gives back B_x in all, whatever
// lines it relaxes through, so the atom's part is the sum over the primary
// vacancies (of capture and of conversion) of their binding energies, each
// the same B the conversion electron's or the neutrino's energy left out.
// Of it, the K and L X-ray lines and the K Auger groups (at the middle of
// their ranges) are resolved into lines; the rest is the relaxation of the
// M and outer shells and the L Auger electrons, which the list gives no
// energies.
//
// The neutrino energies are made from Q, so the balance tests the decay
// scheme's intensities and level energies (what the transitions carry out
// of each level against the branches' feeding), not Q.
//
// Its uncertainties are of first order. BalanceOf alone takes them through
// the rows' own inputs (intensities, gamma energies, conversion
// coefficients, Q and BR), each as independent but Q, which the neutrinos
// share. With the case's budget, PropagateBalance takes them through the
// same inputs and covariance as the results: u^2 = J C J^T, J the
// sensitivities of each term to every input of the budget (for an input
// as the data give it, those to the slots it feeds, composed by its
// feeds), C the budget's groups (closed sets, the common factor of the
// yields); the inputs the calculation does not have (Q, gamma energies,
// EAV, BR, the conversion beyond L, and IB where no input of the data
// makes it) as independent inputs of their own. Level energies are taken
// as exact.
#ifndef TARVELIN_TABLE_BALANCE_H
#define TARVELIN_TABLE_BALANCE_H

#include <string>
#include <vector>

#include "budget.h"
#include "core.h"
#include "energies.h"
#include "radiations.h"

namespace table {

// The kind of the warning about a balance that does not close.
constexpr char kEnergyBalanceKind[] = "energy-balance";

// One term of the balance, keV per decay.
struct BalanceTerm {
  const char* name;  // as every format names it: "gamma", "relaxation_rest", "sum", ...
  double value = 0, uncertainty = 0;
};

struct EnergyBalance {
  // The relaxation sum alone where no balance can be made; `why` says why.
  bool computed = false;
  std::string why;
  // The part of each type and the relaxation with its parts, in the order
  // of kBalanceTermNames; then sum, effective, missing, ratio.
  std::vector<BalanceTerm> terms;
  double sum = 0, uSum = 0;
  double effective = 0, uEffective = 0;  // (Q + E_parent) BR
  double missing = 0, uMissing = 0;      // effective - sum
  double ratio = 0, uRatio = 0;          // sum / effective
  // ECP, ECA, B+P: the delayed particles' energy is in no record read, so
  // the balance is reported apart and not warned about.
  bool delayedParticles = false;
  // The missing energy exceeds both 2 standard uncertainties and 1 % of
  // the effective decay energy.
  bool open = false;
};

// The terms of a balance, in order: each type's part, the relaxation and
// its three parts (the parts are in the relaxation, not again in the sum).
constexpr const char* kBalanceTermNames[] = {
    "gamma",           "ce",         "beta+",           "annihilation",
    "neutrino",        "relaxation", "relaxation_xray", "relaxation_k_auger",
    "relaxation_rest",
};

// The balance of a case from its radiation list `rows` (RadiationsOf with
// the same `scheme`), `q` its calculation.
EnergyBalance BalanceOf(const Quantities& q, const std::vector<Radiation>& rows,
                        const std::vector<BetaPlusFeeding>& betaPlus, const DecayScheme& scheme,
                        const std::vector<Energy>& energies, const BindingEnergies* bindings);

// The balance's state in a word or a sentence, as the CSV table's note
// gives it on every row: "closed", "open", "delayed particles not
// counted", or why no balance was made.
std::string BalanceNote(const EnergyBalance& balance);

// The uncertainties of `balance` (BalanceOf of the same case) through the
// inputs of `budget` (ComputeBudget and PropagateCovariance of `q`, which
// is calculated) with its groups; `energies`, `bindings`, `betaPlus` and
// `scheme` as the radiation list was made of. Where an EC+beta+ branch's
// feeding T and capture share rho are inputs of the budget, its IB moves
// with them (IB = T (1 - rho) per decay); BR, where it is an input of the
// budget, moves the effective decay energy too. Whether the balance is
// open is decided again with the new u(missing).
void PropagateBalance(const Quantities& q, const std::vector<Energy>& energies,
                      const BindingEnergies* bindings, const std::vector<BetaPlusFeeding>& betaPlus,
                      const DecayScheme& scheme, const unc::Budget& budget, EnergyBalance& balance);

// The warning's text where the balance is open: "missing X keV per decay
// of Y (ratio R): ...".
std::string BalanceWarning(const EnergyBalance& balance);

}  // namespace table

#endif
