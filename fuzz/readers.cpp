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

static void ReadAs(void (*reader)(FILE*, char*, int), std::string bytes)
{
  if (bytes.empty())
    bytes = " ";  // fmemopen wants at least one byte; a blank line reads as nothing
  FILE* stream = fmemopen(&bytes[0], bytes.size(), "r");
  if (stream == nullptr)
    return;
  char line[LineSize];
  reader(stream, line, LineSize);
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

  ResetQuantities();
  NuklidDaten = "fuzz.dat";
  ReadAs(ReadNuclideFile, nuclide);
  if (NumEC < 0 || NumEC > MaxEntries || NumGamma < 0 || NumGamma > MaxEntries ||
      Nuklid[NuklidSize - 1] != '\0')
    __builtin_trap();
  ReadAs(ReadShellFile, shell);
  return 0;
}
