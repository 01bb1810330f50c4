// The baseline of the reader benchmarks: one pass of plain fgets over a
// file, in a buffer of the program's line size, so that a reader's time can
// be given as a ratio to it, measured in the same run.
#ifndef TARVELIN_BENCH_FGETS_BASELINE_H
#define TARVELIN_BENCH_FGETS_BASELINE_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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
