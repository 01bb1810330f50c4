// tarvelin-table's outputs as a user meets them: the table (-o), the
// picture (--svg) and the nuclide files (--to-nuclide) replace an existing
// file only where it is an earlier output of the same kind (or with
// --replace), never an input or another output of the same run; a regular
// file is replaced whole or not at all, with its permissions, also when the
// program is stopped while it writes; a device is written in place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "run.h"

using namespace testsupport;

namespace {

// A picture as releases before the mark wrote it: no second-line comment.
const std::string kUnmarkedPicture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
    "</svg>\n";
const std::string kMarkedPicture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- written by tarvelin-table 4.02: X-ray stick spectrum -->\n<svg></svg>\n";
// A picture as this release writes it, of the photons and electrons.
const std::string kDecayPicture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- written by tarvelin-table 4.02: decay spectrum -->\n<svg></svg>\n";
// Earlier tables, the CSV one with a header that has gained a column.
const std::string kEarlierCsv = "nuclide,quantity,value,uncertainty,unit,shell_data,more\nx\n";
const std::string kEarlierJson =
    "{\n  \"program\": \"tarvelin-table 4.01\",\n  \"nuclides\": []\n}\n";
const std::string kEarlierText = "Nuclide        Fe-55\nZ (daughter)   25\n";
const std::string kNotes = "notes of the user's\n";

const char kPictureNote[] =
    " (pictures without its mark on their second line, as earlier releases wrote them, are "
    "refused too)";

// The shipped inputs and the user's files in a directory of their own.
struct Work {
  TempDir dir;
  Work()
  {
    for (const char* name :
         {"Ba-133.dat", "Cd-109.dat", "Fe-55.dat", "TARVELIN.101", "TARVELIN.LIN", "TARVELIN.COR"})
      WriteFile(dir.file(name), ReadFile(std::string(TARVELIN_DATA) + "/" + name));
    WriteFile(dir.file("I-125.ens"), ReadFile(std::string(TARVELIN_DATA) + "/ensdf/I-125.ens"));
    WriteFile(dir.file("Fe-55.ens"), ReadFile(std::string(TARVELIN_DATA) + "/ensdf/Fe-55.ens"));
    WriteFile(dir.file("notes.txt"), kNotes);
    WriteFile(dir.file("old.svg"), kUnmarkedPicture);
    WriteFile(dir.file("table.csv"), kEarlierCsv);
    ::mkdir(dir.file("out").c_str(), 0755);
  }
  RunResult Table(const std::vector<std::string>& args) const
  {
    return RunProgram(TARVELIN_TABLE_BIN, args, dir.path());
  }
  // Through the shell, for a redirection of standard output.
  RunResult Shell(const std::string& line) const
  {
    return RunProgram("/bin/sh", {"-c", std::string(TARVELIN_TABLE_BIN) + " " + line}, dir.path());
  }
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(TableOutputs, RefusedOutputsLeaveEveryFileAsItWas)
{
  struct Case {
    const char* what;
    std::string command;  // after the program's name, for the shell
    int status;
    std::string message;  // the first line of standard error
  };
  const std::string refused = "; nothing written (--replace replaces it)\n";
  const Case cases[] = {
      {"--svg *.dat as the shell expands it", "--svg Ba-133.dat Cd-109.dat Fe-55.dat", 1,
       "Ba-133.dat exists and is not a picture of this program" + std::string(kPictureNote) +
           refused},
      {"--svg over the user's notes", "--svg notes.txt Fe-55.dat", 1,
       "notes.txt exists and is not a picture of this program" + std::string(kPictureNote) +
           refused},
      {"--svg over a picture of a release without the mark", "--svg old.svg Fe-55.dat", 1,
       "old.svg exists and is not a picture of this program" + std::string(kPictureNote) + refused},
      {"-o over the user's notes", "-f csv -o notes.txt Fe-55.dat", 1,
       "notes.txt exists and is not a table of this program" + refused},
      {"-o JSON over a CSV table", "-f json -o table.csv Fe-55.dat", 1,
       "table.csv exists and is not a table of this program" + refused},
      {"-o over an input", "-f csv -o ./Fe-55.dat Fe-55.dat", 2,
       "-o ./Fe-55.dat is an input; nothing written\n"},
      {"-o over the shell data", "-o TARVELIN.101 Fe-55.dat", 2,
       "-o TARVELIN.101 is an input; nothing written\n"},
      {"-o and --svg one new file", "-f csv -o new.csv --svg ./new.csv Fe-55.dat", 2,
       "--svg ./new.csv is also -o new.csv; nothing written\n"},
      {"--svg onto standard output", "-f csv --svg table.csv Fe-55.dat >> table.csv", 2,
       "--svg table.csv is also standard output; nothing written\n"},
      {"one FIFO named twice", "-o fifo --svg fifo Fe-55.dat", 2,
       "--svg fifo is also -o fifo; nothing written\n"},
      {"standard output onto an input, emptied by the shell", "-f csv Fe-55.dat > Fe-55.dat", 2,
       "standard output is the input Fe-55.dat, which the shell emptied before this program "
       "started; nothing written (-o FILE writes the table to a file)\n"},
  };
  for (const Case& c : cases) {
    Work work;
    ASSERT_EQ(::mkfifo(work.dir.file("fifo").c_str(), 0600), 0);
    auto before = Entries(work.dir.path());
    const bool emptiedByShell = c.command.find("> Fe-55.dat") != std::string::npos;
    RunResult r = work.Shell(c.command);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(FirstLine(r.err), "tarvelin-table: " + c.message) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    auto after = Entries(work.dir.path());
    if (emptiedByShell) {  // by the shell, before the program started
      EXPECT_EQ(ReadFile(work.dir.file("Fe-55.dat")), "") << c.what;
      before.erase("Fe-55.dat");
      after.erase("Fe-55.dat");
    }
    EXPECT_TRUE(after == before) << c.what;
    EXPECT_EQ(TemporaryFiles(work.dir.path()), "") << c.what;
  }
}

// Written: a new file, an earlier output of the same kind (which keeps its
// permissions), an empty file, any file with --replace, a symbolic link
// (its target replaced, the link kept), a device in place.
TEST(TableOutputs, EarlierOutputsAndNewFilesAreWritten)
{
  const mode_t oldMask = ::umask(027);
  struct Case {
    const char* what;
    std::vector<std::string> options;  // before the input Fe-55.dat
    std::string file;                  // the file that receives the output
    std::string before;                // its bytes before; "-" for none
    mode_t mode;                       // its permissions before, and after
    std::string format;                // the table's format, "svg" for the picture
  };
  const Case cases[] = {
      {"a new table: 0666 less the umask", {"-f", "csv", "-o", "t.csv"}, "t.csv", "-", 0640, "csv"},
      {"an earlier CSV table with a longer header",
       {"-f", "csv", "-o", "t.csv"},
       "t.csv",
       kEarlierCsv,
       0604,
       "csv"},
      {"an earlier JSON table",
       {"-f", "json", "-o", "t.json"},
       "t.json",
       kEarlierJson,
       0600,
       "json"},
      {"an earlier text table", {"-o", "t.txt"}, "t.txt", kEarlierText, 0660, "text"},
      {"an empty file", {"-o", "t.txt"}, "t.txt", "", 0644, "text"},
      {"the user's notes, with --replace",
       {"--replace", "-o", "notes.txt"},
       "notes.txt",
       kNotes,
       0600,
       "text"},
      {"a symbolic link to an earlier table",
       {"-f", "csv", "-o", "link.csv"},
       "real.csv",
       kEarlierCsv,
       0640,
       "csv"},
      {"a new picture", {"--svg", "p.svg"}, "p.svg", "-", 0640, "svg"},
      {"a stick spectrum with the mark", {"--svg", "p.svg"}, "p.svg", kMarkedPicture, 0604, "svg"},
      {"a decay spectrum with the mark", {"--svg", "p.svg"}, "p.svg", kDecayPicture, 0604, "svg"},
      {"an unmarked picture, with --replace",
       {"--replace", "--svg", "p.svg"},
       "p.svg",
       kUnmarkedPicture,
       0644,
       "svg"},
  };
  for (const Case& c : cases) {
    Work work;
    ::symlink("real.csv", work.dir.file("link.csv").c_str());
    if (c.before != "-") {
      WriteFile(work.dir.file(c.file), c.before);
      ::chmod(work.dir.file(c.file).c_str(), c.mode);
    }
    std::vector<std::string> args = c.options;
    args.push_back("Fe-55.dat");
    RunResult r = work.Table(args);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    const std::string written = ReadFile(work.dir.file(c.file));
    if (c.format == "svg") {
      EXPECT_EQ(written.substr(written.find('\n') + 1, 30), "<!-- written by tarvelin-table")
          << c.what;
      EXPECT_NE(written.find(": decay spectrum -->\n"), std::string::npos) << c.what;
      EXPECT_NE(r.out, "") << c.what;  // the table still goes to standard output
    } else {
      EXPECT_EQ(r.out, "") << c.what;
      RunResult plain = work.Table({"-f", c.format, "Fe-55.dat"});
      EXPECT_EQ(written, plain.out) << c.what;
    }
    EXPECT_EQ(ModeOf(work.dir.file(c.file)), c.mode) << c.what;
    if (c.file == "real.csv") {
      EXPECT_TRUE(IsLink(work.dir.file("link.csv"))) << c.what;
    }
    EXPECT_EQ(TemporaryFiles(work.dir.path()), "") << c.what;
  }
  ::umask(oldMask);

  Work work;
  RunResult device = work.Table({"-o", "/dev/null", "--svg", "/dev/null", "Fe-55.dat"});
  EXPECT_EQ(device.status, 0) << device.err;
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written in place, never replaced";
}

// What this build writes is an earlier output of its kind to the next run,
// in every format and with every section: a rerun replaces it.
TEST(TableOutputs, RerunReplacesItsOwnOutput)
{
  const std::vector<std::vector<std::string>> runs = {
      {"-f", "csv"},  {"-f", "csv", "--budget"}, {"-f", "csv", "--mc", "1000"}, {"-f", "json"},
      {"-f", "text"}, {"-f", "text", "--budget"}};
  for (const std::vector<std::string>& options : runs) {
    Work work;
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-o", "again.out", "--svg", "again.svg", "Fe-55.dat", "I-125.ens"});
    RunResult first = work.Table(args);
    ASSERT_EQ(first.status, 0) << options[1] << ": " << first.err;
    RunResult second = work.Table(args);
    EXPECT_EQ(second.status, 0) << options[1] << ": " << second.err;
  }
}

// Nuclide files, whose names come from the data, are checked one by one:
// one that would be another output of the run is named and left out, the
// batch goes on, and the exit status says it.
TEST(TableOutputs, NuclideFileThatIsAnotherOutputIsLeftOut)
{
  Work work;
  RunResult r = work.Table({"--to-nuclide", "out", "--svg", "out/Fe-55.dat", "Fe-55.ens"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": out/Fe-55.dat is --svg out/Fe-55.dat; not written\n"), std::string::npos)
      << r.err;
  const std::string picture = ReadFile(work.dir.file("out/Fe-55.dat"));
  EXPECT_EQ(picture.substr(picture.find('\n') + 1, 30), "<!-- written by tarvelin-table");
  EXPECT_NE(r.out.find("55FE EC DECAY"), std::string::npos) << "the batch is done all the same";

  // With --replace an earlier nuclide file is replaced, whole.
  Work again;
  RunResult first = again.Table({"--to-nuclide", "out", "I-125.ens"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string nuclide = ReadFile(again.dir.file("out/I-125.dat"));
  WriteFile(again.dir.file("out/I-125.dat"), "cut");
  RunResult replaced = again.Table({"--replace", "--to-nuclide", "out", "I-125.ens"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadFile(again.dir.file("out/I-125.dat")), nuclide);
}

TEST(TableOutputs, ReadErrorsGiveTheSystemsReason)
{
  Work work;
  RunResult shell = work.Table({"-s", "out", "Fe-55.dat"});
  EXPECT_EQ(shell.status, 1);
  EXPECT_EQ(shell.err, "tarvelin-table: cannot read shell data out: Is a directory\n");
  RunResult input = work.Table({"-f", "csv", "out"});
  EXPECT_EQ(input.status, 1);
  EXPECT_EQ(FirstLine(input.err), "tarvelin-table: cannot read out: Is a directory\n");
}

// Each output stopped while it is written: the earlier file stays as it
// was, with its permissions, and nothing else is left in the directory.
TEST(TableOutputs, RunStoppedWhileWritingLeavesTheEarlierOutput)
{
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file;    // the output watched
    std::string before;  // its bytes before; "-": none, and none after
    Stop stop;
    int status;
    std::string err;  // the end of standard error
  };
  const std::string tooLarge = std::strerror(EFBIG);
  const std::vector<std::string> table = {"-f", "csv", "-o", "t.csv", "Fe-55.dat"};
  const std::vector<std::string> picture = {"--svg", "p.svg", "Fe-55.dat"};
  const std::vector<std::string> nuclide = {"--to-nuclide", "out", "I-125.ens"};
  const Case cases[] = {
      {"-o, SIGTERM", table, "t.csv", kEarlierCsv, {SIGTERM, false, 0, false}, 128 + SIGTERM, ""},
      {"-o, SIGINT", table, "t.csv", kEarlierCsv, {SIGINT, false, 0, false}, 128 + SIGINT, ""},
      {"-o, a file-size limit, SIGXFSZ ignored",
       table,
       "t.csv",
       kEarlierCsv,
       {0, false, 2048, true},
       1,
       "tarvelin-table: cannot write t.csv: " + tooLarge + "\n"},
      {"-o, ended by SIGXFSZ",
       table,
       "t.csv",
       kEarlierCsv,
       {0, false, 2048, false},
       128 + SIGXFSZ,
       ""},
      {"--svg, SIGHUP",
       picture,
       "p.svg",
       kMarkedPicture,
       {SIGHUP, false, 0, false},
       128 + SIGHUP,
       ""},
      {"--svg, a file-size limit, SIGXFSZ ignored",
       picture,
       "p.svg",
       kMarkedPicture,
       {0, false, 2048, true},
       1,
       "tarvelin-table: cannot write p.svg: " + tooLarge +
           "\ntarvelin-table: error writing standard output\n"},
      {"--to-nuclide, SIGTERM",
       nuclide,
       "out/I-125.dat",
       "-",
       {SIGTERM, false, 0, false},
       128 + SIGTERM,
       ""},
      {"--to-nuclide, ended by SIGXFSZ",
       nuclide,
       "out/I-125.dat",
       "-",
       {0, false, 512, false},
       128 + SIGXFSZ,
       ""},
  };
  const bool canStop = StoppingAtWritesWorks();
  for (const Case& c : cases) {
    if (c.stop.signal != 0 && !canStop) {
      std::printf("skipped here (no tracing of system calls): %s\n", c.what);
      continue;
    }
    Work work;
    if (c.before != "-") {
      WriteFile(work.dir.file(c.file), c.before);
      ::chmod(work.dir.file(c.file).c_str(), 0640);
    }
    const auto before = Entries(work.dir.path());
    const auto outBefore = Entries(work.dir.file("out"));
    RunResult r = RunStopped(TARVELIN_TABLE_BIN, c.args, work.dir.path(), c.stop);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_GE(r.err.size(), c.err.size()) << c.what;
    if (r.err.size() >= c.err.size()) {
      EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err) << c.what;
    }
    EXPECT_TRUE(Entries(work.dir.path()) == before) << c.what;
    EXPECT_TRUE(Entries(work.dir.file("out")) == outBefore) << c.what;
    if (c.before != "-") {
      EXPECT_EQ(ModeOf(work.dir.file(c.file)), 0640u) << c.what;
    }
    EXPECT_EQ(TemporaryFiles(work.dir.path()) + TemporaryFiles(work.dir.file("out")), "") << c.what;
  }
}

}  // namespace
