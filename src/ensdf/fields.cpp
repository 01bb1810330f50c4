// Numbers of ENSDF cards: a value field with the uncertainty in the columns
// after it, "6.63" and " 6" for 6.63(6), and the quantities of continuation
// records, "CK=0.8853 16$CL=0.0983 13".
//
// The uncertainty counts units of the value's last written digit: "1.3E-7"
// with "1" is 1.3E-7 +- 0.1E-7. Instead of digits the uncertainty columns
// may hold a keyword (LT, GT, LE, GE: the value is a limit; AP: approximate;
// CA: calculated; SY: from systematics) or an asymmetric "+12-8".
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ensdf_local.h"

namespace {

// The powers of ten that a double holds exactly.
const double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr int kMaxExactDigits = 15;         // a whole number of 15 digits is below 2^53
constexpr int kMaxExponentDigits = 5;       // beyond 99999 every double is 0 or infinite anyway
constexpr int kMaxShortExponentDigits = 3;  // more go the general way
constexpr int kNumberTextSize = 96;  // a number of a card (at most 71 columns) and its exponent

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' '; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void Trim(const char** begin, const char** end)
{
  while (*begin < *end && IsBlank(**begin))
    ++*begin;
  while (*end > *begin && IsBlank((*end)[-1]))
    --*end;
}

// `digits` (a whole number of `count` digits, no leading zeros needed) times
// 10^place, correctly rounded. The common case, few digits and a small
// power, is one exact multiplication or division (both operands exact, so
// the result is the double nearest the decimal); the rest goes to strtod.
double ScaledDecimal(const char* digits, int count, int place)
{
  while (count > 1 && *digits == '0') {
    ++digits;
    --count;
  }
  if (count <= kMaxExactDigits && place >= -kMaxExactPower && place <= kMaxExactPower) {
    double whole = 0;
    for (int i = 0; i < count; ++i)
      whole = whole * 10 + (digits[i] - '0');
    return place >= 0 ? whole * kExactPowers[place] : whole / kExactPowers[-place];
  }
  char text[kNumberTextSize];
  if (count > kNumberTextSize - 16)
    count = kNumberTextSize - 16;  // never: a card's field is at most 71 characters
  std::snprintf(text, sizeof text, "%.*se%d", count, digits, place);
  return std::strtod(text, nullptr);
}

bool IsKeyword(const char* text, int length, int* kind)
{
  static const struct {
    const char* word;
    int kind;
  } kKeywords[] = {
      {"LT", UncertaintyUpperLimit},  {"LE", UncertaintyUpperLimit},  {"GT", UncertaintyLowerLimit},
      {"GE", UncertaintyLowerLimit},  {"AP", UncertaintyApproximate}, {"CA", UncertaintyCalculated},
      {"SY", UncertaintySystematics},
  };
  if (length != 2)
    return false;
  for (const auto& k : kKeywords) {
    if (Upper(text[0]) == k.word[0] && Upper(text[1]) == k.word[1]) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

// "+12-8" or "-8+12": the larger of the two, in units of the last digit.
bool ReadAsymmetric(const char* text, int length, int place, double* uncertainty)
{
  double larger = 0;
  int signs = 0;
  for (int i = 0; i < length;) {
    if (text[i] != '+' && text[i] != '-')
      return false;
    int start = ++i;
    while (i < length && IsDigit(text[i]))
      ++i;
    if (i == start)
      return false;
    double part = ScaledDecimal(text + start, i - start, place);
    if (part > larger)
      larger = part;
    ++signs;
  }
  if (signs != 2)
    return false;
  *uncertainty = larger;
  return true;
}

void Clear(EnsdfNumber* n)
{
  n->present = false;
  n->value = n->uncertainty = n->digit = 0;
  n->kind = UncertaintyStated;
  n->length = 0;
  n->text[0] = '\0';
}

// Appends `text` of `length` characters to number->text, as far as it goes.
void Show(EnsdfNumber* number, const char* text, int length)
{
  int used = number->length;
  int room = kFieldTextSize - 1 - used;
  if (length > room)
    length = room;
  std::memcpy(number->text + used, text, static_cast<size_t>(length));
  number->length = static_cast<unsigned char>(used + length);
  number->text[number->length] = '\0';
}

const char* SkipBlanks(const char* p, const char* end)
{
  while (p < end && IsBlank(*p))
    ++p;
  return p;
}

// A whole number of digits as a double, 10^place times: exact for at most
// kMaxExactDigits digits and a place within the exact powers.
double Scaled(std::uint64_t whole, int place)
{
  double w = static_cast<double>(whole);
  return place >= 0 ? w * kExactPowers[place] : w / kExactPowers[-place];
}

// One unit of the digit at 10^place, place within the exact powers: the
// same double as 1 / 10^-place (the compiler divides correctly rounded as
// the processor does), looked up rather than divided, since a division is
// the slowest step of reading a number.
double LastDigit(int place)
{
  static const double kInverses[] = {1 / 1e0,  1 / 1e1,  1 / 1e2,  1 / 1e3,  1 / 1e4,  1 / 1e5,
                                     1 / 1e6,  1 / 1e7,  1 / 1e8,  1 / 1e9,  1 / 1e10, 1 / 1e11,
                                     1 / 1e12, 1 / 1e13, 1 / 1e14, 1 / 1e15, 1 / 1e16, 1 / 1e17,
                                     1 / 1e18, 1 / 1e19, 1 / 1e20, 1 / 1e21, 1 / 1e22};
  static_assert(sizeof kInverses / sizeof kInverses[0] == kMaxExactPower + 1, "one per power");
  return place >= 0 ? kExactPowers[place] : kInverses[-place];
}

// Nearly every field is blank, or a plain decimal "6.63", "-0.5", "12",
// "2.34E-3" of a few digits with a few digits of uncertainty or none: read
// here in one pass over the columns, to the same number and text as the
// general way below. False for anything else (a keyword, text, a long
// number, a power beyond the exact ones), which the general way reads
// from the start.
bool ReadPlainNumber(const char* v, const char* vEnd, const char* u, const char* uEnd,
                     EnsdfNumber* number, int* status)
{
  const char* p = SkipBlanks(v, vEnd);
  if (p == vEnd) {
    Clear(number);
    *status = FieldBlank;
    return true;
  }
  const char* start = p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  std::uint64_t whole = 0;
  int digits = 0;
  const char* point = nullptr;
  for (; p < vEnd; ++p) {
    unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d <= 9) {
      whole = whole * 10 + d;
      ++digits;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  const char* mantissaEnd = p;
  int place = point != nullptr ? -static_cast<int>(mantissaEnd - point - 1) : 0;
  if (p < vEnd && (*p == 'E' || *p == 'e')) {  // "2.34E-3": conversion coefficients
    ++p;
    const bool negativeExponent = p < vEnd && *p == '-';
    if (p < vEnd && (*p == '-' || *p == '+'))
      ++p;
    int exponent = 0;
    const char* exponentStart = p;
    for (; p < vEnd && IsDigit(*p) && p - exponentStart < kMaxShortExponentDigits; ++p)
      exponent = exponent * 10 + (*p - '0');
    if (p == exponentStart)
      return false;
    place += negativeExponent ? -exponent : exponent;
  }
  const char* valueEnd = p;
  if (digits == 0 || digits > kMaxExactDigits || place < -kMaxExactPower ||
      place > kMaxExactPower || SkipBlanks(p, vEnd) != vEnd)
    return false;
  // The uncertainty: blank, or digits.
  const char* q = SkipBlanks(u, uEnd);
  const char* qEnd = uEnd;
  while (qEnd > q && IsBlank(qEnd[-1]))
    --qEnd;
  const int valueLength = static_cast<int>(valueEnd - start);
  const int uLength = static_cast<int>(qEnd - q);
  if (uLength > kMaxExactDigits || valueLength + uLength + 2 >= kFieldTextSize)
    return false;
  std::uint64_t uWhole = 0;
  for (const char* c = q; c < qEnd; ++c) {
    unsigned d = static_cast<unsigned char>(*c) - '0';
    if (d > 9)
      return false;
    uWhole = uWhole * 10 + d;
  }
  const double magnitude = Scaled(whole, place);
  number->present = true;
  number->value = negative ? -magnitude : magnitude;
  number->digit = LastDigit(place);
  number->uncertainty = uLength > 0 ? Scaled(uWhole, place) : 0;
  number->kind = UncertaintyStated;
  char* text = number->text;
  std::memcpy(text, start, static_cast<size_t>(valueLength));
  text += valueLength;
  if (uLength > 0) {  // "6.63" becomes "6.63(6)"
    *text++ = '(';
    std::memcpy(text, q, static_cast<size_t>(uLength));
    text += uLength;
    *text++ = ')';
  }
  *text = '\0';
  number->length = static_cast<unsigned char>(text - number->text);
  *status = FieldRead;
  return true;
}

// The value part and the uncertainty part, both trimmed, into `number`.
int ReadNumberAndUncertainty(const char* v, const char* vEnd, const char* u, const char* uEnd,
                             EnsdfNumber* number)
{
  int status = FieldBlank;
  if (ReadPlainNumber(v, vEnd, u, uEnd, number, &status))
    return status;
  Clear(number);
  Trim(&v, &vEnd);
  Trim(&u, &uEnd);
  if (v == vEnd)
    return FieldBlank;
  int place = 0;
  int valueLength = static_cast<int>(vEnd - v);
  Show(number, v, valueLength);
  if (!EnsdfParseNumber(v, valueLength, &number->value, &place))
    return FieldNotANumber;
  number->present = true;
  number->digit = place >= -kMaxExactPower && place <= kMaxExactPower ? LastDigit(place)
                                                                      : std::pow(10.0, place);
  int length = static_cast<int>(uEnd - u);
  if (length == 0)
    return FieldRead;
  // The usual uncertainty: a few digits.
  std::uint64_t whole = 0;
  int i = 0;
  for (; i < length && IsDigit(u[i]); ++i)
    whole = whole * 10 + static_cast<std::uint64_t>(u[i] - '0');
  if (i == length) {
    if (length <= kMaxExactDigits && place >= -kMaxExactPower && place <= kMaxExactPower) {
      double w = static_cast<double>(whole);
      number->uncertainty = place >= 0 ? w * kExactPowers[place] : w / kExactPowers[-place];
    } else {
      number->uncertainty = ScaledDecimal(u, length, place);
    }
    if (number->length + length + 2 < kFieldTextSize) {  // "6.63" becomes "6.63(6)"
      char* end = number->text + number->length;
      *end++ = '(';
      std::memcpy(end, u, static_cast<size_t>(length));
      end += length;
      *end++ = ')';
      *end = '\0';
      number->length = static_cast<unsigned char>(end - number->text);
    } else {
      Show(number, "(", 1);
      Show(number, u, length);
      Show(number, ")", 1);
    }
    return FieldRead;
  }
  Show(number, " ", 1);
  Show(number, u, length);
  int kind = UncertaintyStated;
  if (IsKeyword(u, length, &kind)) {
    number->kind = kind;
    number->uncertainty = EnsdfKeywordUncertainty(kind, number->value);
    return FieldKeyword;
  }
  if (ReadAsymmetric(u, length, place, &number->uncertainty)) {
    number->kind = UncertaintyAsymmetric;
    return FieldKeyword;
  }
  return FieldBadUncertainty;
}

}  // namespace

bool EnsdfParseNumber(const char* text, int length, double* value, int* lastPlace)
{
  int i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // The mantissa's digits as a whole number while it stays exact; the
  // digits themselves are gathered again only for the rare long mantissa.
  const int mantissa = i;
  std::uint64_t whole = 0;
  int count = 0, significant = 0, decimals = 0;
  int point = -1;
  for (; i < length; ++i) {
    unsigned d = static_cast<unsigned char>(text[i]) - '0';
    if (d > 9) {
      if (text[i] != '.' || point >= 0)
        break;
      point = i;
      continue;
    }
    ++count;
    if (significant < 19 && (significant > 0 || d != 0)) {
      ++significant;
      whole = whole * 10 + d;
    } else if (significant > 0) {
      significant = 20;  // too many digits for the fast way
    }
  }
  if (count == 0 || count > kNumberTextSize - 16)
    return false;  // no digits, or more than any field holds
  const int mantissaEnd = i;
  if (point >= 0)
    decimals = mantissaEnd - point - 1;
  int exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
      negativeExponent = text[i++] == '-';
    int start = i;
    for (; i < length && IsDigit(text[i]); ++i) {
      if (i - start == kMaxExponentDigits)
        return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start)
      return false;
    if (negativeExponent)
      exponent = -exponent;
  }
  if (i != length)
    return false;
  int place = exponent - decimals;
  *lastPlace = place;
  double magnitude;
  if (significant <= kMaxExactDigits && place >= -kMaxExactPower && place <= kMaxExactPower) {
    double w = static_cast<double>(whole);
    magnitude = place >= 0 ? w * kExactPowers[place] : w / kExactPowers[-place];
  } else {
    char digits[kNumberTextSize];
    int n = 0;
    for (int k = mantissa; k < mantissaEnd; ++k)
      if (text[k] != '.')
        digits[n++] = text[k];
    magnitude = ScaledDecimal(digits, n, place);
  }
  if (!std::isfinite(magnitude))
    return false;
  *value = negative ? -magnitude : magnitude;
  return true;
}

double EnsdfKeywordUncertainty(int kind, double value)
{
  double x = std::fabs(value);
  switch (kind) {
    case UncertaintyUpperLimit:
    case UncertaintyLowerLimit:
      // The root-mean-square distance from the limit x of a value spread
      // evenly over [0, x]: x / sqrt(3). For a lower limit, which has no
      // upper bound, the same width is an assumption; the warning says so.
      return x / std::sqrt(3.0);
    case UncertaintyApproximate:
    case UncertaintyCalculated:
    case UncertaintySystematics:
      // No size is stated: half the value, generous on purpose.
      return x / 2;
    default:
      return 0;
  }
}

const char* EnsdfKindText(int kind)
{
  switch (kind) {
    case UncertaintyAsymmetric:
      return "an asymmetric uncertainty: the larger part used";
    case UncertaintyUpperLimit:
      return "an upper limit: value kept, uncertainty value/sqrt(3)";
    case UncertaintyLowerLimit:
      return "a lower limit: value kept, uncertainty value/sqrt(3) (assumed: no upper bound is given)";
    case UncertaintyApproximate:
      return "approximate (AP): value kept, uncertainty 50 %";
    case UncertaintyCalculated:
      return "calculated (CA): value kept, uncertainty 50 %";
    case UncertaintySystematics:
      return "from systematics (SY): value kept, uncertainty 50 %";
    default:
      return "";
  }
}

int EnsdfReadField(const char* value, int valueLength, const char* uncertainty,
                   int uncertaintyLength, EnsdfNumber* number)
{
  const char* u = uncertainty != nullptr ? uncertainty : value;
  int uLength = uncertainty != nullptr ? uncertaintyLength : 0;
  return ReadNumberAndUncertainty(value, value + valueLength, u, u + uLength, number);
}

namespace {

// The relation after a quantity's name: "=", "<", "<=", ">", ">=", or one
// of the keywords as a word. Returns its length (0: none) and the kind.
int ReadRelation(const char* p, const char* end, int* kind)
{
  *kind = UncertaintyStated;
  if (p < end && *p == '=')
    return 1;
  if (p < end && (*p == '<' || *p == '>')) {
    *kind = *p == '<' ? UncertaintyUpperLimit : UncertaintyLowerLimit;
    return p + 1 < end && p[1] == '=' ? 2 : 1;
  }
  if (end - p >= 2 && IsKeyword(p, 2, kind) && (end - p == 2 || IsBlank(p[2])))
    return 2;
  return 0;
}

// Reads the quantity in [p, end) unless `index` says its name is not wanted.
bool ReadQuantity(const char* p, const char* end, int (*index)(const char*, int), EnsdfQuantity* q)
{
  const char* name = p;
  while (p < end && !IsBlank(*p) && *p != '=' && *p != '<' && *p != '>')
    ++p;
  const char* nameEnd = p;
  int nameLength = static_cast<int>(p - name);
  q->index = index(name, nameLength);
  if (q->index < 0)
    return false;
  if (nameLength > kFieldTextSize - 1)
    nameLength = kFieldTextSize - 1;
  std::memcpy(q->name, name, static_cast<size_t>(nameLength));
  q->name[nameLength] = '\0';
  while (p < end && IsBlank(*p))
    ++p;
  int kind = UncertaintyStated;
  int relation = ReadRelation(p, end, &kind);
  if (relation == 0) {
    Clear(&q->number);
    // A name alone ("FLAG" texts), or a name and text without a relation.
    q->status = p == end ? FieldBlank : FieldNotANumber;
    Show(&q->number, p, static_cast<int>(end - p));
    return true;
  }
  p += relation;
  while (p < end && IsBlank(*p))
    ++p;
  const char* value = p;
  while (p < end && !IsBlank(*p))
    ++p;
  const char* valueEnd = p;
  const char* rest = p;
  const char* restEnd = end;
  Trim(&rest, &restEnd);
  if (kind == UncertaintyStated) {
    q->status = ReadNumberAndUncertainty(value, valueEnd, rest, restEnd, &q->number);
    return true;
  }
  // A limit or a keyword relation: no uncertainty may follow.
  q->status = ReadNumberAndUncertainty(value, valueEnd, value, value, &q->number);
  if (q->status != FieldRead)
    return true;
  EnsdfNumber shown = EnsdfNumber{};
  Show(&shown, nameEnd, static_cast<int>(value - nameEnd));
  const char* written = shown.text;
  while (*written == ' ')
    ++written;
  EnsdfNumber number = q->number;
  number.text[0] = '\0';
  number.length = 0;
  Show(&number, written, static_cast<int>(std::strlen(written)));
  Show(&number, q->number.text, q->number.length);
  q->number = number;
  q->number.kind = kind;
  q->number.uncertainty = EnsdfKeywordUncertainty(kind, q->number.value);
  q->status = FieldKeyword;
  if (rest != restEnd) {
    // "CK<0.1 2": text after a limit, which takes no uncertainty.
    Show(&q->number, " ", 1);
    Show(&q->number, rest, static_cast<int>(restEnd - rest));
    q->status = FieldBadUncertainty;
  }
  return true;
}

}  // namespace

int EnsdfReadQuantities(const char* text, int length, int (*index)(const char*, int),
                        EnsdfQuantity* quantities, int capacity, bool* more)
{
  *more = false;
  int count = 0;
  // A continuation card's text is mostly blank after its last quantity:
  // those columns are left at once, eight at a time, rather than trimmed
  // off the last piece one by one.
  const char* end = text + length;
  static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (end - text >= 8 && std::memcmp(end - 8, kBlanks, 8) == 0)
    end -= 8;
  for (const char* p = text; p < end;) {
    const char* stop = static_cast<const char*>(std::memchr(p, '$', static_cast<size_t>(end - p)));
    if (stop == nullptr)
      stop = end;
    const char* a = p;
    const char* b = stop;
    Trim(&a, &b);
    if (a < b) {
      if (count == capacity) {
        *more = true;
        break;
      }
      if (ReadQuantity(a, b, index, &quantities[count]))
        ++count;
    }
    p = stop + 1;
  }
  return count;
}

int EnsdfEveryQuantity(const char*, int) { return 0; }

EnsdfWarning EnsdfMakeWarning(const char* kind, const std::string& file, long line,
                              const std::string& text)
{
  return {kind, file + ", line " + std::to_string(line) + ": " + text};
}

std::string EnsdfShown(const EnsdfNumber& number)
{
  return number.length > 0 ? std::string(number.text, number.length) : std::string("blank");
}

namespace {

// What "%.*f(%.0f)" (and "e%d" where `exponent` is not 0) writes of v,
// decimals, digits and exponent, into text of `size` bytes with its NUL.
// std::to_chars gives the digits printf gives, by its definition, without
// printf's way through multiple precision for every number (a data set
// shows a few of these in its notes for every branch). False where the
// text would not fit: the caller takes printf, which cuts it.
bool ConciseText(char* text, std::size_t size, double v, int decimals, double digits, int exponent)
{
  char* const end = text + size - 1;  // the NUL's place
  std::to_chars_result r = std::to_chars(text, end, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc() || r.ptr == end)
    return false;
  char* at = r.ptr;
  *at++ = '(';
  r = std::to_chars(at, end, digits, std::chars_format::fixed, 0);
  if (r.ec != std::errc() || r.ptr == end)
    return false;
  at = r.ptr;
  *at++ = ')';
  if (exponent != 0) {
    if (at == end)
      return false;
    *at++ = 'e';
    r = std::to_chars(at, end, exponent);
    if (r.ec != std::errc())
      return false;
    at = r.ptr;
  }
  *at = '\0';
  return true;
}

}  // namespace

std::string EnsdfConcise(double value, double uncertainty)
{
  char text[kExactNumberSize * 2];
  if (!std::isfinite(value) || !std::isfinite(uncertainty)) {
    std::snprintf(text, sizeof text, "%g(%g)", value, uncertainty);
    return text;
  }
  if (uncertainty <= 0) {
    std::to_chars_result r =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    if (r.ec != std::errc())
      std::snprintf(text, sizeof text, "%.6g", value);
    else
      *r.ptr = '\0';
    return text;
  }
  // Two significant digits of the uncertainty; an exponent where the
  // numbers are very small or large.
  double larger = std::fmax(std::fabs(value), uncertainty);
  int exponent = 0;
  if (larger < 1e-3 || larger >= 1e6)
    exponent = static_cast<int>(std::floor(std::log10(larger)));
  double scale = std::pow(10.0, exponent);
  double v = value / scale, u = uncertainty / scale;
  int decimals = 1 - static_cast<int>(std::floor(std::log10(u)));
  if (decimals < 0)
    decimals = 0;
  double digits = std::round(u * std::pow(10.0, decimals));
  if (digits >= 100 && decimals > 0) {  // 0.00998 rounds up to 100 units: one decimal fewer
    --decimals;
    digits = std::round(u * std::pow(10.0, decimals));
  }
  if (ConciseText(text, sizeof text, v, decimals, digits, exponent))
    return text;
  if (exponent == 0)
    std::snprintf(text, sizeof text, "%.*f(%.0f)", decimals, v, digits);
  else
    std::snprintf(text, sizeof text, "%.*f(%.0f)e%d", decimals, v, digits, exponent);
  return text;
}
