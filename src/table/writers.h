// The writers: one per output format, each taking the cases one by one as
// the run layer finishes them, so that a batch needs no more memory than its
// largest file. A further section of a case (an uncertainty budget, a Monte
// Carlo check) is written by each writer's Write after the results.
#ifndef TARVELIN_TABLE_WRITERS_H
#define TARVELIN_TABLE_WRITERS_H

#include <cstdio>
#include <memory>
#include <string>

#include "cases.h"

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

// The writer of `format` onto `out`.
std::unique_ptr<Writer> MakeWriter(Format format, FILE* out);

// How the second line of every picture of this program begins: the mark
// by which --svg knows an earlier picture it may replace.
constexpr char kSvgMark[] = "<!-- written by tarvelin-table";

// The stick spectrum of every case as one SVG document (one panel a case),
// kept in memory until End and then handed to `done`. `logarithmic` scales
// the emission axis by powers of ten.
std::unique_ptr<Writer> MakeSvgWriter(bool logarithmic, std::string& document);

}  // namespace table

#endif
