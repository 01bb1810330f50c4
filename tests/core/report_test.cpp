// WriteReport on its own: every labelled line shows its own quantity with
// its own uncertainty, the echo shows every branch and transition in order,
// and the header names the files, the nuclide and Z.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core.h"
#include "cvt.h"
#include "quantities.h"

namespace {

// The quantities every report below is written from: one static struct (it
// is some 50 KB), reset before each case.
Quantities q{};

// The report of q, its header naming the two files as given.
std::string Report(const char* shellDataFile = "TARVELIN.101",
                   const char* nuclideDataFile = "nuclide.dat")
{
  char buffer[kLineSize];
  FILE* stream = std::tmpfile();
  if (stream == nullptr)
    return "(no temporary file)";
  WriteReport(q, stream, buffer, shellDataFile, nuclideDataFile);
  std::string text;
  std::rewind(stream);
  int ch;
  while ((ch = std::fgetc(stream)) != EOF)
    text.push_back(static_cast<char>(ch));
  std::fclose(stream);
  return text;
}

std::string Concise(double value, double uncertainty)
{
  char text[kLineSize];
  Cvt_ValUncT(value, uncertainty, text, 0);
  return text;
}

struct Row {
  const char* label;  // up to and with the colon
  const double* value;
  const double* uncertainty;
};

#define ROW(label, name)       \
  {                            \
    label, &q.name, &q.u##name \
  }

// Each label with the quantity it must show.
const Row kRows[] = {
    ROW("OmegaK ..............................:", OmegaK),
    ROW("x=p(KBeta)/p(KAlpha) ................:", x),
    ROW("y=p(KAlpha2)/p(KAlpha1) .............:", y),
    ROW("r=p(K'Beta2)/p(K'Beta1) .............:", r),
    ROW("u=p(KLX)/p(KLL) .....................:", u),
    ROW("v=p(KXY)/p(KLL) .....................:", v),
    ROW("<OmegaL> ............................:", OmegaL),
    ROW("nKL .................................:", nKL),
    ROW("nKL1 ................................:", nKL1),
    ROW("nKL2 ................................:", nKL2),
    ROW("nKL3 ................................:", nKL3),
    ROW("Omega1 ..............................:", Omega1),
    ROW("Omega2 ..............................:", Omega2),
    ROW("Omega3 ..............................:", Omega3),
    ROW("f12 .................................:", f12),
    ROW("f13 .................................:", f13),
    ROW("f23 .................................:", f23),
    ROW("p(L1-M2)/p(L1-total) ................:", rL1M2),
    ROW("p(L1-M3)/p(L1-total) ................:", rL1M3),
    ROW("p(L1-N2)/p(L1-total) ................:", rL1N2),
    ROW("p(L1-N3)/p(L1-total) ................:", rL1N3),
    ROW("p(L1-O2,3)/p(L1-total) ..............:", rL1O23),
    ROW("p(L1-P2,3)/p(L1-total) ..............:", rL1P23),
    ROW("p(L2-M1)/p(L2-total) ................:", rL2M1),
    ROW("p(L2-M4)/p(L2-total) ................:", rL2M4),
    ROW("p(L2-N1)/p(L2-total) ................:", rL2N1),
    ROW("p(L2-N4)/p(L2-total) ................:", rL2N4),
    ROW("p(L2-O1)/p(L2-total) ................:", rL2O1),
    ROW("p(L2-O4)/p(L2-total) ................:", rL2O4),
    ROW("p(L2-P1)/p(L2-total) ................:", rL2P1),
    ROW("p(L3-M1)/p(L3-total) ................:", rL3M1),
    ROW("p(L3-M4)/p(L3-total) ................:", rL3M4),
    ROW("p(L3-M5)/p(L3-total) ................:", rL3M5),
    ROW("p(L3-N1)/p(L3-total) ................:", rL3N1),
    ROW("p(L3-N4,5)/p(L3-total) ..............:", rL3N45),
    ROW("p(L3-O1)/p(L3-total) ................:", rL3O1),
    ROW("p(L3-O4,5)/p(L3-total) ..............:", rL3O45),
    ROW("p(L3-P1)/p(L3-total) ................:", rL3P1),
    ROW("N(K) ................................:", NK),
    ROW("p(eaK) ..............................:", pEAK),
    ROW("p(KLL) ..............................:", pKLL),
    ROW("p(KLX) ..............................:", pKLX),
    ROW("p(KXY) ..............................:", pKXY),
    ROW("p(XK) ...............................:", pXK),
    ROW("p(KAlpha2) ..........................:", pKAlpha2),
    ROW("p(KAlpha1) ..........................:", pKAlpha1),
    ROW("p(KAlpha) ...........................:", pKAlpha),
    ROW("p(K'Beta1) ..........................:", pKBeta1),
    ROW("p(K'Beta2) ..........................:", pKBeta2),
    ROW("p(KBeta) ............................:", pKBeta),
    ROW("N(L) ................................:", NL),
    ROW("N(L1) ...............................:", NL1),
    ROW("N(L2) ...............................:", NL2),
    ROW("N(L3) ...............................:", NL3),
    ROW("p(eaL) ..............................:", pEAL),
    ROW("p(eaL)=N(L)*(1-<OmegaL>) ............:", pEALmean),
    ROW("p(eaL1) .............................:", pEAL1),
    ROW("p(eaL2) .............................:", pEAL2),
    ROW("p(eaL3) .............................:", pEAL3),
    ROW("p(XL)=p(XL1)+p(XL2)+p(XL3) ..........:", pXL),
    ROW("p(XL)=N(L)*<OmegaL> .................:", pXLmean),
    ROW("p(XL1) ..............................:", pXL1),
    ROW("p(XL2) ..............................:", pXL2),
    ROW("p(XL3) ..............................:", pXL3),
    ROW("............... p(XLAlpha) ..........:", pXLAlpha),
    ROW("............... p(XLBeta) ...........:", pXLBeta),
    ROW("............... p(XLGamma) ..........:", pXLGamma),
    ROW("............... p(XLEta) ............:", pXLEta),
    ROW("............... p(XLl) ..............:", pXLl),
    ROW("p(L1-M2) ...... p(XLBeta4) ..........:", pL1M2),
    ROW("p(L1-M3) ...... p(XLBeta3) ..........:", pL1M3),
    ROW("p(L1-N2) .......p(XLGamma2) .........:", pL1N2),
    ROW("p(L1-N3) ...... p(XLGamma3) .........:", pL1N3),
    ROW("p(L1-O2,3) .... p(XLGamma4',4) ......:", pL1O23),
    ROW("p(L1-P2,3) ..........................:", pL1P23),
    ROW("p(L2-M1) ...... p(XLEta) ............:", pL2M1),
    ROW("p(L2-M4) ...... p(XLBeta1) ..........:", pL2M4),
    ROW("p(L2-N1) ...... p(XLGamma5) .........:", pL2N1),
    ROW("p(L2-N4) ...... p(XLGamma1) .........:", pL2N4),
    ROW("p(L2-O1) ...... p(XLGamma8) .........:", pL2O1),
    ROW("p(L2-O4) ...... p(XLGamma6) .........:", pL2O4),
    ROW("p(L2-P1) ............................:", pL2P1),
    ROW("p(L3-M1) ...... p(XLl) ..............:", pL3M1),
    ROW("p(L3-M4) ...... p(XLAlpha2) .........:", pL3M4),
    ROW("p(L3-M5) ...... p(XLAlpha1) .........:", pL3M5),
    ROW("p(L3-N1) ...... p(XLBeta6) ..........:", pL3N1),
    ROW("p(L3-N4,5) .... p(XLBeta2,15) .......:", pL3N45),
    ROW("p(L3-O1) ...... p(XLBeta7) ..........:", pL3O1),
    ROW("p(L3-O4,5) .... p(XLBeta5) ..........:", pL3O45),
    ROW("p(L3-P1) ............................:", pL3P1),
};

#undef ROW

// Every pair gets its own value and its own uncertainty, so that a line
// showing a neighbour's value, or its value with a neighbour's uncertainty,
// gives a different text.
void DistinctQuantities()
{
  q = Quantities{};
  int k = 1;
#define TARVELIN_SET_PAIR(name)             \
  q.name = k;                               \
  q.u##name = k * 0.001 + 0.0001 * (k % 7); \
  k++;
  TARVELIN_PAIRS(TARVELIN_SET_PAIR)
#undef TARVELIN_SET_PAIR
}

TEST(WriteReport, EveryLabelShowsItsOwnQuantity)
{
  DistinctQuantities();
  const std::string report = Report();
  for (const Row& row : kRows) {
    std::string line = "\n" + std::string(row.label) + " " + Concise(*row.value, *row.uncertainty);
    size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << line.substr(1) << "\nin\n" << report;
    size_t end = at + line.size();
    EXPECT_TRUE(end == report.size() || report[end] == '\n') << line.substr(1);
  }
  q = Quantities{};
}

// Numbers whose plain texts would not fit the 256-character buffer (the
// largest doubles with zero uncertainty), and non-finite ones: every line
// stays within the buffer's 255 characters after its label, and the report
// runs to its last line.
TEST(WriteReport, ExtremeNumbersStayInsideTheNumberBuffer)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double cases[][2] = {{-big, 0}, {big, tiny}, {tiny, big}, {nan, inf}, {-inf, nan}};
  for (const auto& c : cases) {
    q = Quantities{};
    q.NumEC = kMaxEntries;
    q.NumGamma = kMaxEntries;
#define TARVELIN_SET_PAIR(name) \
  q.name = c[0];                \
  q.u##name = c[1];
    TARVELIN_PAIRS(TARVELIN_SET_PAIR)
#undef TARVELIN_SET_PAIR
    for (int i = 0; i < kMaxEntries; i++) {
      q.pEC[i] = q.pL3[i] = q.Energy[i] = q.AlphaL3[i] = c[0];
      q.upEC[i] = q.upL3[i] = q.uEnergy[i] = q.uAlphaL3[i] = c[1];
    }
    const std::string report = Report();
    size_t start = 0, lines = 0;
    for (;;) {
      size_t end = report.find('\n', start);
      std::string line = report.substr(start, end - start);
      // The echo lines hold five or six numbers, each after a tab.
      size_t numbers = line.compare(0, 1, "\t") == 0 ? 6 : 1;
      EXPECT_LE(line.size(), 39 + numbers * (kLineSize - 1)) << c[0] << " " << c[1] << ": " << line;
      lines++;
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
    // 124 lines with one branch and one transition, one more for each
    // further branch and transition.
    EXPECT_EQ(lines, 124u + 2 * (kMaxEntries - 1)) << c[0] << " " << c[1];
    EXPECT_NE(report.rfind("\np(L3-P1) ............................: "), std::string::npos);
  }
  q = Quantities{};
}

TEST(WriteReport, EchoShowsEveryBranchAndTransitionInOrder)
{
  q = Quantities{};
  std::snprintf(q.Nuklid, kNuklidSize, "%s", "Fe-55 \"x\"");
  q.Z = 25;
  q.NumEC = 3;
  q.NumGamma = 2;
  double* branchValues[] = {q.pEC, q.pK, q.pL1, q.pL2, q.pL3};
  double* branchUnc[] = {q.upEC, q.upK, q.upL1, q.upL2, q.upL3};
  double* gammaValues[] = {q.Energy, q.pGamma, q.AlphaK, q.AlphaL1, q.AlphaL2, q.AlphaL3};
  double* gammaUnc[] = {q.uEnergy, q.upGamma, q.uAlphaK, q.uAlphaL1, q.uAlphaL2, q.uAlphaL3};
  // Entries beyond the counts hold values too: they must not be echoed.
  for (int i = 0; i < 4; i++) {
    for (int c = 0; c < 5; c++) {
      branchValues[c][i] = 10 * i + c + 1;
      branchUnc[c][i] = 0.01 * (c + 1);
    }
    for (int c = 0; c < 6; c++) {
      gammaValues[c][i] = 100 + 10 * i + c;
      gammaUnc[c][i] = 0.1 * (c + 1);
    }
  }

  std::string expected =
      "\nNuclide .............................: Fe-55 \"x\""
      "\nZ(Daughter) .........................: 25"
      "\n"
      "\nRadionuclide data:"
      "\n------------------"
      "\npEC, pK, pL1, pL2, pL3 ..............:";
  for (int i = 0; i < q.NumEC; i++) {
    expected += "\n";
    for (int c = 0; c < 5; c++)
      expected += "\t" + Concise(branchValues[c][i], branchUnc[c][i]);
  }
  expected += "\n\nE, pGamma, Alpha(K, L1, L2, L3) .....:";
  for (int j = 0; j < q.NumGamma; j++) {
    expected += "\n";
    for (int c = 0; c < 6; c++)
      expected += "\t" + Concise(gammaValues[c][j], gammaUnc[c][j]);
  }
  expected += "\n\nAtomic shell data:\n------------------\nOmegaK";

  const std::string report = Report();
  EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nin\n" << report;
  EXPECT_NE(report.find("\nRadionuclide data from file .........: nuclide.dat\n"),
            std::string::npos);
  EXPECT_NE(report.find("\nAtomic shell data from file .........: TARVELIN.101\n"),
            std::string::npos);
  q = Quantities{};
}

// The header prints the two file names it is handed, each on its own line,
// whatever they hold: the shell data may come from a path found by a search.
TEST(WriteReport, HeaderNamesTheFilesItIsGiven)
{
  q = Quantities{};
  const std::string report =
      Report("/opt/tarvelin/share/tarvelin/data/TARVELIN.101", "../nuclides/Fe 55.dat");
  EXPECT_NE(report.find("\nAtomic shell data from file .........: "
                        "/opt/tarvelin/share/tarvelin/data/TARVELIN.101"
                        "\nRadionuclide data from file .........: ../nuclides/Fe 55.dat\n"),
            std::string::npos)
      << report;
}

}  // namespace
