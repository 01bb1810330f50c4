// The calculation core: the two input readers, the four calculation stages
// and the report, each working on the Quantities it is given (quantities.h).
// The classic program runs them once in main; another front end may run
// them many times in one process, each on a struct of its own.
//
// Re-entrancy: the stages and Calculate keep no state of their own; they
// read and write only the struct they are handed, so runs on separate
// structs do not meet, and the same inputs give the same doubles every time.
// The readers are not re-entrant: the line reader and tokenizer (textin)
// keep one state for the whole process, so one file is read at
// a time, by one thread. The report formats with Cvt_ValUncT into the
// caller's buffer and takes the date from cDate, whose text lies in a static
// buffer of the date library: one report at a time as well.
#ifndef TARVELIN_PHASES_H
#define TARVELIN_PHASES_H

#include <cstdio>

#include "quantities.h"
#include "warnings.h"

// Input readers: the sink of their warnings, the open stream, the name its
// warnings give the file, and the line buffer of `size` characters. The radionuclide data file's
// reader fills Nuklid, Z, the counts and the tables of `q`; the shell data reader fills the atomic
// data of element q.Z. Neither touches another member.
void ReadNuclideFile(WarnSink* sink, Quantities& q, FILE* stream, const char* name, char* line,
                     int size);
void ReadShellFile(WarnSink* sink, Quantities& q, FILE* stream, const char* name, char* line,
                   int size);

// TARVELIN.101 read once for a whole batch of nuclides. ShellStore_Load
// reads the file into `store`; ShellStore_Fill then fills the atomic data of
// element q.Z as ReadShellFile would from the same file, with the same
// values, the same warnings (named `name`) and, of two rows for the element,
// the later winning column by column, into `sink`: the cap counts per
// nuclide, as when the file is read for each. Load is false on a read error and when
// the file does not fit the store (kShellStoreItems, kShellStoreText): then
// read the file with ReadShellFile for each element instead. The store is
// some 1.2 MB: keep it static or allocate it.
// The shipped TARVELIN.101 has some 640 lines and 53 KB: the store holds a
// file 25 times as long in lines and some 10 times as large in bytes.
constexpr int kShellStoreItems = 16384;      // rows, table ends and warnings together
constexpr int kShellStoreText = 512 * 1024;  // their texts, each with its NUL

struct ShellStoreItem {
  int kind;             // a warning, a row or the end of a table
  int table;            // 0 to 4
  long line;            // the physical line it came from
  int text;             // offset of the warning's text or of the row's first token
  int tokens;           // tokens of the row, back to back from `text`
  int warning;          // of a warning: its kind, an index into the reader's list of kinds
  double atomicNumber;  // the row's first token as the reader converts it
};

struct ShellStore {
  int itemCount;
  int textUsed;
  bool full;  // the file did not fit
  ShellStoreItem items[kShellStoreItems];
  char text[kShellStoreText];
};

bool ShellStore_Load(ShellStore& store, FILE* stream, const char* name, char* line, int size);
void ShellStore_Fill(WarnSink* sink, const ShellStore& store, Quantities& q, const char* name);

// The four calculation stages, strictly in this order; each reads the inputs
// and the results of the stages before it and writes its own results.
void CalcVacancies(Quantities& q);
void CalcKShell(Quantities& q);
void CalcLSubshells(Quantities& q);
void CalcLTotals(Quantities& q);

// The four stages in their order: the whole calculation on `q`.
void Calculate(Quantities& q);

// The banner ahead of the report (and the driver's messages): the release
// line and its underline, each ended by "\n". Defined by the program that
// links the core, so that the two releases share one core.
extern const char Banner[];

// Writes the whole report of `q` to `stream`, formatting each number into
// `buffer` (kLineSize characters). The header names `shellDataFile` and
// `nuclideDataFile` as given. Write errors are left for the caller to
// detect on the stream.
void WriteReport(const Quantities& q, FILE* stream, char* buffer, const char* shellDataFile,
                 const char* nuclideDataFile);

#endif
