// The line reader and tokenizer against a bare fgets loop over the same
// generated file of one million rows shaped like TARVELIN.101 table rows
// (an atomic number and nine value(uncertainty) numbers, blank separated),
// with a comment line and a blank line every hundred rows.
//
// BM_Fgets is the baseline; BM_GetStringGetToken reads every line with
// GetString and takes all tokens of it with GetToken; BM_ReaderOverFgets runs
// one pass of each per iteration and reports their time ratio as "ratio"
// (wall time) and "cpu_ratio" (the thread's CPU time), so both sides see
// the same machine load. "maxrss_kB" is the process's
// peak resident size after the passes: it must not grow with the file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fgets_baseline.h"
#include "textin.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kLine = 256;  // the program's line buffer

const std::string& DataFile()
{
  static const std::string path = BenchFile("rows", ".txt", [](FILE* f) {
    for (int i = 0; i < kRows; ++i) {
      if (i % 100 == 0)
        std::fputs("; Z    omegaK     omegaL1 ...\n\n", f);
      int z = 10 + i % 90;
      std::fprintf(
          f,
          "%3d  0.%03d(%d)  1.%02d(%d)E-3\t%d.%d(1%d)  0.0%04d(2%d)  0.%d(%d)  %d.%d(%d)E+2  0.%03d(4)  1.%d(3)E-1  0.%02d(11)\n",
          z, i % 1000, i % 9 + 1, i % 100, i % 7 + 1, i % 5, i % 10, i % 3, i % 10000, i % 4,
          i % 97, i % 6 + 1, i % 8, i % 100, i % 5 + 1, i % 999, i % 77, i % 100);
    }
    std::fputs("END\n", f);
  });
  return path;
}

long MaxRssKb()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One pass of the reader; returns the tokens taken.
long ReaderPass(const char* path)
{
  FILE* f = std::fopen(path, "r");
  if (!f)
    std::abort();
  char line[kLine];
  long tokens = 0;
  for (;;) {
    if (!GetString(f, line, kLine)) {
      if (std::feof(f) || std::ferror(f))
        break;
      continue;  // an end keyword line: the next section follows
    }
    for (char* t = GetToken(nullptr, nullptr); t; t = GetToken(nullptr, nullptr)) {
      benchmark::DoNotOptimize(t);
      ++tokens;
    }
  }
  std::fclose(f);
  return tokens;
}

void BM_Fgets(benchmark::State& state)
{
  const char* path = DataFile().c_str();
  long lines = 0;
  for (auto _ : state)
    lines = FgetsPass(path);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["maxrss_kB"] = static_cast<double>(MaxRssKb());
}

void BM_GetStringGetToken(benchmark::State& state)
{
  const char* path = DataFile().c_str();
  long tokens = 0;
  for (auto _ : state)
    tokens = ReaderPass(path);
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["maxrss_kB"] = static_cast<double>(MaxRssKb());
  if (tokens != 10L * kRows)
    state.SkipWithError("wrong token count");
}

double CpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ReaderOverFgets(benchmark::State& state)
{
  const char* path = DataFile().c_str();
  using Clock = std::chrono::steady_clock;
  double base = 0, reader = 0, baseCpu = 0, readerCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    double c0 = CpuSeconds();
    FgetsPass(path);
    auto t1 = Clock::now();
    double c1 = CpuSeconds();
    ReaderPass(path);
    auto t2 = Clock::now();
    double c2 = CpuSeconds();
    base += std::chrono::duration<double>(t1 - t0).count();
    reader += std::chrono::duration<double>(t2 - t1).count();
    baseCpu += c1 - c0;
    readerCpu += c2 - c1;
  }
  state.counters["ratio"] = reader / base;  // wall time
  state.counters["cpu_ratio"] =
      readerCpu / baseCpu;  // this thread's CPU time, less hurt by other load
  state.counters["maxrss_kB"] = static_cast<double>(MaxRssKb());
}

}  // namespace

BENCHMARK(BM_Fgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStringGetToken)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderOverFgets)->Unit(benchmark::kMillisecond)->Iterations(5);
