// Code-page conversion: exactly the listed bytes change, in place and into
// another buffer, and null arguments write nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "str.h"

namespace {

using Conv = int (*)(const unsigned char*, unsigned char*);

TEST(CodePage, ExactlyTheListedBytesChange)
{
  // Byte pairs expected to change, source byte to result byte; every byte absent from a table must
  // come through unchanged.
  const std::map<int, int> toAnsi = {{129, 252}, {132, 228}, {140, 130}, {142, 196}, {143, 197},
                                     {148, 246}, {153, 214}, {154, 220}, {156, 163}, {157, 165},
                                     {171, 189}, {172, 188}, {225, 223}, {230, 181}, {241, 177}};
  const std::map<int, int> toAscii = {{140, 130}, {196, 142}, {214, 153}, {220, 154},
                                      {228, 132}, {246, 148}, {252, 129}};
  const struct {
    const char* name;
    Conv conv;
    const std::map<int, int>& table;
  } cases[] = {{"AsciiToAnsi", Str_AsciiToAnsi, toAnsi}, {"AnsiToAscii", Str_AnsiToAscii, toAscii}};
  for (const auto& c : cases) {
    // all[b - 1] holds byte b, so every nonzero byte appears once, followed by the NUL.
    unsigned char all[256];
    for (int b = 1; b < 256; ++b)
      all[b - 1] = static_cast<unsigned char>(b);
    all[255] = 0;
    unsigned char out[257];
    // The '#' fill shows whether the conversion wrote beyond the NUL at index 255.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(c.conv(all, out), 1) << c.name;
    EXPECT_EQ(out[255], 0) << c.name;
    EXPECT_EQ(out[256], '#') << c.name << ": wrote past the NUL";
    int changed = 0;
    for (int b = 1; b < 256; ++b) {
      auto it = c.table.find(b);
      int want = it == c.table.end() ? b : it->second;
      EXPECT_EQ(out[b - 1], want) << c.name << " of byte " << b;
      changed += out[b - 1] != b;
    }
    // Equal counts also prove that no table entry maps a byte to itself.
    EXPECT_EQ(changed, static_cast<int>(c.table.size())) << c.name;
    // In place gives the same bytes.
    EXPECT_EQ(c.conv(all, all), 1) << c.name;
    EXPECT_EQ(std::memcmp(all, out, 256), 0) << c.name << " in place";
  }
}

// AsciiToAnsi turns 225 into 223, but 223 is not in the AnsiToAscii table, so converting back
// leaves 223 rather than restoring 225.
TEST(CodePage, SharpSGoesOneWay)
{
  unsigned char dos[] = {'S', 't', 'r', 'a', 225, 'e', 0};
  unsigned char win[sizeof dos];
  EXPECT_EQ(Str_AsciiToAnsi(dos, win), 1);
  const unsigned char wantWin[] = {'S', 't', 'r', 'a', 223, 'e', 0};
  EXPECT_EQ(std::memcmp(win, wantWin, sizeof wantWin), 0);
  unsigned char back[sizeof dos];
  EXPECT_EQ(Str_AnsiToAscii(win, back), 1);
  EXPECT_EQ(std::memcmp(back, wantWin, sizeof wantWin), 0);  // 223 stays 223
}

TEST(CodePage, EmptyTextGivesEmptyAndNullArgumentsWriteNothing)
{
  unsigned char empty[1] = {0};
  unsigned char out[4] = {'#', '#', '#', '#'};
  for (Conv conv : {Str_AsciiToAnsi, Str_AnsiToAscii}) {
    // Reset on each pass, since the call before wrote a NUL there.
    out[0] = '#';
    EXPECT_EQ(conv(empty, out), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#');
    out[0] = '#';
    // Both null cases still return 1, and a null source leaves the destination as it was.
    EXPECT_EQ(conv(nullptr, out), 1);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(conv(empty, nullptr), 1);
  }
}

}  // namespace
