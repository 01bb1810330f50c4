// A second reading of the keyboard line editor's key table, on
// std::string, that the editor's reference test and its fuzz target compare
// the editor with: the returned line, every echoed byte and the saved
// terminator, for the codes the editor reads (0 and a scan code for an
// extended key). TerminalCodes is the same for the bytes a terminal sends:
// the escape sequences of the editing keys become those codes.
//
// Where the editor's rules leave the outcome open, the model follows the
// choices documented in textin.h: a key that would make the line longer
// than size - 1 is refused (nothing changes, nothing is echoed), a preset
// longer than size - 1 is cut there, and the end of the input ends the edit
// like Enter with the saved terminator 0. Code 4 (Ctrl-D) that is no
// terminator ends the edit so on an empty line and does nothing in a line.
//
// With `utf8` (the locale's codeset is UTF-8) the cursor stands between
// characters: a lead byte with all its continuation bytes is one, every
// other byte is one of its own; each takes one place on the screen, and a
// typed character is its lead byte with the continuation bytes that follow
// it (a byte that does not continue it, or a terminator, is the next key,
// and what was read is typed byte by byte).
#ifndef TARVELIN_TEST_EDIT_MODEL_H
#define TARVELIN_TEST_EDIT_MODEL_H

#include <algorithm>
#include <string>

namespace textin_model {

struct RefResult {
  std::string line;
  std::string echo;
  int term = 0;
  bool endOfText = false;  // ended by code 4 on an empty line
};

inline bool Holds(const char* set, char c)
{
  for (; *set != '\0'; ++set) {
    if (*set == c)
      return true;
  }
  return false;
}

inline std::string Backspaces(size_t n) { return std::string(n, '\b'); }

// The bytes of a UTF-8 character its first byte announces, 1 for any other.
inline size_t Utf8Length(unsigned char b)
{
  return b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 1;
}

inline bool Continues(unsigned char b) { return b >= 0x80 && b <= 0xbf; }

// The bytes of the character at `at`, of the one that ends at `at`, and
// the characters (places on the screen) from byte `from` to `to`.
inline size_t CharAt(const std::string& line, size_t at, bool utf8)
{
  size_t n = utf8 ? Utf8Length(static_cast<unsigned char>(line[at])) : 1;
  if (at + n > line.size())
    return 1;
  for (size_t i = 1; i < n; ++i) {
    if (!Continues(static_cast<unsigned char>(line[at + i])))
      return 1;
  }
  return n;
}

inline size_t CharBefore(const std::string& line, size_t at, bool utf8)
{
  for (size_t n = std::min<size_t>(at, 4); utf8 && n > 1; --n) {
    if (CharAt(line, at - n, utf8) == n)
      return n;
  }
  return 1;
}

inline size_t Places(const std::string& line, size_t from, size_t to, bool utf8)
{
  size_t count = 0;
  for (size_t at = from; at < to; at += CharAt(line, at, utf8))
    ++count;
  return count;
}

inline RefResult RefEdit(const std::string& preset, const std::string& keys, int size,
                         const char* strTerm, const char* separ, bool utf8 = false)
{
  RefResult r;
  if (size <= 0) {
    r.line = preset;
    return r;
  }
  std::string line = preset.substr(0, std::min(preset.size(), static_cast<size_t>(size - 1)));
  int replace = 1, edited = 0;
  size_t cursor = line.size();
  r.echo = line;
  auto removeAtCursor = [&] {
    line.erase(cursor, CharAt(line, cursor, utf8));
    std::string tail = line.substr(cursor);
    r.echo += tail + " " + Backspaces(Places(line, cursor, line.size(), utf8) + 1);
  };
  auto type = [&](const std::string& ch) {
    size_t replaced = replace && cursor < line.size() ? CharAt(line, cursor, utf8) : 0;
    if (line.size() - replaced + ch.size() > static_cast<size_t>(size - 1))
      return;
    line.replace(cursor, replaced, ch);
    if (replaced > 0) {
      r.echo += ch;
    } else {
      r.echo += line.substr(cursor);
      r.echo += Backspaces(Places(line, cursor + ch.size(), line.size(), utf8));
    }
    cursor += ch.size();
  };
  size_t k = 0;
  for (;;) {
    if (k >= keys.size()) {
      r.term = 0;
      break;
    }
    int code = static_cast<unsigned char>(keys[k++]);
    int action;
    if (code == 8 || code == 127) {
      edited = 1;
      action = 8;
    } else if (code == 0) {
      edited = 1;
      action = 0;
      if (k < keys.size()) {
        switch (keys[k++]) {
          case 'G':
            action = 2;
            break;
          case 'O':
            action = 3;
            break;
          case 'K':
            action = 4;
            break;
          case 'M':
            action = 5;
            break;
          case 'R':
            action = 6;
            break;
          case 'S':
            action = 7;
            break;
          default:
            break;
        }
      }
    } else {
      action = 1;
    }
    if (action == 1) {
      char c = static_cast<char>(code);
      if (Holds(strTerm, c)) {
        r.term = code;
        break;
      }
      r.term = 0;
      if (code == 4) {
        if (line.empty()) {
          r.endOfText = true;
          break;
        }
        continue;
      }
      if (!edited) {
        for (size_t i = Places(line, 0, line.size(), utf8); i > 0; --i)
          r.echo += "\b \b";
        line.clear();
        cursor = 0;
        edited = 1;
      }
      std::string ch(1, c);
      size_t want = utf8 ? Utf8Length(static_cast<unsigned char>(c)) : 1;
      while (ch.size() < want && k < keys.size() &&
             Continues(static_cast<unsigned char>(keys[k])) && !Holds(strTerm, keys[k]))
        ch += keys[k++];
      if (ch.size() == want) {
        type(ch);
      } else {
        for (char b : ch)
          type(std::string(1, b));
      }
    } else if (action == 2) {
      r.echo += Backspaces(Places(line, 0, cursor, utf8));
      cursor = 0;
    } else if (action == 3) {
      r.echo += line.substr(cursor);
      cursor = line.size();
    } else if (action == 4) {
      if (cursor > 0) {
        r.echo += "\b";
        cursor -= CharBefore(line, cursor, utf8);
      }
    } else if (action == 5) {
      if (cursor < line.size()) {
        size_t n = CharAt(line, cursor, utf8);
        r.echo += line.substr(cursor, n);
        cursor += n;
      }
    } else if (action == 6) {
      replace = 1 - replace;
    } else if (action == 7) {
      if (cursor < line.size())
        removeAtCursor();
    } else if (action == 8) {
      if (cursor > 0) {
        r.echo += "\b";
        cursor -= CharBefore(line, cursor, utf8);
        removeAtCursor();
      }
    }
  }
  while (!line.empty() && Holds(separ, line.back()))
    line.pop_back();
  r.line = line;
  return r;
}

// The codes the editor reads from a terminal that sent `bytes`, all of them
// at once (so no pause ever parts a sequence): ESC [ or ESC O, parameter
// and intermediate bytes (0x20 to 0x3F), a final byte (0x40 to 0x7E): 0 and
// the key's scan code (A B C D H F; "~" after 1 or 7 Home, 4 or 8 End,
// 2 Insert, 3 Delete), 0 and 255 for any other sequence. Any other byte in
// a sequence ends it as that unknown key and is read again; so is the byte
// after an ESC that starts no sequence, and the ESC stays 27. An ESC or a
// sequence cut off by the end of the bytes is 27, or 0 and 255.
inline std::string TerminalCodes(const std::string& bytes)
{
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::string codes;
  size_t i = 0;
  while (i < bytes.size()) {
    int c = at(i++);
    if (c != 27) {
      codes += static_cast<char>(c);
      continue;
    }
    if (i >= bytes.size() || (at(i) != '[' && at(i) != 'O')) {
      codes += '\x1b';
      continue;
    }
    ++i;
    int number = 0;
    int scan = 255;
    while (i < bytes.size()) {
      int b = at(i);
      if (b >= 0x40 && b <= 0x7e) {
        ++i;
        if (b == '~') {
          scan = number == 1 || number == 7   ? 71
                 : number == 4 || number == 8 ? 79
                 : number == 2                ? 82
                 : number == 3                ? 83
                                              : 255;
        } else {
          const std::string finals = "ABCDHF";
          const int scans[] = {72, 80, 77, 75, 71, 79};
          size_t f = finals.find(static_cast<char>(b));
          scan = f == std::string::npos ? 255 : scans[f];
        }
        break;
      }
      if (b < 0x20 || b > 0x3f)
        break;  // read again as a key of its own
      ++i;
      if (b >= '0' && b <= '9' && number < 1000)
        number = number * 10 + (b - '0');
    }
    codes += '\0';
    codes += static_cast<char>(scan);
  }
  return codes;
}

}  // namespace textin_model

#endif
