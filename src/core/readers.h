// The two input readers: the radionuclide data file and TARVELIN.101 (the
// shell data), each filling its part of the Quantities it is given.
//
// Not re-entrant: the line reader and tokenizer (textin) keep one state for
// the whole process, so one file is read at a time, by one thread.
#ifndef TARVELIN_READERS_H
#define TARVELIN_READERS_H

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

#endif
