// Number conversions: the concise value(uncertainty) notation in both
// directions, and plain conversions of text to integers and reals.
#ifndef TARVELIN_CVT_H
#define TARVELIN_CVT_H

#include <cstdint>

int    Cvt_tValUnc(char* text, double* value, double* uncertainty);
int    Cvt_ReplKomma(char* text);
int    Cvt_ValUncT(double value, double uncertainty, char* text, int mode);
int    Cvt_ReplDecPnt(char* text);
int    Cvt_OnFormel();
int    Cvt_OffFormel();
double Cvt_tdd(char* text);
float  Cvt_tdf(char* text);
std::uint16_t Cvt_tw(char* text);
std::uint16_t Cvt_tbw(char* text);
std::uint16_t Cvt_tow(char* text);
std::uint16_t Cvt_tdw(char* text);
std::uint16_t Cvt_txw(char* text);
std::int32_t  Cvt_ti(char* text);
std::int32_t  Cvt_tbi(char* text);
std::int32_t  Cvt_toi(char* text);
std::int32_t  Cvt_tdi(char* text);
std::int32_t  Cvt_txi(char* text);
std::int32_t  Cvt_tl(char* text);
std::int32_t  Cvt_tbl(char* text);
std::int32_t  Cvt_tol(char* text);
std::int32_t  Cvt_tdl(char* text);
std::int32_t  Cvt_txl(char* text);
float  Cvt_df(double value);

extern int FormelFlag;  // library-wide switch; no conversion reads it

#endif
