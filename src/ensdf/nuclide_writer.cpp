// The classic nuclide file of an ENSDF data set, for the classic program
// and for a user who wants to see or edit what was read: comments that name
// the source and every rule, then the name line, Z, an empty header and the
// two sections. Every number is written so that the classic reader gives
// back the very doubles the ENSDF reader made.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ensdf_local.h"

namespace {

constexpr int kCommentWidth = 78;  // a comment line's text, so that files read well at 80 columns
constexpr int kMaxDigits = 17;     // enough for every double

// The shortest digits that read back as x (> 0, finite): x = digits x 10^exponent.
void ShortestDigits(double x, char* digits, int* exponent)
{
  char text[kExactNumberSize];
  int precision = 1;
  for (; precision < kMaxDigits; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, x);
    if (std::strtod(text, nullptr) == x)
      break;
  }
  std::snprintf(text, sizeof text, "%.*e", precision - 1, x);
  // text is "d.ddde+XX" (or "de+XX" for one digit).
  int count = 0;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.')
      digits[count++] = *p;
  int e = std::atoi(p + 1) - (count - 1);
  while (count > 1 && digits[count - 1] == '0') {
    --count;
    ++e;
  }
  digits[count] = '\0';
  *exponent = e;
}

// One number without a decimal point: "8853e-4", "100", "-5e-1", "0".
int WholeAndExponent(double x, char* text, int size)
{
  if (x == 0)
    return std::snprintf(text, static_cast<size_t>(size), "%s", std::signbit(x) ? "-0" : "0");
  char digits[kMaxDigits + 2];
  int exponent = 0;
  ShortestDigits(std::fabs(x), digits, &exponent);
  const char* sign = x < 0 ? "-" : "";
  int count = static_cast<int>(std::strlen(digits));
  if (exponent >= 0 && count + exponent <= kMaxDigits)
    return std::snprintf(text, static_cast<size_t>(size), "%s%s%.*s", sign, digits, exponent,
                         "0000000000000000");
  return std::snprintf(text, static_cast<size_t>(size), "%s%se%d", sign, digits, exponent);
}

// `text` fit for a comment: control bytes (line ends among them) as "?".
std::string Printable(const std::string& text)
{
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return out;
}

// Appends `text` as comment lines of at most kCommentWidth characters,
// broken at blanks; `indent` starts every line after the first.
void Comment(std::string& out, const std::string& text, const char* first = "; ",
             const char* next = "; ")
{
  std::string rest = Printable(text);
  const char* lead = first;
  do {
    int room = kCommentWidth - static_cast<int>(std::strlen(lead));
    std::string piece;
    if (static_cast<int>(rest.size()) <= room) {
      piece = rest;
      rest.clear();
    } else {
      size_t cut = rest.rfind(' ', static_cast<size_t>(room));
      if (cut == std::string::npos || cut == 0)
        cut = static_cast<size_t>(room);  // a word longer than the line: cut inside it
      piece = rest.substr(0, cut);
      rest = rest.substr(cut);
      size_t keep = rest.find_first_not_of(' ');
      rest = keep == std::string::npos ? std::string() : rest.substr(keep);
    }
    out += lead + piece + "\n";
    lead = next;
  } while (!rest.empty());
}

// The title as one token of the classic reader: quoted, a quote inside
// doubled, and ";" (which would start a comment) as ",".
std::string QuotedName(const std::string& title)
{
  std::string name = Printable(title);
  if (name.size() > static_cast<size_t>(kNuklidSize - 1))
    name.resize(kNuklidSize - 1);
  std::string out = "\"";
  for (char c : name) {
    if (c == '"')
      out += "\"\"";
    else
      out += c == ';' ? ',' : c;
  }
  return out + "\"";
}

bool NumberLine(std::string& out, const double* values, const double* uncertainties, int count,
                std::string* error)
{
  std::string line;
  for (int i = 0; i < count; ++i) {
    char text[kExactNumberSize];
    if (EnsdfExactNumber(values[i], uncertainties[i], text, sizeof text) < 0) {
      *error = "a number that is not finite cannot be written";
      return false;
    }
    line += (i > 0 ? "  " : "") + std::string(text);
  }
  if (line.size() > static_cast<size_t>(kLineSize - 1)) {
    *error = "a line of " + std::to_string(line.size()) + " characters would not fit the " +
             std::to_string(kLineSize - 1) + " that the classic reader takes";
    return false;
  }
  out += line + "\n";
  return true;
}

std::string Rounded(const double* values, const double* uncertainties, int count)
{
  std::string text = "=";
  for (int i = 0; i < count; ++i)
    text += " " + EnsdfConcise(values[i], uncertainties[i]);
  return text;
}

}  // namespace

int EnsdfExactNumber(double value, double uncertainty, char* text, int size)
{
  if (size > 0)
    text[0] = '\0';
  if (!std::isfinite(value) || !std::isfinite(uncertainty) || size < kExactNumberSize)
    return -1;
  int length = WholeAndExponent(value, text, size);
  uncertainty = std::fabs(uncertainty);
  if (uncertainty == 0)
    return length;
  text[length++] = '(';
  length += WholeAndExponent(uncertainty, text + length, size - length);
  text[length++] = ')';
  text[length] = '\0';
  return length;
}

bool EnsdfNuclideFileText(const EnsdfDataSet& set, std::string* text, std::string* error)
{
  std::string out;
  Comment(out, set.title + ": the ENSDF data set of " + set.file +
                   ", identification record at "
                   "line " +
                   std::to_string(set.line) + ", as tarvelin-table read it.");
  Comment(out, "Parent " + (set.parent.empty() ? std::string("unknown") : set.parent) + " (Z " +
                   std::to_string(set.parentZ) + "), daughter " +
                   (set.daughter.empty() ? std::string("unknown") : set.daughter) + " (Z " +
                   std::to_string(set.Z) + "). Intensities per decay.");
  Comment(out,
          "Every number is exact: the fewest digits that give back the same double, as a "
          "whole number and a power of ten (8853e-4(16e-4) is 0.8853 +- 0.0016); the "
          "comment above each line gives the numbers rounded.");
  Comment(out, "Normalisation: " + set.normalisation + ".");
  out += ";\n";
  if (set.notes.empty()) {
    Comment(out, "Rules used: none.");
  } else {
    Comment(out, "Rules used:");
    for (const std::string& note : set.notes)
      Comment(out, note, ";   - ", ";     ");
  }
  if (!set.warnings.empty()) {
    Comment(out, "Warnings of the reader:");
    for (const EnsdfWarning& warning : set.warnings)
      Comment(out, warning.text, ";   - ", ";     ");
  }
  out += QuotedName(set.title) + "\n";
  out += std::to_string(set.Z) + "\n";
  out += "END\n";
  out += "; pEC  pK  pL1  pL2  pL3\n";
  size_t branches =
      set.branches.size() < static_cast<size_t>(kMaxEntries) ? set.branches.size() : kMaxEntries;
  for (size_t i = 0; i < branches; ++i) {
    const EnsdfBranch& b = set.branches[i];
    const double values[] = {b.pEC, b.pK, b.pL1, b.pL2, b.pL3};
    const double uncertainties[] = {b.upEC, b.upK, b.upL1, b.upL2, b.upL3};
    Comment(out, EnsdfTextOf(set, b.origin));
    Comment(out, Rounded(values, uncertainties, 5));
    if (!NumberLine(out, values, uncertainties, 5, error))
      return false;
  }
  out += "END\n";
  out += "; Energy/keV  pGamma  AlphaK  AlphaL1  AlphaL2  AlphaL3\n";
  size_t gammas =
      set.gammas.size() < static_cast<size_t>(kMaxEntries) ? set.gammas.size() : kMaxEntries;
  for (size_t i = 0; i < gammas; ++i) {
    const EnsdfGamma& g = set.gammas[i];
    const double values[] = {g.Energy, g.pGamma, g.AlphaK, g.AlphaL1, g.AlphaL2, g.AlphaL3};
    const double uncertainties[] = {g.uEnergy,  g.upGamma,  g.uAlphaK,
                                    g.uAlphaL1, g.uAlphaL2, g.uAlphaL3};
    Comment(out, EnsdfTextOf(set, g.origin));
    Comment(out, Rounded(values, uncertainties, 6));
    if (!NumberLine(out, values, uncertainties, 6, error))
      return false;
  }
  out += "END\n";
  *text = out;
  return true;
}

std::string EnsdfNuclideFileName(const EnsdfDataSet& set, int ordinal)
{
  std::string base = !set.parent.empty()     ? set.parent
                     : !set.daughter.empty() ? set.daughter + "-daughter"
                                             : "data-set-line-" + std::to_string(set.line);
  for (char& c : base) {
    bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!plain)
      c = '_';
  }
  return EnsdfNumberedFileName(base + ".dat", ordinal);
}

std::string EnsdfNumberedFileName(const std::string& first, int ordinal)
{
  const std::string extension = ".dat";
  if (ordinal <= 1)
    return first;
  std::string base = first;
  if (base.size() >= extension.size() &&
      base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
    base.resize(base.size() - extension.size());
  return base + "-" + std::to_string(ordinal) + extension;
}

std::vector<std::string> EnsdfNuclideFileNames(const std::vector<const EnsdfDataSet*>& sets)
{
  std::map<std::string, int> seen;
  std::vector<std::string> names;
  for (const EnsdfDataSet* set : sets) {
    int ordinal = ++seen[EnsdfNuclideFileName(*set, 1)];
    names.push_back(EnsdfNuclideFileName(*set, ordinal));
  }
  return names;
}
