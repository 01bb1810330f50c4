// Pieces of the ENSDF reader shared by its files: numbers of the
// "value uncertainty" fields, the quantities of continuation records, the
// multipolarity shares of the L conversion split and the rules that make
// branches and transitions of the records.
#ifndef TARVELIN_ENSDF_LOCAL_H
#define TARVELIN_ENSDF_LOCAL_H

#include <string>
#include <vector>

#include "ensdf.h"

constexpr int kCardColumns = 80;  // an ENSDF card
constexpr int kFieldTextSize =
    24;  // a field as written, cut for the messages (no field is wider than 71)

// How a number's uncertainty was given.
enum EnsdfUncertaintyKind {
  UncertaintyStated,       // digits in units of the value's last digit, or none
  UncertaintyAsymmetric,   // "+12-8": the larger of the two is used
  UncertaintyUpperLimit,   // LT, LE, "<", "<="
  UncertaintyLowerLimit,   // GT, GE, ">", ">="
  UncertaintyApproximate,  // AP
  UncertaintyCalculated,   // CA
  UncertaintySystematics,  // SY
};

// A number as read from a field or a continuation quantity.
struct EnsdfNumber {
  bool present = false;  // a value was read; blank or unreadable fields are not present
  double value = 0;
  double uncertainty = 0;
  double digit = 0;  // one unit of the value's last written digit (0.01 for "6.63")
  int kind = UncertaintyStated;
  unsigned char length = 0;        // of text
  char text[kFieldTextSize] = {};  // "6.63(6)", "0.2 LT": the value and uncertainty as written
};

// What became of a field.
enum EnsdfFieldStatus {
  FieldRead,            // a number, its uncertainty read as stated
  FieldBlank,           // nothing in the value columns
  FieldNotANumber,      // the value columns hold something else: read as blank
  FieldBadUncertainty,  // a number, but its uncertainty is unreadable: 0 used
  FieldKeyword,         // a number with a keyword or an asymmetric uncertainty
};

// Reads the value columns [value, value + valueLength) and the uncertainty
// columns of a fixed field (uncertainty may be null: no such columns).
int EnsdfReadField(const char* value, int valueLength, const char* uncertainty,
                   int uncertaintyLength, EnsdfNumber* number);

// A whole decimal number ("-1.3E-7", ".5", "12."); the value and the power
// of ten of its last written digit. False for anything else, and for a
// number beyond the range of a double.
bool EnsdfParseNumber(const char* text, int length, double* value, int* lastPlace);

// The uncertainty rule for the keywords, in one place (see TARVELIN.TXT).
double EnsdfKeywordUncertainty(int kind, double value);
const char* EnsdfKindText(int kind);  // "LT (upper limit)", ...

// One quantity of a continuation record, "CK=0.8853 16", "MR LT 0.3".
struct EnsdfQuantity {
  char name[kFieldTextSize] = {};  // "CK", "L1C"
  int index = 0;                   // what the caller's index made of the name
  int status = FieldBlank;         // as for a field; FieldBlank: a name without a value
  EnsdfNumber number;
};

// Splits a continuation record's text (columns 10-80) at "$" and reads each
// piece whose name `index` (given the name and its length) maps to 0 or
// more; the others are passed over unread. Returns the count of those read,
// at most `capacity`, and sets `*more` when the card held more.
constexpr int kMaxQuantities =
    16;  // a card of 71 columns holds at most 14 "X=1$" pieces and change
int EnsdfReadQuantities(const char* text, int length, int (*index)(const char*, int),
                        EnsdfQuantity* quantities, int capacity, bool* more);
int EnsdfEveryQuantity(const char* name, int length);  // an index that wants them all

// L1 : L2 : L3 shares of a capture or of a conversion, with uncertainties.
struct EnsdfShares {
  double s[3] = {0, 0, 0};
  double u[3] = {0, 0, 0};
};

// The shares of the L conversion split for `multipolarity` as written and
// the mixing ratio `mr` (not present: none given), `zDaughter` for E0. The
// words that say how they were formed are appended to `how` (null: none
// are made); a multipolarity
// that cannot be read gives a warning text in `warning` (else it is left
// empty).
EnsdfShares EnsdfConversionShares(const std::string& multipolarity, const EnsdfNumber& mr,
                                  int zDaughter, std::string* how, std::string* warning);

// The L capture split for allowed transitions: L2/L1 = (alpha Z/2)^2.
double EnsdfCaptureRatio(int zParent);

// The records of one data set as read, before the rules make rows of them.
// CapMPlus ... CapOPlus are "CM+" ... "CO+": the shell and every shell beyond it.
enum EnsdfCaptureName {
  CapK,
  CapL,
  CapM,
  CapN,
  CapO,
  CapP,
  CapL1,
  CapL2,
  CapL3,
  CapMPlus,
  CapNPlus,
  CapOPlus,
  CaptureNames
};
enum EnsdfConversionName {
  ConvK,
  ConvL,
  ConvM,
  ConvN,
  ConvO,
  ConvP,
  ConvQ,
  ConvL1,
  ConvL2,
  ConvL3,
  ConvCC,
  ConvMR,
  ConvKT,     // "K/T": the K share of the total conversion coefficient CC
  ConvLT,     // "L/T"
  ConvMPlus,  // "MC+": the M shell and every shell beyond, as for the capture keys
  ConvNPlus,
  ConvOPlus,
  ConversionNames
};

struct EnsdfRawE {
  long line = 0;
  std::string level;
  EnsdfNumber ib, ie, ti;
  EnsdfNumber eav;  // the mean beta+ energy of a continuation's EAV, for the radiation list
  char forbiddenness[3] = {};  // columns 78-79 as written, "1U", "2 "
  EnsdfNumber capture[CaptureNames];
};

struct EnsdfRawG {
  long line = 0;
  std::string level;
  EnsdfNumber energy, ri, ti;
  std::string multipolarity;
  EnsdfNumber conversion[ConversionNames];  // CC and MR of the card are read into these too
};

struct EnsdfRawSet {
  EnsdfDataSet set;      // file, line, title, parent and daughter filled in
  bool rowTexts = true;  // the rows' origin texts are made (EnsdfReadOptions)
  bool ecDecay = true;
  // A mode with delayed particles ("ECP", "B+A", "EC2P"): the gammas are
  // those of the nucleus after the particle, no balance of the mode's decays.
  bool delayedParticles = false;
  bool haveN = false, havePN = false;
  char pnOption = ' ';           // column 78 of the PN record: how the intensities are to be shown
  int parents = 0;               // P records
  EnsdfNumber nr, nt, br, nb;    // N record
  EnsdfNumber nrbr, ntbr, nbbr;  // PN record
  long nLine = 0, pnLine = 0;
  bool parentFromTitle = false;  // no P record
  EnsdfNumber qp;                // the first P record's Q-value, keV
  std::string parentLevel;       // and its level energy as written
  std::vector<EnsdfRawE> es;
  std::vector<EnsdfRawG> gs;
};

// The level energies, Q-value and outer-shell shares of a data set whose
// rows are made, for the radiation list and the energy balance: fills the
// members of raw.set, its branches, gammas and beta+ rows that the
// calculation does not use.
void EnsdfAddDecayEnergies(EnsdfRawSet& raw);

// Applies the normalisation and the split rules: fills set.branches,
// set.gammas and the notes, adding warnings to set.warnings.
void EnsdfMakeRows(EnsdfRawSet& raw);

// The warning of `kind` with the text "file, line n: text", the form of
// every warning.
EnsdfWarning EnsdfMakeWarning(const char* kind, const std::string& file, long line,
                              const std::string& text);

// A field as written for a message: "6.63(6)", "blank".
std::string EnsdfShown(const EnsdfNumber& number);

// value(uncertainty) rounded for a human reader, as in a comment: "0.8853(16)".
std::string EnsdfConcise(double value, double uncertainty);

#endif
