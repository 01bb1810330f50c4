// --correlations through the program: the variance of a sum of results
// made from the matrix and the results' uncertainties is the variance of
// the result that is that sum, on every shipped example; a result without
// uncertainty has empty cells; --quantities chooses the rows and columns;
// the combinations CSV cannot make are usage errors; JSON and text carry
// the same matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "budget.h"
#include "cases.h"
#include "montecarlo.h"
#include "quantity_list.h"
#include "run.h"
#include "runner.h"
#include "shipped.h"
#include "texts.h"
#include "writers.h"

using namespace testsupport;

namespace {

RunResult Table(const std::vector<std::string>& args)
{
  std::vector<std::string> all = {"-s", std::string(TARVELIN_DATA) + "/TARVELIN.101"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(TARVELIN_TABLE_BIN, all, ".");
}

std::vector<std::string> Inputs()
{
  const std::string data = TARVELIN_DATA;
  std::vector<std::string> files;
  for (const char* name : {"Ba-133.dat", "Cd-109.dat", "Co-57.dat", "Cr-51.dat", "Fe-55.dat",
                           "Ge-68.dat", "I-125.dat", "ensdf/Fe-55.ens", "ensdf/I-125.ens"})
    files.push_back(data + "/" + name);
  files.push_back(Fixture("closed_feedings_tl201_like.dat"));
  return files;
}

// The results that are sums of others, exactly as the calculation forms
// them (the K lines split their total; the L totals add the subshells).
const std::pair<const char*, std::vector<const char*>> kSums[] = {
    {"pXK", {"pKAlpha1", "pKAlpha2", "pKBeta1", "pKBeta2"}},
    {"pKAlpha", {"pKAlpha1", "pKAlpha2"}},
    {"pXL", {"pXL1", "pXL2", "pXL3"}},
    {"pEAK", {"pKLL", "pKLX", "pKXY"}},
    {"pEAL", {"pEAL1", "pEAL2", "pEAL3"}},
    {"pXLBeta", {"pL2M4", "pL3N45", "pL1M3", "pL1M2", "pL3O45", "pL3N1", "pL3O1"}},
};

using Key = std::pair<std::string, std::string>;  // file, index

struct Case {
  std::map<std::string, double> u;   // quantity -> uncertainty
  std::map<Key, std::string> cells;  // (a, b) -> the correlation's field
};

std::map<Key, Case> Read(const std::string& results, const std::string& correlations)
{
  std::map<Key, Case> cases;
  for (auto& row : CsvRecords(results))
    cases[{row["file"], row["index"]}].u[row["quantity"]] = std::stod(row["uncertainty"]);
  for (auto& row : CsvRecords(correlations))
    cases[{row["file"], row["index"]}].cells[{row["quantity_a"], row["quantity_b"]}] =
        row["correlation"];
  return cases;
}

double Cell(const Case& c, const std::string& a, const std::string& b)
{
  auto it = c.cells.find({a, b});
  EXPECT_TRUE(it != c.cells.end()) << a << " " << b;
  return it == c.cells.end() || it->second.empty() ? 0.0 : std::stod(it->second);
}

TEST(ResultCorrelations, SumsOfResultsHaveTheVarianceOfTheirTotal)
{
  for (const char* mode : {"", "--independent"}) {
    std::vector<std::string> plain = {"-f", "csv"}, matrix = {"-f", "csv", "--correlations"};
    if (*mode != '\0') {
      plain.push_back(mode);
      matrix.push_back(mode);
    }
    for (const std::string& file : Inputs()) {
      plain.push_back(file);
      matrix.push_back(file);
    }
    RunResult results = Table(plain), correlations = Table(matrix);
    ASSERT_EQ(results.status, 0) << results.err;
    ASSERT_EQ(correlations.status, 0) << correlations.err;
    ASSERT_EQ(correlations.out.substr(0, correlations.out.find('\n')),
              "file,index,quantity_a,quantity_b,correlation");
    const std::map<Key, Case> cases = Read(results.out, correlations.out);
    ASSERT_EQ(cases.size(), Inputs().size());
    for (const auto& [key, c] : cases) {
      ASSERT_EQ(c.cells.size(), c.u.size() * c.u.size()) << key.first;
      for (const auto& [total, members] : kSums) {
        double variance = 0.0;
        for (const char* a : members)
          for (const char* b : members)
            variance += Cell(c, a, b) * c.u.at(a) * c.u.at(b);
        const double expected = c.u.at(total) * c.u.at(total);
        EXPECT_NEAR(variance, expected, 1e-9 * expected)
            << mode << " " << key.first << " " << total;
      }
      // Empty exactly where a result has no uncertainty; 1 on the diagonal.
      for (const auto& [pair, field] : c.cells) {
        const bool none = c.u.at(pair.first) == 0.0 || c.u.at(pair.second) == 0.0;
        EXPECT_EQ(field.empty(), none) << key.first << " " << pair.first << " " << pair.second;
        if (none)
          continue;
        if (pair.first == pair.second) {
          EXPECT_EQ(field, "1");
        }
        EXPECT_LE(std::fabs(std::stod(field)), 1.0);
      }
    }
  }
}

// --quantities chooses the rows and columns in every format; JSON writes
// null where CSV leaves the cell empty; the text block numbers its rows.
TEST(ResultCorrelations, QuantitiesChooseTheMatrixInEveryFormat)
{
  const std::string fe55 = std::string(TARVELIN_DATA) + "/Fe-55.dat";
  const std::string chosen = "pXK,pKAlpha1,pL1P23";  // Fe-55 gives pL1P23 no uncertainty
  RunResult csv = Table({"-f", "csv", "--correlations", "--quantities", chosen, fe55});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(CsvRecords(csv.out).size(), 9u);
  EXPECT_NE(csv.out.find("Fe-55.dat,0,pXK,pL1P23,\n"), std::string::npos) << csv.out;
  RunResult json = Table({"-f", "json", "--correlations", "--quantities", chosen, fe55});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"quantities\": [\"pXK\", \"pKAlpha1\", \"pL1P23\"]"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("[null, null, null]"), std::string::npos) << json.out;
  RunResult text = Table({"--correlations", fe55});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::size_t block = text.out.find("\nCorrelations of the results (first order");
  ASSERT_NE(block, std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n 5 pXK ", block), std::string::npos) << text.out.substr(block);
  EXPECT_NE(text.out.find("\n16 pEAL ", block), std::string::npos) << text.out.substr(block);
  RunResult without = Table({fe55});
  EXPECT_EQ(without.out.find("Correlations of the results"), std::string::npos);
}

TEST(ResultCorrelations, CsvTablesOfTheirOwnAreUsageErrors)
{
  const std::string fe55 = std::string(TARVELIN_DATA) + "/Fe-55.dat";
  for (const char* other : {"--budget", "--radiations", "--mc"}) {
    std::vector<std::string> args = {"-f", "csv", "--correlations", other};
    if (std::string(other) == "--mc")
      args.push_back("1000");
    args.push_back(fe55);
    RunResult run = Table(args);
    EXPECT_EQ(run.status, 2) << other;
    EXPECT_NE(run.err.find(std::string("--correlations and ") + other), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty()) << other;
  }
  // In text and JSON they are sections side by side.
  RunResult text = Table({"--correlations", "--budget", fe55});
  EXPECT_EQ(text.status, 0) << text.err;
}

// Where the Monte Carlo gives its sample correlations, text and JSON show
// them beside the first-order ones; where it gives none, nothing is shown.
TEST(ResultCorrelations, SampleCorrelationsStandBesideWhereTheCheckGivesThem)
{
  table::Case c;
  c.q = ReadShipped("Fe-55.dat");
  Calculate(*c.q);
  c.energies.assign(table::Results().size(), table::Energy{});
  c.budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*c.q, *c.budget, unc::BudgetDetail::Figures);
  table::AddCorrelations(c, {});
  c.monteCarlo = std::make_unique<unc::MonteCarlo>();
  c.monteCarlo->trials = 1000;
  table::Batch batch;
  batch.correlations = true;
  batch.monteCarlo = true;
  auto written = [&](table::Format format) {
    FILE* stream = std::tmpfile();
    auto writer = table::MakeWriter(format, stream);
    writer->Begin(batch);
    writer->Write(c);
    writer->End();
    std::fflush(stream);
    return ReadStream(stream);
  };
  const char kSampleText[] = "Sample correlations of the Monte Carlo trials (N = 1000";
  EXPECT_EQ(written(table::Format::Text).find(kSampleText), std::string::npos);
  EXPECT_EQ(written(table::Format::Json).find("\"monte_carlo\": [\n"), std::string::npos);
  const std::size_t n = static_cast<std::size_t>(unc::kNumResults);
  c.monteCarlo->correlations.assign(n * n, 0.25);
  const std::string text = written(table::Format::Text);
  const std::size_t sample = text.find(kSampleText);
  ASSERT_NE(sample, std::string::npos) << text;
  EXPECT_NE(text.find("\n 2 pKAlpha2    0.250  0.250\n", sample), std::string::npos)
      << text.substr(sample);
  const std::string json = written(table::Format::Json);
  const std::size_t member = json.find("\"monte_carlo\": [\n");
  ASSERT_NE(member, std::string::npos) << json;
  EXPECT_NE(json.find("[0.25, 0.25, 0.25", member), std::string::npos);
}

}  // namespace
