// --budget, --mc and --seed through the program: the options and their
// usage errors, the budget and Monte Carlo tables in CSV against the
// library's numbers for every shipped example, the same bytes whatever the
// thread count, the text sections and a JSON document that parses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "budget.h"
#include "core.h"
#include "montecarlo.h"
#include "options.h"
#include "run.h"
#include "shipped.h"
#include "texts.h"
#include "writers.h"

using namespace testsupport;

namespace {

const char* const kExamples[] = {"Ba-133.dat", "Cd-109.dat", "Co-57.dat", "Cr-51.dat",
                                 "Fe-55.dat",  "Ge-68.dat",  "I-125.dat"};

std::vector<std::string> Split(const std::string& line, char separator)
{
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, separator);)
    fields.push_back(field);
  if (!line.empty() && line.back() == separator)
    fields.emplace_back();
  return fields;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
  std::vector<std::vector<std::string>> rows;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    rows.push_back(Split(line, ','));
  return rows;
}

// The example as the program reads it, with its budget from the library.
std::unique_ptr<unc::Budget> LibraryBudget(const std::string& example)
{
  std::unique_ptr<Quantities> q = ReadShipped(example);
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  return budget;
}

double Number(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

TEST(UncertaintyOptions, ValuesAndUsageErrors)
{
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::uint64_t trials;
    bool adaptive;
    std::uint64_t seed;
    int threads;
  };
  const Case cases[] = {
      {{"--mc", "100"}, true, 100, false, unc::kDefaultSeed, 0},
      {{"--mc", "10000000", "--seed", "18446744073709551615"},
       true,
       10000000,
       false,
       UINT64_MAX,
       0},
      {{"--mc", "auto", "--threads", "3", "--seed", "0"}, true, 0, true, 0, 3},
      {{"--mc", "99"}, false, 0, false, 0, 0},
      {{"--mc", "10000001"}, false, 0, false, 0, 0},
      {{"--mc", "1e5"}, true, 100000, false, unc::kDefaultSeed, 0},
      {{"--mc", "1.5e0"}, false, 0, false, 0, 0},
      {{"--mc", "-5"}, false, 0, false, 0, 0},
      {{"--seed", "18446744073709551616"}, false, 0, false, 0, 0},
      {{"--seed", " 1"}, false, 0, false, 0, 0},
      {{"--threads", "0"}, false, 0, false, 0, 0},
      {{"--threads", "257"}, false, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "tarvelin-table");
    args.push_back("a.dat");
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    table::Options options;
    std::string error;
    const bool ok = table::ParseOptions(static_cast<int>(args.size()), argv.data(), options, error);
    ASSERT_EQ(ok, c.ok) << args[1] << " " << args[2] << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find(args[1]), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(options.mcTrials, c.trials) << args[2];
    EXPECT_EQ(options.mcAuto, c.adaptive) << args[2];
    EXPECT_EQ(options.seed, c.seed) << args[2];
    EXPECT_EQ(options.threads, c.threads) << args[2];
  }
  // CSV holds one table: the budget or the Monte Carlo, not both.
  RunResult both =
      RunProgram(TARVELIN_TABLE_BIN, {"--budget", "--mc", "100", "--format", "csv", "Fe-55.dat"},
                 TARVELIN_DATA);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "");
  EXPECT_NE(both.err.find("--budget and --mc"), std::string::npos) << both.err;
}

// The budget table of every shipped example: its header, every result with
// a row per input (the group rows apart), the contributions adding up to
// the budget uncertainty squared and the shares to 1, each number the
// library's to the last bit, and the closed-form uncertainty that of the
// results table.
TEST(UncertaintyOutput, BudgetCsvIsTheLibrarysBudget)
{
  for (const char* example : kExamples) {
    RunResult run =
        RunProgram(TARVELIN_TABLE_BIN, {"--budget", "--format", "csv", example}, TARVELIN_DATA);
    ASSERT_EQ(run.status, 0) << example << run.err;
    RunResult plain = RunProgram(TARVELIN_TABLE_BIN, {"--format", "csv", example}, TARVELIN_DATA);
    const auto rows = CsvRecords(run.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), table::kBudgetCsvHeader);
    std::map<std::string, double> closed;
    for (auto& row : CsvRecords(plain.out))
      closed[row["quantity"]] = Number(row["uncertainty_classic"]);

    const auto budget = LibraryBudget(example);
    std::map<std::string, std::vector<std::map<std::string, std::string>>> byResult;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 12u) << example << " " << row.at("quantity");
      if (row.at("input").empty() && !row.at("group").empty())
        continue;  // a group's part, beside the inputs
      byResult[row.at("quantity")].push_back(row);
    }
    for (int r = 0; r < unc::kNumResults; ++r) {
      const std::string name = unc::kResults[r].name;
      const std::string where = std::string(example) + " " + name;
      const unc::ResultBudget& expected = budget->results[r];
      auto& mine = byResult[name];
      ASSERT_EQ(mine.size(), std::max<std::size_t>(1, expected.terms.size())) << where;
      double sum = 0.0, shares = 0.0;
      for (std::size_t i = 0; i < expected.terms.size(); ++i) {
        const unc::BudgetTerm& term = expected.terms[i];
        EXPECT_EQ(mine[i]["input"], budget->inputs[static_cast<std::size_t>(term.input)].name)
            << where;
        EXPECT_EQ(Number(mine[i]["sensitivity"]), term.sensitivity) << where;
        EXPECT_EQ(Number(mine[i]["contribution"]), term.contribution) << where;
        sum += Number(mine[i]["contribution"]);
        shares += Number(mine[i]["share"]);
      }
      EXPECT_EQ(Number(mine[0]["uncertainty"]), closed[name]) << where;
      EXPECT_EQ(Number(mine[0]["budget_uncertainty"]), expected.budgetUncertainty) << where;
      EXPECT_NEAR(sum, expected.budgetUncertainty * expected.budgetUncertainty,
                  1e-12 * expected.sum)
          << where;
      if (!expected.terms.empty()) {
        EXPECT_NEAR(shares, 1.0, 1e-12) << where;
      }
      EXPECT_EQ(mine[0]["differs"], expected.differs ? "1" : "0") << where;
    }
  }
}

// The same seed gives the same bytes on one thread and on three, another
// seed other numbers; the run's N and seed stand in every row.
TEST(UncertaintyOutput, MonteCarloCsvSameBytesWhateverTheThreads)
{
  auto with = [&](const char* seed, const char* threads) {
    return RunProgram(TARVELIN_TABLE_BIN,
                      {"--mc", "5000", "--seed", seed, "--threads", threads, "--format", "csv",
                       "Fe-55.dat", "I-125.dat"},
                      TARVELIN_DATA);
  };
  RunResult one = with("7", "1");
  RunResult three = with("7", "3");
  RunResult other = with("8", "2");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_TRUE(one.out == three.out) << "1 and 3 threads differ";
  EXPECT_FALSE(one.out == other.out) << "seeds 7 and 8 give the same numbers";
  const auto rows = CsvRows(one.out);
  EXPECT_EQ(one.out.substr(0, one.out.find('\n') + 1), table::kMonteCarloCsvHeader);
  ASSERT_EQ(rows.size(), 1u + 2 * unc::kNumResults);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 17u) << i;
    EXPECT_EQ(rows[i][14], "5000");
    EXPECT_EQ(rows[i][15], "7");
  }
}

// Text: each nuclide keeps its results table and gets both sections, once.
// JSON: one document that a JSON parser takes, with both members per
// nuclide (checked by Python's json module where python3 is installed).
TEST(UncertaintyOutput, TextSectionsAndJsonDocument)
{
  const std::vector<std::string> files = {"Fe-55.dat", "Cr-51.dat"};
  std::vector<std::string> args = {"--budget", "--mc", "1000"};
  args.insert(args.end(), files.begin(), files.end());
  RunResult text = RunProgram(TARVELIN_TABLE_BIN, args, TARVELIN_DATA);
  ASSERT_EQ(text.status, 0) << text.err;
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count(text.out, "\nUncertainty budget"), files.size());
  EXPECT_EQ(count(text.out, "\nMonte Carlo check"), files.size());
  EXPECT_EQ(count(text.out, "\nquantity  per 100 decays"), files.size());
  EXPECT_NE(text.out.find("pKLX      u "), std::string::npos);

  args.insert(args.begin(), {"--format", "json"});
  RunResult json = RunProgram(TARVELIN_TABLE_BIN, args, TARVELIN_DATA);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(count(json.out, "\"budget\": {"), files.size());
  EXPECT_EQ(count(json.out, "\"monte_carlo\": {"), files.size());
  const char* python = "/usr/bin/python3";
  if (std::FILE* exists = std::fopen(python, "r")) {
    std::fclose(exists);
    RunResult parsed =
        RunProgram(python,
                   {"-c",
                    "import json, sys; d = json.load(sys.stdin); "
                    "assert all('budget' in n and 'monte_carlo' in n for n in d['nuclides']); "
                    "assert d['nuclides'][0]['monte_carlo']['trials'] == 1000"},
                   TARVELIN_DATA, json.out);
    EXPECT_EQ(parsed.status, 0) << parsed.err;
  }
}

}  // namespace
