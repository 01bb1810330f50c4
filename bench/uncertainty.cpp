// The cost of the Monte Carlo check, measured against its parts in one run:
// the four bare stages, drawing one trial's deviates alone, and a whole
// trial (draws, stages, sums and the order statistics of every result), for
// each shipped example and for a nuclide of 256 branches and 256
// transitions (as the fixture has it, without uncertainties, and with 1 %
// on every value of its tables, so that all 2560 are drawn). Then the
// whole run at N = 10^4, 10^5 and 10^6 on every core (time per trial,
// constant if the run is linear in N), and the peak memory of a run of
// N = 10^6, measured in a child process.
//
// Counters: ns_stages, ns_draws, ns_trial (one thread, thread CPU time, the
// fastest of three rounds) and ratio =
// ns_trial / (ns_draws + ns_stages), measured in the same benchmark;
// ns_per_trial for the runs (in ns, whatever suffix the table prints);
// maxrss_MB against baseline_MB (the child's
// resident set before it starts) and kept_MB (the largest size of the
// order-statistics buffers).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "montecarlo.h"

namespace {

struct Case {
  std::string name;
  std::unique_ptr<Quantities> q;
  std::unique_ptr<unc::Budget> budget;
};

bool ReadInto(Quantities& q, const std::string& nuclide, const std::string& shell)
{
  char line[kLineSize];
  FILE* stream = std::fopen(nuclide.c_str(), "r");
  if (!stream)
    return false;
  static WarnSink sink;
  ReadNuclideFile(&sink, q, stream, nuclide.c_str(), line, kLineSize);
  std::fclose(stream);
  stream = std::fopen(shell.c_str(), "r");
  if (!stream)
    return false;
  ReadShellFile(&sink, q, stream, shell.c_str(), line, kLineSize);
  std::fclose(stream);
  return true;
}

std::vector<Case>& Cases()
{
  static std::vector<Case> cases;
  if (!cases.empty())
    return cases;
  const std::string data = TARVELIN_DATA, shell = data + "/TARVELIN.101";
  const char* examples[] = {"Ba-133", "Cd-109", "Co-57", "Cr-51", "Fe-55", "Ge-68", "I-125"};
  auto add = [&](const std::string& name, const std::string& file, bool onePercent) {
    Case c{name, std::make_unique<Quantities>(), std::make_unique<unc::Budget>()};
    if (!ReadInto(*c.q, file, shell)) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return;
    }
    if (onePercent) {
#define TARVELIN_ONE_PERCENT(column)    \
  for (int i = 0; i < kMaxEntries; ++i) \
    c.q->u##column[i] = 0.01 * c.q->column[i];
      TARVELIN_BRANCH_COLUMNS(TARVELIN_ONE_PERCENT)
      TARVELIN_GAMMA_COLUMNS(TARVELIN_ONE_PERCENT)
#undef TARVELIN_ONE_PERCENT
    }
    unc::ComputeBudget(*c.q, *c.budget);
    cases.push_back(std::move(c));
  };
  for (const char* example : examples)
    add(example, data + "/" + example + ".dat", false);
  const std::string many =
      std::string(TARVELIN_FIXTURES) + "/nuclide_256_branches_256_transitions.dat";
  add("256x256", many, false);
  add("256x256_1pc", many, true);
  return cases;
}

// CPU time of the calling thread in ns: the machine may be shared, and the
// parts and the trials each run on one thread.
double ThreadNs()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Stages, draws and trials of one case on one thread: the trial's time per
// trial comes from a whole run of `trials`, the parts from as many calls.
void BM_Parts(benchmark::State& state, int index)
{
  Case& c = Cases()[static_cast<std::size_t>(index)];
  const auto trials = static_cast<std::uint64_t>(state.range(0));
  auto work = std::make_unique<Quantities>(*c.q);
  unc::DrawPlan plan;
  std::string refused;
  unc::PlanDraws(c.budget->inputs, *c.q, c.budget->groups, plan, refused);
  unc::DrawWork draws = unc::StartDraws(plan, *work);
  auto mc = std::make_unique<unc::MonteCarlo>();
  unc::McOptions options;
  options.trials = trials;
  options.threads = 1;
  // Each part the fastest of three rounds: the machine may be shared, and
  // a round that another program slowed tells nothing about this one.
  constexpr int kRounds = 3;
  double stages = 1e300, drawing = 1e300, trial = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const double start = ThreadNs();
      for (std::uint64_t t = 0; t < trials; ++t)
        Calculate(*work);
      const double mid = ThreadNs();
      for (std::uint64_t t = 0; t < trials; ++t)
        unc::DrawTrial(plan, *c.q, draws, unc::kDefaultSeed, t, nullptr);
      const double drawn = ThreadNs();
      unc::RunMonteCarlo(*c.q, *c.budget, options, *mc);  // one thread: this one
      const double end = ThreadNs();
      const double n = static_cast<double>(trials);
      stages = std::min(stages, (mid - start) / n);
      drawing = std::min(drawing, (drawn - mid) / n);
      trial = std::min(trial, (end - drawn) / n);
      benchmark::DoNotOptimize(mc->results[0].mean);
    }
  }
  state.counters["drawn"] = static_cast<double>(plan.draws.size());
  state.counters["ns_stages"] = stages;
  state.counters["ns_draws"] = drawing;
  state.counters["ns_trial"] = trial;
  state.counters["ratio"] = trial / (drawing + stages);
}

// A whole run on every core: the time per trial at each N.
void BM_Run(benchmark::State& state, int index)
{
  Case& c = Cases()[static_cast<std::size_t>(index)];
  const auto trials = static_cast<std::uint64_t>(state.range(0));
  auto mc = std::make_unique<unc::MonteCarlo>();
  unc::McOptions options;
  options.trials = trials;
  for (auto _ : state) {
    unc::RunMonteCarlo(*c.q, *c.budget, options, *mc);
    benchmark::DoNotOptimize(mc->results[0].mean);
  }
  state.counters["threads"] = mc->threads;
  state.counters["ns_per_trial"] = benchmark::Counter(
      static_cast<double>(trials) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Peak resident memory of a child that runs N = 10^6 (or only starts); the
// run's largest order-statistics buffers come back through a pipe.
long ChildMaxRssKb(int index, bool run, std::size_t& kept)
{
  int channel[2];
  if (pipe(channel) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    std::size_t bytes = 0;
    if (run) {
      Case& c = Cases()[static_cast<std::size_t>(index)];
      auto mc = std::make_unique<unc::MonteCarlo>();
      unc::McOptions options;
      options.trials = 1000000;
      unc::RunMonteCarlo(*c.q, *c.budget, options, *mc);
      bytes = mc->bytesKept;
    }
    ssize_t written = write(channel[1], &bytes, sizeof bytes);
    _exit(written == static_cast<ssize_t>(sizeof bytes) ? 0 : 1);
  }
  close(channel[1]);
  kept = 0;
  if (pid > 0 && read(channel[0], &kept, sizeof kept) != static_cast<ssize_t>(sizeof kept))
    kept = 0;
  close(channel[0]);
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    return -1;
  return usage.ru_maxrss;
}

void BM_PeakMemory(benchmark::State& state, int index)
{
  long peak = 0, baseline = 0;
  std::size_t kept = 0, none = 0;
  for (auto _ : state) {
    baseline = ChildMaxRssKb(index, false, none);
    peak = ChildMaxRssKb(index, true, kept);
  }
  state.counters["maxrss_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["baseline_MB"] = static_cast<double>(baseline) / 1024.0;
  state.counters["kept_MB"] = static_cast<double>(kept) / (1024.0 * 1024.0);
}

int Register()
{
  const std::vector<Case>& cases = Cases();
  for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
    const bool wide = cases[i].name == "256x256_1pc";
    benchmark::RegisterBenchmark(("Parts/" + cases[i].name).c_str(), BM_Parts, i)
        ->Arg(wide ? 1000 : 100000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
    const std::string& name = cases[i].name;
    if (name != "Fe-55" && name != "I-125" && name != "256x256_1pc")
      continue;
    auto* run = benchmark::RegisterBenchmark(("Run/" + name).c_str(), BM_Run, i);
    run->Arg(10000)->Arg(100000);
    if (name != "256x256_1pc")  // 10^6 trials of 2585 draws: minutes
      run->Arg(1000000);
    run->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  // The buffers depend on N and the 52 results, not on the inputs.
  for (int i = 0; i < static_cast<int>(cases.size()); ++i)
    if (cases[i].name == "Fe-55" || cases[i].name == "256x256")
      benchmark::RegisterBenchmark(("PeakMemory1e6/" + cases[i].name).c_str(), BM_PeakMemory, i)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  return 0;
}

const int registered = Register();

}  // namespace
