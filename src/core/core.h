// The calculation core (tarvelin_core), the one header its users include:
// the two programs, the ENSDF and uncertainty libraries, the tests, the
// benchmarks and the fuzzers.
//
// What it holds, header by header (each named for what it holds, included
// by the core's own sources one by one):
//   quantities.h    the struct of one calculation and the lists of its quantities
//   registry.h      every quantity with what is known of it, made from those lists
//   readers.h       the radionuclide data file and TARVELIN.101 readers
//   reading.h       the line reading and number conversion the readers share
//   plausibility.h  the warnings on implausible numbers read
//   shell_store.h   TARVELIN.101 read once for a batch
//   stages.h        the four calculation stages and Calculate
//   quadrature.h    the quadrature sum of every uncertainty
//   report.h        the classic report and its banner
//   warnings.h      the warning sink every reader writes to
//   datafiles.h     the search for the atomic data files
//   safe_file.h     the safe writer of every output file, the errno texts
//
// The core depends on str, textin, cvt and date only; nothing in it knows
// of tarvelin-table, ENSDF or the uncertainty library.
#ifndef TARVELIN_CORE_H
#define TARVELIN_CORE_H

#include "datafiles.h"
#include "plausibility.h"
#include "quadrature.h"
#include "quantities.h"
#include "readers.h"
#include "reading.h"
#include "registry.h"
#include "report.h"
#include "safe_file.h"
#include "shell_store.h"
#include "stages.h"
#include "warnings.h"

#endif
