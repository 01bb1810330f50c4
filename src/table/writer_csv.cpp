// The CSV writer: a header row, then one row per nuclide and quantity,
// columns nuclide,quantity,value,uncertainty,unit,shell_data, every number
// in full precision; nothing else, so that any CSV reader takes it as it is.
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "writers.h"

namespace table {

namespace {

class CsvWriter : public Writer {
 public:
  explicit CsvWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    batch_ = batch;
    std::fputs("nuclide,quantity,value,uncertainty,unit,shell_data\n", out_);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    const std::string name = CsvField(c.name);
    const std::string shell = CsvField(batch_.shellData);
    const std::string lines = CsvField(batch_.lineEnergies);
    const std::vector<Result>& results = Results();
    for (const Result& r : results)
      std::fprintf(out_, "%s,%s,%s,%s,%s,%s\n", name.c_str(), r.pair.name,
                   FullNumber(q.*r.pair.value).c_str(), FullNumber(q.*r.pair.uncertainty).c_str(),
                   kResultUnit, shell.c_str());
    // The energies after the results, as rows of their own in keV; no
    // uncertainty is given for them.
    for (std::size_t i = 0; i < results.size(); ++i) {
      const Energy& e = c.energies[i];
      if (!e.known)
        continue;
      if (e.hasMean)
        EnergyRow(name, results[i].pair.name, ".energy", e.mean, lines);
      if (e.low != e.high) {
        EnergyRow(name, results[i].pair.name, ".energy_low", e.low, lines);
        EnergyRow(name, results[i].pair.name, ".energy_high", e.high, lines);
      }
    }
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

 private:
  void EnergyRow(const std::string& name, const char* quantity, const char* suffix, double keV,
                 const std::string& file)
  {
    std::fprintf(out_, "%s,%s%s,%s,,keV,%s\n", name.c_str(), quantity, suffix,
                 FullNumber(keV).c_str(), file.c_str());
  }

  FILE* out_;
  Batch batch_;
};

}  // namespace

std::unique_ptr<Writer> MakeCsvWriter(FILE* out) { return std::make_unique<CsvWriter>(out); }

}  // namespace table
