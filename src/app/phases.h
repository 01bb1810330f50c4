// The phases of a run, in the order main calls them. Each reads and writes
// only the program-wide quantities of quantities.h.
#ifndef TARVELIN_PHASES_H
#define TARVELIN_PHASES_H

#include <cstdio>

// Input readers: the open stream and the shared line buffer of `size`
// characters. Warnings name NuklidDaten or HuellenDaten.
void ReadNuclideFile(FILE* stream, char* line, int size);
void ReadShellFile(FILE* stream, char* line, int size);

// The four calculation stages, strictly in this order.
void CalcVacancies();
void CalcKShell();
void CalcLSubshells();
void CalcLTotals();

// Writes the whole report to `stream`, formatting each number into `buffer`
// (LineSize characters). Write errors are left for the caller to detect on
// the stream.
void WriteReport(FILE* stream, char* buffer);

#endif
