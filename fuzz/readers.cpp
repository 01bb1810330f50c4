// Both input readers on arbitrary bytes. The input is the radionuclide data
// file, then "\n%%\n", then TARVELIN.101; without the mark the same bytes
// serve as both files. Warnings go to /dev/null so that the fuzzer's own
// reports stay readable.
#include <cstdint>
#include <cstdio>
#include <string>

#include "phases.h"
#include "quantities.h"
#include "warnings.h"

// The readers' struct: static, it is some 50 KB.
static Quantities q{};

static void ReadAs(void (*reader)(Quantities&, FILE*, const char*, char*, int), const char* name,
                   std::string bytes)
{
  if (bytes.empty())
    bytes = " ";  // fmemopen wants at least one byte; a blank line reads as nothing
  FILE* stream = fmemopen(&bytes[0], bytes.size(), "r");
  if (stream == nullptr)
    return;
  char line[LineSize];
  reader(q, stream, name, line, LineSize);
  std::fclose(stream);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static FILE* sink = std::fopen("/dev/null", "w");
  Warn_SetStream(sink);
  std::string all(reinterpret_cast<const char*>(data), size);
  std::string::size_type mark = all.find("\n%%\n");
  std::string nuclide = mark == std::string::npos ? all : all.substr(0, mark);
  std::string shell = mark == std::string::npos ? all : all.substr(mark + 4);

  q = Quantities{};
  ReadAs(ReadNuclideFile, "fuzz.dat", nuclide);
  if (q.NumEC < 0 || q.NumEC > MaxEntries || q.NumGamma < 0 || q.NumGamma > MaxEntries ||
      q.Nuklid[NuklidSize - 1] != '\0')
    __builtin_trap();
  ReadAs(ReadShellFile, "TARVELIN.101", shell);
  return 0;
}
