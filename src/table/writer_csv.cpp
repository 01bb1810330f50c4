// The CSV writer: a header row, then one row per case and result, keyed by
// (file, index, quantity), with the case's identity, the value and its
// uncertainties per decay and the energy of the result in keV, every
// number in full precision; nothing else, so that any CSV reader takes it
// as it is. The columns are an interface (kCsvHeader, tarvelin-table(1)).
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "uncertainty_sections.h"
#include "writers.h"

namespace table {

namespace {

const char kCsvHeader[] =
    "file,index,quantity,parent,daughter,Z,mode,title,value,uncertainty,uncertainty_classic,unit,"
    "energy,energy_low,energy_high,shell_data,line_energies\n";

class CsvWriter : public Writer {
 public:
  explicit CsvWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    batch_ = batch;
    if (batch.budget)
      std::fputs(kBudgetCsvHeader, out_);
    else if (batch.monteCarlo)
      std::fputs(kMonteCarloCsvHeader, out_);
    else
      std::fputs(kCsvHeader, out_);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    if (batch_.budget || batch_.monteCarlo) {  // that table instead of the results
      const std::string name = CsvField(c.name);
      std::string rows;
      if (batch_.budget && c.budget)
        AppendBudgetCsv(rows, name, *c.budget, batch_);
      else if (c.monteCarlo)
        AppendMonteCarloCsv(rows, name, *c.budget, *c.monteCarlo, batch_);
      std::fwrite(rows.data(), 1, rows.size(), out_);
      return;
    }
    // The fields around the quantity and after the numbers are the case's
    // and the batch's: made once.
    const std::string key = CsvField(c.source) + "," + std::to_string(c.index) + ",";
    const std::string identity = "," + CsvField(c.parent) + "," + CsvField(c.daughter) + "," +
                                 std::to_string(q.Z) + "," + CsvField(c.mode) + "," +
                                 CsvField(c.title) + ",";
    const std::string files =
        "," + CsvField(batch_.shellData) + "," + CsvField(batch_.lineEnergies) + "\n";
    const QuantitySpan results = Results();
    std::string rows;  // the case's rows, written at once
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const Result& r = results[i];
      const double uncertainty = q.*r.uncertainty;
      rows.append(key).append(r.name).append(identity);
      AppendNumber(rows, q.*r.value);
      rows.append(1, ',');
      AppendNumber(rows, uncertainty);  // with the correlations, once they are known
      rows.append(1, ',');
      AppendNumber(rows, uncertainty);  // the classic report's closed form
      rows.append(1, ',').append(c.relative ? "relative" : kResultUnit).append(1, ',');
      Energies(rows, c.energies[i]);
      rows.append(files);
    }
    std::fwrite(rows.data(), 1, rows.size(), out_);
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  // energy,energy_low,energy_high: the mean where there is one, the range
  // wherever the energy is known (a single line: all three the same);
  // empty fields for a result without an energy.
  static void Energies(std::string& rows, const Energy& e)
  {
    if (e.known && e.hasMean)
      AppendNumber(rows, e.mean);
    rows.append(1, ',');
    if (e.known)
      AppendNumber(rows, e.low);
    rows.append(1, ',');
    if (e.known)
      AppendNumber(rows, e.high);
  }

  FILE* out_;
  Batch batch_;
};

}  // namespace

std::unique_ptr<Writer> MakeCsvWriter(FILE* out) { return std::make_unique<CsvWriter>(out); }

}  // namespace table
