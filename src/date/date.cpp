// Dates and times as text, the continuous day count and the date stamp.
//
// The day count is the Julian day number of the calendar day with the day
// beginning at midnight (1 January 2000 is 2451545), plus the elapsed part
// of the day. Calendar conversions in both directions are the published
// day-number algorithm (Algorithm 199, Communications of the ACM, 1963),
// applied with the Gregorian rules to every date.
#include "date.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "str.h"

namespace {

// A complete date and time text is 23 characters; a longer one is cut to the
// first kDateCopySize - 1 characters after its leading blanks, which keeps
// every field of any sensible text.
constexpr int kDateCopySize = 64;

// The stamp "dd.mm.yyyy hh:mm:ss.sss" and its NUL: the least a caller's
// buffer holds, so no write into any output buffer goes beyond this.
constexpr int kStampSize = 24;

// The static buffer used when the caller gives none.
constexpr int kStaticStampSize = 32;
char StaticStamp[kStaticStampSize];

// Integer fields are clamped to this, so that the day-number arithmetic
// below stays inside the range of long long: with day, month and year up to
// 10^15 the largest term is 146097 * 10^13 / 4 and the sum stays below
// 4 * 10^17 < 2^63. Every field of up to 15 digits is thus read as the
// scanned long, and the day number is the one the formula gives for it.
constexpr long long kMaxDateField = 999999999999999;

// Day numbers for which the inverse conversion gives the calendar date:
// from 1 March of the year 0 (before it the algorithm's truncating
// divisions give negative days) to 31 December 9999 (the last year the
// four-digit layout holds).
constexpr long long kFirstStampDay = 1721120;
constexpr long long kLastStampDay = 5373484;

// The stamp for day counts outside those days, for non-finite ones and for
// a clock that cannot be read: the layout of a stamp with no digit in it,
// so that the mode cuts apply to it alike.
const char kNoStamp[] = "**.**.**** **:**:**.***";
static_assert(sizeof kNoStamp == kStampSize, "the no-stamp has the stamp's layout");
static_assert(kStaticStampSize >= kStampSize, "the static buffer holds a stamp");

// Half a millisecond in days (0.0005 / 86400): added before the day count is
// taken apart, so that the seconds come out rounded to the millisecond.
constexpr double kHalfMillisecond = 5.787037037037037e-9;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Working copy of a date and time text without its leading blanks and tabs,
// cut to kDateCopySize - 1 characters. The caller's text stays unchanged.
void LeftAdjustedCopy(const char* text, char* copy)
{
  int start = 0;
  while (text[start] == ' ' || text[start] == '\t')
    start++;
  // Str_Extr writes at most its count and the NUL.
  Str_Extr(text, copy, start, kDateCopySize - 1);
}

// One field of the text from `*pos` on: the run of digits and the one
// separator after it, which becomes a blank so that the field's number ends
// there. True when the field starts with a digit; `*pos` is then past it.
bool NextField(char* copy, int* pos, int* start)
{
  *start = *pos;
  while (IsDigit(copy[*pos]))
    (*pos)++;
  if (copy[*pos] != '\0') {
    copy[*pos] = ' ';
    (*pos)++;
  }
  return IsDigit(copy[*start]);
}

// A whole-number field: the digits from `text` on, clamped to kMaxDateField
// (strtoll, unlike a scanned "%ld", has a defined result on overflow).
long long IntegerField(const char* text)
{
  long long value = std::strtoll(text, nullptr, 10);
  return value > kMaxDateField ? kMaxDateField : value;
}

// Hour and minute (digits only, ended by their separator) and the second
// (may carry a fraction), as the decimal conversion reads them.
double RealField(const char* text) { return std::strtod(text, nullptr); }

// Reads hour, minute and second from `*pos` on; fields that are missing or
// do not start with a digit keep their value.
void ReadTime(char* copy, int* pos, double* hour, double* minute, double* second)
{
  int start = 0;
  if (NextField(copy, pos, &start))
    *hour = RealField(copy + start);
  if (NextField(copy, pos, &start))
    *minute = RealField(copy + start);
  if (IsDigit(copy[*pos]))
    *second = RealField(copy + *pos);
}

long long YearWindow(long long year)
{
  if (year >= 25 && year <= 99)
    return year + 1900;
  if (year >= 0 && year <= 24)
    return year + 2000;
  return year;
}

// Day number of a calendar date, months counted from March.
long long DayNumber(long long day, long long month, long long year)
{
  if (month <= 2) {
    month += 9;
    year -= 1;
  } else {
    month -= 3;
  }
  long long century = year / 100;
  long long yearOfCentury = year - 100 * century;
  return day + 1721119 + (146097 * century) / 4 + (1461 * yearOfCentury) / 4 +
         (153 * month + 2) / 5;
}

// Calendar date of a day number from kFirstStampDay to kLastStampDay.
void CalendarDate(long long number, long long* day, long long* month, long long* year)
{
  long long j = number - 1721119;
  long long y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  long long d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  long long m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  if (m <= 9) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  *day = d;
  *month = m;
  *year = y;
}

// Writes `value` (0 <= value < 10^width) right-aligned into `width`
// characters, the leading places filled with `pad`: "%2ld" for pad ' ', the
// decimals of "%6.3lf" for pad '0'.
void PutNumber(char* out, long long value, int width, char pad)
{
  for (int i = width - 1; i >= 0; i--) {
    out[i] = (value > 0 || i == width - 1) ? static_cast<char>('0' + value % 10) : pad;
    value /= 10;
  }
}

// The full stamp of a day count, rounded to the millisecond, into kStampSize
// characters.
void StampOfDayCount(double dayCount, char* out)
{
  double x = dayCount + kHalfMillisecond;
  // The comparisons also turn away NaN, and keep the conversion to an
  // integer inside its range.
  if (!(x >= static_cast<double>(kFirstStampDay) && x < static_cast<double>(kLastStampDay + 1))) {
    Str_Copy(kNoStamp, out);  // 23 characters and the NUL
    return;
  }
  long long number = static_cast<long long>(x);
  double f = x - static_cast<double>(number);

  // The range check bounds the date: day 1-31, month 1-12, year 0-9999.
  long long day = 0, month = 0, year = 0;
  CalendarDate(number, &day, &month, &year);

  // 0 <= f < 1, so hour <= 23, minute <= 59 and the milliseconds <= 59999.
  double hours = 24.0 * f;
  long long hour = static_cast<long long>(hours);
  long long minute = static_cast<long long>((hours - static_cast<double>(hour)) * 60.0);
  long long millis = static_cast<long long>(
      ((hours - static_cast<double>(hour)) * 60.0 - static_cast<double>(minute)) * 60.0 / 0.001);

  // "%2ld.%2ld.%4ld %2ld:%2ld:%6.3lf" of day, month, year, hour, minute and
  // millis * 0.001: the seconds as their whole milliseconds' digits, which
  // is what the conversion of millis * 0.001 to three decimals prints.
  PutNumber(out, day, 2, ' ');
  out[2] = '.';
  PutNumber(out + 3, month, 2, ' ');
  out[5] = '.';
  PutNumber(out + 6, year, 4, ' ');
  out[10] = ' ';
  PutNumber(out + 11, hour, 2, ' ');
  out[13] = ':';
  PutNumber(out + 14, minute, 2, ' ');
  out[16] = ':';
  PutNumber(out + 17, millis / 1000, 2, ' ');
  out[19] = '.';
  PutNumber(out + 20, millis % 1000, 3, '0');
  out[23] = '\0';
}

// The stamp of the current local time to the whole second, from the
// runtime's text "Www Mmm dd hh:mm:ss yyyy\n".
void StampOfClock(char* out)
{
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  const char* text = now == static_cast<std::time_t>(-1) ? nullptr : std::ctime(&now);
  // Years beyond 9999 make the text longer than its 24 characters.
  if (text == nullptr || Str_Leng(text) != 25) {
    Str_Copy(kNoStamp, out);
    return;
  }
  int month = 0;
  for (int i = 0; i < 12; i++) {
    if (Str_Index(text, months[i]) > 0) {
      month = i + 1;
      break;
    }
  }
  // Day of month, month, year, time: 2 + 1 + 2 + 1 + 4 + 1 + 8 = 19 characters.
  out[0] = text[8];
  out[1] = text[9];
  out[2] = '.';
  PutNumber(out + 3, month, 2, ' ');
  out[5] = '.';
  for (int i = 0; i < 4; i++)
    out[6 + i] = text[20 + i];
  out[10] = ' ';
  for (int i = 0; i < 8; i++)
    out[11 + i] = text[11 + i];
  out[19] = '\0';
}

}  // namespace

double JulianDay(const char* text)
{
  long long day = 1, month = 1, year = 1900;
  double hour = 0.0, minute = 0.0, second = 0.0;

  if (text != nullptr) {
    char copy[kDateCopySize];
    LeftAdjustedCopy(text, copy);
    int pos = 0, start = 0;
    if (NextField(copy, &pos, &start))
      day = IntegerField(copy + start);
    if (NextField(copy, &pos, &start))
      month = IntegerField(copy + start);
    if (NextField(copy, &pos, &start))
      year = IntegerField(copy + start);
    ReadTime(copy, &pos, &hour, &minute, &second);
  }
  year = YearWindow(year);

  double count = static_cast<double>(DayNumber(day, month, year));
  return count + hour / 24.0 + minute / 24.0 / 60.0 + second / 24.0 / 3600.0;
}

double JD(const char* text) { return JulianDay(text); }

double MJD(const char* text) { return JulianDay(text) - 2400001.0; }

double DaySeconds(const char* text)
{
  if (text == nullptr)
    return 0.0;
  char copy[kDateCopySize];
  LeftAdjustedCopy(text, copy);

  // The date part: three runs of digits, each with the character after it.
  int pos = 0;
  for (int field = 0; field < 3 && copy[pos] != '\0'; field++) {
    while (IsDigit(copy[pos]))
      pos++;
    if (copy[pos] != '\0')
      pos++;
  }
  double hour = 0.0, minute = 0.0, second = 0.0;
  ReadTime(copy, &pos, &hour, &minute, &second);
  return hour * 3600.0 + minute * 60.0 + second;
}

double tdiff(const char* a, const char* b) { return JulianDay(b) - JulianDay(a); }

char* cDate(char* buffer, int mode, const double* dayCount)
{
  char* out = buffer != nullptr ? buffer : StaticStamp;
  if (dayCount != nullptr)
    StampOfDayCount(*dayCount, out);
  else
    StampOfClock(out);

  // Tens of day and month, the first three digits of the year, tens of
  // hour, minute and second.
  static const int padded[] = {0, 3, 6, 7, 8, 11, 14, 17};
  for (int position : padded) {
    if (out[position] == ' ')
      out[position] = '0';
  }
  if (mode == 1)
    out[10] = '\0';
  else if (mode == 2)
    out[16] = '\0';
  else if (mode == 3)
    out[19] = '\0';
  return out;
}
