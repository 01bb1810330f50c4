// Single keys from the standard input for the line editor.
//
// On a terminal the input is switched to non-canonical, no-echo mode for
// the edit (and back afterwards, also when a signal ends the program), bytes
// are read one by one with read(2), and the escape sequences a terminal
// sends for the editing keys are turned into the 0-prefixed codes the editor
// knows: a 0, then the key's scan code. A lone Escape key (nothing follows
// within kEscWaitMs) stays code 27. When the input is not a terminal, bytes
// are taken as they come through stdio, with no translation.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "textin_local.h"

namespace {

constexpr int kEscWaitMs = 100;  // longer than any terminal takes to send the rest of a sequence
constexpr int kSeqMax = 16;      // longest escape sequence kept; longer ones are read and dropped

// Scan codes of the extended keys.
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kUnknown = 255;  // a sequence we do not know: an extended key that does nothing

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kNumSignals = sizeof kSignals / sizeof kSignals[0];

bool OnTerminal = false;                 // the current edit reads a terminal
volatile std::sig_atomic_t RawMode = 0;  // the terminal is in our mode and Saved holds the user's
termios Saved;
struct sigaction OldActions[kNumSignals];

// Codes already read but not yet handed out: the scan code behind a 0, or
// a byte that followed an Escape without starting a sequence.
int Pending[2];
int NumPending = 0;

void Restore() {
  if (RawMode) {
    tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
    RawMode = 0;
  }
}

// Puts the terminal back and lets the signal do what it would have done
// without the editor: the program's own action, or the default one that
// ends the program. sigaction, tcsetattr and raise are async-signal-safe.
extern "C" void OnSignal(int sig) {
  Restore();
  for (int i = 0; i < kNumSignals; ++i) {
    if (kSignals[i] == sig) sigaction(sig, &OldActions[i], nullptr);
  }
  raise(sig);
}

// One byte from the terminal, or EOF at its end or on an error.
int ReadByte() {
  unsigned char c;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return EOF;
  }
}

// Whether another byte arrives within the wait.
bool MoreComes() {
  pollfd p = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, kEscWaitMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

int FromFinal(int c) {
  switch (c) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    default: return kUnknown;
  }
}

// ESC [ n ~ forms (VT220 and xterm).
int FromNumber(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 4: case 8: return kEnd;
    case 2: return kInsert;
    case 3: return kDelete;
    default: return kUnknown;
  }
}

// After an ESC: a sequence becomes 0 plus its scan code, anything else
// leaves the ESC alone (the byte after it is kept for the next read).
int Escape() {
  if (!MoreComes()) return 27;
  int c = ReadByte();
  if (c == EOF) return 27;
  if (c != '[' && c != 'O') {
    Pending[NumPending++] = c;
    return 27;
  }
  // Parameters (digits and ';') up to a final byte in 0x40..0x7E.
  int number = 0;
  int length = 0;
  int final = EOF;
  for (;;) {
    int b = ReadByte();
    if (b == EOF) break;
    if (b >= 0x40 && b <= 0x7e) {
      final = b;
      break;
    }
    if (b >= '0' && b <= '9' && number < 1000) number = number * 10 + (b - '0');
    if (++length > kSeqMax) break;  // not a sequence of ours: drop it
  }
  int scan = kUnknown;
  if (final == '~') {
    scan = FromNumber(number);
  } else if (final != EOF) {
    scan = FromFinal(final);
  }
  Pending[NumPending++] = scan;
  return 0;
}

}  // namespace

void TextIn_KeysBegin() {
  OnTerminal = isatty(STDIN_FILENO) == 1;
  if (!OnTerminal || RawMode) return;
  if (tcgetattr(STDIN_FILENO, &Saved) != 0) {
    OnTerminal = false;
    return;
  }
  termios raw = Saved;
  // Keys one by one, no echo (the editor echoes), Enter as CR; signals from
  // Ctrl-C and the like stay on, and OnSignal restores the terminal first.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  struct sigaction act = {};
  act.sa_handler = OnSignal;
  sigemptyset(&act.sa_mask);
  for (int i = 0; i < kNumSignals; ++i) sigaction(kSignals[i], &act, &OldActions[i]);
  RawMode = 1;  // before the switch: a signal right after it must restore
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    RawMode = 0;
    TextIn_KeysEnd();
  }
}

void TextIn_KeysEnd() {
  if (!OnTerminal) return;
  Restore();
  for (int i = 0; i < kNumSignals; ++i) sigaction(kSignals[i], &OldActions[i], nullptr);
  OnTerminal = false;
}

int TextIn_ReadCode() {
  if (NumPending > 0) {
    int c = Pending[0];
    Pending[0] = Pending[1];
    --NumPending;
    return c;
  }
  if (!isatty(STDIN_FILENO)) return std::getc(stdin);
  int c = ReadByte();
  return c == 27 ? Escape() : c;
}
