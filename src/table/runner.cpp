// The run layer, see runner.h.
#include "runner.h"

#include <cerrno>
#include <cstdio>

#include "core.h"
#include "input.h"
#include "quantity_list.h"

namespace table {

namespace {

// The one store of the process: the readers keep one state anyway, and it is
// too large for the stack.
ShellStore store;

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
    ShellStore_Fill(&sink, store, *c.q, shellPath_.c_str());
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

}  // namespace table
