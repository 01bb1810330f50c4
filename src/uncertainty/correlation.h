// The correlations of the results: from the same first-order covariance
// J C J^T that gives every result its uncertainty (budget.h), so that the
// variance of a sum of results computed from the matrix and the results'
// uncertainties is the variance of the result that is that sum (pXK and
// its four lines, pXL and pXL1-3, pEAK and pKLL + pKLX + pKXY), to
// rounding.
//
// r_ab = cov(y_a, y_b) / (u_a u_b), u the results' correlated uncertainty
// (their independent one with --independent, where no groups are put on
// the budget). A result with zero uncertainty has no correlation with any
// other: its cells are not numbers, which every format writes as empty.
#ifndef TARVELIN_UNCERTAINTY_CORRELATION_H
#define TARVELIN_UNCERTAINTY_CORRELATION_H

#include <vector>

#include "budget.h"

namespace unc {

// kNumResults x kNumResults, row by row in the order of the results: the
// first-order correlations of `budget` (after PropagateCovariance, or
// without it for independent inputs). Rows and columns whose `selected`
// entry is false (an index past its end counts as selected) are left not
// a number, uncomputed. The diagonal is 1 where the uncertainty is not 0;
// rounding may take |r| a little past 1, which is cut back to 1.
std::vector<double> ResultCorrelations(const Budget& budget, const std::vector<bool>& selected);

}  // namespace unc

#endif
