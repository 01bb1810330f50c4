// Tries the keyboard line editor by hand: the preset line (the first
// argument, or a default) is shown, edited with GetString on the standard
// input, and the result printed with the key that ended the edit. It takes
// the user's locale for characters (LC_CTYPE), so that in a UTF-8 one the
// editor moves and deletes whole characters.
//
//   edit_line ["preset" [size]]
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textin.h"

namespace {

constexpr int kLine = 256;  // the program's line buffer

}  // namespace

int main(int argc, char** argv)
{
  static char line[kLine];
  std::setlocale(LC_CTYPE, "");
  const char* preset = argc > 1 ? argv[1] : "0.885(2)";
  int size = kLine;
  if (argc > 2) {
    size = std::atoi(argv[2]);
    if (size < 0 || size > kLine)
      size = kLine;
  }
  std::snprintf(line, sizeof line, "%s", preset);
  std::fputs("Edit the line (Enter accepts, Esc ends too):\n", stdout);
  GetString(stdin, line, size);
  std::printf("\nline=[%s] term=%d\n", line, GetStrTerm());
  return 0;
}
