// The keyboard line editor that GetString becomes on the standard input:
// the preset line is shown, then edited with Home, End, the arrows, Insert,
// Delete and Backspace, or replaced by typing; a terminator key ends it.
// The screen is moved only with backspaces, blanks and the line's own
// characters, so the editor works on any terminal and any output device.
#include <cstdio>
#include <cstring>

#include "textin.h"
#include "textin_local.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kRubout = 127;  // what a terminal's Backspace key sends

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

// Removes the character under the cursor and redraws the rest of the line.
void DeleteAtCursor(Edit& e)
{
  int tail = e.length - e.cursor - 1;  // characters after the removed one
  std::memmove(e.line + e.cursor, e.line + e.cursor + 1, static_cast<size_t>(tail + 1));
  --e.length;
  EchoText(e.line + e.cursor, tail);
  Echo(' ');
  Back(tail + 1);
}

// The edit under way, for a redraw asked for by the terminal side.
Edit* Current = nullptr;

// An ordinary character that is no terminator. A character that would make
// the line longer than size - 1 is refused: nothing changes, nothing echoes.
void Type(Edit& e, char c)
{
  if (EditMode == 0) {
    for (int i = 0; i < e.length; ++i) {
      Echo(kBackspace);
      Echo(' ');
      Echo(kBackspace);
    }
    e.line[0] = '\0';
    e.length = e.cursor = 0;
    EditMode = 1;
  }
  if (ReplaceMode && e.cursor < e.length) {
    e.line[e.cursor++] = c;
    Echo(c);
    return;
  }
  if (e.length >= e.size - 1)
    return;
  // Insert mode, or overwriting at the end (which appends): both open a
  // place at the cursor; length < size - 1, so the NUL moves to at most size - 1.
  std::memmove(e.line + e.cursor + 1, e.line + e.cursor,
               static_cast<size_t>(e.length - e.cursor + 1));
  e.line[e.cursor] = c;
  ++e.length;
  int after = e.length - e.cursor - 1;
  EchoText(e.line + e.cursor, after + 1);
  Back(after);
  ++e.cursor;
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
  Back(Current->length - Current->cursor);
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
  // The preset must end within the buffer; one that does not is cut there.
  Edit e = {line, size, static_cast<int>(strnlen(line, static_cast<size_t>(size - 1))), 0};
  line[e.length] = '\0';
  e.cursor = e.length;
  Current = &e;
  TextIn_KeysBegin();
  EchoText(line, e.length);
  std::fflush(stdout);
  for (;;) {
    int key = TextIn_ReadCode();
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
      Type(e, c);
    } else if (action == kHomeKey) {
      Back(e.cursor);
      e.cursor = 0;
    } else if (action == kEndKey) {
      EchoText(line + e.cursor, e.length - e.cursor);
      e.cursor = e.length;
    } else if (action == kLeftKey && e.cursor > 0) {
      Back(1);
      --e.cursor;
    } else if (action == kRightKey && e.cursor < e.length) {
      Echo(line[e.cursor++]);
    } else if (action == kInsertKey) {
      ReplaceMode = 1 - ReplaceMode;
    } else if (action == kDeleteKey && e.cursor < e.length) {
      DeleteAtCursor(e);
    } else if (action == kBackKey && e.cursor > 0) {
      Back(1);
      --e.cursor;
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
