// The date library on arbitrary text: day counts from any bytes, and the
// stamp of whatever day count comes out, or of the first eight bytes taken
// as a double. The stamp must stay inside the 24 characters a caller's
// buffer holds, whatever the count.
#include <cstdint>
#include <cstring>
#include <string>

#include "date.h"

namespace {

constexpr int StampBufferSize = 24;  // the least a caller of cDate provides
constexpr char Guard = '\x5a';

void CheckStamp(double dayCount, int mode)
{
  // A guard byte behind the buffer shows a write past its end.
  char buffer[StampBufferSize + 1];
  std::memset(buffer, Guard, sizeof buffer);
  const char* stamp = cDate(buffer, mode, &dayCount);
  if (stamp != buffer || buffer[StampBufferSize] != Guard ||
      std::memchr(buffer, '\0', StampBufferSize) == nullptr || std::strlen(stamp) > 23)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  const int mode = size > 0 ? data[0] % 5 : 0;

  double day = JulianDay(text.c_str());
  (void)MJD(text.c_str());
  (void)DaySeconds(text.c_str());
  (void)tdiff(text.c_str(), "01.01.2000");
  CheckStamp(day, mode);

  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckStamp(raw, mode);
  }
  return 0;
}
