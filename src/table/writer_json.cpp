// The JSON writer: one document, an object naming the program and the data
// files, with one object per nuclide (its inputs as read, its results with
// their energies, its warnings and notes) and the files that failed.
#include <cmath>
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "uncertainty_sections.h"
#include "writers.h"

namespace table {

namespace {

class JsonWriter : public Writer {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    batch_ = batch;
    std::fprintf(out_, "{\n  \"program\": %s,\n",
                 JsonString("tarvelin-table " TARVELIN_VERSION).c_str());
    std::fprintf(out_, "  \"shell_data\": %s,\n", JsonString(batch.shellData).c_str());
    std::fprintf(out_, "  \"line_energies\": %s,\n",
                 batch.lineEnergies.empty() ? "null" : JsonString(batch.lineEnergies).c_str());
    std::fprintf(out_, "  \"unit\": \"%s\",\n  \"energy_unit\": \"keV\",\n  \"nuclides\": [",
                 kResultUnit);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    std::string o =
        written_++ > 0 ? ",\n    {\n" : "\n    {\n";  // the nuclide's object, written at once
    o += "      \"nuclide\": " + JsonString(c.name) + ",\n";
    o += "      \"file\": " + JsonString(c.source) + ",\n";
    o += "      \"index_in_file\": " + std::to_string(c.index) + ",\n";
    o += "      \"parent\": " + JsonString(c.parent) + ",\n";
    o += "      \"daughter\": " + JsonString(c.daughter) + ",\n";
    if (c.relative)  // the batch's unit does not hold for this one
      o += "      \"unit\": \"relative\",\n";
    o += "      \"Z\": " + std::to_string(q.Z) + ",\n";
    o += "      \"mode\": " + JsonString(c.mode) + ",\n";
    o += "      \"title\": " + JsonString(c.title) + ",\n";
    o += "      \"inputs\": {\n";
    Table(o, "branches", BranchColumns(), q.NumEC, q);
    o += ",\n";
    Table(o, "transitions", TransitionColumns(), q.NumGamma, q);
    o += ",\n        \"shell_data\": {";
    const char* separator = "\n";
    for (const Pair& p : ShellPairs()) {
      o.append(separator).append("          \"").append(p.name).append("\": ");
      Value(o, q.*p.value, q.*p.uncertainty);
      o += '}';
      separator = ",\n";
    }
    o += "\n        }\n      },\n      \"results\": {";
    const QuantitySpan results = Results();
    const char* nextResult = "\n        \"";
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const Result& r = results[i];
      o.append(nextResult).append(r.name).append("\": ");
      nextResult = ",\n        \"";
      Value(o, q.*r.value, q.*r.uncertainty);
      o += ", \"uncertainty_classic\": ";  // the closed form; "uncertainty" will add correlations
      Number(o, true, q.*r.uncertainty);
      const Energy& e = c.energies[i];
      if (e.known) {
        o += ", \"energy\": ";
        Number(o, e.hasMean, e.mean);
        o += ", \"energy_low\": ";  // as the CSV: a single line's range is its energy
        Number(o, true, e.low);
        o += ", \"energy_high\": ";
        Number(o, true, e.high);
      }
      o += '}';
    }
    o += std::string(nextResult[0] == ',' ? "\n      },\n" : "},\n");
    Strings(o, "warnings", c.warnings);
    o += ",\n";
    Strings(o, "notes", c.notes);
    if (c.budget && batch_.budget)
      o += ",\n      \"budget\": " + BudgetJson(*c.budget, 6, batch_);
    if (c.monteCarlo)
      o += ",\n      \"monte_carlo\": " + MonteCarloJson(*c.budget, *c.monteCarlo, 6, batch_);
    o += "\n    }";
    std::fwrite(o.data(), 1, o.size(), out_);
  }

  void Failure(const std::string& file, const std::string& message) override
  {
    failures_.push_back("{\"file\": " + JsonString(file) + ", \"message\": " + JsonString(message) +
                        "}");
  }

  void End() override
  {
    std::fprintf(out_, "%s],\n  \"failures\": [", written_ > 0 ? "\n  " : "");
    for (std::size_t i = 0; i < failures_.size(); ++i)
      std::fprintf(out_, "%s\n    %s", i > 0 ? "," : "", failures_[i].c_str());
    std::fprintf(out_, "%s]\n}\n", failures_.empty() ? "" : "\n  ");
  }

 private:
  // A JSON number, or null where there is none or it is not finite.
  static void Number(std::string& o, bool present, double value)
  {
    if (present && std::isfinite(value))
      AppendNumber(o, value);
    else
      o += "null";
  }

  // {"value": V, "uncertainty": U, without the closing brace.
  static void Value(std::string& o, double value, double uncertainty)
  {
    o += "{\"value\": ";
    Number(o, true, value);
    o += ", \"uncertainty\": ";
    Number(o, true, uncertainty);
  }

  static void Table(std::string& o, const char* name, QuantitySpan columns, int count,
                    const Quantities& q)
  {
    o.append("        \"").append(name).append("\": [");
    for (int i = 0; i < count && i < kMaxEntries; ++i) {
      o += i > 0 ? ",\n          {" : "\n          {";
      for (std::size_t k = 0; k < columns.size(); ++k) {
        o.append(k > 0 ? ", \"" : "\"").append(columns[k].name).append("\": ");
        Value(o, (q.*columns[k].valueTable)[i], (q.*columns[k].uncertaintyTable)[i]);
        o += '}';
      }
      o += '}';
    }
    o += count > 0 ? "\n        ]" : "]";
  }

  static void Strings(std::string& o, const char* name, const std::vector<std::string>& texts)
  {
    o.append("      \"").append(name).append("\": [");
    for (std::size_t i = 0; i < texts.size(); ++i)
      o.append(i > 0 ? ",\n        " : "\n        ").append(JsonString(texts[i]));
    o += texts.empty() ? "]" : "\n      ]";
  }

  FILE* out_;
  Batch batch_;
  int written_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace

std::unique_ptr<Writer> MakeJsonWriter(FILE* out) { return std::make_unique<JsonWriter>(out); }

}  // namespace table
