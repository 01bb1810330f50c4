// The driver as a user meets it: help text, the three failure messages on
// their streams, exit statuses, and the result file touched only when both
// inputs were read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run.h"

using namespace testsupport;

namespace {

const std::string kBanner = "TARVELIN, V4.02, 23-Apr-2013\n============================\n";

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
    "\nMaintainer: the tarvelin developers, radionuclide metrology, 1 Example Road, Exampletown"
    "\nE-mail: tarvelin@example.org"
    "\n";

const char kNuclide[] = "Test\n26\nEND\n1 0.8 0.1 0.05 0.05\nEND\nEND\n";
// Every table holds the element, so that the runs give no warnings.
const char kShell[] = "26 0.5 0.02\nEND\n26\nEND\n26\nEND\n26\nEND\n26\nEND\n";

TEST(Driver, NoArgumentWritesHelpToStandardError)
{
  TempDir dir;
  RunResult r = RunProgram(TARVELIN_BIN, {}, dir.path());
  EXPECT_EQ(r.err, kHelp);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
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

TEST(Driver, MissingNuclideFileLeavesResultFileUntouched)
{
  TempDir dir;
  WriteFile(dir.file("TARVELIN.101"), kShell);
  RunResult r = RunProgram(TARVELIN_BIN, {"missing.dat", "out.txt", "extra"}, dir.path());
  EXPECT_EQ(r.out, kBanner + "\nError opening missing.dat for input. File not found.");
  EXPECT_EQ(r.err, "\nmissing.dat: No such file or directory");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(FileExists(dir.file("out.txt")));
}

// The result file, an earlier report, is left as it was.
TEST(Driver, MissingShellFileNamesItAndTheWorkingDirectory)
{
  TempDir dir;
  WriteFile(dir.file("n.dat"), kNuclide);
  const std::string earlier = kBanner + "\nkeep me";
  WriteFile(dir.file("out.txt"), earlier);
  RunResult r =
      RunProgramWithEnv(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path(), {"TARVELIN_SHELL_DATA"});
  EXPECT_EQ(r.out, kBanner +
                       "\nError opening TARVELIN.101 for input. File not found."
                       "\nBe sure that this file is in your working directory.");
  // The reason for the name in the message, then every place looked at.
  const std::string reason =
      "\nTARVELIN.101: No such file or directory\nTARVELIN.101 was looked for in:\n"
      "  working directory: TARVELIN.101 (No such file or directory)\n"
      "  TARVELIN_SHELL_DATA: not set\n"
      "  installed copy: ";
  EXPECT_EQ(r.err.compare(0, reason.size(), reason), 0) << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(dir.file("out.txt")), earlier);
}

TEST(Driver, OptionLikeArgumentIsAFileName)
{
  TempDir dir;
  RunResult r = RunProgram(TARVELIN_BIN, {"-h"}, dir.path());
  EXPECT_EQ(r.out, kBanner + "\nError opening -h for input. File not found.");
  EXPECT_EQ(r.status, 1);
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

TEST(Driver, ResultFileThatCannotBeCreatedSendsReportToStandardOutput)
{
  TempDir dir;
  WriteFile(dir.file("n.dat"), kNuclide);
  WriteFile(dir.file("TARVELIN.101"), kShell);
  RunResult r = RunProgram(TARVELIN_BIN, {"n.dat", "no/such/dir/out.txt"}, dir.path());
  EXPECT_EQ(r.err, kBanner + "\nError opening no/such/dir/out.txt for output.");
  EXPECT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
  EXPECT_EQ(r.status, 1);
}

}  // namespace
