// What the parts of the number conversion library share inside it. Not for
// other callers.
#ifndef TARVELIN_CVT_LOCAL_H
#define TARVELIN_CVT_LOCAL_H

// 10 to the power n as the double nearest to it: 0 below 1E-323, infinite
// above 1E+308 (powers.cpp).
double Cvt_Pow10(int n);

#endif
