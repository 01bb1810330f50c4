// The safe writer, see safe_file.h.
//
// rename replaces a directory entry in one step, so a complete temporary
// file renamed over the old one is never seen half written; it lies in the
// same directory because rename cannot cross file systems. A file that must
// not replace another is put in place by rename with RENAME_NOREPLACE, or
// where the system lacks it by link, which fails on an existing name too.
#include "safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#ifdef PATH_MAX
constexpr int kPathSize = PATH_MAX;  // the longest path the system takes
#else
constexpr int kPathSize = 4096;
#endif
constexpr char kTempName[] = ".tarvelin-XXXXXX";  // mkstemp's pattern; says who left it

// One open stream. The temporary file's name lives here for the signal
// handler, which may only look at it and unlink it.
struct Slot {
  FILE* stream;
  bool replacing;          // the stream writes `temp`, to be put in place of `target`
  int flags;               // kSafeReplace or kSafeNewOnly
  char target[kPathSize];  // the file the temporary file becomes
  char temp[kPathSize];
  volatile sig_atomic_t tempExists;
};
Slot Slots[kSafeFiles];
int Replacing = 0;  // slots writing a temporary file: the signals are caught while any does

// The signals that end the program while it writes, by the user's hand
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM) or at a file-size limit (SIGXFSZ).
constexpr int kCaughtSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr int kSignalCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];
struct sigaction Previous[kSignalCount];
bool Caught[kSignalCount];

// Removes every temporary file and ends the program by the same signal, as
// it would have ended without the handler. Only async-signal-safe calls.
extern "C" void RemoveAndRaise(int number)
{
  for (Slot& slot : Slots) {
    if (slot.tempExists != 0)
      unlink(slot.temp);
    slot.tempExists = 0;
  }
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

// Copies `text` into a buffer of kPathSize; false if it would not fit.
bool CopyPath(char* to, const char* text)
{
  const size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(kPathSize))
    return false;
  std::memcpy(to, text, length + 1);
  return true;
}

// Sets `temp` to the pattern in the directory of `name`; false if the path
// would not fit.
bool TempPathFor(char* temp, const char* name)
{
  const char* slash = std::strrchr(name, '/');
  const int dirLength = slash != nullptr ? static_cast<int>(slash - name) + 1 : 0;
  if (dirLength + static_cast<int>(sizeof kTempName) > kPathSize)
    return false;
  std::memcpy(temp, name, static_cast<size_t>(dirLength));
  std::memcpy(temp + dirLength, kTempName, sizeof kTempName);  // with its NUL
  return true;
}

// The permissions fopen's "w" gives a new file: 0666 less the umask.
mode_t NewFileMode()
{
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void RemoveTemp(Slot& slot)
{
  sigset_t old;
  BlockSignals(&old);
  unlink(slot.temp);
  slot.tempExists = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The slot's stream is done with: the slot is free, and the signals go
// back to their handlers once no temporary file is left.
void Release(Slot& slot)
{
  if (slot.replacing && --Replacing == 0)
    RestoreSignals();
  slot.stream = nullptr;
  slot.replacing = false;
}

Slot* FindSlot(FILE* stream)
{
  for (Slot& slot : Slots)
    if (slot.stream == stream && stream != nullptr)
      return &slot;
  return nullptr;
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

// Puts the complete temporary file in place; false with errno set.
bool PutInPlace(const Slot& slot)
{
  if (slot.flags != kSafeNewOnly)
    return rename(slot.temp, slot.target) == 0;
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, slot.temp, AT_FDCWD, slot.target, RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return false;
#endif
  if (link(slot.temp, slot.target) != 0)
    return false;
  unlink(slot.temp);
  return true;
}

// Opens the temporary file of `slot` with `mode` (and the old file's owner
// if `old` is given); the stream, or null with errno set.
FILE* OpenTemp(Slot& slot, mode_t mode, const struct stat* old)
{
  // The name is known to the handler before the file exists, and the file
  // is marked as existing before a signal can come in.
  sigset_t blocked;
  BlockSignals(&blocked);
  if (Replacing == 0)
    CatchSignals();
  ++Replacing;
  slot.replacing = true;
  int fd = mkstemp(slot.temp);
  if (fd >= 0)
    slot.tempExists = 1;
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  if (fd < 0) {
    int error = errno;
    Release(slot);
    errno = error;
    return nullptr;
  }
  // The owner first: a change of owner may clear set-user-ID bits, which
  // the mode then puts back. Only the privileged may give a file away; the
  // group alone is the user's to keep where the user belongs to it.
  if (old != nullptr && fchown(fd, old->st_uid, old->st_gid) != 0)
    (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  FILE* stream = nullptr;
  if (fchmod(fd, mode) == 0)
    stream = fdopen(fd, "w");
  if (stream == nullptr) {
    int error = errno;
    close(fd);
    RemoveTemp(slot);
    Release(slot);
    errno = error;
  }
  return stream;
}

}  // namespace

const char* Safe_Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

bool Safe_MayReplace(const char* name, SafeEarlier earlier)
{
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
    return true;  // not there (or not to be looked at: creating it fails too), or no regular file
  // No blocking and no controlling terminal, should the file have become
  // something else since.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return false;  // a regular file that cannot be read cannot be shown to be an earlier output
  char head[kSafeHeadSize];
  int n = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    n = ReadHead(fd, head, kSafeHeadSize);
  close(fd);
  if (n == 0)
    return true;  // empty: nothing in it can be lost
  return n > 0 && earlier(head, n);
}

FILE* Safe_Open(const char* name, int flags)
{
  Slot* slot = nullptr;
  for (Slot& s : Slots)
    if (s.stream == nullptr && slot == nullptr)
      slot = &s;
  if (slot == nullptr) {
    errno = EMFILE;
    return nullptr;
  }
  // A symbolic link stays; the file it leads to is the one replaced.
  char resolved[kPathSize];
  const char* target = name;
  struct stat st;
  bool exists = lstat(name, &st) == 0;
  if (exists && S_ISLNK(st.st_mode) && realpath(name, resolved) != nullptr) {
    target = resolved;
    exists = lstat(target, &st) == 0;
  }
  if (exists && flags == kSafeNewOnly) {
    errno = EEXIST;
    return nullptr;
  }
  FILE* stream = nullptr;
  if (exists ? !S_ISREG(st.st_mode) : (errno != ENOENT || *name == '\0')) {
    // In place: a device, a FIFO, a socket, a dangling link; a path that
    // cannot be looked at fails here.
    stream = std::fopen(name, "w");
  } else if (exists && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) {
    return nullptr;  // what fopen could not open for writing is not replaced either
  } else if (!CopyPath(slot->target, target) || !TempPathFor(slot->temp, target)) {
    errno = ENAMETOOLONG;
    return nullptr;
  } else {
    slot->flags = flags;
    stream = OpenTemp(*slot, exists ? (st.st_mode & 07777) : NewFileMode(), exists ? &st : nullptr);
  }
  if (stream != nullptr)
    slot->stream = stream;
  return stream;
}

bool Safe_Close(FILE* stream)
{
  int error = std::ferror(stream) != 0 ? EIO : 0;
  Slot* slot = FindSlot(stream);
  if (slot == nullptr || !slot->replacing) {
    if (slot != nullptr)
      Release(*slot);
    if (std::fclose(stream) != 0 && error == 0)
      error = errno != 0 ? errno : EIO;
    errno = error;
    return error == 0;
  }
  if (std::fflush(stream) != 0 && error == 0)
    error = errno != 0 ? errno : EIO;
  if (error == 0 && fsync(fileno(stream)) != 0)
    error = errno != 0 ? errno : EIO;
  if (std::fclose(stream) != 0 && error == 0)
    error = errno != 0 ? errno : EIO;
  sigset_t old;
  BlockSignals(&old);
  if (error == 0 && !PutInPlace(*slot))
    error = errno != 0 ? errno : EIO;
  if (error == 0)
    slot->tempExists = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (error != 0)
    RemoveTemp(*slot);
  Release(*slot);
  errno = error;
  return error == 0;
}

void Safe_Discard(FILE* stream)
{
  Slot* slot = FindSlot(stream);
  std::fclose(stream);
  if (slot == nullptr)
    return;
  if (slot->replacing)
    RemoveTemp(*slot);
  Release(*slot);
}
