// The budget by groups as a table lays it out: per input its group of
// correlated inputs, per result and input its share of the variance with
// the correlations. The CSV writer and the Python module's budget frame
// both write the budget's rows from this, so that they agree row by row.
//
// An input that is in no group is a group of one: its share is its
// contribution (c u(x))^2. A member of a group has the share
// s_i = J_i (C J^T)_i of the group's part, which may be negative. The
// independent inputs' shares and the members' shares of a result add up
// to its variance with the correlations, as do the independent inputs'
// contributions and the groups' parts.
#ifndef TARVELIN_TABLE_BUDGET_GROUPS_H
#define TARVELIN_TABLE_BUDGET_GROUPS_H

#include <vector>

#include "budget.h"

namespace table {

constexpr int kNoGroup = -1;  // an input correlated with no other

class BudgetGroups {
 public:
  explicit BudgetGroups(const unc::Budget& budget);

  // The group of `input` (an index into budget.groups), or kNoGroup.
  int GroupOf(int input) const { return group_[static_cast<std::size_t>(input)]; }

  // The share of the input of `term` in the variance of `result`: its
  // contribution where it is in no group, else its s_i (0 where its group
  // adds nothing to this result and so has no part in result.groups).
  double Share(const unc::ResultBudget& result, const unc::BudgetTerm& term) const;

 private:
  std::vector<int> group_;   // per input: its group or kNoGroup
  std::vector<int> member_;  // per input: its place among the group's members
};

}  // namespace table

#endif
