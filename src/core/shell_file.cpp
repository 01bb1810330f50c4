// Reader of TARVELIN.101: five tables, each ended by an end line, one row
// per element with the atomic number first. From every table the row whose
// atomic number equals Z fills that table's quantities. Every row is read,
// so of two rows for the element the later wins, column by column.
#include <cstring>

#include "plausibility.h"
#include "quantities.h"
#include "readers.h"
#include "reading.h"
#include "registry.h"
#include "shell_store.h"
#include "str.h"
#include "textin.h"
#include "warnings.h"

// Each table's quantities are a run of the registry, in token order after
// the atomic number.
constexpr int kTableCount = kShellTableCount;
static_assert(Registry_CountOfTable(0) + 1 <= kMaxTokens &&
                  Registry_CountOfTable(1) + 1 <= kMaxTokens &&
                  Registry_CountOfTable(2) + 1 <= kMaxTokens &&
                  Registry_CountOfTable(3) + 1 <= kMaxTokens &&
                  Registry_CountOfTable(4) + 1 <= kMaxTokens,
              "a row fits the token list");

// The names of each table's quantities, for the warning of a missing row.
#define TARVELIN_NAME(name) " " #name
static const char* const Names[kTableCount] = {
    TARVELIN_SHELL_TABLE1(TARVELIN_NAME), TARVELIN_SHELL_TABLE2(TARVELIN_NAME),
    TARVELIN_SHELL_TABLE3(TARVELIN_NAME), TARVELIN_SHELL_TABLE4(TARVELIN_NAME),
    TARVELIN_SHELL_TABLE5(TARVELIN_NAME)};
#undef TARVELIN_NAME

// The end of table `t`, at `line`: the plausibility checks of the row that
// gave the table's values (the last one for Z, at `used`), or the warning
// that the table has no row for Z (`used` 0). Both readers end a table here,
// so that they warn alike.
static void EndTable(WarnSink* sink, const Quantities& q, int t, long used, long line)
{
  if (used != 0)
    CheckShellTable(sink, q, t, used);
  else
    Warn(sink, "missing-row", line, "table %d ends without a row for Z = %d;%s stay 0", t + 1, q.Z,
         Names[t]);
}

// Reads table `t` up to its end line; false on a read error.
static bool ReadTable(WarnSink* sink, Quantities& q, FILE* stream, char* line, int size, int t)
{
  const double key = static_cast<double>(q.Z);
  long used = 0;  // the line of the row that gives the table's values: the last for Z
  while (NextLine(sink, stream, line, size) != nullptr) {
    char* tokens[kMaxTokens];
    const QuantitySpan columns = kRegistryTables[t];
    TakeTokens(tokens, columns.count + 1);
    double atomicNumber, unused;
    ReadNumber(sink, tokens[0], &atomicNumber, &unused);
    if (atomicNumber != key)
      continue;  // another element: its numbers are not converted
    used = TextIn_LineNumber();
    for (int i = 0; i < columns.count; ++i)
      ReadNumber(sink, tokens[i + 1], &(q.*columns.first[i].value),
                 &(q.*columns.first[i].uncertainty));
  }
  if (std::ferror(stream) != 0)
    return false;
  EndTable(sink, q, t, used, TextIn_LineNumber());
  return true;
}

void ReadShellFile(WarnSink* sink, Quantities& q, FILE* stream, const char* name, char* line,
                   int size)
{
  if (size > kLineSize)
    size = kLineSize;  // the readers' token copies are kLineSize characters
  Reading_Begin(sink, name);
  for (int t = 0; t < kTableCount && ReadTable(sink, q, stream, line, size, t); ++t) {
  }
  Reading_End(sink);
}

// The store keeps, in file order, what the reader above meets: each row with
// its tokens as text and its atomic number converted, each table's end, and
// each warning that does not depend on Z (the line reader's: long lines, NUL
// bytes, long END words; those of the atomic number's token). A fill walks
// these items as the reader walks the file, converting the tokens of the
// rows of element Z with the same conversion and ending each table with the
// same EndTable, so values and warnings come out as that reader's.
constexpr int kItemWarning = 0;
constexpr int kItemRow = 1;
constexpr int kItemTableEnd = 2;

// Appends `text` with its NUL to the store's texts; -1 if it does not fit.
static int KeepText(ShellStore& store, const char* text)
{
  int length = Str_Leng(text);
  if (length + 1 > kShellStoreText - store.textUsed)
    return -1;
  int at = store.textUsed;
  Str_CopyMax(text, store.text + at, length + 1);
  store.textUsed += length + 1;
  return at;
}

static ShellStoreItem* NewItem(ShellStore& store, int kind, int table, long line)
{
  if (store.itemCount == kShellStoreItems) {
    store.full = true;
    return nullptr;
  }
  ShellStoreItem* item = &store.items[store.itemCount++];
  *item = ShellStoreItem{};
  item->kind = kind;
  item->table = table;
  item->line = line;
  return item;
}

// The kinds of the warnings a store keeps: those of the line reader and of
// the number conversion. A kind is kept as its index here, so that a fill
// hands the sink a kind that lives as long as the program.
static const char* const kStoredKinds[] = {
    "nul-byte",  "end-word", "long-line", "number", "negative-uncertainty", "decimal-uncertainty",
    "not-finite"};
constexpr int kStoredKindCount = sizeof kStoredKinds / sizeof kStoredKinds[0];

static void RecordWarning(void* context, const char* kind, long line, const char* text)
{
  ShellStore& store = *static_cast<ShellStore*>(context);
  ShellStoreItem* item = NewItem(store, kItemWarning, 0, line);
  if (item == nullptr)
    return;
  item->warning = kStoredKindCount;  // not one of them: given as kWarnOtherKind
  for (int k = 0; k < kStoredKindCount; ++k)
    if (std::strcmp(kind, kStoredKinds[k]) == 0)
      item->warning = k;
  if ((item->text = KeepText(store, text)) < 0)
    store.full = true;
}

// One row of table `t`: its tokens kept before the atomic number is
// converted (the conversion cuts the token it reads), the item after it, so
// that a warning about the atomic number comes before those of the row's
// other tokens, as the reader gives them.
static void KeepRow(WarnSink* recorder, ShellStore& store, int t, char* tokens[], int count)
{
  const int first = store.textUsed;
  int kept = 0;
  for (; kept < count && tokens[kept] != nullptr; ++kept)
    if (KeepText(store, tokens[kept]) < 0) {
      store.full = true;
      return;
    }
  double atomicNumber, unused;
  ReadNumber(recorder, tokens[0], &atomicNumber, &unused);
  ShellStoreItem* item = NewItem(store, kItemRow, t, TextIn_LineNumber());
  if (item == nullptr)
    return;
  item->text = first;
  item->tokens = kept;
  item->atomicNumber = atomicNumber;
}

bool ShellStore_Load(ShellStore& store, FILE* stream, const char* name, char* line, int size)
{
  if (size > kLineSize)
    size = kLineSize;
  store.itemCount = 0;
  store.textUsed = 0;
  store.full = false;
  // The warnings met go into the store, not to a sink of their own.
  WarnSink recorder;
  recorder.record = RecordWarning;
  recorder.recordContext = &store;
  Reading_Begin(&recorder, name);
  bool readError = false;
  for (int t = 0; t < kTableCount && !readError && !store.full; ++t) {
    while (!store.full && NextLine(&recorder, stream, line, size) != nullptr) {
      char* tokens[kMaxTokens];
      const int columns = kRegistryTables[t].count;
      TakeTokens(tokens, columns + 1);
      KeepRow(&recorder, store, t, tokens, columns + 1);
    }
    readError = std::ferror(stream) != 0;
    if (!readError)
      NewItem(store, kItemTableEnd, t, TextIn_LineNumber());
  }
  Reading_End(&recorder);
  return !readError && !store.full;
}

void ShellStore_Fill(WarnSink* sink, const ShellStore& store, Quantities& q, const char* name)
{
  const double key = static_cast<double>(q.Z);
  long used[kTableCount] = {};  // per table, the line of the row for Z that was read last
  Warn_Begin(sink, name);
  for (int n = 0; n < store.itemCount; ++n) {
    const ShellStoreItem& item = store.items[n];
    const int t = item.table;
    if (item.kind == kItemWarning) {
      const char* kind =
          item.warning < kStoredKindCount ? kStoredKinds[item.warning] : kWarnOtherKind;
      Warn_Text(sink, kind, item.line, store.text + item.text);
    } else if (item.kind == kItemTableEnd) {
      EndTable(sink, q, t, used[t], item.line);
    } else if (item.atomicNumber == key) {
      used[t] = item.line;
      const char* token = store.text + item.text;
      const QuantitySpan columns = kRegistryTables[t];
      for (int i = 0; i < columns.count; ++i) {
        // Token 0, the atomic number, is passed over; the rest are read from
        // a copy, since the conversion cuts what it reads.
        char copy[kLineSize];
        bool present = i + 1 < item.tokens;
        if (present) {
          token += Str_Leng(token) + 1;
          Str_CopyMax(token, copy, kLineSize);
        }
        ReadNumberAt(sink, present ? copy : nullptr, &(q.*columns.first[i].value),
                     &(q.*columns.first[i].uncertainty), item.line);
      }
    }
  }
  Warn_End(sink);
}
