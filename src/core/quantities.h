// Every quantity of one calculation, gathered in one plain struct.
//
// A physical quantity is a pair of doubles: the value and its standard
// uncertainty, named as the value with "u" in front (OmegaK and uOmegaK).
// The lists below are the one place that names them: the struct's members
// are declared from them, and a program that needs the names as text (or a
// loop over every input of a table, every result of a stage) takes them from
// the same lists with its own X macro.
//
// A Quantities starts as a value-initialised struct (`Quantities q{};`):
// every number zero, the name empty. That is the state the readers and the
// stages expect; nothing else is needed before a run, and a second run on
// the same struct starts with `q = Quantities{};`. The struct holds the
// branch and transition tables and is some 50 KB, so a program keeps it
// static or allocates it, rather than putting many on one stack.
#ifndef TARVELIN_QUANTITIES_H
#define TARVELIN_QUANTITIES_H

// Limits of one calculation. All three are the program's documented sizes
// (TARVELIN.TXT, "Limits"), on which files and reports of earlier releases
// rely; a change to one changes what a data file reads as.
//
// kMaxEntries: EC branches and gamma transitions kept from a radionuclide
// data file; further rows are dropped with a warning. Decay schemes of
// electron-capture nuclides have a few dozen of each at most, and the fixed
// size keeps the struct free of allocation: 12 tables, each a value and an
// uncertainty array of 256 doubles, 48 KB.
//
// kNuklidSize: the nuclide name (127 characters and the NUL), the first
// line of the radionuclide data file, echoed in the report. A name such as
// "Fe-55" is a few characters; a longer one is cut, with a warning.
//
// kLineSize: one line of an input file (255 characters and the NUL; the
// rest of a longer line is passed over with a warning), and, in the same
// buffer, one formatted number of the report: Cvt_ValUncT writes up to
// Cvt_TextSize (256) bytes, which report.cpp asserts. The widest row, of
// TARVELIN.101's table 2, is ten numbers and fits with room to spare.
constexpr int kMaxEntries = 256;
constexpr int kNuklidSize = 128;
constexpr int kLineSize = 256;

// Each row of the lists below names one quantity and says what is known of
// it; the registry (registry.h) reads every row with all its facts, once.
// A program that needs only the names takes a list with one macro of one
// argument, TARVELIN_K_SHELL(X); the registry takes the same rows with a
// macro of all the columns, TARVELIN_K_SHELL_ROWS(ROW, arg), where ROW is
// called as ROW(arg, name, facts...).
//
// The facts, by kind of row:
//   tables (file columns): ROW(arg, name, range, unit, used)
//   shell data:            ROW(arg, name, range)
//   results:               ROW(arg, name, report label, line label, members)
// range: Fraction (0 to 1) or NonNegative, the physical range of an input,
//   against which the Monte Carlo counts its draws and the readers warn.
// unit: "" for a pure number.
// used: whether the calculation reads the column.
// report label: the label of the result's row in the classic report as
//   it prints it before the dots ("p(L1-M2) p(XLBeta4)" for a row printed
//   "p(L1-M2) ...... p(XLBeta4) ...."), or "" for a result the classic
//   report does not print (its layout is fixed: a new result goes to
//   tarvelin-table only).
// line label: the name of an X-ray line in the spectrum picture, "" for a
//   result that is no single line.
// members: of a group of lines, the results that make it up, blank
//   separated and in the order the line energies weigh them; "" otherwise.
// Every result is a number per decay (kPerDecay) and non-negative.
#define TARVELIN_NAME_ONLY(X, name, ...) X(name)

// Branch and transition tables, each a value array and an uncertainty array.
// The column lists are in the order of the radionuclide data file's tokens;
// pL belongs to the branches although nothing fills or reads it.
// The name lists keep their rows: the formatter would fold them one way, then another.
// clang-format off
#define TARVELIN_BRANCH_ROWS(R, a) \
  R(a, pEC, Fraction, "", true) R(a, pK, Fraction, "", true) \
  R(a, pL1, Fraction, "", true) R(a, pL2, Fraction, "", true) \
  R(a, pL3, Fraction, "", true)
// The energy takes no part in the calculation (its `used` is false): the
// budget and the Monte Carlo leave it alone.
#define TARVELIN_GAMMA_ROWS(R, a) \
  R(a, Energy, NonNegative, "keV", false) R(a, pGamma, Fraction, "", true) \
  R(a, AlphaK, NonNegative, "", true) R(a, AlphaL1, NonNegative, "", true) \
  R(a, AlphaL2, NonNegative, "", true) R(a, AlphaL3, NonNegative, "", true)
#define TARVELIN_BRANCH_COLUMNS(X) TARVELIN_BRANCH_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_GAMMA_COLUMNS(X) TARVELIN_GAMMA_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_BRANCH_TABLES(X) TARVELIN_BRANCH_COLUMNS(X) X(pL)
#define TARVELIN_GAMMA_TABLES(X) TARVELIN_GAMMA_COLUMNS(X)

// Atomic shell data of the daughter element, table by table of TARVELIN.101,
// each in the order of its tokens after the atomic number. The yields, the
// Coster-Kronig transfers and the line shares are fractions; nKL counts the
// L vacancies one K vacancy leaves (up to two), x to v are intensity ratios.
#define TARVELIN_SHELL_TABLE1_ROWS(R, a) \
  R(a, OmegaK, Fraction) R(a, OmegaL, Fraction) R(a, nKL, NonNegative) \
  R(a, x, NonNegative) R(a, y, NonNegative) R(a, r, NonNegative) \
  R(a, u, NonNegative) R(a, v, NonNegative)
#define TARVELIN_SHELL_TABLE2_ROWS(R, a) \
  R(a, nKL1, NonNegative) R(a, nKL2, NonNegative) R(a, nKL3, NonNegative) \
  R(a, Omega1, Fraction) R(a, Omega2, Fraction) R(a, Omega3, Fraction) \
  R(a, f12, Fraction) R(a, f13, Fraction) R(a, f23, Fraction)
#define TARVELIN_SHELL_TABLE3_ROWS(R, a) \
  R(a, rL1M2, Fraction) R(a, rL1M3, Fraction) R(a, rL1N2, Fraction) \
  R(a, rL1N3, Fraction) R(a, rL1O23, Fraction) R(a, rL1P23, Fraction)
#define TARVELIN_SHELL_TABLE4_ROWS(R, a) \
  R(a, rL2M1, Fraction) R(a, rL2M4, Fraction) R(a, rL2N1, Fraction) \
  R(a, rL2N4, Fraction) R(a, rL2O1, Fraction) R(a, rL2O4, Fraction) \
  R(a, rL2P1, Fraction)
#define TARVELIN_SHELL_TABLE5_ROWS(R, a) \
  R(a, rL3M1, Fraction) R(a, rL3M4, Fraction) R(a, rL3M5, Fraction) \
  R(a, rL3N1, Fraction) R(a, rL3N45, Fraction) R(a, rL3O1, Fraction) \
  R(a, rL3O45, Fraction) R(a, rL3P1, Fraction)
#define TARVELIN_SHELL_TABLE1(X) TARVELIN_SHELL_TABLE1_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_SHELL_TABLE2(X) TARVELIN_SHELL_TABLE2_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_SHELL_TABLE3(X) TARVELIN_SHELL_TABLE3_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_SHELL_TABLE4(X) TARVELIN_SHELL_TABLE4_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_SHELL_TABLE5(X) TARVELIN_SHELL_TABLE5_ROWS(TARVELIN_NAME_ONLY, X)

// Results of the four calculation stages, each list the results of one stage.
#define TARVELIN_VACANCIES_ROWS(R, a) \
  R(a, NK, "N(K)", "", "") R(a, NL1, "N(L1)", "", "") \
  R(a, NL2, "N(L2)", "", "") R(a, NL3, "N(L3)", "", "")
#define TARVELIN_K_SHELL_ROWS(R, a) \
  R(a, pXK, "p(XK)", "", "pKAlpha1 pKAlpha2 pKBeta1 pKBeta2") \
  R(a, pEAK, "p(eaK)", "", "pKLL pKLX pKXY") \
  R(a, pKLL, "p(KLL)", "", "") \
  R(a, pKLX, "p(KLX)", "", "") \
  R(a, pKXY, "p(KXY)", "", "") \
  R(a, pKAlpha, "p(KAlpha)", "", "pKAlpha1 pKAlpha2") \
  R(a, pKAlpha1, "p(KAlpha1)", "K\u03b11", "") \
  R(a, pKAlpha2, "p(KAlpha2)", "K\u03b12", "") \
  R(a, pKBeta, "p(KBeta)", "", "pKBeta1 pKBeta2") \
  R(a, pKBeta1, "p(K'Beta1)", "K\u2032\u03b21", "") \
  R(a, pKBeta2, "p(K'Beta2)", "K\u2032\u03b22", "")
#define TARVELIN_L1_LINES "pL1M2 pL1M3 pL1N2 pL1N3 pL1O23 pL1P23"
#define TARVELIN_L2_LINES "pL2M1 pL2M4 pL2N1 pL2N4 pL2O1 pL2O4 pL2P1"
#define TARVELIN_L3_LINES "pL3M1 pL3M4 pL3M5 pL3N1 pL3N45 pL3O1 pL3O45 pL3P1"
#define TARVELIN_L_LINES TARVELIN_L1_LINES " " TARVELIN_L2_LINES " " TARVELIN_L3_LINES
#define TARVELIN_L_SUBSHELLS_ROWS(R, a) \
  R(a, pXL1, "p(XL1)", "", TARVELIN_L1_LINES) \
  R(a, pXL2, "p(XL2)", "", TARVELIN_L2_LINES) \
  R(a, pXL3, "p(XL3)", "", TARVELIN_L3_LINES) \
  R(a, pEAL1, "p(eaL1)", "", "") \
  R(a, pEAL2, "p(eaL2)", "", "") \
  R(a, pEAL3, "p(eaL3)", "", "") \
  R(a, pL1M2, "p(L1-M2) p(XLBeta4)", "L\u03b24", "") \
  R(a, pL1M3, "p(L1-M3) p(XLBeta3)", "L\u03b23", "") \
  R(a, pL1N2, "p(L1-N2) p(XLGamma2)", "L\u03b32", "") \
  R(a, pL1N3, "p(L1-N3) p(XLGamma3)", "L\u03b33", "") \
  R(a, pL1O23, "p(L1-O2,3) p(XLGamma4',4)", "L\u03b34\u2032,4", "") \
  R(a, pL1P23, "p(L1-P2,3)", "L1-P2,3", "") \
  R(a, pL2M1, "p(L2-M1) p(XLEta)", "L\u03b7", "") \
  R(a, pL2M4, "p(L2-M4) p(XLBeta1)", "L\u03b21", "") \
  R(a, pL2N1, "p(L2-N1) p(XLGamma5)", "L\u03b35", "") \
  R(a, pL2N4, "p(L2-N4) p(XLGamma1)", "L\u03b31", "") \
  R(a, pL2O1, "p(L2-O1) p(XLGamma8)", "L\u03b38", "") \
  R(a, pL2O4, "p(L2-O4) p(XLGamma6)", "L\u03b36", "") \
  R(a, pL2P1, "p(L2-P1)", "L2-P1", "") \
  R(a, pL3M1, "p(L3-M1) p(XLl)", "Ll", "") \
  R(a, pL3M4, "p(L3-M4) p(XLAlpha2)", "L\u03b12", "") \
  R(a, pL3M5, "p(L3-M5) p(XLAlpha1)", "L\u03b11", "") \
  R(a, pL3N1, "p(L3-N1) p(XLBeta6)", "L\u03b26", "") \
  R(a, pL3N45, "p(L3-N4,5) p(XLBeta2,15)", "L\u03b22,15", "") \
  R(a, pL3O1, "p(L3-O1) p(XLBeta7)", "L\u03b27", "") \
  R(a, pL3O45, "p(L3-O4,5) p(XLBeta5)", "L\u03b25", "") \
  R(a, pL3P1, "p(L3-P1)", "L3-P1", "")
// The L groups are the sums the calculation forms (the report's line names
// give the members); the K groups and the totals are the lines they are
// split into.
#define TARVELIN_L_TOTALS_ROWS(R, a) \
  R(a, NL, "N(L)", "", "") \
  R(a, pXL, "p(XL)=p(XL1)+p(XL2)+p(XL3)", "", TARVELIN_L_LINES) \
  R(a, pXLmean, "p(XL)=N(L)*<OmegaL>", "", TARVELIN_L_LINES) \
  R(a, pEAL, "p(eaL)", "", "") \
  R(a, pEALmean, "p(eaL)=N(L)*(1-<OmegaL>)", "", "") \
  R(a, pXLAlpha, "p(XLAlpha)", "", "pL3M5 pL3M4") \
  R(a, pXLBeta, "p(XLBeta)", "", "pL2M4 pL3N45 pL1M3 pL1M2 pL3O45 pL3N1 pL3O1") \
  R(a, pXLGamma, "p(XLGamma)", "", "pL2N4 pL1N2 pL1N3 pL1O23 pL2N1 pL2O4 pL2O1") \
  R(a, pXLEta, "p(XLEta)", "", "pL2M1") \
  R(a, pXLl, "p(XLl)", "", "pL3M1")
#define TARVELIN_VACANCIES(X) TARVELIN_VACANCIES_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_K_SHELL(X) TARVELIN_K_SHELL_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_L_SUBSHELLS(X) TARVELIN_L_SUBSHELLS_ROWS(TARVELIN_NAME_ONLY, X)
#define TARVELIN_L_TOTALS(X) TARVELIN_L_TOTALS_ROWS(TARVELIN_NAME_ONLY, X)

#define TARVELIN_TABLES(X) TARVELIN_BRANCH_TABLES(X) TARVELIN_GAMMA_TABLES(X)
#define TARVELIN_SHELL_DATA(X) \
  TARVELIN_SHELL_TABLE1(X) TARVELIN_SHELL_TABLE2(X) TARVELIN_SHELL_TABLE3(X) \
  TARVELIN_SHELL_TABLE4(X) TARVELIN_SHELL_TABLE5(X)
#define TARVELIN_RESULTS(X) \
  TARVELIN_VACANCIES(X) TARVELIN_K_SHELL(X) TARVELIN_L_SUBSHELLS(X) TARVELIN_L_TOTALS(X)
#define TARVELIN_PAIRS(X) TARVELIN_SHELL_DATA(X) TARVELIN_RESULTS(X)
// clang-format on

#define TARVELIN_TABLE_MEMBER(name) double name[kMaxEntries], u##name[kMaxEntries];
#define TARVELIN_PAIR_MEMBER(name) double name, u##name;

struct Quantities {
  // Radionuclide data file.
  char Nuklid[kNuklidSize];
  int Z;
  int NumEC;     // valid entries of the branch tables, 0 to kMaxEntries
  int NumGamma;  // valid entries of the transition tables, 0 to kMaxEntries
  TARVELIN_TABLES(TARVELIN_TABLE_MEMBER)
  // TARVELIN.101, then the results.
  TARVELIN_PAIRS(TARVELIN_PAIR_MEMBER)
};

#undef TARVELIN_TABLE_MEMBER
#undef TARVELIN_PAIR_MEMBER

#endif
