// The inputs of an ENSDF case, see primaries.h.
#include "primaries.h"

#include <cstring>
#include <string>

namespace table {

namespace {

// The inputs that are shares of a whole, or of one: the rest take any
// non-negative value.
bool IsFraction(const char* name)
{
  static const char* const kFractions[] = {"CK",  "CL",  "CL1", "CL2", "CL3", "CM+",
                                           "rho", "sL1", "sL2", "sL3", "K/T", "L/T"};
  for (const char* fraction : kFractions)
    if (std::strcmp(name, fraction) == 0)
      return true;
  return false;
}

std::string NameOf(const EnsdfPrimary& p)
{
  return p.row < 0 ? std::string(p.name) : unc::InputRowName(p.name, p.row);
}

}  // namespace

std::vector<unc::InputRef> PrimaryInputs(const EnsdfDataSet& set)
{
  std::vector<unc::InputRef> inputs;
  inputs.reserve(set.primaries.size());
  for (const EnsdfPrimary& p : set.primaries) {
    unc::InputRef input{
        NameOf(p),
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        0,
        IsFraction(p.name) ? unc::InputRange::Fraction : unc::InputRange::NonNegative};
    input.ownValue = p.value;
    input.ownUncertainty = p.uncertainty;
    inputs.push_back(std::move(input));
  }
  // Each input's feeds in one allocation: most have one to three.
  std::vector<int> feeds(inputs.size(), 0);
  for (const EnsdfFeed& feed : set.feeds)
    ++feeds[static_cast<std::size_t>(feed.primary)];
  for (std::size_t k = 0; k < inputs.size(); ++k)
    inputs[k].feeds.reserve(static_cast<std::size_t>(feeds[k]));
  for (const EnsdfFeed& feed : set.feeds)
    inputs[static_cast<std::size_t>(feed.primary)].feeds.push_back(
        unc::InputFeed{nullptr, feed.table, feed.row, feed.partial});
  return inputs;
}

std::vector<unc::InputSet> PrimarySets(const EnsdfDataSet& set)
{
  std::vector<unc::InputSet> sets;
  for (const EnsdfClosedSet& closed : set.closedSets) {
    std::string name = closed.name;
    if (closed.row >= 0)
      name += (std::strcmp(closed.name, "capture fractions") == 0 ? " of branch " : " of gamma ") +
              std::to_string(closed.row);
    sets.push_back(unc::InputSet{name, closed.members, closed.whole});
  }
  return sets;
}

}  // namespace table
