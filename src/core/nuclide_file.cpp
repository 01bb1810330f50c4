// Reader of the radionuclide data file: the nuclide line, the atomic-number
// line, a header up to its end line, then the EC branch section and the
// gamma transition section, each closed by an end line. Whatever follows
// the third end line is not read.
#include <climits>

#include "cvt.h"
#include "phases.h"
#include "plausibility.h"
#include "quantities.h"
#include "reading.h"
#include "str.h"
#include "textin.h"
#include "warnings.h"

constexpr int kBranchColumns = 5;  // pEC, pK, pL1, pL2, pL3
constexpr int kGammaColumns = 6;   // Energy, pGamma, AlphaK, AlphaL1, AlphaL2, AlphaL3
static_assert(kGammaColumns + 1 <= kMaxTokens, "a row and one token more fit the token list");

static bool ReadError(FILE* stream) { return std::ferror(stream) != 0; }

// Nuclide line: its first token, cut to what Nuklid holds.
static void ReadNuclideName(WarnSink* sink, Quantities& q, FILE* stream, char* line, int size)
{
  if (NextLine(sink, stream, line, size) == nullptr)
    return;
  char* token = GetToken(nullptr, nullptr);
  if (token == nullptr)
    return;
  int length = Str_Leng(token);
  if (length > kNuklidSize - 1) {
    token[kNuklidSize - 1] = '\0';  // the token lies in the line buffer, longer than this
    Warn(sink, "name-cut", TextIn_LineNumber(), "nuclide name of %d characters cut to %d", length,
         kNuklidSize - 1);
  }
  Str_Copy(token, q.Nuklid);  // at most kNuklidSize - 1 characters now
}

// Atomic-number line: the value of its first token, truncated toward zero.
static void ReadAtomicNumber(WarnSink* sink, Quantities& q, FILE* stream, char* line, int size)
{
  if (NextLine(sink, stream, line, size) == nullptr)
    return;
  double value, uncertainty;
  ReadNumber(sink, GetToken(nullptr, nullptr), &value, &uncertainty);
  // Outside this range (or NaN) the cast to int would be undefined.
  if (value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0) {
    q.Z = static_cast<int>(value);
  } else {
    q.Z = 0;
    Warn(sink, "atomic-number", TextIn_LineNumber(),
         "atomic number %g cannot be an int; Z = 0 used", value);
  }
}

// A further number on a branch line gives it the shape of a transition
// line: most likely the END line after the branches is missing, and the
// transitions are being read as branches. Said once per file.
static void NoteSixthNumber(WarnSink* sink, char* token, bool* said)
{
  double value, uncertainty;
  if (*said || token == nullptr ||
      (Cvt_ReadValUnc(token, &value, &uncertainty, nullptr) &
       (Cvt_ReadNotANumber | Cvt_ReadUnclosed)) != 0)
    return;
  *said = true;
  Warn(sink, "branch-shape", TextIn_LineNumber(),
       "EC branch line with %d numbers, the shape of a gamma transition line: "
       "is the END line after the EC branches missing?",
       kBranchColumns + 1);
}

// One section of numeric rows up to its end line: `columns` numbers a line
// into the tables at index *count, each row checked by `check`; lines
// beyond kMaxEntries are read and dropped. A sixth number on a line is
// named when `sixth` is given. Returns false on a read error.
static bool ReadSection(WarnSink* sink, const Quantities& q, FILE* stream, char* line, int size,
                        int columns, double* const values[], double* const uncertainties[],
                        int* count, const char* what,
                        void (*check)(WarnSink*, const Quantities&, int, long), bool* sixth)
{
  long firstDropped = 0;
  int dropped = 0;
  while (NextLine(sink, stream, line, size) != nullptr) {
    if (*count == kMaxEntries) {
      if (dropped++ == 0)
        firstDropped = TextIn_LineNumber();
      continue;
    }
    char* tokens[kMaxTokens];
    TakeTokens(tokens, columns + 1);
    for (int i = 0; i < columns; ++i)
      ReadNumber(sink, tokens[i], &values[i][*count], &uncertainties[i][*count]);
    if (sixth != nullptr)
      NoteSixthNumber(sink, tokens[columns], sixth);
    check(sink, q, *count, TextIn_LineNumber());
    ++*count;
  }
  if (ReadError(stream))
    return false;
  if (dropped > 0)
    Warn(sink, "dropped-lines", firstDropped,
         "%s lines beyond the %dth dropped (%d from this line on)", what, kMaxEntries, dropped);
  return true;
}

void ReadNuclideFile(WarnSink* sink, Quantities& q, FILE* stream, const char* name, char* line,
                     int size)
{
  // The tables in token order (pL, never filled, is not among them).
#define TARVELIN_VALUES(column) q.column,
#define TARVELIN_UNCERTAINTIES(column) q.u##column,
  double* const branchValues[] = {TARVELIN_BRANCH_COLUMNS(TARVELIN_VALUES)};
  double* const branchUncertainties[] = {TARVELIN_BRANCH_COLUMNS(TARVELIN_UNCERTAINTIES)};
  double* const gammaValues[] = {TARVELIN_GAMMA_COLUMNS(TARVELIN_VALUES)};
  double* const gammaUncertainties[] = {TARVELIN_GAMMA_COLUMNS(TARVELIN_UNCERTAINTIES)};
#undef TARVELIN_VALUES
#undef TARVELIN_UNCERTAINTIES
  static_assert(sizeof branchValues / sizeof branchValues[0] == kBranchColumns, "branch columns");
  static_assert(sizeof gammaValues / sizeof gammaValues[0] == kGammaColumns, "gamma columns");

  if (size > kLineSize)
    size = kLineSize;  // the readers' token copies are kLineSize characters
  Reading_Begin(sink, name);
  q.NumEC = 0;
  q.NumGamma = 0;
  ReadNuclideName(sink, q, stream, line, size);
  if (!ReadError(stream))
    ReadAtomicNumber(sink, q, stream, line, size);
  if (!ReadError(stream)) {
    while (NextLine(sink, stream, line, size) != nullptr) {
      // the header: read and passed over
    }
  }
  bool sixthSaid = false;
  if (!ReadError(stream) &&
      ReadSection(sink, q, stream, line, size, kBranchColumns, branchValues, branchUncertainties,
                  &q.NumEC, "EC branch", CheckBranch, &sixthSaid)) {
    CheckBranchSum(sink, q, TextIn_LineNumber());
    if (ReadSection(sink, q, stream, line, size, kGammaColumns, gammaValues, gammaUncertainties,
                    &q.NumGamma, "gamma transition", CheckTransition, nullptr))
      CheckSections(sink, q);
  }
  Reading_End(sink);
}
