// The shell store: TARVELIN.101 read once and kept in memory, from which
// the atomic data of each element of a batch are filled.
#ifndef TARVELIN_SHELL_STORE_H
#define TARVELIN_SHELL_STORE_H

#include <cstdio>

#include "quantities.h"
#include "warnings.h"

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

#endif
