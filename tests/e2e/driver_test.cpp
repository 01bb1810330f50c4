// The driver as a user meets it: help text, the three failure messages on
// their streams, exit statuses, and the result file touched only when both
// inputs were read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

const std::string kHelp =
    kBanner +
    "\nThis program calculates the emission probabilities of"
    "\nK- and L-X ray quanta and K- and L-Auger electrons for a"
    "\nradionuclide with electron capture and gamma transitions."
    "\n"
    "\nUsage: TARVELIN InpFile [OutpFile]"
    "\n"
    "\nTARVELIN.101 is read from the working directory, else from the file"
    "\nnamed by TARVELIN_SHELL_DATA, else from the installed copy."
    "\nSeveral nuclides, CSV, JSON, line energies, a spectrum: tarvelin-table."
    "\n"
    "\nFor more information see file TARVELIN.TXT"
    "\nManual pages: man tarvelin, man tarvelin-table"
    "\nInstalled manual: share/tarvelin/TARVELIN.TXT; sources: README.md"
    "\n";

const char kNuclide[] = "Test\n26\nEND\n1 0.8 0.1 0.05 0.05\nEND\nEND\n";
// Every table holds the element, so that the runs give no warnings.
const char kShell[] = "26 0.5 0.02\nEND\n26\nEND\n26\nEND\n26\nEND\n26\nEND\n";

std::string InputMessage(const std::string& name)
{
  return "\nError opening " + name + " for input. File not found.";
}

// What each stream gets, the exit status, and the files a run creates or
// leaves alone. TARVELIN_SHELL_DATA is removed, so that only the working
// directory holds shell data.
TEST(Driver, StreamsStatusesAndFiles)
{
  struct Case {
    const char* name;
    bool nuclide, shell;  // which input files exist
    bool earlier;         // out.txt holds an earlier report, which must stay as it was
    std::vector<std::string> args;
    std::string out;  // expected standard output; "*" for a report
    std::string err;  // expected standard error; one ending in "..." is its start
    int status;
    std::vector<std::string> absent;   // files the run must not create
    std::vector<std::string> present;  // files it must create
  };
  const std::string shellMessage =
      InputMessage("TARVELIN.101") + "\nBe sure that this file is in your working directory.";
  const std::string earlier = kBanner + "\nkeep me";
  const Case cases[] = {
      {"no argument: the help text on standard error",
       false,
       false,
       false,
       {},
       "",
       kHelp,
       0,
       {},
       {}},
      {"both inputs missing: only the first is named",
       false,
       false,
       false,
       {"n.dat", "out.txt"},
       kBanner + InputMessage("n.dat"),
       "\nn.dat: No such file or directory",
       1,
       {"out.txt"},
       {}},
      {"nuclide file missing: no result file, later arguments ignored",
       false,
       true,
       false,
       {"missing.dat", "out.txt", "extra"},
       kBanner + InputMessage("missing.dat"),
       "\nmissing.dat: No such file or directory",
       1,
       {"out.txt"},
       {}},
      {"shell file missing: no result file",
       true,
       false,
       false,
       {"n.dat", "out.txt"},
       kBanner + shellMessage,
       "\nTARVELIN.101: No such file or directory\nTARVELIN.101 was looked for in:\n"
       "  working directory: TARVELIN.101 (No such file or directory)\n...",
       1,
       {"out.txt"},
       {}},
      // The reason for the name in the message, then every place looked at.
      {"shell file missing: an earlier report stays",
       true,
       false,
       true,
       {"n.dat", "out.txt"},
       kBanner + shellMessage,
       "\nTARVELIN.101: No such file or directory\nTARVELIN.101 was looked for in:\n"
       "  working directory: TARVELIN.101 (No such file or directory)\n"
       "  TARVELIN_SHELL_DATA: not set\n"
       "  installed copy: ...",
       1,
       {},
       {}},
      {"an empty name is a file that cannot be opened",
       false,
       true,
       false,
       {""},
       kBanner + InputMessage(""),
       "\n: No such file or directory",
       1,
       {},
       {}},
      {"an option-like argument is a file name",
       false,
       false,
       false,
       {"-h"},
       kBanner + InputMessage("-h"),
       "Warning: -h: tarvelin takes no options; run it without arguments for the help\n"
       "\n-h: No such file or directory",
       1,
       {},
       {}},
      {"third and later arguments are ignored",
       true,
       true,
       false,
       {"n.dat", "out.txt", "third.txt", "fourth.txt"},
       "",
       "",
       0,
       {"third.txt", "fourth.txt"},
       {"out.txt"}},
      {"first argument only: report on standard output",
       true,
       true,
       false,
       {"n.dat"},
       "*",
       "",
       0,
       {},
       {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.nuclide)
      WriteFile(dir.file("n.dat"), kNuclide);
    if (c.shell)
      WriteFile(dir.file("TARVELIN.101"), kShell);
    if (c.earlier)
      WriteFile(dir.file("out.txt"), earlier);
    RunResult r = RunProgramWithEnv(TARVELIN_BIN, c.args, dir.path(), {"TARVELIN_SHELL_DATA"});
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
    if (c.earlier) {
      EXPECT_EQ(ReadFile(dir.file("out.txt")), earlier) << c.name;
    }
    for (const std::string& f : c.absent)
      EXPECT_FALSE(FileExists(dir.file(f))) << c.name << ": " << f;
    for (const std::string& f : c.present)
      EXPECT_TRUE(FileExists(dir.file(f))) << c.name << ": " << f;
  }
}

TEST(Driver, Release304DiffersOnlyInTheBanner)
{
  TempDir dir;
  RunResult r = RunProgram(TARVELIN_BIN_304, {}, dir.path());
  std::string expected = kHelp;
  expected.replace(0, 28, "TARVELIN, V3.04, 05-Sep-2002");
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(r.status, 0);
}

// An input that cannot be opened or read keeps the documented message on
// standard output; standard error says why, for shell data found by the
// search as well (named as found). A directory opens for reading on POSIX
// systems but cannot be read; taking the read error for an empty file would
// print a report of zeros.
TEST(Driver, UnreadableInputsGiveTheInputMessageAndTheReason)
{
  struct Case {
    const char* what;
    const char* nuclide;        // the first argument
    const char* shellFault;     // the shell data file at fault, else null
    const char* shellVariable;  // TARVELIN_SHELL_DATA, else null: TARVELIN.101 is in place
    std::string reason;
  };
  const Case cases[] = {
      {"a directory", "adir", nullptr, nullptr, "\nadir: Is a directory"},
      {"a loop of symbolic links", "loop.dat", nullptr, nullptr,
       "\nloop.dat: Too many levels of symbolic links"},
      {"a file without read permission", "locked.dat", nullptr, nullptr,
       "\nlocked.dat: Permission denied"},
      {"TARVELIN.101 a directory", "n.dat", "TARVELIN.101", nullptr,
       "\nTARVELIN.101: Is a directory"},
      {"the variable's file a directory", "n.dat", "adir", "adir", "\nadir: Is a directory"},
      {"the variable's file without read permission", "n.dat", "locked.dat", "locked.dat",
       "\nlocked.dat: Permission denied"},
  };
  for (const Case& c : cases) {
    if (std::string(c.reason).find("Permission") != std::string::npos && ::geteuid() == 0)
      continue;  // permissions do not hold for the superuser
    TempDir dir;
    ::mkdir(dir.file("adir").c_str(), 0700);
    ::symlink("loop.dat", dir.file("loop.dat").c_str());
    WriteFile(dir.file("locked.dat"), kNuclide);
    ::chmod(dir.file("locked.dat").c_str(), 0200);
    WriteFile(dir.file("n.dat"), kNuclide);
    if (c.shellFault != nullptr && std::string(c.shellFault) == "TARVELIN.101")
      ::mkdir(dir.file("TARVELIN.101").c_str(), 0700);
    else if (c.shellVariable == nullptr)
      WriteFile(dir.file("TARVELIN.101"), kShell);
    std::string variable = "TARVELIN_SHELL_DATA";
    if (c.shellVariable != nullptr)
      variable += std::string("=") + c.shellVariable;
    RunResult r = RunProgramWithEnv(TARVELIN_BIN, {c.nuclide, "out.txt"}, dir.path(), {variable});
    const std::string message =
        c.shellFault != nullptr
            ? "\nError opening " + std::string(c.shellFault) +
                  " for input. File not found."
                  "\nBe sure that this file is in your working directory."
            : "\nError opening " + std::string(c.nuclide) + " for input. File not found.";
    EXPECT_EQ(r.out, kBanner + message) << c.what;
    EXPECT_EQ(r.err, c.reason) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_FALSE(FileExists(dir.file("out.txt"))) << c.what;
  }
}

}  // namespace
