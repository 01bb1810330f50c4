// The input layer, see input.h.
#include "input.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core.h"
#include "ensdf.h"
#include "primaries.h"
#include "summary.h"

namespace table {

namespace {

// Some 25 KB (the held lines), so not on the stack.
WarnSink batchWarnings;

void Keep(void* into, const char* line)
{
  static_cast<std::vector<std::string>*>(into)->push_back(line);
}

constexpr std::size_t kHeadSize = 4096;  // what a reader sees to tell its format
constexpr int kMaxZ = 118;               // the heaviest element named

const char kNeitherFormat[] = "neither a nuclide file nor ENSDF";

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

// A line of a nuclide file without its comment (from ";"), and whether
// anything but blanks and tabs is left of it.
bool Significant(std::string& line)
{
  line = line.substr(0, line.find(';'));
  return line.find_first_not_of(" \t\r\n") != std::string::npos;
}

// An end line: END, in any letter case, after any blanks.
bool IsEndLine(const std::string& line)
{
  const std::size_t at = line.find_first_not_of(" \t");
  return at != std::string::npos && strncasecmp(line.c_str() + at, "END", 3) == 0;
}

// Whether `line` begins with an atomic number (1 to 118, as the reader
// takes it: truncated toward zero).
bool BeginsWithZ(const std::string& line)
{
  const char* start = line.c_str() + line.find_first_not_of(" \t");
  if (!(*start >= '0' && *start <= '9') && *start != '+' && *start != '.')
    return false;
  char* end = nullptr;
  const double z = std::strtod(start, &end);
  return end != start && z >= 1.0 && z < kMaxZ + 1.0;
}

// Why the file at `stream` is no nuclide file, or "" when it is one: its
// second significant line begins with an atomic number and it holds an end
// line. Any other text (a README, a picture, an empty file) is refused
// rather than read as a nuclide of zeros. Leaves the stream at its start.
std::string NoNuclideFile(FILE* stream)
{
  int significant = 0;
  bool zLine = false, endLine = false, bytes = false;
  bool start = true;  // the piece read begins a line (a long one comes in pieces)
  char piece[kLineSize];
  while (!(endLine && zLine) && std::fgets(piece, sizeof piece, stream) != nullptr) {
    std::string line = piece;
    const bool whole = !line.empty() && line.back() == '\n';
    if (!bytes && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
      line.erase(0, 3);  // the byte-order mark some editors write
    bytes = true;
    if (start && Significant(line)) {
      endLine = endLine || IsEndLine(line);
      if (++significant == 2 && !(zLine = BeginsWithZ(line)))
        break;
    }
    start = whole;
  }
  std::rewind(stream);
  if (significant == 0)
    return bytes ? "nothing but blank lines and comments" : "the file is empty";
  if (significant == 1)
    return "one line only";
  if (!zLine)
    return "its second line begins with no atomic number from 1 to 118";
  return endLine ? "" : "no END line";
}

// The classic radionuclide data file: one nuclide. Any text may be one, so
// it is asked last, and its reader tells it by its shape.
bool KnowsNuclideFile(const std::string&) { return true; }

bool ReadClassicFile(const std::string& path, FILE* stream, const CaseFn& each, std::string& error)
{
  const std::string notNuclide = NoNuclideFile(stream);
  if (!notNuclide.empty()) {
    error = std::string(kNeitherFormat) + " (" + notNuclide + ")";
    return false;
  }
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
  each(one);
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

// The cases of an ENSDF file, made and handed on one data set at a time
// as the reader gives them, so that a batch holds one data set whatever
// the size of its files. The warnings that belong to no data set (cards
// outside every one, data sets passed over) go with the next case handed
// on, ahead of its own, or alone at the end where none follows.
// What the radiation list and the balance take from a data set.
DecayScheme SchemeOf(const EnsdfDataSet& set)
{
  DecayScheme d;
  d.known = true;
  d.hasQ = set.hasQ && set.parentLevelKnown;
  d.q = set.q;
  d.uQ = set.uQ;
  d.parentLevel = set.parentLevelEnergy;
  d.branching = set.branching;
  d.uBranching = set.uBranching;
  d.massNumber = set.massNumber;
  d.delayedParticles = set.delayedParticles;
  for (const EnsdfBranch& b : set.branches)
    d.branches.push_back({b.hasLevelEnergy, b.levelEnergy, b.level, b.shareM});
  for (const EnsdfGamma& g : set.gammas)
    d.gammas.push_back({g.hasOuter, g.mIsMPlus, g.outerFromTotal, g.alphaM, g.uAlphaM, g.alphaNPlus,
                        g.uAlphaNPlus});
  return d;
}

class EnsdfCases : public EnsdfReceiver {
 public:
  EnsdfCases(const std::string& path, const CaseFn& each) : path_(path), each_(each) {}

  void DataSet(EnsdfDataSet& set) override
  {
    ++dataSets_;
    bool relative = set.relative && relativeAllowed && set.refusal.find("relative") == 0;
    if (!set.refusal.empty() && !relative) {
      ++BatchSummary().dataSetsRefused[ReasonOf(set.refusal)];
      ++BatchSummary().dataSets;  // read, though not a case
      // A data set whose results would not be what they say: named and left out.
      KeepEnsdfWarning(
          {"ensdf-refused", path_ + ", line " + std::to_string(set.line) + ": data set \"" +
                                set.title + "\" refused: " + set.refusal},
          nullptr);
      return;
    }
    Case c;
    c.relative = relative;
    c.source = path_;
    c.index = cases_++;
    c.name = set.title;
    c.title = set.title;
    c.parent = set.parent;
    c.daughter = set.daughter;
    c.mode = DecayModeOfTitle(set.title);
    c.notes.push_back("ENSDF data set of line " + std::to_string(set.line) + "; parent " +
                      (set.parent.empty() ? std::string("unknown") : set.parent) + ", daughter " +
                      (set.daughter.empty() ? std::string("unknown") : set.daughter));
    c.notes.push_back("normalisation: " + set.normalisation);
    c.notes.insert(c.notes.end(), set.notes.begin(), set.notes.end());
    if (relative)
      c.notes.push_back(
          "relative intensities without normalisation: the results are in the data set's own "
          "units (as if its intensities were per 100 decays)");
    for (const EnsdfWarning& w : pending_)
      KeepEnsdfWarning(w, &c.warnings);
    pending_.clear();
    for (const EnsdfWarning& w : set.warnings)
      KeepEnsdfWarning(w, &c.warnings);
    c.nuclideFileName = EnsdfNuclideFileName(set, 1);
    if (nuclideFiles)
      EnsdfNuclideFileText(set, &c.nuclideFileText, &c.nuclideFileError);
    for (const EnsdfBetaPlus& b : set.betaPlus)
      c.betaPlus.push_back({b.intensity, b.uIntensity, b.hasMeanEnergy, b.meanEnergy, b.uMeanEnergy,
                            b.level, b.hasLevelEnergy, b.levelEnergy, b.uniqueOrder});
    c.primaries = PrimaryInputs(set);
    c.closedSets = PrimarySets(set);
    c.scheme = SchemeOf(set);
    auto data = std::make_shared<EnsdfDataSet>(std::move(set));
    c.fill = [data](Quantities& q) { EnsdfFillQuantities(*data, q); };
    // The case is run and written now, between this file's warnings: its
    // own (shell data, line energies) are counted and capped apart, and
    // shown after the file's, where a batch that read the file whole
    // before it ran any case showed them.
    const char* file = batchWarnings.file;
    const int count = batchWarnings.count;
    FILE* shown = batchWarnings.stream;
    if (shown != nullptr && held_ == nullptr)
      held_ = open_memstream(&heldText_, &heldSize_);
    if (held_ != nullptr)
      batchWarnings.stream = held_;
    each_(c);
    batchWarnings.stream = shown;
    batchWarnings.file = file;
    batchWarnings.count = count;
  }

  void FileWarning(const EnsdfWarning& warning) override { pending_.push_back(warning); }

  // The warnings no case took.
  void End()
  {
    for (const EnsdfWarning& w : pending_)
      KeepEnsdfWarning(w, nullptr);
    pending_.clear();
  }

  // The warnings of the cases' runs, held so far, shown.
  void ShowHeld()
  {
    if (held_ == nullptr)
      return;
    std::fclose(held_);
    held_ = nullptr;
    if (batchWarnings.stream != nullptr)
      std::fwrite(heldText_, 1, heldSize_, batchWarnings.stream);
    std::free(heldText_);
    heldText_ = nullptr;
  }
  ~EnsdfCases() { ShowHeld(); }
  int dataSets() const { return dataSets_; }

 private:
  const std::string& path_;
  const CaseFn& each_;
  std::vector<EnsdfWarning> pending_;
  FILE* held_ = nullptr;  // the runs' warnings while the file is read
  char* heldText_ = nullptr;
  std::size_t heldSize_ = 0;
  int dataSets_ = 0;
  int cases_ = 0;
};

// An ENSDF file: one case per decay data set, named by its title; the notes
// say where in the file it lies, how its intensities were normalised and
// every rule that made its inputs.
bool ReadEnsdfFile(const std::string& path, FILE* stream, const CaseFn& each, std::string& error)
{
  Warn_Begin(&batchWarnings, path.c_str());
  EnsdfCases cases(path, each);
  // The rows' origin texts are for the nuclide file alone.
  EnsdfReadOptions options;
  options.rowTexts = nuclideFiles;
  ReadEnsdfStream(stream, path, cases, options);
  if (std::ferror(stream) != 0) {
    const int reason = errno;
    Warn_End(&batchWarnings);
    cases.ShowHeld();
    error = Safe_Reason(reason);
    return false;
  }
  cases.End();
  Warn_End(&batchWarnings);
  cases.ShowHeld();
  if (cases.dataSets() == 0) {
    error = "no decay data set in this ENSDF file";
    return false;
  }
  return true;
}

// A format: whether it knows a file by its first bytes, and its reader,
// given the file open at its start.
struct Reader {
  bool (*knows)(const std::string& head);
  bool (*read)(const std::string& path, FILE* stream, const CaseFn& each, std::string& error);
};

const Reader kReaders[] = {
    {KnowsEnsdf, ReadEnsdfFile},
    {KnowsNuclideFile, ReadClassicFile},  // the classic file; takes any text, so last
};

}  // namespace

namespace {

// The quantities of the last case let go, kept for the next: a case of a
// file of many data sets takes them instead of a fresh 50 KB, and only what
// its predecessors wrote is cleared. Nothing reads or writes a table's rows
// from NumEC or NumGamma on, so the rows below `dirtyRows` are all that can
// differ from a fresh struct.
std::unique_ptr<Quantities> spare;
int dirtyRows = 0;

}  // namespace

void Prepare(Case& c)
{
  if (c.q != nullptr)
    return;
  if (spare != nullptr) {
    EnsdfClearQuantities(*spare, dirtyRows);
    c.q = std::move(spare);
  } else {
    c.q = std::make_unique<Quantities>();
  }
  if (c.fill)
    c.fill(*c.q);
}

void Release(Case& c)
{
  if (!c.fill || c.q == nullptr)
    return;
  dirtyRows = EnsdfUsedRows(*c.q);  // it was clear before its fill
  spare = std::move(c.q);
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

namespace {

// A file read, for the summary: the data sets it gave, or why it is refused.
void Tally(bool read, std::size_t cases, const std::string& error)
{
  Summary& summary = BatchSummary();
  ++summary.filesNamed;
  if (!read) {
    ++summary.filesRefused[ReasonOf(error)];
    return;
  }
  ++summary.filesRead;
  summary.dataSets += static_cast<int>(cases);
}

}  // namespace

bool ReadCases(const std::string& path, const CaseFn& each, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = Safe_Reason(errno);
    Tally(false, 0, error);
    return false;
  }
  std::size_t cases = 0;  // handed on, for the summary
  const CaseFn counted = [&](Case& c) {
    ++cases;
    each(c);
  };
  char bytes[kHeadSize];
  errno = 0;
  std::string head(bytes, std::fread(bytes, 1, sizeof bytes, stream));
  bool readable = std::ferror(stream) == 0;
  if (!readable)
    error = Safe_Reason(errno);  // a directory, an I/O fault
  else
    std::rewind(stream);
  bool done = false;
  for (const Reader& reader : kReaders) {
    if (!readable || !reader.knows(head))
      continue;
    done = reader.read(path, stream, counted, error);
    break;
  }
  if (readable && !done && error.empty())
    error = "not a format this program reads";
  std::fclose(stream);
  Tally(done, cases, error);
  return done;
}

}  // namespace table
