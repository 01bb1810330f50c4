// tarvelin-table on ENSDF files: the shipped data sets' totals against the
// evaluated values of their T records; the nuclide files of --to-nuclide
// give the classic program and tarvelin-table the same values as the ENSDF
// file did, are named after the parent and never written over; the format
// told by the content or forced; the split rules said in every output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../ensdf/t_records.h"
#include "cvt.h"
#include "quantity_list.h"
#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

const char* const kEnsdf[] = {"Fe-55.ens", "I-125.ens"};

// A directory with the shipped shell data, line energies and data sets.
struct Work {
  TempDir dir;
  Work()
  {
    for (const char* name : {"TARVELIN.101", "TARVELIN.LIN", "TARVELIN.COR", "Fe-55.dat"})
      WriteFile(dir.file(name), ReadFile(std::string(TARVELIN_DATA "/") + name));
    for (const char* name : kEnsdf)
      WriteFile(dir.file(name), ReadFile(std::string(TARVELIN_DATA "/ensdf/") + name));
  }
  RunResult Table(const std::vector<std::string>& args) const
  {
    return RunProgram(TARVELIN_TABLE_BIN, args, dir.path());
  }
};

struct Cell {
  std::string value, uncertainty;  // as written, full precision; the closed form
};

// CSV rows by title and quantity.
std::map<std::string, std::map<std::string, Cell>> Csv(const std::string& csv)
{
  std::map<std::string, std::map<std::string, Cell>> rows;
  for (auto& row : CsvRecords(csv))
    rows[row["title"]][row["quantity"]] = {row["value"], row["uncertainty_classic"]};
  return rows;
}

double Value(const Cell& c) { return std::strtod(c.value.c_str(), nullptr); }
double Uncertainty(const Cell& c) { return std::strtod(c.uncertainty.c_str(), nullptr); }

TEST(TableEnsdf, TotalsAgreeWithTheTRecordsWithinTwiceTheCombinedUncertainty)
{
  Work work;
  RunResult r = work.Table({"--format", "csv", "Fe-55.ens", "I-125.ens"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = Csv(r.out);
  const std::map<std::string, std::string> titles = {{"Fe-55.ens", "55FE EC DECAY (2.747 Y)"},
                                                     {"I-125.ens", "125I EC DECAY (59.388 D)"}};
  for (const auto& t : titles) {
    ASSERT_EQ(rows.count(t.second), 1u) << t.second << "\n" << r.out;
    const std::string path = work.dir.file(t.first);
    const struct {
      const char* quantity;
      ensdftest::Published published;
    } totals[] = {{"pXK", ensdftest::FromTRecords(path, ensdftest::KXray)},
                  {"pEAK", ensdftest::FromTRecords(path, ensdftest::KAuger)},
                  {"pXL", ensdftest::FromTRecords(path, ensdftest::LXray)}};
    for (const auto& total : totals) {
      const Cell& c = rows[t.second][total.quantity];
      ASSERT_GT(total.published.value, 0) << t.first << " " << total.quantity;
      double combined = std::hypot(Uncertainty(c), total.published.uncertainty);
      EXPECT_LE(std::fabs(Value(c) - total.published.value), 2 * combined)
          << t.first << " " << total.quantity << ": " << c.value << " +- " << c.uncertainty
          << ", published " << total.published.value << " +- " << total.published.uncertainty;
    }
  }
}

TEST(TableEnsdf, NuclideFilesGiveTheClassicProgramAndTheTableTheSameValues)
{
  Work work;
  ASSERT_EQ(::system(("mkdir " + work.dir.file("out")).c_str()), 0);
  RunResult fromEnsdf =
      work.Table({"--to-nuclide", "out", "--format", "csv", "Fe-55.ens", "I-125.ens"});
  ASSERT_EQ(fromEnsdf.status, 0) << fromEnsdf.err;
  RunResult fromFiles = work.Table({"--format", "csv", "out/Fe-55.dat", "out/I-125.dat"});
  ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;
  auto ensdf = Csv(fromEnsdf.out), files = Csv(fromFiles.out);
  ASSERT_EQ(ensdf.size(), 2u);
  for (const auto& nuclide : ensdf) {
    ASSERT_EQ(files.count(nuclide.first), 1u) << nuclide.first;
    for (const auto& q : nuclide.second) {
      EXPECT_EQ(files[nuclide.first][q.first].value, q.second.value)
          << nuclide.first << " " << q.first;
      EXPECT_EQ(files[nuclide.first][q.first].uncertainty, q.second.uncertainty)
          << nuclide.first << " " << q.first;
    }
  }
  // The classic program on the written files: every result as tarvelin-table
  // gave it from the ENSDF file, written the classic way.
  const std::map<std::string, std::string> written = {
      {"55FE EC DECAY (2.747 Y)", "out/Fe-55.dat"}, {"125I EC DECAY (59.388 D)", "out/I-125.dat"}};
  for (const auto& w : written) {
    RunResult classic = RunProgram(TARVELIN_BIN, {w.second}, work.dir.path());  // TARVELIN.101 here
    ASSERT_EQ(classic.status, 0) << classic.err;
    EXPECT_EQ(classic.err, "") << w.second;
    std::map<std::string, std::string> report = ClassicResults(classic.out);
    for (const table::Result& r : table::Results()) {
      if (r.reportLabel[0] == '\0')
        continue;  // a result of tarvelin-table only: the classic report has no row for it
      const Cell& c = ensdf[w.first][r.name];
      char text[kLineSize];
      Cvt_ValUncT(Value(c), Uncertainty(c), text, 0);
      ASSERT_EQ(report.count(r.reportLabel), 1u) << r.reportLabel;
      EXPECT_EQ(report[r.reportLabel], text) << w.second << " " << r.reportLabel;
    }
  }
}

TEST(TableEnsdf, NuclideFilesNumberedByParentAndNeverWrittenOver)
{
  Work work;
  WriteFile(work.dir.file("two.ens"),
            ReadFile(work.dir.file("Fe-55.ens")) + ReadFile(work.dir.file("Fe-55.ens")));
  ASSERT_EQ(::system(("mkdir " + work.dir.file("out")).c_str()), 0);
  RunResult first = work.Table({"--to-nuclide", "out", "--format", "csv", "two.ens", "I-125.ens"});
  EXPECT_EQ(first.status, 0) << first.err;
  for (const char* name : {"out/Fe-55.dat", "out/Fe-55-2.dat", "out/I-125.dat"})
    EXPECT_TRUE(FileExists(work.dir.file(name))) << name;
  std::string before = ReadFile(work.dir.file("out/Fe-55.dat"));
  RunResult again = work.Table({"--to-nuclide", "out", "--format", "csv", "two.ens"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("out/Fe-55.dat exists: not written over"), std::string::npos)
      << again.err;
  EXPECT_EQ(ReadFile(work.dir.file("out/Fe-55.dat")), before);
  EXPECT_NE(again.out.find("55FE EC DECAY"), std::string::npos);  // the batch is done all the same
  RunResult noDir = work.Table({"--to-nuclide", "nowhere", "I-125.ens"});
  EXPECT_EQ(noDir.status, 2);
  EXPECT_NE(noDir.err.find("--to-nuclide nowhere is no directory"), std::string::npos) << noDir.err;
}

TEST(TableEnsdf, ToldByTheContentOrForced)
{
  Work work;
  WriteFile(work.dir.file("renamed.dat"), ReadFile(work.dir.file("I-125.ens")));
  RunResult byContent = work.Table({"--format", "csv", "renamed.dat", "Fe-55.dat"});
  EXPECT_EQ(byContent.status, 0) << byContent.err;
  auto rows = Csv(byContent.out);
  EXPECT_EQ(rows.count("125I EC DECAY (59.388 D)"), 1u);
  EXPECT_EQ(rows.count("Fe-55"), 1u);
  // A header line that is no card hides the format; --ensdf reads it anyway.
  WriteFile(work.dir.file("headed.txt"),
            "I-125 from the evaluation\n" + ReadFile(work.dir.file("I-125.ens")));
  RunResult forced = work.Table({"--ensdf", "--format", "csv", "headed.txt"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(Csv(forced.out).count("125I EC DECAY (59.388 D)"), 1u);
  EXPECT_NE(forced.err.find("headed.txt, line 1: card outside a data set"), std::string::npos)
      << forced.err;
  RunResult classicForced = work.Table({"--ensdf", "Fe-55.dat"});
  EXPECT_EQ(classicForced.status, 1);
  EXPECT_NE(classicForced.err.find("cannot read Fe-55.dat: no decay data set in this ENSDF file"),
            std::string::npos)
      << classicForced.err;
}

TEST(TableEnsdf, SplitRulesSaidInEveryOutput)
{
  Work work;
  const std::string rule = "L capture split (CL given, not its subshells)";
  RunResult text = work.Table({"I-125.ens"});
  EXPECT_NE(text.out.find("Note           " + rule), std::string::npos) << text.out;
  RunResult json = work.Table({"--format", "json", "I-125.ens"});
  EXPECT_NE(json.out.find("\"notes\""), std::string::npos);
  EXPECT_NE(json.out.find(rule), std::string::npos) << json.out;
  RunResult csv = work.Table({"--format", "csv", "I-125.ens"});
  EXPECT_EQ(csv.out.find(rule), std::string::npos);  // the table holds nothing but rows
  EXPECT_NE(csv.err.find("tarvelin-table: I-125.ens: 125I EC DECAY (59.388 D): note: " + rule),
            std::string::npos)
      << csv.err;
}

}  // namespace

namespace {

// The warnings of an ENSDF file are capped on standard error as a nuclide
// file's are: 20 lines, then the count of the rest. The text and JSON
// tables keep every one, since they belong to the data set.
TEST(TableEnsdf, WarningsCappedOnStandardErrorAndKeptWhole)
{
  Work work;
  WriteFile(work.dir.file("faulty.ens"), FixtureText("ensdf_many_faulty_cards.ens"));
  const std::string unknown = "unknown record type \"Z\": card skipped";
  for (const char* format : {"text", "json"}) {
    RunResult r = work.Table({"-f", format, "faulty.ens"});
    EXPECT_EQ(r.status, 0) << format << r.err;
    std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 21u) << format << r.err;
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(lines[i], "Warning: faulty.ens, line " + std::to_string(i + 9) + ": " + unknown)
          << format;
    EXPECT_EQ(lines[20], "Warning: faulty.ens: 10 more warnings not shown") << format;
    const std::string needle = std::string(format) == "json"
                                   ? "unknown record type \\\"Z\\\": card skipped"
                                   : unknown;  // JSON escapes the quotes
    int kept = 0;
    for (std::size_t at = r.out.find(needle); at != std::string::npos;
         at = r.out.find(needle, at + 1))
      ++kept;
    EXPECT_EQ(kept, 30) << format;
  }
}

}  // namespace
