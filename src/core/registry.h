// The registry of quantities: every input and every result of the
// calculation with all that is known of it, made once from the lists of
// quantities.h. The readers, the budget and the Monte Carlo, the writers of
// tarvelin-table, its line energies and its spectrum all look a quantity up
// here; none keeps a list of its own, so a quantity added to quantities.h
// is known everywhere at once.
//
// The registry is a constant array, built at compile time (no allocation,
// no start-up work): the classic program links it as well.
#ifndef TARVELIN_REGISTRY_H
#define TARVELIN_REGISTRY_H

#include <cstddef>

#include "quantities.h"

// Where a quantity lives: a column of the branch or the transition table
// of the radionuclide data file, a pair of TARVELIN.101, or a result.
enum class QuantityKind { Branch, Transition, Shell, Result };

// The physical range of a quantity: the Monte Carlo counts its draws
// outside it, the readers warn of a value outside it.
enum class QuantityRange {
  Fraction,     // probabilities, capture fractions, yields, line shares: [0, 1]
  NonNegative,  // conversion coefficients, intensity ratios, vacancy numbers: >= 0
};

// The unit of every result.
inline constexpr char kPerDecay[] = "per decay";

struct QuantityInfo {
  const char* name;  // the member's name, as "pKAlpha1"; an interface (CSV, JSON, man page)
  QuantityKind kind;
  // A pair (shell data, results): its value and uncertainty members; null
  // for a table column.
  double Quantities::*value;
  double Quantities::*uncertainty;
  // A table column: its value and uncertainty tables; null for a pair.
  double (Quantities::*valueTable)[kMaxEntries];
  double (Quantities::*uncertaintyTable)[kMaxEntries];
  int stage;               // a result: the stage that computes it, 0 to 3; -1 for an input
  int table;               // shell data: its table of TARVELIN.101, 0 to 4; -1 otherwise
  bool entersCalculation;  // an input the calculation reads (not the energy)
  QuantityRange range;
  const char* unit;         // "" for a pure number
  const char* reportLabel;  // a result's row label in the classic report, "" if it has none
  const char* lineLabel;    // an X-ray line's name in the spectrum, "" otherwise
  const char* members;      // a group: its lines, blank separated; "" otherwise
};

// One kind of quantities: a range of the registry, in list order.
struct QuantitySpan {
  const QuantityInfo* first;
  int count;
  const QuantityInfo* begin() const { return first; }
  const QuantityInfo* end() const { return first + count; }
  const QuantityInfo& operator[](std::size_t i) const { return first[i]; }
  std::size_t size() const { return static_cast<std::size_t>(count); }
};

// One registry entry of each kind of row of quantities.h, the fields in
// the order of QuantityInfo. These and the array keep their rows: the
// formatter would give each field a line of its own.
// clang-format off
#define TARVELIN_REGISTRY_COLUMN(kind, name, range, unit, used)                       \
  {#name, QuantityKind::kind, nullptr, nullptr, &Quantities::name, &Quantities::u##name, \
   -1, -1, used, QuantityRange::range, unit, "", "", ""},
#define TARVELIN_REGISTRY_SHELL(table, name, range)                                     \
  {#name, QuantityKind::Shell, &Quantities::name, &Quantities::u##name, nullptr, nullptr, \
   -1, table, true, QuantityRange::range, "", "", "", ""},
#define TARVELIN_REGISTRY_RESULT(stage, name, label, line, members)                      \
  {#name, QuantityKind::Result, &Quantities::name, &Quantities::u##name, nullptr, nullptr, \
   stage, -1, false, QuantityRange::NonNegative, kPerDecay, label, line, members},
// clang-format on

// The registry, in the order of the lists: branch columns, transition
// columns, the five shell tables, the results stage by stage.
// clang-format off
inline constexpr QuantityInfo kRegistry[] = {
    TARVELIN_BRANCH_ROWS(TARVELIN_REGISTRY_COLUMN, Branch)
    TARVELIN_GAMMA_ROWS(TARVELIN_REGISTRY_COLUMN, Transition)
    TARVELIN_SHELL_TABLE1_ROWS(TARVELIN_REGISTRY_SHELL, 0)
    TARVELIN_SHELL_TABLE2_ROWS(TARVELIN_REGISTRY_SHELL, 1)
    TARVELIN_SHELL_TABLE3_ROWS(TARVELIN_REGISTRY_SHELL, 2)
    TARVELIN_SHELL_TABLE4_ROWS(TARVELIN_REGISTRY_SHELL, 3)
    TARVELIN_SHELL_TABLE5_ROWS(TARVELIN_REGISTRY_SHELL, 4)
    TARVELIN_VACANCIES_ROWS(TARVELIN_REGISTRY_RESULT, 0)
    TARVELIN_K_SHELL_ROWS(TARVELIN_REGISTRY_RESULT, 1)
    TARVELIN_L_SUBSHELLS_ROWS(TARVELIN_REGISTRY_RESULT, 2)
    TARVELIN_L_TOTALS_ROWS(TARVELIN_REGISTRY_RESULT, 3)};
// clang-format on

#undef TARVELIN_REGISTRY_COLUMN
#undef TARVELIN_REGISTRY_SHELL
#undef TARVELIN_REGISTRY_RESULT

inline constexpr int kRegistrySize = static_cast<int>(sizeof kRegistry / sizeof kRegistry[0]);

// The first entry of `kind` and their count; the kinds are contiguous.
constexpr int Registry_First(QuantityKind kind)
{
  int i = 0;
  while (i < kRegistrySize && kRegistry[i].kind != kind)
    ++i;
  return i;
}
constexpr int Registry_Count(QuantityKind kind)
{
  int n = 0;
  for (int i = Registry_First(kind); i < kRegistrySize && kRegistry[i].kind == kind; ++i)
    ++n;
  return n;
}
// Of shell table `t` (0 to 4): its first entry and its count.
constexpr int Registry_FirstOfTable(int t)
{
  int i = Registry_First(QuantityKind::Shell);
  while (i < kRegistrySize && kRegistry[i].table != t)
    ++i;
  return i;
}
constexpr int Registry_CountOfTable(int t)
{
  int n = 0;
  for (int i = Registry_FirstOfTable(t); i < kRegistrySize && kRegistry[i].table == t; ++i)
    ++n;
  return n;
}

inline constexpr int kResultCount = Registry_Count(QuantityKind::Result);
inline constexpr int kShellTableCount = 5;

constexpr QuantitySpan Registry_Of(QuantityKind kind)
{
  return {kRegistry + Registry_First(kind), Registry_Count(kind)};
}
constexpr QuantitySpan Registry_OfTable(int t)
{
  return {kRegistry + Registry_FirstOfTable(t), Registry_CountOfTable(t)};
}

// The runs of each kind and of each shell table, fixed at compile time:
// the readers look a table up for every line they read.
inline constexpr QuantitySpan kRegistryBranch = Registry_Of(QuantityKind::Branch);
inline constexpr QuantitySpan kRegistryTransition = Registry_Of(QuantityKind::Transition);
inline constexpr QuantitySpan kRegistryShell = Registry_Of(QuantityKind::Shell);
inline constexpr QuantitySpan kRegistryResults = Registry_Of(QuantityKind::Result);
inline constexpr QuantitySpan kRegistryTables[kShellTableCount] = {
    Registry_OfTable(0), Registry_OfTable(1), Registry_OfTable(2), Registry_OfTable(3),
    Registry_OfTable(4)};

// The entry named `name` (the member's name), or null.
const QuantityInfo* Registry_Find(const char* name);
// The index of the result `name` among the results, or -1.
int Registry_ResultIndex(const char* name);

#endif
