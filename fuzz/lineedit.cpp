// Fuzz target for the keyboard line editor, compared with the model of its
// key table (tests/textin/edit_model.h). The first byte is the buffer's
// size (45 more when bit 0 of the second is set, so sizes up to 300 come),
// the second also chooses the control strings and whether the keys reach
// GetString through a pipe, as the codes the editor reads, or through a
// pseudo-terminal, as the bytes a terminal sends (escape sequences and all),
// and (bit 4) whether the locale's codeset is UTF-8, so that the editor
// counts characters rather than bytes; the third is the preset's length,
// then come the preset and the keys.
//
// The buffer is a heap block of exactly the size, so that any access beyond
// it is caught; a preset as long as the buffer fills it with no NUL. The
// line, every echoed byte and the saved terminator must be the model's, the
// tokenizer state must be cleared, and on the terminal its mode, the signal
// actions and the signal mask must be as they were before the edit.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/textin/edit_model.h"
#include "textin.h"

namespace {

constexpr int kSizeStep = 45;              // 255 + 45: sizes up to 300
constexpr size_t kMaxPipeKeys = 60000;     // below a pipe's capacity: the write never blocks
constexpr size_t kMaxTerminalKeys = 2000;  // well inside a terminal's input queue of 4096
constexpr int kArrivalWaitMs = 2000;       // for the keys to reach the terminal's input queue

struct Controls {
  const char* strTerm;
  const char* separ;
};

// Through a pipe any terminator goes, none at all too (the input's end
// ends the edit). A terminal never ends, so CR ends every edit there (Enter
// twice follows the keys: a 0 typed last takes the first), unless a Ctrl-D
// on an empty line ends it first; ESC ends none, since what an ESC reads
// ahead stays for the next edit, which is not this input's to compare. No
// scan code is a terminator either.
const Controls kPipeControls[] = {{"\n\n\r\x1b", " \t"}, {"x", ","}, {"\xe4\r", "\xa0"}, {"", " "}};
const Controls kTerminalControls[] = {
    {"\r\n", " \t"}, {"\r", ","}, {"\rx", "\xa0 "}, {"\r\xe4", ""}};

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr int kNumWatched = sizeof kWatched / sizeof kWatched[0];
// The flags a program sets (the C library adds flags of its own on the way).
constexpr int kPosixFlags =
    SA_NOCLDSTOP | SA_NOCLDWAIT | SA_NODEFER | SA_ONSTACK | SA_RESETHAND | SA_RESTART | SA_SIGINFO;

int Master = -1;
int Slave = -1;

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

// Standard output becomes a file in memory that catches the echo, and the
// pseudo-terminal is opened in raw mode: its bytes pass the line discipline
// untouched, and it is not our controlling terminal, so none raises a signal.
bool Ready()
{
  static bool ready = false;
  if (ready)
    return true;
  int out = memfd_create("echo", 0);
  if (out < 0 || dup2(out, STDOUT_FILENO) < 0 ||
      openpty(&Master, &Slave, nullptr, nullptr, nullptr) != 0)
    return false;
  close(out);
  termios raw;
  tcgetattr(Slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(Slave, TCSANOW, &raw);
  ready = true;
  return true;
}

std::string Echo()
{
  std::fflush(stdout);
  off_t n = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  std::string echo(static_cast<size_t>(n > 0 ? n : 0), '\0');
  Check(pread(STDOUT_FILENO, &echo[0], echo.size(), 0) == static_cast<ssize_t>(echo.size()));
  return echo;
}

bool FeedPipe(const std::string& keys)
{
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  Check(write(fds[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()));
  close(fds[1]);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  __fpurge(stdin);
  clearerr(stdin);
  return true;
}

// The keys must all be in the input queue before the edit begins: the
// editor waits only 100 ms for the rest of a sequence.
void FeedTerminal(const std::string& keys)
{
  tcflush(Slave, TCIFLUSH);
  Check(write(Master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()));
  int queued = -1;
  for (int waited = 0; queued != static_cast<int>(keys.size()); ++waited) {
    Check(waited < kArrivalWaitMs);
    ioctl(Slave, FIONREAD, &queued);
    if (queued != static_cast<int>(keys.size()))
      poll(nullptr, 0, 1);
  }
  dup2(Slave, STDIN_FILENO);
}

struct Surroundings {
  termios mode;
  struct sigaction actions[kNumWatched];
  sigset_t mask;
};

void Look(Surroundings& s)
{
  tcgetattr(Slave, &s.mode);
  for (int i = 0; i < kNumWatched; ++i)
    sigaction(kWatched[i], nullptr, &s.actions[i]);
  sigprocmask(SIG_BLOCK, nullptr, &s.mask);
}

bool Same(const Surroundings& a, const Surroundings& b)
{
  bool same = a.mode.c_iflag == b.mode.c_iflag && a.mode.c_oflag == b.mode.c_oflag &&
              a.mode.c_cflag == b.mode.c_cflag && a.mode.c_lflag == b.mode.c_lflag &&
              std::memcmp(a.mode.c_cc, b.mode.c_cc, sizeof a.mode.c_cc) == 0;
  for (int i = 0; i < kNumWatched; ++i) {
    same &= a.actions[i].sa_handler == b.actions[i].sa_handler &&
            (a.actions[i].sa_flags & kPosixFlags) == (b.actions[i].sa_flags & kPosixFlags);
    same &= sigismember(&a.mask, kWatched[i]) == sigismember(&b.mask, kWatched[i]);
  }
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 3 || !Ready())
    return 0;
  const int bufSize = data[0] + ((data[1] & 1) ? kSizeStep : 0);
  const bool onTerminal = (data[1] & 2) != 0;
  // The keys' control strings take bits 2 and 3.
  const bool utf8 = (data[1] & 16) != 0 && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  const Controls& c =
      onTerminal ? kTerminalControls[(data[1] >> 2) % 4] : kPipeControls[(data[1] >> 2) % 4];
  size_t presetLen = data[2];
  data += 3;
  size -= 3;
  if (presetLen > size)
    presetLen = size;
  std::string keys(reinterpret_cast<const char*>(data + presetLen), size - presetLen);
  if (onTerminal) {
    if (keys.size() > kMaxTerminalKeys)
      keys.resize(kMaxTerminalKeys);
    keys += "\r\r";
  } else if (keys.size() > kMaxPipeKeys) {
    keys.resize(kMaxPipeKeys);
  }

  // The preset fills the buffer, with its NUL where there is room for one.
  char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(bufSize)));
  if (buf == nullptr)
    return 0;
  size_t copy = presetLen < static_cast<size_t>(bufSize) ? presetLen : static_cast<size_t>(bufSize);
  std::memcpy(buf, data, copy);
  if (copy < static_cast<size_t>(bufSize))
    buf[copy] = '\0';
  std::string preset(reinterpret_cast<const char*>(data), copy);
  preset.resize(strnlen(preset.c_str(), preset.size()));

  SetStrParam(c.strTerm, nullptr, nullptr, c.separ, nullptr);
  textin_model::RefResult want =
      textin_model::RefEdit(preset, onTerminal ? textin_model::TerminalCodes(keys) : keys, bufSize,
                            c.strTerm, c.separ, utf8);
  // On the terminal the edit must end at a terminator or at a Ctrl-D on an
  // empty line: it would wait for ever.
  Check(!onTerminal || want.term != 0 || want.endOfText || bufSize <= 0);

  std::fflush(stdout);
  Check(ftruncate(STDOUT_FILENO, 0) == 0 && lseek(STDOUT_FILENO, 0, SEEK_SET) == 0);
  Surroundings before;
  Surroundings after;
  if (onTerminal) {
    FeedTerminal(keys);
  } else if (!FeedPipe(keys)) {
    std::free(buf);
    return 0;
  }
  Look(before);
  ClearStrTerm();
  char* got = GetString(stdin, buf, bufSize);
  Look(after);

  Check(got == buf);
  if (bufSize > 0)
    Check(std::string(buf) == want.line);
  Check(Echo() == want.echo);
  Check(GetStrTerm() == want.term);
  Check(GetToken(nullptr, nullptr) == nullptr);
  if (onTerminal)
    Check(Same(before, after));
  std::free(buf);
  SetStrParam("\n\n\r\x1b", nullptr, nullptr, " \t", nullptr);
  std::setlocale(LC_CTYPE, "C");
  return 0;
}
