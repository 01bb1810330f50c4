// The label placement of the spectrum picture, see svg_layout.h.
#include "svg_layout.h"

namespace table {

bool SvgOverlap(const SvgBox& a, const SvgBox& b)
{
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int SvgTextLength(const std::string& utf8)
{
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80)  // not a continuation byte
      ++n;
  return n;
}

const char* SvgAnchorName(SvgAnchor anchor)
{
  switch (anchor) {
    case SvgAnchor::Start:
      return "start";
    case SvgAnchor::End:
      return "end";
    case SvgAnchor::Middle:
      break;
  }
  return "middle";
}

SvgBox SvgTextBox(const std::string& text, double x, double baseline, double size, SvgAnchor anchor)
{
  const double width = SvgTextLength(text) * kSvgCharWidthPerSize * size;
  SvgBox box;
  box.left = anchor == SvgAnchor::Start ? x : anchor == SvgAnchor::End ? x - width : x - width / 2;
  box.right = box.left + width;
  box.top = baseline - kSvgAscentPerSize * size;
  box.bottom = baseline + kSvgDescentPerSize * size;
  return box;
}

namespace {

bool Inside(const SvgBox& box, const SvgBox& area)
{
  return box.left >= area.left && box.right <= area.right && box.top >= area.top &&
         box.bottom <= area.bottom;
}

bool MeetsAny(const SvgBox& box, const std::vector<SvgBox>& boxes)
{
  for (const SvgBox& other : boxes)
    if (SvgOverlap(box, other))
      return true;
  return false;
}

// The places a label is tried at, in order: the baseline and anchor of
// each, from the mark's x and top.
std::vector<SvgLabelPlace> Candidates(const SvgLabelWish& wish, double size)
{
  const double above = wish.top - kSvgLabelGap - kSvgDescentPerSize * size;
  const double beside = wish.top + kSvgAscentPerSize * size;
  const struct {
    double dx, baseline;
    SvgAnchor anchor;
  } kPlaces[] = {
      {0, above, SvgAnchor::Middle},           {kSvgLabelGap, above, SvgAnchor::Start},
      {-kSvgLabelGap, above, SvgAnchor::End},  {kSvgLabelGap, beside, SvgAnchor::Start},
      {-kSvgLabelGap, beside, SvgAnchor::End},
  };
  std::vector<SvgLabelPlace> places;
  for (const auto& p : kPlaces) {
    SvgLabelPlace place;
    place.placed = true;
    place.x = wish.x + p.dx;
    place.baseline = p.baseline;
    place.anchor = p.anchor;
    place.box = SvgTextBox(wish.text, place.x, place.baseline, size, p.anchor);
    places.push_back(place);
  }
  return places;
}

}  // namespace

SvgLabelling SvgPlaceLabels(const std::vector<SvgLabelWish>& wishes,
                            const std::vector<SvgBox>& marks, const SvgBox& area, int most,
                            double size)
{
  SvgLabelling result;
  result.places.resize(wishes.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < wishes.size(); ++i)
    order.push_back(i);
  // Strongest first; of equal weights the earlier wish.
  for (std::size_t i = 1; i < order.size(); ++i)
    for (std::size_t j = i; j > 0 && wishes[order[j]].weight > wishes[order[j - 1]].weight; --j)
      std::swap(order[j], order[j - 1]);

  std::vector<SvgBox> labels;
  for (std::size_t i : order) {
    if (result.placed >= most) {
      ++result.beyond;
      continue;
    }
    bool done = false;
    for (const SvgLabelPlace& place : Candidates(wishes[i], size)) {
      if (Inside(place.box, area) && !MeetsAny(place.box, labels) && !MeetsAny(place.box, marks)) {
        result.places[i] = place;
        labels.push_back(place.box);
        ++result.placed;
        done = true;
        break;
      }
    }
    if (!done)
      ++result.overlapping;
  }
  return result;
}

std::vector<std::string> SvgWrap(const std::string& text, double width, double size)
{
  const int room = static_cast<int>(width / (kSvgCharWidthPerSize * size));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos)
      end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty())
      continue;
    if (!line.empty() && SvgTextLength(line) + 1 + SvgTextLength(word) > room) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

}  // namespace table
