// One child process for the benches that time a whole program: run with
// its outputs discarded, its exit status and peak memory kept.
#ifndef TARVELIN_BENCH_RUN_QUIETLY_H
#define TARVELIN_BENCH_RUN_QUIETLY_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs `args` (args[0] the program's path) with standard output and error
// sent to /dev/null, in `dir` where it is not empty; its peak resident
// memory in KB into `peakKb` where that is not null. False unless it ends
// with status 0.
inline bool RunQuietly(const std::vector<std::string>& args, const std::string& dir = "",
                       long* peakKb = nullptr)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0)
    return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || (!dir.empty() && chdir(dir.c_str()) != 0))
      _exit(126);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid)
    return false;
  if (peakKb != nullptr)
    *peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif
