// The layout engine of the text sections (text_layout.h).
#include "text_layout.h"

#include <algorithm>
#include <utility>

namespace table {

void TextLayout::Row(std::vector<std::string> cells)
{
  if (cells.size() > starts_.size())
    cells.resize(starts_.size());  // no column to put them in
  rows_.push_back(std::move(cells));
  blankBefore_.push_back(pendingBlank_);
  pendingBlank_ = false;
}

void TextLayout::Blank() { pendingBlank_ = true; }

std::vector<int> TextLayout::Starts() const
{
  std::vector<int> at(starts_.size(), 0);
  for (std::size_t k = 0; k < starts_.size(); ++k) {
    if (starts_[k] != kMeasured) {
      at[k] = starts_[k];
      continue;
    }
    if (k == 0)
      continue;
    std::size_t widest = 0;
    for (const std::vector<std::string>& row : rows_)
      if (k - 1 < row.size())
        widest = std::max(widest, row[k - 1].size());
    at[k] = at[k - 1] + static_cast<int>(widest) + kGap;
  }
  return at;
}

void TextLayout::AppendTo(std::string& out) const
{
  const std::vector<int> at = Starts();
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    if (blankBefore_[n])
      out += '\n';
    const std::size_t start = out.size();
    for (std::size_t k = 0; k < rows_[n].size(); ++k) {
      const std::size_t column = static_cast<std::size_t>(at[k]);
      if (out.size() - start < column)
        out.append(column - (out.size() - start), ' ');
      out += rows_[n][k];
    }
    const std::size_t last = out.find_last_not_of(' ');
    out.erase(last == std::string::npos || last + 1 < start ? start : last + 1);
    out += '\n';
  }
}

}  // namespace table
