// The date library on arbitrary input: every stamp it writes must read
// back to the day count it came from. Day counts come three ways: read from
// the input as a date and time text, taken from its first eight bytes as a
// double, and built from them as a day inside the stamp's years with a
// fraction of a day. For each, the stamp in every mode goes into a heap
// buffer of exactly the 24 characters a caller provides, and then:
// - a day outside the stamp's years gives the no-stamp, cut like any stamp;
// - otherwise the stamp has its layout, and reading it with JulianDay and
//   writing the result again gives the same stamp, in every mode; the full
//   stamp reads back within half a millisecond of the day count, the date
//   alone to its whole day. A year below 100 reads back through the year
//   window (0050 as 1950), so there the stamp comes back with that year;
// - DaySeconds, which passes over the date its own way, reads the stamp's
//   time of day as the day count's fraction.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "date.h"

namespace {

constexpr int kStampBuffer = 24;  // the least a caller of cDate provides
constexpr int kModes[] = {0, 1, 2, 3};
constexpr int kCut[] = {23, 10, 16, 19};  // the stamp's length in each mode
const char kNoStamp[] = "**.**.**** **:**:**.***";
constexpr double kFirstDay = 1721120;  // 1 March of the year 0: the first day a stamp shows
constexpr double kLastDay = 5373484;   // 31 December 9999
constexpr double kHalfMillisecond = 0.0005 / 86400;
constexpr double kSlack =
    2e-9;  // rounding of a day count near 5e6 in doubles (one ulp is 9.3e-10), with room

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

// A NUL-terminated heap copy of exactly the text, so that a read past its
// end is caught.
double ReadBack(const std::string& text, double (*read)(const char*))
{
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr)
    return NAN;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  double value = read(copy);
  std::free(copy);
  return value;
}

std::string Stamp(double dayCount, int mode)
{
  char* buffer = static_cast<char*>(std::malloc(kStampBuffer));
  if (buffer == nullptr)
    std::abort();
  const char* stamp = cDate(buffer, mode, &dayCount);
  Check(stamp == buffer && std::memchr(buffer, '\0', kStampBuffer) != nullptr);
  std::string text = stamp;
  std::free(buffer);
  return text;
}

// The year as the reader takes it: a year below 100 is a year of the window.
std::string Windowed(std::string stamp)
{
  int year = std::atoi(stamp.substr(6, 4).c_str());
  if (year < 100)
    stamp.replace(6, 2, year >= 25 ? "19" : "20");
  return stamp;
}

void CheckDayCount(double dayCount)
{
  const double x = dayCount + kHalfMillisecond;
  const bool shown = x >= kFirstDay && x < kLastDay + 1;  // also false for NaN
  for (int k = 0; k < 4; ++k) {
    std::string stamp = Stamp(dayCount, kModes[k]);
    Check(static_cast<int>(stamp.size()) == kCut[k]);
    if (!shown) {
      Check(stamp == std::string(kNoStamp, static_cast<size_t>(kCut[k])));
      continue;
    }
    static const char kLayout[] = "dd.mm.yyyy hh:mm:ss.sss";
    for (int i = 0; i < kCut[k]; ++i) {
      bool digit = stamp[static_cast<size_t>(i)] >= '0' && stamp[static_cast<size_t>(i)] <= '9';
      Check(std::strchr("dmyhs", kLayout[i]) != nullptr
                ? digit
                : stamp[static_cast<size_t>(i)] == kLayout[i]);
    }
    const double read = ReadBack(stamp, JulianDay);
    Check(Stamp(read, kModes[k]) == Windowed(stamp));
    if (stamp != Windowed(stamp))
      continue;
    if (kModes[k] == 0)
      Check(std::fabs(read - dayCount) <= kHalfMillisecond + kSlack);
    if (kModes[k] == 1)
      Check(read == std::floor(x));
    // The time of day of the stamp is the day count's fraction.
    double seconds = ReadBack(stamp, DaySeconds);
    Check(std::fabs(seconds / 86400 - (read - std::floor(x))) <= kSlack);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  CheckDayCount(ReadBack(text, JulianDay));
  (void)ReadBack(text, DaySeconds);
  (void)tdiff(text.c_str(), "01.01.2000");

  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckDayCount(raw);
    std::uint32_t day = 0;
    std::uint32_t fraction = 0;
    std::memcpy(&day, data, sizeof day);
    std::memcpy(&fraction, data + sizeof day, sizeof fraction);
    CheckDayCount(kFirstDay + day % static_cast<std::uint32_t>(kLastDay - kFirstDay + 1) +
                  fraction / 4294967296.0);
  }
  return 0;
}
