// The four calculation stages: the worked example carried through all of
// them, the edge cases of each stage, the identities the results obey, and
// the places where a regrouped formula would give a different double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "quantities.h"
#include "texts.h"

namespace {

using testsupport::Bits;

// The quantities every case below fills and runs the stages on. One static
// instance: the struct is some 50 KB, too much to copy onto the stack
// for each case. Each case starts from `q = Quantities{}`.
Quantities q{};

void RunCalculation() { Calculate(q); }

// Every result of the calculation, value and uncertainty, with its name.
struct Result {
  const char* name;
  const double* value;
};
#define TARVELIN_RESULT_ENTRY(name) {#name, &q.name}, {"u" #name, &q.u##name},
const Result kResults[] = {
    TARVELIN_VACANCIES(TARVELIN_RESULT_ENTRY) TARVELIN_K_SHELL(TARVELIN_RESULT_ENTRY)
        TARVELIN_L_SUBSHELLS(TARVELIN_RESULT_ENTRY) TARVELIN_L_TOTALS(TARVELIN_RESULT_ENTRY)};
#undef TARVELIN_RESULT_ENTRY

std::vector<double> SnapshotResults()
{
  std::vector<double> values;
  for (const Result& result : kResults)
    values.push_back(*result.value);
  return values;
}

// One EC branch, one gamma transition and the atomic data of the example
// that runs through the whole calculation.
void SetWorkedExample()
{
  q = Quantities{};
  q.NumEC = 1;
  q.pEC[0] = 1;
  q.upEC[0] = 0.01;
  q.pK[0] = 0.8;
  q.upK[0] = 0.02;
  q.pL1[0] = 0.1;
  q.upL1[0] = 0.01;
  q.pL2[0] = 0.05;
  q.upL2[0] = 0.005;
  q.pL3[0] = 0.05;
  q.upL3[0] = 0.005;
  q.NumGamma = 1;
  q.pGamma[0] = 0.5;
  q.upGamma[0] = 0.01;
  q.AlphaK[0] = 0.2;
  q.uAlphaK[0] = 0.01;
  q.AlphaL1[0] = 0.02;
  q.uAlphaL1[0] = 0.002;
  q.AlphaL2[0] = 0.01;
  q.uAlphaL2[0] = 0.001;
  q.AlphaL3[0] = 0.01;
  q.uAlphaL3[0] = 0.001;
  q.nKL1 = 0.1;
  q.unKL1 = 0.01;
  q.nKL2 = 0.3;
  q.unKL2 = 0.03;
  q.nKL3 = 0.6;
  q.unKL3 = 0.06;
  q.OmegaK = 0.5;
  q.uOmegaK = 0.01;
  q.x = 0.2;
  q.ux = 0.01;
  q.y = 0.5;
  q.uy = 0.01;
  q.r = 0.1;
  q.ur = 0.01;
  q.u = 0.4;
  q.uu = 0.02;
  q.v = 0.1;
  q.uv = 0.01;
  q.Omega1 = 0.01;
  q.uOmega1 = 0.002;
  q.Omega2 = 0.02;
  q.uOmega2 = 0.002;
  q.Omega3 = 0.02;
  q.uOmega3 = 0.002;
  q.f12 = 0.1;
  q.uf12 = 0.02;
  q.f13 = 0.3;
  q.uf13 = 0.03;
  q.f23 = 0.15;
  q.uf23 = 0.015;
#define TARVELIN_SET_RATIO(name) \
  q.name = 0.1;                  \
  q.u##name = 0.01;
  TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
  TARVELIN_SHELL_TABLE4(TARVELIN_SET_RATIO)
  TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
  q.OmegaL = 0.02;
  q.uOmegaL = 0.002;
}

// Whether `actual` rounds to `expected` at six significant digits.
::testing::AssertionResult SixDigits(const char* name, double actual, double expected)
{
  const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 5.0);
  if (std::fabs(actual - expected) <= halfUnit * 1.000001)
    return ::testing::AssertionSuccess();
  char text[128];
  std::snprintf(text, sizeof text, "%s = %.10g, expected %.6g", name, actual, expected);
  return ::testing::AssertionFailure() << text;
}

TEST(Calculation, WorkedExampleThroughAllStages)
{
  struct Expected {
    const char* name;
    const double* value;
    double expectedValue;
    const double* uncertainty;
    double expectedUncertainty;
  };
#define PAIR(name, value, uncertainty)             \
  {                                                \
#name, &q.name, value, &q.u##name, uncertainty \
  }
  const Expected expected[] = {
      PAIR(NK, 0.9, 0.0222036),
      PAIR(NL1, 0.2, 0.0137102),
      PAIR(NL2, 0.325, 0.0282645),
      PAIR(NL3, 0.595, 0.0558479),

      PAIR(pXK, 0.45, 0.0142916),
      PAIR(pEAK, 0.45, 0.0142916),
      PAIR(pKLL, 0.3, 0.0105251),
      PAIR(pKLX, 0.12, 0.00732970),
      PAIR(pKXY, 0.03, 0.00317927),
      PAIR(pKAlpha, 0.375, 0.0123128),
      PAIR(pKAlpha1, 0.25, 0.00837605),
      PAIR(pKAlpha2, 0.125, 0.00487745),
      PAIR(pKBeta, 0.075, 0.00448628),
      PAIR(pKBeta1, 0.0681818, 0.00412527),
      PAIR(pKBeta2, 0.00681818, 0.000796903),

      PAIR(pXL1, 0.002, 0.000422844),
      PAIR(pEAL1, 0.118, 0.0108440),
      PAIR(pXL2, 0.0069, 0.000895993),
      PAIR(pEAL2, 0.28635, 0.0242883),
      PAIR(pXL3, 0.014135, 0.00181259),
      PAIR(pEAL3, 0.692615, 0.0556174),
      PAIR(pL1M2, 0.0002, 0.0000467757),
      PAIR(pL1M3, 0.0002, 0.0000467757),
      PAIR(pL1N2, 0.0002, 0.0000467757),
      PAIR(pL1N3, 0.0002, 0.0000467757),
      PAIR(pL1O23, 0.0002, 0.0000467757),
      PAIR(pL1P23, 0.0002, 0.0000467757),
      PAIR(pL2M1, 0.00069, 0.000113089),
      PAIR(pL2M4, 0.00069, 0.000113089),
      PAIR(pL2N1, 0.00069, 0.000113089),
      PAIR(pL2N4, 0.00069, 0.000113089),
      PAIR(pL2O1, 0.00069, 0.000113089),
      PAIR(pL2O4, 0.00069, 0.000113089),
      PAIR(pL2P1, 0.00069, 0.000113089),
      PAIR(pL3M1, 0.0014135, 0.000229858),
      PAIR(pL3M4, 0.0014135, 0.000229858),
      PAIR(pL3M5, 0.0014135, 0.000229858),
      PAIR(pL3N1, 0.0014135, 0.000229858),
      PAIR(pL3N45, 0.0014135, 0.000229858),
      PAIR(pL3O1, 0.0014135, 0.000229858),
      PAIR(pL3O45, 0.0014135, 0.000229858),
      PAIR(pL3P1, 0.0014135, 0.000229858),

      PAIR(NL, 1.12, 0.0640768),
      PAIR(pXL, 0.023035, 0.00206569),
      PAIR(pXLmean, 0.0224, 0.00258069),
      PAIR(pEAL, 1.096965, 0.0616507),
      PAIR(pEALmean, 1.0976, 0.0628352),
      PAIR(pXLAlpha, 0.002827, 0.000325068),
      PAIR(pXLBeta, 0.006744, 0.000478021),
      PAIR(pXLGamma, 0.00336, 0.000240250),
      PAIR(pXLEta, 0.00069, 0.000113089),
      PAIR(pXLl, 0.0014135, 0.000229858),
  };
#undef PAIR
  SetWorkedExample();
  RunCalculation();
  for (const Expected& e : expected) {
    EXPECT_TRUE(SixDigits(e.name, *e.value, e.expectedValue));
    EXPECT_TRUE(
        SixDigits((std::string("u") + e.name).c_str(), *e.uncertainty, e.expectedUncertainty));
  }
}

TEST(Calculation, NoBranchesAndNoTransitionsGiveZeroEverywhere)
{
  // The tables hold the example's data, but with both counts 0 none of it
  // may be read.
  SetWorkedExample();
  q.NumEC = 0;
  q.NumGamma = 0;
  RunCalculation();
  for (const Result& result : kResults)
    EXPECT_EQ(*result.value, 0.0) << result.name;
}

TEST(Calculation, NegativeUncertaintiesActAsTheirMagnitudes)
{
  SetWorkedExample();
  RunCalculation();
  const std::vector<double> positive = SnapshotResults();

  SetWorkedExample();
  for (int i = 0; i < q.NumEC; ++i) {
    q.upEC[i] = -q.upEC[i];
    q.upK[i] = -q.upK[i];
    q.upL1[i] = -q.upL1[i];
    q.upL2[i] = -q.upL2[i];
    q.upL3[i] = -q.upL3[i];
  }
  for (int j = 0; j < q.NumGamma; ++j) {
    q.upGamma[j] = -q.upGamma[j];
    q.uAlphaK[j] = -q.uAlphaK[j];
    q.uAlphaL1[j] = -q.uAlphaL1[j];
    q.uAlphaL2[j] = -q.uAlphaL2[j];
    q.uAlphaL3[j] = -q.uAlphaL3[j];
  }
#define TARVELIN_NEGATE(name) q.u##name = -q.u##name;
  TARVELIN_SHELL_TABLE1(TARVELIN_NEGATE)
  TARVELIN_SHELL_TABLE2(TARVELIN_NEGATE)
  TARVELIN_SHELL_TABLE3(TARVELIN_NEGATE)
  TARVELIN_SHELL_TABLE4(TARVELIN_NEGATE)
  TARVELIN_SHELL_TABLE5(TARVELIN_NEGATE)
#undef TARVELIN_NEGATE
  RunCalculation();
  const std::vector<double> negative = SnapshotResults();

  for (size_t k = 0; k < positive.size(); ++k)
    EXPECT_EQ(negative[k], positive[k]) << kResults[k].name;
}

// A case of the edge-case tables below: inputs, then the checks after the
// stages have run. Each check names the quantity it looks at.
struct EdgeCase {
  const char* name;
  void (*setup)();
  void (*check)();
};

void RunCases(const EdgeCase* cases, size_t count, void (*run)(Quantities&))
{
  for (size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(cases[k].name);
    q = Quantities{};
    cases[k].setup();
    run(q);
    cases[k].check();
  }
}

// Fills every branch and transition of the tables: each adds 2^-8 to NK, 2^-8
// to NL1 and 2^-8 to the squared uncertainties, so a missing entry shows.
void FillAllEntries()
{
  for (int i = 0; i < kMaxEntries; ++i) {
    q.pEC[i] = 1;
    q.pK[i] = 0x1p-8;
    q.upK[i] = 0x1p-4;
    q.pL1[i] = 0x1p-8;
    q.upL1[i] = 0x1p-4;
    q.pGamma[i] = 1;
    q.AlphaK[i] = 0x1p-8;
    q.uAlphaK[i] = 0x1p-4;
    q.AlphaL1[i] = 0x1p-8;
    q.uAlphaL1[i] = 0x1p-4;
  }
  q.nKL1 = 0.5;
}

void ExpectAllEntriesCounted()
{
  EXPECT_EQ(q.NK, 2.0);
  EXPECT_DOUBLE_EQ(q.uNK, std::sqrt(2.0));
  EXPECT_EQ(q.NL1, 3.0);  // 1 from the branches, 1 from the transitions, NK * 0.5
  EXPECT_DOUBLE_EQ(q.uNL1, std::sqrt(2.5));  // 2 + (sqrt(2) * 0.5)^2
}

TEST(VacancyTotals, TransitionsOnlyZeroTransferAndCountsAtTheTableLimits)
{
  const EdgeCase cases[] = {
      {"gamma transitions only",
       [] {
         q.NumGamma = 1;
         q.pGamma[0] = 0.5;
         q.AlphaK[0] = 0.5;
         q.uAlphaK[0] = 0.125;
         q.AlphaL1[0] = 0.25;
         q.nKL1 = 0.5;
         q.nKL2 = 0.25;
         q.nKL3 = 0.125;
       },
       [] {
         EXPECT_EQ(q.NK, 0.25);
         EXPECT_EQ(q.uNK, 0.0625);
         EXPECT_EQ(q.NL1, 0.25);  // 0.5 * 0.25 + the transfer 0.25 * 0.5
         EXPECT_EQ(q.uNL1, 0.03125);
         EXPECT_EQ(q.NL2, 0.0625);  // transfer share only
         EXPECT_EQ(q.uNL2, 0.015625);
         EXPECT_EQ(q.NL3, 0.03125);
         EXPECT_EQ(q.uNL3, 0.0078125);
       }},
      {"nKL1 = 0 with unKL1 > 0",
       [] {
         q.NumGamma = 1;
         q.pGamma[0] = 1;
         q.AlphaK[0] = 1;
         q.nKL1 = 0;
         q.unKL1 = 0.25;
       },
       [] {
         EXPECT_EQ(q.NK, 1.0);
         EXPECT_EQ(q.NL1, 0.0);
         EXPECT_EQ(q.uNL1, 0.25);  // NK * unKL1
       }},
      {"256 branches and 256 transitions",
       [] {
         FillAllEntries();
         q.NumEC = kMaxEntries;
         q.NumGamma = kMaxEntries;
       },
       ExpectAllEntriesCounted},
      {"counts beyond the tables read the tables only",
       [] {
         FillAllEntries();
         q.NumEC = kMaxEntries + 1000;
         q.NumGamma = 1 << 30;
       },
       ExpectAllEntriesCounted},
      {"negative counts read nothing",
       [] {
         FillAllEntries();
         q.NumEC = -1;
         q.NumGamma = -kMaxEntries;
       },
       [] {
         EXPECT_EQ(q.NK, 0.0);
         EXPECT_EQ(q.uNK, 0.0);
         EXPECT_EQ(q.NL1, 0.0);
         EXPECT_EQ(q.uNL1, 0.0);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], CalcVacancies);
}

// The K-shell cases start from a given number of K vacancies.
void SetKVacancies()
{
  q.NK = 0.5;
  q.uNK = 0.25;
  q.OmegaK = 0.5;
  q.uOmegaK = 0.125;
}

TEST(KShellEmission, NoVacanciesZeroRatiosUnitYieldAndZeroDivisors)
{
  const EdgeCase cases[] = {
      {"no K vacancies",
       [] {
         SetWorkedExample();
         q.NK = 0;
         q.uNK = 0;
       },
       [] {
#define TARVELIN_EXPECT_ZERO(name) \
  EXPECT_EQ(q.name, 0.0) << #name; \
  EXPECT_EQ(q.u##name, 0.0) << "u" #name;
         TARVELIN_K_SHELL(TARVELIN_EXPECT_ZERO)
#undef TARVELIN_EXPECT_ZERO
       }},
      {"all K ratios 0", [] { SetKVacancies(); },
       [] {
         EXPECT_EQ(q.pKAlpha, q.pXK);
         EXPECT_EQ(q.upKAlpha, q.upXK);
         EXPECT_EQ(q.pKAlpha1, q.pXK);
         EXPECT_EQ(q.upKAlpha1, q.upXK);
         EXPECT_EQ(q.pKLL, q.pEAK);
         EXPECT_EQ(q.upKLL, q.upEAK);
         const double zero[] = {q.pKAlpha2, q.upKAlpha2, q.pKBeta, q.upKBeta, q.pKBeta1, q.upKBeta1,
                                q.pKBeta2,  q.upKBeta2,  q.pKLX,   q.upKLX,   q.pKXY,    q.upKXY};
         for (double value : zero)
           EXPECT_EQ(value, 0.0);
       }},
      {"OmegaK = 1",
       [] {
         SetKVacancies();
         q.OmegaK = 1;
         q.u = 0.5;
         q.v = 0.5;
       },
       [] {
         EXPECT_EQ(q.pEAK, 0.0);
         EXPECT_EQ(q.upEAK, 0.0625);  // uOmegaK * NK
         EXPECT_EQ(q.pKLL, 0.0);
         EXPECT_EQ(q.upKLL, 0.03125);  // upEAK / D, D = 2
         EXPECT_EQ(q.pKLX, 0.0);
         EXPECT_EQ(q.upKLX, 0.015625);
         EXPECT_EQ(q.pKXY, 0.0);
         EXPECT_EQ(q.upKXY, 0.015625);
       }},
      {"u = 0.5 and v = 0.25",
       [] {
         SetWorkedExample();
         q.NK = 0.9;
         q.uNK = 0.02;
         q.u = 0.5;
         q.v = 0.25;
       },
       [] {
         EXPECT_DOUBLE_EQ(q.pKLL, q.pEAK / 1.75);
         EXPECT_DOUBLE_EQ(q.pKLL + q.pKLX + q.pKXY, q.pEAK);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], CalcKShell);
}

TEST(KShellEmission, ZeroDivisorsGiveNonFiniteResultsAndTheRunGoesOn)
{
  // Which of the eleven K results come out infinite or NaN for each divisor,
  // in the order pXK, pEAK, pKLL, pKLX, pKXY, pKAlpha, pKAlpha1, pKAlpha2,
  // pKBeta, pKBeta1, pKBeta2.
  struct Case {
    const char* name;
    double x, y, r, u, v;
    const char* nonFinite;
  };
  const Case cases[] = {
      {"D = 0 (u = -1)", 0.2, 0.5, 0.1, -1.0, 0.0, "..XXX......"},
      {"D = 0 (u + v = -1)", 0.2, 0.5, 0.1, -0.5, -0.5, "..XXX......"},
      {"Dx = 0", -1.0, 0.5, 0.1, 0.4, 0.1, ".....XXXXXX"},
      {"Dy = 0", 0.2, -1.0, 0.1, 0.4, 0.1, "......XX..."},
      {"Dr = 0", 0.2, 0.5, -1.0, 0.4, 0.1, ".........XX"},
  };
  // The K results follow the four vacancy pairs in kResults, value then
  // uncertainty.
  const Result* const kShell = kResults + 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWorkedExample();
    q.x = c.x;
    q.y = c.y;
    q.r = c.r;
    q.u = c.u;
    q.v = c.v;
    RunCalculation();
    for (int k = 0; k < 11; ++k) {
      const bool expectNonFinite = c.nonFinite[k] == 'X';
      const Result& value = kShell[2 * k];
      const Result& uncertainty = kShell[2 * k + 1];
      EXPECT_EQ(!std::isfinite(*value.value), expectNonFinite) << value.name;
      EXPECT_EQ(!std::isfinite(*uncertainty.value), expectNonFinite) << uncertainty.name;
    }
    // The later stages still ran and do not depend on the K split.
    EXPECT_TRUE(SixDigits("pXL", q.pXL, 0.023035));
    EXPECT_TRUE(SixDigits("pXLl", q.pXLl, 0.0014135));
  }
}

// Vacancies before Coster-Kronig transfer for the L-subshell cases.
void SetLVacancies()
{
  SetWorkedExample();
  q.NL1 = 0.2;
  q.uNL1 = 0.0137102;
  q.NL2 = 0.325;
  q.uNL2 = 0.0282645;
  q.NL3 = 0.595;
  q.uNL3 = 0.0558479;
}

TEST(LSubshellEmission, NoTransferZeroInputsAndExtremeYields)
{
  const EdgeCase cases[] = {
      {"no Coster-Kronig transfer",
       [] {
         SetLVacancies();
         q.f12 = q.f13 = q.f23 = 0;
         q.uf12 = q.uf13 = q.uf23 = 0;
       },
       [] {
         EXPECT_DOUBLE_EQ(q.pXL1 + q.pEAL1, q.NL1);
         EXPECT_DOUBLE_EQ(q.pXL2 + q.pEAL2, q.NL2);
         EXPECT_DOUBLE_EQ(q.pXL3 + q.pEAL3, q.NL3);
         // Each subshell depends on its own vacancies only.
         const double before[] = {q.pXL2, q.upXL2, q.pEAL2, q.upEAL2,
                                  q.pXL3, q.upXL3, q.pEAL3, q.upEAL3};
         q.NL1 = 0.7;
         q.uNL1 = 0.3;
         CalcLSubshells(q);
         const double after[] = {q.pXL2, q.upXL2, q.pEAL2, q.upEAL2,
                                 q.pXL3, q.upXL3, q.pEAL3, q.upEAL3};
         for (int k = 0; k < 8; ++k)
           EXPECT_EQ(after[k], before[k]) << "result " << k << " of the L2 and L3 pairs";
       }},
      {"f12 = 0 with uf12 = 0",
       [] {
         SetLVacancies();
         q.f12 = 0;
         q.uf12 = 0;
       },
       [] {
         const double before[] = {q.upXL2, q.upEAL2};
         q.uNL1 = 0.5;
         CalcLSubshells(q);
         EXPECT_EQ(q.upXL2, before[0]);
         EXPECT_EQ(q.upEAL2, before[1]);
       }},
      {"NL1 = 0 with uNL1 > 0",
       [] {
         q.uNL1 = 0.25;
         q.Omega1 = 0.5;
         q.uOmega1 = 0.125;
         q.Omega2 = 0.5;
         q.f12 = 0.25;
         q.f13 = 0.125;
#define TARVELIN_SET_RATIO(name) q.name = 0.5;
         TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
       },
       [] {
         EXPECT_EQ(q.pXL1, 0.0);
         EXPECT_EQ(q.upXL1, 0.125);  // Omega1 * uNL1
         EXPECT_EQ(q.pEAL1, 0.0);
         EXPECT_EQ(q.upEAL1, 0.03125);  // (1 - A1) * uNL1, A1 = 0.875
         const double lines[] = {q.pL1M2, q.pL1M3, q.pL1N2, q.pL1N3, q.pL1O23, q.pL1P23};
         const double uLines[] = {q.upL1M2, q.upL1M3, q.upL1N2, q.upL1N3, q.upL1O23, q.upL1P23};
         for (int k = 0; k < 6; ++k) {
           EXPECT_EQ(lines[k], 0.0) << "L1 line " << k;
           EXPECT_EQ(uLines[k], 0.0625) << "L1 line " << k;  // ratio * upXL1
         }
         EXPECT_EQ(q.upXL2, 0.03125);  // (Omega2 * f12) * uNL1
       }},
      {"Omega3 = 1",
       [] {
         SetLVacancies();
         q.NL1 = 0.5;
         q.NL2 = 0.25;
         q.NL3 = 0.25;
         q.f12 = 0.5;
         q.f13 = 0.25;
         q.f23 = 0.5;
         q.Omega3 = 1;
         q.uOmega3 = 0.125;
       },
       [] {
         EXPECT_EQ(q.pXL3, 0.625);  // B3 = (0.125 + 0.25) + 0.5 * 0.5
         EXPECT_EQ(q.pEAL3, 0.0);
         EXPECT_EQ(q.upEAL3, 0.078125);  // uOmega3 * B3 alone
       }},
      {"Omega3 = 0.5",
       [] {
         SetLVacancies();
         q.Omega3 = 0.5;
       },
       [] {
         EXPECT_EQ(q.upEAL3, q.upXL3);
         EXPECT_EQ(q.pEAL3, q.pXL3);
       }},
      {"ratio 0 with an uncertainty",
       [] {
         SetLVacancies();
         q.rL2O4 = 0;
         q.urL2O4 = 0.25;
       },
       [] {
         EXPECT_EQ(q.pL2O4, 0.0);
         EXPECT_EQ(q.upL2O4, 0.25 * q.pXL2);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], CalcLSubshells);
}

void RunLStages(Quantities& quantities)
{
  CalcLSubshells(quantities);
  CalcLTotals(quantities);
}

TEST(LShellTotals, OneLineGroupsZeroOrFullRatiosAndZeroYield)
{
  const EdgeCase cases[] = {
      {"groups of one line", SetLVacancies,
       [] {
         EXPECT_EQ(q.pXLEta, q.pL2M1);
         EXPECT_EQ(q.upXLEta, q.upL2M1);
         EXPECT_EQ(q.pXLl, q.pL3M1);
         EXPECT_EQ(q.upXLl, q.upL3M1);
       }},
      {"all line ratios 0", SetLVacancies,
       [] {
         const double before[] = {q.pXL, q.upXL};
#define TARVELIN_SET_RATIO(name) \
  q.name = 0;                    \
  q.u##name = 0;
         TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
         TARVELIN_SHELL_TABLE4(TARVELIN_SET_RATIO)
         TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
         RunLStages(q);
         const double groups[] = {q.pXLAlpha,  q.upXLAlpha, q.pXLBeta, q.upXLBeta, q.pXLGamma,
                                  q.upXLGamma, q.pXLEta,    q.upXLEta, q.pXLl,     q.upXLl};
         for (int k = 0; k < 10; ++k)
           EXPECT_EQ(groups[k], 0.0) << "group pair entry " << k;
         EXPECT_EQ(q.pXL, before[0]);
         EXPECT_EQ(q.upXL, before[1]);
       }},
      {"ratios adding up to 1 in each subshell",
       [] {
         SetLVacancies();
         q.rL1M2 = 0.25;
         q.rL1M3 = 0.25;
         q.rL1N2 = 0.125;
         q.rL1N3 = 0.125;
         q.rL1O23 = 0.125;
         q.rL1P23 = 0.125;
         q.rL2M1 = 0.25;
         q.rL2M4 = 0.125;
         q.rL2N1 = 0.125;
         q.rL2N4 = 0.125;
         q.rL2O1 = 0.125;
         q.rL2O4 = 0.125;
         q.rL2P1 = 0.125;
#define TARVELIN_SET_RATIO(name) q.name = 0.125;
         TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
       },
       [] {
         const double lines =
             q.pXLAlpha + q.pXLBeta + q.pXLGamma + q.pXLEta + q.pXLl + q.pL1P23 + q.pL2P1 + q.pL3P1;
         EXPECT_NEAR(lines, q.pXL, 1e-15 * q.pXL);
       }},
      {"OmegaL = 0",
       [] {
         SetLVacancies();
         q.OmegaL = 0;
       },
       [] {
         EXPECT_EQ(q.pXLmean, 0.0);
         EXPECT_EQ(q.upXLmean, q.uOmegaL * q.NL);
         EXPECT_EQ(q.pEALmean, q.NL);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], RunLStages);
}

TEST(LShellTotals, LineGroupsTakeTheirMembers)
{
  // Each line probability and uncertainty is its own power of two, so every
  // sum below is exact in any order and a wrong or missing member shows.
  double* const lines[][2] = {
      {&q.pL1M2, &q.upL1M2}, {&q.pL1M3, &q.upL1M3},   {&q.pL1N2, &q.upL1N2},
      {&q.pL1N3, &q.upL1N3}, {&q.pL1O23, &q.upL1O23}, {&q.pL1P23, &q.upL1P23},
      {&q.pL2M1, &q.upL2M1}, {&q.pL2M4, &q.upL2M4},   {&q.pL2N1, &q.upL2N1},
      {&q.pL2N4, &q.upL2N4}, {&q.pL2O1, &q.upL2O1},   {&q.pL2O4, &q.upL2O4},
      {&q.pL2P1, &q.upL2P1}, {&q.pL3M1, &q.upL3M1},   {&q.pL3M4, &q.upL3M4},
      {&q.pL3M5, &q.upL3M5}, {&q.pL3N1, &q.upL3N1},   {&q.pL3N45, &q.upL3N45},
      {&q.pL3O1, &q.upL3O1}, {&q.pL3O45, &q.upL3O45}, {&q.pL3P1, &q.upL3P1}};
  q = Quantities{};
  double power = 1.0;
  for (auto& line : lines) {
    *line[0] = power;
    *line[1] = power;
    power = power / 2;
  }
  CalcLTotals(q);

  struct Group {
    const char* name;
    const double* value;
    const double* uncertainty;
    std::vector<const double*> members;  // the line probabilities
    std::vector<const double*> uMembers;
  };
  const Group groups[] = {
      {"pXLAlpha", &q.pXLAlpha, &q.upXLAlpha, {&q.pL3M5, &q.pL3M4}, {&q.upL3M5, &q.upL3M4}},
      {"pXLBeta",
       &q.pXLBeta,
       &q.upXLBeta,
       {&q.pL2M4, &q.pL3N45, &q.pL1M3, &q.pL1M2, &q.pL3O45, &q.pL3N1, &q.pL3O1},
       {&q.upL2M4, &q.upL3N45, &q.upL1M3, &q.upL1M2, &q.upL3O45, &q.upL3N1, &q.upL3O1}},
      {"pXLGamma",
       &q.pXLGamma,
       &q.upXLGamma,
       {&q.pL2N4, &q.pL1N2, &q.pL1N3, &q.pL1O23, &q.pL2N1, &q.pL2O4, &q.pL2O1},
       {&q.upL2N4, &q.upL1N2, &q.upL1N3, &q.upL1O23, &q.upL2N1, &q.upL2O4, &q.upL2O1}},
      {"pXLEta", &q.pXLEta, &q.upXLEta, {&q.pL2M1}, {&q.upL2M1}},
      {"pXLl", &q.pXLl, &q.upXLl, {&q.pL3M1}, {&q.upL3M1}},
  };
  for (const Group& group : groups) {
    double sum = 0.0;
    double squares = 0.0;
    for (const double* member : group.members)
      sum = sum + *member;
    for (const double* member : group.uMembers)
      squares = squares + *member * *member;
    EXPECT_EQ(*group.value, sum) << group.name;
    EXPECT_EQ(*group.uncertainty, std::sqrt(squares)) << "u" << group.name;
  }
}

// A second, less regular set of inputs for the identities: three branches
// and two transitions, yields and ratios of no special value.
void SetIrregularExample()
{
  SetWorkedExample();
  q.NumEC = 3;
  const double ec[3] = {0.61, 0.27, 0.12}, k[3] = {0.883, 0.871, 0.79}, l1[3] = {0.09, 0.1, 0.16};
  for (int i = 0; i < 3; ++i) {
    q.pEC[i] = ec[i];
    q.upEC[i] = 0.013 * (i + 1);
    q.pK[i] = k[i];
    q.upK[i] = 0.004;
    q.pL1[i] = l1[i];
    q.upL1[i] = 0.003;
    q.pL2[i] = 0.0071 * (i + 1);
    q.upL2[i] = 0.0009;
    q.pL3[i] = 0.0033 * (i + 2);
    q.upL3[i] = 0.0007;
  }
  q.NumGamma = 2;
  q.pGamma[1] = 0.173;
  q.upGamma[1] = 0.0031;
  q.AlphaK[1] = 1.37;
  q.uAlphaK[1] = 0.041;
  q.AlphaL1[1] = 0.19;
  q.AlphaL2[1] = 0.023;
  q.AlphaL3[1] = 0.017;
  q.OmegaK = 0.8473;
  q.x = 0.2093;
  q.y = 0.5103;
  q.r = 0.0127;
  q.u = 0.2897;
  q.v = 0.0211;
  q.Omega1 = 0.114;
  q.Omega2 = 0.345;
  q.Omega3 = 0.339;
  q.f12 = 0.042;
  q.f13 = 0.311;
  q.f23 = 0.152;
  q.OmegaL = 0.337;
}

// The names of the members in which two structs differ, bit for bit.
std::string DifferentMembers(const Quantities& a, const Quantities& b)
{
  std::string names;
#define TARVELIN_COMPARE_PAIR(name)       \
  if (Bits(a.name) != Bits(b.name))       \
    names += " " #name;                   \
  if (Bits(a.u##name) != Bits(b.u##name)) \
    names += " u" #name;
  TARVELIN_PAIRS(TARVELIN_COMPARE_PAIR)
#undef TARVELIN_COMPARE_PAIR
  return names;
}

// Another front end runs the calculation many times in one process, on
// structs of its own: a stage that kept anything between calls (a static
// cache, a result left from the last struct) would show here. Two examples
// run stage by stage in turn must give the bits each gives alone on a fresh
// struct, and a second run on a used struct the same again.
TEST(Calculation, RunsOnSeparateStructsDoNotMeet)
{
  // Heap, not stack: four structs of some 50 KB each.
  auto worked = std::make_unique<Quantities>();
  auto irregular = std::make_unique<Quantities>();
  SetWorkedExample();
  *worked = q;
  SetIrregularExample();
  *irregular = q;

  auto workedAlone = std::make_unique<Quantities>(*worked);
  auto irregularAlone = std::make_unique<Quantities>(*irregular);
  Calculate(*workedAlone);
  Calculate(*irregularAlone);

  void (*const stages[])(Quantities&) = {CalcVacancies, CalcKShell, CalcLSubshells, CalcLTotals};
  for (auto stage : stages) {
    stage(*worked);
    stage(*irregular);
  }
  EXPECT_EQ(DifferentMembers(*worked, *workedAlone), "") << "worked example, interleaved";
  EXPECT_EQ(DifferentMembers(*irregular, *irregularAlone), "") << "irregular example, interleaved";
  EXPECT_NE(DifferentMembers(*worked, *irregular), "") << "the two examples must differ";

  Calculate(*worked);  // again, on its own results: the inputs are unchanged
  EXPECT_EQ(DifferentMembers(*worked, *workedAlone), "") << "worked example, second run";
}

TEST(Calculation, ConsistencyIdentities)
{
  struct Identity {
    const char* name;
    double (*lhs)();
    double (*rhs)();
  };
  const Identity identities[] = {
      {"pXK + pEAK = NK", [] { return q.pXK + q.pEAK; }, [] { return q.NK; }},
      {"pKAlpha + pKBeta = pXK", [] { return q.pKAlpha + q.pKBeta; }, [] { return q.pXK; }},
      {"pKAlpha1 + pKAlpha2 = pKAlpha", [] { return q.pKAlpha1 + q.pKAlpha2; },
       [] { return q.pKAlpha; }},
      {"pKBeta1 + pKBeta2 = pKBeta", [] { return q.pKBeta1 + q.pKBeta2; }, [] { return q.pKBeta; }},
      {"pKLL + pKLX + pKXY = pEAK", [] { return q.pKLL + q.pKLX + q.pKXY; }, [] { return q.pEAK; }},
      // Coster-Kronig transfer moves vacancies between subshells, none is lost.
      {"pXL + pEAL = NL", [] { return q.pXL + q.pEAL; }, [] { return q.NL; }},
      {"pXLmean + pEALmean = NL", [] { return q.pXLmean + q.pEALmean; }, [] { return q.NL; }},
      {"pXL = pXL1 + pXL2 + pXL3", [] { return q.pXL; }, [] { return q.pXL1 + q.pXL2 + q.pXL3; }},
  };
  const struct {
    const char* name;
    void (*set)();
  } inputs[] = {{"worked example", SetWorkedExample}, {"irregular example", SetIrregularExample}};
  for (const auto& input : inputs) {
    input.set();
    RunCalculation();
    for (const Identity& identity : identities) {
      const double rhs = identity.rhs();
      EXPECT_NEAR(identity.lhs(), rhs, 1e-14 * std::fabs(rhs))
          << identity.name << " (" << input.name << ")";
    }
  }
}

// Inputs chosen so that any other grouping or order of the same operations
// gives a different double; the comment of each case names what the wrong
// order would give.
TEST(Calculation, OrderOfOperationsIsKept)
{
  struct Case {
    const char* name;
    void (*setup)();
    void (*run)(Quantities&);
    const double* result;
    double expected;
  };
  const Case cases[] = {
      // 1 + 2^-53 rounds back to 1 each time; the small terms first add up to 2^-52.
      {"NK accumulated from the left",
       [] {
         q.NumEC = 3;
         q.pEC[0] = q.pEC[1] = q.pEC[2] = 1;
         q.pK[0] = 1;
         q.pK[1] = 0x1p-53;
         q.pK[2] = 0x1p-53;
       },
       CalcVacancies, &q.NK, 1.0},
      // Transitions first would give 1.
      {"branches before transitions",
       [] {
         q.NumEC = 2;
         q.pEC[0] = q.pEC[1] = 1;
         q.pK[0] = q.pK[1] = 0x1p-53;
         q.NumGamma = 1;
         q.pGamma[0] = 1;
         q.AlphaK[0] = 1;
       },
       CalcVacancies, &q.NK, 1.0 + 0x1p-52},
      // The transfer share first would give 1.
      {"K-to-L transfer added last",
       [] {
         q.NumEC = 1;
         q.pEC[0] = 1;
         q.pK[0] = 1;
         q.pL1[0] = 0x1p-53;
         q.NumGamma = 1;
         q.pGamma[0] = 1;
         q.AlphaL1[0] = 0x1p-53;
         q.nKL1 = 1;
       },
       CalcVacancies, &q.NL1, 1.0 + 0x1p-52},
      // NL1 + (NL2 + NL3) would give 1 + 2^-52.
      {"NL summed from the left",
       [] {
         q.NL1 = 1;
         q.NL2 = q.NL3 = 0x1p-53;
       },
       CalcLTotals, &q.NL, 1.0},
      // (u + 1) + v gives D = 1 + 2^-51 and so pKLL = 1 / D as below;
      // u + (1 + v) and (u + v) + 1 both give D = 1 + 2^-52.
      {"D = (u + 1) + v",
       [] {
         q.NK = 1;
         q.OmegaK = 0;
         q.u = 0x3p-54;
         q.v = 0x1p-53;
       },
       CalcKShell, &q.pKLL, 0x1.ffffffffffffcp-1},
      // Each divisor below is 1.2 and every other term is 0. Dividing twice
      // by 1.2 gives 0x1.1c71c71c71c73p-6; once by 1.2 * 1.2 gives ...72p-6.
      {"(pEAK * uu) / D / D",
       [] {
         q.NK = 1;
         q.OmegaK = 0.5;
         q.u = 0.2;
         q.uu = 0.05;
       },
       CalcKShell, &q.upKLL, 0x1.1c71c71c71c73p-6},
      {"(pXK * ux) / Dx / Dx",
       [] {
         q.NK = 0.5;
         q.OmegaK = 1;
         q.x = 0.2;
         q.ux = 0.05;
       },
       CalcKShell, &q.upKAlpha, 0x1.1c71c71c71c73p-6},
      {"(pKAlpha * uy) / Dy / Dy",
       [] {
         q.NK = 0.5;
         q.OmegaK = 1;
         q.y = 0.2;
         q.uy = 0.05;
       },
       CalcKShell, &q.upKAlpha1, 0x1.1c71c71c71c73p-6},
      {"(pKBeta * ur) / Dr / Dr",
       [] {
         q.NK = 0.5;
         q.OmegaK = 1;
         q.x = 1;  // pKAlpha = pKBeta = 0.25
         q.r = 0.2;
         q.ur = 0.05;
       },
       CalcKShell, &q.upKBeta1, 0x1.1c71c71c71c73p-7},
      // Omega1 + (f12 + f13) would give A1 = 1 + 2^-52 and pEAL1 = -2^-52.
      {"A1 = (Omega1 + f12) + f13",
       [] {
         q.NL1 = 1;
         q.Omega1 = 1;
         q.f12 = q.f13 = 0x1p-53;
       },
       CalcLSubshells, &q.pEAL1, 0.0},
      // With Omega3 = 1, pXL3 is B3 = ((1 + 2^-53) + 2^-53); adding the two
      // small shares first would give 1 + 2^-52.
      {"B3 = ((f13 * NL1) + NL3) + (f23 * B2)",
       [] {
         q.NL1 = 1;
         q.f13 = 1;
         q.NL2 = q.NL3 = 0x1p-53;
         q.f23 = 1;
         q.Omega3 = 1;
       },
       CalcLSubshells, &q.pXL3, 1.0},
      // Each small member is half an ulp of 1 and ties back to it; the
      // small ones added first would give 1 + 3 * 2^-52.
      {"group members summed in the listed order",
       [] {
         q.pL2M4 = 1;
         q.pL3N45 = q.pL1M3 = q.pL1M2 = q.pL3O45 = q.pL3N1 = q.pL3O1 = 0x1p-53;
       },
       CalcLTotals, &q.pXLBeta, 1.0},
      // 9 + 2^-50 ties and rounds back to 9 for each small square; the six
      // small squares added first would give 9 + 3 * 2^-49 and a root of
      // 3 + 2^-50.
      {"quadrature sum in the listed order",
       [] {
         q.upL2M4 = 3;
         q.upL3N45 = q.upL1M3 = q.upL1M2 = q.upL3O45 = q.upL3N1 = q.upL3O1 = 0x1p-25;
       },
       CalcLTotals, &q.upXLBeta, 3.0},
  };
  for (const Case& c : cases) {
    q = Quantities{};
    c.setup();
    c.run(q);
    EXPECT_EQ(*c.result, c.expected) << c.name;
  }
}

}  // namespace
