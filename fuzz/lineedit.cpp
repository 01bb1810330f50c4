// Fuzz target for the keyboard line editor: the first byte chooses the
// buffer's size, the second the preset's length, then come the preset and
// the keys, which reach GetString through a pipe on the standard input
// (the echo goes to /dev/null). The edited line must stay inside the buffer.
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "textin.h"

namespace {

constexpr int kMaxSize = 300;       // largest buffer size tried
constexpr size_t kMaxKeys = 60000;  // below a pipe's capacity: the write never blocks
constexpr int kSlack = 16;          // guard bytes behind the buffer

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static bool ready = false;
  if (!ready) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0) return 0;
    dup2(null, 1);
    close(null);
    ready = true;
  }
  int bufSize = data[0] % (kMaxSize + 1);
  size_t presetLen = data[1];
  data += 2;
  size -= 2;
  if (presetLen > size) presetLen = size;
  static char buf[kMaxSize + kSlack];
  std::memset(buf, '#', sizeof buf);
  size_t copy = presetLen < static_cast<size_t>(kMaxSize) ? presetLen : kMaxSize - 1;
  std::memcpy(buf, data, copy);
  buf[copy] = '\0';  // the preset may hold its own NUL earlier, or no NUL within bufSize
  size_t keys = size - presetLen;
  if (keys > kMaxKeys) keys = kMaxKeys;

  int fds[2];
  if (pipe(fds) != 0) return 0;
  if (keys > 0 && write(fds[1], data + presetLen, keys) != static_cast<ssize_t>(keys)) __builtin_trap();
  close(fds[1]);
  dup2(fds[0], 0);
  close(fds[0]);
  __fpurge(stdin);
  clearerr(stdin);

  char* got = GetString(stdin, buf, bufSize);
  if (got != buf) __builtin_trap();
  if (bufSize > 0 && std::strlen(buf) > static_cast<size_t>(bufSize - 1)) __builtin_trap();
  for (int i = kMaxSize; i < kMaxSize + kSlack; ++i) {
    if (buf[i] != '#') __builtin_trap();
  }
  return 0;
}
