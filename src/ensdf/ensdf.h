// Evaluated decay data in ENSDF, the 80-column card format in which
// evaluators exchange them, turned into the inputs of one calculation per
// decay data set; and the classic nuclide file written from such a data set.
//
// What is read: the columns of each field are the rows of kEnsdfFields
// below (1-based, as the format defines them), which TARVELIN.TXT lists
// too (a test holds the two the same). Every card has its NUCID (mass and
// element) in columns 1-5, in 6 blank or "1" on the first card of a record
// and another character on its continuation cards, in 7 blank (or C, D, T:
// a comment; P with N: the PN record) and in 8 the record type. The E
// records' continuations give the capture fractions ("CK=0.8853 16$CL=
// 0.0983 13$..."), the G records' the conversion coefficients ("KC=11.70
// 17$LC=1.91 8$...", L1C ... L3C, K/T, L/T).
// Every other record (history, Q, B, A, delayed particles, references,
// cross references, comments) is passed over on purpose: the calculation
// needs none of them. The P record's Q-value is read for the radiation
// list and the energy balance alone; the Q record is passed over.
//
// The rules by which a data set becomes branches and transitions (the
// normalisation, the L-subshell splits, the uncertainty keywords, EC+beta+,
// missing data) are written out in TARVELIN.TXT; the comments at the code
// that applies each say why it is so. Every rule that a data set needed is
// named in its notes, and every card that could not be read as it stands
// gets a warning naming the file and the line.
#ifndef TARVELIN_ENSDF_H
#define TARVELIN_ENSDF_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "core.h"

// The fields read, by record: `type` is column 8 of the record (' ' the
// identification record, 'p' the PN record), `name` the field as warnings
// name it, `first` and `last` its columns. A value is followed by its
// uncertainty ("NR", then "DNR"); a text field is used as written.
enum EnsdfFieldKind { EnsdfValue, EnsdfUncertainty, EnsdfTextField };
struct EnsdfFieldColumns {
  char type;
  const char* name;
  int first, last;
  int kind;
};
extern const EnsdfFieldColumns kEnsdfFields[];
extern const int kEnsdfFieldCount;

// A piece of EnsdfDataSet::texts: the texts of a data set's rows lie in one
// string, so that reading a data set does not allocate once for each row.
struct EnsdfText {
  std::size_t at = 0, length = 0;
};

// One EC branch as the calculation takes it: the members are those of the
// branch tables of Quantities, value and uncertainty.
struct EnsdfBranch {
#define TARVELIN_ENSDF_PAIR(name) double name = 0, u##name = 0;
  TARVELIN_BRANCH_COLUMNS(TARVELIN_ENSDF_PAIR)
  long line = 0;      // the E record
  std::string level;  // energy of the level it feeds, as written (keV)
  EnsdfText origin;   // how the numbers were formed, for a reader of the nuclide file
  // For the radiation list and the energy balance, not the calculation:
  // the level's energy where written as a plain number, and the M shell's
  // share of the captures beyond K and L (CM against CN, CO, CP or CN+;
  // 1 where the data name no outer shell).
  bool hasLevelEnergy = false;
  double levelEnergy = 0;  // keV
  double shareM = 1;
};

// One gamma transition, likewise.
struct EnsdfGamma {
  TARVELIN_GAMMA_COLUMNS(TARVELIN_ENSDF_PAIR)
#undef TARVELIN_ENSDF_PAIR
  long line = 0;              // the G record
  std::string multipolarity;  // as written (columns 32-41, trimmed)
  EnsdfText origin;
  // For the radiation list and the energy balance: the conversion of the
  // M shell (MC, or MC+ with the shells beyond) and of N and beyond (NC+,
  // or NC + OC + PC + QC), or, where the data give neither but a CC above
  // K and L, that remainder as M and beyond (outerFromTotal); the initial
  // level's energy where a plain number.
  double alphaM = 0, uAlphaM = 0;
  double alphaNPlus = 0, uAlphaNPlus = 0;
  bool hasOuter = false;  // the data give conversion beyond L
  bool mIsMPlus = false;  // alphaM counts M and every shell beyond (MC+ or the remainder of CC)
  bool outerFromTotal = false;
  bool hasLevelEnergy = false;
  double levelEnergy = 0;  // keV
};

// The beta+ feeding of one E record with IB, per decay as the EC branches
// (IB x NB x BR / 100): for the radiation list, not the calculation.
struct EnsdfBetaPlus {
  double intensity = 0, uIntensity = 0;
  bool hasMeanEnergy = false;              // EAV given
  double meanEnergy = 0, uMeanEnergy = 0;  // keV
  long line = 0;                           // the E record
  std::string level;                       // energy of the level it feeds, as written (keV)
  bool hasLevelEnergy = false;             // the level as a plain number
  double levelEnergy = 0;                  // keV
  int uniqueOrder = 0;                     // 1 for "1U", 2 for "2U", ...; 0 allowed or non-unique
};

// A warning of the reader: `text` is the line as shown, "file, line n:
// what", and `kind` a short stable name of what went wrong ("ensdf-no-ck"),
// the same for every warning of that sort, so that the warnings of a batch
// can be counted by kind. TARVELIN.TXT lists the kinds.
struct EnsdfWarning {
  std::string kind;
  std::string text;
};

inline bool operator==(const EnsdfWarning& a, const EnsdfWarning& b)
{
  return a.kind == b.kind && a.text == b.text;
}

// An input as the data set gives it: a field (BR, RI of a gamma, CK of a
// branch) or a number one rule makes of fields (a branch's feeding T, its
// capture share rho, the L split shares). Every row value the rules make
// is a function of these, and its uncertainty as written is, to first
// order, the quadrature sum of partial x uncertainty over the inputs that
// feed it. TARVELIN.TXT lists the names.
struct EnsdfPrimary {
  const char* name;  // "BR", "RI", "CK", "CM+": a static text
  int row;           // the branch or gamma row it belongs to; -1: one of the data set
  double value, uncertainty;
};

// d(row value)/d(input): input `primary` (an index into
// EnsdfDataSet::primaries) moves row `row` of the calculation's table
// `table` by `partial` per unit.
struct EnsdfFeed {
  int primary;
  double (Quantities::*table)[kMaxEntries];
  int row;
  double partial;
};

// Inputs that make up a whole as the data give them (the capture fractions
// K, L, M+ of one branch; the branch feedings; the L split shares of one
// gamma): recorded only where the set holds its outermost member.
struct EnsdfClosedSet {
  const char* name;  // "capture fractions", "branch feedings", "L split shares"
  int row;           // the branch or gamma; -1 for the data set
  double whole;
  std::vector<int> members;  // indices into EnsdfDataSet::primaries
};

// One decay data set.
struct EnsdfDataSet {
  std::string file;                     // as named to the reader
  long line = 0;                        // its identification record
  std::string title;                    // the identification record's title (columns 10-39)
  std::string parent;                   // the parent nuclide, "Fe-55", "Tc-99m"; empty when unknown
  int parentZ = 0;                      // 0 when unknown
  std::string daughter;                 // "Mn-55"
  int Z = 0;                            // of the daughter, from the identification record's NUCID
  std::vector<EnsdfBranch> branches;    // in the order of the E records, at most kMaxEntries
  std::vector<EnsdfGamma> gammas;       // in the order of the G records, at most kMaxEntries
  std::vector<EnsdfBetaPlus> betaPlus;  // every E record with IB above 0, in order
  std::vector<EnsdfWarning> warnings;   // in the order of the cards
  std::vector<std::string> notes;       // every rule used, one sentence each
  std::string normalisation;            // how the intensities became per decay
  // Intensities relative with no normalisation (NR blank, the PN record's
  // option saying so): the results are in the data set's own units.
  bool relative = false;
  std::string refusal;  // why no result is computed of this data set; empty: none
  std::string texts;    // the rows' texts, one after another
  // The inputs the rows were made of, their feeds and the closed sets
  // among them, in the order the rules met them.
  std::vector<EnsdfPrimary> primaries;
  std::vector<EnsdfFeed> feeds;
  std::vector<EnsdfClosedSet> closedSets;
  // For the radiation list and the energy balance: the first P record's
  // Q-value (QP, ground state to ground state, keV) and its level's
  // energy, the mode's branching BR (blank: 1), the mass number, and
  // whether the mode has delayed particles (ECP, B+A), whose energy no
  // record read gives.
  bool hasQ = false;
  double q = 0, uQ = 0;
  double parentLevelEnergy = 0;  // keV; 0 also where not a plain number
  bool parentLevelKnown = true;
  double branching = 1, uBranching = 0;
  int massNumber = 0;
  bool delayedParticles = false;
};

// The notes that say what a data set's results cover, the same texts each
// time (TARVELIN.TXT lists them).
extern const char* const kEnsdfNoteSeveralParents;
extern const char* const kEnsdfNoteTotalOnly;
extern const char* const kEnsdfNoteE0;

// The daughters the shipped shell data have a K-shell row for (table 1 of
// TARVELIN.101); a data set of another daughter is refused.
constexpr int kEnsdfFirstShellZ = 6;
constexpr int kEnsdfLastShellZ = 98;

// A text of the data set's rows.
inline std::string EnsdfTextOf(const EnsdfDataSet& set, EnsdfText text)
{
  return set.texts.substr(text.at, text.length);
}

// What one file gave: its decay data sets, and the warnings that belong to
// none of them (cards outside every data set, data sets passed over).
struct EnsdfFile {
  std::vector<EnsdfDataSet> dataSets;
  std::vector<EnsdfWarning> warnings;
};

// What a reader hands on as it reads, in the order of the cards: each data
// set once its last card is read (a blank card, the next identification
// record or the end of the file), and each warning that belongs to no data
// set. A data set may be moved from.
class EnsdfReceiver {
 public:
  virtual ~EnsdfReceiver() = default;
  virtual void DataSet(EnsdfDataSet& set) = 0;
  virtual void FileWarning(const EnsdfWarning& warning) = 0;
};

// What a reader makes beyond the calculation's inputs. `rowTexts`: the
// words of each row's origin (EnsdfBranch::origin, EnsdfGamma::origin, in
// EnsdfDataSet::texts), which only the nuclide file shows; without them
// every origin is empty and the rest of the data set is the same. Building
// them is a large part of reading, so a batch that writes no nuclide file
// leaves them out.
struct EnsdfReadOptions {
  bool rowTexts = true;
};

// Reads the ENSDF text in `stream` a data set at a time, handing each to
// `receiver`: what is held at once is one data set, whatever the size of
// the file. `name` is how the warnings name the file. Never stops on bad
// input; a read error of the stream is the last warning.
void ReadEnsdfStream(FILE* stream, const std::string& name, EnsdfReceiver& receiver,
                     const EnsdfReadOptions& options = EnsdfReadOptions());

// Reads every data set of the ENSDF text in `stream`; `name` is how the
// warnings name the file. Never stops on bad input: what cannot be read is
// warned about and left out. A read error of the stream is the last warning.
EnsdfFile ReadEnsdf(FILE* stream, const std::string& name);

// The same on text in memory.
EnsdfFile ReadEnsdfText(const char* text, std::size_t size, const std::string& name);

// Whether `head`, the first bytes of a file, look like ENSDF: the first card
// that is not blank is an identification record (a NUCID in columns 1-5,
// columns 6-9 blank, a title from column 10), and the next card is a card of
// the same nuclide. A classic nuclide file never looks so: its first line
// is a name, a comment or a blank line. (Defined in the calculation's
// library, whose classic program asks it too.)
bool LooksLikeEnsdf(const char* head, std::size_t size);

// Fills Nuklid (the title, cut to kNuklidSize - 1 characters), Z, the counts
// and the branch and transition tables of `q` from `set`, and nothing else:
// the shell data and the results are left as they are. A data set holds
// its rows compactly and a batch fills one struct at a time, since a
// Quantities is some 50 KB.
void EnsdfFillQuantities(const EnsdfDataSet& set, Quantities& q);

// Makes `q` what a value-initialised Quantities is (every byte 0) where only
// the rows below `rows` of its tables can differ from that, as after a
// clear and EnsdfFillQuantities: nothing reads or writes a table's rows
// from NumEC or NumGamma on. A struct used for one data set after another
// clears so the rows the last one used (EnsdfUsedRows), not all 50 KB.
void EnsdfClearQuantities(Quantities& q, int rows);
int EnsdfUsedRows(const Quantities& q);

// The element symbol of atomic number z as a nuclide name writes it ("Mn"),
// and the atomic number of a symbol in any letter case (0 when unknown).
const char* EnsdfElementSymbol(int z);
int EnsdfAtomicNumber(const char* symbol, int length);

// The classic nuclide file of `set`: comments naming the source data set,
// every rule and every warning, the title as one quoted token, Z, and the
// branch and transition sections with every number written exactly (see
// EnsdfExactNumber). False, with the reason in `error`, when a line would
// not fit the classic reader's line of kLineSize - 1 characters.
bool EnsdfNuclideFileText(const EnsdfDataSet& set, std::string* text, std::string* error);

// Writes value(uncertainty) so that the classic reader's conversion gives
// back the same two doubles: each as the fewest significant digits (at most
// 17) that read back as the same double, written as an integer and a
// lower-case exponent ("8853e-4(16e-4)" is 0.8853 +- 0.0016). The value
// part holds no decimal point, so the uncertainty is used as written and
// not scaled by a power of ten, which could round. An uncertainty of 0 is
// left out. Returns the length, or -1 (and an empty text) when the number
// is not finite or `size` is too small; kExactNumberSize always suffices.
constexpr int kExactNumberSize = 64;  // "-" 17 digits "e-324" twice, "()" and the NUL
int EnsdfExactNumber(double value, double uncertainty, char* text, int size);

// The file name of a data set's nuclide file: the parent nuclide with
// ".dat" (Fe-55.dat); `ordinal` 2, 3, ... for the second, third ... data set
// of the same parent in one batch (Fe-55-2.dat). A data set without a known
// parent is named after its daughter ("Mn-55-daughter.dat").
std::string EnsdfNuclideFileName(const EnsdfDataSet& set, int ordinal);

// The name `first` (as EnsdfNuclideFileName gives it for ordinal 1) for the
// `ordinal`-th data set of its parent: Fe-55.dat, Fe-55-2.dat, ...
std::string EnsdfNumberedFileName(const std::string& first, int ordinal);

// The names of a batch of data sets in order, numbered where parents repeat.
std::vector<std::string> EnsdfNuclideFileNames(const std::vector<const EnsdfDataSet*>& sets);

#endif
