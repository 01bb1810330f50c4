// The CSV writer: a header row, then one row per nuclide and quantity,
// columns nuclide,quantity,value,uncertainty,unit,shell_data, every number
// in full precision; nothing else, so that any CSV reader takes it as it is.
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "uncertainty_sections.h"
#include "writers.h"

namespace table {

namespace {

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
      std::fputs("nuclide,quantity,value,uncertainty,unit,shell_data\n", out_);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    const std::string name = CsvField(c.name);
    if (batch_.budget || batch_.monteCarlo) {  // that table instead of the results
      std::string rows;
      if (batch_.budget && c.budget)
        AppendBudgetCsv(rows, name, *c.budget);
      else if (c.monteCarlo)
        AppendMonteCarloCsv(rows, name, *c.budget, *c.monteCarlo);
      std::fwrite(rows.data(), 1, rows.size(), out_);
      return;
    }
    const std::string shell = CsvField(batch_.shellData);
    const std::string lines = CsvField(batch_.lineEnergies);
    const std::vector<Result>& results = Results();
    std::string rows;  // the nuclide's rows, written at once
    for (const Result& r : results) {
      rows.append(name).append(1, ',').append(r.pair.name).append(1, ',');
      AppendNumber(rows, q.*r.pair.value);
      rows.append(1, ',');
      AppendNumber(rows, q.*r.pair.uncertainty);
      rows.append(1, ',')
          .append(c.relative ? "relative" : kResultUnit)
          .append(1, ',')
          .append(shell)
          .append(1, '\n');
    }
    // The energies after the results, as rows of their own in keV; no
    // uncertainty is given for them.
    for (std::size_t i = 0; i < results.size(); ++i) {
      const Energy& e = c.energies[i];
      if (!e.known)
        continue;
      if (e.hasMean)
        EnergyRow(rows, name, results[i].pair.name, ".energy", e.mean, lines);
      if (e.low != e.high) {
        EnergyRow(rows, name, results[i].pair.name, ".energy_low", e.low, lines);
        EnergyRow(rows, name, results[i].pair.name, ".energy_high", e.high, lines);
      }
    }
    std::fwrite(rows.data(), 1, rows.size(), out_);
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  static void EnergyRow(std::string& rows, const std::string& name, const char* quantity,
                        const char* suffix, double keV, const std::string& file)
  {
    rows.append(name).append(1, ',').append(quantity).append(suffix).append(1, ',');
    AppendNumber(rows, keV);
    rows.append(",,keV,").append(file).append(1, '\n');
  }

  FILE* out_;
  Batch batch_;
};

}  // namespace

std::unique_ptr<Writer> MakeCsvWriter(FILE* out) { return std::make_unique<CsvWriter>(out); }

}  // namespace table
