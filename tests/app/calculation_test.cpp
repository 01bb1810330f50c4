// The four calculation stages: the worked example carried through all of
// them, the edge cases of each stage, the identities the results obey, and
// the places where a regrouped formula would give a different double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "phases.h"
#include "quantities.h"

namespace {

void RunCalculation()
{
  CalcVacancies();
  CalcKShell();
  CalcLSubshells();
  CalcLTotals();
}

// Every result of the calculation, value and uncertainty, with its name.
struct Result {
  const char* name;
  const double* value;
};
#define TARVELIN_RESULT_ENTRY(name) {#name, &name}, {"u" #name, &u##name},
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
  ResetQuantities();
  NumEC = 1;
  pEC[0] = 1;     upEC[0] = 0.01;
  pK[0] = 0.8;    upK[0] = 0.02;
  pL1[0] = 0.1;   upL1[0] = 0.01;
  pL2[0] = 0.05;  upL2[0] = 0.005;
  pL3[0] = 0.05;  upL3[0] = 0.005;
  NumGamma = 1;
  pGamma[0] = 0.5;    upGamma[0] = 0.01;
  AlphaK[0] = 0.2;    uAlphaK[0] = 0.01;
  AlphaL1[0] = 0.02;  uAlphaL1[0] = 0.002;
  AlphaL2[0] = 0.01;  uAlphaL2[0] = 0.001;
  AlphaL3[0] = 0.01;  uAlphaL3[0] = 0.001;
  nKL1 = 0.1;  unKL1 = 0.01;
  nKL2 = 0.3;  unKL2 = 0.03;
  nKL3 = 0.6;  unKL3 = 0.06;
  OmegaK = 0.5;  uOmegaK = 0.01;
  x = 0.2;  ux = 0.01;
  y = 0.5;  uy = 0.01;
  r = 0.1;  ur = 0.01;
  u = 0.4;  uu = 0.02;
  v = 0.1;  uv = 0.01;
  Omega1 = 0.01;  uOmega1 = 0.002;
  Omega2 = 0.02;  uOmega2 = 0.002;
  Omega3 = 0.02;  uOmega3 = 0.002;
  f12 = 0.1;   uf12 = 0.02;
  f13 = 0.3;   uf13 = 0.03;
  f23 = 0.15;  uf23 = 0.015;
#define TARVELIN_SET_RATIO(name) name = 0.1; u##name = 0.01;
  TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
  TARVELIN_SHELL_TABLE4(TARVELIN_SET_RATIO)
  TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
  OmegaL = 0.02;  uOmegaL = 0.002;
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
#define PAIR(name, value, uncertainty) {#name, &name, value, &u##name, uncertainty}
  const Expected expected[] = {
      PAIR(NK, 0.9, 0.0222036), PAIR(NL1, 0.2, 0.0137102),
      PAIR(NL2, 0.325, 0.0282645), PAIR(NL3, 0.595, 0.0558479),

      PAIR(pXK, 0.45, 0.0142916), PAIR(pEAK, 0.45, 0.0142916),
      PAIR(pKLL, 0.3, 0.0105251), PAIR(pKLX, 0.12, 0.00732970),
      PAIR(pKXY, 0.03, 0.00317927), PAIR(pKAlpha, 0.375, 0.0123128),
      PAIR(pKAlpha1, 0.25, 0.00837605), PAIR(pKAlpha2, 0.125, 0.00487745),
      PAIR(pKBeta, 0.075, 0.00448628), PAIR(pKBeta1, 0.0681818, 0.00412527),
      PAIR(pKBeta2, 0.00681818, 0.000796903),

      PAIR(pXL1, 0.002, 0.000422844), PAIR(pEAL1, 0.118, 0.0108440),
      PAIR(pXL2, 0.0069, 0.000895993), PAIR(pEAL2, 0.28635, 0.0242883),
      PAIR(pXL3, 0.014135, 0.00181259), PAIR(pEAL3, 0.692615, 0.0556174),
      PAIR(pL1M2, 0.0002, 0.0000467757), PAIR(pL1M3, 0.0002, 0.0000467757),
      PAIR(pL1N2, 0.0002, 0.0000467757), PAIR(pL1N3, 0.0002, 0.0000467757),
      PAIR(pL1O23, 0.0002, 0.0000467757), PAIR(pL1P23, 0.0002, 0.0000467757),
      PAIR(pL2M1, 0.00069, 0.000113089), PAIR(pL2M4, 0.00069, 0.000113089),
      PAIR(pL2N1, 0.00069, 0.000113089), PAIR(pL2N4, 0.00069, 0.000113089),
      PAIR(pL2O1, 0.00069, 0.000113089), PAIR(pL2O4, 0.00069, 0.000113089),
      PAIR(pL2P1, 0.00069, 0.000113089),
      PAIR(pL3M1, 0.0014135, 0.000229858), PAIR(pL3M4, 0.0014135, 0.000229858),
      PAIR(pL3M5, 0.0014135, 0.000229858), PAIR(pL3N1, 0.0014135, 0.000229858),
      PAIR(pL3N45, 0.0014135, 0.000229858), PAIR(pL3O1, 0.0014135, 0.000229858),
      PAIR(pL3O45, 0.0014135, 0.000229858), PAIR(pL3P1, 0.0014135, 0.000229858),

      PAIR(NL, 1.12, 0.0640768), PAIR(pXL, 0.023035, 0.00206569),
      PAIR(pXLmean, 0.0224, 0.00258069), PAIR(pEAL, 1.096965, 0.0616507),
      PAIR(pEALmean, 1.0976, 0.0628352), PAIR(pXLAlpha, 0.002827, 0.000325068),
      PAIR(pXLBeta, 0.006744, 0.000478021), PAIR(pXLGamma, 0.00336, 0.000240250),
      PAIR(pXLEta, 0.00069, 0.000113089), PAIR(pXLl, 0.0014135, 0.000229858),
  };
#undef PAIR
  SetWorkedExample();
  RunCalculation();
  for (const Expected& e : expected) {
    EXPECT_TRUE(SixDigits(e.name, *e.value, e.expectedValue));
    EXPECT_TRUE(SixDigits((std::string("u") + e.name).c_str(), *e.uncertainty,
                          e.expectedUncertainty));
  }
}

TEST(Calculation, NoBranchesAndNoTransitionsGiveZeroEverywhere)
{
  // The tables hold the example's data, but with both counts 0 none of it
  // may be read.
  SetWorkedExample();
  NumEC = 0;
  NumGamma = 0;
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
  for (int i = 0; i < NumEC; ++i) {
    upEC[i] = -upEC[i]; upK[i] = -upK[i];
    upL1[i] = -upL1[i]; upL2[i] = -upL2[i]; upL3[i] = -upL3[i];
  }
  for (int j = 0; j < NumGamma; ++j) {
    upGamma[j] = -upGamma[j]; uAlphaK[j] = -uAlphaK[j];
    uAlphaL1[j] = -uAlphaL1[j]; uAlphaL2[j] = -uAlphaL2[j]; uAlphaL3[j] = -uAlphaL3[j];
  }
#define TARVELIN_NEGATE(name) u##name = -u##name;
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

void RunCases(const EdgeCase* cases, size_t count, void (*run)())
{
  for (size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(cases[k].name);
    ResetQuantities();
    cases[k].setup();
    run();
    cases[k].check();
  }
}

// Fills every branch and transition of the tables: each adds 2^-8 to NK, 2^-8
// to NL1 and 2^-8 to the squared uncertainties, so a missing entry shows.
void FillAllEntries()
{
  for (int i = 0; i < MaxEntries; ++i) {
    pEC[i] = 1;  pK[i] = 0x1p-8;  upK[i] = 0x1p-4;
    pL1[i] = 0x1p-8;  upL1[i] = 0x1p-4;
    pGamma[i] = 1;  AlphaK[i] = 0x1p-8;  uAlphaK[i] = 0x1p-4;
    AlphaL1[i] = 0x1p-8;  uAlphaL1[i] = 0x1p-4;
  }
  nKL1 = 0.5;
}

void ExpectAllEntriesCounted()
{
  EXPECT_EQ(NK, 2.0);
  EXPECT_DOUBLE_EQ(uNK, std::sqrt(2.0));
  EXPECT_EQ(NL1, 3.0);  // 1 from the branches, 1 from the transitions, NK * 0.5
  EXPECT_DOUBLE_EQ(uNL1, std::sqrt(2.5));  // 2 + (sqrt(2) * 0.5)^2
}

TEST(VacancyTotals, EdgeCases)
{
  const EdgeCase cases[] = {
      {"gamma transitions only",
       [] {
         NumGamma = 1;
         pGamma[0] = 0.5;  AlphaK[0] = 0.5;  uAlphaK[0] = 0.125;
         AlphaL1[0] = 0.25;  nKL1 = 0.5;
         nKL2 = 0.25;  nKL3 = 0.125;
       },
       [] {
         EXPECT_EQ(NK, 0.25);
         EXPECT_EQ(uNK, 0.0625);
         EXPECT_EQ(NL1, 0.25);  // 0.5 * 0.25 + the transfer 0.25 * 0.5
         EXPECT_EQ(uNL1, 0.03125);
         EXPECT_EQ(NL2, 0.0625);  // transfer share only
         EXPECT_EQ(uNL2, 0.015625);
         EXPECT_EQ(NL3, 0.03125);
         EXPECT_EQ(uNL3, 0.0078125);
       }},
      {"nKL1 = 0 with unKL1 > 0",
       [] {
         NumGamma = 1;
         pGamma[0] = 1;  AlphaK[0] = 1;
         nKL1 = 0;  unKL1 = 0.25;
       },
       [] {
         EXPECT_EQ(NK, 1.0);
         EXPECT_EQ(NL1, 0.0);
         EXPECT_EQ(uNL1, 0.25);  // NK * unKL1
       }},
      {"256 branches and 256 transitions",
       [] {
         FillAllEntries();
         NumEC = MaxEntries;
         NumGamma = MaxEntries;
       },
       ExpectAllEntriesCounted},
      {"counts beyond the tables read the tables only",
       [] {
         FillAllEntries();
         NumEC = MaxEntries + 1000;
         NumGamma = 1 << 30;
       },
       ExpectAllEntriesCounted},
      {"negative counts read nothing",
       [] {
         FillAllEntries();
         NumEC = -1;
         NumGamma = -MaxEntries;
       },
       [] {
         EXPECT_EQ(NK, 0.0);
         EXPECT_EQ(uNK, 0.0);
         EXPECT_EQ(NL1, 0.0);
         EXPECT_EQ(uNL1, 0.0);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], CalcVacancies);
}

// The K-shell cases start from a given number of K vacancies.
void SetKVacancies()
{
  NK = 0.5;
  uNK = 0.25;
  OmegaK = 0.5;
  uOmegaK = 0.125;
}

TEST(KShellEmission, EdgeCases)
{
  const EdgeCase cases[] = {
      {"no K vacancies",
       [] {
         SetWorkedExample();
         NK = 0;
         uNK = 0;
       },
       [] {
#define TARVELIN_EXPECT_ZERO(name) EXPECT_EQ(name, 0.0) << #name; EXPECT_EQ(u##name, 0.0) << "u" #name;
         TARVELIN_K_SHELL(TARVELIN_EXPECT_ZERO)
#undef TARVELIN_EXPECT_ZERO
       }},
      {"all K ratios 0",
       [] {
         SetKVacancies();
       },
       [] {
         EXPECT_EQ(pKAlpha, pXK);
         EXPECT_EQ(upKAlpha, upXK);
         EXPECT_EQ(pKAlpha1, pXK);
         EXPECT_EQ(upKAlpha1, upXK);
         EXPECT_EQ(pKLL, pEAK);
         EXPECT_EQ(upKLL, upEAK);
         const double zero[] = {pKAlpha2, upKAlpha2, pKBeta, upKBeta, pKBeta1, upKBeta1,
                                pKBeta2, upKBeta2, pKLX, upKLX, pKXY, upKXY};
         for (double value : zero)
           EXPECT_EQ(value, 0.0);
       }},
      {"OmegaK = 1",
       [] {
         SetKVacancies();
         OmegaK = 1;
         u = 0.5;
         v = 0.5;
       },
       [] {
         EXPECT_EQ(pEAK, 0.0);
         EXPECT_EQ(upEAK, 0.0625);  // uOmegaK * NK
         EXPECT_EQ(pKLL, 0.0);
         EXPECT_EQ(upKLL, 0.03125);  // upEAK / D, D = 2
         EXPECT_EQ(pKLX, 0.0);
         EXPECT_EQ(upKLX, 0.015625);
         EXPECT_EQ(pKXY, 0.0);
         EXPECT_EQ(upKXY, 0.015625);
       }},
      {"u = 0.5 and v = 0.25",
       [] {
         SetWorkedExample();
         NK = 0.9;
         uNK = 0.02;
         u = 0.5;
         v = 0.25;
       },
       [] {
         EXPECT_DOUBLE_EQ(pKLL, pEAK / 1.75);
         EXPECT_DOUBLE_EQ(pKLL + pKLX + pKXY, pEAK);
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
    x = c.x;
    y = c.y;
    r = c.r;
    u = c.u;
    v = c.v;
    RunCalculation();
    for (int k = 0; k < 11; ++k) {
      const bool expectNonFinite = c.nonFinite[k] == 'X';
      const Result& value = kShell[2 * k];
      const Result& uncertainty = kShell[2 * k + 1];
      EXPECT_EQ(!std::isfinite(*value.value), expectNonFinite) << value.name;
      EXPECT_EQ(!std::isfinite(*uncertainty.value), expectNonFinite) << uncertainty.name;
    }
    // The later stages still ran and do not depend on the K split.
    EXPECT_TRUE(SixDigits("pXL", pXL, 0.023035));
    EXPECT_TRUE(SixDigits("pXLl", pXLl, 0.0014135));
  }
}

// Vacancies before Coster-Kronig transfer for the L-subshell cases.
void SetLVacancies()
{
  SetWorkedExample();
  NL1 = 0.2;    uNL1 = 0.0137102;
  NL2 = 0.325;  uNL2 = 0.0282645;
  NL3 = 0.595;  uNL3 = 0.0558479;
}

TEST(LSubshellEmission, EdgeCases)
{
  const EdgeCase cases[] = {
      {"no Coster-Kronig transfer",
       [] {
         SetLVacancies();
         f12 = f13 = f23 = 0;
         uf12 = uf13 = uf23 = 0;
       },
       [] {
         EXPECT_DOUBLE_EQ(pXL1 + pEAL1, NL1);
         EXPECT_DOUBLE_EQ(pXL2 + pEAL2, NL2);
         EXPECT_DOUBLE_EQ(pXL3 + pEAL3, NL3);
         // Each subshell depends on its own vacancies only.
         const double before[] = {pXL2, upXL2, pEAL2, upEAL2, pXL3, upXL3, pEAL3, upEAL3};
         NL1 = 0.7;
         uNL1 = 0.3;
         CalcLSubshells();
         const double after[] = {pXL2, upXL2, pEAL2, upEAL2, pXL3, upXL3, pEAL3, upEAL3};
         for (int k = 0; k < 8; ++k)
           EXPECT_EQ(after[k], before[k]) << "result " << k << " of the L2 and L3 pairs";
       }},
      {"f12 = 0 with uf12 = 0",
       [] {
         SetLVacancies();
         f12 = 0;
         uf12 = 0;
       },
       [] {
         const double before[] = {upXL2, upEAL2};
         uNL1 = 0.5;
         CalcLSubshells();
         EXPECT_EQ(upXL2, before[0]);
         EXPECT_EQ(upEAL2, before[1]);
       }},
      {"NL1 = 0 with uNL1 > 0",
       [] {
         uNL1 = 0.25;
         Omega1 = 0.5;  uOmega1 = 0.125;
         Omega2 = 0.5;
         f12 = 0.25;  f13 = 0.125;
#define TARVELIN_SET_RATIO(name) name = 0.5;
         TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
       },
       [] {
         EXPECT_EQ(pXL1, 0.0);
         EXPECT_EQ(upXL1, 0.125);  // Omega1 * uNL1
         EXPECT_EQ(pEAL1, 0.0);
         EXPECT_EQ(upEAL1, 0.03125);  // (1 - A1) * uNL1, A1 = 0.875
         const double lines[] = {pL1M2, pL1M3, pL1N2, pL1N3, pL1O23, pL1P23};
         const double uLines[] = {upL1M2, upL1M3, upL1N2, upL1N3, upL1O23, upL1P23};
         for (int k = 0; k < 6; ++k) {
           EXPECT_EQ(lines[k], 0.0) << "L1 line " << k;
           EXPECT_EQ(uLines[k], 0.0625) << "L1 line " << k;  // ratio * upXL1
         }
         EXPECT_EQ(upXL2, 0.03125);  // (Omega2 * f12) * uNL1
       }},
      {"Omega3 = 1",
       [] {
         SetLVacancies();
         NL1 = 0.5;  NL2 = 0.25;  NL3 = 0.25;
         f12 = 0.5;  f13 = 0.25;  f23 = 0.5;
         Omega3 = 1;  uOmega3 = 0.125;
       },
       [] {
         EXPECT_EQ(pXL3, 0.625);  // B3 = (0.125 + 0.25) + 0.5 * 0.5
         EXPECT_EQ(pEAL3, 0.0);
         EXPECT_EQ(upEAL3, 0.078125);  // uOmega3 * B3 alone
       }},
      {"Omega3 = 0.5",
       [] {
         SetLVacancies();
         Omega3 = 0.5;
       },
       [] {
         EXPECT_EQ(upEAL3, upXL3);
         EXPECT_EQ(pEAL3, pXL3);
       }},
      {"ratio 0 with an uncertainty",
       [] {
         SetLVacancies();
         rL2O4 = 0;
         urL2O4 = 0.25;
       },
       [] {
         EXPECT_EQ(pL2O4, 0.0);
         EXPECT_EQ(upL2O4, 0.25 * pXL2);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], CalcLSubshells);
}

void RunLStages()
{
  CalcLSubshells();
  CalcLTotals();
}

TEST(LShellTotals, EdgeCases)
{
  const EdgeCase cases[] = {
      {"groups of one line",
       SetLVacancies,
       [] {
         EXPECT_EQ(pXLEta, pL2M1);
         EXPECT_EQ(upXLEta, upL2M1);
         EXPECT_EQ(pXLl, pL3M1);
         EXPECT_EQ(upXLl, upL3M1);
       }},
      {"all line ratios 0",
       SetLVacancies,
       [] {
         const double before[] = {pXL, upXL};
#define TARVELIN_SET_RATIO(name) name = 0; u##name = 0;
         TARVELIN_SHELL_TABLE3(TARVELIN_SET_RATIO)
         TARVELIN_SHELL_TABLE4(TARVELIN_SET_RATIO)
         TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
         RunLStages();
         const double groups[] = {pXLAlpha, upXLAlpha, pXLBeta, upXLBeta, pXLGamma,
                                  upXLGamma, pXLEta, upXLEta, pXLl, upXLl};
         for (int k = 0; k < 10; ++k)
           EXPECT_EQ(groups[k], 0.0) << "group pair entry " << k;
         EXPECT_EQ(pXL, before[0]);
         EXPECT_EQ(upXL, before[1]);
       }},
      {"ratios adding up to 1 in each subshell",
       [] {
         SetLVacancies();
         rL1M2 = 0.25;  rL1M3 = 0.25;  rL1N2 = 0.125;
         rL1N3 = 0.125;  rL1O23 = 0.125;  rL1P23 = 0.125;
         rL2M1 = 0.25;  rL2M4 = 0.125;  rL2N1 = 0.125;  rL2N4 = 0.125;
         rL2O1 = 0.125;  rL2O4 = 0.125;  rL2P1 = 0.125;
#define TARVELIN_SET_RATIO(name) name = 0.125;
         TARVELIN_SHELL_TABLE5(TARVELIN_SET_RATIO)
#undef TARVELIN_SET_RATIO
       },
       [] {
         const double lines = pXLAlpha + pXLBeta + pXLGamma + pXLEta + pXLl + pL1P23 + pL2P1 +
                              pL3P1;
         EXPECT_NEAR(lines, pXL, 1e-15 * pXL);
       }},
      {"OmegaL = 0",
       [] {
         SetLVacancies();
         OmegaL = 0;
       },
       [] {
         EXPECT_EQ(pXLmean, 0.0);
         EXPECT_EQ(upXLmean, uOmegaL * NL);
         EXPECT_EQ(pEALmean, NL);
       }},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], RunLStages);
}

TEST(LShellTotals, LineGroupsTakeTheirMembers)
{
  // Each line probability and uncertainty is its own power of two, so every
  // sum below is exact in any order and a wrong or missing member shows.
  double* const lines[][2] = {
      {&pL1M2, &upL1M2}, {&pL1M3, &upL1M3}, {&pL1N2, &upL1N2}, {&pL1N3, &upL1N3},
      {&pL1O23, &upL1O23}, {&pL1P23, &upL1P23}, {&pL2M1, &upL2M1}, {&pL2M4, &upL2M4},
      {&pL2N1, &upL2N1}, {&pL2N4, &upL2N4}, {&pL2O1, &upL2O1}, {&pL2O4, &upL2O4},
      {&pL2P1, &upL2P1}, {&pL3M1, &upL3M1}, {&pL3M4, &upL3M4}, {&pL3M5, &upL3M5},
      {&pL3N1, &upL3N1}, {&pL3N45, &upL3N45}, {&pL3O1, &upL3O1}, {&pL3O45, &upL3O45},
      {&pL3P1, &upL3P1}};
  ResetQuantities();
  double power = 1.0;
  for (auto& line : lines) {
    *line[0] = power;
    *line[1] = power;
    power = power / 2;
  }
  CalcLTotals();

  struct Group {
    const char* name;
    const double* value;
    const double* uncertainty;
    std::vector<const double*> members;  // the line probabilities
    std::vector<const double*> uMembers;
  };
  const Group groups[] = {
      {"pXLAlpha", &pXLAlpha, &upXLAlpha, {&pL3M5, &pL3M4}, {&upL3M5, &upL3M4}},
      {"pXLBeta", &pXLBeta, &upXLBeta,
       {&pL2M4, &pL3N45, &pL1M3, &pL1M2, &pL3O45, &pL3N1, &pL3O1},
       {&upL2M4, &upL3N45, &upL1M3, &upL1M2, &upL3O45, &upL3N1, &upL3O1}},
      {"pXLGamma", &pXLGamma, &upXLGamma,
       {&pL2N4, &pL1N2, &pL1N3, &pL1O23, &pL2N1, &pL2O4, &pL2O1},
       {&upL2N4, &upL1N2, &upL1N3, &upL1O23, &upL2N1, &upL2O4, &upL2O1}},
      {"pXLEta", &pXLEta, &upXLEta, {&pL2M1}, {&upL2M1}},
      {"pXLl", &pXLl, &upXLl, {&pL3M1}, {&upL3M1}},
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
  NumEC = 3;
  const double ec[3] = {0.61, 0.27, 0.12}, k[3] = {0.883, 0.871, 0.79}, l1[3] = {0.09, 0.1, 0.16};
  for (int i = 0; i < 3; ++i) {
    pEC[i] = ec[i];  upEC[i] = 0.013 * (i + 1);
    pK[i] = k[i];    upK[i] = 0.004;
    pL1[i] = l1[i];  upL1[i] = 0.003;
    pL2[i] = 0.0071 * (i + 1);  upL2[i] = 0.0009;
    pL3[i] = 0.0033 * (i + 2);  upL3[i] = 0.0007;
  }
  NumGamma = 2;
  pGamma[1] = 0.173;  upGamma[1] = 0.0031;
  AlphaK[1] = 1.37;   uAlphaK[1] = 0.041;
  AlphaL1[1] = 0.19;  AlphaL2[1] = 0.023;  AlphaL3[1] = 0.017;
  OmegaK = 0.8473;  x = 0.2093;  y = 0.5103;  r = 0.0127;  u = 0.2897;  v = 0.0211;
  Omega1 = 0.114;  Omega2 = 0.345;  Omega3 = 0.339;
  f12 = 0.042;  f13 = 0.311;  f23 = 0.152;
  OmegaL = 0.337;
}

TEST(Calculation, ConsistencyIdentities)
{
  struct Identity {
    const char* name;
    double (*lhs)();
    double (*rhs)();
  };
  const Identity identities[] = {
      {"pXK + pEAK = NK", [] { return pXK + pEAK; }, [] { return NK; }},
      {"pKAlpha + pKBeta = pXK", [] { return pKAlpha + pKBeta; }, [] { return pXK; }},
      {"pKAlpha1 + pKAlpha2 = pKAlpha", [] { return pKAlpha1 + pKAlpha2; }, [] { return pKAlpha; }},
      {"pKBeta1 + pKBeta2 = pKBeta", [] { return pKBeta1 + pKBeta2; }, [] { return pKBeta; }},
      {"pKLL + pKLX + pKXY = pEAK", [] { return pKLL + pKLX + pKXY; }, [] { return pEAK; }},
      // Coster-Kronig transfer moves vacancies between subshells, none is lost.
      {"pXL + pEAL = NL", [] { return pXL + pEAL; }, [] { return NL; }},
      {"pXLmean + pEALmean = NL", [] { return pXLmean + pEALmean; }, [] { return NL; }},
      {"pXL = pXL1 + pXL2 + pXL3", [] { return pXL; }, [] { return pXL1 + pXL2 + pXL3; }},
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
    void (*run)();
    const double* result;
    double expected;
  };
  const Case cases[] = {
      // 1 + 2^-53 rounds back to 1 each time; the small terms first add up to 2^-52.
      {"NK accumulated from the left",
       [] {
         NumEC = 3;
         pEC[0] = pEC[1] = pEC[2] = 1;
         pK[0] = 1;  pK[1] = 0x1p-53;  pK[2] = 0x1p-53;
       },
       CalcVacancies, &NK, 1.0},
      // Transitions first would give 1.
      {"branches before transitions",
       [] {
         NumEC = 2;
         pEC[0] = pEC[1] = 1;
         pK[0] = pK[1] = 0x1p-53;
         NumGamma = 1;
         pGamma[0] = 1;  AlphaK[0] = 1;
       },
       CalcVacancies, &NK, 1.0 + 0x1p-52},
      // The transfer share first would give 1.
      {"K-to-L transfer added last",
       [] {
         NumEC = 1;
         pEC[0] = 1;  pK[0] = 1;  pL1[0] = 0x1p-53;
         NumGamma = 1;
         pGamma[0] = 1;  AlphaL1[0] = 0x1p-53;
         nKL1 = 1;
       },
       CalcVacancies, &NL1, 1.0 + 0x1p-52},
      // NL1 + (NL2 + NL3) would give 1 + 2^-52.
      {"NL summed from the left",
       [] {
         NL1 = 1;
         NL2 = NL3 = 0x1p-53;
       },
       CalcLTotals, &NL, 1.0},
      // (u + 1) + v gives D = 1 + 2^-51 and so pKLL = 1 / D as below;
      // u + (1 + v) and (u + v) + 1 both give D = 1 + 2^-52.
      {"D = (u + 1) + v",
       [] {
         NK = 1;  OmegaK = 0;
         u = 0x3p-54;  v = 0x1p-53;
       },
       CalcKShell, &pKLL, 0x1.ffffffffffffcp-1},
      // Each divisor below is 1.2 and every other term is 0. Dividing twice
      // by 1.2 gives 0x1.1c71c71c71c73p-6; once by 1.2 * 1.2 gives ...72p-6.
      {"(pEAK * uu) / D / D",
       [] {
         NK = 1;  OmegaK = 0.5;
         u = 0.2;  uu = 0.05;
       },
       CalcKShell, &upKLL, 0x1.1c71c71c71c73p-6},
      {"(pXK * ux) / Dx / Dx",
       [] {
         NK = 0.5;  OmegaK = 1;
         x = 0.2;  ux = 0.05;
       },
       CalcKShell, &upKAlpha, 0x1.1c71c71c71c73p-6},
      {"(pKAlpha * uy) / Dy / Dy",
       [] {
         NK = 0.5;  OmegaK = 1;
         y = 0.2;  uy = 0.05;
       },
       CalcKShell, &upKAlpha1, 0x1.1c71c71c71c73p-6},
      {"(pKBeta * ur) / Dr / Dr",
       [] {
         NK = 0.5;  OmegaK = 1;
         x = 1;  // pKAlpha = pKBeta = 0.25
         r = 0.2;  ur = 0.05;
       },
       CalcKShell, &upKBeta1, 0x1.1c71c71c71c73p-7},
      // 9 + 2^-50 ties and rounds back to 9 for each small square; the six
      // small squares added first would give 9 + 3 * 2^-49 and a root of
      // 3 + 2^-50.
      // Omega1 + (f12 + f13) would give A1 = 1 + 2^-52 and pEAL1 = -2^-52.
      {"A1 = (Omega1 + f12) + f13",
       [] {
         NL1 = 1;
         Omega1 = 1;
         f12 = f13 = 0x1p-53;
       },
       CalcLSubshells, &pEAL1, 0.0},
      // With Omega3 = 1, pXL3 is B3 = ((1 + 2^-53) + 2^-53); adding the two
      // small shares first would give 1 + 2^-52.
      {"B3 = ((f13 * NL1) + NL3) + (f23 * B2)",
       [] {
         NL1 = 1;  f13 = 1;
         NL2 = NL3 = 0x1p-53;
         f23 = 1;
         Omega3 = 1;
       },
       CalcLSubshells, &pXL3, 1.0},
      // Each small member is half an ulp of 1 and ties back to it; the
      // small ones added first would give 1 + 3 * 2^-52.
      {"group members summed in the listed order",
       [] {
         pL2M4 = 1;
         pL3N45 = pL1M3 = pL1M2 = pL3O45 = pL3N1 = pL3O1 = 0x1p-53;
       },
       CalcLTotals, &pXLBeta, 1.0},
      {"quadrature sum in the listed order",
       [] {
         upL2M4 = 3;
         upL3N45 = upL1M3 = upL1M2 = upL3O45 = upL3N1 = upL3O1 = 0x1p-25;
       },
       CalcLTotals, &upXLBeta, 3.0},
  };
  for (const Case& c : cases) {
    ResetQuantities();
    c.setup();
    c.run();
    EXPECT_EQ(*c.result, c.expected) << c.name;
  }
}

}  // namespace
