// The line editor on a real pseudo-terminal: keys as a terminal sends them
// (escape sequences for the editing keys, 127 for Backspace), the screen
// bytes the editor writes (no terminal echo on top of its own), the line it
// returns, and the terminal's mode put back afterwards: when a signal ends
// the program in the middle of an edit, while job control has it stopped,
// and after the edit, whatever signals came.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "echo_text.h"
#include "textin.h"

// A coverage build writes its counts at exit(); the editor's children end
// with _exit, so there they write theirs first.
#ifdef TARVELIN_COVERAGE_BUILD
extern "C" void __gcov_dump(void);
#endif

namespace {

[[noreturn]] void EndChild(int status)
{
#ifdef TARVELIN_COVERAGE_BUILD
  __gcov_dump();
#endif
  _exit(status);
}

constexpr int kLine = 256;
constexpr int kWaitMs = 5000;  // generous: the sanitizer build is slow to start a child

struct PtyRun {
  std::string screen;  // every byte the editor wrote to the terminal
  std::string line;
  int term = -1;
  int status = -1;  // waitpid status of the child
  bool restored = false;
};

bool SameMode(const termios& a, const termios& b)
{
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Reads what the terminal shows until `want` has appeared or the wait ran out.
void ReadUntil(int master, std::string& screen, const std::string& want)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (screen.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0)
      break;
    screen.append(buf, static_cast<size_t>(n));
  }
}

void Drain(int master, std::string& screen)
{
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0)
      return;
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0)
      return;
    screen.append(buf, static_cast<size_t>(n));
  }
}

// What a child wrote to the pipe `fd` until it closed its end, split at the
// NUL bytes it put between its answers; closes `fd`.
std::vector<std::string> ReadAnswers(int fd)
{
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<size_t>(n));
  close(fd);
  std::vector<std::string> fields;
  for (size_t from = 0;;) {
    size_t nul = out.find('\0', from);
    fields.push_back(out.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos)
      break;
    from = nul + 1;
  }
  return fields;
}

// Waits for the child's end; a child still running after the wait is
// killed, so that a hanging editor fails the test instead of stopping it.
int WaitChild(pid_t child)
{
  int status = -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the editor did not end";
      break;
    }
    poll(nullptr, 0, 10);
  }
  return status;
}

// A child process edits `preset` on the terminal's slave side; the parent
// waits for the preset to show (the editor's mode is then on), types
// `keys`, or sends `signal` instead, and collects the result.
PtyRun RunOnPty(const std::string& preset, const std::string& keys, int signal = 0)
{
  PtyRun run;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  termios before;
  tcgetattr(slave, &before);
  int result[2];
  if (pipe(result) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    close(master);
    close(result[0]);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    if (slave > 1)
      close(slave);
    char line[kLine];
    std::snprintf(line, sizeof line, "%s", preset.c_str());
    GetString(stdin, line, kLine);
    std::string out = std::string(line) + '\0' + std::to_string(GetStrTerm());
    ssize_t w = write(result[1], out.data(), out.size());
    EndChild(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
  }
  close(result[1]);
  ReadUntil(master, run.screen, preset);
  if (signal) {
    kill(child, signal);
  } else {
    ssize_t w = write(master, keys.data(), keys.size());
    EXPECT_EQ(w, static_cast<ssize_t>(keys.size()));
  }
  run.status = WaitChild(child);
  Drain(master, run.screen);
  std::vector<std::string> fields = ReadAnswers(result[0]);
  if (fields.size() == 2) {
    run.line = fields[0];
    run.term = std::stoi(fields[1]);
  }
  termios after;
  tcgetattr(slave, &after);
  run.restored = SameMode(before, after);
  close(slave);
  close(master);
  return run;
}

TEST(EditorOnPty, TerminalKeys)
{
  const std::string BS = "\b";
  const std::string BSB = "\b \b";
  struct {
    const char* name;
    std::string preset;
    std::string keys;
    std::string line;
    std::string screen;
    int term;
  } cases[] = {
      {"arrows, Insert", "abcd", "\x1b[D\x1b[D\x1b[2~XY\r", "abXYcd",
       "abcd" + BS + BS + "Xcd" + BS + BS + "Ycd" + BS + BS, '\r'},
      {"Home, Delete, End, Backspace", "abcd", "\x1b[H\x1b[3~\x1bOFe\x7f\x7f\r", "bc",
       "abcd" + Times(BS, 4) + "bcd " + Times(BS, 4) + "bcd" + "e" + BSB + BSB, '\r'},
      {"VT220 Home and End, Right", "abc", "\x1b[1~\x1b[C\x1b[4~!\r", "abc!",
       "abc" + Times(BS, 3) + "a" + "bc" + "!", '\r'},
      {"ESC O Home, application Left", "abc", "\x1bOH\x1bOC\x1bOD\x1b[8~\r", "abc",
       "abc" + Times(BS, 3) + "a" + BS + "abc", '\r'},
      {"unknown key keeps the preset", "abc", "\x1b[A\x1b[15~d\r", "abcd", "abcd", '\r'},
      {"lone ESC ends the edit", "abc", "x\x1b", "x", "abc" + Times(BSB, 3) + "x", 27},
      {"typing replaces", "default", "new\r", "new", "default" + Times(BSB, 7) + "new", '\r'},
      // Sequences longer than any key's are read to their final byte; none
      // of their bytes may reach the line.
      {"over-long unknown sequence", "abc", "\x1b[" + Times("1;", 40) + "5~d\r", "abcd", "abcd",
       '\r'},
      {"over-long Left", "abc", "\x1b[" + Times("1;", 30) + "DX\r", "abX", "abc" + BS + "X", '\r'},
      {"over-long ESC O", "abc", "\x1bO" + Times("9", 50) + "Hx\r", "xbc",
       "abc" + Times(BS, 3) + "x", '\r'},
      // A control byte cannot belong to a sequence: it ends it (an unknown
      // key) and is a key itself.
      {"CR ends a sequence and the edit", "abc", "\x1b[12\rX", "abc", "abc", '\r'},
      {"Backspace inside a sequence", "abc", "\x1b[3\x7f\r", "ab", "abc" + BSB, '\r'},
  };
  for (const auto& c : cases) {
    PtyRun r = RunOnPty(c.preset, c.keys);
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0)
        << c.name << ": status " << r.status;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(r.term, c.term) << c.name;
    EXPECT_EQ(Visible(r.screen), Visible(c.screen)) << c.name;
    EXPECT_TRUE(r.restored) << c.name << ": terminal mode not restored";
  }
}

TEST(EditorOnPty, SignalRestoresTheTerminal)
{
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    PtyRun r = RunOnPty("abc", "", sig);
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == sig)
        << "signal " << sig << ": status " << r.status;
    EXPECT_EQ(r.screen, "abc") << "signal " << sig;
    EXPECT_TRUE(r.restored) << "signal " << sig << ": terminal mode not restored";
  }
}

// ---------------------------------------------------------------------------
// Job control. A small shell is the session leader of the terminal and the
// editing program runs as its job, a process group of its own in that
// session: only then does the terminal's job control act as under a real
// shell (the kernel discards a stop signal from the keyboard for a group
// whose members all have their parents outside the session). The test tells
// the shell what a user would make it do: wait for the job to stop, bring it
// to the foreground, continue it.

enum class Step {
  kType,         // keys to the terminal
  kAwait,        // wait until the screen shows this much
  kKill,         // a signal to the job
  kStopped,      // the job must be stopped by this signal
  kUserMode,     // the terminal must be in the mode it had before the edit
  kSetUserMode,  // the shell puts its mode on the terminal, as shells do
  kForeground,   // `fg`
  kContinue,     // SIGCONT, nothing else
};

struct Action {
  Step step;
  std::string text;
  int signal;
};

Action Type(const std::string& keys) { return {Step::kType, keys, 0}; }
Action Await(const std::string& screen) { return {Step::kAwait, screen, 0}; }
Action Kill(int sig) { return {Step::kKill, "", sig}; }
Action Stopped(int sig) { return {Step::kStopped, "", sig}; }
Action UserMode() { return {Step::kUserMode, "", 0}; }
Action SetUserMode() { return {Step::kSetUserMode, "", 0}; }
Action Foreground() { return {Step::kForeground, "", 0}; }
Action Continue() { return {Step::kContinue, "", 0}; }

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

// The flags a program sets (the C library adds flags of its own on the way).
constexpr int kPosixFlags =
    SA_NOCLDSTOP | SA_NOCLDWAIT | SA_NODEFER | SA_ONSTACK | SA_RESETHAND | SA_RESTART | SA_SIGINFO;

volatile std::sig_atomic_t IntCount = 0;
void CountInt(int) { IntCount = IntCount + 1; }

struct JobSetup {
  bool background;           // the job starts in the background
  std::vector<int> ignored;  // signals the job ignores from its start
  bool ownHandler;           // the job counts SIGINT with a handler of its own
};

struct JobResult {
  std::string screen;
  std::string line;
  int term = -1;
  int intCount = -1;
  bool actionsKept = false;  // every watched signal's action after the edit is the one before
  int status = -1;
  bool restored = false;
};

// The job: edits "abc" on the terminal and reports the line, the key that
// ended it, its SIGINT count and whether the signal actions came back.
[[noreturn]] void RunJob(int slave, const JobSetup& setup, int resultFd)
{
  dup2(slave, 0);
  dup2(slave, 1);
  if (slave > 1)
    close(slave);
  for (int sig : setup.ignored)
    signal(sig, SIG_IGN);
  if (setup.ownHandler) {
    struct sigaction act = {};
    act.sa_handler = CountInt;
    sigaction(SIGINT, &act, nullptr);
  }
  struct sigaction before[sizeof kWatched / sizeof kWatched[0]];
  for (size_t i = 0; i < sizeof kWatched / sizeof kWatched[0]; ++i)
    sigaction(kWatched[i], nullptr, &before[i]);
  char line[kLine] = "abc";
  GetString(stdin, line, kLine);
  bool kept = true;
  for (size_t i = 0; i < sizeof kWatched / sizeof kWatched[0]; ++i) {
    struct sigaction now;
    sigaction(kWatched[i], nullptr, &now);
    kept &= now.sa_handler == before[i].sa_handler &&
            (now.sa_flags & kPosixFlags) == (before[i].sa_flags & kPosixFlags);
    for (int sig : kWatched)
      kept &= sigismember(&now.sa_mask, sig) == sigismember(&before[i].sa_mask, sig);
  }
  std::string out = std::string(line) + '\0' + std::to_string(GetStrTerm()) + '\0' +
                    std::to_string(IntCount) + '\0' + (kept ? "1" : "0");
  ssize_t w = write(resultFd, out.data(), out.size());
  EndChild(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
}

// The shell: starts the job, then carries out one command byte at a time
// and answers each with an int: 'w' waits until the job stops or ends (its
// status), 'f' gives it the terminal and continues it, 'c' only continues
// it, 'm' puts `mode` on the terminal, 'e' waits for the job's end.
[[noreturn]] void RunShell(int slave, const JobSetup& setup, const termios& mode, int commands,
                           int answers, int resultFd)
{
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal back from the background, as shells do
  int go[2];
  if (pipe(go) != 0)
    EndChild(4);
  pid_t job = fork();
  if (job == 0) {
    signal(SIGTTOU, SIG_DFL);
    setpgid(0, 0);
    char c;
    close(go[1]);
    if (read(go[0], &c, 1) != 1)
      EndChild(5);  // the shell has set the foreground
    RunJob(slave, setup, resultFd);
  }
  close(resultFd);
  setpgid(job, job);
  if (!setup.background)
    tcsetpgrp(slave, job);
  if (write(go[1], "g", 1) != 1 || write(answers, &job, sizeof job) != sizeof job)
    EndChild(6);
  char command;
  while (read(commands, &command, 1) == 1) {
    int answer = 0;
    if (command == 'w' || command == 'e') {
      waitpid(job, &answer, command == 'w' ? WUNTRACED : 0);
    } else if (command == 'f') {
      tcsetpgrp(slave, job);
      kill(-job, SIGCONT);
    } else if (command == 'c') {
      kill(-job, SIGCONT);
    } else if (command == 'm') {
      tcsetpgrp(slave, getpgrp());
      tcsetattr(slave, TCSANOW, &mode);
    }
    if (write(answers, &answer, sizeof answer) != sizeof answer)
      break;
    if (command == 'e')
      break;
  }
  EndChild(0);
}

bool ReadWithin(int fd, void* buf, size_t n)
{
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, kWaitMs) == 1 && read(fd, buf, n) == static_cast<ssize_t>(n);
}

JobResult RunJobControl(const JobSetup& setup, const std::vector<Action>& actions,
                        const std::string& name)
{
  JobResult run;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  termios before;
  tcgetattr(slave, &before);
  int commands[2], answers[2], result[2];
  if (pipe(commands) != 0 || pipe(answers) != 0 || pipe(result) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t shell = fork();
  if (shell == 0) {
    close(master);
    close(commands[1]);
    close(answers[0]);
    close(result[0]);
    RunShell(slave, setup, before, commands[0], answers[1], result[1]);
  }
  close(commands[0]);
  close(answers[1]);
  close(result[1]);
  pid_t job = -1;
  bool ok = ReadWithin(answers[0], &job, sizeof job);
  auto tell = [&](char command) {
    int answer = -1;
    ok = ok && write(commands[1], &command, 1) == 1 &&
         ReadWithin(answers[0], &answer, sizeof answer);
    return answer;
  };
  for (size_t k = 0; ok && k < actions.size(); ++k) {
    const Action& a = actions[k];
    std::string where = name + ", step " + std::to_string(k);
    switch (a.step) {
      case Step::kType:
        EXPECT_EQ(write(master, a.text.data(), a.text.size()), static_cast<ssize_t>(a.text.size()))
            << where;
        break;
      case Step::kAwait:
        ReadUntil(master, run.screen, a.text);
        EXPECT_EQ(Visible(run.screen), Visible(a.text)) << where;
        break;
      case Step::kKill:
        kill(job, a.signal);
        break;
      case Step::kStopped: {
        int status = tell('w');
        EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == a.signal)
            << where << ": status " << status;
        break;
      }
      case Step::kUserMode: {
        termios now;
        tcgetattr(slave, &now);
        EXPECT_TRUE(SameMode(before, now)) << where << ": the terminal is not in the user's mode";
        break;
      }
      case Step::kSetUserMode:
        tell('m');
        break;
      case Step::kForeground:
        tell('f');
        break;
      case Step::kContinue:
        tell('c');
        break;
    }
  }
  if (ok)
    run.status = tell('e');
  if (!ok) {
    ADD_FAILURE() << name << ": the shell did not answer";
    if (job > 0)
      kill(-job, SIGKILL);
    kill(shell, SIGKILL);
  }
  close(commands[1]);
  waitpid(shell, nullptr, 0);
  Drain(master, run.screen);
  std::vector<std::string> fields = ReadAnswers(result[0]);
  close(answers[0]);
  if (fields.size() == 4) {
    run.line = fields[0];
    run.term = std::stoi(fields[1]);
    run.intCount = std::stoi(fields[2]);
    run.actionsKept = fields[3] == "1";
  }
  termios after;
  tcgetattr(slave, &after);
  run.restored = SameMode(before, after);
  close(slave);
  close(master);
  return run;
}

// Every case edits "abc": Left (the cursor stands on "c"), then whatever
// the case does, then "Z" and Enter. A redraw writes the line again and
// puts the cursor back on "c" ("abc" and one backspace); in line mode the
// terminal would echo "Z" and CR itself and turn CR into LF.
TEST(EditorOnPty, JobControlAndSignals)
{
  const std::string kLeft = "\x1b[D";
  const std::string kShown = "abc\b";  // the line, the cursor on its last character
  const std::vector<Action> kStart = {Await("abc"), Type(kLeft), Await(kShown)};
  auto with = [&](std::vector<Action> middle, const std::string& screenAfter) {
    std::vector<Action> all = kStart;
    all.insert(all.end(), middle.begin(), middle.end());
    all.push_back(Await(screenAfter));
    all.push_back(Type("Z\r"));
    return all;
  };
  const JobSetup kPlain = {false, {}, false};
  struct Case {
    const char* name;
    JobSetup setup;
    std::vector<Action> actions;
    std::string screen;
    int intCount;
  };
  const std::vector<Case> cases = {
      {"Ctrl-Z, fg", kPlain,
       with({Type("\x1a"), Stopped(SIGTSTP), UserMode(), Foreground()}, kShown + kShown),
       kShown + kShown + "Z", 0},
      {"SIGTTOU, fg", kPlain,
       with({Kill(SIGTTOU), Stopped(SIGTTOU), UserMode(), Foreground()}, kShown + kShown),
       kShown + kShown + "Z", 0},
      {"SIGTTIN, fg", kPlain,
       with({Kill(SIGTTIN), Stopped(SIGTTIN), UserMode(), Foreground()}, kShown + kShown),
       kShown + kShown + "Z", 0},
      {"stopped twice", kPlain,
       with({Type("\x1a"), Stopped(SIGTSTP), UserMode(), Foreground(), Await(kShown + kShown),
             Type("\x1a"), Stopped(SIGTSTP), UserMode(), Foreground()},
            kShown + kShown + kShown),
       kShown + kShown + kShown + "Z", 0},
      // SIGSTOP cannot be caught: the mode stays on while stopped, and the
      // shell puts its own; the resume finds that and switches back.
      {"SIGSTOP, the shell's mode, fg", kPlain,
       with({Kill(SIGSTOP), Stopped(SIGSTOP), SetUserMode(), Foreground()}, kShown + kShown),
       kShown + kShown + "Z", 0},
      {"SIGCONT alone changes nothing", kPlain, with({Continue()}, kShown), kShown + "Z", 0},
      {"ignored signals stay ignored",
       {false, {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}, false},
       with({Type("\x03"), Type("\x1c"), Kill(SIGTERM), Kill(SIGHUP), Type("\x1a"), Type(kLeft),
             Type("\x1b[C")},
            kShown + "\bb"),
       kShown + "\bbZ",
       0},
      {"the program's own SIGINT handler",
       {false, {}, true},
       with({Type("\x03"), Type(kLeft), Type("\x1b[C")}, kShown + "\bb"),
       kShown + "\bbZ",
       1},
  };
  for (const auto& c : cases) {
    JobResult r = RunJobControl(c.setup, c.actions, c.name);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0)
        << c.name << ": status " << r.status;
    EXPECT_EQ(Visible(r.screen), Visible(c.screen)) << c.name;
    EXPECT_EQ(r.line, "abZ") << c.name;
    EXPECT_EQ(r.term, '\r') << c.name;
    EXPECT_EQ(r.intCount, c.intCount) << c.name;
    EXPECT_TRUE(r.actionsKept) << c.name << ": a signal's action was not put back";
    EXPECT_TRUE(r.restored) << c.name << ": terminal mode not restored";
  }
}

// Started in the background, the editor leaves the terminal's mode alone
// (it belongs to the foreground job); brought to the foreground it takes
// its mode and draws the line again.
TEST(EditorOnPty, StartedInTheBackground)
{
  JobResult r = RunJobControl(
      {true, {}, false},
      {Await("abc"), UserMode(), Foreground(), Await("abcabc"), Type("\x1b[DZ\r")}, "background");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "status " << r.status;
  EXPECT_EQ(Visible(r.screen), Visible("abcabc\bZ"));
  EXPECT_EQ(r.line, "abZ");
  EXPECT_EQ(r.term, '\r');
  EXPECT_TRUE(r.actionsKept);
  EXPECT_TRUE(r.restored);
}

}  // namespace
