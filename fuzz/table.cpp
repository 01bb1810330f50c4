// What a user of tarvelin-table depends on, on arbitrary bytes read as an
// ENSDF file (as --ensdf --to-nuclide reads it). Checked per input:
//
//   - the stream reader (blocks of 64 KB, its own logic for lines longer
//     than a block) gives what the reader of text in memory gives: data
//     sets, titles, notes, warnings and every row to the bit, on the input
//     as it is and padded so that a block boundary falls inside it;
//   - the CSV output parses strictly (RFC 4180) and the JSON output strictly
//     (its grammar, valid UTF-8), and both give back the calculated doubles
//     to the bit, with the identity of each case;
//   - the classic nuclide file of each case (--to-nuclide), read by the
//     classic program's readers and calculated, gives the same inputs and
//     results and the same classic uncertainties to the bit;
//   - every plausibility warning the classic reader gives of that file is
//     one of the ensdf-implausible warnings of its data set.
//
// An input that begins with the byte 0xFF is no ENSDF text but the recipe
// of a data set (StructuredSet): a few E and G records with capture
// fractions, IE/IB/TI, NB/BR and K/T, L/T, whose rows are compared with the
// reading rules of the manual as restated here, and which then goes through
// every check above as well.
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "core.h"
#include "ensdf.h"
#include "input.h"
#include "quantities.h"
#include "quantity_list.h"
#include "runner.h"
#include "warnings.h"
#include "writers.h"

namespace {

const char kName[] = "fuzz.ens";
constexpr std::size_t kBlock = 65536;  // the stream reader's block
constexpr std::size_t kMaxCases = 8;   // cases of one input calculated and written

// The same double, bit for bit; any NaN is the same as any other (a CSV or
// JSON text keeps no NaN's sign or payload).
bool Same(double a, double b)
{
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------------------
// The stream reader against the text reader.

struct Memory {
  const std::string* bytes;
  std::size_t at;
};

ssize_t ReadMemory(void* cookie, char* buffer, std::size_t size)
{
  Memory* m = static_cast<Memory*>(cookie);
  std::size_t n = std::min(size, m->bytes->size() - m->at);
  std::memcpy(buffer, m->bytes->data() + m->at, n);
  m->at += n;
  return static_cast<ssize_t>(n);
}

// The stream reader on `bytes`, as the program reads a file: the one place
// that knows how ReadEnsdf hands its data sets over.
EnsdfFile StreamRead(const std::string& bytes)
{
  Memory memory = {&bytes, 0};
  cookie_io_functions_t io = {ReadMemory, nullptr, nullptr, nullptr};
  FILE* stream = fopencookie(&memory, "r", io);
  if (stream == nullptr)
    std::abort();
  EnsdfFile file = ReadEnsdf(stream, kName);
  std::fclose(stream);
  return file;
}

std::string Where(const EnsdfDataSet& set)
{
  return "data set of line " + std::to_string(set.line);
}

void SameWarnings(const std::vector<EnsdfWarning>& a, const std::vector<EnsdfWarning>& b,
                  const std::string& where)
{
  Check(a.size() == b.size(), "stream: count of warnings", where);
  for (std::size_t i = 0; i < a.size(); ++i)
    Check(a[i] == b[i], "stream: warning", where + ": " + a[i].text + " | " + b[i].text);
}

void SameSet(const EnsdfDataSet& a, const EnsdfDataSet& b)
{
  const std::string where = Where(b);
  Check(a.file == b.file && a.line == b.line && a.title == b.title, "stream: data set", where);
  Check(a.parent == b.parent && a.parentZ == b.parentZ && a.daughter == b.daughter && a.Z == b.Z,
        "stream: nuclides", where);
  Check(a.notes == b.notes && a.normalisation == b.normalisation, "stream: notes", where);
  Check(a.relative == b.relative && a.refusal == b.refusal, "stream: refusal", where);
  SameWarnings(a.warnings, b.warnings, where);
  Check(a.branches.size() == b.branches.size() && a.gammas.size() == b.gammas.size(),
        "stream: rows", where);
  for (std::size_t i = 0; i < a.branches.size(); ++i) {
    const EnsdfBranch& x = a.branches[i];
    const EnsdfBranch& y = b.branches[i];
#define TARVELIN_SAME(name) \
  Check(Same(x.name, y.name) && Same(x.u##name, y.u##name), "stream: branch " #name, where);
    TARVELIN_BRANCH_COLUMNS(TARVELIN_SAME)
    Check(x.line == y.line && x.level == y.level &&
              EnsdfTextOf(a, x.origin) == EnsdfTextOf(b, y.origin),
          "stream: branch", where);
  }
  for (std::size_t i = 0; i < a.gammas.size(); ++i) {
    const EnsdfGamma& x = a.gammas[i];
    const EnsdfGamma& y = b.gammas[i];
    TARVELIN_GAMMA_COLUMNS(TARVELIN_SAME)
#undef TARVELIN_SAME
    Check(x.line == y.line && x.multipolarity == y.multipolarity &&
              EnsdfTextOf(a, x.origin) == EnsdfTextOf(b, y.origin),
          "stream: transition", where);
  }
}

void CompareReaders(const std::string& bytes)
{
  const EnsdfFile text = ReadEnsdfText(bytes.data(), bytes.size(), kName);
  const EnsdfFile stream = StreamRead(bytes);
  SameWarnings(stream.warnings, text.warnings, "file");
  Check(stream.dataSets.size() == text.dataSets.size(), "stream: count of data sets");
  for (std::size_t i = 0; i < text.dataSets.size(); ++i)
    SameSet(stream.dataSets[i], text.dataSets[i]);
}

std::uint32_t Hash(const std::string& bytes)
{
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes)
    h = (h ^ c) * 16777619u;
  return h;
}

// `bytes` behind a filler that puts the first block boundary at a place in
// them chosen by their hash: blank lines, one long line (longer than a
// block, too), or the bytes themselves repeated.
std::string Padded(const std::string& bytes)
{
  const std::uint32_t h = Hash(bytes);
  const std::size_t into = (h >> 4) % (std::min(bytes.size(), kBlock - 2) + 1);
  std::string out;
  switch (h % 4) {
    case 0:  // blank lines of 1 KB, the last one shorter
      for (std::size_t left = kBlock - into; left > 0;) {
        const std::size_t line = std::min<std::size_t>(left, 1024);
        out.append(line - 1, ' ');
        out += '\n';
        left -= line;
      }
      break;
    case 1:  // one line ending just before the boundary or beyond it
      out.assign(kBlock - into - 1, (h & 0x100) != 0 ? ' ' : 'X');
      out += '\n';
      break;
    case 2:  // a line of more than a block, its head a card of the bytes
      out = bytes.substr(0, bytes.find('\n'));
      out.resize(kBlock + into + 7, (h & 0x100) != 0 ? ' ' : '7');
      out += '\n';
      break;
    default:
      if (bytes.empty())
        return bytes;
      while (out.size() < kBlock + bytes.size())
        out += bytes;
      return out;
  }
  return out + bytes;
}

// ---------------------------------------------------------------------------
// Strict parses of the CSV and JSON outputs.

// RFC 4180: records of fields separated by commas, each field bare (no
// quote, CR or LF) or quoted with inner quotes doubled; lines end in LF
// (the program's) and the last one too.
std::vector<std::vector<std::string>> ParseCsv(const std::string& t)
{
  std::vector<std::vector<std::string>> rows;
  std::size_t i = 0;
  while (i < t.size()) {
    std::vector<std::string> row;
    for (;;) {
      std::string field;
      if (i < t.size() && t[i] == '"') {
        for (++i;; ++i) {
          Check(i < t.size(), "csv: quoted field not closed");
          if (t[i] == '"') {
            if (i + 1 < t.size() && t[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          field += t[i];
        }
      } else {
        while (i < t.size() && t[i] != ',' && t[i] != '\n') {
          Check(t[i] != '"' && t[i] != '\r', "csv: quote or CR in a bare field", t.substr(i, 40));
          field += t[i++];
        }
      }
      row.push_back(field);
      Check(i < t.size(), "csv: record without its line end");
      if (t[i] == ',') {
        ++i;
        continue;
      }
      Check(t[i] == '\n', "csv: stray character after a field", t.substr(i, 40));
      ++i;
      break;
    }
    rows.push_back(row);
  }
  return rows;
}

struct Json {
  enum Type { Null, Bool, Number, String, Array, Object } type = Null;
  std::string text;  // a number's text, a string's value
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json& operator[](const char* key) const
  {
    for (const auto& m : members)
      if (m.first == key)
        return m.second;
    Fail("json: member missing", key);
  }
};

class JsonParser {
 public:
  explicit JsonParser(const std::string& t) : t_(t) {}

  Json Document()
  {
    Json v = Value();
    Blank();
    Check(at_ == t_.size(), "json: text after the document");
    return v;
  }

 private:
  void Blank()
  {
    while (at_ < t_.size() &&
           (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\t' || t_[at_] == '\r'))
      ++at_;
  }
  char Peek() { return at_ < t_.size() ? t_[at_] : '\0'; }
  void Expect(char c)
  {
    Blank();
    Check(Peek() == c, "json: expected", std::string(1, c) + " at " + t_.substr(at_, 40));
    ++at_;
  }
  bool Word(const char* w)
  {
    std::size_t n = std::strlen(w);
    if (t_.compare(at_, n, w) != 0)
      return false;
    at_ += n;
    return true;
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  Json Value()
  {
    Blank();
    Json v;
    const char c = Peek();
    if (c == '{') {
      v.type = Json::Object;
      ++at_;
      Blank();
      if (Peek() == '}') {
        ++at_;
        return v;
      }
      for (;;) {
        Blank();
        Check(Peek() == '"', "json: member name", t_.substr(at_, 40));
        std::string key = StringValue();
        Expect(':');
        v.members.emplace_back(key, Value());
        Blank();
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.type = Json::Array;
      ++at_;
      Blank();
      if (Peek() == ']') {
        ++at_;
        return v;
      }
      for (;;) {
        v.items.push_back(Value());
        Blank();
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.type = Json::String;
      v.text = StringValue();
      return v;
    }
    if (Word("null"))
      return v;
    if (Word("true") || Word("false")) {
      v.type = Json::Bool;
      return v;
    }
    v.type = Json::Number;
    const std::size_t start = at_;
    if (Peek() == '-')
      ++at_;
    Check(Digit(Peek()), "json: not a value", t_.substr(start, 40));
    if (Peek() == '0')
      ++at_;
    else
      while (Digit(Peek()))
        ++at_;
    if (Peek() == '.') {
      ++at_;
      Check(Digit(Peek()), "json: fraction without digits", t_.substr(start, 40));
      while (Digit(Peek()))
        ++at_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-')
        ++at_;
      Check(Digit(Peek()), "json: exponent without digits", t_.substr(start, 40));
      while (Digit(Peek()))
        ++at_;
    }
    v.text = t_.substr(start, at_ - start);
    return v;
  }

  unsigned Hex4()
  {
    unsigned u = 0;
    for (int k = 0; k < 4; ++k, ++at_) {
      const char h = Peek();
      Check(std::strchr("0123456789abcdefABCDEF", h) != nullptr && h != '\0', "json: \\u escape");
      u = u * 16 + static_cast<unsigned>(Digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
    }
    return u;
  }

  static void Utf8(std::string& out, unsigned cp)
  {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A string literal: no raw control character, valid escapes (surrogates
  // in pairs), the rest well-formed UTF-8 (RFC 3629).
  std::string StringValue()
  {
    ++at_;  // the opening quote
    std::string out;
    for (;;) {
      Check(at_ < t_.size(), "json: string not closed");
      const unsigned char c = static_cast<unsigned char>(t_[at_]);
      if (c == '"') {
        ++at_;
        return out;
      }
      Check(c >= 0x20, "json: raw control character in a string");
      if (c == '\\') {
        ++at_;
        const char e = Peek();
        ++at_;
        const char* simple = std::strchr("\"\\/bfnrt", e);
        Check(e != '\0' && (simple != nullptr || e == 'u'), "json: escape");
        if (e != 'u') {
          out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
          continue;
        }
        unsigned cp = Hex4();
        if (cp >= 0xD800 && cp < 0xDC00) {
          Check(Word("\\u"), "json: lone high surrogate");
          const unsigned low = Hex4();
          Check(low >= 0xDC00 && low < 0xE000, "json: high surrogate without low");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else {
          Check(cp < 0xDC00 || cp >= 0xE000, "json: lone low surrogate");
        }
        Utf8(out, cp);
        continue;
      }
      const std::size_t n = Utf8Length(t_, at_);
      Check(n > 0, "json: string not UTF-8", t_.substr(at_, 20));
      out.append(t_, at_, n);
      at_ += n;
    }
  }

 public:
  // The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no
  // overlong form, no surrogate, nothing beyond U+10FFFF), 0 where none.
  static std::size_t Utf8Length(const std::string& t, std::size_t at)
  {
    auto b = [&](std::size_t k) {
      return at + k < t.size() ? static_cast<unsigned char>(t[at + k]) : 0u;
    };
    auto tail = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
    const unsigned c = b(0);
    if (c < 0x80)
      return at < t.size() ? 1 : 0;
    if (c >= 0xC2 && c <= 0xDF)
      return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return b(1) >= lo && b(1) <= hi && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return b(1) >= lo && b(1) <= hi && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
  }

 private:
  const std::string& t_;
  std::size_t at_ = 0;
};

bool ValidUtf8(const std::string& t)
{
  for (std::size_t at = 0; at < t.size();) {
    const std::size_t n = JsonParser::Utf8Length(t, at);
    if (n == 0)
      return false;
    at += n;
  }
  return true;
}

// A CSV number field: the whole field one number, the double given.
void CsvNumber(const std::string& field, double expected, const char* what)
{
  char* end = nullptr;
  const double v = std::strtod(field.c_str(), &end);
  Check(!field.empty() && *end == '\0', "csv: not a number", std::string(what) + " " + field);
  Check(Same(v, expected), "csv: number does not read back", std::string(what) + " " + field);
}

// A JSON number, or null where the double is not finite.
void JsonNumber(const Json& j, double expected, const char* what)
{
  if (!std::isfinite(expected)) {
    Check(j.type == Json::Null, "json: a non-finite value not null", what);
    return;
  }
  Check(j.type == Json::Number, "json: not a number", what);
  Check(Same(std::strtod(j.text.c_str(), nullptr), expected), "json: number does not read back",
        std::string(what) + " " + j.text);
}

std::string WriteWith(table::Format format, const table::Batch& batch,
                      const std::vector<table::Case>& cases)
{
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (out == nullptr)
    std::abort();
  std::unique_ptr<table::Writer> writer = table::MakeWriter(format, out);
  writer->Begin(batch);
  for (const table::Case& c : cases)
    writer->Write(c);
  writer->End();
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

void CheckCsv(const table::Batch& batch, const std::vector<table::Case>& cases)
{
  const QuantitySpan results = table::Results();
  const auto rows = ParseCsv(WriteWith(table::Format::Csv, batch, cases));
  Check(rows.size() == 1 + cases.size() * results.size(), "csv: count of rows");
  const std::size_t columns = rows[0].size();
  Check(columns == 17 && rows[0][8] == "value" && rows[0][10] == "uncertainty_classic",
        "csv: header");
  std::size_t k = 1;
  for (const table::Case& c : cases) {
    const Quantities& q = *c.q;
    for (std::size_t i = 0; i < results.size(); ++i, ++k) {
      const std::vector<std::string>& row = rows[k];
      const table::Result& r = results[i];
      Check(row.size() == columns, "csv: fields in a row");
      Check(row[0] == c.source && row[1] == std::to_string(c.index) && row[2] == r.name &&
                row[3] == c.parent && row[4] == c.daughter && row[5] == std::to_string(q.Z) &&
                row[6] == c.mode && row[7] == c.title,
            "csv: identity of a row", row[2]);
      CsvNumber(row[8], q.*r.value, r.name);
      CsvNumber(row[9], q.*r.uncertainty, r.name);
      CsvNumber(row[10], q.*r.uncertainty, r.name);
      const table::Energy& e = c.energies[i];
      if (e.known && e.hasMean)
        CsvNumber(row[12], e.mean, "energy");
      else
        Check(row[12].empty(), "csv: an energy where none is known");
      if (e.known) {
        CsvNumber(row[13], e.low, "energy_low");
        CsvNumber(row[14], e.high, "energy_high");
      }
    }
  }
}

void CheckJson(const table::Batch& batch, const std::vector<table::Case>& cases)
{
  const std::string text = WriteWith(table::Format::Json, batch, cases);
  const Json root = JsonParser(text).Document();
  const Json& nuclides = root["nuclides"];
  Check(nuclides.items.size() == cases.size(), "json: count of nuclides");
  const QuantitySpan results = table::Results();
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const table::Case& c = cases[n];
    const Quantities& q = *c.q;
    const Json& o = nuclides.items[n];
    if (ValidUtf8(c.title))
      Check(o["title"].text == c.title && o["nuclide"].text == c.name, "json: title", c.title);
    Check(o["warnings"].items.size() == c.warnings.size(), "json: count of warnings");
    for (std::size_t w = 0; w < c.warnings.size(); ++w)
      if (ValidUtf8(c.warnings[w]))
        Check(o["warnings"].items[w].text == c.warnings[w], "json: warning", c.warnings[w]);
    const Json& branches = o["inputs"]["branches"];
    Check(branches.items.size() == static_cast<std::size_t>(q.NumEC), "json: branches");
    for (int i = 0; i < q.NumEC; ++i) {
      const Json& row = branches.items[static_cast<std::size_t>(i)];
#define TARVELIN_JSON(name)                          \
  JsonNumber(row[#name]["value"], q.name[i], #name); \
  JsonNumber(row[#name]["uncertainty"], q.u##name[i], #name);
      TARVELIN_BRANCH_COLUMNS(TARVELIN_JSON)
    }
    const Json& gammas = o["inputs"]["transitions"];
    Check(gammas.items.size() == static_cast<std::size_t>(q.NumGamma), "json: transitions");
    for (int i = 0; i < q.NumGamma; ++i) {
      const Json& row = gammas.items[static_cast<std::size_t>(i)];
      TARVELIN_GAMMA_COLUMNS(TARVELIN_JSON)
#undef TARVELIN_JSON
    }
    const Json& got = o["results"];
    Check(got.members.size() == results.size(), "json: count of results");
    for (std::size_t i = 0; i < results.size(); ++i) {
      const table::Result& r = results[i];
      const Json& one = got[r.name];
      JsonNumber(one["value"], q.*r.value, r.name);
      JsonNumber(one["uncertainty"], q.*r.uncertainty, r.name);
      JsonNumber(one["uncertainty_classic"], q.*r.uncertainty, r.name);
    }
  }
}

// ---------------------------------------------------------------------------
// The classic program on the nuclide file of a case.

std::string shellText;  // TARVELIN.101, read once
Quantities classic{};   // static: some 50 KB

bool IsPlausibility(const char* kind)
{
  static const char* const kKinds[] = {"range",   "negative", "sum",
                                       "pec-sum", "no-data",  "no-branch"};
  for (const char* k : kKinds)
    if (std::strcmp(kind, k) == 0)
      return true;
  return false;
}

void Gather(void* into, const char* kind, long, const char* text)
{
  if (IsPlausibility(kind))
    static_cast<std::vector<std::string>*>(into)->push_back(text);
}

void ReadText(void (*reader)(WarnSink*, Quantities&, FILE*, const char*, char*, int),
              WarnSink* sink, const std::string& text, const char* name)
{
  std::string copy = text;
  Memory memory = {&copy, 0};
  cookie_io_functions_t io = {ReadMemory, nullptr, nullptr, nullptr};
  FILE* stream = fopencookie(&memory, "r", io);
  if (stream == nullptr)
    std::abort();
  char line[kLineSize];
  reader(sink, classic, stream, name, line, kLineSize);
  std::fclose(stream);
}

// The data set a case was made of: its first note names the line.
const EnsdfDataSet* SetOfCase(const EnsdfFile& file, const table::Case& c)
{
  Check(!c.notes.empty(), "case without notes");
  const long line = std::atol(c.notes[0].c_str() + std::strlen("ENSDF data set of line "));
  for (const EnsdfDataSet& set : file.dataSets)
    if (set.line == line)
      return &set;
  Fail("no data set of the case", c.notes[0]);
}

// The card and field that tarvelin-table names for the quantity a classic
// plausibility warning is about; "" for a warning of the whole file.
std::string FieldTag(const std::string& text)
{
  static const struct {
    const char* quantity;
    const char* tag;
  } kTags[] = {
      {"pEC ", "(E record, IE)"},   {"pK + ", "(E record, CK, CL)"}, {"pK ", "(E record, CK)"},
      {"pL", "(E record, CL)"},     {"pGamma ", "(G record, RI)"},   {"AlphaK ", "(G record, KC)"},
      {"AlphaL", "(G record, LC)"}, {"the pEC ", "(N record)"},
  };
  for (const auto& t : kTags)
    if (text.compare(0, std::strlen(t.quantity), t.quantity) == 0)
      return t.tag;
  return "";
}

void CheckClassic(const table::Case& c, const EnsdfDataSet& set)
{
  if (!c.nuclideFileError.empty())
    return;
  Check(!c.nuclideFileText.empty(), "no nuclide file and no reason");
  classic = Quantities{};
  std::vector<std::string> plausibility;
  WarnSink sink;
  sink.record = Gather;
  sink.recordContext = &plausibility;
  ReadText(ReadNuclideFile, &sink, c.nuclideFileText, "written.dat");
  WarnSink quiet;
  quiet.record = [](void*, const char*, long, const char*) {};
  ReadText(ReadShellFile, &quiet, shellText, "TARVELIN.101");
  Calculate(classic);
  const Quantities& q = *c.q;
  Check(classic.Z == q.Z && classic.NumEC == q.NumEC && classic.NumGamma == q.NumGamma,
        "classic: counts");
#define TARVELIN_SAME(name)                                                           \
  Check(Same(classic.name[i], q.name[i]) && Same(classic.u##name[i], q.u##name[i]) && \
            classic.u##name[i] == q.u##name[i],                                       \
        "classic: input " #name);
  for (int i = 0; i < q.NumEC; ++i) {
    TARVELIN_BRANCH_COLUMNS(TARVELIN_SAME)
  }
  for (int i = 0; i < q.NumGamma; ++i) {
    TARVELIN_GAMMA_COLUMNS(TARVELIN_SAME)
  }
#undef TARVELIN_SAME
  for (const table::Result& r : table::Results())
    Check(Same(classic.*r.value, q.*r.value) && Same(classic.*r.uncertainty, q.*r.uncertainty),
          "classic: result", r.name);
  // Every plausibility warning of the classic reader is one of the data
  // set's own, which names the card and field it came from and says it in
  // the words of those fields: matched one to one by that card and field.
  std::vector<bool> used(set.warnings.size(), false);
  for (const std::string& text : plausibility) {
    const std::string tag = FieldTag(text);
    // A sum of the branches above the whole is the data set's own warning
    // of its kind, said of the intensities as the records give them.
    const bool branchSum = text.find("EC branches add up to") != std::string::npos;
    bool found = false;
    for (std::size_t k = 0; k < set.warnings.size() && !found; ++k) {
      const EnsdfWarning& w = set.warnings[k];
      if (used[k] || w.kind != (branchSum ? "ensdf-branch-sum" : "ensdf-implausible"))
        continue;
      const bool same = branchSum     ? true
                        : tag.empty() ? w.text.find(text) != std::string::npos ||
                                            w.text.find("every result is 0") != std::string::npos
                                      : w.text.find(tag) != std::string::npos;
      if (same)
        used[k] = found = true;
    }
    Check(found, "classic warning without an ensdf-implausible one", text);
  }
}

// ---------------------------------------------------------------------------
// tarvelin-table on the bytes as a file.

table::AtomicData& Atomic()
{
  static table::AtomicData* atomic = [] {
    auto* a = new table::AtomicData;
    std::string error;
    std::vector<std::string> problems;
    if (!a->LoadShellData(TARVELIN_DATA_DIR "/TARVELIN.101", error) ||
        !a->LoadLineEnergies(TARVELIN_DATA_DIR "/TARVELIN.LIN", problems))
      Fail("cannot read the shipped data", error);
    FILE* in = std::fopen(TARVELIN_DATA_DIR "/TARVELIN.101", "rb");
    char buffer[4096];
    for (std::size_t n; in != nullptr && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      shellText.append(buffer, n);
    if (in != nullptr)
      std::fclose(in);
    table::BatchWarnings().stream = nullptr;  // the warnings are checked, not shown
    return a;
  }();
  return *atomic;
}

void RunTable(const std::string& bytes, bool relative)
{
  table::AtomicData& atomic = Atomic();
  static const std::string path = "/tmp/fuzz_table." + std::to_string(getpid()) + ".ens";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr)
    std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  table::SetEnsdf(true, true);
  table::SetEnsdfRelative(relative);
  std::vector<table::Case> cases;
  std::string error;
  // The data set of a case lives only while the case is handed on: filled
  // then, the case keeps its inputs.
  const bool read = table::ReadCases(
      path,
      [&](table::Case& c) {
        if (cases.size() >= kMaxCases)
          return;
        table::Prepare(c);
        c.fill = nullptr;
        cases.push_back(std::move(c));
      },
      error);
  Check(read || (cases.empty() && !error.empty()), "input: failed without a reason");
  const EnsdfFile file = ReadEnsdfText(bytes.data(), bytes.size(), path);
  for (table::Case& c : cases) {
    Check(atomic.Run(c, error), "run", error);
    CheckClassic(c, *SetOfCase(file, c));
  }
  table::Batch batch;
  batch.shellData = atomic.ShellDataPath();
  batch.lineEnergies = TARVELIN_DATA_DIR "/TARVELIN.LIN";
  CheckCsv(batch, cases);
  CheckJson(batch, cases);
}

// ---------------------------------------------------------------------------
// Data sets made from the bytes, against the reading rules restated.

struct Recipe {
  const std::uint8_t* data;
  std::size_t size, at;
  unsigned Next() { return at < size ? data[at++] : 0; }
};

// A number with its uncertainty as a data set writes them: `digits`
// significant digits or fewer and `decimals` places ("0.8853", "16").
struct Field {
  std::string text, unc;
  double v = 0, u = 0;
};

Field Decimal(unsigned mantissa, int decimals, unsigned uncDigits)
{
  Field f;
  char buffer[64];
  unsigned scale = 1;
  for (int k = 0; k < decimals; ++k)
    scale *= 10;
  if (decimals == 0)
    std::snprintf(buffer, sizeof buffer, "%u", mantissa);
  else
    std::snprintf(buffer, sizeof buffer, "%u.%0*u", mantissa / scale, decimals, mantissa % scale);
  f.text = buffer;
  f.v = std::strtod(buffer, nullptr);
  std::snprintf(buffer, sizeof buffer, "%u", uncDigits);
  f.unc = buffer;
  f.u = uncDigits / static_cast<double>(scale);
  return f;
}

// An 80-column card with fields at their 1-based columns.
struct CardText {
  std::string text = std::string(80, ' ');
  void Put(int column, const std::string& s) { text.replace(column - 1, s.size(), s); }
};

std::string Nucid(int mass, int z)
{
  std::string symbol = EnsdfElementSymbol(z);
  for (char& ch : symbol)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d%-2s", mass, symbol.c_str());
  return buffer;
}

struct Branch {
  bool hasIE, hasIB, hasTI, hasCL, hasCM;
  bool plus;  // the outer shells as CM+ (a complete set)
  Field ie, ib, ti, ck, cl, cm;
};

struct Gamma {
  Field ri, cc, kt, lt;
  bool hasCC;
};

struct Built {
  std::string text;
  int parentZ = 0;
  bool hasBR = false, hasNB = false, hasNR = false;
  Field br, nb, nr;
  std::vector<Branch> branches;
  std::vector<Gamma> gammas;
};

// A capture fraction near `target` times `share`, moved by the recipe.
Field Fraction(Recipe& r, double target, double share)
{
  const double wobble = 1 + (static_cast<int>(r.Next() % 41) - 20) * 0.002 * (r.Next() % 4);
  long m = std::lround(target * share * wobble * 1e5);
  m = std::max(1L, std::min(m, 99999L));
  return Decimal(static_cast<unsigned>(m), 5, 1 + r.Next() % 30);
}

Built StructuredSet(Recipe& r)
{
  Built b;
  const int z = 6 + static_cast<int>(r.Next() % 92);
  const int mass = 2 * z + static_cast<int>(r.Next() % 40);
  b.parentZ = z + 1;
  const std::string daughter = Nucid(mass, z);
  const std::string parent = Nucid(mass, z + 1);
  std::string out;
  auto Emit = [&](const CardText& c) { out += c.text + "\n"; };
  CardText id;
  id.Put(1, daughter);
  id.Put(10, parent.substr(parent.find_first_not_of(' ')) + " EC DECAY");
  Emit(id);
  CardText p;
  p.Put(1, parent);
  p.Put(8, "P");
  p.Put(10, "0.0");
  p.Put(40, "1.0 Y");
  Emit(p);
  const unsigned norm = r.Next();
  b.hasNR = (norm & 1) != 0;
  b.hasBR = (norm & 2) != 0;
  b.hasNB = (norm & 4) != 0;
  b.nr = Decimal(500 + r.Next() * 2, 3, 1 + r.Next() % 9);
  b.br = Decimal(200 + r.Next() * 3, 3, 1 + r.Next() % 9);
  b.nb = Decimal(500 + r.Next() * 2, 3, 1 + r.Next() % 9);
  CardText n;
  n.Put(1, daughter);
  n.Put(8, "N");
  if (b.hasNR)
    n.Put(10, b.nr.text), n.Put(20, b.nr.unc);
  if (b.hasBR)
    n.Put(32, b.br.text), n.Put(40, b.br.unc);
  if (b.hasNB)
    n.Put(42, b.nb.text), n.Put(50, b.nb.unc);
  Emit(n);
  const int branches = 1 + static_cast<int>(r.Next() % 3);
  const int gammas = static_cast<int>(r.Next() % 3);
  for (int i = 0; i < branches; ++i) {
    CardText level;
    level.Put(1, daughter);
    level.Put(8, "L");
    level.Put(10, std::to_string(100 * i) + ".0");
    Emit(level);
    Branch e{};
    const unsigned how = r.Next();
    e.hasIB = (how & 1) != 0;
    e.hasTI = (how & 2) != 0 && e.hasIB;  // TI with IB, IE blank
    e.hasIE = !e.hasTI;
    e.hasCL = (how & 4) != 0;
    e.hasCM = e.hasCL && (how & 8) != 0;
    e.plus = e.hasCM && (how & 16) != 0;
    const unsigned scale = (how & 32) != 0 ? 50 : 1;  // near 100 per decay, or small
    const unsigned ieTenths = 1 + r.Next() * scale / 4 + r.Next();
    const unsigned ibTenths = 1 + r.Next() * scale / 4 + r.Next() % 16;
    e.ie = Decimal(ieTenths, 1, 1 + r.Next() % 20);
    e.ib = Decimal(ibTenths, 1, 1 + r.Next() % 20);
    e.ti = Decimal(ieTenths + ibTenths, 1, 1 + r.Next() % 20);
    const double ieValue = e.hasTI ? e.ti.v - e.ib.v : e.ie.v;
    const double rr = e.hasIB ? ieValue / (ieValue + e.ib.v) : 1;
    const double target = (r.Next() & 1) != 0 ? rr : 1;  // per EC+beta+ or per EC
    const double ck = 0.6 + (r.Next() % 64) * 0.005;
    const double cm = e.hasCM ? 0.01 + (r.Next() % 16) * 0.002 : 0;
    e.ck = Fraction(r, target, ck);
    e.cl = Fraction(r, target, e.hasCL ? 1 - ck - cm : 0.05);
    e.cm = Fraction(r, target, cm > 0 ? cm : 0.01);
    CardText ec;
    ec.Put(1, daughter);
    ec.Put(8, "E");
    if (e.hasIB)
      ec.Put(22, e.ib.text), ec.Put(30, e.ib.unc);
    if (e.hasIE)
      ec.Put(32, e.ie.text), ec.Put(40, e.ie.unc);
    if (e.hasTI)
      ec.Put(65, e.ti.text), ec.Put(75, e.ti.unc);
    Emit(ec);
    std::string fractions = "CK=" + e.ck.text + " " + e.ck.unc;
    if (e.hasCL)
      fractions += "$CL=" + e.cl.text + " " + e.cl.unc;
    if (e.hasCM)
      fractions += std::string(e.plus ? "$CM+=" : "$CM=") + e.cm.text + " " + e.cm.unc;
    CardText cont;
    cont.Put(1, daughter);
    cont.Put(6, "2");
    cont.Put(8, "E");
    cont.Put(10, fractions);
    Emit(cont);
    b.branches.push_back(e);
  }
  for (int j = 0; j < gammas; ++j) {
    Gamma g{};
    g.ri = Decimal(1 + r.Next() * 7, 1, 1 + r.Next() % 20);
    g.hasCC = (r.Next() & 1) != 0;
    g.cc = Decimal(1 + r.Next() * 13, 3, 1 + r.Next() % 20);
    g.kt = Decimal(500 + r.Next(), 3, 1 + r.Next() % 9);
    g.lt = Decimal(10 + r.Next() % 200, 3, 1 + r.Next() % 9);
    CardText gc;
    gc.Put(1, daughter);
    gc.Put(8, "G");
    gc.Put(10, std::to_string(50 + 30 * j) + ".5");
    gc.Put(20, "3");
    gc.Put(22, g.ri.text);
    gc.Put(30, g.ri.unc);
    gc.Put(32, "M1");
    if (g.hasCC)
      gc.Put(56, g.cc.text), gc.Put(63, g.cc.unc);
    Emit(gc);
    CardText cont;
    cont.Put(1, daughter);
    cont.Put(6, "2");
    cont.Put(8, "G");
    cont.Put(10, "K/T=" + g.kt.text + " " + g.kt.unc + "$L/T=" + g.lt.text + " " + g.lt.unc);
    Emit(cont);
    b.gammas.push_back(g);
  }
  out += std::string(80, ' ') + "\n";
  b.text = out;
  return b;
}

bool Near(double got, double expected)
{
  return std::fabs(got - expected) <= 1e-9 * std::fabs(expected) + 1e-300;
}

// How a capture fraction of a branch is divided (1: not), restated from
// the manual; 0 where the case lies too near a border between two rules to
// tell which one the reader's rounding takes.
double CaptureDivisor(const Branch& e)
{
  const double ie = e.hasTI ? e.ti.v - e.ib.v : e.ie.v;
  if (!e.hasIB || !(e.ib.v > 0))
    return 1;
  const double total = ie + e.ib.v;
  const double r = ie / total;
  const double uie = e.hasTI ? std::hypot(e.ti.u, e.ib.u) : e.ie.u;
  const double ur = std::hypot(e.ib.v * uie, ie * e.ib.u) / (total * total);
  double s = e.ck.v, us2 = e.ck.u * e.ck.u;
  if (e.hasCL)
    s += e.cl.v, us2 += e.cl.u * e.cl.u;
  if (e.hasCM)
    s += e.cm.v, us2 += e.cm.u * e.cm.u;
  const double us = std::sqrt(us2);
  const double limitR = std::max(3 * std::hypot(us, ur), 0.001 * r);
  auto Clear = [](double distance, double limit) {
    return std::fabs(distance - limit) > 0.3 * limit;
  };
  if (e.plus) {
    const double limit1 = std::max(3 * us, 0.001);
    if (!Clear(std::fabs(s - r), limitR) || !Clear(std::fabs(s - 1), limit1))
      return 0;
    return std::fabs(s - r) <= limitR ? s : 1;
  }
  if (!Clear(s - r, limitR))
    return 0;
  return s <= r + limitR ? r : 1;
}

void CheckRules(const Built& b)
{
  const EnsdfFile file = ReadEnsdfText(b.text.data(), b.text.size(), kName);
  Check(file.dataSets.size() == 1, "rules: one data set", b.text);
  const EnsdfDataSet& set = file.dataSets[0];
  Check(set.branches.size() == b.branches.size() && set.gammas.size() == b.gammas.size(),
        "rules: rows", b.text);
  const double br = b.hasBR ? b.br.v : 1;
  double nb = b.hasNB ? b.nb.v : 1;
  if (!b.hasNB && b.hasBR && br != 1) {
    // The branch sum, TI or IE + IB, nearer 100 BR than 100: per decay of
    // the parent, NB = 1/BR.
    double sum = 0;
    for (const Branch& e : b.branches)
      sum += e.hasTI ? e.ti.v : e.ie.v + (e.hasIB ? e.ib.v : 0);
    const double toBR = std::fabs(sum - 100 * br), to100 = std::fabs(sum - 100);
    if (std::fabs(toBR - to100) < 1e-6 * sum)
      return;  // halfway: either is the rule's
    nb = toBR < to100 ? 1 / br : 1;
  }
  for (std::size_t i = 0; i < b.branches.size(); ++i) {
    const Branch& e = b.branches[i];
    const EnsdfBranch& row = set.branches[i];
    const double ie = e.hasTI ? e.ti.v - e.ib.v : e.ie.v;
    Check(Near(row.pEC, ie * nb * br / 100), "rules: pEC = IE x NB x BR / 100", b.text);
    const double divisor = CaptureDivisor(e);
    if (divisor == 0)
      continue;
    Check(Near(row.pK, e.ck.v / divisor), "rules: pK = CK, or CK / r or S", b.text);
    const double cl = e.hasCL ? e.cl.v / divisor : 0;
    Check(Near(row.pL1 + row.pL2 + row.pL3, cl) && row.pL3 == 0, "rules: pL = CL", b.text);
  }
  const double nr = b.hasNR ? b.nr.v : 1;
  for (std::size_t j = 0; j < b.gammas.size(); ++j) {
    const Gamma& g = b.gammas[j];
    const EnsdfGamma& row = set.gammas[j];
    Check(Near(row.pGamma, g.ri.v * nr * br / 100), "rules: pGamma = RI x NR x BR / 100", b.text);
    const double cc = g.hasCC ? g.cc.v : 0;  // a share without CC: no coefficient
    Check(Near(row.AlphaK, g.kt.v * cc), "rules: alpha_K = K/T x CC", b.text);
    Check(Near(row.AlphaL1 + row.AlphaL2 + row.AlphaL3, g.lt.v * cc), "rules: alpha_L = L/T x CC",
          b.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string bytes;
  bool relative = size > 0 && (data[size - 1] & 1) != 0;
  if (size > 0 && data[0] == 0xFF) {
    Recipe recipe = {data + 1, size - 1, 0};
    const Built built = StructuredSet(recipe);
    CheckRules(built);
    bytes = built.text;
  } else {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  CompareReaders(bytes);
  CompareReaders(Padded(bytes));
  RunTable(bytes, relative);
  return 0;
}
