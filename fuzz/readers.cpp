// The whole classic run in-process on arbitrary bytes, inputs to report:
// both readers, the calculation, the report, each checked for what must
// hold.
//
// The input is the radionuclide data file, then "\n%%\n", then TARVELIN.101;
// without the mark the same bytes serve as both files. An input that
// begins with "\x01" or "\x02" and one more byte k makes the radionuclide
// data file or TARVELIN.101 fail with a read error after 4 k bytes (those
// two bytes are not part of the files): the run then ends there, as the
// program ends at an input it cannot read.
//
// Checked: the readers keep the counts and the name in their bounds; every
// warning is one whole line of the file it names, at most the cap and its
// count line per file; the report has its fixed number of lines plus one
// per branch and transition and no newline at the end; every number in it
// reads back completely, and as the value and uncertainty it shows within
// the rounding of its last printed digit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "cvt.h"
#include "quantities.h"
#include "readback.h"
#include "warnings.h"

namespace {

// The readers' struct: static, it is some 50 KB.
Quantities q{};

// A file's bytes as a stream that may fail with a read error.
struct Source {
  const std::string* bytes;
  size_t at;
  long failAfter;  // bytes before the read error; negative: none
};

ssize_t ReadSource(void* cookie, char* buffer, size_t size)
{
  Source* s = static_cast<Source*>(cookie);
  size_t left = s->bytes->size() - s->at;
  if (s->failAfter >= 0) {
    if (s->at >= static_cast<size_t>(s->failAfter))
      return -1;
    left = std::min(left, static_cast<size_t>(s->failAfter) - s->at);
  }
  const size_t n = std::min(left, size);
  std::memcpy(buffer, s->bytes->data() + s->at, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

// Runs `reader` on `bytes`; false when the stream reported a read error.
bool ReadAs(WarnSink* sink, void (*reader)(WarnSink*, Quantities&, FILE*, const char*, char*, int),
            const char* name, const std::string& bytes, long failAfter)
{
  Source source = {&bytes, 0, failAfter};
  cookie_io_functions_t io = {ReadSource, nullptr, nullptr, nullptr};
  FILE* stream = fopencookie(&source, "r", io);
  if (stream == nullptr)
    std::abort();
  char line[kLineSize];
  reader(sink, q, stream, name, line, kLineSize);
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  return !failed;
}

// Every warning line names one of the two files; none is empty or broken.
void CheckWarnings(const std::string& text)
{
  int lines[2] = {0, 0};
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos)
      Fail("warning without its newline", text.c_str() + start);
    const std::string line = text.substr(start, end - start);
    if (line.compare(0, 18, "Warning: fuzz.dat:") == 0 ||
        line.compare(0, 23, "Warning: fuzz.dat, line") == 0)
      ++lines[0];
    else if (line.compare(0, 22, "Warning: TARVELIN.101:") == 0 ||
             line.compare(0, 27, "Warning: TARVELIN.101, line") == 0)
      ++lines[1];
    else
      Fail("not a warning line", line.c_str());
    start = end + 1;
  }
  if (lines[0] > kMaxWarnings + 1 || lines[1] > kMaxWarnings + 1)
    Fail("more warnings than the cap", text.c_str());
}

// The pairs of the labelled report lines, in the order of the report.
// The name lists keep their rows: the formatter would fold them one way, then another.
// clang-format off
#define SHELL_ROWS(X)                                                                          \
  X(OmegaK) X(x) X(y) X(r) X(u) X(v) X(OmegaL) X(nKL) X(nKL1) X(nKL2) X(nKL3) X(Omega1)       \
  X(Omega2) X(Omega3) X(f12) X(f13) X(f23) X(rL1M2) X(rL1M3) X(rL1N2) X(rL1N3) X(rL1O23)      \
  X(rL1P23) X(rL2M1) X(rL2M4) X(rL2N1) X(rL2N4) X(rL2O1) X(rL2O4) X(rL2P1) X(rL3M1) X(rL3M4)  \
  X(rL3M5) X(rL3N1) X(rL3N45) X(rL3O1) X(rL3O45) X(rL3P1)
#define RESULT_ROWS(X)                                                                         \
  X(NK) X(pEAK) X(pKLL) X(pKLX) X(pKXY) X(pXK) X(pKAlpha2) X(pKAlpha1) X(pKAlpha) X(pKBeta1)  \
  X(pKBeta2) X(pKBeta) X(NL) X(NL1) X(NL2) X(NL3) X(pEAL) X(pEALmean) X(pEAL1) X(pEAL2)       \
  X(pEAL3) X(pXL) X(pXLmean) X(pXL1) X(pXL2) X(pXL3) X(pXLAlpha) X(pXLBeta) X(pXLGamma)       \
  X(pXLEta) X(pXLl) X(pL1M2) X(pL1M3) X(pL1N2) X(pL1N3) X(pL1O23) X(pL1P23) X(pL2M1) X(pL2M4) \
  X(pL2N1) X(pL2N4) X(pL2O1) X(pL2O4) X(pL2P1) X(pL3M1) X(pL3M4) X(pL3M5) X(pL3N1) X(pL3N45)  \
  X(pL3O1) X(pL3O45) X(pL3P1)
// clang-format on

struct Pair {
  double value, uncertainty;
};

// Every pair the report shows, in its order: the branch and transition
// tables row by row, then the labelled lines.
std::vector<Pair> ReportPairs()
{
  std::vector<Pair> pairs;
#define CELL(name) pairs.push_back({q.name[i], q.u##name[i]});
  for (int i = 0; i < q.NumEC; ++i) {
    TARVELIN_BRANCH_COLUMNS(CELL)
  }
  for (int i = 0; i < q.NumGamma; ++i) {
    TARVELIN_GAMMA_COLUMNS(CELL)
  }
#undef CELL
#define ROW(name) pairs.push_back({q.name, q.u##name});
  SHELL_ROWS(ROW)
  RESULT_ROWS(ROW)
#undef ROW
  return pairs;
}

// The number texts of the report in their order: the tab-separated cells
// of the echo lines, and what follows the colon of column 38 on a labelled
// line after the header.
std::vector<std::string> ReportTexts(const std::string& report)
{
  std::vector<std::string> texts;
  const size_t body = report.find("\nRadionuclide data:");
  if (body == std::string::npos)
    Fail("no echo of the radionuclide data", report.c_str());
  size_t start = body + 1;
  while (start <= report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos)
      end = report.size();
    const std::string line = report.substr(start, end - start);
    if (!line.empty() && line[0] == '\t') {
      for (size_t at = 1; at <= line.size();) {
        size_t tab = line.find('\t', at);
        if (tab == std::string::npos)
          tab = line.size();
        texts.push_back(line.substr(at, tab - at));
        at = tab + 1;
      }
    } else if (line.size() > 40 && line.compare(37, 2, ": ") == 0) {
      texts.push_back(line.substr(39));
    }
    start = end + 1;
  }
  return texts;
}

// A text of the report, read back, against the pair it shows.
void CheckNumber(const std::string& text, const Pair& pair)
{
  char copy[Cvt_TextSize];
  if (text.size() >= sizeof copy)
    Fail("number text longer than the buffer", text.c_str());
  std::memcpy(copy, text.c_str(), text.size() + 1);
  double v = 0;
  double u = 0;
  const int how = Cvt_ReadValUnc(copy, &v, &u, nullptr);
  const bool finite = std::isfinite(pair.value) && std::isfinite(pair.uncertainty);
  if (how != (finite ? Cvt_ReadComplete : Cvt_ReadNotFinite) || std::signbit(u))
    Fail("number does not read back completely", text.c_str());
  if (!finite)
    return;
  if (InDomain(pair.value, pair.uncertainty)) {
    CheckReadsBack(pair.value, pair.uncertainty, text.c_str(), Cvt_ModeFixed);
  } else if (pair.uncertainty == 0) {
    const char* e = std::strchr(text.c_str(), 'E');
    const int power = e == nullptr ? 0 : std::atoi(e + 1);
    const double w = std::pow(10.0, power - Decimals(text.c_str(), std::strchr(text.c_str(), '(')));
    if (u != 0 ||
        !(std::fabs(v - pair.value) <= 0.5 * w + 1e-9 * w + 1e-14 * std::fabs(pair.value)))
      Fail("value without uncertainty misstated", text.c_str());
  }
}

void CheckReport(const std::string& report)
{
  // The banner's two line ends, one at the start of each of the 119 later
  // rows of the fixed layout and of each branch and transition line; none
  // after the last value.
  long newlines = 0;
  for (char c : report)
    newlines += c == '\n';
  if (newlines != 121 + q.NumEC + q.NumGamma || report.empty() || report.back() == '\n')
    Fail("report lines", report.c_str());
  const std::vector<Pair> pairs = ReportPairs();
  const std::vector<std::string> texts = ReportTexts(report);
  if (texts.size() != pairs.size())
    Fail("count of numbers in the report", report.c_str());
  for (size_t k = 0; k < texts.size(); ++k)
    CheckNumber(texts[k], pairs[k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string all(reinterpret_cast<const char*>(data), size);
  long failNuclide = -1;
  long failShell = -1;
  if (all.size() >= 2 && (all[0] == '\x01' || all[0] == '\x02')) {
    (all[0] == '\x01' ? failNuclide : failShell) = 4L * static_cast<unsigned char>(all[1]);
    all.erase(0, 2);
  }
  const std::string::size_type mark = all.find("\n%%\n");
  const std::string nuclide = mark == std::string::npos ? all : all.substr(0, mark);
  const std::string shell = mark == std::string::npos ? all : all.substr(mark + 4);

  char* warnings = nullptr;
  size_t warningsSize = 0;
  FILE* warningStream = open_memstream(&warnings, &warningsSize);
  static WarnSink sink;
  sink.stream = warningStream;
  q = Quantities{};
  bool read = ReadAs(&sink, ReadNuclideFile, "fuzz.dat", nuclide, failNuclide);
  if (q.NumEC < 0 || q.NumEC > kMaxEntries || q.NumGamma < 0 || q.NumGamma > kMaxEntries ||
      std::memchr(q.Nuklid, '\0', kNuklidSize) == nullptr)
    Fail("nuclide reader out of bounds", q.Nuklid);
  if (read)
    read = ReadAs(&sink, ReadShellFile, "TARVELIN.101", shell, failShell);
  std::fclose(warningStream);
  CheckWarnings(std::string(warnings, warningsSize));
  std::free(warnings);
  if (!read)
    return 0;  // the program ends at an input it cannot read

  Calculate(q);
  char* report = nullptr;
  size_t reportSize = 0;
  FILE* reportStream = open_memstream(&report, &reportSize);
  char buffer[kLineSize];
  WriteReport(q, reportStream, buffer, "TARVELIN.101", "fuzz.dat");
  std::fclose(reportStream);
  CheckReport(std::string(report, reportSize));
  std::free(report);
  return 0;
}
