// The common factor of the L-subshell yields: the file TARVELIN.COR, made
// by tools/make_shell_data.py in the same run as TARVELIN.101 and kept
// beside it. Omega1, Omega2, Omega3 of table 2 of an element are the
// source's yields times one factor c; the file gives per element c, its
// relative standard uncertainty u_c (one input that the three yields
// share) and the floors, the relative uncertainty of each yield that is
// independent of every other input:
//   u(Omega_i)^2 = (floor_i^2 + u_c^2) Omega_i^2,
//   cov(Omega_i, Omega_j) = u_c^2 Omega_i Omega_j (i != j).
// TARVELIN.101 itself folds the factor into each yield's own uncertainty,
// for a propagation that takes the yields as independent.
//
// Rows "Z c u_c floor1 floor2 floor3", ";" starting a comment. The file is
// small (some 90 rows) and read whole into a table by Z; reading keeps no
// state beyond the struct it fills.
#ifndef TARVELIN_SHELL_CORRELATIONS_H
#define TARVELIN_SHELL_CORRELATIONS_H

#include <cstdio>

#include "warnings.h"

extern const char kShellCorrelationsName[];  // "TARVELIN.COR"
extern const char kShellCorrelationKind[];   // "shell-correlation-row", the kind of its warnings

// The atomic numbers a row may give: every element the shell data can hold.
constexpr int kShellCorMaxZ = 120;
// A line of the file as read: rows are some 45 characters and the header's
// lines at most 76; a longer line is no row and is passed over whole.
constexpr int kShellCorLineSize = 256;
// Tokens of a row: Z, c, u_c and the three floors.
constexpr int kShellCorTokens = 6;
constexpr int kShellCorYields = 3;  // Omega1, Omega2, Omega3

struct ShellCommonFactor {
  bool known;                      // the file has a row for the element
  long line;                       // the line it came from
  double factor;                   // c
  double uFactor;                  // u_c, relative
  double floors[kShellCorYields];  // relative, of Omega1..3
};

struct ShellCorrelations {
  int rows;  // elements with a row
  ShellCommonFactor byZ[kShellCorMaxZ + 1];
};

// Reads the file open on `stream` into `cor`, its warnings (kind
// kShellCorrelationKind) naming it `name`, through `sink`. A line that is
// not a row (not six numbers, Z outside 1 to kShellCorMaxZ, c not above 0,
// an uncertainty below 0, a number that is not finite, a line too long) is
// named and passed over; of two rows for one element the later is used, as
// in the shell data, with a warning. False on a read error.
bool ShellCor_Read(WarnSink* sink, ShellCorrelations* cor, FILE* stream, const char* name);

// The row of element `z`, or null where the file has none (its yields are
// then those of the shell data alone, taken as independent).
const ShellCommonFactor* ShellCor_Element(const ShellCorrelations* cor, int z);

#endif
