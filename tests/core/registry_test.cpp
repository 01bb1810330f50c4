// The registry of quantities: each entry points at its own members, the
// kinds and tables are the lists of quantities.h, and the facts that name
// other quantities (the members of a group) name results that exist.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "registry.h"

namespace {

TEST(Registry, EachEntryHoldsItsOwnMembersAndNamesAreUnique)
{
  std::set<std::string> names;
  for (const QuantityInfo& info : kRegistry) {
    EXPECT_TRUE(names.insert(info.name).second) << "twice: " << info.name;
    const bool column = info.kind == QuantityKind::Branch || info.kind == QuantityKind::Transition;
    EXPECT_EQ(info.valueTable != nullptr, column) << info.name;
    EXPECT_EQ(info.uncertaintyTable != nullptr, column) << info.name;
    EXPECT_EQ(info.value != nullptr, !column) << info.name;
    EXPECT_EQ(info.uncertainty != nullptr, !column) << info.name;
    EXPECT_EQ(info.stage >= 0, info.kind == QuantityKind::Result) << info.name;
    EXPECT_EQ(info.table >= 0, info.kind == QuantityKind::Shell) << info.name;
    EXPECT_EQ(info.entersCalculation,
              info.kind != QuantityKind::Result && std::strcmp(info.name, "Energy") != 0)
        << info.name;
    EXPECT_EQ(Registry_Find(info.name), &info);
  }
  EXPECT_EQ(Registry_Find("pL"), nullptr);  // a table nothing reads or writes
  EXPECT_EQ(Registry_Find("NoSuch"), nullptr);
}

// Writing through an entry's member pointer reaches the member of that name.
TEST(Registry, MemberPointersReachTheNamedMembers)
{
  static Quantities q{};
  q.OmegaK = 0.25;
  q.upK[3] = 0.125;
  q.pXLBeta = 0.5;
  EXPECT_EQ(q.*Registry_Find("OmegaK")->value, 0.25);
  EXPECT_EQ((q.*Registry_Find("pK")->uncertaintyTable)[3], 0.125);
  EXPECT_EQ(q.*Registry_Find("pXLBeta")->value, 0.5);
  EXPECT_EQ(&(q.*Registry_Find("f23")->uncertainty), &q.uf23);
}

TEST(Registry, KindsAndTablesFollowTheLists)
{
  struct Case {
    QuantitySpan span;
    const char* first;
    const char* last;
    std::size_t count;
  };
  const Case cases[] = {
      {Registry_Of(QuantityKind::Branch), "pEC", "pL3", 5},
      {Registry_Of(QuantityKind::Transition), "Energy", "AlphaL3", 6},
      {Registry_OfTable(0), "OmegaK", "v", 8},
      {Registry_OfTable(1), "nKL1", "f23", 9},
      {Registry_OfTable(2), "rL1M2", "rL1P23", 6},
      {Registry_OfTable(3), "rL2M1", "rL2P1", 7},
      {Registry_OfTable(4), "rL3M1", "rL3P1", 8},
      // A new result goes to the end of its stage's list: the last one is not named here.
      {Registry_Of(QuantityKind::Result), "NK", nullptr, static_cast<std::size_t>(kResultCount)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.span.size(), c.count) << c.first;
    EXPECT_STREQ(c.span[0].name, c.first);
    if (c.last != nullptr) {
      EXPECT_STREQ(c.span[c.count - 1].name, c.last);
    }
  }
  int stage = 0;
  for (const QuantityInfo& r : Registry_Of(QuantityKind::Result)) {
    EXPECT_TRUE(r.stage == stage || r.stage == stage + 1) << r.name << ": stages in order";
    stage = r.stage;
    EXPECT_STREQ(r.unit, kPerDecay);
    EXPECT_EQ(Registry_ResultIndex(r.name), &r - Registry_Of(QuantityKind::Result).first);
  }
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(Registry_ResultIndex("OmegaK"), -1);
}

// A group adds lines: each member is a result of the group's shell (pKLL,
// pKLX and pKXY of pEAK among them) and no group itself.
TEST(Registry, GroupMembersAreResultsOfTheSameShell)
{
  int groups = 0;
  for (const QuantityInfo& r : Registry_Of(QuantityKind::Result)) {
    if (r.members[0] == '\0')
      continue;
    ++groups;
    const std::string shell = std::strchr(r.name, 'K') != nullptr ? "pK" : "pL";
    std::istringstream words(r.members);
    std::string member;
    int count = 0;
    while (words >> member) {
      ++count;
      const QuantityInfo* m = Registry_Find(member.c_str());
      ASSERT_NE(m, nullptr) << r.name << ": " << member;
      EXPECT_EQ(m->kind, QuantityKind::Result) << r.name << ": " << member;
      EXPECT_NE(member, r.name);
      EXPECT_EQ(m->members[0], '\0') << r.name << ": a member is no group itself: " << member;
      EXPECT_EQ(member.substr(0, 2), shell) << r.name << ": " << member;
    }
    EXPECT_GT(count, 0) << r.name;
  }
  EXPECT_EQ(groups, 14);
}

}  // namespace
