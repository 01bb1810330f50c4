// Helpers for tests of written files: see files.h.
#include "files.h"

#include <dirent.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

std::map<std::string, std::string> Entries(const std::string& dir)
{
  std::map<std::string, std::string> all;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr)
    return all;
  for (dirent* e; (e = ::readdir(d)) != nullptr;) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    std::string path = dir + "/" + name;
    struct stat st;
    ::lstat(path.c_str(), &st);
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                       std::to_string(st.st_gid) + " ";
    if (S_ISLNK(st.st_mode)) {
      char target[512];
      ssize_t n = ::readlink(path.c_str(), target, sizeof target);
      what += "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
      what += ReadFile(path);
    }
    all[name] = what;
  }
  ::closedir(d);
  return all;
}

std::string TemporaryFiles(const std::string& dir)
{
  std::string names;
  for (const auto& entry : Entries(dir))
    if (entry.first.compare(0, 10, ".tarvelin-") == 0)
      names += entry.first + " ";
  return names;
}

mode_t ModeOf(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsLink(const std::string& path)
{
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// In the new process: the limit and the signals of `stop`, and the trace.
static void PrepareStop(const void* context)
{
  const Stop& stop = *static_cast<const Stop*>(context);
  if (stop.ignoredAtStart)
    ::signal(stop.signal, SIG_IGN);
  if (stop.xfszIgnored)
    ::signal(SIGXFSZ, SIG_IGN);
  if (stop.fileSizeLimit > 0) {
    struct rlimit limit = {static_cast<rlim_t>(stop.fileSizeLimit),
                           static_cast<rlim_t>(stop.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (stop.signal != 0)
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
}

// Holds the traced program at the entry of its first write to a file other
// than standard output and error (the report's first bytes, which go to
// the temporary file), sends it `signal` there and lets it go on; the
// status waitpid gives at its end.
static int StopAtFirstWrite(pid_t pid, int signal)
{
  int raw = 0;
  ::waitpid(pid, &raw, 0);  // the stop after exec
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int pass = 0;  // a signal of the program's own, passed on
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    ::waitpid(pid, &raw, 0);
    if (!WIFSTOPPED(raw))
      return raw;
    pass = 0;
    if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(raw) == SIGTRAP ? 0 : WSTOPSIG(raw);
      continue;
    }
    struct __ptrace_syscall_info info;
    long size = ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info);
    if (size > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write &&
        info.entry.args[0] > 2) {
      ::kill(pid, signal);
      ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      ::waitpid(pid, &raw, 0);
      return raw;
    }
  }
}

// Whether this machine lets a test stop the program at a system call: a
// child may ask to be traced (a container's seccomp profile or the Yama
// setting may forbid it), and the kernel reports which call was entered
// (PTRACE_GET_SYSCALL_INFO, Linux 5.3 on). Where it cannot, the rows that
// stop the program mid-write are skipped, not failed.
bool StoppingAtWritesWorks()
{
  struct utsname name;
  int major = 0, minor = 0;
  if (::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2 || major < 5 ||
      (major == 5 && minor < 3))
    return false;
  pid_t pid = ::fork();
  if (pid < 0)
    return false;
  if (pid == 0)
    ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int raw = 0;
  return ::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

// Runs the program in `cwd` as RunProgram does, stopped as `stop` says.
RunResult RunStopped(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, Stop stop)
{
  TempDir capture;
  const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
  pid_t pid =
      StartProgram(program, args, cwd, {}, "/dev/null", outPath, errPath, PrepareStop, &stop);
  int raw = 0;
  if (stop.signal != 0)
    raw = StopAtFirstWrite(pid, stop.signal);
  else
    ::waitpid(pid, &raw, 0);
  return Collect(raw, outPath, errPath);
}

}  // namespace testsupport
