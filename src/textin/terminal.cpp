// Single keys from the standard input for the line editor.
//
// On a terminal the input is switched to non-canonical, no-echo mode for
// the edit (and back afterwards), bytes are read one by one with read(2),
// and the escape sequences a terminal sends for the editing keys are turned
// into the 0-prefixed codes the editor knows: a 0, then the key's scan code.
// A lone Escape key (nothing follows within kEscWaitMs) stays code 27. When
// the input is not a terminal, bytes are taken as they come through stdio,
// with no translation, and no signal is touched.
//
// While an edit has the terminal, the editor looks after the signals that
// would otherwise leave the terminal in its mode behind it:
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT (they end the program) and SIGTSTP,
//   SIGTTIN, SIGTTOU (they stop it): the user's mode is put back first, then
//   the signal does what it would have done without the editor (the action
//   the program had for it when the edit began). When that action returns
//   (the program was stopped and is continued, or the program's own handler
//   ran) the editor's mode is put back if the edit goes on in the
//   foreground. A signal the program ignores is left alone: it stays ignored.
// - SIGCONT: the program's own action for it runs; then, in the foreground,
//   the editor's mode is put back if the terminal is no longer in it.
// The signals of job control (SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT) are taken
// only while the editor waits for a key; they stay blocked while it changes
// the line and writes it, so a stop always leaves the line whole on the
// screen. After a stop, or a resume that had to put the mode back, the line
// is drawn again once, by the main flow before it takes the next key. The
// handlers only switch modes and set flags, with async-signal-safe calls
// (tcgetattr, tcsetattr, tcgetpgrp, getpgrp, sigaction, sigprocmask,
// sigpending, raise), and keep errno. A process in the background never
// changes its terminal's mode: that belongs to the foreground job. Every
// action found, and the signal mask, is put back when the edit ends.
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "textin_local.h"

namespace {

constexpr int kEscWaitMs = 100;  // longer than any terminal takes to send the rest of a sequence
constexpr int kNumberMax =
    1000;  // a sequence's number stops growing here: no key of ours needs more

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

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr int kNumSignals = sizeof kSignals / sizeof kSignals[0];
constexpr int kJobSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

// Main-flow state.
bool OnTerminal = false;  // the current edit reads a terminal
int Unread = -1;          // a byte read ahead that belongs to the next key, or -1
int PendingScan = -1;     // the scan code behind a 0 already handed out, or -1
sigset_t ProgramMask;     // the program's signal mask, in force while the editor waits for a key

// Shared with the handlers. The main flow changes them only with our
// signals blocked, and every handler runs with all of them blocked, so no
// two writers ever meet.
termios Saved;  // the user's mode, read when the editor first takes the terminal
termios Raw;    // the editor's mode, made from Saved
volatile std::sig_atomic_t HaveSaved = 0;     // Saved and Raw are set
volatile std::sig_atomic_t Editing = 0;       // an edit on the terminal is under way
volatile std::sig_atomic_t RawMode = 0;       // the terminal is in the editor's mode
volatile std::sig_atomic_t RedrawWanted = 0;  // the line is to be drawn again before the next key
struct sigaction OldActions[kNumSignals];     // the program's actions, put back at the end
volatile std::sig_atomic_t Installed[kNumSignals] = {};

void OurSignals(sigset_t* set)
{
  sigemptyset(set);
  for (int sig : kSignals)
    sigaddset(set, sig);
}

void Block(sigset_t* before)
{
  sigset_t ours;
  OurSignals(&ours);
  sigprocmask(SIG_BLOCK, &ours, before);
}

bool SetMode(const termios* mode)
{
  for (;;) {
    if (tcsetattr(STDIN_FILENO, TCSANOW, mode) == 0)
      return true;
    if (errno != EINTR)
      return false;
  }
}

// The fields the editor's mode changes.
bool SameMode(const termios& a, const termios& b)
{
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A terminal that is not our controlling one has no foreground to lose.
bool InForeground()
{
  pid_t group = tcgetpgrp(STDIN_FILENO);
  return group < 0 || group == getpgrp();
}

// The user's mode back, where the terminal is ours to change.
void LeaveMode()
{
  if (RawMode && InForeground())
    SetMode(&Saved);
  RawMode = 0;
}

// The editor's mode, where an edit goes on in the foreground and the
// terminal is not in it. True when it had to be switched on.
bool EnterMode()
{
  if (!Editing || !InForeground())
    return false;
  if (!HaveSaved) {
    if (tcgetattr(STDIN_FILENO, &Saved) != 0)
      return false;
    Raw = Saved;
    // Keys one by one, no echo (the editor echoes), Enter as CR; the keys
    // for signals stay on, and OnSignal looks after the terminal.
    Raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    Raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    HaveSaved = 1;
  } else if (RawMode) {
    termios now;
    if (tcgetattr(STDIN_FILENO, &now) == 0 && SameMode(now, Raw))
      return false;
  }
  if (!SetMode(&Raw))
    return false;
  RawMode = 1;
  return true;
}

int IndexOf(int sig)
{
  for (int i = 0; i < kNumSignals; ++i) {
    if (kSignals[i] == sig)
      return i;
  }
  return 0;  // not reached: OnSignal is installed for kSignals only
}

bool Plain(const struct sigaction& a, void (*disposition)(int))
{
  return (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler == disposition;
}

extern "C" void OnSignal(int sig);

bool Ours(const struct sigaction& a) { return Plain(a, OnSignal); }

bool ContinuePending()
{
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Lets the signal take the action the program has for it, as if the editor
// were not there: the default action ends or stops the program here, a
// handler of the program runs. Then our handler is put back, and whatever
// the signal's delivery left in place (a one-shot handler resets itself)
// becomes the action to restore at the end.
void PassOn(int sig, int i)
{
  if (sig == SIGCONT && (Plain(OldActions[i], SIG_DFL) || Plain(OldActions[i], SIG_IGN))) {
    return;  // the program is running again already; that is all they do
  }
  struct sigaction ours;
  sigaction(sig, &OldActions[i], &ours);
  sigset_t only;
  sigset_t before;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, &before);
  raise(sig);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(sig, &ours, &OldActions[i]);
}

extern "C" void OnSignal(int sig)
{
  const int savedErrno = errno;
  const int i = IndexOf(sig);
  const std::sig_atomic_t editing = Editing;
  if (sig == SIGCONT) {
    PassOn(sig, i);
    if (EnterMode())
      RedrawWanted = 1;
  } else {
    LeaveMode();
    Editing = 0;  // a handler of the program that jumps away leaves no edit behind
    PassOn(sig, i);
    Editing = editing;
    EnterMode();
    // Continued after a stop: our SIGCONT handler is blocked until we return.
    if (RawMode && ContinuePending())
      RedrawWanted = 1;
  }
  errno = savedErrno;
}

// Our handler for each signal the program does not ignore; SIGCONT is
// handled in any case, since ignoring it changes nothing for a program.
// A signal still in our hands (an edit left by a jump out of a handler)
// keeps the program's action found before.
void Install()
{
  struct sigaction act = {};
  act.sa_handler = OnSignal;
  OurSignals(&act.sa_mask);
  // Calls interrupted by our signals go on (the echo's writes above all),
  // except a read that stopped the program in the background: it returns,
  // so the line is drawn at once on `fg` and not only with the next key.
  // The waits (pselect) end with EINTR in any case.
  for (int i = 0; i < kNumSignals; ++i) {
    const int sig = kSignals[i];
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) != 0 || Ours(now))
      continue;
    Installed[i] = 0;
    if (sig != SIGCONT && Plain(now, SIG_IGN))
      continue;
    act.sa_flags = sig == SIGTTIN ? 0 : SA_RESTART;
    OldActions[i] = now;
    if (sigaction(sig, &act, nullptr) == 0)
      Installed[i] = 1;
  }
}

void Uninstall()
{
  for (int i = 0; i < kNumSignals; ++i) {
    if (Installed[i])
      sigaction(kSignals[i], &OldActions[i], nullptr);
    Installed[i] = 0;
  }
}

// Waits until the terminal has a byte or the timeout (null: none) ran out,
// under the program's own mask: a stop or resume is taken here. Like any
// wait, a handled signal ends it with EINTR.
// Outside an edit (InpKey called on its own) the mask is left as it is.
int WaitForInput(const timespec* timeout)
{
  fd_set in;
  FD_ZERO(&in);
  FD_SET(STDIN_FILENO, &in);
  return pselect(STDIN_FILENO + 1, &in, nullptr, nullptr, timeout,
                 OnTerminal ? &ProgramMask : nullptr);
}

// Draws the line again if a resume asked for it. The signals that ask are
// blocked outside the waits, so the flag cannot change under the look.
void RedrawIfWanted()
{
  if (!RedrawWanted)
    return;
  RedrawWanted = 0;
  TextIn_RedrawLine();
}

// One byte from the terminal, or EOF at its end or on an error. The read
// too runs under the program's mask: in the background it must stop the
// program (SIGTTIN), where a blocked SIGTTIN would make it fail.
int ReadByte()
{
  if (Unread >= 0) {
    int c = Unread;
    Unread = -1;
    return c;
  }
  for (;;) {
    RedrawIfWanted();
    if (WaitForInput(nullptr) < 0) {
      if (errno == EINTR)
        continue;
      return EOF;
    }
    sigset_t editing;
    unsigned char c;
    if (OnTerminal)
      sigprocmask(SIG_SETMASK, &ProgramMask, &editing);
    ssize_t n = read(STDIN_FILENO, &c, 1);
    int readErrno = errno;
    if (OnTerminal)
      sigprocmask(SIG_SETMASK, &editing, nullptr);
    if (n == 1) {
      RedrawIfWanted();  // continued while the byte was read: the line first, then the key's action
      return c;
    }
    if (n < 0 && readErrno == EINTR)
      continue;
    return EOF;
  }
}

// Whether another byte arrives within the wait.
bool MoreComes()
{
  if (Unread >= 0)
    return true;
  for (;;) {
    const timespec wait = {0, kEscWaitMs * 1000000L};
    int r = WaitForInput(&wait);
    if (r < 0 && errno == EINTR)
      continue;
    return r > 0;
  }
}

int FromFinal(int c)
{
  switch (c) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return kUnknown;
  }
}

// ESC [ n ~ forms (VT220 and xterm).
int FromNumber(int n)
{
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 4:
    case 8:
      return kEnd;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    default:
      return kUnknown;
  }
}

// Bytes of a sequence between its introducer and its final byte:
// parameters (digits, ';' and the like) and intermediates.
bool InSequence(int b) { return b >= 0x20 && b <= 0x3f; }
bool IsFinal(int b) { return b >= 0x40 && b <= 0x7e; }

// After an ESC: a sequence becomes 0 plus its scan code, anything else
// leaves the ESC alone (the byte after it is read again as the next key).
// A sequence is read to its end however long it is, so none of it reaches
// the line; a byte that cannot belong to it (a control character) ends it
// as an unknown key and is the next key itself, and so does a pause.
int Escape()
{
  if (!MoreComes())
    return 27;
  int c = ReadByte();
  if (c == EOF)
    return 27;
  if (c != '[' && c != 'O') {
    Unread = c;
    return 27;
  }
  int number = 0;
  int scan = kUnknown;
  while (MoreComes()) {
    int b = ReadByte();
    if (b == EOF)
      break;
    if (IsFinal(b)) {
      scan = b == '~' ? FromNumber(number) : FromFinal(b);
      break;
    }
    if (!InSequence(b)) {
      Unread = b;
      break;
    }
    if (b >= '0' && b <= '9' && number < kNumberMax)
      number = number * 10 + (b - '0');
  }
  PendingScan = scan;
  return 0;
}

}  // namespace

void TextIn_KeysBegin()
{
  OnTerminal = isatty(STDIN_FILENO) == 1;
  if (!OnTerminal)
    return;
  Block(&ProgramMask);
  Install();
  HaveSaved = 0;
  RawMode = 0;
  RedrawWanted = 0;
  Editing = 1;
  // In the background the mode is set when the program comes to the
  // foreground: the resume switches it on.
  EnterMode();
  // Until the end of the edit, job control waits for the editor's waits.
  sigset_t edit = ProgramMask;
  for (int sig : kJobSignals)
    sigaddset(&edit, sig);
  sigprocmask(SIG_SETMASK, &edit, nullptr);
}

void TextIn_KeysEnd()
{
  if (!OnTerminal)
    return;
  sigset_t edit;
  Block(&edit);
  Editing = 0;
  LeaveMode();
  Uninstall();
  RedrawWanted = 0;
  sigprocmask(SIG_SETMASK, &ProgramMask, nullptr);
  OnTerminal = false;
}

int TextIn_ReadCode()
{
  if (PendingScan >= 0) {
    int c = PendingScan;
    PendingScan = -1;
    return c;
  }
  if (!isatty(STDIN_FILENO))
    return std::getc(stdin);
  int c = ReadByte();
  return c == 27 ? Escape() : c;
}
