// A batch as a user runs it: every shipped example and a file that is not
// there, in each format; the good files done, the missing one named, the
// exit status 1, no file changed. No output ever goes over an input.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "run.h"

using namespace testsupport;

namespace {

// Every file of `dir` with its bytes and modification time.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
  std::map<std::string, std::string> files;
  DIR* d = ::opendir(dir.c_str());
  for (dirent* e; d != nullptr && (e = ::readdir(d)) != nullptr;) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st;
    ::lstat((dir + "/" + name).c_str(), &st);
    files[name] = ReadFile(dir + "/" + name) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec);
  }
  if (d != nullptr)
    ::closedir(d);
  return files;
}

// The shipped examples and data in a directory of their own.
struct Shipped {
  TempDir dir;
  std::vector<std::string> examples;
  std::vector<std::string> nuclides;  // their names, as the files give them
  Shipped()
  {
    DIR* d = ::opendir(TARVELIN_DATA);
    for (dirent* e; d != nullptr && (e = ::readdir(d)) != nullptr;) {
      std::string name = e->d_name;
      bool example = name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0;
      if (example || name == "TARVELIN.101" || name == "TARVELIN.LIN" || name == "TARVELIN.COR")
        WriteFile(dir.file(name), ReadFile(std::string(TARVELIN_DATA) + "/" + name));
      if (example) {
        examples.push_back(name);
        nuclides.push_back(name.substr(0, name.size() - 4));  // each example is named as its file
      }
    }
    if (d != nullptr)
      ::closedir(d);
  }
};

TEST(Batch, EveryGoodFileIsDoneTheMissingOneNamedAndNothingChanged)
{
  Shipped data;
  ASSERT_GE(data.examples.size(), 7u);
  std::vector<std::string> args = data.examples;
  args.insert(args.begin() + 3, "missing.dat");
  const auto before = Snapshot(data.dir.path());
  for (const char* format : {"text", "csv", "json"}) {
    std::vector<std::string> withFormat = {"--format", format};
    withFormat.insert(withFormat.end(), args.begin(), args.end());
    RunResult r = RunProgram(TARVELIN_TABLE_BIN, withFormat, data.dir.path());
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_NE(r.err.find("tarvelin-table: cannot read missing.dat: No such file or directory\n"),
              std::string::npos)
        << format << ": " << r.err;
    for (const std::string& nuclide : data.nuclides) {
      std::string mark = std::string(format) == "csv"    ? "\n" + nuclide + ".dat,0,pXK,"
                         : std::string(format) == "json" ? "\"nuclide\": \"" + nuclide + "\""
                                                         : "Nuclide        " + nuclide + "\n";
      EXPECT_NE(r.out.find(mark), std::string::npos) << format << ": " << nuclide;
    }
    if (std::string(format) == "json") {
      EXPECT_NE(
          r.out.find("{\"file\": \"missing.dat\", \"message\": \"No such file or directory\"}"),
          std::string::npos);
    }
  }
  RunResult svg =
      RunProgram(TARVELIN_TABLE_BIN, {"--svg", "spectrum.svg", "missing.dat", data.examples[0]},
                 data.dir.path());
  EXPECT_EQ(svg.status, 1);
  auto after = Snapshot(data.dir.path());
  ASSERT_EQ(after.count("spectrum.svg"), 1u) << "the good file's spectrum is written";
  after.erase("spectrum.svg");
  EXPECT_EQ(after, before);
}

// --svg onto any input, by its name or another, is refused before anything
// is read or written, and so is standard output onto one.
TEST(Batch, NoOutputGoesOverAnInput)
{
  Shipped data;
  const std::string example = data.examples[0];
  ASSERT_EQ(::link(data.dir.file(example).c_str(), data.dir.file("hard.link").c_str()), 0);
  ASSERT_EQ(::symlink("TARVELIN.101", data.dir.file("soft.link").c_str()), 0);
  const auto before = Snapshot(data.dir.path());
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--svg", example, example}, "--svg " + example + " is an input; nothing written"},
      {{"--svg", "./" + example, example}, "--svg ./" + example + " is an input; nothing written"},
      {{"--svg", "hard.link", example}, "--svg hard.link is an input; nothing written"},
      {{"--svg", "TARVELIN.101", example}, "--svg TARVELIN.101 is an input; nothing written"},
      {{"--svg", "soft.link", example}, "--svg soft.link is an input; nothing written"},
      {{"--svg", "TARVELIN.LIN", example}, "--svg TARVELIN.LIN is an input; nothing written"},
      {{"--svg", "TARVELIN.COR", example}, "--svg TARVELIN.COR is an input; nothing written"},
      {{"-s", "soft.link", "--svg", "TARVELIN.101", example},
       "--svg TARVELIN.101 is an input; nothing written"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram(TARVELIN_TABLE_BIN, c.args, data.dir.path());
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tarvelin-table: " + c.message);
    EXPECT_EQ(r.out, "");
  }
  // Standard output appended to an input (a shell's >>).
  RunResult r = RunProgram(
      "/bin/sh", {"-c", std::string(TARVELIN_TABLE_BIN) + " " + example + " >> " + example},
      data.dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("standard output is the input " + example + "; nothing written"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Snapshot(data.dir.path()), before);
}

TEST(Batch, UsageErrorsExit2AndHelpGoesToStandardOutput)
{
  TempDir dir;
  RunResult none = RunProgram(TARVELIN_TABLE_BIN, {}, dir.path());
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err,
            "tarvelin-table: no radionuclide data file given\n"
            "Try 'tarvelin-table --help' for more information.\n");
  RunResult bad = RunProgram(TARVELIN_TABLE_BIN, {"--format=xml", "a.dat"}, dir.path());
  EXPECT_EQ(bad.status, 2);
  RunResult help = RunProgram(TARVELIN_TABLE_BIN, {"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--shell-data FILE", "--format FORMAT", "--svg FILE", "--svg-log",
                             "--list-quantities", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  RunResult version = RunProgram(TARVELIN_TABLE_BIN, {"--version"}, dir.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tarvelin-table ", 0), 0u) << version.out;
}

}  // namespace
