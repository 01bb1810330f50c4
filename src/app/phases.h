// The calculation core: the two input readers, the four calculation stages
// and the report, each working on the Quantities it is given (quantities.h).
// The classic program runs them once in main; another front end may run
// them many times in one process, each on a struct of its own.
//
// Re-entrancy: the stages and Calculate keep no state of their own; they
// read and write only the struct they are handed, so runs on separate
// structs do not meet, and the same inputs give the same doubles every time.
// The readers are not re-entrant: the line reader and tokenizer (textin) and
// the warnings keep one state for the whole process, so one file is read at
// a time, by one thread. The report formats with Cvt_ValUncT into the
// caller's buffer and takes the date from cDate, whose text lies in a static
// buffer of the date library: one report at a time as well.
#ifndef TARVELIN_PHASES_H
#define TARVELIN_PHASES_H

#include <cstdio>

#include "quantities.h"

// Input readers: the open stream, the name its warnings give the file, and
// the line buffer of `size` characters. The radionuclide data file's reader
// fills Nuklid, Z, the counts and the tables of `q`; the shell data reader
// fills the atomic data of element q.Z. Neither touches another member.
void ReadNuclideFile(Quantities& q, FILE* stream, const char* name, char* line, int size);
void ReadShellFile(Quantities& q, FILE* stream, const char* name, char* line, int size);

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
// `buffer` (LineSize characters). The header names `shellDataFile` and
// `nuclideDataFile` as given. Write errors are left for the caller to
// detect on the stream.
void WriteReport(const Quantities& q, FILE* stream, char* buffer, const char* shellDataFile,
                 const char* nuclideDataFile);

#endif
