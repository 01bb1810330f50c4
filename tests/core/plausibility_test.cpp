// Where a sum of fractions starts to count as above 1: by more than
// rounding (kSumRounding) and by more than twice its standard uncertainty.
// The warning names the sum as computed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "plausibility.h"
#include "quantities.h"
#include "run.h"
#include "warnings.h"

namespace {

Quantities q{};

std::string Warnings(void (*check)(WarnSink*))
{
  FILE* out = std::tmpfile();
  WarnSink sink;
  sink.stream = out;
  Warn_Begin(&sink, "t.dat");
  check(&sink);
  Warn_End(&sink);
  return testsupport::ReadStream(out);
}

TEST(Plausibility, SumsAboveOneByMoreThanRounding)
{
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double pK, upK, pL1, upL1;  // pL2 and pL3 are 0
    const char* warning;        // after "Warning: t.dat, line 4: ", or ""
  };
  const Case cases[] = {
      {"1.0005(10): within its uncertainty", 0.9005, 0.001, 0.1, 0.0, ""},
      {"1.001 without uncertainties: within rounding", 0.901, 0.0, 0.1, 0.0, ""},
      {"1.0011 without uncertainties", 0.9011, 0.0, 0.1, 0.0,
       "pK + pL1 + pL2 + pL3 = 1.0011 is above 1"},
      {"1.0015(10): within twice the uncertainty", 0.9015, 0.001, 0.1, 0.0, ""},
      {"1.003(1): beyond twice the uncertainty", 0.903, 0.001, 0.1, 0.0,
       "pK + pL1 + pL2 + pL3 = 1.003 is above 1"},
      {"1.003 with the uncertainty in two terms of 0.0011 each", 0.903, 0.0011, 0.1, 0.0011, ""},
      {"not a number: the reader has said so", nan, 0.0, 0.1, 0.0, ""},
  };
  for (const Case& c : cases) {
    q = Quantities{};
    q.NumEC = 1;
    q.pEC[0] = 1.0;
    q.pK[0] = c.pK;
    q.upK[0] = c.upK;
    q.pL1[0] = c.pL1;
    q.upL1[0] = c.upL1;
    const std::string got = Warnings([](WarnSink* s) { CheckBranch(s, q, 0, 4); });
    const std::string want =
        *c.warning == '\0' ? "" : "Warning: t.dat, line 4: " + std::string(c.warning) + "\n";
    EXPECT_EQ(got, want) << c.what;
  }
}

// The same rule for the pEC of the branches and for the yields of an L1
// and an L2 vacancy; a single branch has its range check only.
TEST(Plausibility, EverySumTakesTheSameTolerance)
{
  q = Quantities{};
  q.NumEC = 3;
  q.pEC[0] = 0.5;
  q.pEC[1] = 0.4;
  q.pEC[2] = 0.1008;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckBranchSum(s, q, 9); }), "");
  q.pEC[2] = 0.1012;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckBranchSum(s, q, 9); }),
            "Warning: t.dat, line 9: the pEC of the 3 EC branches add up to 1.0012, above 1\n");
  q.upEC[0] = 0.001;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckBranchSum(s, q, 9); }), "");
  q.NumEC = 1;
  q.pEC[0] = 1.1;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckBranchSum(s, q, 9); }), "");

  q = Quantities{};
  q.Omega1 = 0.1;
  q.f12 = 0.3;
  q.f13 = 0.6009;
  q.Omega2 = 0.4;
  q.f23 = 0.6;
  q.uf23 = 0.01;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckShellTable(s, q, 1, 2); }), "");
  q.f13 = 0.61;
  q.f23 = 0.63;
  EXPECT_EQ(Warnings([](WarnSink* s) { CheckShellTable(s, q, 1, 2); }),
            "Warning: t.dat, line 2: Omega1 + f12 + f13 = 1.01 is above 1\n"
            "Warning: t.dat, line 2: Omega2 + f23 = 1.03 is above 1\n");
}

}  // namespace
