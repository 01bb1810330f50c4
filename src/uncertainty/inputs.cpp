// The list of inputs read (inputs.h), from the registry of quantities.
#include "inputs.h"

#include <cmath>

namespace unc {

namespace {

int Rows(int count) { return count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count; }

// The columns the calculation reads, row by row: the energy takes no part.
void AddRows(std::vector<InputRef>& inputs, QuantitySpan columns, int rows)
{
  for (int i = 0; i < rows; ++i)
    for (const QuantityInfo& column : columns)
      if (column.entersCalculation)
        inputs.push_back(InputRef{std::string(column.name) + "[" + std::to_string(i) + "]", nullptr,
                                  nullptr, column.valueTable, column.uncertaintyTable, i,
                                  column.range});
}

}  // namespace

std::vector<InputRef> InputsRead(const Quantities& q)
{
  std::vector<InputRef> inputs;
  AddRows(inputs, kRegistryBranch, Rows(q.NumEC));
  AddRows(inputs, kRegistryTransition, Rows(q.NumGamma));
  for (const QuantityInfo& pair : kRegistryShell)
    inputs.push_back(
        InputRef{pair.name, pair.value, pair.uncertainty, nullptr, nullptr, 0, pair.range});
  return inputs;
}

namespace {

// The slots some input feeds: a table slot by its column (an index into
// `columns`) and row, a shell-data slot by its member.
struct FedSlots {
  std::vector<double (Quantities::*)[kMaxEntries]> columns;
  std::vector<std::vector<bool>> rows;  // by column, then row
  std::vector<double Quantities::*> members;

  std::vector<bool>& Rows(double (Quantities::*table)[kMaxEntries])
  {
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (columns[k] == table)
        return rows[k];
    columns.push_back(table);
    rows.emplace_back(kMaxEntries, false);
    return rows.back();
  }

  bool Fed(const InputRef& slot)
  {
    if (slot.value != nullptr) {
      for (double Quantities::*member : members)
        if (member == slot.value)
          return true;
      return false;
    }
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (columns[k] == slot.valueTable)
        return rows[k][static_cast<std::size_t>(slot.index)];
    return false;
  }
};

}  // namespace

std::vector<InputRef> InputsRead(const Quantities& q, const std::vector<InputRef>& primaries)
{
  std::vector<InputRef> inputs = primaries;
  if (primaries.empty())
    return InputsRead(q);
  FedSlots fed;
  for (const InputRef& primary : primaries)
    for (const InputFeed& feed : primary.feeds) {
      if (feed.value != nullptr)
        fed.members.push_back(feed.value);
      else if (feed.index >= 0 && feed.index < kMaxEntries)
        fed.Rows(feed.table)[static_cast<std::size_t>(feed.index)] = true;
    }
  for (InputRef& slot : InputsRead(q))
    if (!fed.Fed(slot))
      inputs.push_back(std::move(slot));
  return inputs;
}

double& InputValue(Quantities& q, const InputRef& input)
{
  if (input.value)
    return q.*input.value;
  return (q.*input.valueTable)[input.index];
}

double InputValue(const Quantities& q, const InputRef& input)
{
  if (input.value)
    return q.*input.value;
  return (q.*input.valueTable)[input.index];
}

double InputNominal(const Quantities& q, const InputRef& input)
{
  return IsSlot(input) ? InputValue(q, input) : input.ownValue;
}

namespace {

double& FedSlot(Quantities& q, const InputFeed& feed)
{
  if (feed.value)
    return q.*feed.value;
  return (q.*feed.table)[feed.index];
}

double FedSlot(const Quantities& q, const InputFeed& feed)
{
  if (feed.value)
    return q.*feed.value;
  return (q.*feed.table)[feed.index];
}

}  // namespace

void ShiftInput(Quantities& q, const InputRef& input, double delta)
{
  if (IsSlot(input)) {
    InputValue(q, input) += delta;
    return;
  }
  for (const InputFeed& feed : input.feeds)
    FedSlot(q, feed) += feed.partial * delta;
}

void RestoreInput(Quantities& q, const Quantities& from, const InputRef& input)
{
  if (IsSlot(input)) {
    InputValue(q, input) = InputValue(from, input);
    return;
  }
  for (const InputFeed& feed : input.feeds)
    FedSlot(q, feed) = FedSlot(from, feed);
}

double InputUncertainty(const Quantities& q, const InputRef& input)
{
  if (!IsSlot(input))
    return std::fabs(input.ownUncertainty);
  if (input.uncertainty)
    return std::fabs(q.*input.uncertainty);
  return std::fabs((q.*input.uncertaintyTable)[input.index]);
}

}  // namespace unc
