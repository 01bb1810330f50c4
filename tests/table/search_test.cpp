// The shell data search of both programs, each place present and absent:
// -s (tarvelin-table only), TARVELIN.101 in the working directory, the file
// of TARVELIN_SHELL_DATA, the installed copy beside the program's prefix;
// the line energies beside the shell data used, the shell correlations
// beside it alone. And the installed programs,
// after `cmake --install`, run from a directory of their own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

// The CSV row of `quantity` of the one case of a run.
std::map<std::string, std::string> CsvRow(const std::string& csv, const std::string& quantity)
{
  for (auto& row : CsvRecords(csv))
    if (row["quantity"] == quantity)
      return row;
  return {};
}

const char kNuclide[] = "Test\n26\nEND\n1 0.8 0.1 0.05 0.05\nEND\nEND\n";

// Shell data whose OmegaK tells which file was read.
std::string ShellData(const std::string& omegaK)
{
  return "26 " + omegaK + " 0.02\nEND\n26\nEND\n26\nEND\n26\nEND\n26\nEND\n";
}

void MakeDirs(const std::string& path)
{
  for (std::size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
    ::mkdir(path.substr(0, at).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

// A prefix with both programs in bin/ and, if `installed`, its shell data
// and line energies in share/tarvelin/data/; a working directory; a file
// for the environment variable; a file for -s.
struct Layout {
  TempDir root;
  std::string prefix = root.file("prefix"), work = root.file("work");
  std::string classic = prefix + "/bin/tarvelin", table = prefix + "/bin/tarvelin-table";
  std::string installedData = prefix + "/share/tarvelin/data";
  Layout()
  {
    MakeDirs(prefix + "/bin");
    MakeDirs(work);
    MakeDirs(root.file("env"));
    for (const auto& copy : {std::make_pair(std::string(TARVELIN_BIN), classic),
                             std::make_pair(std::string(TARVELIN_TABLE_BIN), table)}) {
      WriteFile(copy.second, ReadFile(copy.first));
      ::chmod(copy.second.c_str(), 0755);
    }
    WriteFile(work + "/n.dat", kNuclide);
  }
};

struct SearchCase {
  const char* name;
  bool given, working, environment, installed;
  const char* environmentValue;  // "": the variable removed; else a file below the root
  const char* used;              // OmegaK of the file read, "" for none found
};

TEST(Search, EachPlaceInItsTurn)
{
  const SearchCase cases[] = {
      {"all places: the working directory", false, true, true, true, "env/S.101", "0.91"},
      {"no working copy: the variable", false, false, true, true, "env/S.101", "0.92"},
      {"no variable: the installed copy", false, false, false, true, "", "0.93"},
      {"variable naming no file: the installed copy", false, false, false, true, "env/none.101",
       "0.93"},
      {"nothing anywhere", false, false, false, false, "env/none.101", ""},
      {"-s before all", true, true, true, true, "env/S.101", "0.94"},
  };
  for (const SearchCase& c : cases) {
    Layout l;
    if (c.working)
      WriteFile(l.work + "/TARVELIN.101", ShellData("0.91"));
    if (c.environment)
      WriteFile(l.root.file("env/S.101"), ShellData("0.92"));
    if (c.installed) {
      MakeDirs(l.installedData);
      WriteFile(l.installedData + "/TARVELIN.101", ShellData("0.93"));
    }
    WriteFile(l.root.file("given.101"), ShellData("0.94"));
    std::vector<std::string> env = {
        std::string("TARVELIN_SHELL_DATA") +
        (*c.environmentValue != '\0' ? "=" + l.root.file(c.environmentValue) : "")};
    std::string expectedPath = std::string(c.used) == "0.91"   ? "TARVELIN.101"
                               : std::string(c.used) == "0.92" ? l.root.file("env/S.101")
                               : std::string(c.used) == "0.93" ? l.installedData + "/TARVELIN.101"
                                                               : l.root.file("given.101");
    std::vector<std::string> tableArgs = {"-f", "csv", "n.dat"};
    if (c.given)
      tableArgs = {"-s", l.root.file("given.101"), "-f", "csv", "n.dat"};
    RunResult table = RunProgramWithEnv(l.table, tableArgs, l.work, env);
    if (*c.used == '\0') {
      EXPECT_EQ(table.status, 1) << c.name;
      EXPECT_EQ(table.out, "") << c.name;
      EXPECT_EQ(table.err,
                "tarvelin-table: shell data TARVELIN.101 not found; places tried:\n"
                "  working directory: TARVELIN.101 (No such file or directory)\n"
                "  TARVELIN_SHELL_DATA: " +
                    l.root.file("env/none.101") +
                    " (No such file or directory)\n"
                    "  installed copy: " +
                    l.installedData + "/TARVELIN.101 (No such file or directory)\n")
          << c.name;
    } else {
      EXPECT_EQ(table.status, 0) << c.name << table.err;
      char pXK[64];
      std::snprintf(pXK, sizeof pXK, "%.17g", 0.8 * std::atof(c.used));
      std::map<std::string, std::string> row = CsvRow(table.out, "pXK");
      EXPECT_EQ(row["value"], pXK) << c.name << "\n" << table.out;
      EXPECT_EQ(row["uncertainty"], "0") << c.name;
      EXPECT_EQ(row["shell_data"], expectedPath) << c.name;
    }
    if (c.given)
      continue;  // the classic program has no -s
    RunResult classic = RunProgramWithEnv(l.classic, {"n.dat"}, l.work, env);
    if (*c.used == '\0') {
      EXPECT_EQ(classic.status, 1) << c.name;
      EXPECT_EQ(classic.out,
                "TARVELIN, V4.02, 23-Apr-2013\n============================\n"
                "\nError opening TARVELIN.101 for input. File not found."
                "\nBe sure that this file is in your working directory.")
          << c.name;
      EXPECT_NE(
          classic.err.find("TARVELIN.101 was looked for in:\n  working directory: TARVELIN.101"),
          std::string::npos)
          << classic.err;
    } else {
      EXPECT_EQ(classic.status, 0) << c.name;
      EXPECT_NE(classic.out.find("\nAtomic shell data from file .........: " + expectedPath + "\n"),
                std::string::npos)
          << c.name;
      std::string omega = std::string(c.used);
      omega[1] = ',';
      EXPECT_NE(classic.out.find("\nOmegaK ..............................: " + omega + "0000(0)"),
                std::string::npos)
          << c.name << classic.out;
    }
  }
}

// The classic report of every example and fixture with the shell data from
// the working directory names "TARVELIN.101" as before; from the variable,
// it names that file and is otherwise the same, byte for byte, warnings
// included but for the file name they give.
TEST(Search, ClassicReportDiffersOnlyInTheShellFileNamed)
{
  std::vector<std::string> inputs;
  for (const std::string& dir : {std::string(TARVELIN_DATA), std::string(TARVELIN_FIXTURES)}) {
    DIR* d = ::opendir(dir.c_str());
    for (dirent* e; d != nullptr && (e = ::readdir(d)) != nullptr;) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0)
        inputs.push_back(dir + "/" + name);
    }
    if (d != nullptr)
      ::closedir(d);
  }
  ASSERT_GT(inputs.size(), 20u);
  TempDir working, other;
  const std::string shell = ReadFile(std::string(TARVELIN_DATA) + "/TARVELIN.101");
  WriteFile(working.file("TARVELIN.101"), shell);
  WriteFile(other.file("S.101"), shell);
  const std::string header = "\nAtomic shell data from file .........: ";
  for (const std::string& input : inputs) {
    WriteFile(working.file("in.dat"), ReadFile(input));
    WriteFile(other.file("in.dat"), ReadFile(input));
    RunResult here =
        RunProgramWithEnv(TARVELIN_BIN, {"in.dat"}, working.path(), {"TARVELIN_SHELL_DATA"});
    RunResult there = RunProgramWithEnv(TARVELIN_BIN, {"in.dat"}, other.path(),
                                        {"TARVELIN_SHELL_DATA=" + other.file("S.101")});
    ASSERT_NE(here.out.find(header + "TARVELIN.101\n"), std::string::npos) << input;
    std::string expected = here.out, expectedErr = here.err;
    expected.replace(expected.find(header) + header.size(), 12, other.file("S.101"));
    for (std::size_t at = 0;
         (at = expectedErr.find("Warning: TARVELIN.101", at)) != std::string::npos;)
      expectedErr.replace(at + 9, 12, other.file("S.101"));
    // The date line may turn a minute between the runs.
    EXPECT_EQ(WithoutDate(there.out), WithoutDate(expected)) << input;
    EXPECT_EQ(there.err, expectedErr) << input;
    EXPECT_EQ(there.status, here.status) << input;
  }
}

// -s naming no file is an error, not a reason to look elsewhere.
TEST(Search, GivenShellDataThatIsNotThereIsAnError)
{
  Layout l;
  WriteFile(l.work + "/TARVELIN.101", ShellData("0.91"));
  RunResult r = RunProgram(l.table, {"-s", "none.101", "n.dat"}, l.work);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "tarvelin-table: shell data not found:\n  named: none.101 (No such file or directory)\n");
}

// The line energies: beside the shell data used, else in the same places.
TEST(Search, LineEnergiesBesideTheShellDataUsed)
{
  Layout l;
  const std::string lines = " 26 pKAlpha1 6.4039 6.4039 6.4039\n";
  MakeDirs(l.root.file("mine"));
  WriteFile(l.root.file("mine/my.101"), ShellData("0.91"));
  WriteFile(l.root.file("mine/TARVELIN.LIN"), lines);
  MakeDirs(l.installedData);
  WriteFile(l.installedData + "/TARVELIN.LIN", " 26 pKAlpha1 1.0 1.0 1.0\n");
  RunResult beside =
      RunProgram(l.table, {"-s", l.root.file("mine/my.101"), "-f", "csv", "n.dat"}, l.work);
  EXPECT_EQ(beside.status, 0) << beside.err;
  std::map<std::string, std::string> line = CsvRow(beside.out, "pKAlpha1");
  EXPECT_EQ(line["energy"], "6.4039000000000001") << beside.out;
  EXPECT_EQ(line["line_energies"], l.root.file("mine/TARVELIN.LIN")) << beside.out;
  std::remove(l.root.file("mine/TARVELIN.LIN").c_str());
  RunResult installed =
      RunProgram(l.table, {"-s", l.root.file("mine/my.101"), "-f", "csv", "n.dat"}, l.work);
  EXPECT_EQ(installed.status, 0) << installed.err;
  line = CsvRow(installed.out, "pKAlpha1");
  EXPECT_EQ(line["energy"], "1") << installed.out;
  EXPECT_EQ(line["line_energies"], l.installedData + "/TARVELIN.LIN") << installed.out;
  std::remove((l.installedData + "/TARVELIN.LIN").c_str());
  RunResult none =
      RunProgram(l.table, {"-s", l.root.file("mine/my.101"), "-f", "csv", "n.dat"}, l.work);
  EXPECT_EQ(none.status, 0) << none.err;
  for (auto& row : CsvRecords(none.out)) {
    EXPECT_EQ(row["energy"] + row["energy_low"] + row["energy_high"], "") << row["quantity"];
    EXPECT_EQ(row["line_energies"], "") << row["quantity"];
  }
  EXPECT_NE(none.err.find("tarvelin-table: line energies TARVELIN.LIN not found; places tried:\n"
                          "  beside the shell data: " +
                          l.root.file("mine/TARVELIN.LIN")),
            std::string::npos)
      << none.err;
  EXPECT_NE(none.err.find("tarvelin-table: the results are given without energies\n"),
            std::string::npos);
  RunResult svg =
      RunProgram(l.table, {"-s", l.root.file("mine/my.101"), "--svg", "s.svg", "n.dat"}, l.work);
  EXPECT_EQ(svg.status, 1) << "the spectrum needs the energies";
  EXPECT_FALSE(FileExists(l.work + "/s.svg"));
}

// The common factor of table 2 belongs to its shell data file: it is read
// from beside the file used alone, never from the working directory or the
// installed data, and its absence is said once for the batch.
TEST(Search, ShellCorrelationsOnlyBesideTheShellDataUsed)
{
  Layout l;
  MakeDirs(l.root.file("mine"));
  MakeDirs(l.installedData);
  WriteFile(l.root.file("mine/my.101"), ShellData("0.91"));
  const std::string faulty = "26 1.1 0.1 0.15 0.10";  // a floor missing
  WriteFile(l.root.file("mine/TARVELIN.COR"), " " + faulty + "\n");
  const std::vector<std::string> args = {"-s", l.root.file("mine/my.101"), "n.dat", "n.dat"};
  RunResult beside = RunProgram(l.table, args, l.work);
  EXPECT_EQ(beside.status, 0) << beside.err;
  const std::string warning =
      "Warning: " + l.root.file("mine/TARVELIN.COR") + ", line 1: \"" + faulty + "\" is not";
  EXPECT_NE(beside.err.find(warning), std::string::npos) << beside.err;
  EXPECT_EQ(beside.err.find(warning), beside.err.rfind(warning)) << "once for the batch";
  EXPECT_EQ(beside.err.find("TARVELIN.COR not found"), std::string::npos) << beside.err;

  std::remove(l.root.file("mine/TARVELIN.COR").c_str());
  const std::string good = " 26 1.1 0.1 0.15 0.10 0.10\n";
  WriteFile(l.work + "/TARVELIN.COR", good);
  WriteFile(l.installedData + "/TARVELIN.COR", good);
  RunResult elsewhere = RunProgram(l.table, args, l.work);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  const std::string said =
      "tarvelin-table: shell correlations TARVELIN.COR not found; places tried:\n"
      "  beside the shell data: " +
      l.root.file("mine/TARVELIN.COR") + " (No such file or directory)\n";
  EXPECT_NE(elsewhere.err.find(said), std::string::npos) << elsewhere.err;
  EXPECT_EQ(elsewhere.err.find(said), elsewhere.err.rfind(said)) << elsewhere.err;
  // The results do not depend on the file yet.
  EXPECT_EQ(elsewhere.out, beside.out);
}

// `cmake --install` into a prefix of its own; both programs, run from
// another directory without any TARVELIN.101, take the installed copy, and
// the installed man pages name that prefix (a "-" in it escaped for roff).
TEST(Search, InstalledProgramsFindTheirData)
{
  TempDir root;
  const std::string prefix = root.file("my-usr");
  std::string command = std::string("'") + TARVELIN_CMAKE + "' --install '" + TARVELIN_BUILD_DIR +
                        "' --prefix '" + prefix + "' > '" + root.file("install.log") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(root.file("install.log"));
  for (const char* file : {"bin/tarvelin", "bin/tarvelin-table", "bin/tarvelin-3.04",
                           "share/man/man1/tarvelin.1", "share/man/man1/tarvelin-table.1",
                           "share/tarvelin/TARVELIN.TXT", "share/tarvelin/data/TARVELIN.101",
                           "share/tarvelin/data/TARVELIN.LIN", "share/tarvelin/data/Fe-55.dat"})
    EXPECT_TRUE(FileExists(prefix + "/" + file)) << file;
  std::string roffPrefix;
  for (char c : prefix)
    roffPrefix += c == '-' ? std::string("\\-") : std::string(1, c);
  for (const char* page : {"tarvelin.1", "tarvelin-table.1"}) {
    const std::string text = ReadFile(prefix + "/share/man/man1/" + page);
    EXPECT_EQ(text.find("/usr/local"), std::string::npos) << page;
    EXPECT_NE(text.find(roffPrefix + "/share/tarvelin/data/"), std::string::npos) << page;
    // The rest of the page is the source's.
    std::string source = ReadFile(std::string(TARVELIN_SOURCE_DIR) + "/" + page);
    for (std::size_t at = 0; (at = source.find("/usr/local", at)) != std::string::npos;
         at += roffPrefix.size())
      source.replace(at, 10, roffPrefix);
    EXPECT_EQ(text, source) << page;
  }
  MakeDirs(root.file("elsewhere"));
  const std::string data = prefix + "/share/tarvelin/data";
  WriteFile(root.file("elsewhere/Fe-55.dat"), ReadFile(data + "/Fe-55.dat"));
  std::vector<std::string> noVariable = {"TARVELIN_SHELL_DATA"};
  RunResult classic = RunProgramWithEnv(prefix + "/bin/tarvelin", {"Fe-55.dat"},
                                        root.file("elsewhere"), noVariable);
  EXPECT_EQ(classic.status, 0) << classic.out;
  EXPECT_NE(
      classic.out.find("\nAtomic shell data from file .........: " + data + "/TARVELIN.101\n"),
      std::string::npos);
  RunResult table = RunProgramWithEnv(prefix + "/bin/tarvelin-table", {"Fe-55.dat"},
                                      root.file("elsewhere"), noVariable);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Shell data     " + data + "/TARVELIN.101\nLine energies  " + data +
                           "/TARVELIN.LIN\n"),
            std::string::npos)
      << table.out;
  // The installed data give what the source tree's give.
  RunResult shipped = RunProgram(TARVELIN_TABLE_BIN, {"-f", "csv", "Fe-55.dat"}, TARVELIN_DATA);
  RunResult fromInstalled =
      RunProgramWithEnv(prefix + "/bin/tarvelin-table", {"-f", "csv", "Fe-55.dat"},
                        root.file("elsewhere"), noVariable);
  std::string expected = shipped.out;
  const std::string shippedFiles = ",TARVELIN.101,TARVELIN.LIN\n";
  const std::string installedFiles = "," + data + "/TARVELIN.101," + data + "/TARVELIN.LIN\n";
  for (std::size_t at = 0; (at = expected.find(shippedFiles, at)) != std::string::npos;
       at += installedFiles.size())
    expected.replace(at, shippedFiles.size(), installedFiles);
  EXPECT_EQ(fromInstalled.out, expected);
}

}  // namespace
