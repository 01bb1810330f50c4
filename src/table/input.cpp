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

bool ReadNuclideFile(const std::string& path, std::vector<Case>& cases, std::string& error)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  Case one;
  one.source = path;
  char line[LineSize];
  CollectWarnings(&one.warnings);
  ::ReadNuclideFile(*one.q, stream, path.c_str(), line, LineSize);
  CollectWarnings(nullptr);
  // A read error (a directory, an I/O fault) is no end of data: the file
  // would pass for a shorter one.
  bool failed = std::ferror(stream) != 0;
  int readErrno = errno;
  std::fclose(stream);
  if (failed) {
    error = std::strerror(readErrno != 0 ? readErrno : EIO);
    return false;
  }
  one.name = one.q->Nuklid;
  cases.push_back(std::move(one));
  return true;
}

struct Reader {
  const char* format;
  bool (*knows)(const std::string& head);
  bool (*read)(const std::string& path, std::vector<Case>& cases, std::string& error);
};

const Reader kReaders[] = {
    {"radionuclide data file", KnowsNuclideFile, ReadNuclideFile},
};

}  // namespace

void CollectWarnings(std::vector<std::string>* into)
{
  collected = into;
  Warn_SetCollector(into != nullptr ? Collect : nullptr, nullptr);
}

bool ReadCases(const std::string& path, std::vector<Case>& cases, std::string& error)
{
  std::string head;
  if (FILE* peek = std::fopen(path.c_str(), "rb")) {
    char bytes[kHeadSize];
    head.assign(bytes, std::fread(bytes, 1, sizeof bytes, peek));
    std::fclose(peek);
  }
  std::size_t first = cases.size();
  for (const Reader& reader : kReaders) {
    if (!reader.knows(head))
      continue;
    if (!reader.read(path, cases, error)) {
      cases.resize(first);
      return false;
    }
    for (std::size_t i = first; i < cases.size(); ++i)
      cases[i].index = static_cast<int>(i - first);
    return true;
  }
  error = "not a format this program reads";
  return false;
}

}  // namespace table
