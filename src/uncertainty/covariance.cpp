// Closed sets and the common factor of table 2 as input covariances
// (covariance.h).
#include "covariance.h"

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

// The inputs named "<column>[row]" for each column, of one row.
int FindInput(const std::vector<InputRef>& inputs, const std::string& name)
{
  for (std::size_t k = 0; k < inputs.size(); ++k)
    if (inputs[k].name == name)
      return static_cast<int>(k);
  return -1;
}

// A closed set of the inputs named, where it makes up `whole`: the members
// with uncertainty form the group (one without takes no part in any
// covariance).
void AddClosedSet(const Quantities& q, const std::vector<InputRef>& inputs,
                  const std::vector<std::string>& names, double whole, const std::string& title,
                  std::vector<InputGroup>& groups)
{
  std::vector<double> values, u;
  std::vector<int> members;
  for (const std::string& name : names) {
    const int k = FindInput(inputs, name);
    if (k < 0)
      return;
    values.push_back(InputValue(q, inputs[static_cast<std::size_t>(k)]));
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

void AddCommonFactor(const Quantities& q, const std::vector<InputRef>& inputs,
                     const ShellCommonFactor& factor, std::vector<InputGroup>& groups)
{
  static const char* const kYields[kShellCorYields] = {"Omega1", "Omega2", "Omega3"};
  InputGroup group;
  group.rule = GroupRule::CommonFactor;
  group.name = "common factor of Omega1, Omega2, Omega3";
  double relative[kShellCorYields], omega[kShellCorYields];
  for (int i = 0; i < kShellCorYields; ++i) {
    const int k = FindInput(inputs, kYields[i]);
    if (k < 0)
      return;
    group.members.push_back(k);
    omega[i] = InputValue(q, inputs[static_cast<std::size_t>(k)]);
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

std::string Row(const char* column, int row)
{
  return std::string(column) + "[" + std::to_string(row) + "]";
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
                                         const ShellCommonFactor* factor)
{
  std::vector<InputGroup> groups;
  const int branches = q.NumEC < 0 ? 0 : q.NumEC > kMaxEntries ? kMaxEntries : q.NumEC;
  std::vector<std::string> feedings;
  for (int b = 0; b < branches; ++b)
    feedings.push_back(Row("pEC", b));
  AddClosedSet(q, inputs, feedings, kFeedingWhole, "branch feedings pEC", groups);
  for (int b = 0; b < branches; ++b)
    AddClosedSet(q, inputs, {Row("pK", b), Row("pL1", b), Row("pL2", b), Row("pL3", b)},
                 kCaptureWhole, "capture fractions of branch " + std::to_string(b), groups);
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
    const std::size_t n = group.members.size();
    for (std::size_t i = 0; i < n; ++i) {
      const InputRef& input = inputs[static_cast<std::size_t>(group.members[i])];
      note += std::string(i == 0 ? " u(" : ", u(") + input.name + ") " +
              Figure(InputUncertainty(q, input)) + " -> " +
              Figure(std::sqrt(group.covariance[i * n + i]));
    }
  }
  return note;
}

}  // namespace unc
