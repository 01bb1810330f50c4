// The quadrature sum that forms every uncertainty of the calculation.
//
// An uncertainty is set to 0, then each term of its fixed list is squared and
// added in the listed order (sum := t * t + sum, a double after each step),
// then replaced by its square root. Quadrature({t1, t2, ...}) is exactly that,
// so a stage writes each uncertainty as one statement with its terms in the
// order of its table, and the order of operations stays the documented one.
// The terms are plain doubles evaluated before the sum begins; none of them
// reads the sum, so evaluating them first changes no result.
#ifndef TARVELIN_QUADRATURE_H
#define TARVELIN_QUADRATURE_H

#include <cmath>
#include <initializer_list>

// One step of the sum.
inline void AddSquare(double& sum, double term) { sum = term * term + sum; }

// The squares of `terms` added to `sum` from the left, no square root: for
// a sum that goes on after a partial one (the vacancy totals).
inline double AddSquares(double sum, std::initializer_list<double> terms)
{
  for (double term : terms)
    AddSquare(sum, term);
  return sum;
}

// The whole rule: from 0, every square in order, then the root.
inline double Quadrature(std::initializer_list<double> terms)
{
  return std::sqrt(AddSquares(0.0, terms));
}

// The plain sum of line groups: from 0, sum := sum + t from the left.
inline double SumFromZero(std::initializer_list<double> terms)
{
  double sum = 0.0;
  for (double term : terms)
    sum = sum + term;
  return sum;
}

#endif
