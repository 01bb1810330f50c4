// The driver's streams, statuses and files in the cases its other tests
// leave out: both inputs missing (only the first is named), a result file
// never created by a run that stops at an input, arguments after the second,
// an empty file name, and a report sent to standard output byte for byte
// the one a result file gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"

using namespace testsupport;

namespace {

const std::string kBanner = "TARVELIN, V4.02, 23-Apr-2013\n============================\n";
const char kNuclide[] = "Test\n26\nEND\n1 0.8 0.1 0.05 0.05\nEND\nEND\n";
const char kShell[] = "26 0.5 0.02\nEND\n26\nEND\n26\nEND\n26\nEND\n26\nEND\n";

std::string InputMessage(const std::string& name)
{
  return "\nError opening " + name + " for input. File not found.";
}

// The report without its date line, which may differ between two runs.
std::string WithoutDate(const std::string& report)
{
  size_t at = report.find("\nDate of calculation");
  if (at == std::string::npos)
    return report;
  size_t end = report.find('\n', at + 1);
  return report.substr(0, at) + (end == std::string::npos ? "" : report.substr(end));
}

TEST(ReviewDriver, StreamsStatusesAndFiles)
{
  struct Case {
    const char* name;
    bool nuclide, shell;  // which input files exist
    std::vector<std::string> args;
    std::string out;  // expected standard output; "*" for a report
    std::string err;  // expected standard error; one ending in "..." is its start
    int status;
    std::vector<std::string> absent;   // files the run must not create
    std::vector<std::string> present;  // files it must create
  };
  const std::string shellMessage =
      InputMessage("TARVELIN.101") + "\nBe sure that this file is in your working directory.";
  const Case cases[] = {
      {"both inputs missing: only the first is named",
       false,
       false,
       {"n.dat", "out.txt"},
       kBanner + InputMessage("n.dat"),
       "\nn.dat: No such file or directory",
       1,
       {"out.txt"},
       {}},
      {"shell file missing: no result file",
       true,
       false,
       {"n.dat", "out.txt"},
       kBanner + shellMessage,
       "\nTARVELIN.101: No such file or directory\nTARVELIN.101 was looked for in:\n"
       "  working directory: TARVELIN.101 (No such file or directory)\n...",
       1,
       {"out.txt"},
       {}},
      {"an empty name is a file that cannot be opened",
       false,
       true,
       {""},
       kBanner + InputMessage(""),
       "\n: No such file or directory",
       1,
       {},
       {}},
      {"third and later arguments are ignored",
       true,
       true,
       {"n.dat", "out.txt", "third.txt", "fourth.txt"},
       "",
       "",
       0,
       {"third.txt", "fourth.txt"},
       {"out.txt"}},
      {"first argument only: report on standard output", true, true, {"n.dat"}, "*", "", 0, {}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.nuclide)
      WriteFile(dir.file("n.dat"), kNuclide);
    if (c.shell)
      WriteFile(dir.file("TARVELIN.101"), kShell);
    RunResult r = RunProgram(TARVELIN_BIN, c.args, dir.path());
    if (c.out == "*")
      EXPECT_EQ(r.out.compare(0, kBanner.size() + 1, kBanner + "\n"), 0) << c.name << r.out;
    else
      EXPECT_EQ(r.out, c.out) << c.name;
    if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
      EXPECT_EQ(r.err.compare(0, c.err.size() - 3, c.err, 0, c.err.size() - 3), 0)
          << c.name << r.err;
    else
      EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    for (const std::string& f : c.absent)
      EXPECT_FALSE(FileExists(dir.file(f))) << c.name << ": " << f;
    for (const std::string& f : c.present)
      EXPECT_TRUE(FileExists(dir.file(f))) << c.name << ": " << f;
  }
}

// The report that falls back to standard output is the whole report, the
// same bytes a result file gets and a run without a second argument prints.
TEST(ReviewDriver, FallbackReportIsTheWholeReport)
{
  TempDir dir;
  WriteFile(dir.file("n.dat"), kNuclide);
  WriteFile(dir.file("TARVELIN.101"), kShell);
  RunResult toFile = RunProgram(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path());
  RunResult plain = RunProgram(TARVELIN_BIN, {"n.dat"}, dir.path());
  RunResult fallback = RunProgram(TARVELIN_BIN, {"n.dat", "missing/out.txt"}, dir.path());
  const std::string report = WithoutDate(ReadFile(dir.file("out.txt")));
  ASSERT_NE(report.find("p(XLl)"), std::string::npos) << report;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(WithoutDate(plain.out), report);
  EXPECT_EQ(WithoutDate(fallback.out), report);
  EXPECT_EQ(fallback.err, kBanner + "\nError opening missing/out.txt for output.");
  EXPECT_EQ(fallback.status, 1);
}

}  // namespace
