// The results of the calculation by name, for the writers of tarvelin-table:
// the registry of quantities (registry.h) under the names the writers use.
//
// The names are the members of Quantities (quantities.h), so they are those
// of the calculation and never drift from it; they are an interface of the
// program (CSV, JSON, the man page). Each result has the label of its row
// in the classic report beside it (reportLabel, "" for a result the classic
// report does not print).
#ifndef TARVELIN_TABLE_QUANTITY_LIST_H
#define TARVELIN_TABLE_QUANTITY_LIST_H

#include <string>

#include "core.h"

namespace table {

// Every entry is the registry's own: name, value and uncertainty members
// (or tables, of a column), stage, labels.
using Result = QuantityInfo;
using Pair = QuantityInfo;
using Column = QuantityInfo;

// Every result, in the order of the calculation's lists.
inline QuantitySpan Results() { return kRegistryResults; }

// The atomic shell data pairs (TARVELIN.101's five tables, in their order).
inline QuantitySpan ShellPairs() { return kRegistryShell; }

// The columns of the branch and transition tables.
inline QuantitySpan BranchColumns() { return kRegistryBranch; }  // pEC ... pL3
inline QuantitySpan TransitionColumns()  // Energy, pGamma, AlphaK, ..., AlphaL3
{
  return kRegistryTransition;
}

// The index of the result `name` in Results(), or -1.
inline int ResultIndex(const std::string& name) { return Registry_ResultIndex(name.c_str()); }

// The unit of every result: each is a number per decay.
inline constexpr const char* kResultUnit = kPerDecay;  // "per decay"

}  // namespace table

#endif
