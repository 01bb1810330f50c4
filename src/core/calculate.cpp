// The whole calculation on one set of quantities: the four stages in the
// order each depends on the one before.
#include "stages.h"

void Calculate(Quantities& q)
{
  CalcVacancies(q);
  CalcKShell(q);
  CalcLSubshells(q);
  CalcLTotals(q);
}
