// The JSON writer: one document, an object naming the program and the data
// files, with one object per nuclide (its inputs as read, its results with
// their energies, its warnings and notes) and the files that failed.
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "writers.h"

namespace table {

namespace {

class JsonWriter : public Writer {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}

  void Begin(const Batch& batch) override
  {
    std::fprintf(out_, "{\n  \"program\": %s,\n", JsonString("tarvelin-table " TARVELIN_VERSION).c_str());
    std::fprintf(out_, "  \"shell_data\": %s,\n", JsonString(batch.shellData).c_str());
    std::fprintf(out_, "  \"line_energies\": %s,\n",
                 batch.lineEnergies.empty() ? "null" : JsonString(batch.lineEnergies).c_str());
    std::fprintf(out_, "  \"unit\": \"%s\",\n  \"energy_unit\": \"keV\",\n  \"nuclides\": [", kResultUnit);
  }

  void Write(const Case& c) override
  {
    const Quantities& q = *c.q;
    std::fprintf(out_, "%s\n    {\n", written_++ > 0 ? "," : "");
    std::fprintf(out_, "      \"nuclide\": %s,\n", JsonString(c.name).c_str());
    std::fprintf(out_, "      \"file\": %s,\n", JsonString(c.source).c_str());
    std::fprintf(out_, "      \"index_in_file\": %d,\n", c.index);
    std::fprintf(out_, "      \"Z\": %d,\n", q.Z);
    std::fputs("      \"inputs\": {\n", out_);
    Table("branches", BranchColumns(), q.NumEC, q);
    std::fputs(",\n", out_);
    Table("transitions", TransitionColumns(), q.NumGamma, q);
    std::fputs(",\n        \"shell_data\": {", out_);
    const char* separator = "\n";
    for (const Pair& p : ShellPairs()) {
      std::fprintf(out_, "%s          \"%s\": %s", separator, p.name, Value(q.*p.value, q.*p.uncertainty).c_str());
      separator = ",\n";
    }
    std::fputs("\n        }\n      },\n      \"results\": {", out_);
    const std::vector<Result>& results = Results();
    for (std::size_t i = 0; i < results.size(); ++i) {
      const Result& r = results[i];
      std::string value = Value(q.*r.pair.value, q.*r.pair.uncertainty);
      const Energy& e = c.energies[i];
      if (e.known) {
        value.pop_back();  // the closing brace: the energies go inside
        value += ", \"energy\": " + (e.hasMean ? JsonNumber(e.mean) : std::string("null"));
        if (e.low != e.high)
          value += ", \"energy_low\": " + JsonNumber(e.low) + ", \"energy_high\": " + JsonNumber(e.high);
        value += "}";
      }
      std::fprintf(out_, "%s\n        \"%s\": %s", i > 0 ? "," : "", r.pair.name, value.c_str());
    }
    std::fputs("\n      },\n", out_);
    Strings("warnings", c.warnings);
    std::fputs(",\n", out_);
    Strings("notes", c.notes);
    std::fputs("\n    }", out_);
  }

  void Failure(const std::string& file, const std::string& message) override
  {
    failures_.push_back("{\"file\": " + JsonString(file) + ", \"message\": " + JsonString(message) + "}");
  }

  void End() override
  {
    std::fprintf(out_, "%s],\n  \"failures\": [", written_ > 0 ? "\n  " : "");
    for (std::size_t i = 0; i < failures_.size(); ++i)
      std::fprintf(out_, "%s\n    %s", i > 0 ? "," : "", failures_[i].c_str());
    std::fprintf(out_, "%s]\n}\n", failures_.empty() ? "" : "\n  ");
  }

 private:
  static std::string Value(double value, double uncertainty)
  {
    return "{\"value\": " + JsonNumber(value) + ", \"uncertainty\": " + JsonNumber(uncertainty) + "}";
  }

  void Table(const char* name, const std::vector<Column>& columns, int count, const Quantities& q)
  {
    std::fprintf(out_, "        \"%s\": [", name);
    for (int i = 0; i < count && i < MaxEntries; ++i) {
      std::fputs(i > 0 ? ",\n          {" : "\n          {", out_);
      for (std::size_t k = 0; k < columns.size(); ++k)
        std::fprintf(out_, "%s\"%s\": %s", k > 0 ? ", " : "", columns[k].name,
                     Value((q.*columns[k].value)[i], (q.*columns[k].uncertainty)[i]).c_str());
      std::fputs("}", out_);
    }
    std::fputs(count > 0 ? "\n        ]" : "]", out_);
  }

  void Strings(const char* name, const std::vector<std::string>& texts)
  {
    std::fprintf(out_, "      \"%s\": [", name);
    for (std::size_t i = 0; i < texts.size(); ++i)
      std::fprintf(out_, "%s\n        %s", i > 0 ? "," : "", JsonString(texts[i]).c_str());
    std::fputs(texts.empty() ? "]" : "\n      ]", out_);
  }

  FILE* out_;
  int written_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace

std::unique_ptr<Writer> MakeJsonWriter(FILE* out) { return std::make_unique<JsonWriter>(out); }

}  // namespace table
