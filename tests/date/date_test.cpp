// Dates as text to day counts and back: the field rules and defaults, the
// year window, the stamp with its rounding and mode cuts, the clock stamp,
// and texts or day counts that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "date.h"

namespace {

// Day counts given to nine decimals are compared within half a unit of the
// ninth decimal.
constexpr double kDayTolerance = 5e-10;

std::string Stamp(double dayCount, int mode = 0)
{
  char buffer[24];
  return cDate(buffer, mode, &dayCount);
}

struct DateCase {
  const char* text;
  double julianDay;
  double mjd;
  const char* stamp;
};

TEST(Date, TextsToDayCountsAndStamps)
{
  const DateCase cases[] = {
      {"01.01.2000", 2451545, 51544, "01.01.2000 00:00:00.000"},
      {"01.02.2003 04:05:06", 2452672.170208333, 52671.170208333, "01.02.2003 04:05:06.000"},
      {"31/12/99 23:59:59.5", 2451544.999994213, 51543.999994213, "31.12.1999 23:59:59.500"},
      {"29.2.2000 12", 2451604.5, 51603.5, "29.02.2000 12:00:00.000"},
      {"1.1.24", 2460311, 60310, "01.01.2024 00:00:00.000"},
      {"15.3", 2415094, 15093, "15.03.1900 00:00:00.000"},
      {"1..2000", 2451545, 51544, "01.01.2000 00:00:00.000"},
      {" 1.2.2000", 2451576, 51575, "01.02.2000 00:00:00.000"},
      {nullptr, 2415021, 15020, "01.01.1900 00:00:00.000"},
      // The year window: 0 to 24 and 25 to 99 are two-digit years, 100 on
      // stand as written.
      {"1.1.0", 2451545, 51544, "01.01.2000 00:00:00.000"},
      {"1.1.25", 2424152, 24151, "01.01.1925 00:00:00.000"},
      {"1.1.100", 1757585, -642416, "01.01.0100 00:00:00.000"},
      // Tabs count as leading blanks; any non-digit separates; a non-digit
      // at a field's start leaves the field empty.
      {"\t 2-3-2001 6h30m", 2451971.2708333335, 51970.2708333335, "02.03.2001 06:30:00.000"},
      // "x" and "." both end empty fields: 5 is the year, 2001 the hour.
      {"x.5.2001", 2453455.375, 53454.375, "25.03.2005 09:00:00.000"},
      {"", 2415021, 15020, "01.01.1900 00:00:00.000"},
  };
  for (const DateCase& c : cases) {
    std::string name = c.text != nullptr ? c.text : "(null)";
    EXPECT_NEAR(JulianDay(c.text), c.julianDay, kDayTolerance) << name;
    EXPECT_EQ(JD(c.text), JulianDay(c.text)) << name;
    EXPECT_NEAR(MJD(c.text), c.mjd, kDayTolerance) << name;
    EXPECT_EQ(Stamp(JulianDay(c.text)), c.stamp) << name;
  }
}

TEST(Date, StampRoundsToTheMillisecondAndCutsByMode)
{
  struct {
    double dayCount;
    int mode;
    const char* stamp;
  } cases[] = {
      {2451544.9999999, 0, "31.12.1999 23:59:59.991"},
      {2451545.5, 0, "01.01.2000 12:00:00.000"},
      {2451545.5, 1, "01.01.2000"},
      {2451545.5, 2, "01.01.2000 12:00"},
      {2451545.5, 3, "01.01.2000 12:00:00"},
      {2451545.5, 7, "01.01.2000 12:00:00.000"},
      {2451545.5, -1, "01.01.2000 12:00:00.000"},
      // 0.4 ms before midnight rounds up into the next day.
      {2451545.0 - 0.0004 / 86400, 0, "01.01.2000 00:00:00.000"},
      {2451545.0 - 0.0006 / 86400, 0, "31.12.1999 23:59:59.999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Stamp(c.dayCount, c.mode), c.stamp) << c.dayCount << " mode " << c.mode;
}

// A day number written as a stamp and read back gives the same day: every
// day across the century rules of 1600 to 2400, and every eleventh day of
// the years 100 to 9999.
TEST(Date, StampAndTextAgreeOnEveryDay)
{
  const double last = JulianDay("31.12.9999");
  const struct {
    double first, last, step;
  } ranges[] = {
      {JulianDay("01.01.1599"), JulianDay("31.12.2401"), 1},
      {JulianDay("01.01.0100"), last, 11},
  };
  for (const auto& range : ranges) {
    for (double day = range.first; day <= range.last; day += range.step) {
      std::string text = Stamp(day, 1);
      ASSERT_EQ(JulianDay(text.c_str()), day) << text;
    }
  }
  EXPECT_EQ(Stamp(last + 0.5), "31.12.9999 12:00:00.000");
}

// Days outside what the stamp layout holds, and non-finite counts, give a
// stamp of the same layout without digits; the modes cut it alike.
TEST(Date, DayCountsOutsideTheStampGiveTheNoStamp)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double outside[] = {
      JulianDay("31.12.9999") + 1, 1721119.5, 0, -1, 1e300, -1e300, inf, -inf, std::nan("")};
  for (double dayCount : outside) {
    EXPECT_EQ(Stamp(dayCount), "**.**.**** **:**:**.***") << dayCount;
    EXPECT_EQ(Stamp(dayCount, 1), "**.**.****") << dayCount;
    EXPECT_EQ(Stamp(dayCount, 2), "**.**.**** **:**") << dayCount;
  }
  // The first day the conversion back to a date holds: 1 March of year 0.
  EXPECT_EQ(Stamp(1721120), "01.03.0000 00:00:00.000");
}

TEST(Date, DaySecondsAndTdiff)
{
  struct {
    const char* text;
    double seconds;
  } cases[] = {
      {"01.02.2003 04:05:06", 14706}, {"01.02.2003", 0},           {nullptr, 0},
      {"  1.2.2003 12:30", 45000},    {"1.2.2003 0:0:1.25", 1.25}, {"1.2", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaySeconds(c.text), c.seconds) << (c.text != nullptr ? c.text : "(null)");

  EXPECT_EQ(tdiff("01.01.2000", "02.01.2000"), 1);
  EXPECT_EQ(tdiff("02.01.2000", "01.01.2000"), -1);
  EXPECT_NEAR(tdiff("01.01.2000 00:00", "01.01.2000 06:00"), 0.25, kDayTolerance);
}

// The working copy is bounded whatever the text's length: far more than 23
// characters, with the date after many blanks, or fields of endless digits.
TEST(Date, LongTextsStayInsideTheWorkingCopy)
{
  std::string blanks(300, ' ');
  EXPECT_EQ(JulianDay((blanks + "01.01.2000").c_str()), 2451545);
  EXPECT_EQ(DaySeconds((blanks + "01.01.2000 01:00").c_str()), 3600);

  std::string date = "01.02.2003 04:05:06 " + std::string(5000, 'x');
  EXPECT_NEAR(JulianDay(date.c_str()), 2452672.170208333, kDayTolerance);

  std::string digits(5000, '9');
  for (const std::string& text : {digits, digits + "." + digits + "." + digits + " " + digits}) {
    double day = JulianDay(text.c_str());
    EXPECT_TRUE(std::isfinite(day));
    EXPECT_EQ(Stamp(day), "**.**.**** **:**:**.***");
    EXPECT_TRUE(std::isfinite(DaySeconds(text.c_str())));
  }
}

// The clock stamp against the system's own local time read around it; a
// minute or second may turn over between the reads, so either side counts.
TEST(Date, ClockStampIsTheLocalTime)
{
  struct {
    int mode;
    const char* format;
  } cases[] = {
      {1, "%d.%m.%Y"},
      {2, "%d.%m.%Y %H:%M"},
      {3, "%d.%m.%Y %H:%M:%S"},
      {0, "%d.%m.%Y %H:%M:%S"},
  };
  for (const auto& c : cases) {
    char expected[2][64];
    std::time_t before = std::time(nullptr);
    std::string stamp = cDate(nullptr, c.mode, nullptr);
    std::time_t after = std::time(nullptr);
    std::strftime(expected[0], sizeof expected[0], c.format, std::localtime(&before));
    std::strftime(expected[1], sizeof expected[1], c.format, std::localtime(&after));
    EXPECT_TRUE(stamp == expected[0] || stamp == expected[1])
        << "mode " << c.mode << ": " << stamp << " vs " << expected[0];
  }
}

TEST(Date, WithoutBufferTheStaticOneIsOverwritten)
{
  double first = 2451545, second = 2452672;
  char* a = cDate(nullptr, 1, &first);
  std::string before = a;
  char* b = cDate(nullptr, 1, &second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(before, "01.01.2000");
  EXPECT_STREQ(b, "01.02.2003");

  char own[24];
  EXPECT_EQ(cDate(own, 1, &first), own);
  EXPECT_STREQ(b, "01.02.2003");
}

}  // namespace
