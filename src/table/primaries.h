// The inputs of an ENSDF case as its data give them (ensdf.h,
// EnsdfPrimary): each feeds the slots the reading rules made of it, and
// the budget perturbs and the Monte Carlo draws these instead of the slots.
#ifndef TARVELIN_TABLE_PRIMARIES_H
#define TARVELIN_TABLE_PRIMARIES_H

#include <vector>

#include "covariance.h"
#include "ensdf.h"
#include "inputs.h"

namespace table {

// The inputs of `set` as the budget names them ("BR", "RI[3]", "CM+[0]"),
// in the order the rules met them, with their feeds; and the closed sets
// the data record among them, members indexing that list.
std::vector<unc::InputRef> PrimaryInputs(const EnsdfDataSet& set);
std::vector<unc::InputSet> PrimarySets(const EnsdfDataSet& set);

}  // namespace table

#endif
