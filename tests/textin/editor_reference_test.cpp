// The keyboard line editor against a second reading of its key table, on
// seeded random key sequences fed through a pipe: the returned line, every
// echoed byte and the saved terminator must agree, for small buffers too.
//
// The reference follows the choices documented in textin.h where the
// editor's rules leave the outcome open: a key that would make the line
// longer than size - 1 is refused (nothing changes, nothing is echoed), a
// preset longer than size - 1 is cut there, and the end of the input ends
// the edit like Enter with the saved terminator 0.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "echo_text.h"
#include "edit_run.h"
#include "textin.h"

namespace {

struct RefResult {
  std::string line;
  std::string echo;
  int term = 0;
};

bool Member(char c, const char* set) {
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

RefResult RefEdit(const std::string& preset, const std::string& keys, int size, const char* strTerm,
                  const char* separ) {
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
    line.erase(cursor, 1);
    std::string tail = line.substr(cursor);
    r.echo += tail + " " + Times("\b", static_cast<int>(tail.size()) + 1);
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
          case 'G': action = 2; break;
          case 'O': action = 3; break;
          case 'K': action = 4; break;
          case 'M': action = 5; break;
          case 'R': action = 6; break;
          case 'S': action = 7; break;
          default: break;
        }
      }
    } else {
      action = 1;
    }
    if (action == 1) {
      char c = static_cast<char>(code);
      if (Member(c, strTerm)) {
        r.term = code;
        break;
      }
      r.term = 0;
      if (!edited) {
        r.echo += Times("\b \b", static_cast<int>(line.size()));
        line.clear();
        cursor = 0;
        edited = 1;
      }
      if (replace && cursor < line.size()) {
        line[cursor++] = c;
        r.echo += c;
      } else if (static_cast<int>(line.size()) < size - 1) {
        line.insert(cursor, 1, c);
        r.echo += line.substr(cursor);
        r.echo += Times("\b", static_cast<int>(line.size() - cursor - 1));
        ++cursor;
      }
    } else if (action == 2) {
      r.echo += Times("\b", static_cast<int>(cursor));
      cursor = 0;
    } else if (action == 3) {
      r.echo += line.substr(cursor);
      cursor = line.size();
    } else if (action == 4) {
      if (cursor > 0) {
        r.echo += "\b";
        --cursor;
      }
    } else if (action == 5) {
      if (cursor < line.size()) r.echo += line[cursor++];
    } else if (action == 6) {
      replace = 1 - replace;
    } else if (action == 7) {
      if (cursor < line.size()) removeAtCursor();
    } else if (action == 8) {
      if (cursor > 0) {
        r.echo += "\b";
        --cursor;
        removeAtCursor();
      }
    }
  }
  while (!line.empty() && Member(line.back(), separ)) line.pop_back();
  r.line = line;
  return r;
}

std::string RandomKeys(std::mt19937& rng, const std::string& ordinary, const std::string& enders) {
  static const char kScan[] = {'G', 'O', 'K', 'M', 'R', 'S', 'H', 'P', '\0', '\r'};
  std::string keys;
  int n = static_cast<int>(rng() % 14);
  for (int i = 0; i < n; ++i) {
    int kind = static_cast<int>(rng() % 10);
    if (kind < 5) {
      keys += ordinary[rng() % ordinary.size()];
    } else if (kind < 8) {
      keys += '\0';
      keys += kScan[rng() % sizeof kScan];
    } else if (kind == 8) {
      keys += rng() % 2 ? '\b' : '\x7f';
    } else {
      keys += enders[rng() % enders.size()];  // a terminator before the end: the rest stays unread
    }
  }
  int last = static_cast<int>(rng() % 8);
  if (last < 6) {
    keys += enders[rng() % enders.size()];
  } else if (last == 6) {
    keys += '\0';  // an extended key cut off by the end of the input
  }  // else: the input just ends
  return keys;
}

TEST(EditorReference, RandomKeySequences) {
  struct Controls {
    const char* strTerm;
    const char* separ;
    const char* ordinary;  // the characters typed
    const char* enders;    // the terminators typed
  };
  static const Controls kControls[] = {
      {"\n\n\r\x1b", " \t", "ab \t", "\r\n\x1b"},
      {"x", ",", "ab ,\r", "x"},  // CR is an ordinary character here
      {"\xe4\r", "\xa0", "a\xa0\xff", "\xe4\r"},  // bytes above 127
  };
  static const int kSizes[] = {0, 1, 2, 3, 4, 6, 256};
  std::mt19937 rng(1612);
  for (const Controls& c : kControls) {
    SetStrParam(c.strTerm, nullptr, nullptr, c.separ, nullptr);
    for (int n = 0; n < 300; ++n) {
      int size = kSizes[rng() % (sizeof kSizes / sizeof kSizes[0])];
      std::string preset;
      int len = static_cast<int>(rng() % 7);
      for (int i = 0; i < len; ++i) preset += "ab \tc"[rng() % 5];
      std::string keys = RandomKeys(rng, c.ordinary, c.enders);
      ClearStrTerm();
      Edited got = RunEdit(preset, keys, size);
      RefResult want = RefEdit(preset, keys, size, c.strTerm, c.separ);
      std::string where = "size " + std::to_string(size) + " preset [" + Visible(preset) + "] keys [" +
                          Visible(keys) + "] terminators [" + Visible(c.strTerm) + "]";
      ASSERT_TRUE(got.returnedBuffer) << where;
      ASSERT_EQ(Visible(got.line), Visible(want.line)) << where;
      ASSERT_EQ(Visible(got.echo), Visible(want.echo)) << where;
      ASSERT_EQ(got.term, want.term) << where;
      ASSERT_TRUE(got.guardsIntact) << where;
    }
  }
  SetStrParam("\n\n\r\x1b", nullptr, nullptr, " \t", nullptr);
}

}  // namespace
