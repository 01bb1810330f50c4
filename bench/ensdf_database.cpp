// A folder of real ENSDF files (all of ENSDF 2023, say), named by the
// environment variable TARVELIN_ENSDF (`make bench ENSDF=DIR` sets it):
// read and computed in its files and concatenated into one, against a bare
// fgets loop over the same bytes measured in the same iteration. Without
// the variable each says so and measures nothing: the project ships no
// such folder.
//
//   BM_DatabaseReaderOverFgets/0  the reader over every file in name order
//                                 (ReadEnsdfStream as the batch reads,
//                                 without the rows' origin texts, each
//                                 data set let go once read); /1 over the
//                                 one file they
//                                 make together; "ratio" wall time over
//                                 the fgets pass's, "data_sets" those read
//   BM_DatabaseBatchOverFgets/0   tarvelin-table -f csv on every file, /1
//                                 on the one file, to /dev/null; "ratio" as
//                                 above, "peak_kb" the run's peak resident
//                                 memory
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ensdf.h"
#include "fgets_baseline.h"
#include "run_quietly.h"

namespace {

constexpr std::size_t kCopyBlock = 65536;  // bytes copied at a time into the one file

// The files of the folder whose names end in ".ens", in name order.
std::vector<std::string> FolderFiles(const char* folder)
{
  std::vector<std::string> files;
  DIR* dir = opendir(folder);
  if (dir == nullptr)
    return files;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ens") == 0)
      files.push_back(std::string(folder) + "/" + name);
  }
  closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

// The inputs of a benchmark: the folder's files (`joined` false) or the one
// file of all of them, written once.
const std::vector<std::string>& Inputs(bool joined)
{
  static const char* folder = std::getenv("TARVELIN_ENSDF");
  static const std::vector<std::string> files =
      folder != nullptr ? FolderFiles(folder) : std::vector<std::string>();
  static const std::vector<std::string> one = {BenchFile("ensdf_database", ".ens", [](FILE* out) {
    std::vector<char> block(kCopyBlock);
    for (const std::string& name : files) {
      FILE* in = std::fopen(name.c_str(), "rb");
      if (!in)
        std::abort();
      std::size_t got;
      while ((got = std::fread(block.data(), 1, block.size(), in)) > 0)
        std::fwrite(block.data(), 1, got, out);
      std::fclose(in);
    }
  })};
  return joined ? one : files;
}

class Count : public EnsdfReceiver {
 public:
  void DataSet(EnsdfDataSet&) override { ++dataSets; }
  void FileWarning(const EnsdfWarning&) override {}
  long dataSets = 0;
};

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double FgetsSeconds(const std::vector<std::string>& inputs)
{
  auto t0 = Clock::now();
  for (const std::string& name : inputs)
    FgetsPass(name.c_str());
  return Since(t0);
}

// tarvelin-table -f csv on the inputs with its outputs discarded; its peak
// resident memory in KB into `peakKb`. False unless it ends with 0.
bool BatchCsv(const std::vector<std::string>& inputs, long* peakKb)
{
  std::vector<std::string> args = {TARVELIN_TABLE_BIN, "-s", TARVELIN_DATA "/TARVELIN.101", "-f",
                                   "csv"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  return RunQuietly(args, "", peakKb);
}

// Whether the folder is named and holds ENSDF files; else the benchmark
// says so and measures nothing.
bool HaveFolder(benchmark::State& state)
{
  if (!Inputs(false).empty())
    return true;
  state.SkipWithError("TARVELIN_ENSDF names no folder of .ens files (make bench ENSDF=DIR)");
  return false;
}

void BM_DatabaseReaderOverFgets(benchmark::State& state)
{
  if (!HaveFolder(state))
    return;
  const std::vector<std::string>& inputs = Inputs(state.range(0) != 0);
  double base = 0, reader = 0;
  long dataSets = 0;
  for (auto _ : state) {
    base += FgetsSeconds(inputs);
    auto t1 = Clock::now();
    Count count;
    for (const std::string& name : inputs) {
      FILE* f = std::fopen(name.c_str(), "r");
      if (!f)
        std::abort();
      EnsdfReadOptions options;
      options.rowTexts = false;
      ReadEnsdfStream(f, name, count, options);
      std::fclose(f);
    }
    reader += Since(t1);
    dataSets = count.dataSets;
  }
  state.counters["ratio"] = reader / base;
  state.counters["data_sets"] = static_cast<double>(dataSets);
}

void BM_DatabaseBatchOverFgets(benchmark::State& state)
{
  if (!HaveFolder(state))
    return;
  const std::vector<std::string>& inputs = Inputs(state.range(0) != 0);
  double base = 0, batch = 0;
  long peak = 0;
  for (auto _ : state) {
    base += FgetsSeconds(inputs);
    auto t1 = Clock::now();
    if (!BatchCsv(inputs, &peak)) {
      state.SkipWithError("tarvelin-table failed");
      break;
    }
    batch += Since(t1);
  }
  state.counters["ratio"] = batch / base;
  state.counters["peak_kb"] = static_cast<double>(peak);
}

}  // namespace

BENCHMARK(BM_DatabaseReaderOverFgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DatabaseBatchOverFgets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
