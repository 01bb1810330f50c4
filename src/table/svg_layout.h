// Where the labels of a spectrum picture go. Text is measured by a fixed
// font metric (every character as wide as the widest digit of the common
// sans-serif fonts, a line as high as its ascent and descent), so that
// the placement is the same on every machine and can be tested without a
// renderer: a label is a box, a drawn line or band is a box, and a label
// is placed only where its box meets no other label and no drawn mark.
#ifndef TARVELIN_TABLE_SVG_LAYOUT_H
#define TARVELIN_TABLE_SVG_LAYOUT_H

#include <string>
#include <vector>

namespace table {

// The font metric, in units of the font size. The advance is that of
// DejaVu Sans' digits (0.636 em; Liberation Sans' are 0.556) rounded up:
// the labels are mostly digits with a point and a letter or two, the
// narrower point and blank making up for a wider capital.
constexpr double kSvgCharWidthPerSize = 0.64;
constexpr double kSvgAscentPerSize = 0.8;    // above the baseline
constexpr double kSvgDescentPerSize = 0.25;  // below it

// A rectangle in user units, y growing downwards as in SVG.
struct SvgBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Whether two boxes share more than an edge.
bool SvgOverlap(const SvgBox& a, const SvgBox& b);

// The characters of a UTF-8 text (its code points), what the metric counts.
int SvgTextLength(const std::string& utf8);

enum class SvgAnchor { Start, Middle, End };

// SVG's name of an anchor: "start", "middle", "end".
const char* SvgAnchorName(SvgAnchor anchor);

// The box of `text` at font size `size` drawn at x with its baseline at
// `baseline`, anchored as SVG's text-anchor does.
SvgBox SvgTextBox(const std::string& text, double x, double baseline, double size,
                  SvgAnchor anchor);

// A label asked for: its text and the top of the mark it names (a line's
// top with its error bar, a band's top), at x.
struct SvgLabelWish {
  std::string text;
  double x = 0, top = 0;
  double weight = 0;  // the larger, the sooner it is placed
};

// Where a label went, if it did.
struct SvgLabelPlace {
  bool placed = false;
  double x = 0, baseline = 0;
  SvgAnchor anchor = SvgAnchor::Middle;
  SvgBox box;
};

struct SvgLabelling {
  std::vector<SvgLabelPlace> places;  // one per wish, in the wishes' order
  int placed = 0;
  int overlapping = 0;  // dropped: every place tried met a label, a mark or the edge
  int beyond = 0;       // dropped: `most` were placed already
};

// The gap between a label and the mark it names, user units.
constexpr double kSvgLabelGap = 4;

// Places the labels strongest first, at most `most` of them, each at the
// first of its places (centred above its mark, then above to the right,
// above to the left, beside its top on the right, on the left) whose box
// lies inside `area` and meets no label placed before and no box of
// `marks`. A label with no such place is dropped and counted.
SvgLabelling SvgPlaceLabels(const std::vector<SvgLabelWish>& wishes,
                            const std::vector<SvgBox>& marks, const SvgBox& area, int most,
                            double size);

// `text` cut at blanks into lines no wider than `width` at font size
// `size` by the metric; a word wider than that is a line of its own.
std::vector<std::string> SvgWrap(const std::string& text, double width, double size);

}  // namespace table

#endif
