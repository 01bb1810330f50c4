// The run layer, see runner.h.
#include "runner.h"

#include <cerrno>
#include <cstdio>

#include "input.h"
#include "phases.h"
#include "quantity_list.h"
#include "safe_file.h"

namespace table {

namespace {

// The one store of the process: the readers keep one state anyway, and it is
// too large for the stack.
ShellStore store;

bool ReadShellInto(Quantities& q, const std::string& path, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = Safe_Reason(errno);
    return false;
  }
  char line[kLineSize];
  errno = 0;
  ReadShellFile(q, stream, path.c_str(), line, kLineSize);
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

bool AtomicData::Run(Case& c, std::string& error) const
{
  CollectWarnings(&c.warnings);
  bool ok = true;
  if (perCase_)
    ok = ReadShellInto(*c.q, shellPath_, error);
  else
    ShellStore_Fill(store, *c.q, shellPath_.c_str());
  CollectWarnings(nullptr);
  if (!ok)
    return false;
  Calculate(*c.q);
  if (hasLines_) {
    // A faulty row of the line energies is said once, with the first
    // nuclide of its element, on standard error and among its warnings.
    std::vector<std::string> problems;
    c.energies = EnergiesOf(*c.q, lines_, problems);
    for (const std::string& problem : problems) {
      std::fprintf(stderr, "Warning: %s\n", problem.c_str());
      c.warnings.push_back("Warning: " + problem);
    }
  } else {
    c.energies.assign(Results().size(), Energy{});
  }
  return true;
}

}  // namespace table
