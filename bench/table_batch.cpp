// tarvelin-table on a batch of nuclide files in one run, against one run of
// the classic program on one of them (the baseline): 1, 10, 100 and 1000
// files, copies of the shipped examples in turn, output to /dev/null. Each
// iteration runs the classic program once and then the batch, so that both
// meet the same load of the machine; the time reported is the batch's, and
// `x_classic` is the batch's total time over the classic runs' total,
// `per_file_us` the batch's time per file.
// BM_TableEnsdf does the same for one ENSDF file of 100 decay data sets (the
// shipped Fe-55 and I-125 data sets in turn), `per_data_set_us` its time per
// data set.
// BM_CsvPerRow writes the CSV results table, the radiation list and the
// energy balance of the generator's 1,000 data sets (12 levels, 24 gamma
// rays with conversion continuations each): `per_row_us` is the run's time
// per row written, `rows` the rows.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ensdf_generated.h"
#include "run_quietly.h"

namespace {

const char* const kExamples[] = {"Fe-55.dat",  "Cr-51.dat", "Co-57.dat", "Ge-68.dat",
                                 "Cd-109.dat", "I-125.dat", "Ba-133.dat"};
constexpr int kMostFiles = 1000;
constexpr int kEnsdfDataSets = 100;   // in the one ENSDF file
constexpr int kDenseDataSets = 1000;  // in the generated one

std::string ReadAll(const std::string& path)
{
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
      bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
  return std::remove(path);
}

// A directory removed with all it holds when the program ends.
struct Directory {
  std::string path;
  ~Directory()
  {
    if (path != "/tmp")
      nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
};

// A directory with the shipped data and kMostFiles nuclide files n0000.dat
// on, made once for the whole program.
const std::string& Work()
{
  static const Directory dir{[] {
    char pattern[] = "/tmp/tarvelin-bench-XXXXXX";
    std::string made = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    for (const char* name : {"TARVELIN.101", "TARVELIN.LIN", "TARVELIN.BND"})
      WriteAll(made + "/" + name, ReadAll(std::string(TARVELIN_DATA) + "/" + name));
    for (const char* example : kExamples)
      WriteAll(made + "/" + example, ReadAll(std::string(TARVELIN_DATA) + "/" + example));
    for (int i = 0; i < kMostFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/n%04d.dat", i);
      WriteAll(made + name, ReadAll(std::string(TARVELIN_DATA) + "/" + kExamples[i % 7]));
    }
    std::string pair = ReadAll(std::string(TARVELIN_DATA) + "/ensdf/Fe-55.ens") +
                       ReadAll(std::string(TARVELIN_DATA) + "/ensdf/I-125.ens");
    std::string ensdf;
    for (int i = 0; i < kEnsdfDataSets / 2; ++i)
      ensdf += pair;
    WriteAll(made + "/batch.ens", ensdf);
    if (FILE* dense = std::fopen((made + "/dense.ens").c_str(), "w")) {
      WriteDenseEnsdf(dense, kDenseDataSets);
      std::fclose(dense);
    }
    return made;
  }()};
  return dir.path;
}

// Runs `argv` in the work directory with its output discarded; false unless
// it ends with status 0.
bool Run(const std::vector<std::string>& args) { return RunQuietly(args, Work()); }

double Seconds(const std::vector<std::string>& args)
{
  auto start = std::chrono::steady_clock::now();
  if (!Run(args))
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClassicOneRun(benchmark::State& state)
{
  Work();
  for (auto _ : state)
    if (!Run({TARVELIN_BIN, "Fe-55.dat"}))
      state.SkipWithError("tarvelin failed");
}

// Runs `args` against one classic run on Fe-55 in each iteration; `units`
// the files or data sets of the batch, for `per_name` (per file_us ...).
void AgainstClassic(benchmark::State& state, const std::vector<std::string>& args, int units,
                    const char* perName)
{
  double total = 0, baseline = 0;
  for (auto _ : state) {
    double classic = Seconds({TARVELIN_BIN, "Fe-55.dat"});
    double seconds = Seconds(args);
    if (seconds < 0 || classic < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    baseline += classic;
  }
  state.counters["x_classic"] = total / baseline;
  state.counters[perName] = total / static_cast<double>(state.iterations()) / units * 1e6;
}

void Batch(benchmark::State& state, const char* format)
{
  const int files = static_cast<int>(state.range(0));
  std::vector<std::string> args = {TARVELIN_TABLE_BIN, "--format", format};
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "n%04d.dat", i);
    args.push_back(name);
  }
  AgainstClassic(state, args, files, "per_file_us");
}

void BM_TableEnsdf(benchmark::State& state)
{
  const char* const formats[] = {"text", "csv", "json"};
  Work();
  AgainstClassic(state, {TARVELIN_TABLE_BIN, "--format", formats[state.range(0)], "batch.ens"},
                 kEnsdfDataSets, "per_data_set_us");
}

// Lines of a file less its header.
long Rows(const std::string& path)
{
  const std::string text = ReadAll(path);
  long lines = 0;
  for (char c : text)
    lines += c == '\n';
  return lines > 0 ? lines - 1 : 0;
}

void BM_CsvPerRow(benchmark::State& state)
{
  const char* const tables[] = {nullptr, "--radiations", "--energy-balance"};
  const char* table = tables[state.range(0)];
  std::vector<std::string> args = {TARVELIN_TABLE_BIN, "--format", "csv",
                                   "--replace",        "-o",       Work() + "/rows.csv"};
  if (table != nullptr)
    args.push_back(table);
  args.push_back("dense.ens");
  double total = 0;
  for (auto _ : state) {
    const double seconds = Seconds(args);
    if (seconds < 0) {
      state.SkipWithError("tarvelin-table failed");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const long rows = Rows(Work() + "/rows.csv");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["per_row_us"] =
      rows > 0 ? total / static_cast<double>(state.iterations()) / static_cast<double>(rows) * 1e6
               : 0;
}

void BM_TableBatchText(benchmark::State& state) { Batch(state, "text"); }
void BM_TableBatchCsv(benchmark::State& state) { Batch(state, "csv"); }
void BM_TableBatchJson(benchmark::State& state) { Batch(state, "json"); }

BENCHMARK(BM_ClassicOneRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableBatchText)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableBatchCsv)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableBatchJson)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
// Argument: the format, 0 text, 1 CSV, 2 JSON.
BENCHMARK(BM_TableEnsdf)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
// Argument: the table, 0 results, 1 radiations, 2 energy balance.
BENCHMARK(BM_CsvPerRow)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
