// Runs one edit of the keyboard line editor with its keys fed through a
// pipe and its echo caught in a file: what the editor tests compare.
#ifndef TARVELIN_TEST_EDIT_RUN_H
#define TARVELIN_TEST_EDIT_RUN_H

#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run.h"
#include "textin.h"

inline constexpr int kGuard = '#';

struct Edited {
  std::string line;
  std::string echo;
  int term;
  bool guardsIntact;
  bool returnedBuffer;
};

// Runs one edit of `preset` in a buffer of `size` bytes with standard input
// a pipe holding `keys` and standard output a file, then puts both back.
inline Edited RunEdit(const std::string& preset, const std::string& keys, int size = 256) {
  testsupport::TempDir dir;
  std::string outPath = dir.file("echo");
  std::fflush(stdout);
  int savedIn = dup(0);
  int savedOut = dup(1);
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(fds[1]);
  dup2(fds[0], 0);
  close(fds[0]);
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
  e.returnedBuffer = r == buf.data();
  e.line = r ? r : "";
  e.echo = testsupport::ReadFile(outPath);
  e.term = GetStrTerm();
  e.guardsIntact = true;
  size_t from = std::max(static_cast<size_t>(size > 0 ? size : 0), preset.size() + 1);
  for (size_t i = from; i < buf.size(); ++i) e.guardsIntact &= buf[i] == kGuard;
  return e;
}

#endif
