// The result report: banner, date of calculation, file names, the echo of
// both input files and every result, each number in the concise
// value(uncertainty) notation.
//
// The layout is fixed; only the number of branch and transition lines
// depends on the data. Every line break is written at the start of the text
// that follows it, so the report ends with its last value and no newline.
// Labels are dotted up to the colon in column 38; values start in column 40.
#include <cstdio>

#include "cvt.h"
#include "date.h"
#include "quantities.h"
#include "report.h"

namespace {

// Formats one number into `buffer` and writes it through `format`, which
// holds one "%s". The number texts of the conversion fit kLineSize characters
// whatever the value (non-finite and oversized values get short texts).
static_assert(kLineSize == Cvt_TextSize, "the line buffer holds every text of Cvt_ValUncT");
void Number(FILE* stream, char* buffer, const char* format, double value, double uncertainty)
{
  // Cvt_ValUncT overwrites the same buffer on every call, so the number must be printed here
  // before the next one is formatted; one buffer then serves every number of the report.
  Cvt_ValUncT(value, uncertainty, buffer, 0);
  // Each format comes from the row macros as a string literal; a format with any conversion other
  // than its one %s would read arguments that are not passed.
  std::fprintf(stream, format, buffer);
}

// One labelled line for the quantity pair `name`, `u##name` of `q`.
#define TARVELIN_ROW(format, name) Number(stream, buffer, format, q.name, q.u##name)

// One tab-prefixed value of entry `i` of the table pair `name`, `u##name`.
#define TARVELIN_CELL(name, i) Number(stream, buffer, "\t%s", q.name[i], q.u##name[i])

// Writes the header, which has no numbers and so needs no buffer; the banner goes through "%s" so
// that a percent sign in it is printed as it stands.
void Header(const Quantities& q, FILE* stream, const char* shellDataFile,
            const char* nuclideDataFile)
{
  std::fprintf(stream, "%s", Banner);
  // The date text is printed in the same call that fetches it, before anything else can reuse the
  // date library's buffer.
  std::fprintf(stream, "\nDate of calculation .................: %s", cDate(nullptr, 2, nullptr));
  std::fprintf(stream, "\nAtomic shell data from file .........: %s", shellDataFile);
  std::fprintf(stream, "\nRadionuclide data from file .........: %s", nuclideDataFile);
  // Ends the file-name line here, so that the line break ahead of the next label leaves one empty
  // line between the groups; every lone "\n" below does the same.
  std::fprintf(stream, "\n");
  std::fprintf(stream, "\nNuclide .............................: %s", q.Nuklid);
  std::fprintf(stream, "\nZ(Daughter) .........................: %d", q.Z);
  std::fprintf(stream, "\n");
}

// Echoes the radionuclide tables, one row per branch and then one per transition, with NumEC and
// NumGamma deciding how many rows; with a count of 0 the heading is followed directly by the empty
// line.
void NuclideEcho(const Quantities& q, FILE* stream, char* buffer)
{
  std::fprintf(stream, "\nRadionuclide data:");
  std::fprintf(stream, "\n------------------");
  std::fprintf(stream, "\npEC, pK, pL1, pL2, pL3 ..............:");
  // The counts index tables of kMaxEntries entries, so they must not exceed that; nothing past the
  // count is printed, whatever the arrays hold.
  for (int i = 0; i < q.NumEC; i++) {
    // Each row opens with its own line break and each cell with a tab, so a row begins with a tab
    // and has no tab at its end.
    std::fprintf(stream, "\n");
    TARVELIN_CELL(pEC, i);
    TARVELIN_CELL(pK, i);
    TARVELIN_CELL(pL1, i);
    TARVELIN_CELL(pL2, i);
    TARVELIN_CELL(pL3, i);
  }
  std::fprintf(stream, "\n");
  std::fprintf(stream, "\nE, pGamma, Alpha(K, L1, L2, L3) .....:");
  for (int j = 0; j < q.NumGamma; j++) {
    std::fprintf(stream, "\n");
    // The energy is echoed as the first column although it does not enter the calculation.
    TARVELIN_CELL(Energy, j);
    TARVELIN_CELL(pGamma, j);
    TARVELIN_CELL(AlphaK, j);
    TARVELIN_CELL(AlphaL1, j);
    TARVELIN_CELL(AlphaL2, j);
    TARVELIN_CELL(AlphaL3, j);
  }
  std::fprintf(stream, "\n");
}

// Echoes the shell data, one labelled row per quantity, in fixed groups separated by empty lines;
// unlike the radionuclide tables nothing here depends on the data.
void ShellEcho(const Quantities& q, FILE* stream, char* buffer)
{
  std::fprintf(stream, "\nAtomic shell data:");
  std::fprintf(stream, "\n------------------");
  // A new row needs its label padded with dots to the same width as its neighbours, or its value
  // no longer starts in the column of the others.
  TARVELIN_ROW("\nOmegaK ..............................: %s", OmegaK);
  TARVELIN_ROW("\nx=p(KBeta)/p(KAlpha) ................: %s", x);
  TARVELIN_ROW("\ny=p(KAlpha2)/p(KAlpha1) .............: %s", y);
  TARVELIN_ROW("\nr=p(K'Beta2)/p(K'Beta1) .............: %s", r);
  TARVELIN_ROW("\nu=p(KLX)/p(KLL) .....................: %s", u);
  TARVELIN_ROW("\nv=p(KXY)/p(KLL) .....................: %s", v);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\n<OmegaL> ............................: %s", OmegaL);
  TARVELIN_ROW("\nnKL .................................: %s", nKL);
  TARVELIN_ROW("\nnKL1 ................................: %s", nKL1);
  TARVELIN_ROW("\nnKL2 ................................: %s", nKL2);
  TARVELIN_ROW("\nnKL3 ................................: %s", nKL3);
  TARVELIN_ROW("\nOmega1 ..............................: %s", Omega1);
  TARVELIN_ROW("\nOmega2 ..............................: %s", Omega2);
  TARVELIN_ROW("\nOmega3 ..............................: %s", Omega3);
  TARVELIN_ROW("\nf12 .................................: %s", f12);
  TARVELIN_ROW("\nf13 .................................: %s", f13);
  TARVELIN_ROW("\nf23 .................................: %s", f23);
  std::fprintf(stream, "\n");
  // These rows echo input ratios to each subshell's total, as the labels say; the same transitions
  // appear again among the results as probabilities.
  TARVELIN_ROW("\np(L1-M2)/p(L1-total) ................: %s", rL1M2);
  TARVELIN_ROW("\np(L1-M3)/p(L1-total) ................: %s", rL1M3);
  TARVELIN_ROW("\np(L1-N2)/p(L1-total) ................: %s", rL1N2);
  TARVELIN_ROW("\np(L1-N3)/p(L1-total) ................: %s", rL1N3);
  TARVELIN_ROW("\np(L1-O2,3)/p(L1-total) ..............: %s", rL1O23);
  TARVELIN_ROW("\np(L1-P2,3)/p(L1-total) ..............: %s", rL1P23);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(L2-M1)/p(L2-total) ................: %s", rL2M1);
  TARVELIN_ROW("\np(L2-M4)/p(L2-total) ................: %s", rL2M4);
  TARVELIN_ROW("\np(L2-N1)/p(L2-total) ................: %s", rL2N1);
  TARVELIN_ROW("\np(L2-N4)/p(L2-total) ................: %s", rL2N4);
  TARVELIN_ROW("\np(L2-O1)/p(L2-total) ................: %s", rL2O1);
  TARVELIN_ROW("\np(L2-O4)/p(L2-total) ................: %s", rL2O4);
  TARVELIN_ROW("\np(L2-P1)/p(L2-total) ................: %s", rL2P1);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(L3-M1)/p(L3-total) ................: %s", rL3M1);
  TARVELIN_ROW("\np(L3-M4)/p(L3-total) ................: %s", rL3M4);
  TARVELIN_ROW("\np(L3-M5)/p(L3-total) ................: %s", rL3M5);
  TARVELIN_ROW("\np(L3-N1)/p(L3-total) ................: %s", rL3N1);
  TARVELIN_ROW("\np(L3-N4,5)/p(L3-total) ..............: %s", rL3N45);
  TARVELIN_ROW("\np(L3-O1)/p(L3-total) ................: %s", rL3O1);
  TARVELIN_ROW("\np(L3-O4,5)/p(L3-total) ..............: %s", rL3O45);
  TARVELIN_ROW("\np(L3-P1)/p(L3-total) ................: %s", rL3P1);
  std::fprintf(stream, "\n");
}

// Writes every result row; unlike the three sections before it, it writes no closing line break,
// which is what leaves the report ending on its last value.
void Results(const Quantities& q, FILE* stream, char* buffer)
{
  std::fprintf(stream, "\nResults:");
  std::fprintf(stream, "\n--------");
  TARVELIN_ROW("\nN(K) ................................: %s", NK);
  TARVELIN_ROW("\np(eaK) ..............................: %s", pEAK);
  TARVELIN_ROW("\np(KLL) ..............................: %s", pKLL);
  TARVELIN_ROW("\np(KLX) ..............................: %s", pKLX);
  TARVELIN_ROW("\np(KXY) ..............................: %s", pKXY);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(XK) ...............................: %s", pXK);
  TARVELIN_ROW("\np(KAlpha2) ..........................: %s", pKAlpha2);
  TARVELIN_ROW("\np(KAlpha1) ..........................: %s", pKAlpha1);
  TARVELIN_ROW("\np(KAlpha) ...........................: %s", pKAlpha);
  TARVELIN_ROW("\np(K'Beta1) ..........................: %s", pKBeta1);
  TARVELIN_ROW("\np(K'Beta2) ..........................: %s", pKBeta2);
  TARVELIN_ROW("\np(KBeta) ............................: %s", pKBeta);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\nN(L) ................................: %s", NL);
  TARVELIN_ROW("\nN(L1) ...............................: %s", NL1);
  TARVELIN_ROW("\nN(L2) ...............................: %s", NL2);
  TARVELIN_ROW("\nN(L3) ...............................: %s", NL3);
  TARVELIN_ROW("\np(eaL) ..............................: %s", pEAL);
  // p(eaL) and p(XL) each get two rows from different members, the labels telling the two ways of
  // reaching them apart; neither row is derived here from the other.
  TARVELIN_ROW("\np(eaL)=N(L)*(1-<OmegaL>) ............: %s", pEALmean);
  TARVELIN_ROW("\np(eaL1) .............................: %s", pEAL1);
  TARVELIN_ROW("\np(eaL2) .............................: %s", pEAL2);
  TARVELIN_ROW("\np(eaL3) .............................: %s", pEAL3);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(XL)=p(XL1)+p(XL2)+p(XL3) ..........: %s", pXL);
  TARVELIN_ROW("\np(XL)=N(L)*<OmegaL> .................: %s", pXLmean);
  TARVELIN_ROW("\np(XL1) ..............................: %s", pXL1);
  TARVELIN_ROW("\np(XL2) ..............................: %s", pXL2);
  TARVELIN_ROW("\np(XL3) ..............................: %s", pXL3);
  std::fprintf(stream, "\n");
  // Rows of the L lines carry a line name with dots in the place of a transition; a later row may
  // repeat the name, as p(XLEta) and p(XLl) do next to L2-M1 and L3-M1, but prints a different
  // member.
  TARVELIN_ROW("\n............... p(XLAlpha) ..........: %s", pXLAlpha);
  TARVELIN_ROW("\n............... p(XLBeta) ...........: %s", pXLBeta);
  TARVELIN_ROW("\n............... p(XLGamma) ..........: %s", pXLGamma);
  TARVELIN_ROW("\n............... p(XLEta) ............: %s", pXLEta);
  TARVELIN_ROW("\n............... p(XLl) ..............: %s", pXLl);
  std::fprintf(stream, "\n");
  // From here each label pairs a transition with its line name; the rows of transitions to P have
  // no line name and keep the dots up to the colon.
  TARVELIN_ROW("\np(L1-M2) ...... p(XLBeta4) ..........: %s", pL1M2);
  TARVELIN_ROW("\np(L1-M3) ...... p(XLBeta3) ..........: %s", pL1M3);
  // The missing blank before p(XLGamma2) is the report's own layout.
  TARVELIN_ROW("\np(L1-N2) .......p(XLGamma2) .........: %s", pL1N2);
  TARVELIN_ROW("\np(L1-N3) ...... p(XLGamma3) .........: %s", pL1N3);
  TARVELIN_ROW("\np(L1-O2,3) .... p(XLGamma4',4) ......: %s", pL1O23);
  TARVELIN_ROW("\np(L1-P2,3) ..........................: %s", pL1P23);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(L2-M1) ...... p(XLEta) ............: %s", pL2M1);
  TARVELIN_ROW("\np(L2-M4) ...... p(XLBeta1) ..........: %s", pL2M4);
  TARVELIN_ROW("\np(L2-N1) ...... p(XLGamma5) .........: %s", pL2N1);
  TARVELIN_ROW("\np(L2-N4) ...... p(XLGamma1) .........: %s", pL2N4);
  TARVELIN_ROW("\np(L2-O1) ...... p(XLGamma8) .........: %s", pL2O1);
  TARVELIN_ROW("\np(L2-O4) ...... p(XLGamma6) .........: %s", pL2O4);
  TARVELIN_ROW("\np(L2-P1) ............................: %s", pL2P1);
  std::fprintf(stream, "\n");
  TARVELIN_ROW("\np(L3-M1) ...... p(XLl) ..............: %s", pL3M1);
  TARVELIN_ROW("\np(L3-M4) ...... p(XLAlpha2) .........: %s", pL3M4);
  TARVELIN_ROW("\np(L3-M5) ...... p(XLAlpha1) .........: %s", pL3M5);
  TARVELIN_ROW("\np(L3-N1) ...... p(XLBeta6) ..........: %s", pL3N1);
  TARVELIN_ROW("\np(L3-N4,5) .... p(XLBeta2,15) .......: %s", pL3N45);
  TARVELIN_ROW("\np(L3-O1) ...... p(XLBeta7) ..........: %s", pL3O1);
  TARVELIN_ROW("\np(L3-O4,5) .... p(XLBeta5) ..........: %s", pL3O45);
  TARVELIN_ROW("\np(L3-P1) ............................: %s", pL3P1);
}

#undef TARVELIN_ROW
#undef TARVELIN_CELL

}  // namespace

// Writes the four sections in order to one stream; the header prints no numbers and so gets no
// buffer, while the three others share the caller's.
void WriteReport(const Quantities& q, FILE* stream, char* buffer, const char* shellDataFile,
                 const char* nuclideDataFile)
{
  Header(q, stream, shellDataFile, nuclideDataFile);
  NuclideEcho(q, stream, buffer);
  ShellEcho(q, stream, buffer);
  Results(q, stream, buffer);
}
