// The four calculation stages against a line-by-line copy of their
// formulas: every formula written out once more below, term by term in the
// documented order, on its own copy of the quantities. The doubles must
// agree bit for bit: the same operations in the same order give the same
// double, so this guards the order of operations across refactorings of the
// stages (any regrouping, reordering or fused step shows up here). It is no
// check of the formulas themselves: a formula that is wrong in the same way
// in both places passes. The published values and the hand-computed cases of
// calculation_test.cpp are the checks of what the formulas give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core.h"
#include "quantities.h"
#include "texts.h"

namespace {

using testsupport::Bits;
using testsupport::Hex;

namespace ref {

// The reference's own quantities, plain variables named as the members of
// the production struct so that the formulas below read like their tables.
// Every name the formulas use is declared here, and the production side
// lives in a struct, so the two copies cannot share a variable.
int NumEC, NumGamma;
#define REF_TABLE(name) double name[kMaxEntries], u##name[kMaxEntries];
#define REF_PAIR(name) double name, u##name;
TARVELIN_TABLES(REF_TABLE)
TARVELIN_PAIRS(REF_PAIR)
#undef REF_TABLE
#undef REF_PAIR

// One step of a quadrature sum: variable := t * t + variable.
void Sq(double& variable, double t) { variable = t * t + variable; }

void Vacancies()
{
  NK = 0;
  for (int i = 0; i < NumEC; ++i)
    NK = pEC[i] * pK[i] + NK;
  for (int j = 0; j < NumGamma; ++j)
    NK = pGamma[j] * AlphaK[j] + NK;

  NL1 = 0;
  for (int i = 0; i < NumEC; ++i)
    NL1 = pEC[i] * pL1[i] + NL1;
  for (int j = 0; j < NumGamma; ++j)
    NL1 = pGamma[j] * AlphaL1[j] + NL1;
  NL1 = NK * nKL1 + NL1;

  NL2 = 0;
  for (int i = 0; i < NumEC; ++i)
    NL2 = pEC[i] * pL2[i] + NL2;
  for (int j = 0; j < NumGamma; ++j)
    NL2 = pGamma[j] * AlphaL2[j] + NL2;
  NL2 = NK * nKL2 + NL2;

  NL3 = 0;
  for (int i = 0; i < NumEC; ++i)
    NL3 = pEC[i] * pL3[i] + NL3;
  for (int j = 0; j < NumGamma; ++j)
    NL3 = pGamma[j] * AlphaL3[j] + NL3;
  NL3 = NK * nKL3 + NL3;

  uNK = 0;
  for (int i = 0; i < NumEC; ++i) {
    Sq(uNK, upEC[i] * pK[i]);
    Sq(uNK, pEC[i] * upK[i]);
  }
  for (int j = 0; j < NumGamma; ++j) {
    Sq(uNK, upGamma[j] * AlphaK[j]);
    Sq(uNK, pGamma[j] * uAlphaK[j]);
  }
  uNK = std::sqrt(uNK);

  uNL1 = 0;
  for (int i = 0; i < NumEC; ++i) {
    Sq(uNL1, upEC[i] * pL1[i]);
    Sq(uNL1, pEC[i] * upL1[i]);
  }
  for (int j = 0; j < NumGamma; ++j) {
    Sq(uNL1, upGamma[j] * AlphaL1[j]);
    Sq(uNL1, pGamma[j] * uAlphaL1[j]);
  }
  Sq(uNL1, uNK * nKL1);
  Sq(uNL1, NK * unKL1);
  uNL1 = std::sqrt(uNL1);

  uNL2 = 0;
  for (int i = 0; i < NumEC; ++i) {
    Sq(uNL2, upEC[i] * pL2[i]);
    Sq(uNL2, pEC[i] * upL2[i]);
  }
  for (int j = 0; j < NumGamma; ++j) {
    Sq(uNL2, upGamma[j] * AlphaL2[j]);
    Sq(uNL2, pGamma[j] * uAlphaL2[j]);
  }
  Sq(uNL2, uNK * nKL2);
  Sq(uNL2, NK * unKL2);
  uNL2 = std::sqrt(uNL2);

  uNL3 = 0;
  for (int i = 0; i < NumEC; ++i) {
    Sq(uNL3, upEC[i] * pL3[i]);
    Sq(uNL3, pEC[i] * upL3[i]);
  }
  for (int j = 0; j < NumGamma; ++j) {
    Sq(uNL3, upGamma[j] * AlphaL3[j]);
    Sq(uNL3, pGamma[j] * uAlphaL3[j]);
  }
  Sq(uNL3, uNK * nKL3);
  Sq(uNL3, NK * unKL3);
  uNL3 = std::sqrt(uNL3);
}

void KShell()
{
  double D = (u + 1) + v;
  double Dx = x + 1;
  double Dy = y + 1;
  double Dr = r + 1;

  pXK = OmegaK * NK;
  upXK = 0;
  Sq(upXK, uOmegaK * NK);
  Sq(upXK, OmegaK * uNK);
  upXK = std::sqrt(upXK);
  pEAK = (1 - OmegaK) * NK;
  upEAK = 0;
  Sq(upEAK, uOmegaK * NK);
  Sq(upEAK, (1 - OmegaK) * uNK);
  upEAK = std::sqrt(upEAK);
  pKLL = pEAK / D;
  upKLL = 0;
  Sq(upKLL, upEAK / D);
  Sq(upKLL, (pEAK * uu) / D / D);
  Sq(upKLL, (pEAK * uv) / D / D);
  upKLL = std::sqrt(upKLL);
  pKLX = u * pKLL;
  upKLX = 0;
  Sq(upKLX, uu * pKLL);
  Sq(upKLX, u * upKLL);
  upKLX = std::sqrt(upKLX);
  pKXY = v * pKLL;
  upKXY = 0;
  Sq(upKXY, uv * pKLL);
  Sq(upKXY, v * upKLL);
  upKXY = std::sqrt(upKXY);
  pKAlpha = pXK / Dx;
  upKAlpha = 0;
  Sq(upKAlpha, upXK / Dx);
  Sq(upKAlpha, (pXK * ux) / Dx / Dx);
  upKAlpha = std::sqrt(upKAlpha);
  pKAlpha1 = pKAlpha / Dy;
  upKAlpha1 = 0;
  Sq(upKAlpha1, upKAlpha / Dy);
  Sq(upKAlpha1, (pKAlpha * uy) / Dy / Dy);
  upKAlpha1 = std::sqrt(upKAlpha1);
  pKAlpha2 = pKAlpha1 * y;
  upKAlpha2 = 0;
  Sq(upKAlpha2, upKAlpha1 * y);
  Sq(upKAlpha2, pKAlpha1 * uy);
  upKAlpha2 = std::sqrt(upKAlpha2);
  pKBeta = pKAlpha * x;
  upKBeta = 0;
  Sq(upKBeta, upKAlpha * x);
  Sq(upKBeta, pKAlpha * ux);
  upKBeta = std::sqrt(upKBeta);
  pKBeta1 = pKBeta / Dr;
  upKBeta1 = 0;
  Sq(upKBeta1, upKBeta / Dr);
  Sq(upKBeta1, (pKBeta * ur) / Dr / Dr);
  upKBeta1 = std::sqrt(upKBeta1);
  pKBeta2 = pKBeta1 * r;
  upKBeta2 = 0;
  Sq(upKBeta2, upKBeta1 * r);
  Sq(upKBeta2, pKBeta1 * ur);
  upKBeta2 = std::sqrt(upKBeta2);
}

void Line(double rr, double urr, double X, double uX, double& p, double& up)
{
  p = rr * X;
  up = 0;
  Sq(up, urr * X);
  Sq(up, rr * uX);
  up = std::sqrt(up);
}

void LSubshells()
{
  double B2 = (f12 * NL1) + NL2;
  double B3 = ((f13 * NL1) + NL3) + (f23 * B2);
  double A1 = (Omega1 + f12) + f13;
  double C2 = Omega2 + f23;

  pXL1 = Omega1 * NL1;
  upXL1 = 0;
  Sq(upXL1, uOmega1 * NL1);
  Sq(upXL1, Omega1 * uNL1);
  upXL1 = std::sqrt(upXL1);

  pEAL1 = (1 - A1) * NL1;
  double W = std::sqrt((uOmega1 * uOmega1 + uf12 * uf12) + uf13 * uf13);
  upEAL1 = 0;
  Sq(upEAL1, W * NL1);
  Sq(upEAL1, (1 - A1) * uNL1);
  upEAL1 = std::sqrt(upEAL1);

  Line(rL1M2, urL1M2, pXL1, upXL1, pL1M2, upL1M2);
  Line(rL1M3, urL1M3, pXL1, upXL1, pL1M3, upL1M3);
  Line(rL1N2, urL1N2, pXL1, upXL1, pL1N2, upL1N2);
  Line(rL1N3, urL1N3, pXL1, upXL1, pL1N3, upL1N3);
  Line(rL1O23, urL1O23, pXL1, upXL1, pL1O23, upL1O23);
  Line(rL1P23, urL1P23, pXL1, upXL1, pL1P23, upL1P23);

  pXL2 = Omega2 * B2;
  upXL2 = 0;
  Sq(upXL2, uOmega2 * B2);
  Sq(upXL2, Omega2 * uNL2);
  Sq(upXL2, (Omega2 * uf12) * NL1);
  Sq(upXL2, (Omega2 * f12) * uNL1);
  upXL2 = std::sqrt(upXL2);

  pEAL2 = (1 - C2) * B2;
  upEAL2 = 0;
  Sq(upEAL2, uOmega2 * B2);
  Sq(upEAL2, (1 - C2) * uNL2);
  Sq(upEAL2, uf23 * B2);
  Sq(upEAL2, ((1 - C2) * f12) * uNL1);
  Sq(upEAL2, (uf12 * NL1) * (1 - C2));
  upEAL2 = std::sqrt(upEAL2);

  Line(rL2M1, urL2M1, pXL2, upXL2, pL2M1, upL2M1);
  Line(rL2M4, urL2M4, pXL2, upXL2, pL2M4, upL2M4);
  Line(rL2N1, urL2N1, pXL2, upXL2, pL2N1, upL2N1);
  Line(rL2N4, urL2N4, pXL2, upXL2, pL2N4, upL2N4);
  Line(rL2O1, urL2O1, pXL2, upXL2, pL2O1, upL2O1);
  Line(rL2O4, urL2O4, pXL2, upXL2, pL2O4, upL2O4);
  Line(rL2P1, urL2P1, pXL2, upXL2, pL2P1, upL2P1);

  pXL3 = Omega3 * B3;
  upXL3 = 0;
  Sq(upXL3, uOmega3 * B3);
  Sq(upXL3, Omega3 * uNL3);
  Sq(upXL3, (Omega3 * uf13) * NL1);
  Sq(upXL3, (((f23 * f12) + f13) * Omega3) * uNL1);
  Sq(upXL3, (Omega3 * uf23) * B2);
  Sq(upXL3, (Omega3 * f23) * uNL2);
  Sq(upXL3, ((Omega3 * f23) * uf12) * NL1);
  upXL3 = std::sqrt(upXL3);

  pEAL3 = (1 - Omega3) * B3;
  upEAL3 = 0;
  Sq(upEAL3, uOmega3 * B3);
  Sq(upEAL3, (1 - Omega3) * uNL3);
  Sq(upEAL3, ((1 - Omega3) * uf13) * NL1);
  Sq(upEAL3, (((f23 * f12) + f13) * (1 - Omega3)) * uNL1);
  Sq(upEAL3, ((1 - Omega3) * uf23) * B2);
  Sq(upEAL3, ((1 - Omega3) * f23) * uNL2);
  Sq(upEAL3, (((1 - Omega3) * f23) * uf12) * NL1);
  upEAL3 = std::sqrt(upEAL3);

  Line(rL3M1, urL3M1, pXL3, upXL3, pL3M1, upL3M1);
  Line(rL3M4, urL3M4, pXL3, upXL3, pL3M4, upL3M4);
  Line(rL3M5, urL3M5, pXL3, upXL3, pL3M5, upL3M5);
  Line(rL3N1, urL3N1, pXL3, upXL3, pL3N1, upL3N1);
  Line(rL3N45, urL3N45, pXL3, upXL3, pL3N45, upL3N45);
  Line(rL3O1, urL3O1, pXL3, upXL3, pL3O1, upL3O1);
  Line(rL3O45, urL3O45, pXL3, upXL3, pL3O45, upL3O45);
  Line(rL3P1, urL3P1, pXL3, upXL3, pL3P1, upL3P1);
}

// A line group: from 0, its members added one at a time in order.
void Group(double& p, double& up, std::initializer_list<const double*> members,
           std::initializer_list<const double*> uMembers)
{
  p = 0;
  for (const double* m : members)
    p = p + *m;
  up = 0;
  for (const double* m : uMembers)
    Sq(up, *m);
  up = std::sqrt(up);
}

void LTotals()
{
  NL = (NL1 + NL2) + NL3;
  uNL = 0;
  Sq(uNL, uNL1);
  Sq(uNL, uNL2);
  Sq(uNL, uNL3);
  uNL = std::sqrt(uNL);
  pXL = (pXL1 + pXL2) + pXL3;
  upXL = 0;
  Sq(upXL, upXL1);
  Sq(upXL, upXL2);
  Sq(upXL, upXL3);
  upXL = std::sqrt(upXL);
  pXLmean = OmegaL * NL;
  upXLmean = 0;
  Sq(upXLmean, uOmegaL * NL);
  Sq(upXLmean, OmegaL * uNL);
  upXLmean = std::sqrt(upXLmean);
  pEAL = (pEAL1 + pEAL2) + pEAL3;
  upEAL = 0;
  Sq(upEAL, upEAL1);
  Sq(upEAL, upEAL2);
  Sq(upEAL, upEAL3);
  upEAL = std::sqrt(upEAL);
  pEALmean = (1 - OmegaL) * NL;
  upEALmean = 0;
  Sq(upEALmean, uOmegaL * NL);
  Sq(upEALmean, (1 - OmegaL) * uNL);
  upEALmean = std::sqrt(upEALmean);

  Group(pXLAlpha, upXLAlpha, {&pL3M5, &pL3M4}, {&upL3M5, &upL3M4});
  Group(pXLBeta, upXLBeta, {&pL2M4, &pL3N45, &pL1M3, &pL1M2, &pL3O45, &pL3N1, &pL3O1},
        {&upL2M4, &upL3N45, &upL1M3, &upL1M2, &upL3O45, &upL3N1, &upL3O1});
  Group(pXLGamma, upXLGamma, {&pL2N4, &pL1N2, &pL1N3, &pL1O23, &pL2N1, &pL2O4, &pL2O1},
        {&upL2N4, &upL1N2, &upL1N3, &upL1O23, &upL2N1, &upL2O4, &upL2O1});
  Group(pXLEta, upXLEta, {&pL2M1}, {&upL2M1});
  Group(pXLl, upXLl, {&pL3M1}, {&upL3M1});
}

}  // namespace ref

// The production side: one struct for all cases (it is some 50 KB), reset
// to its value-initialised state before each.
Quantities q{};

// Inputs drawn to reach the corners as well as the ordinary: exact zeros of
// both signs, negatives, -1 (a zero divisor in the K stage), values whose
// squares underflow or overflow, and ordinary data-file magnitudes.
double Draw(std::mt19937_64& rng)
{
  auto unit = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  switch (rng() % 16) {
    case 0:
      return 0.0;
    case 1:
      return -0.0;
    case 2:
      return -1.0;
    case 3:
      return 1.0;
    case 4:
      return -unit();
    case 5:
      return std::ldexp(unit(), static_cast<int>(rng() % 2000) - 1000);
    case 6:
      return -std::ldexp(unit(), static_cast<int>(rng() % 2000) - 1000);
    case 7:
      return unit() * 1000.0;
    default:
      return unit();
  }
}

int DrawCount(std::mt19937_64& rng)
{
  switch (rng() % 5) {
    case 0:
      return 0;
    case 1:
      return kMaxEntries;
    default:
      return static_cast<int>(rng() % (kMaxEntries + 1));
  }
}

// Random inputs into both copies: the tables (all 256 rows, so rows beyond
// the counts hold data that must not count) and every atomic quantity.
void DrawInputs(std::mt19937_64& rng)
{
  q = Quantities{};
  ref::NumEC = q.NumEC = DrawCount(rng);
  ref::NumGamma = q.NumGamma = DrawCount(rng);
#define DRAW_TABLE(name)                        \
  for (int k = 0; k < kMaxEntries; ++k) {       \
    ref::name[k] = q.name[k] = Draw(rng);       \
    ref::u##name[k] = q.u##name[k] = Draw(rng); \
  }
  TARVELIN_TABLES(DRAW_TABLE)
#undef DRAW_TABLE
#define DRAW_PAIR(name)           \
  ref::name = q.name = Draw(rng); \
  ref::u##name = q.u##name = Draw(rng);
  TARVELIN_SHELL_TABLE1(DRAW_PAIR)
  TARVELIN_SHELL_TABLE2(DRAW_PAIR)
  TARVELIN_SHELL_TABLE3(DRAW_PAIR)
  TARVELIN_SHELL_TABLE4(DRAW_PAIR)
  TARVELIN_SHELL_TABLE5(DRAW_PAIR)
#undef DRAW_PAIR
  // Results start at zero in both, as at program start.
#define ZERO_PAIR(name) \
  ref::name = 0;        \
  ref::u##name = 0;
  TARVELIN_VACANCIES(ZERO_PAIR)
  TARVELIN_K_SHELL(ZERO_PAIR)
  TARVELIN_L_SUBSHELLS(ZERO_PAIR)
  TARVELIN_L_TOTALS(ZERO_PAIR)
#undef ZERO_PAIR
}

// Every quantity of both copies, inputs included (no stage may write one).
std::string Differences()
{
  std::string diff;
  auto check = [&diff](const char* name, double got, double want) {
    if (Bits(got) != Bits(want) && diff.size() < 2000)
      diff += std::string(" ") + name + ": " + Hex(got) + " vs reference " + Hex(want) + "\n";
  };
#define CHECK_PAIR(name)           \
  check(#name, q.name, ref::name); \
  check("u" #name, q.u##name, ref::u##name);
  TARVELIN_PAIRS(CHECK_PAIR)
#undef CHECK_PAIR
  return diff;
}

TEST(CalculationOrder, MatchesTheCopiedFormulasBitForBit)
{
  std::mt19937_64 rng(20261216);
  const int kCases = 300;
  for (int c = 0; c < kCases; ++c) {
    DrawInputs(rng);
    ref::Vacancies();
    ref::KShell();
    ref::LSubshells();
    ref::LTotals();
    CalcVacancies(q);
    CalcKShell(q);
    CalcLSubshells(q);
    CalcLTotals(q);
    std::string diff = Differences();
    EXPECT_EQ(diff, "") << "case " << c << " (NumEC " << q.NumEC << ", NumGamma " << q.NumGamma
                        << ")";
  }
}

// Each stage alone on random intermediate inputs: a fault in an early stage
// must not hide one in a later stage, and a later stage must read only the
// stored results of the earlier ones.
TEST(CalculationOrder, EachStageAloneMatchesOnRandomIntermediates)
{
  std::mt19937_64 rng(7);
  for (int c = 0; c < 200; ++c) {
    DrawInputs(rng);
#define DRAW_PAIR(name)           \
  ref::name = q.name = Draw(rng); \
  ref::u##name = q.u##name = Draw(rng);
    TARVELIN_VACANCIES(DRAW_PAIR)
    TARVELIN_K_SHELL(DRAW_PAIR)
    TARVELIN_L_SUBSHELLS(DRAW_PAIR)
#undef DRAW_PAIR
    switch (c % 3) {
      case 0:
        ref::KShell();
        CalcKShell(q);
        break;
      case 1:
        ref::LSubshells();
        CalcLSubshells(q);
        break;
      default:
        ref::LTotals();
        CalcLTotals(q);
        break;
    }
    EXPECT_EQ(Differences(), "") << "case " << c << ", stage " << c % 3;
  }
}

}  // namespace
