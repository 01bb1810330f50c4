// Runs one edit of the keyboard line editor with its keys fed through a
// pipe, or through a pseudo-terminal, and its echo caught in a file: what
// the editor tests compare.
#ifndef TARVELIN_TEST_EDIT_RUN_H
#define TARVELIN_TEST_EDIT_RUN_H

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run.h"
#include "textin.h"

inline constexpr int kGuard = '#';

// The program's LC_CTYPE in a UTF-8 locale while it lives (ok: one was
// found), and back to "C" afterwards: the editor counts characters, not
// bytes, there.
struct Utf8Locale {
  bool ok;
  Utf8Locale()
      : ok(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr ||
           std::setlocale(LC_CTYPE, "en_US.UTF-8") != nullptr)
  {
  }
  ~Utf8Locale() { std::setlocale(LC_CTYPE, "C"); }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;
};

struct Edited {
  std::string line;
  std::string echo;
  int term;
  bool guardsIntact;
  bool returnedBuffer;
  bool modeKept = true;  // on a terminal: its mode after the edit is the one before
};

// The slave side of a pseudo-terminal in raw mode (the keys pass the line
// discipline untouched), opened once; it is not the process's controlling
// terminal, so no key of it raises a signal.
struct Pty {
  int master = -1;
  int slave = -1;
};

inline Pty& RawPty()
{
  static Pty pty;
  if (pty.master < 0) {
    EXPECT_EQ(openpty(&pty.master, &pty.slave, nullptr, nullptr, nullptr), 0);
    termios raw;
    tcgetattr(pty.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
  }
  return pty;
}

inline bool SameTermios(const termios& a, const termios& b)
{
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Runs one edit of `preset` in a buffer of `size` bytes with standard input
// a pipe holding `keys` (onTerminal: a pseudo-terminal that has received
// them all) and standard output a file, then puts both back.
inline Edited RunEdit(const std::string& preset, const std::string& keys, int size = 256,
                      bool onTerminal = false)
{
  testsupport::TempDir dir;
  std::string outPath = dir.file("echo");
  std::fflush(stdout);
  int savedIn = dup(0);
  int savedOut = dup(1);
  termios before = {};
  if (onTerminal) {
    Pty& pty = RawPty();
    tcflush(pty.slave, TCIFLUSH);
    EXPECT_EQ(write(pty.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // The editor waits 100 ms at most for the rest of a sequence: all of it
    // must have arrived before the edit begins.
    for (int waited = 0, queued = -1; queued != static_cast<int>(keys.size()) && waited < 5000;
         ++waited) {
      ioctl(pty.slave, FIONREAD, &queued);
      if (queued != static_cast<int>(keys.size()))
        poll(nullptr, 0, 1);
    }
    tcgetattr(pty.slave, &before);
    dup2(pty.slave, 0);
  } else {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
  }
  FILE* out = std::fopen(outPath.c_str(), "w");
  dup2(fileno(out), 1);
  std::fclose(out);
  clearerr(stdin);

  std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 0) + 16, static_cast<char>(kGuard));
  std::memcpy(buf.data(), preset.c_str(), preset.size() + 1 <= buf.size() ? preset.size() + 1 : 0);
  char* r = GetString(stdin, buf.data(), size);

  std::fflush(stdout);
  __fpurge(stdin);  // keys after the terminator belong to no later test
  clearerr(stdin);
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);

  Edited e;
  if (onTerminal) {
    termios after;
    tcgetattr(RawPty().slave, &after);
    e.modeKept = SameTermios(before, after);
    tcflush(RawPty().slave, TCIFLUSH);  // keys after the terminator belong to no later test
  }
  e.returnedBuffer = r == buf.data();
  e.line = r ? r : "";
  e.echo = testsupport::ReadFile(outPath);
  e.term = GetStrTerm();
  e.guardsIntact = true;
  size_t from = std::max(static_cast<size_t>(size > 0 ? size : 0), preset.size() + 1);
  for (size_t i = from; i < buf.size(); ++i)
    e.guardsIntact &= buf[i] == kGuard;
  return e;
}

#endif
