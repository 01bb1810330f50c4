// The layout engine of the text sections: measured and fixed columns, cells
// past their column, short rows, blank lines and the trimmed row ends.
#include <gtest/gtest.h>

#include <string>

#include "text_layout.h"

using namespace table;

namespace {

constexpr int kMeasured = TextLayout::kMeasured;

TEST(TextLayout, MeasuredColumnsAreAsWideAsTheirWidestCellAndTheGap)
{
  TextLayout layout({kMeasured, kMeasured, kMeasured});
  layout.Row({"quantity", "value", "row"});
  layout.Blank();
  layout.Row({"NK", "77.89(4)", ""});  // an empty last cell leaves no spaces
  layout.Row({"pKAlpha1", "1", "pKa1"});
  std::string out = "head\n";
  layout.AppendTo(out);
  EXPECT_EQ(out,
            "head\n"
            "quantity  value     row\n"
            "\n"
            "NK        77.89(4)\n"
            "pKAlpha1  1         pKa1\n");
}

TEST(TextLayout, FixedColumnsAndCellsThatRunPastThem)
{
  TextLayout layout({0, 10, 24});
  layout.Row({"NK", "u 1.2", "c 3"});
  layout.Row({"", "AlphaK[0]", "c 0.5"});             // a row from an empty first cell
  layout.Row({"pKAlpha1234", "x"});                   // a cell past its column, a short row
  layout.Row({"a", "b               past 24", "c"});  // past the next column too
  layout.Row({"flags", "", "sd "});                   // trailing spaces of a cell are trimmed
  std::string out;
  layout.AppendTo(out);
  EXPECT_EQ(out,
            "NK        u 1.2         c 3\n"
            "          AlphaK[0]     c 0.5\n"
            "pKAlpha1234x\n"
            "a         b               past 24c\n"
            "flags                   sd\n");
}

TEST(TextLayout, MeasuredAfterFixed)
{
  TextLayout layout({4, kMeasured});
  layout.Row({"abc", "x"});
  layout.Row({"abcdefg", "y"});
  std::string out;
  layout.AppendTo(out);
  EXPECT_EQ(out,
            "    abc      x\n"
            "    abcdefg  y\n");
}

}  // namespace
