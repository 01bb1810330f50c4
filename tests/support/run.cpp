// Process and file helpers for the end-to-end tests.
#include "run.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

// Reads 4096-byte chunks in binary mode until fread gives 0; a missing or unreadable file comes
// back empty, like an empty one.
std::string ReadFile(const std::string& path)
{
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr)
    return bytes;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

std::string ReadStream(FILE* stream)
{
  std::string bytes;
  // Rewinds first, so bytes written through the same stream are read from the start; the stream is
  // closed afterwards and must not be used again.
  std::rewind(stream);
  for (int c; (c = std::fgetc(stream)) != EOF;)
    bytes += static_cast<char>(c);
  std::fclose(stream);
  return bytes;
}

bool FileExists(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr)
    throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The directory comes from the TARVELIN_FIXTURES macro, which the build must define.
std::string Fixture(const std::string& name) { return std::string(TARVELIN_FIXTURES) + "/" + name; }

std::string FixtureText(const std::string& name) { return ReadFile(Fixture(name)); }

TempDir::TempDir()
{
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tarvelin-test-XXXXXX";
  // mkdtemp writes the random name over the XXXXXX, so it needs a writable NUL-terminated copy of
  // the pattern; TMPDIR is used when set and not empty, else /tmp.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
  ::chmod(path, 0700);  // tests may leave unreadable files behind
  return ::remove(path);
}

// FTW_DEPTH hands over a directory's entries before the directory, so each directory is empty when
// removed; FTW_PHYS removes a link itself, not its target; 16 bounds the directories nftw keeps
// open.
TempDir::~TempDir() { ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, const std::vector<std::string>& env,
                   const std::string& inPath, const std::string& outPath,
                   const std::string& errPath, void (*inChild)(const void*), const void* context)
{
  pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 marks a failed redirection or chdir and 127 a failed execv; Collect passes either on as
    // the status.
    if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0)
      ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Runs in the child only, so the test's own environment is left as it is.
    for (const std::string& change : env) {
      std::size_t equals = change.find('=');
      if (equals == std::string::npos)
        ::unsetenv(change.c_str());
      else
        ::setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Called after the redirections, the directory change and the environment changes, so what it
    // sets carries into the program through execv.
    if (inChild != nullptr)
      inChild(context);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

RunResult Collect(int raw, const std::string& outPath, const std::string& errPath)
{
  RunResult result;
  // Exit code, else 128 plus the signal (SIGKILL gives 137), else -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::string& input)
{
  return RunProgramWithEnv(program, args, cwd, {}, input);
}

RunResult RunProgramWithEnv(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::vector<std::string>& env,
                            const std::string& input)
{
  TempDir capture;
  std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
  std::string inPath = "/dev/null";
  // An empty input means /dev/null, so empty input and no input are the same.
  if (!input.empty()) {
    inPath = capture.file("stdin");
    WriteFile(inPath, input);
  }
  pid_t pid = StartProgram(program, args, cwd, env, inPath, outPath, errPath);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return Collect(raw, outPath, errPath);
}

}  // namespace testsupport
