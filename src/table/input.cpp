// The input layer, see input.h.
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ensdf.h"
#include "phases.h"
#include "safe_file.h"
#include "warnings.h"

namespace table {

namespace {

std::vector<std::string>* collected = nullptr;

void Collect(void*, const char* line)
{
  if (collected != nullptr)
    collected->push_back(line);
}

constexpr std::size_t kHeadSize = 4096;  // what a reader sees to tell its format

// The classic radionuclide data file: one nuclide.
bool KnowsNuclideFile(const std::string&) { return true; }

bool ReadNuclideFile(const std::string& path, FILE* stream, std::vector<Case>& cases,
                     std::string& error)
{
  Case one;
  one.q = std::make_unique<Quantities>();
  one.source = path;
  char line[kLineSize];
  CollectWarnings(&one.warnings);
  ::ReadNuclideFile(*one.q, stream, path.c_str(), line, kLineSize);
  CollectWarnings(nullptr);
  // A read error (a directory, an I/O fault) is no end of data: the file
  // would pass for a shorter one.
  if (std::ferror(stream) != 0) {
    error = Safe_Reason(errno);
    return false;
  }
  one.name = one.q->Nuklid;
  cases.push_back(std::move(one));
  return true;
}

bool allEnsdf = false;      // --ensdf
bool nuclideFiles = false;  // --to-nuclide

// ENSDF: recognised by its first cards (an identification record, then a
// card of the same nuclide), or taken so on --ensdf.
bool KnowsEnsdf(const std::string& head)
{
  return allEnsdf || LooksLikeEnsdf(head.data(), head.size());
}

// A warning of the ENSDF reader as the classic readers give theirs: on
// standard error (gathered in `out`, written at once: a file of many data
// sets has many), and kept with the case.
void EnsdfWarning(const std::string& text, std::vector<std::string>* keep, std::string& out)
{
  std::string line = "Warning: " + text;
  out += line + "\n";
  if (keep != nullptr)
    keep->push_back(line);
}

// An ENSDF file: one case per decay data set, named by its title; the notes
// say where in the file it lies, how its intensities were normalised and
// every rule that made its inputs.
bool ReadEnsdfFile(const std::string& path, FILE* stream, std::vector<Case>& cases,
                   std::string& error)
{
  auto file = std::make_shared<EnsdfFile>(ReadEnsdf(stream, path));
  if (std::ferror(stream) != 0) {
    error = Safe_Reason(errno);
    return false;
  }
  std::string warnings;
  for (const EnsdfDataSet& set : file->dataSets) {
    Case c;
    c.source = path;
    c.name = set.title;
    const EnsdfDataSet* data = &set;
    c.fill = [file, data](Quantities& q) { EnsdfFillQuantities(*data, q); };
    c.notes.push_back("ENSDF data set of line " + std::to_string(set.line) + "; parent " +
                      (set.parent.empty() ? std::string("unknown") : set.parent) + ", daughter " +
                      (set.daughter.empty() ? std::string("unknown") : set.daughter));
    c.notes.push_back("normalisation: " + set.normalisation);
    c.notes.insert(c.notes.end(), set.notes.begin(), set.notes.end());
    if (&set == &file->dataSets.front())
      for (const std::string& w : file->warnings)
        EnsdfWarning(w, &c.warnings, warnings);  // the file's own, with its first case
    for (const std::string& w : set.warnings)
      EnsdfWarning(w, &c.warnings, warnings);
    c.nuclideFileName = EnsdfNuclideFileName(set, 1);
    if (nuclideFiles)
      EnsdfNuclideFileText(set, &c.nuclideFileText, &c.nuclideFileError);
    cases.push_back(std::move(c));
  }
  if (file->dataSets.empty())
    for (const std::string& w : file->warnings)
      EnsdfWarning(w, nullptr, warnings);
  std::fputs(warnings.c_str(), stderr);
  if (file->dataSets.empty()) {
    error = "no decay data set in this ENSDF file";
    return false;
  }
  return true;
}

// A format: whether it knows a file by its first bytes, and its reader,
// given the file open at its start.
struct Reader {
  bool (*knows)(const std::string& head);
  bool (*read)(const std::string& path, FILE* stream, std::vector<Case>& cases, std::string& error);
};

const Reader kReaders[] = {
    {KnowsEnsdf, ReadEnsdfFile},
    {KnowsNuclideFile, ReadNuclideFile},  // the classic file; takes any text, so last
};

}  // namespace

void Prepare(Case& c)
{
  if (c.q != nullptr)
    return;
  c.q = std::make_unique<Quantities>();
  if (c.fill)
    c.fill(*c.q);
}

void Release(Case& c)
{
  if (c.fill)
    c.q.reset();
}

void SetEnsdf(bool readAll, bool writeNuclideFiles)
{
  allEnsdf = readAll;
  nuclideFiles = writeNuclideFiles;
}

void CollectWarnings(std::vector<std::string>* into)
{
  collected = into;
  Warn_SetCollector(into != nullptr ? Collect : nullptr, nullptr);
}

bool ReadCases(const std::string& path, std::vector<Case>& cases, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = Safe_Reason(errno);
    return false;
  }
  char bytes[kHeadSize];
  errno = 0;
  std::string head(bytes, std::fread(bytes, 1, sizeof bytes, stream));
  bool readable = std::ferror(stream) == 0;
  if (!readable)
    error = Safe_Reason(errno);  // a directory, an I/O fault
  else
    std::rewind(stream);
  std::size_t first = cases.size();
  bool done = false;
  for (const Reader& reader : kReaders) {
    if (!readable || !reader.knows(head))
      continue;
    done = reader.read(path, stream, cases, error);
    if (!done)
      cases.resize(first);
    for (std::size_t i = first; i < cases.size(); ++i)
      cases[i].index = static_cast<int>(i - first);
    break;
  }
  if (readable && !done && error.empty())
    error = "not a format this program reads";
  std::fclose(stream);
  return done;
}

}  // namespace table
