// Calendar dates and times as text, a continuous day count (the Julian day
// number with the day beginning at midnight), and the fixed-layout stamp
// dd.mm.yyyy hh:mm:ss.sss.
#ifndef TARVELIN_DATE_H
#define TARVELIN_DATE_H

double JulianDay(const char* text);
double JD(const char* text);
double MJD(const char* text);
double DaySeconds(const char* text);
double tdiff(const char* a, const char* b);
char* cDate(char* buffer, int mode, const double* dayCount);

#endif
