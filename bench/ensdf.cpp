// The ENSDF reader against a bare fgets loop over the same generated file
// of 1,000 decay data sets (ensdf_generated.h).
//
// A second file holds the two shipped data sets (data/ensdf), 500 times
// each: evaluated data sets as they come, mostly T and comment records.
//
// BM_Fgets is the baseline; BM_ReadEnsdf reads the file into data sets
// (records, rules, rows, notes); BM_ReadEnsdfAndFill also fills one
// Quantities per data set, as a batch does before each calculation.
// BM_ReadEnsdfOverFgets runs one pass of each per iteration and reports
// their time ratio as "ratio" (wall time) and "cpu_ratio" (the thread's
// CPU time), so both sides see the same machine load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ensdf.h"
#include "ensdf_generated.h"
#include "fgets_baseline.h"

namespace {

constexpr int kDataSets = 1000;

std::string Slurp(const std::string& path)
{
  std::string text;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f)
    std::abort();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    text.append(buffer, n);
  std::fclose(f);
  return text;
}

const std::string& ShippedFile()
{
  static const std::string path = BenchFile("ensdf_shipped", ".ens", [](FILE* f) {
    std::string fe = Slurp(TARVELIN_DATA "/ensdf/Fe-55.ens"),
                i = Slurp(TARVELIN_DATA "/ensdf/I-125.ens");
    for (int d = 0; d < kDataSets / 2; ++d) {
      std::fputs(fe.c_str(), f);
      std::fputs(i.c_str(), f);
    }
  });
  return path;
}

const std::string& DenseFile()
{
  static const std::string path =
      BenchFile("ensdf", ".ens", [](FILE* f) { WriteDenseEnsdf(f, kDataSets); });
  return path;
}

Quantities q{};  // one struct, filled for each data set in turn

long ReaderPass(const char* path, bool fill)
{
  FILE* f = std::fopen(path, "r");
  if (!f)
    std::abort();
  EnsdfFile file = ReadEnsdf(f, path);
  std::fclose(f);
  long rows = 0;
  for (const EnsdfDataSet& s : file.dataSets) {
    rows += static_cast<long>(s.branches.size() + s.gammas.size());
    if (fill) {
      EnsdfFillQuantities(s, q);
      benchmark::DoNotOptimize(q.NumGamma);
    }
  }
  if (file.dataSets.size() != static_cast<size_t>(kDataSets))
    std::abort();
  return rows;
}

const char* DataFile(int shape) { return (shape == 0 ? DenseFile() : ShippedFile()).c_str(); }

void BM_Fgets(benchmark::State& state)
{
  const char* path = DataFile(static_cast<int>(state.range(0)));
  long lines = 0;
  for (auto _ : state)
    lines = FgetsPass(path);
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_ReadEnsdf(benchmark::State& state)
{
  const char* path = DataFile(static_cast<int>(state.range(0)));
  long rows = 0;
  for (auto _ : state)
    rows = ReaderPass(path, state.range(1) != 0);
  state.counters["rows"] = static_cast<double>(rows);
}

double CpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ReadEnsdfOverFgets(benchmark::State& state)
{
  const char* path = DataFile(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double base = 0, reader = 0, baseCpu = 0, readerCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    double c0 = CpuSeconds();
    FgetsPass(path);
    auto t1 = Clock::now();
    double c1 = CpuSeconds();
    ReaderPass(path, state.range(1) != 0);
    auto t2 = Clock::now();
    double c2 = CpuSeconds();
    base += std::chrono::duration<double>(t1 - t0).count();
    reader += std::chrono::duration<double>(t2 - t1).count();
    baseCpu += c1 - c0;
    readerCpu += c2 - c1;
  }
  state.counters["ratio"] = reader / base;
  state.counters["cpu_ratio"] = readerCpu / baseCpu;
}

}  // namespace

// First argument: 0 the dense file, 1 the shipped data sets; second: 1 to
// fill a Quantities from each data set.
BENCHMARK(BM_Fgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEnsdf)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEnsdfOverFgets)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
