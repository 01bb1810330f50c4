// A file of 10,000 generated decay data sets (ensdf_generated.h, 1.21
// million cards, 98 MB) read and computed a data set at a time, against a
// bare fgets loop over the same bytes measured in the same iteration:
//
//   BM_StreamReaderOverFgets  the reader (ReadEnsdfStream: cards, records,
//                             rules, rows), each data set let go once read;
//                             "ratio" wall time over the fgets pass's,
//                             "cpu_ratio" the thread's CPU time over its;
//                             /0 as the batch reads (no origin texts), /1
//                             with the rows' origin texts (--to-nuclide)
//   BM_BatchCsvOverFgets      the whole batch, tarvelin-table -f csv on the
//                             file to /dev/null (its start, the shell data,
//                             reading, calculation with the uncertainty
//                             budget, line energies, CSV); "ratio" its wall
//                             time over the fgets pass's, "peak_kb" the
//                             run's peak resident memory; /1 the same with
//                             --independent (every input independent)
//
// The targets: the reader within 2 times fgets, the batch within 4 times,
// and the batch's peak memory the same whatever the number of data sets.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ensdf.h"
#include "ensdf_generated.h"
#include "fgets_baseline.h"
#include "run_quietly.h"

namespace {

constexpr int kDataSets = 10000;

const std::string& File()
{
  static const std::string path =
      BenchFile("ensdf_stream", ".ens", [](FILE* f) { WriteDenseEnsdf(f, kDataSets); });
  return path;
}

// Counts what the reader hands on and lets each data set go.
class Count : public EnsdfReceiver {
 public:
  void DataSet(EnsdfDataSet& set) override
  {
    ++dataSets;
    rows += static_cast<long>(set.branches.size() + set.gammas.size());
  }
  void FileWarning(const EnsdfWarning&) override { ++warnings; }
  long dataSets = 0, rows = 0, warnings = 0;
};

long ReaderPass(const char* path, bool rowTexts)
{
  FILE* f = std::fopen(path, "r");
  if (!f)
    std::abort();
  Count count;
  EnsdfReadOptions options;
  options.rowTexts = rowTexts;
  ReadEnsdfStream(f, path, count, options);
  std::fclose(f);
  if (count.dataSets != kDataSets)
    std::abort();
  return count.rows;
}

// Runs tarvelin-table -f csv on `path` (with --independent where
// `independent`) with its outputs discarded; its peak resident memory in
// KB into `peakKb`. False unless it ends with 0.
bool BatchCsv(const char* path, bool independent, long* peakKb)
{
  std::vector<std::string> args = {TARVELIN_TABLE_BIN, "-s", TARVELIN_DATA "/TARVELIN.101", "-f",
                                   "csv"};
  if (independent)
    args.push_back("--independent");
  args.push_back(path);
  return RunQuietly(args, "", peakKb);
}

double CpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StreamReaderOverFgets(benchmark::State& state)
{
  const char* path = File().c_str();
  double base = 0, reader = 0, baseCpu = 0, readerCpu = 0;
  long rows = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    double c0 = CpuSeconds();
    FgetsPass(path);
    base += Since(t0);
    baseCpu += CpuSeconds() - c0;
    auto t1 = Clock::now();
    double c1 = CpuSeconds();
    rows = ReaderPass(path, state.range(0) != 0);
    reader += Since(t1);
    readerCpu += CpuSeconds() - c1;
  }
  state.counters["ratio"] = reader / base;
  state.counters["cpu_ratio"] = readerCpu / baseCpu;
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_BatchCsvOverFgets(benchmark::State& state)
{
  const char* path = File().c_str();
  double base = 0, batch = 0;
  long peak = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    FgetsPass(path);
    base += Since(t0);
    auto t1 = Clock::now();
    if (!BatchCsv(path, state.range(0) != 0, &peak)) {
      state.SkipWithError("tarvelin-table failed");
      break;
    }
    batch += Since(t1);
  }
  state.counters["ratio"] = batch / base;
  state.counters["peak_kb"] = static_cast<double>(peak);
}

}  // namespace

BENCHMARK(BM_StreamReaderOverFgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchCsvOverFgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
