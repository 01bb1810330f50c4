// The run layer, see runner.h.
#include "runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core.h"
#include "correlation.h"
#include "covariance.h"
#include "input.h"
#include "quantity_list.h"

namespace table {

namespace {

// The kind of the warnings of a user's file of correlated inputs.
constexpr char kUserCorrelationsKind[] = "correlations-file";

// The one store of the process: the readers keep one state anyway, and it is
// too large for the stack.
ShellStore store;

// The shell data of an element as the store fills them, kept after the
// first case of that element where the fill said nothing: every later case
// of it copies them instead of converting the store's text again. An
// element whose fill warns is filled from the store each time, so that
// each of its cases has its warnings.
struct ShellValues {
#define TARVELIN_SHELL_MEMBER(name) double name, u##name;
  TARVELIN_SHELL_DATA(TARVELIN_SHELL_MEMBER)
#undef TARVELIN_SHELL_MEMBER
};
enum ShellCacheState : unsigned char { kNotTried, kCached, kWarns };
constexpr int kCachedElements = 256;  // Z 0 to 255; any other is filled each time
ShellCacheState shellState[kCachedElements];
ShellValues shellCache[kCachedElements];
Quantities shellProbe;  // the first fill of an element, some 50 KB: not on the stack

void CountWarning(void* count, const char*, long, const char*) { ++*static_cast<int*>(count); }

// Fills the element's shell data into a blank case with a sink that only
// counts, and keeps them if nothing was said.
ShellCacheState TryCache(int z, const char* name)
{
  shellProbe = Quantities{};
  shellProbe.Z = z;
  static WarnSink counting;  // its held lines make it too large for the stack
  int warnings = 0;
  counting.record = CountWarning;
  counting.recordContext = &warnings;
  ShellStore_Fill(&counting, store, shellProbe, name);
  if (warnings != 0)
    return kWarns;
  ShellValues& v = shellCache[z];
#define TARVELIN_SHELL_TAKE(name) v.name = shellProbe.name, v.u##name = shellProbe.u##name;
  TARVELIN_SHELL_DATA(TARVELIN_SHELL_TAKE)
#undef TARVELIN_SHELL_TAKE
  return kCached;
}

// The shell data of c.q's element into it, with its warnings into `sink`.
void FillShellData(WarnSink& sink, Quantities& q, const char* name)
{
  const int z = q.Z;
  const bool cacheable = z >= 0 && z < kCachedElements;
  if (cacheable && shellState[z] == kNotTried)
    shellState[z] = TryCache(z, name);
  if (!cacheable || shellState[z] != kCached) {
    ShellStore_Fill(&sink, store, q, name);
    return;
  }
  Warn_Begin(&sink, name);  // the sink as the fill leaves it: this file, nothing said
  const ShellValues& v = shellCache[z];
#define TARVELIN_SHELL_GIVE(name) q.name = v.name, q.u##name = v.u##name;
  TARVELIN_SHELL_DATA(TARVELIN_SHELL_GIVE)
#undef TARVELIN_SHELL_GIVE
}

bool ReadShellInto(WarnSink* sink, Quantities& q, const std::string& path, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = Safe_Reason(errno);
    return false;
  }
  char line[kLineSize];
  errno = 0;
  ReadShellFile(sink, q, stream, path.c_str(), line, kLineSize);
  bool failed = std::ferror(stream) != 0;
  if (failed)
    error = Safe_Reason(errno);  // the failed read's own ("Is a directory" for a directory)
  std::fclose(stream);
  return !failed;
}

}  // namespace

bool AtomicData::LoadShellData(const std::string& path, std::string& error)
{
  shellPath_ = path;
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = Safe_Reason(errno);
    return false;
  }
  char line[kLineSize];
  errno = 0;
  bool loaded = ShellStore_Load(store, stream, path.c_str(), line, kLineSize);
  std::fill(std::begin(shellState), std::end(shellState), kNotTried);
  bool failed = std::ferror(stream) != 0;
  if (failed)
    error = Safe_Reason(errno);  // the failed read's own ("Is a directory" for a directory)
  std::fclose(stream);
  if (failed)
    return false;
  perCase_ = !loaded;  // it did not fit the store
  return true;
}

bool AtomicData::LoadLineEnergies(const std::string& path, std::vector<std::string>& problems)
{
  hasLines_ = lines_.Load(path, problems);
  return hasLines_;
}

bool AtomicData::LoadBindingEnergies(const std::string& path, std::vector<std::string>& problems)
{
  hasBindings_ = bindings_.Load(path, problems);
  return hasBindings_;
}

bool AtomicData::LoadShellCorrelations(const std::string& path)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr)
    return false;
  KeepWarnings(nullptr);
  hasCorrelations_ = ShellCor_Read(&BatchWarnings(), &correlations_, stream, path.c_str());
  std::fclose(stream);
  return hasCorrelations_;
}

const ShellCommonFactor* AtomicData::CommonFactor(int z) const
{
  return hasCorrelations_ ? ShellCor_Element(&correlations_, z) : nullptr;
}

bool AtomicData::Run(Case& c, std::string& error) const
{
  WarnSink& sink = BatchWarnings();
  KeepWarnings(&c.warnings);
  bool ok = true;
  if (perCase_)
    ok = ReadShellInto(&sink, *c.q, shellPath_, error);
  else
    FillShellData(sink, *c.q, shellPath_.c_str());
  KeepWarnings(nullptr);
  if (!ok)
    return false;
  Calculate(*c.q);
  if (hasLines_) {
    // A faulty row of the line energies is said once, with the first
    // nuclide of its element, on standard error and among its warnings.
    std::vector<std::string> problems;
    c.energies = EnergiesOf(*c.q, lines_, problems);
    WarnLines(lines_.Path(), kLineEnergyKind, problems, &c.warnings);
  } else {
    c.energies.assign(Results().size(), Energy{});
  }
  return true;
}

bool AddBudget(Case& c, const AtomicData& atomic, bool independent, unc::BudgetDetail detail,
               const unc::UserCorrelations* declared, std::string* refused)
{
  c.budget = std::make_unique<unc::Budget>();
  c.budget->inputs = unc::InputsRead(*c.q, c.primaries);
  unc::ComputeBudget(*c.q, *c.budget, detail);
  if (independent)
    return true;
  const ShellCommonFactor* factor = atomic.CommonFactor(c.q->Z);
  std::vector<unc::InputGroup> groups =
      unc::CorrelatedGroups(*c.q, c.budget->inputs, factor, c.closedSets);
  for (const unc::InputGroup& group : groups)
    c.notes.push_back("correlated inputs: " + unc::GroupNote(group, c.budget->inputs, *c.q));
  if (factor == nullptr || !factor->known)
    c.notes.push_back(std::string("correlated inputs: no ") + kShellCorrelationsName +
                      " row for the element: Omega1, Omega2, Omega3 independent");
  if (declared != nullptr) {
    std::vector<std::string> warnings, notes;
    groups = unc::AddDeclaredGroups(*declared, c.name, c.parent, *c.q, c.budget->inputs,
                                    std::move(groups), warnings, notes);
    WarnSink& sink = BatchWarnings();
    KeepWarnings(&c.warnings);
    for (const std::string& warning : warnings)
      Warn_Line(&sink, kUserCorrelationsKind, warning.c_str());
    KeepWarnings(nullptr);
    for (const std::string& note : notes)
      c.notes.push_back("correlated inputs: " + note);
  } else {
    // Groups that share an input are one group wherever they come from:
    // the budget and the draws take each input in one group only.
    groups = unc::MergeConnected(std::move(groups));
  }
  std::string why;
  if (!unc::CovarianceAccepted(groups, c.budget->inputs, why)) {
    if (refused != nullptr)
      *refused = why;
    return false;
  }
  unc::PropagateCovariance(*c.budget, std::move(groups));
  return true;
}

void AddCorrelations(Case& c, const std::vector<bool>& selected)
{
  c.correlations = unc::ResultCorrelations(*c.budget, selected);
}

bool AddMonteCarlo(Case& c, const unc::McOptions& options)
{
  c.monteCarlo = std::make_unique<unc::MonteCarlo>();
  if (unc::RunMonteCarlo(*c.q, *c.budget, options, *c.monteCarlo))
    return true;
  c.monteCarlo.reset();
  return false;
}

void AddRadiations(Case& c, const BindingEnergies* bindings, bool balance)
{
  const DecayScheme* scheme = c.scheme.known ? &c.scheme : nullptr;
  c.radiations = RadiationsOf(*c.q, c.energies, bindings, c.betaPlus, scheme);
  if (scheme != nullptr && !c.scheme.hasQ)
    c.notes.push_back("no Q-value (QP of the P record blank): no neutrinos, no energy balance");
  for (const Radiation& r : c.radiations)
    if (std::strcmp(r.type, kBetaPlusType) == 0 && !r.hasEnergy) {
      c.notes.push_back(
          "beta+ without EAV and no mean energy from the spectrum: those positrons and their "
          "neutrinos carry no energy in the list");
      break;
    }
  if (!balance)
    return;
  c.balance = std::make_unique<EnergyBalance>(
      BalanceOf(*c.q, c.radiations, c.betaPlus, c.scheme, c.energies, bindings));
  // Through the same inputs and covariance as the results where there are.
  if (c.budget)
    PropagateBalance(*c.q, c.energies, bindings, c.betaPlus, c.scheme, *c.budget, *c.balance);
  if (c.relative) {
    c.balance->computed = c.balance->open = false;
    c.balance->why = "relative intensities: no energy per decay";
  }
  if (c.balance->open)
    WarnLines(c.source, kEnergyBalanceKind,
              {c.source + ": " + c.name + ": " + BalanceWarning(*c.balance)}, &c.warnings);
}

}  // namespace table
