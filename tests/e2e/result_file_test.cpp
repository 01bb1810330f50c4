// The result file as a user meets it: a file that is no earlier report is
// refused before anything is read or written; a regular file is replaced
// whole or not at all, with its permissions, also when the program is
// stopped while it writes (a signal, a file-size limit); anything else is
// written in place; a result file that cannot be written sends the report
// to standard output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

const std::string kEarlier = kBanner + "\nDate of calculation .................: an earlier run";

std::string Refusal(const std::string& name)
{
  return kBanner + "\nError: " + name +
         " exists and is not a report of this program; nothing written.";
}

// A directory with the worked example's inputs.
void Prepare(const TempDir& dir)
{
  WriteFile(dir.file("n.dat"), FixtureText("report-worked.dat"));
  WriteFile(dir.file("TARVELIN.101"), FixtureText("report-worked.101"));
}

// The worked example's report as a run without a result file prints it.
std::string WorkedReport()
{
  TempDir dir;
  Prepare(dir);
  return MaskDate(RunProgram(TARVELIN_BIN, {"n.dat"}, dir.path()).out);
}

TEST(ResultFile, FilesThatAreNoReportAreRefusedAndStayAsTheyWere)
{
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"TARVELIN.101", {"n.dat", "TARVELIN.101"}},
      {"a second nuclide file, as tarvelin *.dat names it", {"n.dat", "other.dat"}},
      {"the input by another path", {"n.dat", "./n.dat"}},
      {"a hard link to the input", {"n.dat", "hard.dat"}},
      {"a symbolic link to TARVELIN.101", {"n.dat", "shell.lnk"}},
      {"a file shorter than a banner", {"n.dat", "short.txt"}},
      {"a file that only begins like a report", {"n.dat", "like.txt"}},
      {"refused before a missing input is named", {"missing.dat", "other.dat"}},
      {"a file that cannot be read to tell", {"n.dat", "locked.txt"}},
  };
  for (const Case& c : cases) {
    if (c.args[1] == "locked.txt" && ::geteuid() == 0)
      continue;  // the superuser reads any file
    TempDir dir;
    Prepare(dir);
    WriteFile(dir.file("other.dat"), FixtureText("nuclide_lines_after_third_end.dat"));
    WriteFile(dir.file("short.txt"), "TARV");
    WriteFile(dir.file("like.txt"), "TARVELIN, X");
    WriteFile(dir.file("locked.txt"), "results of another program");
    ::chmod(dir.file("locked.txt").c_str(), 0200);
    ::link(dir.file("n.dat").c_str(), dir.file("hard.dat").c_str());
    ::symlink("TARVELIN.101", dir.file("shell.lnk").c_str());
    const auto before = Entries(dir.path());
    RunResult r = RunProgram(TARVELIN_BIN, c.args, dir.path());
    EXPECT_EQ(r.err, Refusal(c.args[1])) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(Entries(dir.path()) == before) << c.what;
  }
}

// Written: a new file, an earlier report of either release, an empty file
// (nothing in it to lose), through a symbolic link, and a device.
TEST(ResultFile, EarlierReportsAndNewFilesReceiveTheReport)
{
  const std::string report = WorkedReport();
  const mode_t oldMask = ::umask(027);
  struct Case {
    const char* what;
    std::string result;   // the second argument
    std::string content;  // the file before the run; "-" for none
    mode_t mode;          // its permissions before, and what they must be after
    std::string written;  // the file that must hold the report after
  };
  const Case cases[] = {
      {"a new file: the permissions of fopen \"w\"", "out.txt", "-", 0640, "out.txt"},
      {"an earlier report keeps its permissions", "out.txt", kEarlier, 0604, "out.txt"},
      {"a report of release 3.04", "out.txt", "TARVELIN, V3.04, 05-Sep-2002\n", 0600, "out.txt"},
      {"an empty file", "out.txt", "", 0660, "out.txt"},
      {"a symbolic link, written in place", "link.txt", kEarlier, 0644, "old.txt"},
      {"a device", "/dev/null", "-", 0, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Prepare(dir);
    if (c.written == "old.txt")
      ::symlink("old.txt", dir.file("link.txt").c_str());
    if (c.content != "-") {
      WriteFile(dir.file(c.written), c.content);
      ::chmod(dir.file(c.written).c_str(), c.mode);
    }
    RunResult r = RunProgram(TARVELIN_BIN, {"n.dat", c.result}, dir.path());
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    if (!c.written.empty()) {
      EXPECT_EQ(MaskDate(ReadFile(dir.file(c.written))), report) << c.what;
      EXPECT_EQ(ModeOf(dir.file(c.written)), c.mode) << c.what;
    }
    if (c.written == "old.txt") {
      EXPECT_TRUE(IsLink(dir.file("link.txt"))) << c.what;
    }
    EXPECT_EQ(TemporaryFiles(dir.path()), "") << c.what;
  }
  ::umask(oldMask);
}

// The owner stays where the system allows it: the superuser may give the
// replacing file to the old one's owner.
TEST(ResultFile, ReplacedReportKeepsItsOwner)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "only the superuser can give a file to another owner";
  TempDir dir;
  Prepare(dir);
  WriteFile(dir.file("out.txt"), kEarlier);
  ASSERT_EQ(::chown(dir.file("out.txt").c_str(), 4321, 4322), 0);
  RunResult r = RunProgram(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path());
  EXPECT_EQ(r.status, 0);
  struct stat st;
  ASSERT_EQ(::stat(dir.file("out.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(MaskDate(ReadFile(dir.file("out.txt"))), WorkedReport());
}

// A result file that cannot be created, and what fopen "w" could not open,
// which is not replaced either: the whole report goes to standard output.
TEST(ResultFile, ResultThatCannotBeWrittenSendsTheReportToStandardOutput)
{
  const std::string report = WorkedReport();
  struct Case {
    const char* what;
    std::string result;
    bool needsPermissions;  // the superuser writes anywhere
  };
  const Case cases[] = {
      {"a file in a missing directory", "missing/out.txt", false},
      {"a directory", "adir", false},
      {"a read-only earlier report", "ro.txt", true},
      {"an earlier report in a directory without write permission", "closed/out.txt", true},
  };
  for (const Case& c : cases) {
    if (c.needsPermissions && ::geteuid() == 0)
      continue;
    TempDir dir;
    Prepare(dir);
    ::mkdir(dir.file("adir").c_str(), 0700);
    WriteFile(dir.file("ro.txt"), kEarlier);
    ::chmod(dir.file("ro.txt").c_str(), 0444);
    ::mkdir(dir.file("closed").c_str(), 0700);
    WriteFile(dir.file("closed/out.txt"), kEarlier);
    ::chmod(dir.file("closed").c_str(), 0500);
    const auto before = Entries(dir.path());
    const auto closedBefore = Entries(dir.file("closed"));
    RunResult r = RunProgram(TARVELIN_BIN, {"n.dat", c.result}, dir.path());
    EXPECT_EQ(r.err, kBanner + "\nError opening " + c.result + " for output.") << c.what;
    EXPECT_EQ(MaskDate(r.out), report) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(Entries(dir.path()) == before) << c.what;
    EXPECT_TRUE(Entries(dir.file("closed")) == closedBefore) << c.what;
    ::chmod(dir.file("closed").c_str(), 0700);
  }
}

TEST(ResultFile, RunStoppedWhileWritingLeavesTheEarlierReport)
{
  const std::string report = WorkedReport();
  struct Case {
    const char* what;
    Stop stop;
    int status;
    std::string err;
    bool replaced;  // the run went to its end and replaced the earlier report
  };
  const Case cases[] = {
      {"SIGTERM", {SIGTERM, false, 0, false}, 128 + SIGTERM, "", false},
      {"SIGINT", {SIGINT, false, 0, false}, 128 + SIGINT, "", false},
      {"SIGHUP", {SIGHUP, false, 0, false}, 128 + SIGHUP, "", false},
      {"SIGTERM ignored from the start, as nohup does with SIGHUP",
       {SIGTERM, true, 0, false},
       0,
       "",
       true},
      {"a file-size limit of 2 KB, SIGXFSZ ignored",
       {0, false, 2048, true},
       1,
       kBanner + "\nError writing out.txt.",
       false},
      {"a file-size limit of 2 KB, ended by SIGXFSZ",
       {0, false, 2048, false},
       128 + SIGXFSZ,
       "",
       false},
  };
  const bool canStop = StoppingAtWritesWorks();
  for (const Case& c : cases) {
    if (c.stop.signal != 0 && !canStop) {
      std::printf("skipped here (no tracing of system calls): %s\n", c.what);
      continue;
    }
    TempDir dir;
    Prepare(dir);
    WriteFile(dir.file("out.txt"), kEarlier);
    ::chmod(dir.file("out.txt").c_str(), 0640);
    RunResult r = RunStopped(TARVELIN_BIN, {"n.dat", "out.txt"}, dir.path(), c.stop);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    if (c.replaced) {
      EXPECT_EQ(MaskDate(ReadFile(dir.file("out.txt"))), report) << c.what;
    } else {
      EXPECT_EQ(ReadFile(dir.file("out.txt")), kEarlier) << c.what;
    }
    EXPECT_EQ(ModeOf(dir.file("out.txt")), 0640u) << c.what;
    EXPECT_EQ(TemporaryFiles(dir.path()), "") << c.what;
  }
}

}  // namespace
