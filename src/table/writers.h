// The writers: one per output format, each taking the cases one by one as
// the run layer finishes them, so that a batch needs no more memory than its
// largest file. Each format is one file, writer_<name>.cpp, that writes
// every section of a case (the results, the uncertainty budget, the Monte
// Carlo check), and one row of the table of formats (writers.cpp), from
// which --format, its help and its error are made.
#ifndef TARVELIN_TABLE_WRITERS_H
#define TARVELIN_TABLE_WRITERS_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "safe_file.h"

namespace table {

class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Begin(const Batch& batch) = 0;
  virtual void Write(const Case& c) = 0;
  // A file that gave no case; its message is on standard error already.
  virtual void Failure(const std::string& file, const std::string& message) = 0;
  virtual void End() = 0;
};

enum class Format { Text, Csv, Json };

// One output format as the command line and the run know it.
struct FormatInfo {
  Format format;
  const char* name;   // --format's value, taken in any case
  const char* units;  // the units of its numbers, as --help gives them
  std::unique_ptr<Writer> (*make)(FILE* out);
  // Whether a file's head is an earlier table of this format, which may be
  // replaced (Safe_MayReplace).
  SafeEarlier earlier;
};

// Every format, the default first.
const std::vector<FormatInfo>& Formats();
// The format named `name` in any case, or null.
const FormatInfo* FindFormat(const char* name);
const FormatInfo& FormatOf(Format format);
// The names for a message: "text, csv or json".
std::string FormatNames();

// The writer of `format` onto `out`.
std::unique_ptr<Writer> MakeWriter(Format format, FILE* out);

// The CSV writer's tables other than the results: a run with --budget,
// --correlations, --mc or --radiations writes the one asked for instead, each under its own
// header.
extern const char kBudgetCsvHeader[];
extern const char kCorrelationsCsvHeader[];
extern const char kMonteCarloCsvHeader[];
extern const char kRadiationsCsvHeader[];
extern const char kBalanceCsvHeader[];

// How the second line of every picture of this program begins: the mark
// by which --svg knows an earlier picture it may replace.
constexpr char kSvgMark[] = "<!-- written by tarvelin-table";
// What follows the mark and the release: the kind of picture. Earlier
// releases wrote "X-ray stick spectrum"; the recognition goes by the mark
// alone, so that pictures of either kind are replaced.
constexpr char kSvgMarkKind[] = "decay spectrum";

// The spectrum of every case as one SVG document (a photon and an electron
// panel a case), kept in memory until End and then handed to `document`.
// `logarithmic` scales the emission axis by powers of ten.
std::unique_ptr<Writer> MakeSvgWriter(bool logarithmic, std::string& document);

}  // namespace table

#endif
