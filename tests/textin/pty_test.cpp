// The line editor on a real pseudo-terminal: keys as a terminal sends them
// (escape sequences for the editing keys, 127 for Backspace), the screen
// bytes the editor writes (no terminal echo on top of its own), the line it
// returns, and the terminal's mode put back afterwards, also when a signal
// ends the program in the middle of an edit.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "textin.h"

namespace {

constexpr int kLine = 256;
constexpr int kWaitMs = 5000;  // generous: the sanitizer build is slow to start a child

struct PtyRun {
  std::string screen;  // every byte the editor wrote to the terminal
  std::string line;
  int term = -1;
  int status = -1;     // waitpid status of the child
  bool restored = false;
};

bool SameMode(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Reads what the terminal shows until `want` has appeared or the wait ran out.
void ReadUntil(int master, std::string& screen, const std::string& want) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (screen.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    screen.append(buf, static_cast<size_t>(n));
  }
}

void Drain(int master, std::string& screen) {
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) return;
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return;
    screen.append(buf, static_cast<size_t>(n));
  }
}

// A child process edits `preset` on the terminal's slave side; the parent
// waits for the preset to show (the editor's mode is then on), types
// `keys`, or sends `signal` instead, and collects the result.
PtyRun RunOnPty(const std::string& preset, const std::string& keys, int signal = 0) {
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
    if (slave > 1) close(slave);
    char line[kLine];
    std::snprintf(line, sizeof line, "%s", preset.c_str());
    GetString(stdin, line, kLine);
    std::string out = std::string(line) + '\0' + std::to_string(GetStrTerm());
    ssize_t w = write(result[1], out.data(), out.size());
    _exit(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
  }
  close(result[1]);
  ReadUntil(master, run.screen, preset);
  if (signal) {
    kill(child, signal);
  } else {
    ssize_t w = write(master, keys.data(), keys.size());
    EXPECT_EQ(w, static_cast<ssize_t>(keys.size()));
  }
  waitpid(child, &run.status, 0);
  Drain(master, run.screen);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(result[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(result[0]);
  size_t nul = out.find('\0');
  if (nul != std::string::npos) {
    run.line = out.substr(0, nul);
    run.term = std::stoi(out.substr(nul + 1));
  }
  termios after;
  tcgetattr(slave, &after);
  run.restored = SameMode(before, after);
  close(slave);
  close(master);
  return run;
}

std::string Visible(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      r += hex;
    }
  }
  return r;
}

std::string Times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(EditorOnPty, TerminalKeys) {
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
  };
  for (const auto& c : cases) {
    PtyRun r = RunOnPty(c.preset, c.keys);
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << c.name << ": status " << r.status;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(r.term, c.term) << c.name;
    EXPECT_EQ(Visible(r.screen), Visible(c.screen)) << c.name;
    EXPECT_TRUE(r.restored) << c.name << ": terminal mode not restored";
  }
}

TEST(EditorOnPty, SignalRestoresTheTerminal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    PtyRun r = RunOnPty("abc", "", sig);
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == sig) << "signal " << sig << ": status " << r.status;
    EXPECT_EQ(r.screen, "abc") << "signal " << sig;
    EXPECT_TRUE(r.restored) << "signal " << sig << ": terminal mode not restored";
  }
}

}  // namespace
