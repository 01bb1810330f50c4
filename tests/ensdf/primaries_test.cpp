// The inputs as an ENSDF data set gives them: every row value the rules
// make is fed by them, its uncertainty as written is their quadrature sum,
// the partials are the derivatives of the rules, and the closed sets the
// data hold are recorded where they hold their outermost member.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cards.h"
#include "ensdf_local.h"

using namespace ensdftest;

namespace {

using Table = double (Quantities::*)[kMaxEntries];

// A row value of a branch or a gamma and its uncertainty as the rules wrote them.
struct Slot {
  const char* name;
  Table table;
  double EnsdfBranch::*value;
  double EnsdfBranch::*uncertainty;
  double EnsdfGamma::*gammaValue;
  double EnsdfGamma::*gammaUncertainty;
};

const Slot kSlots[] = {
    {"pEC", &Quantities::pEC, &EnsdfBranch::pEC, &EnsdfBranch::upEC, nullptr, nullptr},
    {"pK", &Quantities::pK, &EnsdfBranch::pK, &EnsdfBranch::upK, nullptr, nullptr},
    {"pL1", &Quantities::pL1, &EnsdfBranch::pL1, &EnsdfBranch::upL1, nullptr, nullptr},
    {"pL2", &Quantities::pL2, &EnsdfBranch::pL2, &EnsdfBranch::upL2, nullptr, nullptr},
    {"pL3", &Quantities::pL3, &EnsdfBranch::pL3, &EnsdfBranch::upL3, nullptr, nullptr},
    {"pGamma", &Quantities::pGamma, nullptr, nullptr, &EnsdfGamma::pGamma, &EnsdfGamma::upGamma},
    {"AlphaK", &Quantities::AlphaK, nullptr, nullptr, &EnsdfGamma::AlphaK, &EnsdfGamma::uAlphaK},
    {"AlphaL1", &Quantities::AlphaL1, nullptr, nullptr, &EnsdfGamma::AlphaL1,
     &EnsdfGamma::uAlphaL1},
    {"AlphaL2", &Quantities::AlphaL2, nullptr, nullptr, &EnsdfGamma::AlphaL2,
     &EnsdfGamma::uAlphaL2},
    {"AlphaL3", &Quantities::AlphaL3, nullptr, nullptr, &EnsdfGamma::AlphaL3,
     &EnsdfGamma::uAlphaL3},
};

int Rows(const EnsdfDataSet& set, const Slot& slot)
{
  return static_cast<int>(slot.value != nullptr ? set.branches.size() : set.gammas.size());
}

double Value(const EnsdfDataSet& set, const Slot& slot, int row)
{
  return slot.value != nullptr ? set.branches[static_cast<std::size_t>(row)].*slot.value
                               : set.gammas[static_cast<std::size_t>(row)].*slot.gammaValue;
}

double Uncertainty(const EnsdfDataSet& set, const Slot& slot, int row)
{
  return slot.value != nullptr ? set.branches[static_cast<std::size_t>(row)].*slot.uncertainty
                               : set.gammas[static_cast<std::size_t>(row)].*slot.gammaUncertainty;
}

// The rows checked and the largest relative difference seen, for the message.
struct Tally {
  long rows = 0;
  double worst = 0;
};

// Each row value's uncertainty against sqrt(sum (partial u)^2) over the
// inputs feeding it; a value with an uncertainty is fed by some input.
void ExpectQuadratureSums(const EnsdfDataSet& set, const std::string& what, Tally& tally)
{
  for (const Slot& slot : kSlots) {
    for (int row = 0; row < Rows(set, slot) && row < kMaxEntries; ++row) {
      double squares = 0;
      int feeds = 0;
      for (const EnsdfFeed& feed : set.feeds) {
        if (feed.table != slot.table || feed.row != row)
          continue;
        const double u = set.primaries[static_cast<std::size_t>(feed.primary)].uncertainty;
        squares += (feed.partial * u) * (feed.partial * u);
        ++feeds;
      }
      const double written = Uncertainty(set, slot, row);
      const double fed = std::sqrt(squares);
      EXPECT_NEAR(fed, written, 1e-12 * written)
          << what << ", line " << set.line << ": " << slot.name << "[" << row << "]";
      if (written > 0) {
        EXPECT_GT(feeds, 0) << what << ": " << slot.name << "[" << row << "] fed by no input";
        tally.worst = std::fmax(tally.worst, std::fabs(fed - written) / written);
      }
      ++tally.rows;
    }
  }
}

std::vector<std::string> EnsdfFilesIn(const std::string& dir)
{
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ens") == 0)
        files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  return files;
}

// The shipped data sets and the test fixtures; a folder of more (such as a
// whole ENSDF release) where TARVELIN_TEST_ENSDF names one.
TEST(EnsdfPrimaries, EveryRowsUncertaintyIsTheQuadratureSumOfItsInputs)
{
  std::vector<std::string> files = EnsdfFilesIn(TARVELIN_DATA "/ensdf");
  for (const std::string& f : EnsdfFilesIn(TARVELIN_FIXTURES))
    files.push_back(f);
  if (const char* more = std::getenv("TARVELIN_TEST_ENSDF"))
    for (const std::string& f : EnsdfFilesIn(more))
      files.push_back(f);
  ASSERT_GE(files.size(), 6u);
  Tally tally;
  long dataSets = 0;
  for (const std::string& path : files) {
    FILE* stream = std::fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr) << path;
    EnsdfFile file = ReadEnsdf(stream, path);
    std::fclose(stream);
    for (const EnsdfDataSet& set : file.dataSets) {
      ExpectQuadratureSums(set, path, tally);
      ++dataSets;
    }
  }
  std::printf("%ld data sets of %zu files, %ld row values; largest relative difference %.3g\n",
              dataSets, files.size(), tally.rows, tally.worst);
}

// NR 0.5(1), NT 0.7(1), BR 0.8(2), NB 0.9(3).
std::string N(const std::string& br = "0.8")
{
  return Card(" 55MN  N", {{10, "0.5"},
                           {20, "1"},
                           {22, "0.7"},
                           {30, "1"},
                           {32, br},
                           {40, "2"},
                           {42, "0.9"},
                           {50, "3"}});
}

std::string E(const std::string& ie, const std::string& ib = "", const std::string& ti = "")
{
  return Card(" 55MN  E", {{22, ib},
                           {30, ib.empty() ? "" : "2"},
                           {32, ie},
                           {40, ie.empty() ? "" : "1"},
                           {65, ti},
                           {75, ti.empty() ? "" : "3"}});
}
std::string G(const std::string& ri, const std::string& ti = "")
{
  return Card(
      " 55MN  G 100.0     1",
      {{22, ri}, {30, ri.empty() ? "" : "2"}, {32, "E2"}, {65, ti}, {75, ti.empty() ? "" : "1"}});
}
std::string ECont(const std::string& text) { return Card(" 55MN2 E " + text); }
std::string GCont(const std::string& text) { return Card(" 55MN2 G " + text); }

EnsdfDataSet One(const std::string& text)
{
  EnsdfFile file = Read(text);
  EXPECT_EQ(file.dataSets.size(), 1u) << All(file.warnings);
  return file.dataSets.empty() ? EnsdfDataSet{} : file.dataSets[0];
}

int Named(const EnsdfDataSet& set, const char* name, int row)
{
  for (std::size_t k = 0; k < set.primaries.size(); ++k)
    if (std::strcmp(set.primaries[k].name, name) == 0 && set.primaries[k].row == row)
      return static_cast<int>(k);
  return -1;
}

// A data set of every kind of row: a branch with beta+ (IE, IB) and its
// complete capture fractions, one from TI and IB, one plain; a gamma from
// RI with LC split by its multipolarity, one from TI with K/T and L/T of CC.
std::string Varied(const std::string& ie = "40", const std::string& ri = "10",
                   const std::string& lc = "0.11", const std::string& cl = "0.15",
                   const std::string& cc = "0.20", const std::string& br = "0.8")
{
  return Head(N(br)) + E(ie, "60") + ECont("CK=0.80 1$CL=" + cl + " 1$CM=0.04 1$CN+=0.01 1") +
         E("", "30", "50") + ECont("CK=0.7 1$CL1=0.2 1$CL2=0.05 1$CL3=0.01 1") + E("20") +
         ECont("CK=0.85 2$CL=0.15 2") + G(ri) + GCont("KC=0.31 2$LC=" + lc + " 1") + G("", "5") +
         Card(" 55MN  G 200.0     1", {{32, "E2"}, {56, cc}, {63, "1"}, {65, "5"}, {75, "1"}}) +
         GCont("K/T=0.8 1$L/T=0.15 1");
}

// Each partial is the derivative of the rule: a field moved by a little
// moves each row it feeds by partial x the change, and no other.
TEST(EnsdfPrimaries, PartialsAreTheDerivativesOfTheRules)
{
  const EnsdfDataSet base = One(Varied());
  Tally tally;
  ExpectQuadratureSums(base, "varied", tally);
  const struct {
    const char* input;
    int row;
    std::string text;
    double delta;  // of the input, for that change of the field
  } kMoves[] = {
      {"RI", 0, Varied("40", "10.01"), 0.01},
      {"LC", 0, Varied("40", "10", "0.111"), 0.001},
      {"CL", 0, Varied("40", "10", "0.11", "0.151"), 0.001},  // per EC: not divided
      {"CC", 2, Varied("40", "10", "0.11", "0.15", "0.201"), 0.001},
      {"BR", -1, Varied("40", "10", "0.11", "0.15", "0.20", "0.801"), 0.001},
  };
  for (const auto& move : kMoves) {
    const EnsdfDataSet moved = One(move.text);
    const int k = Named(base, move.input, move.row);
    ASSERT_GE(k, 0) << move.input;
    for (const Slot& slot : kSlots)
      for (int row = 0; row < Rows(base, slot); ++row) {
        double expected = 0;
        for (const EnsdfFeed& feed : base.feeds)
          if (feed.primary == k && feed.table == slot.table && feed.row == row)
            expected += feed.partial * move.delta;
        const double change = Value(moved, slot, row) - Value(base, slot, row);
        // First order: the second-order rest is below 1e-3 of the change here.
        EXPECT_NEAR(change, expected, 1e-3 * std::fabs(expected) + 1e-15)
            << move.input << ": " << slot.name << "[" << row << "]";
      }
  }
}

// The closed sets recorded and their members.
TEST(EnsdfPrimaries, ClosedSetsWhereTheDataHoldTheirOutermostMember)
{
  const EnsdfDataSet set = One(Varied());
  std::vector<std::string> seen;
  for (const EnsdfClosedSet& closed : set.closedSets) {
    std::string members;
    double sum = 0;
    for (int k : closed.members) {
      members += std::string(" ") + set.primaries[static_cast<std::size_t>(k)].name;
      sum += set.primaries[static_cast<std::size_t>(k)].value;
    }
    seen.push_back(std::string(closed.name) + " " + std::to_string(closed.row) + ":" + members);
    if (std::strcmp(closed.name, "branch feedings") != 0) {
      EXPECT_NEAR(sum, closed.whole, 1e-12) << seen.back();
    }
  }
  // Branch 0 closes with CN+ (CM and CN+ one member); branches 1 and 2
  // have no "+" key. The feedings are every E record's; the L split
  // shares of the gammas whose LC (or L/T x CC) is split.
  const std::vector<std::string> expected = {
      "capture fractions 0: CK CL CM+", "L split shares 0: sL1 sL2 sL3",
      "L split shares 2: sL1 sL2 sL3", "branch feedings -1: T T T"};
  EXPECT_EQ(seen, expected);
  const int rest = Named(set, "CM+", 0);
  ASSERT_GE(rest, 0);
  EXPECT_NEAR(set.primaries[static_cast<std::size_t>(rest)].value, 0.05, 1e-15);
  EXPECT_NEAR(set.primaries[static_cast<std::size_t>(rest)].uncertainty, std::hypot(0.01, 0.01),
              1e-15);
  // T = IE + IB, TI, IE times NB: per 100 decays of the mode.
  EXPECT_DOUBLE_EQ(set.primaries[static_cast<std::size_t>(Named(set, "T", 0))].value, 100 * 0.9);
  EXPECT_DOUBLE_EQ(set.primaries[static_cast<std::size_t>(Named(set, "T", 1))].value, 50 * 0.9);
  EXPECT_DOUBLE_EQ(set.primaries[static_cast<std::size_t>(Named(set, "rho", 1))].value, 20.0 / 50);

  // An E record that makes no branch (beta+ alone): the feedings are not the whole.
  const EnsdfDataSet partial = One(Head(N()) + E("40") + E("50") + Card(" 55MN  E", {{22, "10"}}));
  for (const EnsdfClosedSet& closed : partial.closedSets)
    EXPECT_STRNE(closed.name, "branch feedings");
}

}  // namespace
