// The table of formats: a new format is a writer file and a row here.
#include "writers.h"

#include <strings.h>

namespace table {

std::unique_ptr<Writer> MakeTextWriter(FILE* out);
std::unique_ptr<Writer> MakeCsvWriter(FILE* out);
std::unique_ptr<Writer> MakeJsonWriter(FILE* out);
bool EarlierText(const char* head, int length);
bool EarlierCsv(const char* head, int length);
bool EarlierJson(const char* head, int length);

const std::vector<FormatInfo>& Formats()
{
  static const std::vector<FormatInfo> formats = {
      {Format::Text, "text", "per 100 decays", MakeTextWriter, EarlierText},
      {Format::Csv, "csv", "per decay", MakeCsvWriter, EarlierCsv},
      {Format::Json, "json", "per decay", MakeJsonWriter, EarlierJson},
  };
  return formats;
}

const FormatInfo* FindFormat(const char* name)
{
  for (const FormatInfo& format : Formats())
    if (strcasecmp(name, format.name) == 0)
      return &format;
  return nullptr;
}

const FormatInfo& FormatOf(Format format)
{
  for (const FormatInfo& info : Formats())
    if (info.format == format)
      return info;
  return Formats().front();
}

std::string FormatNames()
{
  const std::vector<FormatInfo>& formats = Formats();
  std::string names;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0)
      names += i + 1 < formats.size() ? ", " : " or ";
    names += formats[i].name;
  }
  return names;
}

std::unique_ptr<Writer> MakeWriter(Format format, FILE* out) { return FormatOf(format).make(out); }

}  // namespace table
