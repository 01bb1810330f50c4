// The baseline of the reader benchmarks: one pass of plain fgets over a
// file, in a buffer of the program's line size, so that a reader's time can
// be given as a ratio to it, measured in the same run; and the generated
// file both read.
#ifndef TARVELIN_BENCH_FGETS_BASELINE_H
#define TARVELIN_BENCH_FGETS_BASELINE_H

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Removes the file at `path` when the program ends.
inline void RemoveAtExit(const std::string& path)
{
  static std::vector<std::string> paths;  // built before the handler: outlives it
  if (paths.empty())
    std::atexit([] {
      for (const std::string& name : paths)
        std::remove(name.c_str());
    });
  paths.push_back(path);
}

// The generated input of a benchmark: /tmp/tarvelin_bench_<stem>_<pid><ext>,
// written by `fill(FILE*)` and removed when the program ends.
template <class Fill>
std::string BenchFile(const std::string& stem, const char* ext, Fill fill)
{
  std::string path = "/tmp/tarvelin_bench_" + stem + "_" + std::to_string(getpid()) + ext;
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f)
    std::abort();
  fill(f);
  std::fclose(f);
  RemoveAtExit(path);
  return path;
}

// One pass of fgets over the file at `path`; returns the lines read.
inline long FgetsPass(const char* path)
{
  constexpr int kLine = 256;  // the program's line buffer
  FILE* f = std::fopen(path, "r");
  if (!f)
    std::abort();
  char line[kLine];
  long lines = 0;
  while (std::fgets(line, kLine, f)) {
    benchmark::DoNotOptimize(line);
    ++lines;
  }
  std::fclose(f);
  return lines;
}

#endif
