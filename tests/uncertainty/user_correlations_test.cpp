// The user's file of correlated inputs: what it reads, every malformed
// line refused with its line number, the nuclide a declaration holds for,
// declarations made into groups (a name the nuclide lacks passed over with
// a warning, a closed set checked against its whole), groups that share an
// input joined into one, and a covariance that is no covariance refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "covariance.h"
#include "run.h"
#include "user_correlations.h"

using namespace unc;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

bool Read(const std::string& text, UserCorrelations& file, std::string& error)
{
  static TempDir dir;
  const std::string path = dir.file("correlations.txt");
  WriteFile(path, text);
  bool unreadable = true;
  const bool ok = ReadUserCorrelations(path, file, error, unreadable);
  EXPECT_FALSE(unreadable);
  if (!ok)
    error = error.substr(path.size());  // ":LINE: ..."
  return ok;
}

TEST(UserCorrelationsFile, ReadsDeclarationsWithTheirNuclides)
{
  UserCorrelations file;
  std::string error;
  ASSERT_TRUE(
      Read("# a comment\n"
           "\n"
           "correlation pEC[0] OmegaK -0.25   # for every nuclide\n"
           "nuclide 125I EC DECAY (59.388 D)\n"
           "closed pK[0] pL1[0] pL2[0] pL3[0] whole 1\n"
           "nuclide *\n"
           "\tclosed  a b\r\n",
           file, error))
      << error;
  ASSERT_EQ(file.declarations.size(), 3u);
  const UserDeclaration& pair = file.declarations[0];
  EXPECT_EQ(pair.kind, DeclarationKind::Correlation);
  EXPECT_EQ(pair.names, (std::vector<std::string>{"pEC[0]", "OmegaK"}));
  EXPECT_EQ(pair.value, -0.25);
  EXPECT_EQ(pair.line, 3);
  EXPECT_TRUE(pair.nuclide.empty());
  const UserDeclaration& closed = file.declarations[1];
  EXPECT_EQ(closed.kind, DeclarationKind::Closed);
  EXPECT_EQ(closed.names.size(), 4u);
  EXPECT_TRUE(closed.hasWhole);
  EXPECT_EQ(closed.value, 1.0);
  EXPECT_EQ(closed.nuclide, "125I EC DECAY (59.388 D)");
  EXPECT_TRUE(DeclarationHolds(closed, "125i ec decay (59.388 d)", "I-125"));
  EXPECT_FALSE(DeclarationHolds(closed, "Fe-55", "Fe-55"));
  EXPECT_TRUE(DeclarationHolds(pair, "Fe-55", "Fe-55"));
  EXPECT_EQ(file.declarations[2].names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(file.declarations[2].hasWhole);
  EXPECT_TRUE(file.declarations[2].nuclide.empty());
}

TEST(UserCorrelationsFile, MalformedLinesAreRefusedWithTheirLine)
{
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"close a b\n", ":1: 'close' is no declaration"},
      {"\n\nclosed a\n", ":3: a closed set names two inputs or more"},
      {"closed a b whole\n", ":1: whole takes a number"},
      {"closed a b whole one\n", ":1: whole takes a number, not 'one'"},
      {"closed a b a\n", ":1: input a named twice"},
      {"correlation a b\n", ":1: a correlation names two inputs"},
      {"correlation a b 0.5 0.1\n", ":1: a correlation names two inputs"},
      {"correlation a b 1.5\n", ":1: the correlation coefficient is a number from -1 to 1"},
      {"correlation a b 0.5x\n", ":1: the correlation coefficient"},
      {"correlation a b nan\n", ":1: the correlation coefficient"},
      {"correlation a a 0.5\n", ":1: input a named twice"},
      {"# ok\nnuclide   \n", ":2: nuclide takes the nuclide's name"},
  };
  for (const auto& c : cases) {
    UserCorrelations file;
    std::string error;
    EXPECT_FALSE(Read(c.text, file, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
  UserCorrelations file;
  std::string error;
  bool unreadable = false;
  EXPECT_FALSE(ReadUserCorrelations("/nonexistent/correlations", file, error, unreadable));
  EXPECT_TRUE(unreadable);
}

const InputGroup* GroupWith(const std::vector<InputGroup>& groups, int member)
{
  for (const InputGroup& group : groups)
    for (int k : group.members)
      if (k == member)
        return &group;
  return nullptr;
}

int Index(const std::vector<InputRef>& inputs, const std::string& name)
{
  for (std::size_t k = 0; k < inputs.size(); ++k)
    if (inputs[k].name == name)
      return static_cast<int>(k);
  ADD_FAILURE() << name;
  return -1;
}

// The worked example's capture fractions made a closed set by the file,
// and a correlation between pK[0] and OmegaK that shares pK[0] with it:
// one group of five, the set's block (four members: conditioned on their
// sum) and the pair's covariance in it, R s s with pK[0]'s standard
// deviation as the set leaves it; a name the nuclide lacks and
// a set that does not make up its whole are passed over with warnings.
TEST(UserCorrelationsFile, DeclarationsJoinTheGroupsTheyShareInputsWith)
{
  auto q = cases::WorkedExample();  // pK + pL1 + pL2 + pL3 = 1 in branch 0
  const std::vector<InputRef> inputs = InputsRead(*q);
  UserCorrelations file;
  std::string error;
  ASSERT_TRUE(
      Read("closed pK[0] pL1[0] pL2[0] pL3[0] whole 1\n"
           "correlation pK[0] OmegaK 0.5\n"
           "correlation x nosuch 0.5\n"
           "closed x y whole 1\n"
           "nuclide other\n"
           "correlation x y 0.9\n",
           file, error))
      << error;
  std::vector<std::string> warnings, notes;
  const std::vector<InputGroup> groups =
      AddDeclaredGroups(file, "Worked", "", *q, inputs, {}, warnings, notes);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("line 3: no input nosuch in Worked"), std::string::npos);
  EXPECT_NE(warnings[1].find("line 4: x, y of Worked do not make up 1"), std::string::npos);
  ASSERT_EQ(groups.size(), 1u);
  const InputGroup& joined = groups[0];
  EXPECT_EQ(joined.rule, GroupRule::Joined);
  ASSERT_EQ(joined.members.size(), 5u);
  EXPECT_EQ(GroupWith(groups, Index(inputs, "x")), nullptr);
  const std::size_t n = joined.members.size();
  auto at = [&](const char* name) {
    for (std::size_t i = 0; i < n; ++i)
      if (joined.members[i] == Index(inputs, name))
        return i;
    ADD_FAILURE() << name;
    return std::size_t{0};
  };
  std::vector<double> closed;
  ASSERT_FALSE(ClosedSetCovariance({q->upK[0], q->upL1[0], q->upL2[0], q->upL3[0]}, closed));
  EXPECT_DOUBLE_EQ(joined.covariance[at("pK[0]") * n + at("pL1[0]")], closed[0 * 4 + 1]);
  EXPECT_DOUBLE_EQ(joined.covariance[at("pK[0]") * n + at("OmegaK")],
                   0.5 * std::sqrt(closed[0]) * q->uOmegaK);
  EXPECT_EQ(joined.covariance[at("pL1[0]") * n + at("OmegaK")], 0.0);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[1].find("user-declared correlation 0.5 of pK[0] and OmegaK"), std::string::npos);
  EXPECT_NE(notes[2].find("joined, inputs pK[0], pL1[0], pL2[0], pL3[0], OmegaK"),
            std::string::npos);
  // A closed set's rows sum to zero, so pK[0] can be correlated with
  // OmegaK only together with the other members: this group is no
  // covariance and is refused, naming its inputs.
  EXPECT_FALSE(CovarianceAccepted(groups, inputs, error));
  EXPECT_NE(error.find("pK[0], pL1[0], pL2[0], pL3[0], OmegaK is not positive semidefinite"),
            std::string::npos)
      << error;
}

// Groups joined only through a chain (a-b, b-c) are one; one apart stays
// as it was, rule and all.
TEST(UserCorrelationsFile, MergeJoinsChainsAndLeavesOthersAlone)
{
  std::vector<InputGroup> groups = {
      {GroupRule::UserCorrelation, "ab", {0, 1}, {1, 0.5, 0.5, 1}},
      {GroupRule::ClosedSet, "de", {3, 4}, {1, -1, -1, 1}},
      {GroupRule::UserCorrelation, "bc", {1, 2}, {1, 0.25, 0.25, 1}},
  };
  const std::vector<InputGroup> merged = MergeConnected(groups);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].rule, GroupRule::Joined);
  EXPECT_EQ(merged[0].members, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(merged[0].covariance, (std::vector<double>{1, 0.5, 0, 0.5, 1, 0.25, 0, 0.25, 1}));
  EXPECT_EQ(merged[1].rule, GroupRule::ClosedSet);
  EXPECT_EQ(merged[1].name, "de");
}

}  // namespace
