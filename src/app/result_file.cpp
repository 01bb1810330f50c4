// The result file, see result_file.h.
//
// A report is written to a temporary file beside the result file and
// renamed over it once every byte is on the disk: rename replaces the
// directory entry in one step, so whoever reads the result file finds the
// old report or the new one, never a part. The temporary file lies in the
// same directory because rename cannot cross file systems.
#include "result_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

#ifdef PATH_MAX
constexpr int kTempPathSize = PATH_MAX;  // the longest path the system takes
#else
constexpr int kTempPathSize = 4096;
#endif
constexpr char kTempName[] = ".tarvelin-XXXXXX";  // mkstemp's pattern; says who left it
constexpr int kMarkLength = sizeof kReportMark - 1;

// The temporary file's name lives here for the signal handler, which may
// only look at it and unlink it.
char TempPath[kTempPathSize];
volatile sig_atomic_t TempExists = 0;
const char* ResultName = nullptr;
bool Replacing = false;  // the open report stream writes TempPath

// The signals that end the program while it writes, by the user's hand
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM) or at a file-size limit (SIGXFSZ).
constexpr int kCaughtSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr int kSignalCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];
struct sigaction Previous[kSignalCount];
bool Caught[kSignalCount];

// Removes the temporary file and ends the program by the same signal, as it
// would have ended without the handler. Only async-signal-safe calls.
extern "C" void RemoveAndRaise(int number)
{
  if (TempExists != 0)
    unlink(TempPath);
  TempExists = 0;
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  raise(number);  // blocked while the handler runs: delivered on its return
}

void BlockSignals(sigset_t* old)
{
  sigset_t set;
  sigemptyset(&set);
  for (int s : kCaughtSignals)
    sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, old);
}

// A signal the program was started with ignored stays ignored (nohup), and
// a handler of someone else's is left alone.
void CatchSignals()
{
  for (int i = 0; i < kSignalCount; ++i) {
    Caught[i] = false;
    if (sigaction(kCaughtSignals[i], nullptr, &Previous[i]) != 0 ||
        (Previous[i].sa_flags & SA_SIGINFO) != 0 || Previous[i].sa_handler != SIG_DFL)
      continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    for (int s : kCaughtSignals)
      sigaddset(&action.sa_mask, s);  // one removal at a time
    Caught[i] = sigaction(kCaughtSignals[i], &action, nullptr) == 0;
  }
}

void RestoreSignals()
{
  for (int i = 0; i < kSignalCount; ++i)
    if (Caught[i])
      sigaction(kCaughtSignals[i], &Previous[i], nullptr);
}

// Sets TempPath to the pattern in the directory of `name`; false if the
// path would not fit.
bool TempPathFor(const char* name)
{
  const char* slash = std::strrchr(name, '/');
  const int dirLength = slash != nullptr ? static_cast<int>(slash - name) + 1 : 0;
  if (dirLength + static_cast<int>(sizeof kTempName) > kTempPathSize)
    return false;
  std::memcpy(TempPath, name, static_cast<size_t>(dirLength));
  std::memcpy(TempPath + dirLength, kTempName, sizeof kTempName);  // with its NUL
  return true;
}

// The permissions fopen's "w" gives a new file: 0666 less the umask.
mode_t NewFileMode()
{
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void RemoveTemp()
{
  sigset_t old;
  BlockSignals(&old);
  unlink(TempPath);
  TempExists = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Reads up to `size` bytes from the start of fd; the count, -1 on an error.
int ReadHead(int fd, char* head, int size)
{
  int n = 0;
  while (n < size) {
    ssize_t got = read(fd, head + n, static_cast<size_t>(size - n));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    n += static_cast<int>(got);
  }
  return n;
}

}  // namespace

bool Result_MayWrite(const char* name)
{
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
    return true;  // not there (or not to be looked at: creating it fails too), or no regular file
  // No blocking and no controlling terminal, should the file have become
  // something else since.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return false;  // a regular file that cannot be read cannot be shown to be a report
  char head[kMarkLength];
  int n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    n = ReadHead(fd, head, kMarkLength);
  else
    n = 0;
  close(fd);
  if (n == 0)
    return true;  // empty: nothing in it can be lost
  return n == kMarkLength && std::memcmp(head, kReportMark, kMarkLength) == 0;
}

FILE* Result_Open(const char* name)
{
  ResultName = name;
  Replacing = false;
  struct stat st;
  const bool exists = lstat(name, &st) == 0;
  if (exists ? !S_ISREG(st.st_mode) : (errno != ENOENT || *name == '\0'))
    return std::fopen(name,
                      "w");  // in place, as always; a path that cannot be looked at fails there
  // A file fopen could not open for writing is not replaced either.
  if (exists && faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0)
    return nullptr;
  if (!TempPathFor(name)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();

  // The name is known to the handler before the file exists, and the file
  // is marked as existing before a signal can come in.
  sigset_t old;
  BlockSignals(&old);
  CatchSignals();
  int fd = mkstemp(TempPath);
  if (fd >= 0)
    TempExists = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) {
    int error = errno;
    RestoreSignals();
    errno = error;
    return nullptr;
  }

  // The owner first: a change of owner may clear set-user-ID bits, which
  // the mode then puts back. Only the privileged may give a file away; the
  // group alone is the user's to keep where the user belongs to it.
  if (exists && fchown(fd, st.st_uid, st.st_gid) != 0)
    (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  FILE* stream = nullptr;
  if (fchmod(fd, mode) == 0)
    stream = fdopen(fd, "w");
  if (stream == nullptr) {
    int error = errno;
    close(fd);
    RemoveTemp();
    RestoreSignals();
    errno = error;
    return nullptr;
  }
  Replacing = true;
  return stream;
}

bool Result_Close(FILE* stream)
{
  bool ok = std::ferror(stream) == 0;
  if (!Replacing)
    return (std::fclose(stream) == 0) && ok;
  Replacing = false;
  if (std::fflush(stream) != 0)
    ok = false;
  if (ok && fsync(fileno(stream)) != 0)
    ok = false;
  if (std::fclose(stream) != 0)
    ok = false;
  sigset_t old;
  BlockSignals(&old);
  if (ok && rename(TempPath, ResultName) != 0)
    ok = false;
  if (ok)
    TempExists = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (!ok)
    RemoveTemp();
  RestoreSignals();
  return ok;
}
