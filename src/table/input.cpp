// The input layer, see input.h.
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core.h"
#include "ensdf.h"

namespace table {

namespace {

// Some 25 KB (the held lines), so not on the stack.
WarnSink batchWarnings;

void Keep(void* into, const char* line)
{
  static_cast<std::vector<std::string>*>(into)->push_back(line);
}

constexpr std::size_t kHeadSize = 4096;  // what a reader sees to tell its format

// The mass number a nuclide's name ends in ("Fe-55", "Tc-99m", "I 125"),
// with what follows it; empty where the name ends in none.
std::string MassOfName(const std::string& name)
{
  std::size_t end = name.find_last_not_of(" \t");
  if (end == std::string::npos)
    return "";
  if (name[end] == 'm' || name[end] == 'M')
    --end;  // an isomer: the daughter has the mass, not the level
  std::size_t start = end + 1;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
    --start;
  return start <= end ? name.substr(start, end + 1 - start) : "";
}

// A nuclide file names its nuclide and the daughter's Z, and holds an
// electron capture: the name is parent and title, the daughter its
// element with the name's mass number.
void NameNuclideFileCase(Case& c)
{
  c.parent = c.name;
  c.title = c.name;
  c.mode = "EC";
  const std::string symbol = EnsdfElementSymbol(c.q->Z);
  const std::string mass = MassOfName(c.name);
  c.daughter = symbol.empty() || mass.empty() ? symbol : symbol + "-" + mass;
}

// The decay mode of an ENSDF title: its words before DECAY after the
// parent's NUCID ("EC" of "55FE EC DECAY (2.747 Y)", "B+" of "45CR B+
// DECAY: PARTIAL"); empty where there are none.
std::string DecayModeOfTitle(const std::string& title)
{
  std::string upper = title;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  std::size_t decay = upper.find("DECAY");
  std::string words = upper.substr(0, decay);
  std::size_t start = words.find_first_not_of(' ');
  if (start != std::string::npos && words[start] >= '0' && words[start] <= '9')
    start = words.find(' ', start);  // the NUCID
  start = start == std::string::npos ? std::string::npos : words.find_first_not_of(' ', start);
  if (start == std::string::npos)
    return "";
  return words.substr(start, words.find_last_not_of(' ') + 1 - start);
}

// The classic radionuclide data file: one nuclide.
bool KnowsNuclideFile(const std::string&) { return true; }

bool ReadNuclideFile(const std::string& path, FILE* stream, std::vector<Case>& cases,
                     std::string& error)
{
  Case one;
  one.q = std::make_unique<Quantities>();
  one.source = path;
  char line[kLineSize];
  KeepWarnings(&one.warnings);
  ::ReadNuclideFile(&batchWarnings, *one.q, stream, path.c_str(), line, kLineSize);
  KeepWarnings(nullptr);
  // A read error (a directory, an I/O fault) is no end of data: the file
  // would pass for a shorter one.
  if (std::ferror(stream) != 0) {
    error = Safe_Reason(errno);
    return false;
  }
  one.name = one.q->Nuklid;
  NameNuclideFileCase(one);
  cases.push_back(std::move(one));
  return true;
}

bool allEnsdf = false;         // --ensdf
bool nuclideFiles = false;     // --to-nuclide
bool relativeAllowed = false;  // --relative

// ENSDF: recognised by its first cards (an identification record, then a
// card of the same nuclide), or taken so on --ensdf.
bool KnowsEnsdf(const std::string& head)
{
  return allEnsdf || LooksLikeEnsdf(head.data(), head.size());
}

// A warning of the ENSDF reader: through the batch's sink, capped per file
// as the classic readers' are, and kept with the case, every one of them
// (a data set's warnings are part of what its nuclide file says).
void KeepEnsdfWarning(const EnsdfWarning& warning, std::vector<std::string>* keep)
{
  Warn_Line(&batchWarnings, warning.kind.c_str(), warning.text.c_str());
  if (keep != nullptr)
    keep->push_back("Warning: " + warning.text);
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
  Warn_Begin(&batchWarnings, path.c_str());
  bool first = true;
  for (const EnsdfDataSet& set : file->dataSets) {
    bool relative = set.relative && relativeAllowed && set.refusal.find("relative") == 0;
    if (!set.refusal.empty() && !relative) {
      // A data set whose results would not be what they say: named and left out.
      KeepEnsdfWarning(
          {"ensdf-refused", path + ", line " + std::to_string(set.line) + ": data set \"" +
                                set.title + "\" refused: " + set.refusal},
          nullptr);
      continue;
    }
    Case c;
    c.relative = relative;
    c.source = path;
    c.name = set.title;
    c.title = set.title;
    c.parent = set.parent;
    c.daughter = set.daughter;
    c.mode = DecayModeOfTitle(set.title);
    const EnsdfDataSet* data = &set;
    c.fill = [file, data](Quantities& q) { EnsdfFillQuantities(*data, q); };
    c.notes.push_back("ENSDF data set of line " + std::to_string(set.line) + "; parent " +
                      (set.parent.empty() ? std::string("unknown") : set.parent) + ", daughter " +
                      (set.daughter.empty() ? std::string("unknown") : set.daughter));
    c.notes.push_back("normalisation: " + set.normalisation);
    c.notes.insert(c.notes.end(), set.notes.begin(), set.notes.end());
    if (relative)
      c.notes.push_back(
          "relative intensities without normalisation: the results are in the data set's own "
          "units (as if its intensities were per 100 decays)");
    if (first)
      for (const EnsdfWarning& w : file->warnings)
        KeepEnsdfWarning(w, &c.warnings);  // the file's own, with its first case
    for (const EnsdfWarning& w : set.warnings)
      KeepEnsdfWarning(w, &c.warnings);
    c.nuclideFileName = EnsdfNuclideFileName(set, 1);
    if (nuclideFiles)
      EnsdfNuclideFileText(set, &c.nuclideFileText, &c.nuclideFileError);
    cases.push_back(std::move(c));
    first = false;
  }
  if (first)
    for (const EnsdfWarning& w : file->warnings)
      KeepEnsdfWarning(w, nullptr);
  Warn_End(&batchWarnings);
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

void SetEnsdfRelative(bool computeRelative) { relativeAllowed = computeRelative; }

void SetEnsdf(bool readAll, bool writeNuclideFiles)
{
  allEnsdf = readAll;
  nuclideFiles = writeNuclideFiles;
}

WarnSink& BatchWarnings() { return batchWarnings; }

void KeepWarnings(std::vector<std::string>* into)
{
  batchWarnings.keep = into != nullptr ? Keep : nullptr;
  batchWarnings.keepContext = into;
}

void WarnLines(const std::string& file, const char* kind, const std::vector<std::string>& lines,
               std::vector<std::string>* keep)
{
  if (lines.empty())
    return;
  KeepWarnings(keep);
  Warn_Begin(&batchWarnings, file.c_str());
  for (const std::string& line : lines)
    Warn_Line(&batchWarnings, kind, line.c_str());
  Warn_End(&batchWarnings);
  KeepWarnings(nullptr);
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
