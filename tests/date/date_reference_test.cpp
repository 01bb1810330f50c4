// The date library against a second, literal reading of its algorithms: the
// text walked field by field on a left-adjusted copy with each separator
// blanked and each field read by sscanf, the day number by the published
// formula with truncating long divisions, and the stamp built with
// snprintf "%2ld.%2ld.%4ld" and " %2ld:%2ld:%6.3lf" and zero-filled. Both
// are run on many seeded random texts and day counts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "date.h"

namespace {

// The production copy holds this many characters after the leading blanks
// and cuts longer texts there; the reference keeps the whole text.
constexpr size_t kCopyCapacity = 63;

// Whole-number fields from this on are clamped by the production code: far
// beyond them the literal long arithmetic overflows.
constexpr long kClampedField = 1000000000000000L;  // 10^15

bool Digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string LeftAdjusted(const std::string& text)
{
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
    start++;
  return text.substr(start);
}

struct RefFields {
  long day = 1, month = 1, year = 1900;
  double hour = 0, minute = 0, second = 0;
};

// Hour and minute at `*p`, each ended by its blanked separator, then the
// second read as it stands.
void RefTime(char* s, size_t* p, RefFields* f)
{
  double* fields[] = {&f->hour, &f->minute};
  for (double* field : fields) {
    size_t start = *p;
    while (Digit(s[*p]))
      (*p)++;
    if (s[*p] != '\0')
      s[(*p)++] = ' ';
    if (Digit(s[start]))
      std::sscanf(s + start, "%lf", field);
  }
  if (Digit(s[*p]))
    std::sscanf(s + *p, "%lf", &f->second);
}

RefFields RefRead(const std::string& text)
{
  RefFields f;
  std::vector<char> copy;
  std::string adjusted = LeftAdjusted(text);
  copy.assign(adjusted.begin(), adjusted.end());
  copy.push_back('\0');
  char* s = copy.data();
  size_t p = 0;
  long* fields[] = {&f.day, &f.month, &f.year};
  for (long* field : fields) {
    size_t start = p;
    while (Digit(s[p]))
      p++;
    if (s[p] != '\0')
      s[p++] = ' ';
    if (Digit(s[start]))
      std::sscanf(s + start, "%ld", field);
  }
  RefTime(s, &p, &f);
  if (f.year >= 25 && f.year <= 99)
    f.year += 1900;
  else if (f.year >= 0 && f.year <= 24)
    f.year += 2000;
  return f;
}

// False where a field is in the clamped range (see kClampedField).
bool RefJulianDay(const char* text, double* result)
{
  RefFields f;
  if (text != nullptr)
    f = RefRead(text);
  if (f.day >= kClampedField || f.month >= kClampedField || f.year >= kClampedField)
    return false;
  long d = f.day, m = f.month, y = f.year;
  if (m <= 2) {
    m = m + 9;
    y = y - 1;
  } else {
    m = m - 3;
  }
  long c = y / 100;
  long a = y - 100 * c;
  long n = d + 1721119 + (146097 * c) / 4 + (1461 * a) / 4 + (153 * m + 2) / 5;
  *result = n + f.hour / 24 + f.minute / 24 / 60 + f.second / 24 / 3600;
  return true;
}

double RefDaySeconds(const char* text)
{
  if (text == nullptr)
    return 0;
  std::string adjusted = LeftAdjusted(text);
  std::vector<char> copy(adjusted.begin(), adjusted.end());
  copy.push_back('\0');
  char* s = copy.data();
  size_t p = 0;
  for (int k = 0; k < 3; k++) {
    if (s[p] == '\0')
      break;
    while (Digit(s[p]))
      p++;
    if (s[p] == '\0')
      break;
    p++;
  }
  RefFields f;
  RefTime(s, &p, &f);
  return f.hour * 3600 + f.minute * 60 + f.second;
}

std::string RefStamp(double count, int mode)
{
  double x = count + 5.787037037037037e-9;
  long n = static_cast<long>(x);
  double f = x - n;
  long j = n - 1721119;
  long y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  long d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  long m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  if (m <= 9) {
    m = m + 3;
  } else {
    m = m - 9;
    y = y + 1;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%2ld.%2ld.%4ld", d, m, y);
  long h = static_cast<long>(24 * f);
  long i = static_cast<long>((24 * f - h) * 60);
  long k = static_cast<long>(((24 * f - h) * 60 - i) * 60 / 0.001);
  double s = k * 0.001;
  std::snprintf(text + 10, sizeof text - 10, " %2ld:%2ld:%6.3lf", h, i, s);
  for (int pos : {0, 3, 6, 7, 8, 11, 14, 17})
    if (text[pos] == ' ')
      text[pos] = '0';
  if (mode == 1)
    text[10] = '\0';
  else if (mode == 2)
    text[16] = '\0';
  else if (mode == 3)
    text[19] = '\0';
  return text;
}

// Days the stamp holds: 1 March of the year 0 (before it the published
// inverse conversion, with its truncating divisions, gives negative or
// repeated days) to 31 December 9999. Outside them the production code
// writes its digit-free stamp instead.
constexpr double kFirstStampDay = 1721120;
constexpr double kAfterLastStampDay = 5373485;

// Random date and time texts: mostly well-formed ones with fields of random
// width (two-digit years, empty fields, fractions of the second), the rest
// random strings over digits and typical separators; some with leading
// blanks, some far longer than the working copy.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : rng_(seed) {}

  std::string Next()
  {
    std::string text;
    int lead = Pick(8) == 0 ? static_cast<int>(Pick(4)) : 0;
    for (int i = 0; i < lead; i++)
      text += Pick(2) ? ' ' : '\t';
    switch (Pick(4)) {
      case 0:
      case 1:
        text += Structured();
        break;
      case 2:
        text += Scramble(Structured());
        break;
      default:
        text += Random(Pick(30));
    }
    if (Pick(16) == 0)
      text += Random(40 + Pick(100));
    if (Pick(32) == 0)
      text = std::string(Pick(70), Pick(2) ? '0' : ' ') + text;
    return text;
  }

 private:
  unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

  std::string Number(unsigned maxDigits)
  {
    std::string digits;
    unsigned count = Pick(maxDigits + 1);
    for (unsigned i = 0; i < count; i++)
      digits += static_cast<char>('0' + Pick(10));
    return digits;
  }

  char Separator()
  {
    static const char separators[] = ".:/- x,eE\t+paF";
    return separators[Pick(sizeof separators - 1)];
  }

  std::string Structured()
  {
    const unsigned widths[] = {2, 2, 4, 2, 2, 2};
    std::string text;
    unsigned fields = 1 + Pick(6);
    for (unsigned i = 0; i < fields; i++) {
      if (i > 0)
        text += i == 3 ? ' ' : i > 3 ? ':' : '.';
      text += Number(widths[i] + (Pick(8) == 0 ? 18 : 0));
    }
    if (fields == 6 && Pick(2)) {
      text += '.' + Number(6);
      if (Pick(4) == 0) {
        text += Pick(2) ? 'e' : 'E';
        text += Pick(2) ? '+' : '-';
        text += Number(3);
      }
    }
    return text;
  }

  std::string Scramble(std::string text)
  {
    unsigned edits = 1 + Pick(3);
    for (unsigned e = 0; e < edits && !text.empty(); e++) {
      size_t at = Pick(static_cast<unsigned>(text.size()));
      switch (Pick(3)) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, Separator());
          break;
        default:
          text[at] = Separator();
      }
    }
    return text;
  }

  std::string Random(unsigned length)
  {
    std::string text;
    for (unsigned i = 0; i < length; i++)
      text += Pick(2) ? static_cast<char>('0' + Pick(10)) : Separator();
    return text;
  }

  std::mt19937 rng_;
};

std::string Shown(const std::string& text)
{
  std::string shown;
  for (char ch : text)
    shown += ch == '\t' ? std::string("\\t") : std::string(1, ch);
  return "\"" + shown + "\"";
}

TEST(DateReference, TextsGiveTheLiteralDayCountsAndSeconds)
{
  TextMaker maker(20260415);
  int compared = 0, clamped = 0;
  for (int n = 0; n < 40000; n++) {
    const std::string text = maker.Next();
    // Texts longer than the working copy are read as their first
    // kCopyCapacity characters after the leading blanks.
    const std::string read = LeftAdjusted(text).substr(0, kCopyCapacity);
    double expected = 0;
    if (!RefJulianDay(read.c_str(), &expected)) {
      clamped++;
      continue;
    }
    compared++;
    ASSERT_EQ(JulianDay(text.c_str()), expected) << Shown(text);
    ASSERT_EQ(JD(text.c_str()), expected) << Shown(text);
    ASSERT_EQ(MJD(text.c_str()), expected - 2400001) << Shown(text);
    ASSERT_EQ(DaySeconds(text.c_str()), RefDaySeconds(read.c_str())) << Shown(text);
  }
  // The generator must reach both kinds of text.
  EXPECT_GT(compared, 30000);
  EXPECT_GT(clamped, 0);
}

TEST(DateReference, TdiffIsTheLiteralDifference)
{
  TextMaker maker(7);
  for (int n = 0; n < 5000; n++) {
    const std::string a = maker.Next(), b = maker.Next();
    double ja = 0, jb = 0;
    if (!RefJulianDay(LeftAdjusted(a).substr(0, kCopyCapacity).c_str(), &ja) ||
        !RefJulianDay(LeftAdjusted(b).substr(0, kCopyCapacity).c_str(), &jb))
      continue;
    ASSERT_EQ(tdiff(a.c_str(), b.c_str()), jb - ja) << Shown(a) << " " << Shown(b);
  }
}

// Edge texts where a bounded or faster reading is most likely to drift:
// fields of many digits, separators a number conversion would read on, the
// clamp's edge, texts that end inside a field, and texts around the copy's
// capacity.
TEST(DateReference, EdgeTextsGiveTheLiteralDayCounts)
{
  const std::string fill(kCopyCapacity - 20, '0');
  const std::string texts[] = {
      "",
      " ",
      "\t",
      ".",
      "..",
      "...",
      "1",
      "1.",
      "1.2.",
      "1.2.3.",
      "1.2.3 4:",
      "1.2.3 4:5:",
      "31.12.99 23:59:59.9999999",
      "1.1.2000 12e5",
      "1.1.2000 1.5",
      "1.1.2000 0x10:0x2:0x1p3",
      "1.1.2000 1:2:3e2",
      "1.1.2000 1:2:3e",
      "1.1.2000 1:2:0x",
      "1.1.2000 1:2:5.e1",
      "1.1.2000 99999999999999999999:1",
      "1.1.2000 1:1:" + std::string(400, '9'),
      "1.1.2000 " + std::string(400, '9'),
      "1.1.999999999999999",
      "1.999999999999999.2000",
      "999999999999999.1.2000",
      "1.1.1000000000",
      "1.3.1000000000",
      "0.0.0",
      "00.00.0000",
      "1.1.099",
      "1.1.0024",
      "1.1.0025",
      "1.1.100",
      "1.1.99999",
      "32.13.2000",
      "0.3.2000",
      "1.1.2000 " + fill,
      "1.1.2000 12:" + fill + "5",
      "01.01.2000 12:30:" + fill + "7.5",
      std::string(kCopyCapacity, ' ') + "1.1.2000",
  };
  for (const std::string& text : texts) {
    double expected = 0;
    ASSERT_TRUE(RefJulianDay(LeftAdjusted(text).substr(0, kCopyCapacity).c_str(), &expected))
        << Shown(text);
    EXPECT_EQ(JulianDay(text.c_str()), expected) << Shown(text);
    EXPECT_EQ(DaySeconds(text.c_str()),
              RefDaySeconds(LeftAdjusted(text).substr(0, kCopyCapacity).c_str()))
        << Shown(text);
  }
}

// Random day counts across the years 0 to 9999 and counts on and around
// the millisecond boundaries, in every mode.
TEST(DateReference, DayCountsGiveTheLiteralStamp)
{
  std::mt19937 rng(1963);
  std::uniform_real_distribution<double> anyCount(1721060, kAfterLastStampDay + 2);
  std::uniform_int_distribution<long> day(1721120, 5373484);
  std::uniform_int_distribution<long> millisecond(0, 86399999);
  std::uniform_int_distribution<int> ulps(-3, 3);
  const int modes[] = {0, 1, 2, 3, 4, -1, INT_MIN, INT_MAX};
  int stamped = 0;
  for (int n = 0; n < 60000; n++) {
    double count = 0;
    switch (n % 4) {
      case 0:
        count = anyCount(rng);
        break;
      case 1: {
        // A whole millisecond, or half a millisecond (where the rounding
        // turns), moved by a few units of the last place.
        double ms = static_cast<double>(millisecond(rng)) + (n % 8 == 1 ? 0.5 : 0.0);
        count = static_cast<double>(day(rng)) + ms / 86400000.0;
        for (int u = ulps(rng); u != 0; u += u > 0 ? -1 : 1)
          count = std::nextafter(count, u > 0 ? 1e300 : -1e300);
        break;
      }
      case 2:
        // Just before midnight, where the rounding carries into the next day.
        count = static_cast<double>(day(rng)) - std::ldexp(1.0, -(static_cast<int>(n % 40)));
        break;
      default:
        count = static_cast<double>(day(rng)) + std::uniform_real_distribution<double>(0, 1)(rng);
    }
    const int mode = modes[n % 8];
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    const std::string stamp = cDate(buffer, mode, &count);
    // Nothing beyond the 24 characters the caller's buffer must hold.
    for (size_t i = 24; i < sizeof buffer; i++)
      ASSERT_EQ(buffer[i], '#') << count;
    const double x = count + 5.787037037037037e-9;
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.17g mode %d", count, mode);
    if (x < kFirstStampDay || x >= kAfterLastStampDay) {
      // Outside the stamp's days (see kFirstStampDay): the digit-free stamp.
      const size_t cut = mode == 1 ? 10 : mode == 2 ? 16 : mode == 3 ? 19 : 23;
      ASSERT_EQ(stamp, std::string("**.**.**** **:**:**.***").substr(0, cut)) << shown;
      continue;
    }
    stamped++;
    ASSERT_EQ(stamp, RefStamp(count, mode)) << shown;
    ASSERT_EQ(std::string(cDate(nullptr, mode, &count)), stamp) << shown;
  }
  EXPECT_GT(stamped, 55000);
}

}  // namespace
