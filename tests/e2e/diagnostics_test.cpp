// Warnings about the input files as a user meets them: the text on standard
// error, while standard output and the exit status stay those of the same
// run on a file without the fault.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "run.h"

using namespace testsupport;

namespace {

// The report carries the minute of the run; two runs may straddle one.
std::string WithoutDate(const std::string& report)
{
  static const std::regex stamp(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)");
  return std::regex_replace(report, stamp, "dd.mm.yyyy hh:mm");
}

RunResult RunOn(const std::string& nuclide, const std::string& shell)
{
  TempDir dir;
  WriteFile(dir.file("n.dat"), nuclide);
  WriteFile(dir.file("TARVELIN.101"), shell);
  return RunProgram(TARVELIN_BIN, {"n.dat"}, dir.path());
}

int CountOf(const std::string& text, const std::string& piece)
{
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

const char kShell[] = "shell_comments_and_blank_lines.101";
const char kNuclide[] = "nuclide_empty_ec_section.dat";
const int kShellTableEnds[5] = {7, 11, 13, 16, 18};  // end lines of the tables of kShell

// The warnings for an element missing from all five tables; `lines` are
// where each table ends.
std::string MissingRows(int z, const int (&lines)[5])
{
  const char* names[] = {
      " OmegaK OmegaL nKL x y r u v",
      " nKL1 nKL2 nKL3 Omega1 Omega2 Omega3 f12 f13 f23",
      " rL1M2 rL1M3 rL1N2 rL1N3 rL1O23 rL1P23",
      " rL2M1 rL2M4 rL2N1 rL2N4 rL2O1 rL2O4 rL2P1",
      " rL3M1 rL3M4 rL3M5 rL3N1 rL3N45 rL3O1 rL3O45 rL3P1"};
  std::string text;
  for (int t = 0; t < 5; ++t)
    text += "Warning: TARVELIN.101, line " + std::to_string(lines[t]) + ": table " +
            std::to_string(t + 1) + " ends without a row for Z = " + std::to_string(z) + ";" +
            names[t] + " stay 0\n";
  return text;
}

TEST(Diagnostics, WarningsLeaveReportAndStatusAsWithoutTheFault)
{
  struct Case {
    const char* nuclide;       // the file with the fault
    const char* cleanNuclide;  // the same values without it
    const char* shell;
    const char* cleanShell;
    std::string warnings;       // standard error of the faulty run
    std::string cleanWarnings;  // standard error of the clean run
  };
  const Case cases[] = {
      {"warn_bad_numbers.dat", "warn_bad_numbers_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: \"1.5(3)e-3\" is not read completely; read as 1.5 +- 0.3\n"
       "Warning: n.dat, line 4: \"0.88S(2)\" is not read completely; read as 0.88 +- 0.002\n"
       "Warning: n.dat, line 4: \"abc\" is not a number; read as 0 +- 0\n"
       "Warning: n.dat, line 4: \"0.5(1\" has \"(\" without \")\"; read as 0 +- 0\n"
       "Warning: n.dat, line 4: \"1 2\" is not read completely; read as 1 +- 0\n"
       "Warning: n.dat, line 5: \"1.234E-3(5)\" is not read completely; read as 0.001234 +- 0\n"
       "Warning: n.dat, line 5: \"x(5)\" is not a number; read as 0 +- 5\n"
       "Warning: n.dat, line 5: \"1.5)2(3\" is not read completely; read as 1.5 +- 0.3\n"
       "Warning: n.dat, line 5: \"(5)\" is not a number; read as 0 +- 0\n",
       ""},
      {"warn_long_line.dat", "warn_long_line_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: line longer than 255 characters, read as several lines\n", ""},
      {"warn_long_name.dat", "warn_long_name_clean.dat", kShell, kShell,
       "Warning: n.dat, line 1: nuclide name of 200 characters cut to 127\n", ""},
      {"nuclide_300_branches_300_transitions.dat", "nuclide_256_branches_256_transitions.dat",
       kShell, kShell,
       "Warning: n.dat, line 260: EC branch lines beyond the 256th dropped (44 from this line on)\n"
       "Warning: n.dat, line 561: gamma transition lines beyond the 256th dropped (44 from this line on)\n",
       ""},
      {kNuclide, kNuclide, "warn_element_missing.101", "warn_element_missing_clean.101",
       "Warning: TARVELIN.101, line 7: table 3 ends without a row for Z = 26;"
       " rL1M2 rL1M3 rL1N2 rL1N3 rL1O23 rL1P23 stay 0\n",
       ""},
      {"warn_z_out_of_range.dat", "warn_z_out_of_range_clean.dat", kShell, kShell,
       "Warning: n.dat, line 2: atomic number inf cannot be an int; Z = 0 used\n" +
           MissingRows(0, kShellTableEnds),
       MissingRows(0, kShellTableEnds)},
  };
  for (const Case& c : cases) {
    RunResult faulty = RunOn(FixtureText(c.nuclide), FixtureText(c.shell));
    RunResult clean = RunOn(FixtureText(c.cleanNuclide), FixtureText(c.cleanShell));
    EXPECT_EQ(faulty.err, c.warnings) << c.nuclide << " " << c.shell;
    EXPECT_EQ(clean.err, c.cleanWarnings) << c.cleanNuclide << " " << c.cleanShell;
    EXPECT_EQ(WithoutDate(faulty.out), WithoutDate(clean.out)) << c.nuclide << " " << c.shell;
    EXPECT_EQ(faulty.status, clean.status) << c.nuclide << " " << c.shell;
  }
}

TEST(Diagnostics, WarningsAreCappedPerFile)
{
  std::string nuclide = "Test\n26\nEND\n";
  for (int i = 0; i < 6; ++i)
    nuclide += "x x x x x\n";  // 30 numbers that are none
  nuclide += "END\nEND\n";
  RunResult r = RunOn(nuclide, FixtureText(kShell));
  EXPECT_EQ(CountOf(r.err, "Warning: n.dat, line "), 20) << r.err;
  EXPECT_NE(r.err.find("Warning: n.dat: 10 more warnings not shown\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 0);
}

// Random bytes or nothing at all as either input: the run ends normally,
// with no more warnings than the cap allows.
TEST(Diagnostics, BinaryAndEmptyInputsEndNormally)
{
  std::mt19937 generator(4);
  std::string binary;
  for (int i = 0; i < 4096; ++i)
    binary += static_cast<char>(generator() & 0xff);
  const std::string valid = FixtureText(kNuclide), validShell = FixtureText(kShell);
  struct Case {
    const char* what;
    std::string nuclide, shell;
  };
  const Case cases[] = {
      {"binary nuclide file", binary, validShell},
      {"binary TARVELIN.101", valid, binary},
      {"binary both", binary, binary},
      {"empty nuclide file", "", validShell},
      {"empty TARVELIN.101", valid, ""},
  };
  for (const Case& c : cases) {
    RunResult r = RunOn(c.nuclide, c.shell);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_LE(CountOf(r.err, "Warning: "), 2 * 21) << c.what;
    EXPECT_LE(CountOf(r.err, "\n"), 2 * 21) << c.what << ": one line each";
    EXPECT_TRUE(r.err.empty() || r.err.back() == '\n') << c.what;
  }
}

}  // namespace
