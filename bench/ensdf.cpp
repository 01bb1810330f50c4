// The ENSDF reader against a bare fgets loop over the same generated file
// of 1,000 decay data sets, each shaped like an evaluated EC decay: the
// identification record, a block of 20 T records and a comment, P and N,
// then 12 levels, each with a comment on its spin, an E record with its
// capture fractions and two G records with multipolarity, mixing ratio,
// CC and a continuation of conversion coefficients (121 cards a data set,
// 34 of them T or comment records).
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
#include "fgets_baseline.h"

namespace {

constexpr int kDataSets = 1000;
constexpr int kLevels = 12;  // each with an E and two G records

void Card(FILE* f, const char* text) { std::fprintf(f, "%-80.80s\n", text); }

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
  static const std::string path = BenchFile("ensdf", ".ens", [](FILE* f) {
    char card[128];
    for (int d = 0; d < kDataSets; ++d) {
      Card(f, "125TE    125I EC DECAY (59.388 D)");
      for (int t = 0; t < 20; ++t) {
        std::snprintf(card, sizeof card, "125TE T        %d.%04d            %d.%d     %d     XKA%d",
                      27 + t % 3, t * 37 % 10000, 39 + t, t % 10, 5 + t % 7, 1 + t % 2);
        Card(f, card);
      }
      Card(f, "125TE cE        Capture fractions from the evaluation; see the comments.");
      Card(f, "125I   P 0.0         5/2+              59.388 D  28             185.77    6");
      Card(f, "125TE  N 1.0         1.0       1         1.0");
      Card(f, "125TE  L 0           1/2+               STABLE");
      for (int l = 0; l < kLevels; ++l) {
        std::snprintf(card, sizeof card, "125TE  L %-8.3f  %d 3/2+              1.48 NS",
                      35.4922 + 11.3 * l, 1 + l % 9);
        Card(f, card);
        Card(f, "125TE cL J         From the gamma-ray multipolarities and the log ft value.");
        std::snprintf(card, sizeof card, "125TE  E                       %-8.4g%2d%-8.3g", 8.33 + l,
                      1 + l % 9, 5.4 + 0.1 * l);
        Card(f, card);
        std::snprintf(card, sizeof card,
                      "125TE2 E CK=0.%04d   17$CL=0.%04d   13$CM=0.0349    7$CN=0.0079    4",
                      8011 - l, 1561 + l);
        Card(f, card);
        for (int g = 0; g < 2; ++g) {
          std::snprintf(
              card, sizeof card, "125TE  G %-8.4f  %d %-8.3g%2dM1+E2     %-8.3g%-6d%-7.4g%2d",
              35.4922 + 11.3 * l - 7 * g, 1 + g, 6.63 + l, 6, 0.085 + 0.01 * g, 6, 14.08 - l, 22);
          Card(f, card);
          std::snprintf(card, sizeof card,
                        "125TE2 G KC=%-8.4g%2d$LC=%-8.3g%2d$MC=0.386    16$NC=0.075     3",
                        11.70 - 0.3 * l, 17, 1.91 - 0.05 * l, 8);
          Card(f, card);
        }
      }
      Card(f, "");
    }
  });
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
