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

// Branch and transition tables, each a value array and an uncertainty array.
// The column lists are in the order of the radionuclide data file's tokens;
// pL belongs to the branches although nothing fills or reads it.
// The name lists keep their rows: the formatter would fold them one way, then another.
// clang-format off
#define TARVELIN_BRANCH_COLUMNS(X) X(pEC) X(pK) X(pL1) X(pL2) X(pL3)
#define TARVELIN_GAMMA_COLUMNS(X) \
  X(Energy) X(pGamma) X(AlphaK) X(AlphaL1) X(AlphaL2) X(AlphaL3)
#define TARVELIN_BRANCH_TABLES(X) TARVELIN_BRANCH_COLUMNS(X) X(pL)
#define TARVELIN_GAMMA_TABLES(X) TARVELIN_GAMMA_COLUMNS(X)

// Atomic shell data of the daughter element, table by table of TARVELIN.101,
// each in the order of its tokens after the atomic number.
#define TARVELIN_SHELL_TABLE1(X) X(OmegaK) X(OmegaL) X(nKL) X(x) X(y) X(r) X(u) X(v)
#define TARVELIN_SHELL_TABLE2(X) \
  X(nKL1) X(nKL2) X(nKL3) X(Omega1) X(Omega2) X(Omega3) X(f12) X(f13) X(f23)
#define TARVELIN_SHELL_TABLE3(X) X(rL1M2) X(rL1M3) X(rL1N2) X(rL1N3) X(rL1O23) X(rL1P23)
#define TARVELIN_SHELL_TABLE4(X) \
  X(rL2M1) X(rL2M4) X(rL2N1) X(rL2N4) X(rL2O1) X(rL2O4) X(rL2P1)
#define TARVELIN_SHELL_TABLE5(X) \
  X(rL3M1) X(rL3M4) X(rL3M5) X(rL3N1) X(rL3N45) X(rL3O1) X(rL3O45) X(rL3P1)

// Results of the four calculation stages, each list the results of one stage.
#define TARVELIN_VACANCIES(X) X(NK) X(NL1) X(NL2) X(NL3)
#define TARVELIN_K_SHELL(X) \
  X(pXK) X(pEAK) X(pKLL) X(pKLX) X(pKXY) X(pKAlpha) X(pKAlpha1) X(pKAlpha2) \
  X(pKBeta) X(pKBeta1) X(pKBeta2)
#define TARVELIN_L_SUBSHELLS(X) \
  X(pXL1) X(pXL2) X(pXL3) X(pEAL1) X(pEAL2) X(pEAL3) \
  X(pL1M2) X(pL1M3) X(pL1N2) X(pL1N3) X(pL1O23) X(pL1P23) \
  X(pL2M1) X(pL2M4) X(pL2N1) X(pL2N4) X(pL2O1) X(pL2O4) X(pL2P1) \
  X(pL3M1) X(pL3M4) X(pL3M5) X(pL3N1) X(pL3N45) X(pL3O1) X(pL3O45) X(pL3P1)
#define TARVELIN_L_TOTALS(X) \
  X(NL) X(pXL) X(pXLmean) X(pEAL) X(pEALmean) \
  X(pXLAlpha) X(pXLBeta) X(pXLGamma) X(pXLEta) X(pXLl)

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
