// The label placement of the spectrum picture: boxes from the font metric,
// labels that never meet another label or a drawn mark, the drops counted,
// and the wrapping of the caption.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "svg_layout.h"

using namespace table;

namespace {

constexpr double kSize = 11;

SvgBox Box(double left, double top, double right, double bottom)
{
  SvgBox b;
  b.left = left;
  b.top = top;
  b.right = right;
  b.bottom = bottom;
  return b;
}

// A stick at x from the axis at y 300 up to `top`, with caps 3 wide.
SvgBox Stick(double x, double top) { return Box(x - 3, top, x + 3, 300); }

const SvgBox kArea = Box(0, 20, 800, 300);

TEST(SvgLayout, TextBoxesFollowTheMetricAndTheAnchor)
{
  // Greek letters and primes count one character each, as they are drawn.
  EXPECT_EQ(SvgTextLength("K\u2032\u03b21"), 4);
  EXPECT_EQ(SvgTextLength("511 keV"), 7);
  const double width = 4 * kSvgCharWidthPerSize * kSize;
  const struct {
    SvgAnchor anchor;
    double left;
  } cases[] = {
      {SvgAnchor::Start, 100}, {SvgAnchor::Middle, 100 - width / 2}, {SvgAnchor::End, 100 - width}};
  for (const auto& c : cases) {
    const SvgBox b = SvgTextBox("K\u03b11x", 100, 50, kSize, c.anchor);
    EXPECT_DOUBLE_EQ(b.left, c.left) << SvgAnchorName(c.anchor);
    EXPECT_DOUBLE_EQ(b.right - b.left, width) << SvgAnchorName(c.anchor);
    EXPECT_DOUBLE_EQ(b.top, 50 - kSvgAscentPerSize * kSize);
    EXPECT_DOUBLE_EQ(b.bottom, 50 + kSvgDescentPerSize * kSize);
  }
  // Boxes that only touch do not overlap; one unit further in, they do.
  EXPECT_FALSE(SvgOverlap(Box(0, 0, 10, 10), Box(10, 0, 20, 10)));
  EXPECT_TRUE(SvgOverlap(Box(0, 0, 10, 10), Box(9, 9, 20, 20)));
  EXPECT_TRUE(SvgOverlap(Box(0, 0, 10, 10), Box(2, -5, 3, 30)));  // a line through a label
}

// The rules that must hold whatever the input: no label meets another, a
// mark or the edge; no more than `most`; every wish placed or counted.
void ExpectClean(const std::vector<SvgLabelWish>& wishes, const std::vector<SvgBox>& marks,
                 const SvgLabelling& l, int most, const std::string& what)
{
  ASSERT_EQ(l.places.size(), wishes.size()) << what;
  EXPECT_LE(l.placed, most) << what;
  EXPECT_EQ(l.placed + l.overlapping + l.beyond, static_cast<int>(wishes.size())) << what;
  int placed = 0;
  for (std::size_t i = 0; i < l.places.size(); ++i) {
    const SvgLabelPlace& p = l.places[i];
    if (!p.placed)
      continue;
    ++placed;
    const SvgBox expected = SvgTextBox(wishes[i].text, p.x, p.baseline, kSize, p.anchor);
    EXPECT_DOUBLE_EQ(p.box.left, expected.left) << what;
    EXPECT_GE(p.box.left, kArea.left) << what;
    EXPECT_LE(p.box.right, kArea.right) << what;
    EXPECT_GE(p.box.top, kArea.top) << what;
    EXPECT_LE(p.box.bottom, kArea.bottom) << what;
    for (const SvgBox& m : marks)
      EXPECT_FALSE(SvgOverlap(p.box, m)) << what << ": label " << wishes[i].text << " on a mark";
    for (std::size_t j = i + 1; j < l.places.size(); ++j) {
      if (l.places[j].placed) {
        EXPECT_FALSE(SvgOverlap(p.box, l.places[j].box))
            << what << ": " << wishes[i].text << " on " << wishes[j].text;
      }
    }
  }
  EXPECT_EQ(placed, l.placed) << what;
}

TEST(SvgLayout, CrowdedSticksNeverGetLabelsOnLabelsOrLines)
{
  // Random spectra, from sparse to a forest of close sticks: every label
  // placed is clear of every other and of every stick, its own included.
  std::mt19937 random(20261217);
  for (int trial = 0; trial < 200; ++trial) {
    const int sticks = 1 + trial % 40;
    const double spread = trial % 2 == 0 ? 800 : 60;  // every other one a cluster
    std::uniform_real_distribution<double> xs(5, 5 + spread - 10), tops(25, 295);
    std::vector<SvgLabelWish> wishes;
    std::vector<SvgBox> marks;
    for (int i = 0; i < sticks; ++i) {
      const double x = xs(random), top = tops(random);
      wishes.push_back({"L\u03b2" + std::to_string(i), x, top, 300 - top});
      marks.push_back(Stick(x, top));
    }
    const int most = 1 + trial % 9;
    const SvgLabelling l = SvgPlaceLabels(wishes, marks, kArea, most, kSize);
    ExpectClean(wishes, marks, l, most, "trial " + std::to_string(trial));
  }
}

TEST(SvgLayout, TheStrongestFirstTheRestDroppedAndCounted)
{
  const struct {
    const char* what;
    std::vector<double> xs, tops;
    int most;
    int placed, overlapping, beyond;
    std::vector<bool> labelled;  // by wish
  } cases[] = {
      // Far apart: each label above its stick, the weakest beyond the count.
      {"three apart, two allowed",
       {100, 400, 700},
       {100, 50, 200},
       2,
       2,
       0,
       1,
       {true, true, false}},
      // Four equal sticks 2 units apart: the first's label above them all,
      // the last's beside its top on the right; for the two between every
      // place meets a stick or that first label.
      {"four close together",
       {400, 402, 404, 406},
       {100, 100, 100, 100},
       8,
       2,
       2,
       0,
       {true, false, false, true}},
      // A stick reaching the top of the area leaves no room above it, but
      // beside its top on the right there is.
      {"one at the top", {300}, {21}, 8, 1, 0, 0, {true}},
  };
  for (const auto& c : cases) {
    std::vector<SvgLabelWish> wishes;
    std::vector<SvgBox> marks;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      wishes.push_back({"K\u03b1" + std::to_string(i), c.xs[i], c.tops[i], 300 - c.tops[i]});
      marks.push_back(Stick(c.xs[i], c.tops[i]));
    }
    const SvgLabelling l = SvgPlaceLabels(wishes, marks, kArea, c.most, kSize);
    ExpectClean(wishes, marks, l, c.most, c.what);
    EXPECT_EQ(l.placed, c.placed) << c.what;
    EXPECT_EQ(l.overlapping, c.overlapping) << c.what;
    EXPECT_EQ(l.beyond, c.beyond) << c.what;
    for (std::size_t i = 0; i < c.labelled.size(); ++i)
      EXPECT_EQ(l.places[i].placed, c.labelled[i]) << c.what << ", wish " << i;
  }
  // The first place is centred above the stick, clear of its error bar.
  std::vector<SvgLabelWish> one = {{"\u03b3 35.49", 300, 100, 1}};
  const SvgLabelling l = SvgPlaceLabels(one, {Stick(300, 100)}, kArea, 8, kSize);
  ASSERT_TRUE(l.places[0].placed);
  EXPECT_EQ(l.places[0].anchor, SvgAnchor::Middle);
  EXPECT_DOUBLE_EQ(l.places[0].box.bottom, 100 - kSvgLabelGap);
}

TEST(SvgLayout, CaptionWrapsAtBlanksWithinTheWidth)
{
  const double width = 20 * kSvgCharWidthPerSize * kSize;  // room for 20 characters
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"short", {"short"}},
      {"twenty characters ok", {"twenty characters ok"}},
      {"twenty characters ok!", {"twenty characters", "ok!"}},
      {"a wordlongerthantwentycharacters b", {"a", "wordlongerthantwentycharacters", "b"}},
      {"  blanks   between  ", {"blanks between"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SvgWrap(c.text, width, kSize), c.lines) << c.text;
}

}  // namespace
