// The input layer, see input.h.
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "phases.h"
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

bool ReadNuclideFile(const std::string& path, FILE* stream, std::vector<Case>& cases, std::string& error)
{
  Case one;
  one.source = path;
  char line[LineSize];
  CollectWarnings(&one.warnings);
  ::ReadNuclideFile(*one.q, stream, path.c_str(), line, LineSize);
  CollectWarnings(nullptr);
  // A read error (a directory, an I/O fault) is no end of data: the file
  // would pass for a shorter one.
  if (std::ferror(stream) != 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  one.name = one.q->Nuklid;
  cases.push_back(std::move(one));
  return true;
}

// A format: whether it knows a file by its first bytes, and its reader,
// given the file open at its start.
struct Reader {
  bool (*knows)(const std::string& head);
  bool (*read)(const std::string& path, FILE* stream, std::vector<Case>& cases, std::string& error);
};

const Reader kReaders[] = {
    {KnowsNuclideFile, ReadNuclideFile},  // the classic file; takes any text, so last
};

}  // namespace

void CollectWarnings(std::vector<std::string>* into)
{
  collected = into;
  Warn_SetCollector(into != nullptr ? Collect : nullptr, nullptr);
}

bool ReadCases(const std::string& path, std::vector<Case>& cases, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char bytes[kHeadSize];
  errno = 0;
  std::string head(bytes, std::fread(bytes, 1, sizeof bytes, stream));
  bool readable = std::ferror(stream) == 0;
  if (!readable)
    error = std::strerror(errno != 0 ? errno : EIO);  // a directory, an I/O fault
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
