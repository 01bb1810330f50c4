// The keyboard line editor that GetString becomes on the standard input:
// the preset line is shown, then edited with Home, End, the arrows, Insert,
// Delete and Backspace, or replaced by typing; a terminator key ends it.
// The screen is moved only with backspaces, blanks and the line's own
// characters, so the editor works on any terminal and any output device.
//
// Where the locale's codeset is UTF-8 a character is a lead byte with its
// continuation bytes, and the cursor moves, deletes and overwrites whole
// characters, each taking one place on the screen; bytes that make no such
// character count one each. In any other codeset a character is a byte.
#include <langinfo.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "textin.h"
#include "textin_local.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kRubout = 127;      // what a terminal's Backspace key sends
constexpr int kEndOfText = 4;     // Ctrl-D: the end of the input on an empty line
constexpr int kMaxCharBytes = 4;  // the longest UTF-8 character

// Editing codes of InpKey.
enum {
  kNothing = 0,
  kOrdinary = 1,
  kHomeKey = 2,
  kEndKey = 3,
  kLeftKey = 4,
  kRightKey = 5,
  kInsertKey = 6,
  kDeleteKey = 7,
  kBackKey = 8,
};

int ReplaceMode = 1;  // 1 overwrite, 0 insert
int EditMode = 0;     // 0 while the preset is untouched
bool Utf8 = false;    // the current edit counts UTF-8 characters, not bytes

// The codeset of the program's locale (LC_CTYPE), as the C library names
// UTF-8 ("UTF-8"; "utf8" in some).
bool LocaleIsUtf8()
{
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool IsContinuation(int b) { return b >= 0x80 && b <= 0xbf; }

// The bytes of the UTF-8 character a lead byte starts, 1 for any other byte.
int LeadLength(int b)
{
  if (b >= 0xc2 && b <= 0xdf)
    return 2;
  if (b >= 0xe0 && b <= 0xef)
    return 3;
  if (b >= 0xf0 && b <= 0xf4)
    return 4;
  return 1;
}

void Echo(char c) { std::fputc(static_cast<unsigned char>(c), stdout); }

void EchoText(const char* s, int n) { std::fwrite(s, 1, static_cast<size_t>(n), stdout); }

void Back(int times)
{
  for (int i = 0; i < times; ++i)
    Echo(kBackspace);
}

// The line being edited: buffer, capacity and where the cursor stands.
struct Edit {
  char* line;
  int size;
  int length;
  int cursor;
};

unsigned char ByteAt(const Edit& e, int at) { return static_cast<unsigned char>(e.line[at]); }

// The bytes of the character at `at` (< length): a lead byte followed, within
// the line, by all its continuation bytes makes one; any other byte is one.
int CharBytes(const Edit& e, int at)
{
  if (!Utf8)
    return 1;
  const int n = LeadLength(ByteAt(e, at));
  if (n == 1 || at + n > e.length)
    return 1;
  for (int i = 1; i < n; ++i) {
    if (!IsContinuation(ByteAt(e, at + i)))
      return 1;
  }
  return n;
}

// The bytes of the character that ends at `at` (> 0). A lead byte always
// starts a character, so the longest that ends there is the one.
int CharBytesBefore(const Edit& e, int at)
{
  if (!Utf8)
    return 1;
  for (int n = at < kMaxCharBytes ? at : kMaxCharBytes; n > 1; --n) {
    if (CharBytes(e, at - n) == n)
      return n;
  }
  return 1;
}

// The characters, that is places on the screen, from byte `from` to `to`.
int Chars(const Edit& e, int from, int to)
{
  int count = 0;
  for (int at = from; at < to; at += CharBytes(e, at))
    ++count;
  return count;
}

// Removes the character under the cursor and redraws the rest of the line.
void DeleteAtCursor(Edit& e)
{
  const int n = CharBytes(e, e.cursor);
  const int tail = e.length - e.cursor - n;  // bytes after the removed character
  std::memmove(e.line + e.cursor, e.line + e.cursor + n, static_cast<size_t>(tail + 1));
  e.length -= n;
  EchoText(e.line + e.cursor, tail);
  Echo(' ');
  Back(Chars(e, e.cursor, e.length) + 1);
}

// The edit under way, for a redraw asked for by the terminal side.
Edit* Current = nullptr;

// An ordinary character that is no terminator, its `n` bytes at `c`. A
// character that would make the line longer than size - 1 bytes is refused:
// nothing changes, nothing echoes.
void Type(Edit& e, const char* c, int n)
{
  if (EditMode == 0) {
    for (int i = Chars(e, 0, e.length); i > 0; --i) {
      Echo(kBackspace);
      Echo(' ');
      Echo(kBackspace);
    }
    e.line[0] = '\0';
    e.length = e.cursor = 0;
    EditMode = 1;
  }
  // Overwriting replaces the character under the cursor; at the end of the
  // line it appends, as inserting does.
  const int replaced = ReplaceMode && e.cursor < e.length ? CharBytes(e, e.cursor) : 0;
  if (e.length - replaced + n > e.size - 1)
    return;
  // length - replaced + n <= size - 1, so the NUL moves to at most size - 1.
  std::memmove(e.line + e.cursor + n, e.line + e.cursor + replaced,
               static_cast<size_t>(e.length - e.cursor - replaced + 1));
  std::memcpy(e.line + e.cursor, c, static_cast<size_t>(n));
  e.length += n - replaced;
  if (replaced > 0) {
    EchoText(c, n);  // one place for another: the rest of the screen stays
  } else {
    EchoText(e.line + e.cursor, e.length - e.cursor);
    Back(Chars(e, e.cursor + n, e.length));
  }
  e.cursor += n;
}

// The keys the edit reads: one read ahead and given back (a byte that broke
// off a UTF-8 character is the next key), else the next code of the input.
struct Keys {
  bool haveNext = false;
  int next = 0;
  int Read()
  {
    if (!haveNext)
      return TextIn_ReadCode();
    haveNext = false;
    return next;
  }
  void Unread(int code)
  {
    haveNext = true;
    next = code;
  }
};

// The ordinary key `first` that is no terminator, with the continuation
// bytes of its UTF-8 character; a byte that does not continue it (a
// terminator among them) is given back, and the bytes read so far are
// characters of one byte each.
void TypeKey(Edit& e, Keys& keys, int first)
{
  char c[kMaxCharBytes] = {static_cast<char>(first)};
  const int want = Utf8 ? LeadLength(first) : 1;
  int have = 1;
  while (have < want) {
    const int next = keys.Read();
    if (next == EOF || !IsContinuation(next) || TextIn_IsTerm(static_cast<char>(next))) {
      keys.Unread(next);
      break;
    }
    c[have++] = static_cast<char>(next);
  }
  if (have == want) {
    Type(e, c, have);
    return;
  }
  for (int i = 0; i < have; ++i)
    Type(e, c + i, 1);
}

}  // namespace

// After the program was stopped and continued the screen holds what the
// shell wrote meanwhile: the line is written again where the cursor stands
// now, and the cursor is put back to its place in the line.
void TextIn_RedrawLine()
{
  if (!Current)
    return;
  EchoText(Current->line, Current->length);
  Back(Chars(*Current, Current->cursor, Current->length));
  std::fflush(stdout);
}

int InpKey(int* key)
{
  if (!key)
    return kNothing;
  int code = *key;
  if (code == kBackspace || code == kRubout) {
    EditMode = 1;
    return kBackKey;
  }
  if (code != 0)
    return kOrdinary;
  EditMode = 1;
  code = TextIn_ReadCode();
  *key = code;
  switch (code) {
    case 'G':
      return kHomeKey;
    case 'O':
      return kEndKey;
    case 'K':
      return kLeftKey;
    case 'M':
      return kRightKey;
    case 'R':
      return kInsertKey;
    case 'S':
      return kDeleteKey;
    default:
      return kNothing;
  }
}

char* TextIn_EditLine(char* line, int size)
{
  ReplaceMode = 1;
  EditMode = 0;
  if (size <= 0)
    return line;
  Utf8 = LocaleIsUtf8();
  // The preset must end within the buffer; one that does not is cut there.
  Edit e = {line, size, static_cast<int>(strnlen(line, static_cast<size_t>(size - 1))), 0};
  line[e.length] = '\0';
  e.cursor = e.length;
  Current = &e;
  Keys keys;
  TextIn_KeysBegin();
  EchoText(line, e.length);
  std::fflush(stdout);
  for (;;) {
    int key = keys.Read();
    if (key == EOF) {
      // End of input ends the edit like Enter, but no key was typed: the
      // saved terminator is 0, which tells the caller the input has ended.
      TextIn_SetSavStrTerm(0);
      break;
    }
    int action = InpKey(&key);
    if (action == kOrdinary) {
      char c = static_cast<char>(key);
      if (TextIn_IsTerm(c)) {
        TextIn_SetSavStrTerm(c);
        break;
      }
      TextIn_SetSavStrTerm(0);
      if (key == kEndOfText) {
        // Ctrl-D: the terminal's end of input, which its raw mode passes
        // on as a byte; on an empty line it ends the edit so, in a line it
        // is ignored (no control byte enters the line by a slip).
        if (e.length == 0)
          break;
        continue;
      }
      TypeKey(e, keys, key);
    } else if (action == kHomeKey) {
      Back(Chars(e, 0, e.cursor));
      e.cursor = 0;
    } else if (action == kEndKey) {
      EchoText(line + e.cursor, e.length - e.cursor);
      e.cursor = e.length;
    } else if (action == kLeftKey && e.cursor > 0) {
      Back(1);
      e.cursor -= CharBytesBefore(e, e.cursor);
    } else if (action == kRightKey && e.cursor < e.length) {
      const int n = CharBytes(e, e.cursor);
      EchoText(line + e.cursor, n);
      e.cursor += n;
    } else if (action == kInsertKey) {
      ReplaceMode = 1 - ReplaceMode;
    } else if (action == kDeleteKey && e.cursor < e.length) {
      DeleteAtCursor(e);
    } else if (action == kBackKey && e.cursor > 0) {
      Back(1);
      e.cursor -= CharBytesBefore(e, e.cursor);
      DeleteAtCursor(e);
    }
    std::fflush(stdout);
  }
  TextIn_TrimEnd(line);
  std::fflush(stdout);
  TextIn_KeysEnd();
  Current = nullptr;
  return line;
}
