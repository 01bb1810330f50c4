// The whole run as a user starts it: the program on the shipped Fe-55
// example with the shipped TARVELIN.101, report to /dev/null, against the
// cost of starting a process that does nothing (/bin/true) in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `program` with one argument in the data folder, output discarded;
// false if it could not be run or did not end with status 0.
bool RunOnce(const char* program, const char* argument)
{
  pid_t pid = fork();
  if (pid < 0)
    return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || chdir(TARVELIN_DATA) != 0)
      _exit(126);
    dup2(null, 1);
    dup2(null, 2);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessStart(benchmark::State& state)
{
  for (auto _ : state)
    if (!RunOnce("/bin/true", "Fe-55.dat"))
      state.SkipWithError("/bin/true failed");
}

void BM_WholeRunFe55(benchmark::State& state)
{
  for (auto _ : state)
    if (!RunOnce(TARVELIN_BIN, "Fe-55.dat"))
      state.SkipWithError("tarvelin failed on data/Fe-55.dat");
}

BENCHMARK(BM_ProcessStart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRunFe55)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
