// The classic report of one calculation, byte for byte the layout of the
// classic program, and the banner ahead of it.
//
// The report formats with Cvt_ValUncT into the caller's buffer and takes
// the date from cDate, whose text lies in a static buffer of the date
// library: one report at a time.
#ifndef TARVELIN_REPORT_H
#define TARVELIN_REPORT_H

#include <cstdio>

#include "quantities.h"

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
