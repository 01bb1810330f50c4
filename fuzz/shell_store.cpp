// The shell data read once into the store and filled for an element against
// the reader reading the file for that element, on arbitrary bytes: the
// same doubles, bit for bit, and the same warnings. The first byte picks
// the element (Z 0 to 255), the rest is the file; a file too large for the
// store is passed over, as the program then reads it for each element.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core.h"
#include "quantities.h"
#include "warnings.h"

static Quantities classic{}, served{};
static ShellStore store;

// What `read` writes as warnings.
template <typename Read>
static std::string Warnings(Read read)
{
  FILE* out = std::tmpfile();
  static WarnSink sink;
  sink = WarnSink{};
  sink.stream = out;
  read(&sink);
  std::string text;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 2)
    return 0;
  const int z = data[0];
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  char line[kLineSize];

  FILE* stream = fmemopen(&file[0], file.size(), "r");
  if (stream == nullptr)
    return 0;
  bool loaded = ShellStore_Load(store, stream, "S.101", line, kLineSize);
  std::fclose(stream);
  if (!loaded)
    return 0;

  classic = Quantities{};
  served = Quantities{};
  classic.Z = served.Z = z;
  std::string expected = Warnings([&](WarnSink* sink) {
    FILE* again = fmemopen(&file[0], file.size(), "r");
    ReadShellFile(sink, classic, again, "S.101", line, kLineSize);
    std::fclose(again);
  });
  std::string got =
      Warnings([&](WarnSink* sink) { ShellStore_Fill(sink, store, served, "S.101"); });
  if (got != expected)
    std::abort();
#define TARVELIN_SAME(name)                                                        \
  if (std::memcmp(&classic.name, &served.name, sizeof classic.name) != 0 ||        \
      std::memcmp(&classic.u##name, &served.u##name, sizeof classic.u##name) != 0) \
    std::abort();
  TARVELIN_SHELL_DATA(TARVELIN_SAME)
#undef TARVELIN_SAME
  return 0;
}
