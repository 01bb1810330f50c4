// What the parts of the number conversion library share inside it. Not for
// other callers.
#ifndef TARVELIN_CVT_LOCAL_H
#define TARVELIN_CVT_LOCAL_H

// 10 to the power n as the double nearest to it: 0 below 1E-323, infinite
// above 1E+308 (powers.cpp).
double Cvt_Pow10(int n);

// The number at the start of text as the formatted input's "%lf" reads it
// (white space, sign, digits, point, exponent, "inf", "nan", hexadecimal),
// or 0 when it reads none; *end (when end is not null) receives the first
// character after the number, or text when there is none (parse.cpp).
double Cvt_ReadReal(const char* text, const char** end);

#endif
