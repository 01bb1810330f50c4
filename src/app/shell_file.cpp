// Reader of TARVELIN.101: five tables, each ended by an end line, one row
// per element with the atomic number first. From every table the row whose
// atomic number equals Z fills that table's quantities. Every row is read,
// so of two rows for the element the later wins, column by column.
#include "phases.h"
#include "plausibility.h"
#include "quantities.h"
#include "reading.h"
#include "textin.h"
#include "warnings.h"

constexpr int TableCount = 5;

// The tables below name members, not objects: they stay fixed while each
// call fills the Quantities it is given.
using Member = double Quantities::*;  // one value or one uncertainty

#define TARVELIN_VALUE(name) &Quantities::name,
#define TARVELIN_UNCERTAINTY(name) &Quantities::u##name,
#define TARVELIN_NAME(name) " " #name
#define TARVELIN_COLUMNS(name) +1
#define TARVELIN_TABLE_ARRAYS(n, list)                                    \
  static const Member Values##n[] = {list(TARVELIN_VALUE)};               \
  static const Member Uncertainties##n[] = {list(TARVELIN_UNCERTAINTY)};  \
  constexpr int Columns##n = 0 list(TARVELIN_COLUMNS);                    \
  static_assert(Columns##n + 1 <= MaxTokens, "row fits the token list");
TARVELIN_TABLE_ARRAYS(1, TARVELIN_SHELL_TABLE1)
TARVELIN_TABLE_ARRAYS(2, TARVELIN_SHELL_TABLE2)
TARVELIN_TABLE_ARRAYS(3, TARVELIN_SHELL_TABLE3)
TARVELIN_TABLE_ARRAYS(4, TARVELIN_SHELL_TABLE4)
TARVELIN_TABLE_ARRAYS(5, TARVELIN_SHELL_TABLE5)

// Per table: its quantities, in token order after the atomic number.
static const int Columns[TableCount] = {Columns1, Columns2, Columns3, Columns4, Columns5};
static const Member* const Values[TableCount] = {Values1, Values2, Values3, Values4, Values5};
static const Member* const Uncertainties[TableCount] = {
    Uncertainties1, Uncertainties2, Uncertainties3, Uncertainties4, Uncertainties5};
static const char* const Names[TableCount] = {
    TARVELIN_SHELL_TABLE1(TARVELIN_NAME), TARVELIN_SHELL_TABLE2(TARVELIN_NAME),
    TARVELIN_SHELL_TABLE3(TARVELIN_NAME), TARVELIN_SHELL_TABLE4(TARVELIN_NAME),
    TARVELIN_SHELL_TABLE5(TARVELIN_NAME)};
#undef TARVELIN_TABLE_ARRAYS
#undef TARVELIN_COLUMNS
#undef TARVELIN_NAME
#undef TARVELIN_UNCERTAINTY
#undef TARVELIN_VALUE

// Reads table `t` up to its end line; false on a read error.
static bool ReadTable(Quantities& q, FILE* stream, char* line, int size, int t)
{
  const double key = static_cast<double>(q.Z);
  long used = 0;  // the line of the row that gives the table's values: the last for Z
  while (NextLine(stream, line, size) != nullptr) {
    char* tokens[MaxTokens];
    TakeTokens(tokens, Columns[t] + 1);
    double atomicNumber, unused;
    ReadNumber(tokens[0], &atomicNumber, &unused);
    if (atomicNumber != key)
      continue;  // another element: its numbers are not converted
    used = TextIn_LineNumber();
    for (int i = 0; i < Columns[t]; ++i)
      ReadNumber(tokens[i + 1], &(q.*Values[t][i]), &(q.*Uncertainties[t][i]));
  }
  if (std::ferror(stream) != 0)
    return false;
  if (used != 0)
    CheckShellTable(q, t, used);
  else
    Warn(TextIn_LineNumber(), "table %d ends without a row for Z = %d;%s stay 0", t + 1, q.Z,
         Names[t]);
  return true;
}

void ReadShellFile(Quantities& q, FILE* stream, const char* name, char* line, int size)
{
  if (size > LineSize)
    size = LineSize;  // the readers' token copies are LineSize characters
  Reading_Begin(name);
  for (int t = 0; t < TableCount && ReadTable(q, stream, line, size, t); ++t) {
  }
  Reading_End();
}
