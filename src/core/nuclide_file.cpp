// Reader of the radionuclide data file: the nuclide line, the atomic-number
// line, a header up to its end line, then the EC branch section and the
// gamma transition section, each closed by an end line. Whatever follows
// the third end line is not read.
#include <climits>
#include <cstring>

#include "cvt.h"
#include "plausibility.h"
#include "quantities.h"
#include "readers.h"
#include "reading.h"
#include "registry.h"
#include "str.h"
#include "textin.h"
#include "warnings.h"

constexpr int kBranchColumns = Registry_Count(QuantityKind::Branch);  // pEC, pK, pL1, pL2, pL3
// Energy, pGamma, AlphaK, AlphaL1, AlphaL2, AlphaL3
constexpr int kGammaColumns = Registry_Count(QuantityKind::Transition);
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

// Percent typed where the file wants fractions of 1 (pEC 100, pK 88.53)
// shows as a column whose every value lies in (1, 100]: its range warnings
// say so. The columns of one section, and which of them look so.
struct PercentColumns {
  const char* const* names;
  bool percent[kGammaColumns];
  int columns;
};

static const char kPercentHint[] = " (percent? the file wants fractions of 1)";

static void MarkPercentColumns(PercentColumns* p, double* const values[], int count)
{
  for (int i = 0; i < p->columns; ++i) {
    p->percent[i] = count > 0;
    for (int k = 0; k < count; ++k)
      p->percent[i] = p->percent[i] && values[i][k] > 1.0 && values[i][k] <= 100.0;
  }
}

// A range warning of the section begins with its column's name and " = ".
static void AddPercentHint(void* context, const char* kind, char* text)
{
  const PercentColumns* p = static_cast<const PercentColumns*>(context);
  if (std::strcmp(kind, kRangeKind) != 0)
    return;
  for (int i = 0; i < p->columns; ++i) {
    const int length = Str_Leng(p->names[i]);
    if (p->percent[i] && std::strncmp(text, p->names[i], static_cast<size_t>(length)) == 0 &&
        std::strncmp(text + length, " = ", 3) == 0 &&
        Str_Leng(text) + Str_Leng(kPercentHint) < kWarnTextSize) {
      Str_CopyMax(kPercentHint, text + Str_Leng(text), kWarnTextSize - Str_Leng(text));
      return;
    }
  }
}

// A section (the header too) read up to the end of the data rather than to
// its end line: a cut file, or an END line missing. Said once, of the
// section where the data ended.
static bool EndedInside(WarnSink* sink, const char* what)
{
  if (Reading_AtEndLine() || TextIn_LineNumber() == 0)
    return false;  // an empty file has "no EC branch and no gamma transition" said of it
  Warn(sink, "unended-section", TextIn_LineNumber(),
       "the file ends inside the %s section: no END line after it", what);
  return true;
}

// ReadSection with its warnings held until the section is read, so that
// the range warnings of a column of percentages can say so.
static bool ReadHeldSection(WarnSink* sink, const Quantities& q, FILE* stream, char* line, int size,
                            int columns, const char* const names[], double* const values[],
                            double* const uncertainties[], int* count, const char* what,
                            void (*check)(WarnSink*, const Quantities&, int, long), bool* sixth)
{
  Warn_Hold(sink);
  bool read = ReadSection(sink, q, stream, line, size, columns, values, uncertainties, count, what,
                          check, sixth);
  PercentColumns percent = {names, {}, columns};
  MarkPercentColumns(&percent, values, *count);
  Warn_Release(sink, AddPercentHint, &percent);
  return read;
}

// The value and uncertainty tables of `q` and the names of `columns`.
static void ColumnsOf(Quantities& q, QuantitySpan columns, double* values[],
                      double* uncertainties[], const char* names[])
{
  for (int i = 0; i < columns.count; ++i) {
    values[i] = q.*columns.first[i].valueTable;
    uncertainties[i] = q.*columns.first[i].uncertaintyTable;
    names[i] = columns.first[i].name;
  }
}

void ReadNuclideFile(WarnSink* sink, Quantities& q, FILE* stream, const char* name, char* line,
                     int size)
{
  // The tables in token order, from the registry (pL, never filled, is not
  // among them).
  double* branchValues[kBranchColumns];
  double* branchUncertainties[kBranchColumns];
  const char* branchNames[kBranchColumns];
  ColumnsOf(q, kRegistryBranch, branchValues, branchUncertainties, branchNames);
  double* gammaValues[kGammaColumns];
  double* gammaUncertainties[kGammaColumns];
  const char* gammaNames[kGammaColumns];
  ColumnsOf(q, kRegistryTransition, gammaValues, gammaUncertainties, gammaNames);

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
  bool cut = !ReadError(stream) && EndedInside(sink, "header");
  bool sixthSaid = false;
  if (!ReadError(stream) &&
      ReadHeldSection(sink, q, stream, line, size, kBranchColumns, branchNames, branchValues,
                      branchUncertainties, &q.NumEC, "EC branch", CheckBranch, &sixthSaid)) {
    cut = cut || EndedInside(sink, "EC branch");
    CheckBranchSum(sink, q, TextIn_LineNumber());
    if (ReadHeldSection(sink, q, stream, line, size, kGammaColumns, gammaNames, gammaValues,
                        gammaUncertainties, &q.NumGamma, "gamma transition", CheckTransition,
                        nullptr)) {
      if (!cut)
        EndedInside(sink, "gamma transition");
      CheckSections(sink, q);
    }
  }
  Reading_End(sink);
}
