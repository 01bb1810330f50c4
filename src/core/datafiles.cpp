// The search for the atomic data files, see datafiles.h.
#include "datafiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "safe_file.h"
#include "str.h"

const char kShellDataName[] = "TARVELIN.101";
const char kShellDataVariable[] = "TARVELIN_SHELL_DATA";

static const char kInstalledData[] = "/share/tarvelin/data/";  // below the installation prefix

// Length of the directory part of `path`, its last "/" included; 0 if none.
static int DirectoryLength(const char* path)
{
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<int>(slash - path) + 1;
}

// `directoryLength` characters of `directory`, then `name`, into `out`;
// false if that does not fit kPathSize.
static bool Join(char* out, const char* directory, int directoryLength, const char* name)
{
  int written = std::snprintf(out, kPathSize, "%.*s%s", directoryLength, directory, name);
  return written >= 0 && written < kPathSize;
}

// The installation prefix: the running program's directory less its last
// component (the program lies in PREFIX/bin). False if it cannot be told.
static bool InstalledPath(char* out, const char* name)
{
  char program[kPathSize];
  ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof program - 1))
    return false;
  program[length] = '\0';
  int bin = DirectoryLength(program);  // ".../bin/"
  if (bin < 2)
    return false;
  program[bin - 1] = '\0';                // ".../bin"
  int prefix = DirectoryLength(program);  // ".../", the prefix with its "/"
  if (prefix < 1)
    return false;
  char directory[kPathSize];
  if (!Join(directory, program, prefix - 1, kInstalledData))
    return false;
  return Join(out, directory, static_cast<int>(std::strlen(directory)), name);
}

// Looks at the place last added; true if something of that name is there.
static bool Look(DataSearch* search)
{
  DataPlace& place = search->tried[search->count - 1];
  if (place.error != 0)
    return false;
  struct stat st;
  if (::stat(place.path, &st) != 0) {
    place.error = errno;
    return false;
  }
  search->found = search->count - 1;
  Str_CopyMax(place.path, search->path, kPathSize);
  return true;
}

// Adds a place; a path already tried is not looked at twice.
static bool AddPlace(DataSearch* search, int kind, const char* path, int error)
{
  for (int i = 0; i < search->count; ++i)
    if (*path != '\0' && std::strcmp(search->tried[i].path, path) == 0)
      return false;
  if (search->count == kSearchPlaces)
    return false;
  DataPlace& place = search->tried[search->count++];
  place.kind = kind;
  Str_CopyMax(path, place.path, kPathSize);
  place.error = error;
  return Look(search);
}

static void Start(DataSearch* search)
{
  search->path[0] = '\0';
  search->found = -1;
  search->count = 0;
}

// The places after the first: working directory, environment, installed.
static bool Standard(DataSearch* search, const char* fileName, bool companion)
{
  if (AddPlace(search, kPlaceWorkingDirectory, fileName, 0))
    return true;
  const char* variable = std::getenv(kShellDataVariable);
  char path[kPathSize];
  if (variable == nullptr || *variable == '\0') {
    if (AddPlace(search, kPlaceEnvironment, "", -1))
      return true;
  } else if (companion ? Join(path, variable, DirectoryLength(variable), fileName)
                       : Join(path, variable, 0, variable)) {
    if (AddPlace(search, kPlaceEnvironment, path, 0))
      return true;
  } else if (AddPlace(search, kPlaceEnvironment, "", ENAMETOOLONG)) {
    return true;
  }
  if (InstalledPath(path, fileName))
    return AddPlace(search, kPlaceInstalled, path, 0);
  return AddPlace(search, kPlaceInstalled, "", ENOENT);
}

bool Search_ShellData(const char* given, DataSearch* search)
{
  Start(search);
  if (given != nullptr)
    return AddPlace(search, kPlaceGiven, given, std::strlen(given) < kPathSize ? 0 : ENAMETOOLONG);
  return Standard(search, kShellDataName, false);
}

// The place beside `shellData`, added and looked at; true if found. A path
// too long to form is no place: nothing is added.
static bool Beside(const char* shellData, const char* fileName, DataSearch* search)
{
  char path[kPathSize];
  return Join(path, shellData, DirectoryLength(shellData), fileName) &&
         AddPlace(search, kPlaceBeside, path, 0);
}

bool Search_Companion(const char* shellData, const char* fileName, DataSearch* search)
{
  Start(search);
  if (Beside(shellData, fileName, search))
    return true;
  return Standard(search, fileName, true);
}

bool Search_Beside(const char* shellData, const char* fileName, DataSearch* search)
{
  Start(search);
  if (Beside(shellData, fileName, search))
    return true;
  if (search->count == 0)  // the path was too long to form: say so
    AddPlace(search, kPlaceBeside, "", ENAMETOOLONG);
  return false;
}

void Search_WriteTried(FILE* stream, const DataSearch* search)
{
  static const char* const Kinds[] = {"named", "beside the shell data", "working directory",
                                      kShellDataVariable, "installed copy"};
  for (int i = 0; i < search->count; ++i) {
    const DataPlace& place = search->tried[i];
    if (place.error == -1)
      std::fprintf(stream, "  %s: not set\n", Kinds[place.kind]);
    else if (place.path[0] == '\0')
      std::fprintf(stream, "  %s: %s\n", Kinds[place.kind],
                   place.kind == kPlaceInstalled ? "the program's directory cannot be told"
                                                 : Safe_Reason(place.error));
    else
      std::fprintf(stream, "  %s: %s (%s)\n", Kinds[place.kind], place.path,
                   place.error == 0 ? "found" : Safe_Reason(place.error));
  }
}
