// The records the calculation needs, read field by field from the table
// of columns (kEnsdfFields): a value with the uncertainty after it, a text
// as written. The table is the one place where a column is named; the
// readers here say only what becomes of each field.
#include <cstring>
#include <string>

#include "card_reader.h"

const EnsdfFieldColumns kEnsdfFields[] = {
    {' ', "title", 10, 39, EnsdfTextField},
    {'P', "level energy", 10, 19, EnsdfTextField},
    {'P', "QP", 65, 74, EnsdfValue},
    {'P', "DQP", 75, 76, EnsdfUncertainty},
    {'N', "NR", 10, 19, EnsdfValue},
    {'N', "DNR", 20, 21, EnsdfUncertainty},
    {'N', "NT", 22, 29, EnsdfValue},
    {'N', "DNT", 30, 31, EnsdfUncertainty},
    {'N', "BR", 32, 39, EnsdfValue},
    {'N', "DBR", 40, 41, EnsdfUncertainty},
    {'N', "NB", 42, 49, EnsdfValue},
    {'N', "DNB", 50, 55, EnsdfUncertainty},
    {'p', "NR x BR", 10, 19, EnsdfValue},
    {'p', "DNR x BR", 20, 21, EnsdfUncertainty},
    {'p', "NT x BR", 22, 29, EnsdfValue},
    {'p', "DNT x BR", 30, 31, EnsdfUncertainty},
    {'p', "NB x BR", 42, 49, EnsdfValue},
    {'p', "DNB x BR", 50, 55, EnsdfUncertainty},
    {'p', "option", 78, 78, EnsdfTextField},
    {'L', "level energy", 10, 19, EnsdfTextField},
    {'E', "IB", 22, 29, EnsdfValue},
    {'E', "DIB", 30, 31, EnsdfUncertainty},
    {'E', "IE", 32, 39, EnsdfValue},
    {'E', "DIE", 40, 41, EnsdfUncertainty},
    {'E', "TI", 65, 74, EnsdfValue},
    {'E', "DTI", 75, 76, EnsdfUncertainty},
    {'E', "forbiddenness", 78, 79, EnsdfTextField},
    {'G', "E", 10, 19, EnsdfValue},
    {'G', "DE", 20, 21, EnsdfUncertainty},
    {'G', "RI", 22, 29, EnsdfValue},
    {'G', "DRI", 30, 31, EnsdfUncertainty},
    {'G', "M", 32, 41, EnsdfTextField},
    {'G', "MR", 42, 49, EnsdfValue},
    {'G', "DMR", 50, 55, EnsdfUncertainty},
    {'G', "CC", 56, 62, EnsdfValue},
    {'G', "DCC", 63, 64, EnsdfUncertainty},
    {'G', "TI", 65, 74, EnsdfValue},
    {'G', "DTI", 75, 76, EnsdfUncertainty},
};
const int kEnsdfFieldCount = static_cast<int>(sizeof kEnsdfFields / sizeof kEnsdfFields[0]);

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rows of one record type: [begin, end) of kEnsdfFields.
struct Rows {
  int begin = 0, end = 0;
};

// Each record's rows, found once (they lie together in the table).
const Rows& RowsOf(char type)
{
  static const struct Index {
    Rows of[256];
    Index()
    {
      for (int i = kEnsdfFieldCount - 1; i >= 0; --i) {
        Rows& rows = of[static_cast<unsigned char>(kEnsdfFields[i].type)];
        if (rows.end == 0)
          rows.end = i + 1;
        rows.begin = i;
      }
    }
  } index;
  return index.of[static_cast<unsigned char>(type)];
}

// Reads a field and says what became of it.
void Field(EnsdfCardReader& r, const EnsdfFieldColumns& field, const EnsdfFieldColumns* u,
           const char* card, EnsdfNumber* number, bool warn)
{
  const char* what = field.name;
  int uWidth = u != nullptr ? u->last - u->first + 1 : 0;
  int status = EnsdfReadField(card + field.first - 1, field.last - field.first + 1,
                              u != nullptr ? card + u->first - 1 : nullptr, uWidth, number);
  if (!warn)
    return;
  switch (status) {
    case FieldNotANumber:
      EnsdfReaderWarn(
          r, "ensdf-not-a-number",
          std::string(what) + " \"" + number->text + "\" is not a number: read as blank");
      break;
    case FieldBadUncertainty:
      EnsdfReaderWarn(
          r, "ensdf-uncertainty",
          std::string("uncertainty of ") + what + " \"" + number->text + "\" not read: 0 used");
      break;
    case FieldKeyword:
      EnsdfReaderWarn(
          r, "ensdf-keyword",
          std::string(what) + " " + number->text + " is " + EnsdfKindText(number->kind));
      break;
    default:
      break;
  }
}

// A text field of a record as written.
struct Text {
  const char* at = nullptr;
  int length = 0;
};

// The fields of a record of `type`, in the table's order: each value into
// the next of `numbers`, each text into the next of `texts`. With `warn`
// false a field that cannot be read as it stands is read so without a
// word: for fields no result of the calculation depends on.
void ReadFields(EnsdfCardReader& r, char type, const char* card, EnsdfNumber* const* numbers,
                Text* texts, bool warn = true)
{
  const Rows& rows = RowsOf(type);
  for (int i = rows.begin; i < rows.end; ++i) {
    const EnsdfFieldColumns& field = kEnsdfFields[i];
    if (field.kind == EnsdfTextField) {
      *texts++ = {card + field.first - 1, field.last - field.first + 1};
    } else if (field.kind == EnsdfValue) {
      const EnsdfFieldColumns* u = i + 1 < rows.end && kEnsdfFields[i + 1].kind == EnsdfUncertainty
                                       ? &kEnsdfFields[i + 1]
                                       : nullptr;
      Field(r, field, u, card, *numbers++, warn);
    }
  }
}

// The one text field of a record of `type`, trimmed.
std::string TrimmedText(char type, const char* card)
{
  const Rows& rows = RowsOf(type);
  for (int i = rows.begin; i < rows.end; ++i)
    if (kEnsdfFields[i].kind == EnsdfTextField)
      return EnsdfTrimmed(card + kEnsdfFields[i].first - 1,
                          kEnsdfFields[i].last - kEnsdfFields[i].first + 1);
  return std::string();
}

// The continuation quantities the calculation uses, by name: "CK" ... "CP",
// "CL1" ... "CL3", "CM+" ... "CO+" on E records; "KC" ... "QC", "L1C" ...
// "L3C", "K/T", "L/T", "CC" and "MR" on G records. Any letter case. Every
// continuation quantity is looked up, so by a switch rather than a search.
int CaptureShell(char shell)  // CapK ... CapP
{
  switch (shell) {
    case 'K':
      return CapK;
    case 'L':
      return CapL;
    case 'M':
      return CapM;
    case 'N':
      return CapN;
    case 'O':
      return CapO;
    case 'P':
      return CapP;
    default:
      return -1;
  }
}

int CaptureIndex(const char* name, int length)
{
  if (length < 2 || length > 3 || Upper(name[0]) != 'C')
    return -1;
  char shell = Upper(name[1]);
  if (length == 3 && name[2] == '+') {  // "CM+": the M shell and every shell beyond
    switch (shell) {
      case 'M':
        return CapMPlus;
      case 'N':
        return CapNPlus;
      case 'O':
        return CapOPlus;
      default:
        return -1;
    }
  }
  if (length == 3)
    return shell == 'L' && name[2] >= '1' && name[2] <= '3' ? CapL1 + (name[2] - '1') : -1;
  return CaptureShell(shell);
}

int ConversionShell(char shell)  // ConvK ... ConvQ
{
  switch (shell) {
    case 'K':
      return ConvK;
    case 'L':
      return ConvL;
    case 'M':
      return ConvM;
    case 'N':
      return ConvN;
    case 'O':
      return ConvO;
    case 'P':
      return ConvP;
    case 'Q':
      return ConvQ;
    default:
      return -1;
  }
}

int ConversionIndex(const char* name, int length)
{
  if (length == 3 && name[1] == '/' && Upper(name[2]) == 'T') {  // "K/T", "L/T"
    char shell = Upper(name[0]);
    return shell == 'K' ? ConvKT : shell == 'L' ? ConvLT : -1;
  }
  if (length == 2) {
    char a = Upper(name[0]), b = Upper(name[1]);
    if (a == 'M' && b == 'R')
      return ConvMR;
    if (b != 'C')
      return -1;
    if (a == 'C')
      return ConvCC;
    return ConversionShell(a);
  }
  if (length == 3 && Upper(name[0]) == 'L' && name[1] >= '1' && name[1] <= '3' &&
      Upper(name[2]) == 'C')
    return ConvL1 + (name[1] - '1');
  return -1;
}

// The quantities of a continuation card into `numbers`, by `index`. A
// quantity that `index` maps to `quiet` is read into `*quietNumber`
// without a word, and only where it is a plain number: it takes no part in
// the calculation. The card is taken apart once.
void Continuation(EnsdfCardReader& r, const char* card, int (*index)(const char*, int),
                  EnsdfNumber* numbers, int quiet, EnsdfNumber* quietNumber)
{
  EnsdfQuantity* quantities = r.quantities;
  bool more = false;
  int count =
      EnsdfReadQuantities(card + 9, kCardColumns - 9, index, quantities, kMaxQuantities, &more);
  if (more)
    EnsdfReaderWarn(r, "ensdf-too-many-quantities",
                    "more than " + std::to_string(kMaxQuantities) +
                        " quantities on one card: the rest not read");
  for (int i = 0; i < count; ++i) {
    const EnsdfQuantity& q = quantities[i];
    int at = q.index;
    if (at == quiet) {
      if (q.status == FieldRead)
        *quietNumber = q.number;
      continue;
    }
    // The name as a string only for a message: most quantities get none.
    const auto name = [&q] { return std::string(q.name); };
    switch (q.status) {
      case FieldBlank:
        EnsdfReaderWarn(r, "ensdf-no-value", name() + " without a value: not used");
        continue;
      case FieldNotANumber:
        EnsdfReaderWarn(r, "ensdf-not-a-number",
                        name() + " \"" + q.number.text + "\" is not a number: not used");
        continue;
      case FieldBadUncertainty:
        EnsdfReaderWarn(r, "ensdf-uncertainty",
                        "uncertainty of " + name() + " \"" + q.number.text + "\" not read: " +
                            (q.number.uncertainty == 0 ? std::string("0") : "that of its keyword") +
                            " used");
        break;
      case FieldKeyword:
        EnsdfReaderWarn(r, "ensdf-keyword",
                        name() + " " + q.number.text + " is " + EnsdfKindText(q.number.kind));
        break;
      default:
        break;
    }
    if (numbers[at].present)
      EnsdfReaderWarn(r, "ensdf-given-twice", name() + " given twice: the later one used");
    numbers[at] = q.number;
  }
}

// Whether a table of `size` rows has room for one more; a record beyond
// kMaxEntries is counted as dropped and its continuations with it.
bool Room(EnsdfCardReader& r, std::size_t size, int* dropped, long* firstDropped)
{
  if (static_cast<int>(size) < kMaxEntries)
    return true;
  if ((*dropped)++ == 0)
    *firstDropped = r.line;
  r.lastKept = false;
  return false;
}

}  // namespace

std::string EnsdfTitleOf(const char* card) { return TrimmedText(' ', card); }

void EnsdfReadP(EnsdfCardReader& r, const char* card)
{
  ++r.raw.parents;
  if (r.haveP)
    return;  // the first parent is used; the data set's notes say it has several
  r.haveP = true;
  if (!EnsdfReadNucid(card, &r.parent) || r.parent.z == 0)
    r.parent.z = 0;
  // The Q-value serves the energy balance alone: read without warnings,
  // which would change the outputs of every run for what few runs use.
  Text level;
  EnsdfNumber* const numbers[] = {&r.raw.qp};
  ReadFields(r, 'P', card, numbers, &level, false);
  r.parentLevel = EnsdfTrimmed(level.at, level.length);
  r.raw.parentLevel = r.parentLevel;
}

void EnsdfReadN(EnsdfCardReader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (s.haveN) {
    EnsdfReaderWarn(r, "ensdf-second-record", "second N record: the first is used");
    return;
  }
  s.haveN = true;
  s.nLine = r.line;
  EnsdfNumber* const numbers[] = {&s.nr, &s.nt, &s.br, &s.nb};
  ReadFields(r, 'N', card, numbers, nullptr);
}

void EnsdfReadPN(EnsdfCardReader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (s.havePN) {
    EnsdfReaderWarn(r, "ensdf-second-record", "second PN record: the first is used");
    return;
  }
  s.havePN = true;
  s.pnLine = r.line;
  EnsdfNumber* const numbers[] = {&s.nrbr, &s.ntbr, &s.nbbr};
  Text option;
  ReadFields(r, 'p', card, numbers, &option);
  s.pnOption = option.at[0];
}

void EnsdfReadL(EnsdfCardReader& r, const char* card) { r.level = TrimmedText('L', card); }

void EnsdfReadE(EnsdfCardReader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (!Room(r, s.es.size(), &r.droppedE, &r.firstDroppedE))
    return;
  s.es.emplace_back();
  EnsdfRawE& e = s.es.back();
  e.line = r.line;
  e.level = r.level;
  EnsdfNumber* const numbers[] = {&e.ib, &e.ie, &e.ti};
  Text forbiddenness;
  ReadFields(r, 'E', card, numbers, &forbiddenness);
  std::memcpy(e.forbiddenness, forbiddenness.at, 2);
  e.forbiddenness[2] = '\0';
}

void EnsdfReadG(EnsdfCardReader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (!Room(r, s.gs.size(), &r.droppedG, &r.firstDroppedG))
    return;
  s.gs.emplace_back();
  EnsdfRawG& g = s.gs.back();
  g.line = r.line;
  g.level = r.level;
  EnsdfNumber* const numbers[] = {&g.energy, &g.ri, &g.conversion[ConvMR], &g.conversion[ConvCC],
                                  &g.ti};
  Text multipolarity;
  ReadFields(r, 'G', card, numbers, &multipolarity);
  g.multipolarity = EnsdfTrimmed(multipolarity.at, multipolarity.length);
}

namespace {

constexpr int kNoQuietQuantity = -2;  // no index function gives it

// The capture fractions by CaptureIndex, and "EAV" in any letter case,
// the mean energy of a beta+ branch, as one past them.
int CaptureOrMeanEnergyIndex(const char* name, int length)
{
  if (length == 3 && Upper(name[0]) == 'E' && Upper(name[1]) == 'A' && Upper(name[2]) == 'V')
    return CaptureNames;
  return CaptureIndex(name, length);
}

}  // namespace

void EnsdfReadEContinuation(EnsdfCardReader& r, const char* card)
{
  // EAV takes no part in the calculation: read quietly, a value with a
  // plain uncertainty only (the capture fractions' warnings are said once).
  EnsdfRawE& e = r.raw.es.back();
  Continuation(r, card, CaptureOrMeanEnergyIndex, e.capture, CaptureNames, &e.eav);
}

namespace {

// "MC+", "NC+", "OC+": the shell's conversion and every shell's beyond,
// as ConvMPlus ... ConvOPlus.
int OuterConversionIndex(const char* name, int length)
{
  if (length != 3 || Upper(name[1]) != 'C' || name[2] != '+')
    return -1;
  static const char kOuter[] = "MNO";
  const char* at = std::strchr(kOuter, Upper(name[0]));
  return at != nullptr && name[0] != '\0' ? ConvMPlus + static_cast<int>(at - kOuter) : -1;
}

}  // namespace

void EnsdfReadGContinuation(EnsdfCardReader& r, const char* card)
{
  Continuation(r, card, ConversionIndex, r.raw.gs.back().conversion, kNoQuietQuantity, nullptr);
  // The "+" keys serve the radiation list alone: read quietly, as EAV.
  bool more = false;
  int count = EnsdfReadQuantities(card + 9, kCardColumns - 9, OuterConversionIndex, r.quantities,
                                  kMaxQuantities, &more);
  for (int i = 0; i < count; ++i)
    if (r.quantities[i].status == FieldRead || r.quantities[i].status == FieldKeyword)
      r.raw.gs.back().conversion[r.quantities[i].index] = r.quantities[i].number;
}
