// A factor F of a covariance C (F F^T = C) for drawing correlated inputs
// x = mean + F z from independent standard normal deviates z, where C may
// be singular: the covariance of a closed set is singular by construction
// (its rows sum to zero), so a plain Cholesky factorisation would fail on
// exactly the matrices we have most.
//
// The factor comes from the symmetric eigendecomposition C = V L V^T,
// F = V sqrt(L), by cyclic Jacobi rotations (square roots and the four
// operations only, so that a seed gives the same draws on every machine).
// The decomposition is taken of the matrix of correlations
// R = D^-1 C D^-1 (D the members' standard deviations), so that the test
// below does not depend on the members' units: eigenvalues of R in
// [-kPsdTolerance trace(R), kPsdTolerance trace(R)] are rounding and count
// as 0 (so that a closed set's draws keep its sum), anything below makes C
// no covariance (not positive semidefinite) and is refused. A
// member of zero variance takes no part; its row of C must be zero.
#ifndef TARVELIN_UNCERTAINTY_FACTORIZATION_H
#define TARVELIN_UNCERTAINTY_FACTORIZATION_H

#include <cstddef>
#include <vector>

#include "covariance.h"

namespace unc {

constexpr double kPsdTolerance = 1e-12;  // of the trace: rounding, not a negative variance

// F (n x n, row by row) with F F^T = C for the n x n covariance C (row by
// row). False where C is not symmetric positive semidefinite within the
// tolerance; `lowest`, if given, gets the smallest eigenvalue of R over
// its trace (negative where refused). `byConstruction`: C is positive
// semidefinite by the way it was made (a closed set, the common factor of
// table 2), so a negative eigenvalue is rounding whatever its size and
// counts as 0; R of a set whose one member carries nearly all of its
// spread is so ill-conditioned that its rounding reaches 1e-10 of the
// trace (27Si's seven branch feedings).
bool FactorCovariance(const std::vector<double>& covariance, std::size_t n,
                      std::vector<double>& factor, double* lowest = nullptr,
                      bool byConstruction = false);

// Whether a group of this rule is positive semidefinite by construction.
bool PsdByConstruction(GroupRule rule);

}  // namespace unc

#endif
