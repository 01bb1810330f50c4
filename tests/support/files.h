// Helpers for tests of the files a program writes: every entry of a
// directory with its kind, mode, owner and bytes (to compare before and
// after a run), the temporary files the safe writer leaves if it fails, and
// a run stopped while it writes (a signal at its first write to a file, a
// file-size limit).
#ifndef TARVELIN_TEST_FILES_H
#define TARVELIN_TEST_FILES_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "run.h"

namespace testsupport {

// Every entry of `dir`: its kind and mode, owner, and its bytes or the
// target of a link.
std::map<std::string, std::string> Entries(const std::string& dir);

// The names of the safe writer's temporary files in `dir`, "" for none.
std::string TemporaryFiles(const std::string& dir);

mode_t ModeOf(const std::string& path);  // the permission bits, 0 if it is not there
bool IsLink(const std::string& path);

// How a run is stopped while it writes.
struct Stop {
  int signal;           // sent at the first write to the report, 0: none
  bool ignoredAtStart;  // the program is started with that signal ignored
  long fileSizeLimit;   // RLIMIT_FSIZE in bytes, 0: none
  bool xfszIgnored;     // SIGXFSZ ignored, so that a write beyond the limit fails
};

// Whether this machine lets a test stop the program at a system call; where
// it cannot, a test skips the rows that stop the program mid-write.
bool StoppingAtWritesWorks();

// Runs `program` in `cwd` as RunProgram does, stopped as `stop` says: a
// signal at the entry of its first write to a file other than standard
// output and error.
RunResult RunStopped(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, Stop stop);

}  // namespace testsupport

#endif
