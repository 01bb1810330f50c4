// The input quantities a calculation has read and the results it gives, as
// lists a program can loop over: the budget perturbs each input in turn,
// the Monte Carlo draws them, and both read every result.
//
// Inputs are every value of the radionuclide data file that the
// calculation uses (pEC, pK, pL1, pL2, pL3 of branches 0 to NumEC - 1 and
// pGamma, AlphaK, AlphaL1, AlphaL2, AlphaL3 of transitions 0 to
// NumGamma - 1; the transition energy takes no part) and the element's row
// of the shell data, every pair of its five tables. All names come from the
// registry of quantities (registry.h): a table entry is named with its zero-based index,
// as the struct holds it ("pK[0]", "AlphaL1[12]"), a shell-data pair by its
// member name ("OmegaK", "f23").
#ifndef TARVELIN_UNCERTAINTY_INPUTS_H
#define TARVELIN_UNCERTAINTY_INPUTS_H

#include <string>
#include <vector>

#include "core.h"

namespace unc {

// The physical range of an input, for counting Monte Carlo draws outside
// it: the registry's (registry.h).
using InputRange = QuantityRange;

// A slot of the calculation that an input as the data give it feeds, and
// how much: d(slot)/d(input) = partial, to first order.
struct InputFeed {
  double Quantities::*value;                 // a shell-data slot, or null
  double (Quantities::*table)[kMaxEntries];  // else a table slot ...
  int index;                                 // ... at this row
  double partial;
};

struct InputRef {
  std::string name;
  // A shell-data pair (value, uncertainty), or null for a table entry.
  double Quantities::*value;
  double Quantities::*uncertainty;
  // A table entry: its value and uncertainty tables and the index.
  double (Quantities::*valueTable)[kMaxEntries];
  double (Quantities::*uncertaintyTable)[kMaxEntries];
  int index;
  InputRange range;
  // An input as the data give it (an ENSDF field such as BR or RI of a
  // gamma) rather than a slot of the calculation: all four members above
  // are null, the value and uncertainty are its own, and it moves the
  // slots it feeds. Empty for an input that is a slot itself.
  std::vector<InputFeed> feeds = {};
  double ownValue = 0.0;
  double ownUncertainty = 0.0;
};

// The name of row `row` of table column `column`: "pK[12]", "RI[3]". Made
// in one piece, as a batch names a few hundred inputs per case.
std::string InputRowName(const char* column, int row);

// Every input read for `q`, in file order: the branches, each with its five
// columns, then the transitions with theirs, then the five shell-data tables
// in token order.
std::vector<InputRef> InputsRead(const Quantities& q);

// The inputs of `q` where some of its slots are made of inputs as the data
// give them (`primaries`, each with feeds): those first, in their order,
// then every slot of InputsRead that none of them feeds. With no primaries
// the list is InputsRead's.
std::vector<InputRef> InputsRead(const Quantities& q, const std::vector<InputRef>& primaries);

// Inputs among a list that make up a whole as the data give them: members
// by index into the list. Recorded where the data hold the set's
// outermost member; the covariance (covariance.h) closes it where the
// values make up `whole`.
struct InputSet {
  std::string name;  // as the notes name it, "capture fractions of branch 0"
  std::vector<int> members;
  double whole;
};

// The slot of an input that is a slot (no feeds).
double& InputValue(Quantities& q, const InputRef& input);
double InputValue(const Quantities& q, const InputRef& input);
// Whether the input is a slot of the calculation (else it feeds slots, or
// none: a member of a closed set that no result uses on its own, as the
// rest M+ of the capture fractions).
inline bool IsSlot(const InputRef& input)
{
  return input.value != nullptr || input.valueTable != nullptr;
}
// The value as read: the slot's, or the input's own.
double InputNominal(const Quantities& q, const InputRef& input);
// Moves the input by `delta`: its slot, or every slot it feeds by
// partial * delta.
void ShiftInput(Quantities& q, const InputRef& input, double delta);
// Puts the slots of the input back as they are in `from`.
void RestoreInput(Quantities& q, const Quantities& from, const InputRef& input);
// The standard uncertainty as a magnitude: a negative one in a file counts
// as its absolute value, as in the calculation's own propagation.
double InputUncertainty(const Quantities& q, const InputRef& input);

// The results in the order of the stages: the registry's own entries
// (name, value and uncertainty members among them), not a copy.
using ResultRef = QuantityInfo;
constexpr int kNumResults = kResultCount;
inline constexpr const QuantityInfo* kResults = kRegistry + Registry_First(QuantityKind::Result);

}  // namespace unc

#endif
