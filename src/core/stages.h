// The four calculation stages and the whole calculation, each working on
// the Quantities it is given (quantities.h).
//
// Re-entrancy: the stages and Calculate keep no state of their own; they
// read and write only the struct they are handed, so runs on separate
// structs do not meet, and the same inputs give the same doubles every time.
#ifndef TARVELIN_STAGES_H
#define TARVELIN_STAGES_H

#include "quantities.h"

// The four calculation stages, strictly in this order; each reads the inputs
// and the results of the stages before it and writes its own results.
void CalcVacancies(Quantities& q);
void CalcKShell(Quantities& q);
void CalcLSubshells(Quantities& q);
void CalcLTotals(Quantities& q);

// The four stages in their order: the whole calculation on `q`.
void Calculate(Quantities& q);

#endif
