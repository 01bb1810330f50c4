// Closed sets and the common factor of table 2 as input covariances
// (covariance.h).
#include "covariance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace unc {

namespace {

constexpr int kNoteNumberSize = 32;  // one "%.2g" figure

// The marginal-keeping covariance of up to three members, where it exists:
// with u_k = 0 for a missing third member the formula also gives the pair
// (c_12 = -u^2, only where u_1 = u_2).
bool ThreeMemberCovariance(const std::vector<double>& u, std::vector<double>& covariance)
{
  const std::size_t n = u.size();
  double sum = 0.0;
  for (double x : u)
    sum += x;
  for (double x : u)
    if (x > sum - x)
      return false;
  double squares = 0.0;
  for (double x : u)
    squares += x * x;
  covariance.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      covariance[i * n + j] =
          i == j ? u[i] * u[i] : ((squares - 2.0 * u[i] * u[i]) - 2.0 * u[j] * u[j]) / 2.0;
  return true;
}

void ConditionedCovariance(const std::vector<double>& u, std::vector<double>& covariance)
{
  const std::size_t n = u.size();
  double squares = 0.0;
  for (double x : u)
    squares += x * x;
  covariance.assign(n * n, 0.0);
  if (squares == 0.0)
    return;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      covariance[i * n + j] =
          (i == j ? u[i] * u[i] : 0.0) - (u[i] * u[i]) * (u[j] * u[j]) / squares;
}

// The input that is a slot: a table entry by its table and row, a
// shell-data pair by its member; -1 where no input is that slot (an input
// as the data give it feeds it instead). Found by the slot, not by its
// name, which would compare strings over the whole list for each member.
int FindSlot(const std::vector<InputRef>& inputs, double (Quantities::*table)[kMaxEntries], int row)
{
  for (std::size_t k = inputs.size(); k-- > 0;)
    if (inputs[k].valueTable == table && inputs[k].index == row)
      return static_cast<int>(k);
  return -1;
}

int FindMember(const std::vector<InputRef>& inputs, double Quantities::*member)
{
  // From the end: the shell data's inputs come last.
  for (std::size_t k = inputs.size(); k-- > 0;)
    if (inputs[k].value == member)
      return static_cast<int>(k);
  return -1;
}

// A closed set of the inputs `set` (indices into `inputs`), where it makes
// up `whole`: the members with uncertainty form the group (one without
// takes no part in any covariance).
void AddClosedSet(const Quantities& q, const std::vector<InputRef>& inputs,
                  const std::vector<int>& set, double whole, const std::string& title,
                  std::vector<InputGroup>& groups)
{
  std::vector<double> values, u;
  std::vector<int> members;
  for (int k : set) {
    if (k < 0 || k >= static_cast<int>(inputs.size()))
      return;
    values.push_back(InputNominal(q, inputs[static_cast<std::size_t>(k)]));
    const double uk = InputUncertainty(q, inputs[static_cast<std::size_t>(k)]);
    u.push_back(uk);
    if (uk > 0.0)
      members.push_back(k);
  }
  if (members.size() < 2 || !MakesUpWhole(values, u, whole))
    return;
  std::vector<double> kept;
  for (int k : members)
    kept.push_back(InputUncertainty(q, inputs[static_cast<std::size_t>(k)]));
  InputGroup group;
  group.name = title;
  group.members = members;
  group.rule = ClosedSetCovariance(kept, group.covariance) ? GroupRule::ClosedSet
                                                           : GroupRule::ClosedSetConditioned;
  groups.push_back(std::move(group));
}

// The same of the inputs found (FindSlot, FindMember); none if one of
// them is not an input.
void AddFoundSet(const Quantities& q, const std::vector<InputRef>& inputs,
                 const std::vector<int>& found, double whole, const std::string& title,
                 std::vector<InputGroup>& groups)
{
  if (std::find(found.begin(), found.end(), -1) != found.end())
    return;
  AddClosedSet(q, inputs, found, whole, title, groups);
}

// The line shares of one L subshell in the shell data (tables 3 to 5:
// L1 6 lines, L2 7, L3 8), each table the whole of its subshell's
// radiative transitions, its last line the outermost.
void AddLineShares(const Quantities& q, const std::vector<InputRef>& inputs,
                   std::vector<InputGroup>& groups)
{
  static const char* const kTitles[] = {"line shares of L1", "line shares of L2",
                                        "line shares of L3"};
  std::vector<int> found;
  for (int t = 0; t < 3; ++t) {
    found.clear();
    for (const QuantityInfo& line : kRegistryTables[kFirstLineShareTable + t])
      found.push_back(FindMember(inputs, line.value));
    AddFoundSet(q, inputs, found, kLineShareWhole, kTitles[t], groups);
  }
}

void AddCommonFactor(const Quantities& q, const std::vector<InputRef>& inputs,
                     const ShellCommonFactor& factor, std::vector<InputGroup>& groups)
{
  static double Quantities::*const kYields[kShellCorYields] = {
      &Quantities::Omega1, &Quantities::Omega2, &Quantities::Omega3};
  InputGroup group;
  group.rule = GroupRule::CommonFactor;
  group.name = "common factor of Omega1, Omega2, Omega3";
  double relative[kShellCorYields], omega[kShellCorYields];
  for (int i = 0; i < kShellCorYields; ++i) {
    const int k = FindMember(inputs, kYields[i]);
    if (k < 0)
      return;
    group.members.push_back(k);
    omega[i] = InputNominal(q, inputs[static_cast<std::size_t>(k)]);
    relative[i] = factor.floors[i];
  }
  const std::size_t n = kShellCorYields;
  group.covariance.assign(n * n, 0.0);
  const double uc2 = factor.uFactor * factor.uFactor;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      group.covariance[i * n + j] =
          ((i == j ? relative[i] * relative[i] : 0.0) + uc2) * omega[i] * omega[j];
  groups.push_back(std::move(group));
}

std::string Figure(double x)
{
  char text[kNoteNumberSize];
  std::snprintf(text, sizeof text, "%.2g", x);
  return text;
}

}  // namespace

bool ClosedSetCovariance(const std::vector<double>& u, std::vector<double>& covariance)
{
  if (u.size() <= 3 && ThreeMemberCovariance(u, covariance))
    return true;
  ConditionedCovariance(u, covariance);
  return false;
}

bool MakesUpWhole(const std::vector<double>& values, const std::vector<double>& u, double whole)
{
  double sum = 0.0, squares = 0.0;
  for (double x : values)
    sum += x;
  for (double x : u)
    squares += x * x;
  const double tolerance =
      std::fmax(kClosedSetSigmas * std::sqrt(squares), kClosedSetRelative * std::fabs(whole));
  return std::fabs(sum - whole) <= tolerance;
}

std::vector<InputGroup> CorrelatedGroups(const Quantities& q, const std::vector<InputRef>& inputs,
                                         const ShellCommonFactor* factor,
                                         const std::vector<InputSet>& sets)
{
  std::vector<InputGroup> groups;
  for (const InputSet& set : sets)
    AddClosedSet(q, inputs, set.members, set.whole, set.name, groups);
  // Where the inputs are those the data give, their sets are the data's:
  // the slots of the branches are fed, no inputs.
  const bool fromData = std::any_of(inputs.begin(), inputs.end(),
                                    [](const InputRef& input) { return !IsSlot(input); });
  const int branches = fromData                ? 0
                       : q.NumEC < 0           ? 0
                       : q.NumEC > kMaxEntries ? kMaxEntries
                                               : q.NumEC;
  std::vector<int> found;
  for (int b = 0; b < branches; ++b)
    found.push_back(FindSlot(inputs, &Quantities::pEC, b));
  AddFoundSet(q, inputs, found, kFeedingWhole, "branch feedings pEC", groups);
  for (int b = 0; b < branches; ++b)
    AddFoundSet(q, inputs,
                {FindSlot(inputs, &Quantities::pK, b), FindSlot(inputs, &Quantities::pL1, b),
                 FindSlot(inputs, &Quantities::pL2, b), FindSlot(inputs, &Quantities::pL3, b)},
                kCaptureWhole, "capture fractions of branch " + std::to_string(b), groups);
  AddLineShares(q, inputs, groups);
  if (factor != nullptr && factor->known)
    AddCommonFactor(q, inputs, *factor, groups);
  return groups;
}

std::string GroupNote(const InputGroup& group, const std::vector<InputRef>& inputs,
                      const Quantities& q)
{
  std::string note;
  switch (group.rule) {
    case GroupRule::ClosedSet:
      note = group.name + ": a closed set, each member's uncertainty kept";
      break;
    case GroupRule::ClosedSetConditioned:
      note = group.name + ": a closed set conditioned on its sum:";
      break;
    case GroupRule::CommonFactor:
      note = group.name + " from the shell correlations, with their floors";
      break;
    case GroupRule::UserCorrelation:
    case GroupRule::Joined:
      note = group.name;
      break;
  }
  if (group.rule == GroupRule::ClosedSetConditioned) {
    // The members whose uncertainty shrinks at two digits; in a set of
    // many, most hardly move.
    const std::size_t n = group.members.size();
    int shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const InputRef& input = inputs[static_cast<std::size_t>(group.members[i])];
      const std::string before = Figure(InputUncertainty(q, input));
      const std::string after = Figure(std::sqrt(group.covariance[i * n + i]));
      if (before == after)
        continue;
      note +=
          std::string(shown++ == 0 ? " u(" : ", u(") + input.name + ") " + before + " -> " + after;
    }
    const std::size_t rest = n - static_cast<std::size_t>(shown);
    if (shown == 0)
      note += " no member's u changes at two digits";
    else if (rest > 0)
      note += "; " + std::to_string(rest) + (rest == 1 ? " other" : " others") +
              " the same at two digits";
  }
  return note;
}

}  // namespace unc
