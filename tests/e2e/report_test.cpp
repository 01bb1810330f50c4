// The report as the program writes it: the worked example byte for byte
// against a report written by hand, the label columns, the layouts that
// depend on the data, where the report goes, and write errors.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

// A run in a fresh directory that holds the worked example's shell data as
// TARVELIN.101 and `nuclide` as report-worked.dat.
struct ReportRun {
  TempDir dir;
  RunResult result;
};

void Prepare(ReportRun& run, const std::string& nuclide)
{
  WriteFile(run.dir.file("TARVELIN.101"), FixtureText("report-worked.101"));
  WriteFile(run.dir.file("report-worked.dat"), nuclide);
}

void Start(ReportRun& run, const std::vector<std::string>& args,
           const std::string& program = TARVELIN_BIN)
{
  run.result = RunProgram(program, args, run.dir.path());
}

std::vector<std::string> ReportLines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 1;
  }
}

std::string WorkedReport() { return FixtureText("report-worked.txt"); }

TEST(Report, WorkedExampleMatchesTheHandWrittenReport)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  Start(run, {"report-worked.dat"});
  EXPECT_EQ(MaskDate(run.result.out), WorkedReport());
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
  ASSERT_FALSE(run.result.out.empty());
  EXPECT_NE(run.result.out.back(), '\n');
  EXPECT_EQ(ReportLines(run.result.out).back(),
            "p(L3-P1) ............................: 0,00141(23)");
}

// Every label is dotted up to the colon in column 38; the value starts in
// column 40. Checked on the program's report and on the expected one.
TEST(Report, LabelsEndInColumn38AndValuesStartInColumn40)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  Start(run, {"report-worked.dat"});
  std::string expected = WorkedReport();
  for (const std::string* report : {&run.result.out, &expected}) {
    int labelled = 0;
    for (const std::string& line : ReportLines(*report)) {
      if (line.find(".:") == std::string::npos)
        continue;
      labelled++;
      ASSERT_GT(line.size(), 37u) << line;
      EXPECT_EQ(line[37], ':') << line;
      EXPECT_EQ(line.find(':'), 37u) << line;
      if (line.size() > 38) {
        EXPECT_EQ(line[38], ' ') << line;
        EXPECT_GT(line.size(), 39u) << line;
        EXPECT_NE(line[39], ' ') << line;
      }
    }
    // Header 5, echo headings 2, shell data 38 and results 52.
    EXPECT_EQ(labelled, 5 + 2 + 38 + 52);
  }
}

// Without branches and transitions each echo heading is followed at once by
// the empty line; every result is then zero with zero uncertainty.
TEST(Report, NoBranchesAndNoTransitions)
{
  ReportRun run;
  Prepare(run, "Nothing\n26\nEND\nEND\nEND\n");
  Start(run, {"report-worked.dat"});
  const std::string& out = run.result.out;
  EXPECT_NE(out.find("\npEC, pK, pL1, pL2, pL3 ..............:"
                     "\n"
                     "\nE, pGamma, Alpha(K, L1, L2, L3) .....:"
                     "\n"
                     "\nAtomic shell data:"),
            std::string::npos)
      << out;
  for (const char* line : {"\nN(K) ................................: 0(0)\n",
                           "\np(XL)=N(L)*<OmegaL> .................: 0(0)\n",
                           "\nNuclide .............................: Nothing\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_EQ(ReportLines(out).back(), "p(L3-P1) ............................: 0(0)");
  EXPECT_EQ(run.result.status, 0);
}

// Two branches: two lines of five tab-prefixed values between the heading
// and the empty line. The second branch's numbers carry no uncertainty and
// show the zero-uncertainty texts, a zero value as "0(0)".
TEST(Report, TwoBranchesWithZeroUncertaintyTexts)
{
  ReportRun run;
  Prepare(run,
          "Two\n26\nEND\n"
          "0.60(1) 0.80(2) 0.10(1) 0.050(5) 0.050(5)\n"
          "0.4 1 0 -0 0.25\n"
          "END\n"
          "100(1) 0.50(1) 0.20(1) 0.020(2) 0.010(1) 0.010(1)\n"
          "END\n");
  Start(run, {"report-worked.dat"});
  EXPECT_NE(
      run.result.out.find("\npEC, pK, pL1, pL2, pL3 ..............:"
                          "\n\t0,600(10)\t0,800(20)\t0,100(10)\t0,050(5)\t0,050(5)"
                          "\n\t0,400000(0)\t1,000000(0)\t0(0)\t0(0)\t0,250000(0)"
                          "\n"
                          "\nE, pGamma, Alpha(K, L1, L2, L3) .....:"
                          "\n\t100,0(10)\t0,500(10)\t0,200(10)\t0,0200(20)\t0,0100(10)\t0,0100(10)"
                          "\n"
                          "\nAtomic shell data:"),
      std::string::npos)
      << run.result.out;
  EXPECT_EQ(run.result.status, 0);
}

// An earlier report, longer than the new one, is replaced whole.
TEST(Report, ResultFileOverwritesAnEarlierReport)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  WriteFile(run.dir.file("out.txt"), kBanner + std::string(20000, 'x'));
  Start(run, {"report-worked.dat", "out.txt", "ignored"});
  EXPECT_EQ(MaskDate(ReadFile(run.dir.file("out.txt"))), WorkedReport());
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// The input named as result file is no report of this program: it is
// refused before it is read, and stays as it was.
TEST(Report, ResultFileThatIsTheInputFileItselfIsRefused)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  Start(run, {"report-worked.dat", "report-worked.dat"});
  EXPECT_EQ(ReadFile(run.dir.file("report-worked.dat")), FixtureText("report-worked.dat"));
  EXPECT_EQ(run.result.err, kBanner +
                                "\nError: report-worked.dat exists and is not a report of"
                                " this program; nothing written.");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

// A stream that takes no bytes: the report is lost and the run says so.
TEST(Report, WriteErrorsAreReported)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  Start(run, {"report-worked.dat", "/dev/full"});
  EXPECT_EQ(run.result.err, kBanner + "\nError writing /dev/full.");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);

  Start(run, {"-c", std::string("exec '") + TARVELIN_BIN + "' report-worked.dat >/dev/full"},
        "/bin/sh");
  EXPECT_EQ(run.result.err, kBanner + "\nError writing standard output.");
  EXPECT_EQ(run.result.status, 1);
}

// Zero divisors in the K stage: the results that divide by them, and those
// computed from these, are infinite or not a number and get the defined
// texts; every other line, and the end of the report, stay as they were.
TEST(Report, NonFiniteResultsGetTheirTextsAndTheReportCompletes)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  WriteFile(run.dir.file("TARVELIN.101"), FixtureText("report-nonfinite.101"));
  Start(run, {"report-worked.dat"});

  std::string expected = WorkedReport();
  const struct {
    const char* label;
    const char* text;
  } changed[] = {
      {"OmegaK ..............................: ", "1,000(10)"},
      {"x=p(KBeta)/p(KAlpha) ................: ", "-1,000(10)"},
      {"u=p(KLX)/p(KLL) .....................: ", "-0,500(20)"},
      {"v=p(KXY)/p(KLL) .....................: ", "-0,500(10)"},
      {"p(eaK) ..............................: ", "0,000(9)"},
      {"p(KLL) ..............................: ", "nan(nan)"},
      {"p(KLX) ..............................: ", "nan(nan)"},
      {"p(KXY) ..............................: ", "nan(nan)"},
      {"p(XK) ...............................: ", "0,900(24)"},
      {"p(KAlpha2) ..........................: ", "inf(inf)"},
      {"p(KAlpha1) ..........................: ", "inf(inf)"},
      {"p(KAlpha) ...........................: ", "inf(inf)"},
      {"p(K'Beta1) ..........................: ", "-inf(inf)"},
      {"p(K'Beta2) ..........................: ", "-inf(inf)"},
      {"p(KBeta) ............................: ", "-inf(inf)"},
  };
  for (const auto& line : changed) {
    size_t at = expected.find(std::string("\n") + line.label);
    ASSERT_NE(at, std::string::npos) << line.label;
    at += 1 + std::string(line.label).size();
    expected.replace(at, expected.find('\n', at) - at, line.text);
  }
  EXPECT_EQ(MaskDate(run.result.out), expected);
  EXPECT_EQ(run.result.status, 0);
}

TEST(Report, Release304WritesItsOwnBanner)
{
  ReportRun run;
  Prepare(run, FixtureText("report-worked.dat"));
  Start(run, {"report-worked.dat"}, TARVELIN_BIN_304);
  std::string expected = WorkedReport();
  expected.replace(0, 28, "TARVELIN, V3.04, 05-Sep-2002");
  EXPECT_EQ(MaskDate(run.result.out), expected);
  EXPECT_EQ(run.result.status, 0);
}

}  // namespace
