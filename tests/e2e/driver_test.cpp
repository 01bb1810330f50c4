// The driver as a user meets it: help text, the three failure messages on
// their streams, exit statuses, and the result file touched only when both
// inputs were read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run.h"

using namespace testsupport;

namespace {

const std::string kBanner = "TARVELIN, V4.02, 23-Apr-2013\n============================\n";

const std::string kHelp = kBanner +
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
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(FileExists(dir.file("out.txt")));
}

TEST(Driver, MissingShellFileNamesItAndTheWorkingDirectory)
{
  TempDir dir;
  WriteFile(dir.file("n.dat"), kNuclide);
  WriteFile(dir.file("out.txt"), "keep me");
  RunResult r = RunProgram(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path());
  EXPECT_EQ(r.out, kBanner +
                       "\nError opening TARVELIN.101 for input. File not found."
                       "\nBe sure that this file is in your working directory.");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(dir.file("out.txt")), "keep me");
}

TEST(Driver, OptionLikeArgumentIsAFileName)
{
  TempDir dir;
  RunResult r = RunProgram(TARVELIN_BIN, {"-h"}, dir.path());
  EXPECT_EQ(r.out, kBanner + "\nError opening -h for input. File not found.");
  EXPECT_EQ(r.status, 1);
}

// A directory opens for reading on POSIX systems but cannot be read; taking
// the read error for an empty file would print a report of zeros.
TEST(Driver, UnreadableInputsGiveTheInputMessage)
{
  TempDir dir;
  ::mkdir(dir.file("adir").c_str(), 0700);
  RunResult r = RunProgram(TARVELIN_BIN, {"adir", "out.txt"}, dir.path());
  EXPECT_EQ(r.out, kBanner + "\nError opening adir for input. File not found.");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(FileExists(dir.file("out.txt")));

  WriteFile(dir.file("n.dat"), kNuclide);
  ::mkdir(dir.file("TARVELIN.101").c_str(), 0700);
  r = RunProgram(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path());
  EXPECT_EQ(r.out, kBanner +
                       "\nError opening TARVELIN.101 for input. File not found."
                       "\nBe sure that this file is in your working directory.");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(FileExists(dir.file("out.txt")));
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
