// The writer of each format.
#include "writers.h"

namespace table {

std::unique_ptr<Writer> MakeTextWriter(FILE* out);
std::unique_ptr<Writer> MakeCsvWriter(FILE* out);
std::unique_ptr<Writer> MakeJsonWriter(FILE* out);

std::unique_ptr<Writer> MakeWriter(Format format, FILE* out)
{
  switch (format) {
    case Format::Csv:
      return MakeCsvWriter(out);
    case Format::Json:
      return MakeJsonWriter(out);
    case Format::Text:
      break;
  }
  return MakeTextWriter(out);
}

}  // namespace table
