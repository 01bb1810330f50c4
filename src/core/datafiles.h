// Where the atomic data files are found. Both programs look for the shell
// data in one order: a file named on the command line (the second program's
// -s); else TARVELIN.101 in the working directory; else the file named by
// the environment variable TARVELIN_SHELL_DATA; else the installed copy,
// ../share/tarvelin/data/TARVELIN.101 from the directory of the running
// program (as /proc/self/exe names it), so that an installation works
// wherever its prefix is. A place counts when something of that name is
// there, readable or not: a file the user put in place is never passed over
// for another one, and an unreadable one gives its error.
//
// A companion file (the line energies) is looked for beside the shell data
// used first, then in the same places by its own name (the working
// directory, beside the file of TARVELIN_SHELL_DATA, the installed data);
// one made for that shell data file alone (its correlations) only beside it.
#ifndef TARVELIN_DATAFILES_H
#define TARVELIN_DATAFILES_H

#include <cstdio>

// A path looked at in the search: PATH_MAX on Linux, the longest path the
// system itself opens; a longer one is not looked at.
constexpr int kPathSize = 4096;
// The places of the search, one of each kind: given or beside, working
// directory, environment, installed.
constexpr int kSearchPlaces = 5;

extern const char kShellDataName[];      // "TARVELIN.101"
extern const char kShellDataVariable[];  // "TARVELIN_SHELL_DATA"

// Kinds of place.
constexpr int kPlaceGiven = 0;   // named by the caller
constexpr int kPlaceBeside = 1;  // beside the shell data used
constexpr int kPlaceWorkingDirectory = 2;
constexpr int kPlaceEnvironment = 3;
constexpr int kPlaceInstalled = 4;

struct DataPlace {
  int kind;
  char path[kPathSize];  // empty when the place could not be formed
  int error;             // 0 when found; else the errno of the look, or -1: variable not set
};

struct DataSearch {
  char path[kPathSize];  // the file found, as it is opened and named in reports
  int found;             // index into tried of the place used, -1 if none
  int count;
  DataPlace tried[kSearchPlaces];
};

// The shell data: `given` (null: not given) alone, else the places above in
// order. True when found; `search` tells what was tried either way.
bool Search_ShellData(const char* given, DataSearch* search);

// `fileName` beside `shellData` (the path a search found), then in the
// working directory, beside the file of TARVELIN_SHELL_DATA and among the
// installed data, each place once.
bool Search_Companion(const char* shellData, const char* fileName, DataSearch* search);

// `fileName` beside `shellData` alone: for a companion that belongs to that
// one shell data file (TARVELIN.COR), which a copy found elsewhere does not.
bool Search_Beside(const char* shellData, const char* fileName, DataSearch* search);

// One line per place tried, each "  <place>: <path> (<why not>)\n", for the
// message that says a file was not found.
void Search_WriteTried(FILE* stream, const DataSearch* search);

#endif
