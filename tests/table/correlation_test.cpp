// Correlated inputs in the first-order propagation: the covariance of a
// closed set (rows summing to zero; the three-member choice and the
// conditioned form), a set that does not make up its whole left alone,
// branch feedings that make up the decay (built like Tl-201) and the
// common factor of the L-subshell yields (I-125) through the program,
// against J C J^T made from the budget's own sensitivities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "budget.h"
#include "core.h"
#include "covariance.h"
#include "quantity_list.h"
#include "run.h"
#include "shell_correlations.h"
#include "shipped.h"
#include "texts.h"

using namespace testsupport;

namespace {

double RowSum(const std::vector<double>& covariance, std::size_t n, std::size_t row)
{
  double sum = 0.0;
  for (std::size_t j = 0; j < n; ++j)
    sum += covariance[row * n + j];
  return sum;
}

// Every row of a closed set's covariance sums to zero: the sum of the set
// has no uncertainty. Where every u_i is at most the sum of the others (up
// to three members) each member keeps its own; else the set is conditioned
// on its sum.
TEST(ClosedSet, RowsSumToZeroMarginalsKeptWhereTheyCanBe)
{
  struct Case {
    std::vector<double> u;
    bool kept;
  } const cases[] = {
      {{0.30, 0.35, 0.20}, true},      // branch feedings near 100 % uncertain
      {{0.001, 0.002, 0.003}, true},   // on the edge: u_3 = u_1 + u_2
      {{0.001, 0.001, 0.005}, false},  // u_3 above the others' sum
      {{0.002, 0.002}, true},          // a pair: only with equal uncertainties
      {{0.001, 0.003}, false},
      {{0.01, 0.02, 0.02, 0.01}, false},  // four members: conditioned
  };
  for (const Case& c : cases) {
    const std::size_t n = c.u.size();
    std::vector<double> covariance;
    EXPECT_EQ(unc::ClosedSetCovariance(c.u, covariance), c.kept) << c.u[n - 1];
    ASSERT_EQ(covariance.size(), n * n);
    double squares = 0.0;
    for (double u : c.u)
      squares += u * u;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(RowSum(covariance, n, i), 0.0, 1e-15 * squares) << "row " << i;
      const double conditioned = c.u[i] * c.u[i] - std::pow(c.u[i], 4) / squares;
      EXPECT_NEAR(covariance[i * n + i], c.kept ? c.u[i] * c.u[i] : conditioned, 1e-18)
          << "member " << i;
      for (std::size_t j = 0; j < n; ++j)
        EXPECT_EQ(covariance[i * n + j], covariance[j * n + i]);
    }
  }
}

// The three-member choice, term by term: c_ij = (u_k^2 - u_i^2 - u_j^2)/2.
TEST(ClosedSet, ThreeMemberCovarianceIsTheUniqueChoice)
{
  const std::vector<double> u = {0.30, 0.35, 0.20};
  std::vector<double> c;
  ASSERT_TRUE(unc::ClosedSetCovariance(u, c));
  EXPECT_NEAR(c[0 * 3 + 1], (0.04 - 0.09 - 0.1225) / 2, 1e-15);
  EXPECT_NEAR(c[0 * 3 + 2], (0.1225 - 0.09 - 0.04) / 2, 1e-15);
  EXPECT_NEAR(c[1 * 3 + 2], (0.09 - 0.1225 - 0.04) / 2, 1e-15);
}

// A set is closed only where it makes up its whole within
// max(2 sqrt(sum u^2), 1e-6 whole): I-125's capture fractions without
// their M rest (0.9572, u 0.0035) do not; values within the bound do.
TEST(ClosedSet, OnlyWhereTheMembersMakeUpTheWhole)
{
  EXPECT_FALSE(unc::MakesUpWhole({0.8011, 0.1505, 0.0056, 0}, {0.0017, 0.0013, 0.0028, 0}, 1.0));
  EXPECT_TRUE(unc::MakesUpWhole({0.30, 0.45, 0.25}, {0.30, 0.35, 0.20}, 1.0));
  EXPECT_TRUE(unc::MakesUpWhole({0.5, 0.4999996}, {0, 0}, 1.0));  // the relative floor
  EXPECT_FALSE(unc::MakesUpWhole({0.5, 0.4999}, {0, 0}, 1.0));
}

struct Row {
  double value, uncertainty, classic;
};

std::map<std::string, Row> Results(const std::string& csv)
{
  std::map<std::string, Row> rows;
  for (auto& row : CsvRecords(csv))
    rows[row["quantity"]] = {std::stod(row["value"]), std::stod(row["uncertainty"]),
                             std::stod(row["uncertainty_classic"])};
  return rows;
}

// The budget CSV of one result: input name to (sensitivity, contribution).
std::map<std::string, std::pair<double, double>> BudgetOf(const std::string& csv,
                                                          const std::string& quantity)
{
  std::map<std::string, std::pair<double, double>> terms;
  for (auto& row : CsvRecords(csv))
    if (row["quantity"] == quantity && !row["input"].empty())
      terms[row["input"]] = {std::stod(row["sensitivity"]), std::stod(row["contribution"])};
  return terms;
}

RunResult Table(const std::vector<std::string>& args)
{
  std::vector<std::string> all = {"-s", std::string(TARVELIN_DATA) + "/TARVELIN.101", "-f", "csv"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(TARVELIN_TABLE_BIN, all, ".");
}

// Branch feedings with near-100 % uncertainties that make up the decay and
// nearly equal K capture fractions: the K X-ray total hardly depends on
// the feedings, and its relative uncertainty comes near the model's
//   sqrt(u_rel(OmegaK)^2 + sum_b (w_b u_rel(pK_b))^2 / (sum_b w_b)^2),
// w_b = pEC_b pK_b; taken as independent the feedings give some 50 %.
TEST(CorrelatedInputs, FeedingsThatMakeUpTheDecayCancelInTheKXrayTotal)
{
  const std::string fixture = Fixture("closed_feedings_tl201_like.dat");
  RunResult correlated = Table({fixture});
  RunResult independent = Table({"--independent", fixture});
  RunResult budget = Table({"--budget", fixture});
  ASSERT_EQ(correlated.status, 0) << correlated.err;
  ASSERT_EQ(independent.status, 0) << independent.err;
  ASSERT_EQ(budget.status, 0) << budget.err;
  EXPECT_NE(correlated.err.find("branch feedings pEC: a closed set"), std::string::npos)
      << correlated.err;
  const Row pXK = Results(correlated.out)["pXK"];
  const Row alone = Results(independent.out)["pXK"];
  const auto terms = BudgetOf(budget.out, "pXK");
  ASSERT_EQ(terms.count("OmegaK"), 1u);
  const double feedings[] = {0.30, 0.45, 0.25}, captures[] = {0.790, 0.795, 0.800};
  double w = 0.0, spread = 0.0;
  for (int b = 0; b < 3; ++b) {
    w += feedings[b] * captures[b];
    spread += std::pow(feedings[b] * 0.005, 2);  // w_b u_rel(pK_b) = pEC_b u(pK_b)
  }
  const double model =
      std::sqrt(terms.at("OmegaK").second / (pXK.value * pXK.value) + spread / (w * w));
  const double relative = pXK.uncertainty / pXK.value;
  EXPECT_NEAR(relative, model, 0.2 * model);
  EXPECT_GT(alone.uncertainty / alone.value, 20 * model);
  double sum = 0.0;
  for (const auto& term : terms)
    sum += term.second.second;
  EXPECT_NEAR(alone.uncertainty, std::sqrt(sum), 1e-9 * alone.uncertainty);

  // The Monte Carlo draws the feedings with the same covariance. Its sd
  // lies some 12 % above first order, 22 % above the model: the feedings
  // are near 100 % uncertain, and the products of their deviations with
  // the capture fractions' add the second-order term
  //   OmegaK^2 sum_b u(pEC_b)^2 u(pK_b)^2,
  // a quarter of the variance here, which first order and the model leave
  // out; with it the figure is exact for normal inputs (within 2 % at 10^5
  // trials). With --independent it is today's large figure again.
  const double omegaK = terms.at("pK[0]").first / feedings[0];
  const double uFeedings[] = {0.30, 0.35, 0.20};
  double second = 0.0;
  for (int b = 0; b < 3; ++b)
    second += std::pow(omegaK * uFeedings[b] * 0.005, 2);
  const double exact = std::sqrt(pXK.uncertainty * pXK.uncertainty + second);
  for (bool independentDraws : {false, true}) {
    std::vector<std::string> args = {"--mc", "100000", fixture};
    if (independentDraws)
      args.insert(args.begin(), "--independent");
    RunResult mc = Table(args);
    ASSERT_EQ(mc.status, 0) << mc.err;
    double sd = -1.0;
    for (auto& row : CsvRecords(mc.out))
      if (row["quantity"] == "pXK")
        sd = std::stod(row["mc_sd"]);
    if (independentDraws) {
      EXPECT_NEAR(sd, alone.uncertainty, 0.05 * alone.uncertainty);
    } else {
      EXPECT_NEAR(sd, exact, 0.02 * exact);
      EXPECT_NEAR(sd / pXK.value, model, 0.25 * model);
    }
  }
}

// The same from ENSDF: the EC branches of the Tl-201 data set, whose
// feedings T (two of them approximate, 50 %) make up the decay and whose CK
// are nearly equal; the budget's inputs are T and CK, not pEC and pK.
TEST(CorrelatedInputs, EnsdfFeedingsThatMakeUpTheDecayCancelInTheKXrayTotal)
{
  const std::string fixture = Fixture("ensdf_closed_feedings_201tl.ens");
  RunResult correlated = Table({fixture});
  RunResult independent = Table({"--independent", fixture});
  RunResult budget = Table({"--budget", fixture});
  ASSERT_EQ(correlated.status, 0) << correlated.err;
  ASSERT_EQ(budget.status, 0) << budget.err;
  EXPECT_NE(correlated.err.find("branch feedings: a closed set"), std::string::npos)
      << correlated.err;
  EXPECT_NE(correlated.err.find("capture fractions of branch 4: a closed set"), std::string::npos);
  const Row pXK = Results(correlated.out)["pXK"];
  const Row alone = Results(independent.out)["pXK"];
  const auto terms = BudgetOf(budget.out, "pXK");
  ASSERT_EQ(terms.count("OmegaK"), 1u);
  EXPECT_EQ(terms.count("T[1]"), 1u);
  EXPECT_EQ(terms.count("CK[1]"), 1u);
  EXPECT_EQ(terms.count("pEC[1]") + terms.count("pK[1]"), 0u);
  // IE and CK(u) of the five E records.
  const double feedings[] = {10.0, 37.8, 0.5, 11.9, 39.8};
  const double captures[] = {0.7630, 0.7628, 0.665, 0.7582, 0.723};
  const double uCaptures[] = {0.0020, 0.0020, 0.008, 0.0024, 0.006};
  double w = 0.0, spread = 0.0;
  for (int b = 0; b < 5; ++b) {
    w += feedings[b] * captures[b];
    spread += std::pow(feedings[b] * uCaptures[b], 2);  // (w_b u_rel(CK_b))^2
  }
  const double model =
      std::sqrt(terms.at("OmegaK").second / (pXK.value * pXK.value) + spread / (w * w));
  EXPECT_NEAR(pXK.uncertainty / pXK.value, model, 0.2 * model);
  EXPECT_GT(alone.uncertainty / alone.value, 20 * model);
}

// 27Si's branch feedings make up the whole with one member (an upper limit)
// carrying nearly all of their spread: the set's matrix of correlations is
// so ill-conditioned that its rounding reaches 1e-10 of its trace, yet the
// set is a covariance by construction and is neither refused nor drawn
// apart from its sum.
TEST(CorrelatedInputs, IllConditionedClosedSetIsNoRefusal)
{
  const std::string fixture = Fixture("ensdf_closed_feedings_27si.ens");
  RunResult correlated = Table({fixture});
  ASSERT_EQ(correlated.status, 0) << correlated.err;
  EXPECT_NE(correlated.err.find("branch feedings: a closed set"), std::string::npos)
      << correlated.err;
  EXPECT_EQ(correlated.err.find("not positive semidefinite"), std::string::npos);
  RunResult drawn = Table({"--mc", "2000", fixture});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_GT(Results(correlated.out)["pXK"].uncertainty, 0.0);
}

// The common factor of table 2 (TARVELIN.COR) on I-125's L X-rays: the
// program's figure is J C J^T with C of Omega1-3 from the factor and the
// floors, every other input independent, J the budget's sensitivities.
TEST(CorrelatedInputs, CommonFactorOfTheLYieldsIsJCJt)
{
  const std::string nuclide = std::string(TARVELIN_DATA) + "/I-125.dat";
  RunResult correlated = Table({nuclide});
  RunResult independent = Table({"--independent", nuclide});
  ASSERT_EQ(correlated.status, 0) << correlated.err;
  ASSERT_EQ(independent.status, 0) << independent.err;
  EXPECT_NE(correlated.err.find("common factor of Omega1, Omega2, Omega3"), std::string::npos);
  FILE* stream = std::fopen((std::string(TARVELIN_DATA) + "/TARVELIN.COR").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  WarnSink sink;
  static ShellCorrelations cor;
  ASSERT_TRUE(ShellCor_Read(&sink, &cor, stream, "TARVELIN.COR"));
  std::fclose(stream);
  const ShellCommonFactor* row = ShellCor_Element(&cor, 52);
  ASSERT_TRUE(row != nullptr && row->known);

  auto q = ReadShipped("I-125.dat");
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  const double omega[3] = {q->Omega1, q->Omega2, q->Omega3};
  const std::string yields[3] = {"Omega1", "Omega2", "Omega3"};
  auto rows = Results(correlated.out), alone = Results(independent.out);
  for (const char* quantity : {"pXL", "pXL1", "pXL3", "pEAL", "pXK"}) {
    const int r = table::ResultIndex(quantity);
    ASSERT_GE(r, 0);
    double variance = 0.0, c[3] = {0, 0, 0};
    for (const unc::BudgetTerm& term : budget->results[r].terms) {
      const std::string& name = budget->inputs[static_cast<std::size_t>(term.input)].name;
      int yield = -1;
      for (int i = 0; i < 3; ++i)
        if (name == yields[i])
          yield = i;
      if (yield < 0)
        variance += term.contribution;
      else
        c[yield] = term.sensitivity;
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        variance +=
            c[i] * c[j] * omega[i] * omega[j] *
            ((i == j ? row->floors[i] * row->floors[i] : 0.0) + row->uFactor * row->uFactor);
    EXPECT_NEAR(rows[quantity].uncertainty, std::sqrt(variance), 1e-9 * std::sqrt(variance))
        << quantity;
    EXPECT_NEAR(alone[quantity].uncertainty, budget->results[r].budgetUncertainty,
                1e-12 * budget->results[r].budgetUncertainty)
        << quantity;
  }
  // The figures the manual quotes for p(XL).
  std::printf("I-125 p(XL) %.6g: classic %.6g, independent %.6g, correlated %.6g\n",
              rows["pXL"].value, rows["pXL"].classic, alone["pXL"].uncertainty,
              rows["pXL"].uncertainty);
}

// The budget by groups: the independent inputs' contributions and the
// groups' parts add up to the variance with the correlations, and within a
// group the members' shares add up to its part.
TEST(CorrelatedInputs, GroupPartsAddUpToTheVariance)
{
  auto q = ReadShipped("I-125.dat");
  auto budget = std::make_unique<unc::Budget>();
  unc::ComputeBudget(*q, *budget);
  ShellCommonFactor factor{true, 1, 1.05, 0.05, {0.02, 0.03, 0.04}};
  unc::PropagateCovariance(*budget, unc::CorrelatedGroups(*q, budget->inputs, &factor));
  // The three subshells' line shares and the yields' common factor.
  ASSERT_EQ(budget->groups.size(), 4u);
  std::vector<bool> grouped(budget->inputs.size(), false);
  for (const unc::InputGroup& group : budget->groups)
    for (int k : group.members)
      grouped[static_cast<std::size_t>(k)] = true;
  int withGroups = 0;
  for (const unc::ResultBudget& result : budget->results) {
    double variance = 0.0;
    for (const unc::BudgetTerm& term : result.terms)
      if (!grouped[static_cast<std::size_t>(term.input)])
        variance += term.contribution;
    for (const unc::GroupTerm& part : result.groups) {
      double shares = 0.0;
      for (double s : part.members)
        shares += s;
      EXPECT_NEAR(shares, part.contribution, 1e-12 * std::fabs(part.contribution));
      variance += part.contribution;
      ++withGroups;
    }
    const double u2 = result.correlatedUncertainty * result.correlatedUncertainty;
    EXPECT_NEAR(variance, u2, 1e-12 * u2);
  }
  EXPECT_GT(withGroups, 10);  // every L-shell result depends on the yields
}

// The budget by groups in CSV, on branch feedings that make up the decay
// (a closed set of three): per result the rows with no group and the group
// rows add up in `contribution` to the results table's uncertainty squared,
// as do the `group_share` of all rows; a group's members' shares add up to
// its row, and some are negative (the feedings pull against each other).
// With --independent no row has a group and each share is its contribution.
TEST(CorrelatedInputs, BudgetCsvRowsAddUpToTheVariance)
{
  const std::string fixture = Fixture("closed_feedings_tl201_like.dat");
  for (const bool independent : {false, true}) {
    std::vector<std::string> args = {"--budget", fixture};
    if (independent)
      args.insert(args.begin(), "--independent");
    RunResult budget = Table(args);
    RunResult plain = Table(independent ? std::vector<std::string>{"--independent", fixture}
                                        : std::vector<std::string>{fixture});
    ASSERT_EQ(budget.status, 0) << budget.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    const auto results = Results(plain.out);
    struct Sums {
      double parts = 0, shares = 0, correlated = -1;
      std::map<std::string, double> members, groups;
    };
    std::map<std::string, Sums> sums;
    int negative = 0, groupRows = 0;
    for (auto& row : CsvRecords(budget.out)) {
      ASSERT_EQ(row.count("#fields"), 0u) << row["quantity"];
      Sums& s = sums[row["quantity"]];
      s.correlated = std::stod(row["correlated_uncertainty"]);
      const bool groupRow = row["input"].empty() && !row["group"].empty();
      if (row["contribution"].empty())
        continue;  // a result no input contributes to
      const double contribution = std::stod(row["contribution"]);
      if (groupRow) {
        EXPECT_EQ(row["group_share"], "") << row["quantity"];
        s.groups[row["group"]] += contribution;
        s.parts += contribution;
        ++groupRows;
        continue;
      }
      const double share = std::stod(row["group_share"]);
      s.shares += share;
      if (row["group"].empty()) {
        EXPECT_EQ(share, contribution) << row["quantity"] << " " << row["input"];
        s.parts += contribution;
      } else {
        s.members[row["group"]] += share;
        negative += share < 0.0;
      }
    }
    ASSERT_EQ(sums.size(), results.size());
    for (const auto& [quantity, s] : sums) {
      const double u = results.at(quantity).uncertainty, u2 = u * u;
      EXPECT_EQ(s.correlated, u) << quantity;
      EXPECT_NEAR(s.parts, u2, 1e-9 * u2) << quantity;
      EXPECT_NEAR(s.shares, u2, 1e-9 * u2) << quantity;
      EXPECT_EQ(s.members.size(), s.groups.size()) << quantity;
      for (const auto& [group, part] : s.groups)
        EXPECT_NEAR(s.members.at(group), part, 1e-9 * std::fabs(part)) << quantity << " " << group;
    }
    if (independent) {
      EXPECT_EQ(groupRows, 0);
    } else {
      EXPECT_GT(groupRows, 10);  // the feedings enter every result
      EXPECT_GT(negative, 0);
    }
  }
}

}  // namespace

namespace {

// A correlation the user declares between two inputs that are otherwise
// independent (I-125's pK[0] and OmegaK) moves each result's variance by
// 2 R (c_a u_a) (c_b u_b), the budget's own sensitivities; the notes name
// the rule and the line it came from.
TEST(DeclaredCorrelations, AUserPairMovesTheFigureAsJCJt)
{
  TempDir dir;
  const std::string file = dir.file("pairs.txt");
  WriteFile(file, "# pK[0] and OmegaK, for the test\ncorrelation pK[0] OmegaK 0.5\n");
  const std::string nuclide = std::string(TARVELIN_DATA) + "/I-125.dat";
  RunResult declared = Table({"--correlations-file", file, nuclide});
  RunResult plain = Table({nuclide});
  RunResult budget = Table({"--budget", nuclide});
  ASSERT_EQ(declared.status, 0) << declared.err;
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(budget.status, 0) << budget.err;
  EXPECT_NE(declared.err.find("note: correlated inputs: user-declared correlation 0.5 of pK[0] "
                              "and OmegaK (" +
                              file + ", line 2)"),
            std::string::npos)
      << declared.err;
  auto with = Results(declared.out), without = Results(plain.out);
  int moved = 0;
  for (const char* quantity : {"pXK", "pEAK", "pKLL", "pKLX", "pKAlpha1", "pKBeta"}) {
    const auto terms = BudgetOf(budget.out, quantity);
    ASSERT_EQ(terms.count("pK[0]") + terms.count("OmegaK"), 2u) << quantity;
    auto signedPart = [&](const char* input) {
      const auto& term = terms.at(input);
      return std::copysign(std::sqrt(term.second), term.first);  // c u
    };
    const double old = without[quantity].uncertainty;
    const double expected =
        std::sqrt(old * old + 2 * 0.5 * signedPart("pK[0]") * signedPart("OmegaK"));
    EXPECT_NEAR(with[quantity].uncertainty, expected, 1e-9 * expected) << quantity;
    moved += std::fabs(with[quantity].uncertainty - old) > 1e-3 * old;
  }
  EXPECT_GE(moved, 3);
}

// A declaration that shares an input with one of the program's groups
// joins it: the budget shows one group. A correlation of one branch
// feeding with OmegaK beside the closed set of the feedings is no
// covariance (the set's sum has none, so its members cannot all but one
// be uncorrelated with OmegaK): refused, exit 2, the inputs named, the
// case not written; an input the nuclide lacks is a warning naming it.
TEST(DeclaredCorrelations, JoinedGroupsAndARefusedCovariance)
{
  TempDir dir;
  const std::string joins = dir.file("joins.txt");
  WriteFile(joins, "correlation Omega1 pK[0] 0.1\ncorrelation OmegaX pK[0] 0.1\n");
  RunResult json =
      RunProgram(TARVELIN_TABLE_BIN,
                 {"-s", std::string(TARVELIN_DATA) + "/TARVELIN.101", "-f", "json", "--budget",
                  "--correlations-file", joins, std::string(TARVELIN_DATA) + "/I-125.dat"},
                 ".");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"group\": \"one group of common factor of Omega1, Omega2, Omega3; "
                          "correlation 0.1 of Omega1 and pK[0]"),
            std::string::npos);
  EXPECT_EQ(json.out.find("\"group\": \"common factor of Omega1"), std::string::npos);
  EXPECT_NE(json.err.find(joins + ", line 2: no input OmegaX in I-125"), std::string::npos)
      << json.err;

  const std::string refused = dir.file("refused.txt");
  WriteFile(refused, "nuclide tl-201\ncorrelation pEC[0] OmegaK 0.5\n");
  RunResult run = Table({"--correlations-file", refused, Fixture("closed_feedings_tl201_like.dat"),
                         std::string(TARVELIN_DATA) + "/I-125.dat"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("Tl-201: the covariance of pEC[0], pEC[1], pEC[2], OmegaK is not "
                         "positive semidefinite"),
            std::string::npos)
      << run.err;
  const auto rows = CsvRecords(run.out);
  ASSERT_FALSE(rows.empty());
  for (auto row : rows)
    EXPECT_EQ(row["parent"], "I-125");  // the other nuclide is written

  const std::string malformed = dir.file("malformed.txt");
  WriteFile(malformed, "closed pEC[0] pEC[1]\ncorrelation pEC[0] 0.5\n");
  RunResult bad =
      Table({"--correlations-file", malformed, Fixture("closed_feedings_tl201_like.dat")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find(malformed + ":2: a correlation names two inputs"), std::string::npos)
      << bad.err;
  EXPECT_TRUE(bad.out.empty());
}

}  // namespace
