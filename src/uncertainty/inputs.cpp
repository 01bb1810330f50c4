// The list of inputs read (inputs.h), from the registry of quantities.
#include "inputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace unc {

namespace {

int Rows(int count) { return count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count; }

constexpr int kRowDigits = 12;  // the digits of any int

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

  // The rows of `table` that are fed, or null where none is.
  const std::vector<bool>* FedRows(double (Quantities::*table)[kMaxEntries]) const
  {
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (columns[k] == table)
        return &rows[k];
    return nullptr;
  }

  bool Fed(double Quantities::*member) const
  {
    return std::find(members.begin(), members.end(), member) != members.end();
  }
};

// The columns the calculation reads, row by row: the energy takes no part.
// A slot that `fed` names is left out, before its name is made.
void AddRows(std::vector<InputRef>& inputs, QuantitySpan columns, int rows, const FedSlots* fed)
{
  for (int i = 0; i < rows; ++i)
    for (const QuantityInfo& column : columns) {
      if (!column.entersCalculation)
        continue;
      const std::vector<bool>* fedRows = fed != nullptr ? fed->FedRows(column.valueTable) : nullptr;
      if (fedRows != nullptr && (*fedRows)[static_cast<std::size_t>(i)])
        continue;
      inputs.push_back(InputRef{InputRowName(column.name, i), nullptr, nullptr, column.valueTable,
                                column.uncertaintyTable, i, column.range});
    }
}

void AddSlots(std::vector<InputRef>& inputs, const Quantities& q, const FedSlots* fed)
{
  inputs.reserve(inputs.size() +
                 static_cast<std::size_t>(Rows(q.NumEC) * kRegistryBranch.count +
                                          Rows(q.NumGamma) * kRegistryTransition.count +
                                          kRegistryShell.count));
  AddRows(inputs, kRegistryBranch, Rows(q.NumEC), fed);
  AddRows(inputs, kRegistryTransition, Rows(q.NumGamma), fed);
  for (const QuantityInfo& pair : kRegistryShell)
    if (fed == nullptr || !fed->Fed(pair.value))
      inputs.push_back(
          InputRef{pair.name, pair.value, pair.uncertainty, nullptr, nullptr, 0, pair.range});
}

}  // namespace

std::string InputRowName(const char* column, int row)
{
  char digits[kRowDigits];
  int count = 0;
  unsigned long n =
      row < 0 ? 0UL - static_cast<unsigned long>(row) : static_cast<unsigned long>(row);
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 && count < kRowDigits - 1);
  if (row < 0)
    digits[count++] = '-';
  const std::size_t length = std::strlen(column);
  std::string name;
  name.reserve(length + static_cast<std::size_t>(count) + 2);
  name.append(column, length).push_back('[');
  while (count > 0)
    name.push_back(digits[--count]);
  name.push_back(']');
  return name;
}

std::vector<InputRef> InputsRead(const Quantities& q)
{
  std::vector<InputRef> inputs;
  AddSlots(inputs, q, nullptr);
  return inputs;
}

std::vector<InputRef> InputsRead(const Quantities& q, const std::vector<InputRef>& primaries)
{
  if (primaries.empty())
    return InputsRead(q);
  std::vector<InputRef> inputs = primaries;
  FedSlots fed;
  for (const InputRef& primary : primaries)
    for (const InputFeed& feed : primary.feeds) {
      if (feed.value != nullptr)
        fed.members.push_back(feed.value);
      else if (feed.index >= 0 && feed.index < kMaxEntries)
        fed.Rows(feed.table)[static_cast<std::size_t>(feed.index)] = true;
    }
  AddSlots(inputs, q, &fed);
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
