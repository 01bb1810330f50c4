// The results of the calculation by name, for the writers of tarvelin-table.
//
// The names are the members of Quantities (quantities.h), taken from its
// X-macro lists, so they are those of the calculation and never drift from
// it; they are an interface of the program (CSV, JSON, the man page). Each
// result has the label of its row in the classic report beside it.
#ifndef TARVELIN_TABLE_QUANTITY_LIST_H
#define TARVELIN_TABLE_QUANTITY_LIST_H

#include <cstddef>
#include <string>
#include <vector>

#include "quantities.h"

namespace table {

// One value/uncertainty pair of Quantities.
struct Pair {
  const char* name;  // the member's name, as "pKAlpha1"
  double Quantities::*value;
  double Quantities::*uncertainty;
};

// A result: its pair, the stage that computes it (0 to 3, in the order of
// the calculation) and the label of its row in the classic report.
struct Result {
  Pair pair;
  int stage;
  const char* reportRow;
};

// Every result, in the order of the calculation's lists.
const std::vector<Result>& Results();

// The atomic shell data pairs (TARVELIN.101's five tables, in their order).
const std::vector<Pair>& ShellPairs();

// One column of the branch or transition tables.
struct Column {
  const char* name;
  double (Quantities::*value)[kMaxEntries];
  double (Quantities::*uncertainty)[kMaxEntries];
};
const std::vector<Column>& BranchColumns();      // pEC, pK, pL1, pL2, pL3
const std::vector<Column>& TransitionColumns();  // Energy, pGamma, AlphaK, ..., AlphaL3

// The index of the result `name` in Results(), or -1.
int ResultIndex(const std::string& name);

// The unit of every result: each is a number per decay.
extern const char kResultUnit[];  // "per decay"

}  // namespace table

#endif
