// The aligned text of tarvelin-table's sections: rows of cells in columns
// that start either at a fixed column (the budget and Monte Carlo sections,
// whose layout is documented) or where the widest cell of the column
// before leaves room (the results table, whose cells vary with the data).
// A cell that runs past the start of the next column is followed by that
// column's cell directly, as a fixed layout cannot do better; the spaces
// at the end of a row are dropped.
#ifndef TARVELIN_TABLE_TEXT_LAYOUT_H
#define TARVELIN_TABLE_TEXT_LAYOUT_H

#include <string>
#include <utility>
#include <vector>

namespace table {

class TextLayout {
 public:
  // A column that starts where the widest cell of the one before ends,
  // plus the gap.
  static constexpr int kMeasured = -1;
  static constexpr int kGap = 2;

  // The start of each column: a fixed column from 0, or kMeasured.
  explicit TextLayout(std::vector<int> starts) : starts_(std::move(starts)) {}

  // A row of cells from the first column on; a row may have fewer cells
  // than there are columns (not more).
  void Row(std::vector<std::string> cells);
  // A blank line before the next row.
  void Blank();

  // Every row, each ended by a newline.
  void AppendTo(std::string& out) const;

 private:
  std::vector<int> Starts() const;

  std::vector<int> starts_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> blankBefore_;
  bool pendingBlank_ = false;
};

}  // namespace table

#endif
