// Plausibility warnings on the numbers read: values that cannot be
// probabilities or fractions, sums of fractions above 1, and a file that
// gives the calculation nothing to work on. Like every warning they change
// no value, no line of the report and no exit status.
#ifndef TARVELIN_PLAUSIBILITY_H
#define TARVELIN_PLAUSIBILITY_H

#include "quantities.h"
#include "warnings.h"

// A sum of fractions counts as above 1 only when it exceeds 1 by more than
// rounding: by more than kSumRounding and by more than twice its standard
// uncertainty (the terms' uncertainties in quadrature, as the calculation
// takes them). So 1.0005(10) and a K and L split copied to four decimals
// pass; 1.002 without uncertainties or 1.004(1) do not.
constexpr double kSumRounding = 0.001;

// The kind of the warnings of a value outside [0, 1].
extern const char kRangeKind[];  // "range"

// The EC branch at index i, read from `line`: pEC, pK, pL1, pL2, pL3 within
// [0, 1], and pK + pL1 + pL2 + pL3 not above 1.
void CheckBranch(WarnSink* sink, const Quantities& q, int i, long line);

// The gamma transition at index j, read from `line`: pGamma within [0, 1]
// and no conversion coefficient below 0.
void CheckTransition(WarnSink* sink, const Quantities& q, int j, long line);

// Once the EC branch section has ended at `line`: the pEC of all branches
// not above 1 together.
void CheckBranchSum(WarnSink* sink, const Quantities& q, long line);

// Once the radionuclide data file is read: a file without EC branches
// gives vacancies from conversion only, one without transitions as well
// gives zeros throughout. Said of the file as a whole.
void CheckSections(WarnSink* sink, const Quantities& q);

// Table `t` (0 to 4) of TARVELIN.101, whose row for Z was the one at
// `line`: the fluorescence and Coster-Kronig yields and the line shares
// within [0, 1], and Omega1 + f12 + f13 and Omega2 + f23 not above 1.
void CheckShellTable(WarnSink* sink, const Quantities& q, int t, long line);

#endif
