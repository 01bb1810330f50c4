// The card reader: lines into cards, cards into the records of each data
// set, continuation records onto the record they continue, and at the end
// of a data set (a blank card, the next identification record or the end
// of the file) the rules that make rows of them (rules.cpp).
//
// A card that cannot be read as it stands gets a warning and is skipped, or
// read as far as it goes; nothing on a card can stop the reader.
#include <cstring>
#include <string>
#include <vector>

#include "ensdf_local.h"

namespace {

constexpr std::size_t kChunk = 65536;  // bytes read from a stream at a time
constexpr int kMinimumCard = 8;        // a card must reach its record type in column 8

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct Nucid {
  int mass = 0;
  int z = 0;
  char element[3] = {};
};

// Columns 1-5: the mass right-justified in 1-3, the element left-justified
// in 4-5 (blank for a mass-only NUCID).
bool ReadNucid(const char* card, Nucid* n)
{
  *n = Nucid{};
  int i = 0;
  while (i < 3 && card[i] == ' ')
    ++i;
  if (i == 3)
    return false;
  for (; i < 3; ++i) {
    if (!IsDigit(card[i]))
      return false;
    n->mass = n->mass * 10 + (card[i] - '0');
  }
  if (card[3] == ' ')
    return card[4] == ' ';
  if (!IsLetter(card[3]) || (card[4] != ' ' && !IsLetter(card[4])))
    return false;
  int length = card[4] == ' ' ? 1 : 2;
  n->element[0] = card[3];
  n->element[1] = length == 2 ? card[4] : '\0';
  n->z = EnsdfAtomicNumber(card + 3, length);
  return true;
}

std::string NuclideName(int z, int mass)
{
  return std::string(EnsdfElementSymbol(z)) + "-" + std::to_string(mass);
}

std::string Trimmed(const char* text, int length)
{
  int begin = 0;
  while (begin < length && text[begin] == ' ')
    ++begin;
  while (length > begin && text[length - 1] == ' ')
    --length;
  return std::string(text + begin, static_cast<size_t>(length - begin));
}

struct Reader {
  std::string name;
  EnsdfFile out;
  long line = 0;
  bool open = false;      // a data set is being read
  bool skipping = false;  // a block that is no data set is passed over
  EnsdfRawSet raw;
  Nucid nucid;  // of the data set's identification record
  char nucidText[6] = {};
  char lastType = 0;      // record type of the last record, for its continuations
  bool lastKept = false;  // that record was stored (not dropped beyond kMaxEntries)
  bool shortWarned = false;
  bool haveP = false;
  Nucid parent;
  std::string parentLevel;
  int droppedE = 0, droppedG = 0;
  long firstDroppedE = 0, firstDroppedG = 0;
  EnsdfQuantity quantities[kMaxQuantities];  // of the continuation card at hand
};

void Warn(const char* kind, Reader& r, const std::string& text)
{
  EnsdfWarning full = EnsdfMakeWarning(kind, r.name, r.line, text);
  if (r.open)
    r.raw.set.warnings.push_back(full);
  else
    r.out.warnings.push_back(full);
}

const char* TypeName(char type)
{
  switch (type) {
    case ' ':
      return "an identification";
    case 'p':
      return "a PN";
    case 'E':
      return "an E";
    case 'H':
      return "an H";
    case 'L':
      return "an L";
    case 'N':
      return "an N";
    case 'A':
      return "an A";
    case 'X':
      return "an X";
    default:
      return nullptr;
  }
}

std::string RecordName(char type)
{
  const char* name = TypeName(type);
  if (name != nullptr)
    return name;
  return std::string("a ") + type;
}

// Reads a field and says what became of it.
void Field(Reader& r, const char* what, const char* card, int column, int width, int uColumn,
           int uWidth, EnsdfNumber* number)
{
  int status = EnsdfReadField(card + column - 1, width, uWidth > 0 ? card + uColumn - 1 : nullptr,
                              uWidth, number);
  switch (status) {
    case FieldNotANumber:
      Warn("ensdf-not-a-number", r,
           std::string(what) + " \"" + number->text + "\" is not a number: read as blank");
      break;
    case FieldBadUncertainty:
      Warn("ensdf-uncertainty", r,
           std::string("uncertainty of ") + what + " \"" + number->text + "\" not read: 0 used");
      break;
    case FieldKeyword:
      Warn("ensdf-keyword", r,
           std::string(what) + " " + number->text + " is " + EnsdfKindText(number->kind));
      break;
    default:
      break;
  }
}

void StartDataSet(Reader& r, const char* card)
{
  r.open = true;
  r.skipping = false;
  // The record tables keep their room from one data set to the next.
  std::vector<EnsdfRawE> es = std::move(r.raw.es);
  std::vector<EnsdfRawG> gs = std::move(r.raw.gs);
  es.clear();
  gs.clear();
  r.raw = EnsdfRawSet{};
  r.raw.es = std::move(es);
  r.raw.gs = std::move(gs);
  r.raw.set.file = r.name;
  r.raw.set.line = r.line;
  r.raw.set.title = Trimmed(card + 9, 30);
  ReadNucid(card, &r.nucid);
  std::memcpy(r.nucidText, card, 5);
  r.nucidText[5] = '\0';
  r.raw.set.Z = r.nucid.z;
  r.raw.set.daughter = r.nucid.z > 0 ? NuclideName(r.nucid.z, r.nucid.mass) : std::string();
  r.lastType = ' ';
  r.lastKept = true;
  r.shortWarned = false;
  r.haveP = false;
  r.parent = Nucid{};
  r.parentLevel.clear();
  r.droppedE = r.droppedG = 0;
  if (r.nucid.z == 0)
    Warn("ensdf-no-element", r, std::string("NUCID \"") + r.nucidText + "\" names no element: Z 0");
}

bool IsGroundLevel(const std::string& level)
{
  if (level.empty())
    return true;
  double value = 0;
  int place = 0;
  return EnsdfParseNumber(level.c_str(), static_cast<int>(level.size()), &value, &place) &&
         value == 0;
}

// The title's first word as a nuclide, "55FE" or "125I".
bool NucidOfTitle(const std::string& title, Nucid* n)
{
  size_t end = title.find(' ');
  std::string word = title.substr(0, end);
  size_t digits = 0;
  while (digits < word.size() && IsDigit(word[digits]))
    ++digits;
  size_t letters = word.size() - digits;
  if (digits == 0 || digits > 3 || letters < 1 || letters > 2)
    return false;
  for (size_t i = digits; i < word.size(); ++i)
    if (!IsLetter(word[i]))
      return false;
  *n = Nucid{};
  n->mass = std::stoi(word.substr(0, digits));
  n->z = EnsdfAtomicNumber(word.c_str() + digits, static_cast<int>(letters));
  return n->z > 0;
}

void EndDataSet(Reader& r)
{
  if (!r.open)
    return;
  EnsdfDataSet& set = r.raw.set;
  long identification = set.line;
  if (set.title.empty()) {
    set.title = "data set at line " + std::to_string(identification);
    set.warnings.push_back(EnsdfMakeWarning("ensdf-no-title", r.name, identification,
                                            "identification record without a title"));
  }
  std::string upper;
  for (char c : set.title)
    upper += Upper(c);
  // "DECAY" as a word's start, whatever follows: "45CR B+ DECAY: PARTIAL",
  // "129ND EC DECAY:MIXED" are decay data sets as much as "55FE EC DECAY".
  size_t decay = (" " + upper).find(" DECAY");
  r.open = false;
  if (decay == std::string::npos) {
    r.out.warnings.push_back(
        EnsdfMakeWarning("ensdf-not-decay", r.name, identification,
                         "data set \"" + set.title + "\" is no decay data set: passed over"));
    return;
  }
  // The decay mode: the words between the parent and DECAY ("EC", "B-").
  Nucid titleNucid;
  size_t first = NucidOfTitle(set.title, &titleNucid) ? upper.find(' ') : 0;
  std::string mode = first < decay ? Trimmed(upper.c_str() + first, static_cast<int>(decay - first))
                                   : std::string();
  r.raw.ecDecay = mode.find("EC") != std::string::npos || mode.find("B+") != std::string::npos;
  if (!r.raw.ecDecay)
    set.warnings.push_back(EnsdfMakeWarning(
        "ensdf-no-capture", r.name, identification,
        "\"" + mode + "\" decay, no electron capture: read for its gamma transitions only"));

  Nucid parent = r.parent;
  if (!r.haveP || parent.z == 0) {
    std::string text = r.haveP ? "the P record's NUCID names no element" : "no P record";
    if (NucidOfTitle(set.title, &parent)) {
      text += ": the parent is taken from the title";
    } else {
      parent.z = r.raw.ecDecay && set.Z > 0 ? set.Z + 1 : 0;
      parent.mass = r.nucid.mass;
      text += parent.z > 0 ? ": the parent is taken as Z + 1 of the daughter" : ": parent unknown";
    }
    set.warnings.push_back(EnsdfMakeWarning("ensdf-parent", r.name, identification, text));
  }
  set.parentZ = parent.z;
  if (parent.z > 0)
    set.parent = NuclideName(parent.z, parent.mass) + (IsGroundLevel(r.parentLevel) ? "" : "m");
  if (r.droppedE > 0)
    set.warnings.push_back(EnsdfMakeWarning("ensdf-too-many-records", r.name, r.firstDroppedE,
                                            std::to_string(r.droppedE) + " E records beyond the " +
                                                std::to_string(kMaxEntries) +
                                                "th dropped, from this line on"));
  if (r.droppedG > 0)
    set.warnings.push_back(EnsdfMakeWarning("ensdf-too-many-records", r.name, r.firstDroppedG,
                                            std::to_string(r.droppedG) + " G records beyond the " +
                                                std::to_string(kMaxEntries) +
                                                "th dropped, from this line on"));
  EnsdfMakeRows(r.raw);
  r.out.dataSets.push_back(std::move(set));
}

// The continuation quantities the calculation uses, by name: "CK" ... "CP",
// "CL1" ... "CL3", "CM+" ... "CO+" on E records; "KC" ... "QC", "L1C" ...
// "L3C", "K/T", "L/T", "CC" and "MR" on G records. Any letter case.
int CaptureIndex(const char* name, int length)
{
  if (length < 2 || length > 3 || Upper(name[0]) != 'C')
    return -1;
  char shell = Upper(name[1]);
  if (length == 3 && name[2] == '+') {   // "CM+": the M shell and every shell beyond
    static const char kOuter[] = "MNO";  // CapMPlus ... CapOPlus
    const char* at = std::strchr(kOuter, shell);
    return at != nullptr && shell != '\0' ? CapMPlus + static_cast<int>(at - kOuter) : -1;
  }
  if (length == 3)
    return shell == 'L' && name[2] >= '1' && name[2] <= '3' ? CapL1 + (name[2] - '1') : -1;
  static const char kShells[] = "KLMNOP";  // CapK ... CapP
  const char* at = std::strchr(kShells, shell);
  return at != nullptr && shell != '\0' ? static_cast<int>(at - kShells) : -1;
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
    static const char kShells[] = "KLMNOPQ";  // ConvK ... ConvQ
    const char* at = std::strchr(kShells, a);
    return at != nullptr && a != '\0' ? static_cast<int>(at - kShells) : -1;
  }
  if (length == 3 && Upper(name[0]) == 'L' && name[1] >= '1' && name[1] <= '3' &&
      Upper(name[2]) == 'C')
    return ConvL1 + (name[1] - '1');
  return -1;
}

// The quantities of a continuation card into `numbers`, by `index`.
void Continuation(Reader& r, const char* card, int (*index)(const char*, int), EnsdfNumber* numbers)
{
  EnsdfQuantity* quantities = r.quantities;
  bool more = false;
  int count =
      EnsdfReadQuantities(card + 9, kCardColumns - 9, index, quantities, kMaxQuantities, &more);
  if (more)
    Warn("ensdf-too-many-quantities", r,
         "more than " + std::to_string(kMaxQuantities) +
             " quantities on one card: the rest not read");
  for (int i = 0; i < count; ++i) {
    const EnsdfQuantity& q = quantities[i];
    int at = q.index;
    std::string name = q.name;
    switch (q.status) {
      case FieldBlank:
        Warn("ensdf-no-value", r, name + " without a value: not used");
        continue;
      case FieldNotANumber:
        Warn("ensdf-not-a-number", r,
             name + " \"" + q.number.text + "\" is not a number: not used");
        continue;
      case FieldBadUncertainty:
        Warn("ensdf-uncertainty", r,
             "uncertainty of " + name + " \"" + q.number.text + "\" not read: " +
                 (q.number.uncertainty == 0 ? std::string("0") : "that of its keyword") + " used");
        break;
      case FieldKeyword:
        Warn("ensdf-keyword", r,
             name + " " + q.number.text + " is " + EnsdfKindText(q.number.kind));
        break;
      default:
        break;
    }
    if (numbers[at].present)
      Warn("ensdf-given-twice", r, name + " given twice: the later one used");
    numbers[at] = q.number;
  }
}

void PRecord(Reader& r, const char* card)
{
  ++r.raw.parents;
  if (r.haveP)
    return;  // the first parent is used; the data set's notes say it has several
  r.haveP = true;
  if (!ReadNucid(card, &r.parent) || r.parent.z == 0)
    r.parent.z = 0;
  r.parentLevel = Trimmed(card + 9, 10);
}

void NRecord(Reader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (s.haveN) {
    Warn("ensdf-second-record", r, "second N record: the first is used");
    return;
  }
  s.haveN = true;
  s.nLine = r.line;
  Field(r, "NR", card, 10, 10, 20, 2, &s.nr);
  Field(r, "NT", card, 22, 8, 30, 2, &s.nt);
  Field(r, "BR", card, 32, 8, 40, 2, &s.br);
  Field(r, "NB", card, 42, 8, 50, 6, &s.nb);
}

void PNRecord(Reader& r, const char* card)
{
  EnsdfRawSet& s = r.raw;
  if (s.havePN) {
    Warn("ensdf-second-record", r, "second PN record: the first is used");
    return;
  }
  s.havePN = true;
  s.pnLine = r.line;
  s.pnOption = card[77];
  Field(r, "NR x BR", card, 10, 10, 20, 2, &s.nrbr);
  Field(r, "NT x BR", card, 22, 8, 30, 2, &s.ntbr);
  Field(r, "NB x BR", card, 42, 8, 50, 6, &s.nbbr);
}

// Whether a table of `size` rows has room for one more; a record beyond
// kMaxEntries is counted as dropped and its continuations with it.
bool Room(Reader& r, std::size_t size, int* dropped, long* firstDropped)
{
  if (static_cast<int>(size) < kMaxEntries)
    return true;
  if ((*dropped)++ == 0)
    *firstDropped = r.line;
  r.lastKept = false;
  return false;
}

void ERecord(Reader& r, const char* card, const std::string& level)
{
  EnsdfRawSet& s = r.raw;
  if (!Room(r, s.es.size(), &r.droppedE, &r.firstDroppedE))
    return;
  s.es.emplace_back();
  EnsdfRawE& e = s.es.back();
  e.line = r.line;
  e.level = level;
  Field(r, "IB", card, 22, 8, 30, 2, &e.ib);
  Field(r, "IE", card, 32, 8, 40, 2, &e.ie);
  Field(r, "TI", card, 65, 10, 75, 2, &e.ti);
  e.forbiddenness[0] = card[77];
  e.forbiddenness[1] = card[78];
  e.forbiddenness[2] = '\0';
}

void GRecord(Reader& r, const char* card, const std::string& level)
{
  EnsdfRawSet& s = r.raw;
  if (!Room(r, s.gs.size(), &r.droppedG, &r.firstDroppedG))
    return;
  s.gs.emplace_back();
  EnsdfRawG& g = s.gs.back();
  g.line = r.line;
  g.level = level;
  Field(r, "E", card, 10, 10, 20, 2, &g.energy);
  Field(r, "RI", card, 22, 8, 30, 2, &g.ri);
  g.multipolarity = Trimmed(card + 31, 10);
  Field(r, "MR", card, 42, 8, 50, 6, &g.conversion[ConvMR]);
  Field(r, "CC", card, 56, 7, 63, 2, &g.conversion[ConvCC]);
  Field(r, "TI", card, 65, 10, 75, 2, &g.ti);
}

struct Level {
  std::string energy;
};

// A line of `length` bytes at `text`. For a line longer than the stream
// reader's block, `text` holds its first columns and `significant` the
// length of the whole line up to its last character that is not a blank
// (0 for every other line).
void Card(Reader& r, Level& level, const char* text, std::size_t length, std::size_t significant)
{
  std::size_t raw = length;
  while (raw > 0 && text[raw - 1] == '\r')
    --raw;
  // Cards are mostly blank at the end: eight columns at a time first.
  std::size_t n = raw;
  static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (n >= 8 && std::memcmp(text + n - 8, kBlanks, 8) == 0)
    n -= 8;
  while (n > 0 && IsSpace(text[n - 1]))
    --n;
  if (significant > n)
    n = significant;
  if (n == 0) {
    EndDataSet(r);
    r.skipping = false;
    return;
  }
  char card[kCardColumns + 1];
  std::memset(card, ' ', kCardColumns);
  card[kCardColumns] = '\0';
  std::size_t used = n < static_cast<std::size_t>(kCardColumns) ? n : kCardColumns;
  if (used > raw)
    used = raw;
  std::memcpy(card, text, used);
  bool tab = false;
  if (std::memchr(card, '\t', used) != nullptr || std::memchr(card, '\0', used) != nullptr) {
    for (std::size_t i = 0; i < used; ++i) {
      tab = tab || card[i] == '\t';
      if (card[i] == '\t' || card[i] == '\0')
        card[i] = ' ';  // a NUL would end the card's text early
    }
  }
  bool identification = used >= 10 && card[5] == ' ' && card[6] == ' ' && card[7] == ' ' &&
                        card[8] == ' ' && card[9] != ' ';
  // Nearly every card names the data set's nuclide: no need to read it again.
  Nucid nucid;
  bool validNucid = (r.open && std::memcmp(card, r.nucidText, 5) == 0) || ReadNucid(card, &nucid);
  if (!r.open) {
    if (identification && validNucid) {
      StartDataSet(r, card);
      level.energy.clear();
    } else if (!r.skipping) {
      Warn("ensdf-outside-data-set", r,
           "card outside a data set (no identification record before it): skipped up to the "
           "next blank card");
      r.skipping = true;
      return;
    } else {
      return;
    }
  } else if (identification && validNucid) {
    long previous = r.raw.set.line;
    Warn("ensdf-no-blank-card", r,
         "a new data set begins without the blank card that ends the one of line " +
             std::to_string(previous));
    EndDataSet(r);
    StartDataSet(r, card);
    level.energy.clear();
  }
  if (n > static_cast<std::size_t>(kCardColumns))
    Warn("ensdf-long-card", r,
         "card of " + std::to_string(n) + " columns: the columns after " +
             std::to_string(kCardColumns) + " not read");
  if (raw < static_cast<std::size_t>(kMinimumCard)) {
    Warn("ensdf-no-record-type", r,
         "card of " + std::to_string(raw) + " columns holds no record type: skipped");
    return;
  }
  if (raw < static_cast<std::size_t>(kCardColumns) && !r.shortWarned) {
    Warn("ensdf-short-card", r,
         "card of " + std::to_string(raw) +
             " columns (80 expected): read as filled with "
             "blanks; later short cards of this data set are not named");
    r.shortWarned = true;
  }
  if (tab)
    Warn("ensdf-tab", r,
         "tab in the card: read as one blank, so the columns after it may be shifted");
  if (r.lastType == ' ' && r.raw.set.line == r.line)
    return;  // the identification record itself
  if (!validNucid) {
    Warn("ensdf-no-nucid", r,
         "columns 1-5 \"" + std::string(card, 5) + "\" are no NUCID: card skipped");
    return;
  }
  char c6 = card[5], c7 = card[6], c8 = card[7];
  if (c7 == 'C' || c7 == 'c' || c7 == 'D' || c7 == 'd' || c7 == 'T' || c7 == 't')
    return;  // a comment
  char type = c8;
  if (c7 == 'P' && c8 == 'N') {
    type = 'p';
  } else if (c7 != ' ') {
    Warn("ensdf-column-7", r,
         std::string("column 7 holds \"") + c7 + "\" (blank, C, D, T or P expected): card skipped");
    return;
  }
  bool primary = c6 == ' ' || c6 == '1';
  if (!primary) {
    if (type != r.lastType) {
      Warn("ensdf-lone-continuation", r,
           "continuation of " + RecordName(type) + " record without " + RecordName(type) +
               " record before it: skipped");
      return;
    }
    if (!r.lastKept)
      return;
    if (type == 'E')
      Continuation(r, card, CaptureIndex, r.raw.es.back().capture);
    else if (type == 'G')
      Continuation(r, card, ConversionIndex, r.raw.gs.back().conversion);
    else if (type == ' ')
      r.raw.set.title += " " + Trimmed(card + 9, 30);
    return;
  }
  if (type != 'P' && std::memcmp(card, r.nucidText, 5) != 0)
    Warn("ensdf-other-nucid", r,
         "NUCID \"" + std::string(card, 5) + "\" is not the data set's \"" + r.nucidText +
             "\": read as the data set's");
  r.lastType = type;
  r.lastKept = true;
  switch (type) {
    case 'P':
      PRecord(r, card);
      break;
    case 'N':
      NRecord(r, card);
      break;
    case 'p':
      PNRecord(r, card);
      break;
    case 'L':
      level.energy = Trimmed(card + 9, 10);
      break;
    case 'E':
      ERecord(r, card, level.energy);
      break;
    case 'G':
      GRecord(r, card, level.energy);
      break;
    case 'H':  // history
    case 'Q':  // Q-values: the calculation does not use them
    case 'X':  // cross references
    case 'B':  // beta- branches
    case 'A':  // alpha branches
    case 'D':  // delayed particles
    case 'R':  // references
      break;
    case ' ':
      Warn("ensdf-stray-identification", r,
           "identification record without a title inside a data set: skipped");
      break;
    default:
      Warn("ensdf-unknown-record", r,
           std::string("unknown record type \"") + type + "\": card skipped");
      break;
  }
}

// The bytes of a UTF-8 byte-order mark, which an editor may put in front.
std::size_t SkipMark(const char* text, std::size_t size)
{
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

}  // namespace

EnsdfFile ReadEnsdfText(const char* text, std::size_t size, const std::string& name)
{
  Reader r;
  Level level;
  r.name = name;
  std::size_t at = SkipMark(text, size);
  while (at < size) {
    const char* start = text + at;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', size - at));
    std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : size - at;
    ++r.line;
    Card(r, level, start, length, 0);
    at += length + 1;
  }
  EndDataSet(r);
  return std::move(r.out);
}

EnsdfFile ReadEnsdf(FILE* stream, const std::string& name)
{
  Reader r;
  Level level;
  r.name = name;
  std::vector<char> buffer(kChunk);
  std::size_t have = 0;  // an unfinished line at the front of the buffer
  // A line longer than the buffer: its first columns, and its length so far
  // up to its last character that is not a blank.
  bool overlong = false;
  char head[kCardColumns];
  std::size_t headLength = 0, seen = 0, significant = 0;
  auto Overlong = [&](const char* from, std::size_t length) {
    if (!overlong) {
      overlong = true;
      headLength = length < sizeof head ? length : sizeof head;
      std::memcpy(head, from, headLength);
      seen = significant = 0;
    }
    for (std::size_t i = 0; i < length; ++i)
      if (!IsSpace(from[i]))
        significant = seen + i + 1;
    seen += length;
  };
  auto LineEnd = [&](const char* from, std::size_t length) {
    ++r.line;
    if (!overlong) {
      Card(r, level, from, length, 0);
      return;
    }
    Overlong(from, length);
    overlong = false;
    Card(r, level, head, headLength, significant);
  };
  bool first = true;
  for (;;) {
    std::size_t got = std::fread(buffer.data() + have, 1, buffer.size() - have, stream);
    std::size_t end = have + got;
    std::size_t start = first ? SkipMark(buffer.data(), end) : 0;
    first = first && end < 3;
    for (;;) {
      const char* from = buffer.data() + start;
      const char* newline = static_cast<const char*>(std::memchr(from, '\n', end - start));
      if (newline == nullptr)
        break;
      std::size_t length = static_cast<std::size_t>(newline - from);
      LineEnd(from, length);
      start += length + 1;
    }
    if (got == 0) {
      if (end > start || overlong)
        LineEnd(buffer.data() + start, end - start);
      break;
    }
    if (start == 0 && end == buffer.size()) {
      Overlong(buffer.data(), end);  // no line end in a whole buffer
      have = 0;
      continue;
    }
    std::memmove(buffer.data(), buffer.data() + start, end - start);
    have = end - start;
  }
  if (std::ferror(stream))
    Warn("ensdf-read-error", r, "read error: the file is read only up to here");
  EndDataSet(r);
  return std::move(r.out);
}

void EnsdfFillQuantities(const EnsdfDataSet& set, Quantities& q)
{
  std::size_t length = set.title.size();
  if (length > static_cast<std::size_t>(kNuklidSize - 1))
    length = kNuklidSize - 1;
  std::memcpy(q.Nuklid, set.title.data(), length);
  q.Nuklid[length] = '\0';
  q.Z = set.Z;
  q.NumEC = static_cast<int>(set.branches.size() < static_cast<std::size_t>(kMaxEntries)
                                 ? set.branches.size()
                                 : kMaxEntries);
  q.NumGamma = static_cast<int>(
      set.gammas.size() < static_cast<std::size_t>(kMaxEntries) ? set.gammas.size() : kMaxEntries);
#define TARVELIN_FILL(name) q.name[i] = row.name, q.u##name[i] = row.u##name;
  for (int i = 0; i < q.NumEC; ++i) {
    const EnsdfBranch& row = set.branches[static_cast<std::size_t>(i)];
    TARVELIN_BRANCH_COLUMNS(TARVELIN_FILL)
  }
  for (int i = 0; i < q.NumGamma; ++i) {
    const EnsdfGamma& row = set.gammas[static_cast<std::size_t>(i)];
    TARVELIN_GAMMA_COLUMNS(TARVELIN_FILL)
  }
#undef TARVELIN_FILL
}
