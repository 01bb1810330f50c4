// Text helpers of the tests: see texts.h.
#include "texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace testsupport {

namespace {

// The leading newline makes the label match only at the start of a line.
const std::string kDateLabel = "\nDate of calculation .................: ";
// Both the shape the date must have and its replacement: separators must match, every other place
// must be a digit.
const std::string kDateMask = "dd.mm.yyyy hh:mm";

}  // namespace

// Quotes may hold commas and newlines, and a doubled quote in them is one quote. The first record
// names the fields; a later record whose field count differs also gets "#fields": header "a,b"
// with line "1,2,3" gives a=1, b=2, #fields=3.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text)
{
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  // `any` says whether the current record has begun, so a final newline adds no empty record.
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += text[++i];
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any) {
    record.push_back(field);
    records.push_back(record);
  }
  std::vector<std::map<std::string, std::string>> named;
  for (std::size_t r = 1; r < records.size(); ++r) {
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < records[r].size() && k < records[0].size(); ++k)
      row[records[0][k]] = records[r][k];
    if (records[r].size() != records[0].size())
      row["#fields"] = std::to_string(records[r].size());
    named.push_back(row);
  }
  return named;
}

// Masked only when the date has the mask's exact shape and ends the line or the text, so a
// malformed date still differs from the expected report.
std::string MaskDate(std::string report)
{
  size_t at = report.find(kDateLabel);
  if (at == std::string::npos)
    return report;
  at += kDateLabel.size();
  std::string date = report.substr(at, kDateMask.size());
  bool wellFormed = date.size() == kDateMask.size();
  for (size_t i = 0; wellFormed && i < date.size(); i++) {
    char m = kDateMask[i];
    bool digit = std::isdigit(static_cast<unsigned char>(date[i])) != 0;
    wellFormed = (m == '.' || m == ' ' || m == ':') ? date[i] == m : digit;
  }
  wellFormed = wellFormed &&
               (at + kDateMask.size() == report.size() || report[at + kDateMask.size()] == '\n');
  if (wellFormed)
    report.replace(at, kDateMask.size(), kDateMask);
  return report;
}

std::string WithoutDate(const std::string& report)
{
  size_t at = report.find("\nDate of calculation");
  if (at == std::string::npos)
    return report;
  size_t end = report.find('\n', at + 1);
  // Cuts from the newline before the label up to, not including, the next one; a date on the last
  // line takes the rest of the text.
  return report.substr(0, at) + (end == std::string::npos ? "" : report.substr(end));
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// "Net value ........" becomes "Net value": words of dots only are dropped and dots trimmed from
// both ends of the rest.
std::string ReportLabel(const std::string& dotted)
{
  std::string out;
  std::istringstream words(dotted);
  for (std::string word; words >> word;) {
    if (word.find_first_not_of('.') == std::string::npos)
      continue;
    while (!word.empty() && word.back() == '.')
      word.pop_back();
    while (!word.empty() && word.front() == '.')
      word.erase(0, 1);
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

std::map<std::string, std::string> ClassicResults(const std::string& report)
{
  std::map<std::string, std::string> results;
  bool inResults = false;
  for (const std::string& line : Lines(report)) {
    inResults = inResults || line == "Results:";
    std::size_t colon = line.find(".: ");
    if (inResults && colon != std::string::npos)
      results[ReportLabel(line.substr(0, colon + 1))] = line.substr(colon + 3);
  }
  return results;
}

std::uint64_t Bits(double d)
{
  std::uint64_t b;
  // memcpy gives the exact bit pattern, so 0.0 and -0.0 differ.
  std::memcpy(&b, &d, sizeof b);
  return b;
}

std::string Hex(double d)
{
  char text[64];
  // %a prints the exact value, so two doubles that print alike in decimal still show their
  // difference.
  std::snprintf(text, sizeof text, "%a", d);
  return text;
}

}  // namespace testsupport
