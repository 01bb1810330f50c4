// Warnings about the input files as a user meets them: the text on standard
// error, while standard output and the exit status stay those of the same
// run on a file without the fault.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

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
const char kPlain[] = "warn_negative_uncertainty_clean.dat";  // one branch, one transition
const std::string kConversionOnly =
    "Warning: n.dat: no EC branch; vacancies from conversion only\n";
// The warnings of a transition line 5 read as an EC branch after branch line 4.
const std::string kTransitionAsBranch =
    "Warning: n.dat, line 5: pEC = 14.4 is outside [0, 1]\n"
    "Warning: n.dat, line 5: pL1 = 8.2 is outside [0, 1]\n"
    "Warning: n.dat, line 5: pK + pL1 + pL2 + pL3 = 8.96 is above 1\n"
    "Warning: n.dat, line 6: the pEC of the 2 EC branches add up to 15.4, above 1\n";
const int kShellTableEnds[5] = {7, 11, 13, 16, 18};  // end lines of the tables of kShell

// The warnings for an element missing from all five tables; `lines` are
// where each table ends.
std::string MissingRows(int z, const int (&lines)[5])
{
  const char* names[] = {
      " OmegaK OmegaL nKL x y r u v", " nKL1 nKL2 nKL3 Omega1 Omega2 Omega3 f12 f13 f23",
      " rL1M2 rL1M3 rL1N2 rL1N3 rL1O23 rL1P23", " rL2M1 rL2M4 rL2N1 rL2N4 rL2O1 rL2O4 rL2P1",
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
       "Warning: n.dat, line 4: \"0.15(3)e-3\" is not read completely; read as 0.15 +- 0.03\n"
       "Warning: n.dat, line 4: \"0.88S(2)\" is not read completely; read as 0.88 +- 0.002\n"
       "Warning: n.dat, line 4: \"abc\" is not a number; read as 0 +- 0\n"
       "Warning: n.dat, line 4: \"0.5(1\" has \"(\" without \")\"; read as 0 +- 0\n"
       "Warning: n.dat, line 4: \"0.1 2\" is not read completely; read as 0.1 +- 0\n"
       "Warning: n.dat, line 5: \"1.234E-3(5)\" is not read completely; read as 0.001234 +- 0\n"
       "Warning: n.dat, line 5: \"x(5)\" is not a number; read as 0 +- 5\n"
       "Warning: n.dat, line 5: \"0.15)2(3\" is not read completely; read as 0.15 +- 0.03\n"
       "Warning: n.dat, line 5: \"(5)\" is not a number; read as 0 +- 0\n",
       ""},
      {"warn_negative_uncertainty.dat", "warn_negative_uncertainty_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: \"0.8853(-16)\" has a negative uncertainty; read as 0.8853 +- -0.0016\n",
       ""},
      {"warn_decimal_uncertainty.dat", "warn_decimal_uncertainty_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: \"0.8896(0.0016)\" has a decimal point or comma in its uncertainty,"
       " which counts units of the value's last digit; read as 0.8896 +- 1.6e-07\n",
       ""},
      // The rest of a long line is passed over, not read as a further line.
      {"warn_long_line.dat", "warn_long_line_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: line longer than 255 characters; its rest is ignored\n", ""},
      // ... even where that rest begins with END.
      {"warn_long_line_rest_end.dat", "warn_long_line_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: line longer than 255 characters; its rest is ignored\n", ""},
      {"warn_nul_byte.dat", "warn_nul_byte_clean.dat", kShell, kShell,
       "Warning: n.dat, line 4: NUL byte in the line; the rest of the line is not read\n", ""},
      // Without the END line after the branches the transition is a branch,
      // whose numbers then draw warnings of their own.
      {"warn_missing_end_after_branches.dat", "warn_missing_end_after_branches_clean.dat", kShell,
       kShell,
       "Warning: n.dat, line 5: EC branch line with 6 numbers, the shape of a gamma transition"
       " line: is the END line after the EC branches missing?\n" +
           kTransitionAsBranch,
       kTransitionAsBranch},
      {"warn_end_word.dat", "warn_end_word_clean.dat", kShell, kShell,
       "Warning: n.dat, line 3: first word \"Endpoint\" begins with END: the line is taken as an"
       " END line\n" +
           kConversionOnly,
       kConversionOnly},
      {"nuclide_byte_order_mark.dat", "nuclide_byte_order_mark_clean.dat", kShell, kShell, "", ""},
      {kPlain, kPlain, "shell_byte_order_mark.101", "shell_byte_order_mark_clean.101", "", ""},
      {"warn_long_name.dat", "warn_long_name_clean.dat", kShell, kShell,
       "Warning: n.dat, line 1: nuclide name of 200 characters cut to 127\n", ""},
      {"nuclide_300_branches_300_transitions.dat", "nuclide_256_branches_256_transitions.dat",
       kShell, kShell,
       "Warning: n.dat, line 260: EC branch lines beyond the 256th dropped (44 from this line on)\n"
       "Warning: n.dat, line 561: gamma transition lines beyond the 256th dropped (44 from this line on)\n",
       ""},
      {kNuclide, kNuclide, "warn_element_missing.101", "warn_element_missing_clean.101",
       kConversionOnly + "Warning: TARVELIN.101, line 7: table 3 ends without a row for Z = 26;"
                         " rL1M2 rL1M3 rL1N2 rL1N3 rL1O23 rL1P23 stay 0\n",
       kConversionOnly},
      {"warn_z_out_of_range.dat", "warn_z_out_of_range_clean.dat", kShell, kShell,
       "Warning: n.dat, line 2: \"1e400\" is not finite; read as inf +- 0\n"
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

// Values that cannot be meant as read: no file without the fault gives
// them, so the report is checked for the value as read, and the run ends
// as any run does.
TEST(Diagnostics, PlausibilityWarningsNameTheValueAsRead)
{
  struct Case {
    const char* nuclide;
    const char* shell;
    std::string warnings;
    std::string echo;  // a piece of the report that shows the value
  };
  const Case cases[] = {
      {"warn_probability_above_one.dat", kShell,
       "Warning: n.dat, line 4: pEC = 1.2 is outside [0, 1] (percent? the file wants fractions of "
       "1)\n",
       "\n\t1,200000(0)\t0,8853(16)\t"},
      {"warn_conversion_negative.dat", kShell, "Warning: n.dat, line 6: AlphaK = -0.5 is below 0\n",
       "\t0,090(10)\t-0,50(10)\t"},
      {"warn_capture_sum_above_one.dat", kShell,
       "Warning: n.dat, line 4: pK + pL1 + pL2 + pL3 = 1.012 is above 1\n",
       "\t0,902000(0)\t0,101000(0)\t0,009000(0)\t"},
      {"warn_branch_sum_above_one.dat", kShell,
       "Warning: n.dat, line 6: the pEC of the 2 EC branches add up to 1.15, above 1\n",
       "\n\t0,550(10)\t"},
      {"warn_not_finite.dat", kShell,
       "Warning: n.dat, line 6: \"1e400\" is not finite; read as inf +- 0\n", "\n\tinf(0)\t"},
      // The row used for Z is checked; the rows of other elements are not.
      {kPlain, "warn_shell_yield_outside.101",
       "Warning: TARVELIN.101, line 5: OmegaK = 1.2 is outside [0, 1]\n",
       "\nOmegaK ..............................: 1,20(10)"},
      {kPlain, "warn_shell_l1_sum.101",
       "Warning: TARVELIN.101, line 10: Omega1 + f12 + f13 = 1.2001 is above 1\n",
       "\nf12 .................................: 0,52(5)"},
      {kPlain, "warn_shell_l2_sum.101",
       "Warning: TARVELIN.101, line 10: Omega2 + f23 = 1.1075 is above 1\n",
       "\nf23 .................................: 0,8030(10)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunOn(FixtureText(c.nuclide), FixtureText(c.shell));
    EXPECT_EQ(r.err, c.warnings) << c.nuclide << " " << c.shell;
    EXPECT_NE(r.out.find(c.echo), std::string::npos) << c.nuclide << " " << c.shell << "\n"
                                                     << r.out;
    EXPECT_EQ(r.status, 0) << c.nuclide << " " << c.shell;
  }
}

// A file that gives the calculation nothing says so once, whatever made it
// empty: nothing in it, a device, NUL bytes, line ends the reader does not
// take (CR alone: the whole file is one line, cut at the first CR).
TEST(Diagnostics, NothingToCalculateIsSaidOnce)
{
  const std::string nothing = ": no EC branch and no gamma transition; every result is 0\n";
  struct Case {
    const char* what;
    std::string bytes;  // of n.dat; empty: /dev/null is named instead
    std::string warnings;
  };
  const Case cases[] = {
      {"empty file", "", "Warning: n.dat" + nothing},
      {"/dev/null", "", "Warning: /dev/null" + nothing},
      {"NUL bytes", std::string(600, '\0'),
       "Warning: n.dat, line 1: NUL byte in the line; the rest of the line is not read\n"
       "Warning: n.dat" +
           nothing},
      {"CR line ends", "Test\r26\rEND\r1 0.8 0.1 0.05 0.05\rEND\rEND\r",
       "Warning: n.dat, line 1: the file ends inside the header section: no END line after it\n"
       "Warning: n.dat" +
           nothing},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.file("n.dat"), c.bytes);
    WriteFile(dir.file("TARVELIN.101"), FixtureText(kShell));
    const bool device = std::string(c.what) == "/dev/null";
    RunResult r = RunProgram(TARVELIN_BIN, {device ? "/dev/null" : "n.dat"}, dir.path());
    EXPECT_EQ(r.err, c.warnings + MissingRows(0, kShellTableEnds)) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_NE(r.out.find("\nN(K) ................................: 0(0)"), std::string::npos)
        << c.what;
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

// What a new user may get wrong is said on standard error only: a file cut
// inside a section, percentages where the file wants fractions, an ENSDF
// file. The report and the exit status stay those of the run without the
// fault where there is one (`clean`), else the warnings are all that is said.
TEST(Diagnostics, HintsForCutFilesPercentagesAndEnsdf)
{
  const std::string head = "Test\n26\nEND\n";
  const std::string branch = "1 0.8 0.15 0.03 0.02\n";
  const std::string gamma = "14.4 0.09 8.2 0.6 0.07 0.01\n";
  const std::string hint = " (percent? the file wants fractions of 1)\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string clean;  // empty: no run to compare with
    std::string warnings;
  };
  const Case cases[] = {
      {"cut inside the branches", head + branch, head + branch + "END\nEND\n",
       "Warning: n.dat, line 4: the file ends inside the EC branch section: no END line after it\n"},
      {"cut inside the transitions", head + branch + "END\n" + gamma,
       head + branch + "END\n" + gamma + "END\n",
       "Warning: n.dat, line 6: the file ends inside the gamma transition section: no END line "
       "after it\n"},
      {"complete", head + branch + "END\n" + gamma + "END\n", "", ""},
      // pEC has a value not above 1, pK none: only pK and pGamma look like percent.
      {"percentages", head + "100 88.53 0.5 0 0\n0.5 40 0.5 0 0\nEND\n14.4 90 0 0 0 0\nEND\n", "",
       "Warning: n.dat, line 4: pEC = 100 is outside [0, 1]\n"
       "Warning: n.dat, line 4: pK = 88.53 is outside [0, 1]" +
           hint +
           "Warning: n.dat, line 4: pK + pL1 + pL2 + pL3 = 89.03 is above 1\n"
           "Warning: n.dat, line 5: pK = 40 is outside [0, 1]" +
           hint +
           "Warning: n.dat, line 5: pK + pL1 + pL2 + pL3 = 40.5 is above 1\n"
           "Warning: n.dat, line 6: the pEC of the 2 EC branches add up to 100.5, above 1\n"
           "Warning: n.dat, line 7: pGamma = 90 is outside [0, 1]" +
           hint},
      {"just above 100 is no percentage", head + "100.5 0.5 0 0 0\nEND\nEND\n", "",
       "Warning: n.dat, line 4: pEC = 100.5 is outside [0, 1]\n"},
      // From the ENSDF 2023 data set of 55Fe EC decay, its first cards.
      {"ENSDF",
       " 55MN    55FE EC DECAY (2.747 Y)       1993JU06                  20230101\n"
       " 55FE  P 0.0         3/2-              2.747 Y   8              231.21    18\n"
       " 55MN  N 1.0         1.0       1.0       1.0\n",
       "",
       "Warning: n.dat: this looks like ENSDF, which tarvelin does not read: tarvelin-table "
       "--ensdf reads it\n"
       "Warning: n.dat, line 2: \"55FE\" is not read completely; read as 55 +- 0\n"
       "Warning: n.dat, line 3: the file ends inside the header section: no END line after it\n"
       "Warning: n.dat: no EC branch and no gamma transition; every result is 0\n" +
           MissingRows(55, kShellTableEnds)},
  };
  for (const Case& c : cases) {
    RunResult r = RunOn(c.bytes, FixtureText(kShell));
    EXPECT_EQ(r.err, c.warnings) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    if (!c.clean.empty()) {
      RunResult clean = RunOn(c.clean, FixtureText(kShell));
      EXPECT_EQ(clean.err, "") << c.what;
      EXPECT_EQ(MaskDate(r.out), MaskDate(clean.out)) << c.what;
    }
  }
}

// Arguments are file names: one that looks like an option and names no
// file gets a hint; a file that is really called so is read as ever.
TEST(Diagnostics, OptionLikeArgumentsGetAHint)
{
  TempDir dir;
  WriteFile(dir.file("TARVELIN.101"), FixtureText(kShell));
  WriteFile(dir.file("-n.dat"), FixtureText(kPlain));
  RunResult help = RunProgram(TARVELIN_BIN, {"--help"}, dir.path());
  EXPECT_EQ(help.err.rfind("Warning: --help: tarvelin takes no options; run it without arguments "
                           "for the help\n\n--help: ",
                           0),
            0u)
      << help.err;
  EXPECT_EQ(help.status, 1);
  RunResult file = RunProgram(TARVELIN_BIN, {"-n.dat"}, dir.path());
  EXPECT_EQ(file.err, "");
  EXPECT_EQ(file.status, 0);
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
