// The lists of inputs read and of results (inputs.h), built from the
// quantity lists of quantities.h.
#include "inputs.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace unc {

namespace {

// The inputs that are not fractions of a whole: conversion coefficients
// (any size), the K X-ray and K Auger intensity ratios and the vacancies
// one K vacancy leaves in the L shell (up to two). Every other input is a
// probability, a capture fraction, a yield or a line share.
const char* const kNonNegative[] = {"AlphaK", "AlphaL1", "AlphaL2", "AlphaL3", "nKL",  "x",   "y",
                                    "r",      "u",       "v",       "nKL1",    "nKL2", "nKL3"};

InputRange RangeOf(const char* column)
{
  for (const char* name : kNonNegative)
    if (std::strcmp(name, column) == 0)
      return InputRange::NonNegative;
  return InputRange::Fraction;
}

struct Column {
  const char* name;
  double (Quantities::*value)[kMaxEntries];
  double (Quantities::*uncertainty)[kMaxEntries];
};

struct Pair {
  const char* name;
  double Quantities::*value;
  double Quantities::*uncertainty;
};

#define TARVELIN_COLUMN(name) {#name, &Quantities::name, &Quantities::u##name},
// The energy is the first transition column and takes no part in the
// calculation: the transition inputs start after it.
const Column kBranchColumns[] = {TARVELIN_BRANCH_COLUMNS(TARVELIN_COLUMN)};
const Column kGammaColumns[] = {TARVELIN_GAMMA_COLUMNS(TARVELIN_COLUMN)};
#undef TARVELIN_COLUMN

#define TARVELIN_PAIR(name) {#name, &Quantities::name, &Quantities::u##name},
const Pair kShellPairs[] = {TARVELIN_SHELL_DATA(TARVELIN_PAIR)};
#undef TARVELIN_PAIR

int Rows(int count) { return count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count; }

void AddRows(std::vector<InputRef>& inputs, const Column* first, const Column* last, int rows)
{
  for (int i = 0; i < rows; ++i)
    for (const Column* column = first; column != last; ++column)
      inputs.push_back(InputRef{std::string(column->name) + "[" + std::to_string(i) + "]", nullptr,
                                nullptr, column->value, column->uncertainty, i,
                                RangeOf(column->name)});
}

}  // namespace

std::vector<InputRef> InputsRead(const Quantities& q)
{
  std::vector<InputRef> inputs;
  AddRows(inputs, std::begin(kBranchColumns), std::end(kBranchColumns), Rows(q.NumEC));
  static_assert(std::size(kGammaColumns) > 1, "the energy column comes first");
  AddRows(inputs, std::begin(kGammaColumns) + 1, std::end(kGammaColumns), Rows(q.NumGamma));
  for (const Pair& pair : kShellPairs)
    inputs.push_back(
        InputRef{pair.name, pair.value, pair.uncertainty, nullptr, nullptr, 0, RangeOf(pair.name)});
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

double InputUncertainty(const Quantities& q, const InputRef& input)
{
  if (input.uncertainty)
    return std::fabs(q.*input.uncertainty);
  return std::fabs((q.*input.uncertaintyTable)[input.index]);
}

#define TARVELIN_RESULT(name) {#name, &Quantities::name, &Quantities::u##name},
const ResultRef kResults[kNumResults] = {TARVELIN_RESULTS(TARVELIN_RESULT)};
#undef TARVELIN_RESULT

}  // namespace unc
