// The text writer: per nuclide a header naming it, its Z and the files, then
// every result per 100 decays in the concise notation with a decimal point,
// in aligned columns with the energies and the classic report's row.
#include <algorithm>
#include <array>
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "uncertainty_sections.h"
#include "writers.h"

namespace table {

namespace {

constexpr double kPer100 = 100.0;
constexpr int kColumns = 5;
using Row = std::array<std::string, kColumns>;

// Control characters of a name or path would break the layout.
std::string Printable(const std::string& text)
{
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return out;
}

// An identity the file does not give is shown as "(unknown)", not blank.
std::string Shown(const std::string& text)
{
  return text.empty() ? std::string("(unknown)") : Printable(text);
}

class TextWriter : public Writer {
 public:
  explicit TextWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override { batch_ = batch; }

  void Write(const Case& c) override
  {
    if (written_++ > 0)
      std::fputs("\n\n", out_);
    const Quantities& q = *c.q;
    std::fprintf(out_, "Nuclide        %s\n", Printable(c.name).c_str());
    std::fprintf(out_, "Parent         %s\n", Shown(c.parent).c_str());
    std::fprintf(out_, "Daughter       %s\n", Shown(c.daughter).c_str());
    std::fprintf(out_, "Z (daughter)   %d\n", q.Z);
    std::fprintf(out_, "Decay mode     %s\n", Shown(c.mode).c_str());
    std::fprintf(out_, "Title          %s\n", Shown(c.title).c_str());
    std::fprintf(out_, "Nuclide data   %s\n", Printable(c.source).c_str());
    std::fprintf(out_, "Index in file  %d\n", c.index);
    std::fprintf(out_, "Shell data     %s\n", Printable(batch_.shellData).c_str());
    std::fprintf(
        out_, "Line energies  %s\n",
        batch_.lineEnergies.empty() ? "(none found)" : Printable(batch_.lineEnergies).c_str());
    std::fputs(c.relative
                   ? "Units          relative: the data set's own units, energies in keV\n"
                   : "Units          vacancies and emissions per 100 decays, energies in keV\n",
               out_);
    for (const std::string& note : c.notes)
      std::fprintf(out_, "Note           %s\n", Printable(note).c_str());
    for (const std::string& warning : c.warnings)
      std::fprintf(out_, "%s\n", Printable(warning).c_str());
    std::fputc('\n', out_);

    std::vector<Row> rows = {{"quantity", "per 100 decays", "energy", "range", "report row"}};
    const QuantitySpan results = Results();
    std::vector<std::size_t> stageStarts;
    int stage = -1;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const Result& r = results[i];
      if (r.stage != stage)
        stageStarts.push_back(rows.size());
      stage = r.stage;
      const Energy& e = c.energies[i];
      std::string range;
      if (e.known && e.low != e.high)
        range = Kev(e.low) + "-" + Kev(e.high);
      rows.push_back({r.name, Concise(q.*r.value * kPer100, q.*r.uncertainty * kPer100),
                      e.known && e.hasMean ? Kev(e.mean) : (e.known ? "-" : ""), range,
                      r.reportLabel});
    }
    std::array<std::size_t, kColumns> width{};
    for (const Row& row : rows)
      for (int k = 0; k < kColumns; ++k)
        width[k] = std::max(width[k], row[k].size());
    std::string table;  // written at once
    for (std::size_t n = 0; n < rows.size(); ++n) {
      if (std::find(stageStarts.begin(), stageStarts.end(), n) != stageStarts.end())
        table += '\n';
      std::size_t start = table.size();
      for (int k = 0; k < kColumns; ++k) {
        table += rows[n][k];
        if (k + 1 < kColumns)
          table.append(width[k] + 2 - rows[n][k].size(), ' ');
      }
      table.erase(table.find_last_not_of(' ') + 1 < start ? start
                                                          : table.find_last_not_of(' ') + 1);
      table += '\n';
    }
    if (c.budget && batch_.budget)
      AppendBudgetText(table, *c.budget, batch_);
    if (c.monteCarlo)
      AppendMonteCarloText(table, *c.budget, *c.monteCarlo, batch_);
    std::fwrite(table.data(), 1, table.size(), out_);
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  FILE* out_;
  Batch batch_;
  int written_ = 0;
};

}  // namespace

std::unique_ptr<Writer> MakeTextWriter(FILE* out) { return std::make_unique<TextWriter>(out); }

}  // namespace table
