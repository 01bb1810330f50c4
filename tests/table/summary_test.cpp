// The end of a batch: the summary on standard error, --quiet, and files
// that are neither a nuclide file nor ENSDF refused by name while the
// batch goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run.h"
#include "summary.h"
#include "warnings.h"

using namespace testsupport;

namespace {

const std::string kData = TARVELIN_DATA;
const char kNeither[] = ": neither a nuclide file nor ENSDF";

// A nuclide file with one fault: a branch number that is no number.
const char kFaulty[] = "Faulty-1\n26\nEND\nx 0.9 0.1 0 0\nEND\nEND\n";

int Lines(const std::string& text)
{
  int lines = 0;
  for (char c : text)
    lines += c == '\n';
  return lines;
}

struct Batch {
  TempDir dir;
  std::vector<std::string> good;     // read as they were before
  std::vector<std::string> others;   // neither format
  std::vector<std::string> refused;  // their error lines, each with the reason named
  Batch()
  {
    for (const char* name : {"Fe-55.dat", "I-125.dat", "ensdf/Fe-55.ens", "ensdf/I-125.ens"})
      good.push_back(kData + "/" + name);
    WriteFile(dir.file("faulty.dat"), kFaulty);
    good.push_back(dir.file("faulty.dat"));
    // The second significant line decides, past comments and blank lines.
    WriteFile(dir.file("commented.dat"),
              "; a comment\nCo-57\n\n  ; more\n  26 ; Z\nEND\nEND\nEND\n");
    good.push_back(dir.file("commented.dat"));
    const struct {
      const char* name;
      std::string bytes;
      const char* reason;
    } kinds[] = {
        {"README", "Reference data\n==============\n\nSee the notes.\n",
         "its second line begins with no atomic number from 1 to 118"},
        {"empty.dat", "", "the file is empty"},
        {"picture.png",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06", 24),
         "its second line begins with no atomic number from 1 to 118"},
        {"no-end.dat", "Fe-55\n25\n1 0.88 0.1 0 0\n", "no END line"},
        {"z-too-high.dat", "Xx-300\n119\nEND\nEND\nEND\n",
         "its second line begins with no atomic number from 1 to 118"},
        {"comments.dat", "; only\n\n; comments\n", "nothing but blank lines and comments"},
        {"one-line.dat", "Fe-55\n", "one line only"},
    };
    for (const auto& o : kinds) {
      WriteFile(dir.file(o.name), o.bytes);
      others.push_back(dir.file(o.name));
      refused.push_back(dir.file(o.name) + kNeither + " (" + o.reason + ")\n");
    }
  }
  // The good files, each after one of the others where `withRefused`.
  std::vector<std::string> Args(const std::vector<std::string>& before, bool withRefused) const
  {
    std::vector<std::string> args = before;
    args.push_back("-s");
    args.push_back(kData + "/TARVELIN.101");
    for (std::size_t i = 0; i < good.size() || (withRefused && i < others.size()); ++i) {
      if (withRefused && i < others.size())
        args.push_back(others[i]);
      if (i < good.size())
        args.push_back(good[i]);
    }
    return args;
  }
};

TEST(BatchSummary, OtherFilesRefusedByNameTheRestAsWithoutThem)
{
  Batch b;
  for (const char* format : {"text", "csv", "json"}) {
    RunResult without = RunProgram(TARVELIN_TABLE_BIN, b.Args({"-f", format}, false), b.dir.path());
    RunResult with = RunProgram(TARVELIN_TABLE_BIN, b.Args({"-f", format}, true), b.dir.path());
    EXPECT_EQ(without.status, 0) << format << without.err;
    EXPECT_EQ(with.status, 1) << format;
    for (const std::string& line : b.refused)
      EXPECT_NE(with.err.find("tarvelin-table: cannot read " + line), std::string::npos)
          << format << ": " << line << with.err;
    if (std::string(format) == "text") {
      EXPECT_EQ(with.out, without.out);  // the others' results are untouched
    }
    EXPECT_NE(with.err.find("  files: 13 named, 6 read, 7 refused\n"), std::string::npos)
        << with.err;
    EXPECT_NE(with.err.find("        7  neither a nuclide file nor ENSDF\n"), std::string::npos)
        << with.err;
  }
  // The classic program still reads what it read: the empty file too.
  RunResult classic = RunProgram(
      TARVELIN_BIN, {"-s", kData + "/TARVELIN.101", b.dir.file("empty.dat")}, b.dir.path());
  EXPECT_EQ(classic.err.find("neither a nuclide file"), std::string::npos) << classic.err;
}

TEST(BatchSummary, CountsDataSetsWarningsByKindAndFiles)
{
  Batch b;
  RunResult r = RunProgram(TARVELIN_TABLE_BIN, b.Args({}, false), b.dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::size_t at = r.err.find("tarvelin-table: summary of the batch\n");
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string summary = r.err.substr(at);
  EXPECT_NE(summary.find("  files: 6 named, 6 read, 0 refused\n  data sets: 6 read, 6 computed, 0 "
                         "refused\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  number\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  files with the most warnings:\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  " + b.dir.file("faulty.dat") + "\n"), std::string::npos) << summary;
  // One file of one nuclide says all in its own lines: no summary.
  RunResult one =
      RunProgram(TARVELIN_TABLE_BIN, {"-s", kData + "/TARVELIN.101", b.good[0]}, b.dir.path());
  EXPECT_EQ(one.err.find("summary"), std::string::npos) << one.err;
}

TEST(BatchSummary, QuietKeepsTheErrorsAndTheSummaryOnly)
{
  Batch b;
  RunResult loud = RunProgram(TARVELIN_TABLE_BIN, b.Args({"-f", "csv"}, true), b.dir.path());
  RunResult quiet =
      RunProgram(TARVELIN_TABLE_BIN, b.Args({"-f", "csv", "--quiet"}, true), b.dir.path());
  EXPECT_NE(loud.err.find("Warning: "), std::string::npos);
  EXPECT_NE(loud.err.find(": note: "), std::string::npos);
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, loud.out);
  EXPECT_EQ(quiet.err.find("Warning: "), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find(": note: "), std::string::npos) << quiet.err;
  for (const std::string& line : b.refused)
    EXPECT_NE(quiet.err.find("tarvelin-table: cannot read " + line), std::string::npos);
  // The summary is the same, counted whether shown or not.
  const std::string mark = "tarvelin-table: summary of the batch\n";
  ASSERT_NE(quiet.err.find(mark), std::string::npos);
  EXPECT_EQ(quiet.err.substr(quiet.err.find(mark)), loud.err.substr(loud.err.find(mark)));
  EXPECT_EQ(Lines(quiet.err),
            static_cast<int>(b.refused.size()) + Lines(quiet.err.substr(quiet.err.find(mark))));
  // A single file with --quiet still gets its summary.
  RunResult one = RunProgram(TARVELIN_TABLE_BIN,
                             {"--quiet", "-s", kData + "/TARVELIN.101", b.good[0]}, b.dir.path());
  EXPECT_EQ(one.err.find(mark), 0u) << one.err;
}

// Any number of kinds, files and reasons: the summary stays on one screen,
// the kinds beyond the fifteen most frequent counted in one line.
TEST(BatchSummary, FortyLinesAtMostWhateverTheBatch)
{
  WarnSink sink;
  sink.stream = nullptr;
  table::Summary summary;
  table::SummarizeWarnings(sink);
  for (int file = 0; file < 30; ++file) {
    const std::string name = "f" + std::to_string(file);
    Warn_Begin(&sink, name.c_str());
    for (int kind = 0; kind <= file; ++kind)
      Warn(&sink, ("kind-" + std::to_string(kind)).c_str(), 1, "text");
    summary.filesRefused["reason " + std::string(1, static_cast<char>('a' + file % 26))] = file;
    summary.dataSetsRefused["why " + std::to_string(file)] = 1;
  }
  char buffer[1 << 14] = {};
  FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
  ASSERT_NE(out, nullptr);
  table::WriteSummary(out, "prog", table::BatchSummary(), sink);
  table::WriteSummary(out, "prog", summary, sink);
  std::fclose(out);
  const std::string text = buffer;
  const std::string second = text.substr(text.rfind("prog: summary"));
  EXPECT_LE(Lines(second), table::kSummaryMaxLines) << second;
  // kind-0 is given 30 times, kind-29 once: 15 named, 15 in the last line.
  EXPECT_NE(second.find("       30  kind-0\n"), std::string::npos) << second;
  EXPECT_NE(second.find("       16  kind-14\n"), std::string::npos) << second;
  EXPECT_EQ(second.find("kind-15\n"), std::string::npos) << second;
  EXPECT_NE(second.find("      120  in 15 other kinds\n"), std::string::npos) << second;
  EXPECT_NE(second.find("  warnings: 465, of 30 kinds\n"), std::string::npos) << second;
}

TEST(BatchSummary, ReasonsCountedWithoutTheirNumbers)
{
  EXPECT_EQ(table::ReasonOf("daughter Z 101 outside the shell data (Z 6 to 98): every result would "
                            "be 0"),
            "daughter Z outside the shell data");
  EXPECT_EQ(table::ReasonOf("relative intensities without normalisation (NR blank, PN record "
                            "option 6): --relative gives its results in its own units"),
            "relative intensities without normalisation");
  EXPECT_EQ(table::ReasonOf("No such file or directory"), "No such file or directory");
}

}  // namespace
