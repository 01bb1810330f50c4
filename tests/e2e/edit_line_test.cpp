// The editor's example program run as a user would: preset from the
// command line, keys on standard input, the edited line printed at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"

#ifdef TARVELIN_EDIT_LINE

namespace {

const char kPrompt[] = "Edit the line (Enter accepts, Esc ends too):\n";

TEST(EditLineExample, EditsThePresetAndPrintsTheResult)
{
  struct {
    std::vector<std::string> args;
    std::string keys;
    std::string out;
  } cases[] = {
      {{"abcd"},
       std::string("\0K\0K\0RXY\r", 9),
       std::string(kPrompt) + "abcd\b\bXcd\b\bYcd\b\b\nline=[abXYcd] term=13\n"},
      // A buffer of 3: the preset is cut to 2 characters, and so is the typing.
      {{"abc", "3"}, "xyz\x1b", std::string(kPrompt) + "ab\b \b\b \bxy\nline=[xy] term=27\n"},
      {{}, "", std::string(kPrompt) + "0.885(2)\nline=[0.885(2)] term=0\n"},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    auto r = testsupport::RunProgram(TARVELIN_EDIT_LINE, c.args, dir.path(), c.keys);
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(r.out, c.out) << c.keys;
    EXPECT_EQ(r.err, "") << c.keys;
  }
}

}  // namespace

#endif
