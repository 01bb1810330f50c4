// Text helpers of the tests: see texts.h.
#include "texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace testsupport {

namespace {

const std::string kDateLabel = "\nDate of calculation .................: ";
const std::string kDateMask = "dd.mm.yyyy hh:mm";

}  // namespace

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

std::uint64_t Bits(double d)
{
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

std::string Hex(double d)
{
  char text[64];
  std::snprintf(text, sizeof text, "%a", d);
  return text;
}

}  // namespace testsupport
