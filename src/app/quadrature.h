// The quadrature sum that forms every uncertainty of the calculation.
//
// An uncertainty is set to 0, then each term of its fixed list is squared and
// added in the listed order (sum := t * t + sum, a double after each step),
// then replaced by its square root. AddSquare is that one middle step, so a
// stage writes each term as one line in the order of its table and the order
// of operations stays exactly the documented one.
#ifndef TARVELIN_QUADRATURE_H
#define TARVELIN_QUADRATURE_H

inline void AddSquare(double& sum, double term)
{
  sum = term * term + sum;
}

#endif
