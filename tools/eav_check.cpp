// eav-check: the beta+ mean energies of the spectrum shape
// (BetaPlusMeanEnergyKev) against those the evaluators give in ENSDF.
//
// For every E record with IB above 0 and an EAV on its continuation cards,
// the endpoint is E0 = QP + E(parent level) - E(level) - 2 m_e c^2, with QP
// and the parent level from the data set's P record and the level from
// the L record before the E record; the shape is unique forbidden of order
// n where the E record's columns 78-79 say "nU", else allowed (non-unique
// forbidden branches are taken as allowed). One line per branch, then a
// summary: how many agree within max(1 %, u(EAV)), and what the others
// have in common. The cards are read with the ENSDF reader's own card,
// NUCID and field functions.
//
//   eav-check [--summary] FILE|DIR...
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card_reader.h"
#include "positron_energy.h"

namespace {

constexpr double kPairKev = 2 * kElectronMassKev;
constexpr double kTolerance = 0.01;  // 1 %, or u(EAV) where larger
constexpr double kLowEndpointKev = 100;
constexpr int kHighZ = 70;

// The P record's Q-value, which the calculation does not read (so it is
// not among kEnsdfFields): columns 65-74, its uncertainty 75-76.
constexpr int kQFirst = 65, kQWidth = 10, kDqFirst = 75, kDqWidth = 2;

// Columns of a field of the reader's table.
const EnsdfFieldColumns& Columns(char type, const char* name)
{
  for (int i = 0; i < kEnsdfFieldCount; ++i)
    if (kEnsdfFields[i].type == type && std::strcmp(kEnsdfFields[i].name, name) == 0)
      return kEnsdfFields[i];
  std::fprintf(stderr, "eav-check: the reader has no field %c %s\n", type, name);
  std::exit(2);
}

int Width(const EnsdfFieldColumns& c) { return c.last - c.first + 1; }

// What the characterisation of a branch says of it; each a bit of `tags`.
enum Tag {
  TagUnique = 1 << 0,         // unique forbidden shape
  TagNonUnique = 1 << 1,      // forbidden non-unique, taken as allowed
  TagLowEndpoint = 1 << 2,    // E0 below kLowEndpointKev
  TagHighZ = 1 << 3,          // daughter Z from kHighZ
  TagNoUncertainty = 1 << 4,  // EAV without its uncertainty
  TagWithinQ = 1 << 5,        // EAV fits an E0 within 2 u(QP) of ours (or QP from systematics)
  TagCommonShift = 1 << 6,    // every branch outside in its data set fits the same E0 shift
  TagFitsAllowed = 1 << 7,    // unique forbidden whose EAV fits the allowed shape
  TagSeveralParents = 1 << 8,
  TagDelayed = 1 << 9,  // a data set with delayed particles (ECP, B+A ...)
};
const struct {
  int tag;
  const char* name;
} kTags[] = {
    {TagUnique, "unique-forbidden"},
    {TagNonUnique, "forbidden-non-unique"},
    {TagLowEndpoint, "E0<100keV"},
    {TagHighZ, "Z>=70"},
    {TagNoUncertainty, "EAV-without-u"},
    {TagWithinQ, "shift<2u(Q)"},
    {TagCommonShift, "same-shift-in-data-set"},
    {TagFitsAllowed, "EAV-fits-allowed-shape"},
    {TagSeveralParents, "several-P"},
    {TagDelayed, "delayed-particles"},
};

// Why a branch got no computed mean.
enum Skip { SkipNone, SkipLevelText, SkipParentText, SkipNoQ, SkipNoEndpoint, SkipRange };
const char* const kSkipNames[] = {"",
                                  "level energy not a number (+X ...)",
                                  "parent level not a number (+X ...)",
                                  "no QP on the P record",
                                  "E0 <= 0",
                                  "outside the range of the shape"};
constexpr int kSkips = 6;

struct Branch {
  std::string where;  // file:line
  std::string nucid, level, un;
  int z = 0, a = 0, order = 0;
  int dataSet = 0;  // its ordinal in the batch
  double endpoint = 0, eav = 0, uEav = 0, mean = 0;
  double uQ = 0;
  double fitted = std::nan("");  // the E0 whose mean is EAV (for those outside)
  int tags = 0;
  int skip = SkipNone;
  bool within = false;
};

// One data set's state as its cards go by.
struct DataSet {
  EnsdfNucid nucid;
  char nucidText[6] = {};
  bool delayed = false;
  int parents = 0;
  double parentLevel = 0;
  EnsdfNumber q;
  bool parentLevelRead = false;
  std::string level;  // the last L record's energy as written
  bool open = false;  // an E record with IB > 0 awaits its continuations
  Branch pending;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int EavIndex(const char* name, int length)
{
  return length == 3 && Upper(name[0]) == 'E' && Upper(name[1]) == 'A' && Upper(name[2]) == 'V'
             ? 0
             : -1;
}

bool ParseEnergy(const std::string& text, double* value)
{
  int place = 0;
  if (text.empty()) {
    *value = 0;  // a blank level energy is the ground state
    return true;
  }
  return EnsdfParseNumber(text.c_str(), static_cast<int>(text.size()), value, &place);
}

class Checker : public EnsdfLineSink {
 public:
  std::vector<Branch> branches;
  int dataSets = 0, ibRecords = 0;

  void File(const std::string& name)
  {
    file_ = name;
    line_ = 0;
    End();
  }
  void End()
  {
    Finish();
    set_ = DataSet{};
  }

  void Line(const char* text, std::size_t length, std::size_t significant) override
  {
    ++line_;
    EnsdfCard card;
    if (!EnsdfNormaliseCard(text, length, significant, &card)) {
      End();  // a blank card ends the data set
      return;
    }
    if (card.identification) {
      End();
      Identification(card.text);
      return;
    }
    EnsdfCardKind kind = EnsdfClassifyCard(card);
    if (kind.cardClass != CardRecord)
      return;
    if (!kind.primary) {
      if (kind.type == 'E' && set_.open)
        Continuation(card.text);
      return;
    }
    Finish();
    if (kind.type == 'P')
      Parent(card.text);
    else if (kind.type == 'L')
      set_.level = EnsdfTrimmed(card.text + Columns('L', "level energy").first - 1,
                                Width(Columns('L', "level energy")));
    else if (kind.type == 'E')
      Capture(card.text);
  }

 private:
  std::string file_;
  long line_ = 0;
  DataSet set_;

  void Identification(const char* card)
  {
    ++dataSets;
    EnsdfReadNucid(card, &set_.nucid);
    std::memcpy(set_.nucidText, card, 5);
    // "ECP DECAY", "B+A DECAY": the levels fed emit particles.
    std::string title = EnsdfTrimmed(card + 9, 30);
    for (const char* mode : {"ECP", "ECA", "ECN", "B+P", "B+A", "EC2P", "B+2P"})
      if (title.find(std::string(mode) + " DECAY") != std::string::npos)
        set_.delayed = true;
  }

  void Parent(const char* card)
  {
    if (++set_.parents > 1)
      return;  // the first P record's parent is the one checked; the branch says so
    const EnsdfFieldColumns& level = Columns('P', "level energy");
    std::string text = EnsdfTrimmed(card + level.first - 1, Width(level));
    set_.parentLevelRead = ParseEnergy(text, &set_.parentLevel);
    EnsdfReadField(card + kQFirst - 1, kQWidth, card + kDqFirst - 1, kDqWidth, &set_.q);
  }

  void Capture(const char* card)
  {
    const EnsdfFieldColumns& ib = Columns('E', "IB");
    const EnsdfFieldColumns& dib = Columns('E', "DIB");
    const EnsdfFieldColumns& un = Columns('E', "forbiddenness");
    EnsdfNumber intensity;
    EnsdfReadField(card + ib.first - 1, Width(ib), card + dib.first - 1, Width(dib), &intensity);
    if (!intensity.present || !(intensity.value > 0))
      return;
    ++ibRecords;
    set_.open = true;
    Branch& b = set_.pending;
    b = Branch{};
    b.where = file_ + ":" + std::to_string(line_);
    b.nucid = EnsdfTrimmed(set_.nucidText, 5);
    b.level = set_.level;
    b.un = std::string(card + un.first - 1, static_cast<size_t>(Width(un)));
    b.z = set_.nucid.z;
    b.a = set_.nucid.mass;
    b.dataSet = dataSets;
    b.eav = std::nan("");
  }

  void Continuation(const char* card)
  {
    EnsdfQuantity quantities[kMaxQuantities];
    bool more = false;
    int count = EnsdfReadQuantities(card + 9, kCardColumns - 9, EavIndex, quantities,
                                    kMaxQuantities, &more);
    for (int i = 0; i < count; ++i) {
      if (quantities[i].status == FieldRead || quantities[i].status == FieldKeyword) {
        set_.pending.eav = quantities[i].number.value;
        set_.pending.uEav = quantities[i].number.uncertainty;
        if (quantities[i].status == FieldKeyword || quantities[i].number.uncertainty == 0)
          set_.pending.tags |= TagNoUncertainty;
      }
    }
  }

  // The branch awaiting its continuations is complete: computed and kept
  // where it has an EAV.
  void Finish()
  {
    if (!set_.open)
      return;
    set_.open = false;
    Branch& b = set_.pending;
    if (std::isnan(b.eav))
      return;
    Evaluate(b);
    branches.push_back(b);
  }

  void Evaluate(Branch& b)
  {
    const char c0 = b.un[0], c1 = b.un[1];
    if (IsDigit(c0) && Upper(c1) == 'U')
      b.order = c0 - '0';
    else if (IsDigit(c0))
      b.tags |= TagNonUnique;
    if (b.order > 0)
      b.tags |= TagUnique;
    if (b.z >= kHighZ)
      b.tags |= TagHighZ;
    if (set_.parents > 1)
      b.tags |= TagSeveralParents;
    if (set_.delayed)
      b.tags |= TagDelayed;
    double level = 0;
    if (!ParseEnergy(b.level, &level)) {
      b.skip = SkipLevelText;
      return;
    }
    if (!set_.parentLevelRead) {
      b.skip = SkipParentText;
      return;
    }
    if (!set_.q.present) {
      b.skip = SkipNoQ;
      return;
    }
    b.endpoint = set_.q.value + set_.parentLevel - level - kPairKev;
    b.uQ = set_.q.uncertainty;
    if (!(b.endpoint > 0)) {
      b.skip = SkipNoEndpoint;
      return;
    }
    if (b.endpoint < kLowEndpointKev)
      b.tags |= TagLowEndpoint;
    b.mean = BetaPlusMeanEnergyKev(b.z, b.a, b.endpoint, b.order);
    if (std::isnan(b.mean)) {
      b.skip = SkipRange;
      return;
    }
    b.within = std::fabs(b.mean - b.eav) <= std::max(kTolerance * b.eav, b.uEav);
    if (!b.within)
      Explain(b);
  }

  // What E0 the EAV would need, and whether a simpler shape fits it.
  void Explain(Branch& b)
  {
    b.fitted = FittedEndpoint(b.z, b.a, b.eav, b.order);
    if (std::fabs(b.fitted - b.endpoint) <= 2 * b.uQ || set_.q.kind == UncertaintySystematics)
      b.tags |= TagWithinQ;
    if (b.order > 0) {
      double allowed = BetaPlusMeanEnergyKev(b.z, b.a, b.endpoint, 0);
      if (std::fabs(allowed - b.eav) <= std::max(kTolerance * b.eav, b.uEav))
        b.tags |= TagFitsAllowed;
    }
  }

  // The mean grows with E0: bisection, on the range of the shape.
  static double FittedEndpoint(int z, int a, double eav, int order)
  {
    double low = 0, high = kBetaLastEndpointKev;
    if (!(BetaPlusMeanEnergyKev(z, a, high, order) > eav))
      return std::nan("");
    for (int i = 0; i < kBisections && high - low > 1e-3; ++i) {
      double middle = (low + high) / 2;
      (BetaPlusMeanEnergyKev(z, a, middle, order) < eav ? low : high) = middle;
    }
    return (low + high) / 2;
  }
  static constexpr int kBisections = 60;  // 30 MeV to below 1 eV takes 35
};

// A data set whose branches outside all fit about the same E0 shift: the
// evaluators' EAV were computed with another Q (or parent level) than the
// one the data set gives now.
constexpr double kSameShiftKev = 1;      // spread allowed below this shift ...
constexpr double kSameShiftShare = 0.2;  // ... and this share of it above
void MarkCommonShifts(std::vector<Branch>& branches)
{
  for (size_t i = 0; i < branches.size();) {
    size_t j = i;
    double least = INFINITY, most = -INFINITY;
    int outside = 0;
    for (; j < branches.size() && branches[j].dataSet == branches[i].dataSet; ++j) {
      const Branch& b = branches[j];
      if (b.skip != SkipNone || b.within)
        continue;
      ++outside;
      least = std::min(least, b.fitted - b.endpoint);
      most = std::max(most, b.fitted - b.endpoint);
    }
    const double size = std::max(std::fabs(least), std::fabs(most));
    const bool same = outside >= 2 && (least > 0) == (most > 0) &&
                      most - least <= std::max(kSameShiftKev, kSameShiftShare * size);
    for (size_t k = i; same && k < j; ++k)
      if (branches[k].skip == SkipNone && !branches[k].within)
        branches[k].tags |= TagCommonShift;
    i = j;
  }
}

std::string TagText(int tags)
{
  std::string text;
  for (const auto& t : kTags)
    if (tags & t.tag)
      text += std::string(text.empty() ? "" : ",") + t.name;
  return text.empty() ? "-" : text;
}

void PrintBranch(const Branch& b)
{
  if (b.skip != SkipNone) {
    std::printf("%-22s %-6s %10s %10s %3s %9.6g(%.2g) %10s %8s  skipped: %s [%s]\n",
                b.where.c_str(), b.nucid.c_str(), b.level.c_str(), "-", b.un.c_str(), b.eav, b.uEav,
                "-", "-", kSkipNames[b.skip], TagText(b.tags).c_str());
    return;
  }
  std::printf("%-22s %-6s %10s %10.2f %3s %9.6g(%.2g) %10.3f %+7.3f%%  %s [%s]", b.where.c_str(),
              b.nucid.c_str(), b.level.c_str(), b.endpoint, b.un.c_str(), b.eav, b.uEav, b.mean,
              100 * (b.mean / b.eav - 1), b.within ? "within" : "OUTSIDE", TagText(b.tags).c_str());
  if (!b.within)
    std::printf(" EAV fits E0 = %.1f (%+.1f keV, u(Q) %.2g)", b.fitted, b.fitted - b.endpoint,
                b.uQ);
  std::printf("\n");
}

double Percentile(std::vector<double> v, double fraction)
{
  if (v.empty())
    return std::nan("");
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(fraction * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

// Count and share of those within, and the spread of the differences.
void PrintGroup(const char* what, const std::vector<const Branch*>& group)
{
  int within = 0;
  std::vector<double> differences, magnitudes;
  for (const Branch* b : group) {
    within += b->within;
    differences.push_back(100 * (b->mean / b->eav - 1));
    magnitudes.push_back(std::fabs(differences.back()));
  }
  std::printf("%s: %zu computed, %d within max(1 %%, u(EAV)) (%.1f %%)\n", what, group.size(),
              within, group.empty() ? 0.0 : 100.0 * within / static_cast<double>(group.size()));
  if (!group.empty())
    std::printf(
        "  (computed/EAV - 1) in %%: median %+.3f, |.| median %.3f, 90th %.3f, 99th %.3f, "
        "largest %.3f\n",
        Percentile(differences, 0.5), Percentile(magnitudes, 0.5), Percentile(magnitudes, 0.9),
        Percentile(magnitudes, 0.99), Percentile(magnitudes, 1.0));
}

// The unique shapes again with every lambda_k 1: how much of their
// difference is the Coulomb functions' (a comparison, not a choice).
void PrintLambdaComparison(const std::vector<const Branch*>& unique)
{
  beta::Model ones;
  ones.coulombLambdas = false;
  int within = 0;
  std::vector<double> differences;
  for (const Branch* b : unique) {
    double mean = beta::MeanEnergyKev(b->z, b->a, b->endpoint, b->order, ones);
    within += std::fabs(mean - b->eav) <= std::max(kTolerance * b->eav, b->uEav);
    differences.push_back(100 * (mean / b->eav - 1));
  }
  std::printf(
      "unique forbidden with every lambda_k = 1 instead: %d of %zu within, median "
      "(computed/EAV - 1) %+.3f %%\n",
      within, unique.size(), Percentile(differences, 0.5));
}

// The branches outside, a line per data set: where, how many, the range of
// the differences and of the E0 shifts that would fit the EAV, and the tags.
void PrintOutsideByDataSet(const std::vector<Branch>& branches)
{
  std::printf(
      "outside, by data set (first branch; outside of computed; differences; E0 shifts "
      "fitting EAV; u(Q); tags):\n");
  for (size_t i = 0; i < branches.size();) {
    size_t j = i;
    int outside = 0, computed = 0, tags = 0;
    double lowDiff = INFINITY, highDiff = -INFINITY, lowShift = INFINITY, highShift = -INFINITY;
    const Branch* first = nullptr;
    for (; j < branches.size() && branches[j].dataSet == branches[i].dataSet; ++j) {
      const Branch& b = branches[j];
      if (b.skip != SkipNone)
        continue;
      ++computed;
      if (b.within)
        continue;
      first = first != nullptr ? first : &b;
      ++outside;
      tags |= b.tags;
      double d = 100 * (b.mean / b.eav - 1), shift = b.fitted - b.endpoint;
      lowDiff = std::min(lowDiff, d);
      highDiff = std::max(highDiff, d);
      lowShift = std::min(lowShift, shift);
      highShift = std::max(highShift, shift);
    }
    if (first != nullptr)
      std::printf(
          "  %-22s %-6s %3d of %3d  %+7.2f .. %+7.2f %%  %+8.1f .. %+8.1f keV  %6.3g  [%s]\n",
          first->where.c_str(), first->nucid.c_str(), outside, computed, lowDiff, highDiff,
          lowShift, highShift, first->uQ, TagText(tags).c_str());
    i = j;
  }
}

void PrintSummary(const Checker& c)
{
  std::vector<const Branch*> shaped, unique, outside;
  int skips[kSkips] = {};
  for (const Branch& b : c.branches) {
    if (b.skip != SkipNone) {
      ++skips[b.skip];
      continue;
    }
    (b.order > 0 ? unique : shaped).push_back(&b);
    if (!b.within)
      outside.push_back(&b);
  }
  std::printf("\nSummary\n%d data sets, %d E records with IB > 0, %zu of them with EAV\n",
              c.dataSets, c.ibRecords, c.branches.size());
  for (int i = 1; i < kSkips; ++i)
    if (skips[i] > 0)
      std::printf("  not computed, %s: %d\n", kSkipNames[i], skips[i]);
  PrintGroup("allowed and non-unique forbidden (allowed shape)", shaped);
  PrintGroup("unique forbidden", unique);
  std::printf(
      "outside: %zu; what they have in common (share among those outside, among all "
      "computed):\n",
      outside.size());
  const size_t computed = shaped.size() + unique.size();
  for (const auto& t : kTags) {
    int among = 0, all = 0;
    for (const Branch* b : outside)
      among += (b->tags & t.tag) != 0;
    for (const Branch* b : shaped)
      all += (b->tags & t.tag) != 0;
    for (const Branch* b : unique)
      all += (b->tags & t.tag) != 0;
    std::printf("  %-22s %4d of %zu (%.0f %%), %5d of %zu (%.0f %%)\n", t.name, among,
                outside.size(), outside.empty() ? 0.0 : 100.0 * among / outside.size(), all,
                computed, computed == 0 ? 0.0 : 100.0 * all / computed);
  }
  std::printf("  %-22s %4d of %zu\n", "none of these",
              static_cast<int>(std::count_if(outside.begin(), outside.end(),
                                             [](const Branch* b) { return b->tags == 0; })),
              outside.size());
  PrintLambdaComparison(unique);
  PrintOutsideByDataSet(c.branches);
}

bool ReadFile(Checker& checker, const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "eav-check: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  checker.File(std::filesystem::path(path).filename().string());
  EnsdfSplitStream(f, checker);
  checker.End();
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok)
    std::fprintf(stderr, "eav-check: error reading %s\n", path.c_str());
  return ok;
}

// The files named, a folder's regular files in the order of their names.
bool Paths(const char* argument, std::vector<std::string>* paths)
{
  std::error_code error;
  if (!std::filesystem::is_directory(argument, error)) {
    paths->push_back(argument);
    return true;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(argument, error))
    if (entry.is_regular_file(error))
      names.push_back(entry.path().string());
  if (error) {
    std::fprintf(stderr, "eav-check: cannot read the folder %s: %s\n", argument,
                 error.message().c_str());
    return false;
  }
  std::sort(names.begin(), names.end());
  paths->insert(paths->end(), names.begin(), names.end());
  return true;
}

void Usage(FILE* stream)
{
  std::fprintf(stream,
               "Usage: eav-check [--summary] FILE|DIR...\n"
               "The beta+ mean energies of the spectrum shape against the EAV of every E record\n"
               "with IB > 0 in the ENSDF files named (a folder: each of its files).\n"
               "  -s, --summary  the summary only, not a line per branch\n"
               "  -h, --help     this text\n");
}

}  // namespace

int main(int argc, char** argv)
{
  static const option kOptions[] = {
      {"summary", no_argument, nullptr, 's'}, {"help", no_argument, nullptr, 'h'}, {}};
  bool summaryOnly = false;
  for (int c; (c = getopt_long(argc, argv, "sh", kOptions, nullptr)) != -1;) {
    if (c == 's') {
      summaryOnly = true;
    } else if (c == 'h') {
      Usage(stdout);
      return 0;
    } else {
      Usage(stderr);
      return 2;
    }
  }
  if (optind == argc) {
    Usage(stderr);
    return 2;
  }
  std::vector<std::string> paths;
  bool ok = true;
  for (int i = optind; i < argc; ++i)
    ok = Paths(argv[i], &paths) && ok;
  Checker checker;
  for (const std::string& path : paths)
    ok = ReadFile(checker, path) && ok;
  MarkCommonShifts(checker.branches);
  if (!summaryOnly) {
    std::printf("%-22s %-6s %10s %10s %3s %13s %10s %8s  verdict [what it has]\n", "file:line",
                "NUCID", "level", "E0 (keV)", "UN", "EAV(u)", "computed", "diff");
    for (const Branch& b : checker.branches)
      PrintBranch(b);
  }
  PrintSummary(checker);
  return ok && std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
