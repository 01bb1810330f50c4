#include "budget_groups.h"

namespace table {

BudgetGroups::BudgetGroups(const unc::Budget& budget)
    : group_(budget.inputs.size(), kNoGroup), member_(budget.inputs.size(), 0)
{
  for (std::size_t g = 0; g < budget.groups.size(); ++g) {
    const std::vector<int>& members = budget.groups[g].members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      group_[static_cast<std::size_t>(members[i])] = static_cast<int>(g);
      member_[static_cast<std::size_t>(members[i])] = static_cast<int>(i);
    }
  }
}

double BudgetGroups::Share(const unc::ResultBudget& result, const unc::BudgetTerm& term) const
{
  const int group = GroupOf(term.input);
  if (group == kNoGroup)
    return term.contribution;
  // result.groups holds only the groups with a part, in group order: few
  // enough to look through.
  for (const unc::GroupTerm& part : result.groups)
    if (part.group == group)
      return part.members[static_cast<std::size_t>(member_[static_cast<std::size_t>(term.input)])];
  return 0.0;
}

}  // namespace table
