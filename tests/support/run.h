// Helpers for tests that run a built program: a fresh temporary directory,
// whole-file reads and writes, and a run that captures both output streams
// byte for byte with the exit status.
#ifndef TARVELIN_TEST_RUN_H
#define TARVELIN_TEST_RUN_H

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  std::string out;  // standard output, every byte
  std::string err;  // standard error, every byte
  int status = -1;  // exit status, or 128 + signal number
};

// Runs `program` with `args` (argv[1] on) in directory `cwd`, with standard
// input from `input` (empty: /dev/null).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::string& input = "");

// The same with changes to the environment: "NAME=value" sets NAME,
// "NAME" alone removes it.
RunResult RunProgramWithEnv(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::vector<std::string>& env,
                            const std::string& input = "");

// The pieces of RunProgramWithEnv, for a test that must act on the program
// while it runs: starts `program` as RunProgramWithEnv does, standard input,
// output and error from and to the files named, and calls
// `inChild(context)` in the new process just before the program replaces it
// (to change a limit or a signal, or to be traced). Collect makes the
// result of the status that waitpid gave and of the two files.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, const std::vector<std::string>& env,
                   const std::string& inPath, const std::string& outPath,
                   const std::string& errPath, void (*inChild)(const void*) = nullptr,
                   const void* context = nullptr);
RunResult Collect(int raw, const std::string& outPath, const std::string& errPath);

// A new empty directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);  // whole file; empty if unreadable
std::string ReadStream(FILE* stream);           // all of it from its start, then closed
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string Fixture(const std::string& name);      // path of tests/fixtures/<name>
std::string FixtureText(const std::string& name);  // its bytes

}  // namespace testsupport

#endif
