// The data sets of the cards: each card's record read into the data set
// being read (records.cpp), continuation records onto the record they
// continue, and at the end of a data set (a blank card, the next
// identification record or the end of the file) the rules that make rows
// of them (rules.cpp), after which the data set is handed on and the next
// one begins: nothing of a data set stays once it is handed on.
//
// A card that cannot be read as it stands gets a warning and is skipped, or
// read as far as it goes; nothing on a card can stop the reader.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "card_reader.h"

namespace {

constexpr int kMinimumCard = 8;  // a card must reach its record type in column 8

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

using Reader = EnsdfCardReader;

std::string NuclideName(int z, int mass)
{
  return std::string(EnsdfElementSymbol(z)) + "-" + std::to_string(mass);
}

void ReaderWarning(const char* kind, Reader& r, const std::string& text)
{
  EnsdfReaderWarn(r, kind, text);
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
  r.raw.rowTexts = r.rowTexts;
  r.raw.set.file = r.name;
  r.raw.set.line = r.line;
  r.raw.set.title = EnsdfTitleOf(card);
  EnsdfReadNucid(card, &r.nucid);
  std::memcpy(r.nucidText, card, 5);
  r.nucidText[5] = '\0';
  r.raw.set.Z = r.nucid.z;
  r.raw.set.daughter = r.nucid.z > 0 ? NuclideName(r.nucid.z, r.nucid.mass) : std::string();
  r.lastType = ' ';
  r.lastKept = true;
  r.shortWarned = false;
  r.haveP = false;
  r.parent = EnsdfNucid{};
  r.parentLevel.clear();
  r.level.clear();
  r.droppedE = r.droppedG = 0;
  if (r.nucid.z == 0)
    ReaderWarning("ensdf-no-element", r,
                  std::string("NUCID \"") + r.nucidText + "\" names no element: Z 0");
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
bool NucidOfTitle(const std::string& title, EnsdfNucid* n)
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
  *n = EnsdfNucid{};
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
    r.receiver->FileWarning(
        EnsdfMakeWarning("ensdf-not-decay", r.name, identification,
                         "data set \"" + set.title + "\" is no decay data set: passed over"));
    return;
  }
  // The decay mode: the words between the parent and DECAY ("EC", "B-").
  EnsdfNucid titleNucid;
  size_t first = NucidOfTitle(set.title, &titleNucid) ? upper.find(' ') : 0;
  std::string mode = first < decay
                         ? EnsdfTrimmed(upper.c_str() + first, static_cast<int>(decay - first))
                         : std::string();
  r.raw.ecDecay = mode.find("EC") != std::string::npos || mode.find("B+") != std::string::npos;
  r.raw.delayedParticles = r.raw.ecDecay && std::any_of(mode.begin(), mode.end(), [](char ch) {
                             return ch == 'P' || ch == 'A' || ch == 'N';
                           });
  if (!r.raw.ecDecay)
    set.warnings.push_back(EnsdfMakeWarning(
        "ensdf-no-capture", r.name, identification,
        "\"" + mode + "\" decay, no electron capture: read for its gamma transitions only"));

  EnsdfNucid parent = r.parent;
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
  r.receiver->DataSet(set);
}

// Where a card stands among the data sets: it may begin one, end one
// without its blank card, or lie outside every one. False: the card is
// done with.
bool PlaceCard(Reader& r, const EnsdfCard& card)
{
  // Nearly every card names the data set's nuclide: no need to read it again.
  EnsdfNucid nucid;
  bool validNucid =
      (r.open && std::memcmp(card.text, r.nucidText, 5) == 0) || EnsdfReadNucid(card.text, &nucid);
  bool identification = card.identification && validNucid;
  if (!r.open) {
    if (identification) {
      StartDataSet(r, card.text);
      return true;
    }
    if (!r.skipping)
      ReaderWarning(
          "ensdf-outside-data-set", r,
          "card outside a data set (no identification record before it): skipped up to the "
          "next blank card");
    r.skipping = true;
    return false;
  }
  if (identification) {
    long previous = r.raw.set.line;
    ReaderWarning("ensdf-no-blank-card", r,
                  "a new data set begins without the blank card that ends the one of line " +
                      std::to_string(previous));
    EndDataSet(r);
    StartDataSet(r, card.text);
  }
  return true;
}

// A card longer than its 80 columns.
void WarnLong(Reader& r, const EnsdfCard& card)
{
  if (card.length > static_cast<std::size_t>(kCardColumns))
    ReaderWarning("ensdf-long-card", r,
                  "card of " + std::to_string(card.length) + " columns: the columns after " +
                      std::to_string(kCardColumns) + " not read");
}

// A continuation card of the last record.
void Continued(Reader& r, const char* card, char type)
{
  if (type != r.lastType) {
    ReaderWarning("ensdf-lone-continuation", r,
                  "continuation of " + RecordName(type) + " record without " + RecordName(type) +
                      " record before it: skipped");
    return;
  }
  if (!r.lastKept)
    return;
  if (type == 'E')
    EnsdfReadEContinuation(r, card);
  else if (type == 'G')
    EnsdfReadGContinuation(r, card);
  else if (type == ' ')
    r.raw.set.title += " " + EnsdfTitleOf(card);
}

// The first card of a record.
void Record(Reader& r, const char* card, char type)
{
  if (type != 'P' && std::memcmp(card, r.nucidText, 5) != 0)
    ReaderWarning("ensdf-other-nucid", r,
                  "NUCID \"" + std::string(card, 5) + "\" is not the data set's \"" + r.nucidText +
                      "\": read as the data set's");
  r.lastType = type;
  r.lastKept = true;
  switch (type) {
    case 'P':
      EnsdfReadP(r, card);
      break;
    case 'N':
      EnsdfReadN(r, card);
      break;
    case 'p':
      EnsdfReadPN(r, card);
      break;
    case 'L':
      EnsdfReadL(r, card);
      break;
    case 'E':
      EnsdfReadE(r, card);
      break;
    case 'G':
      EnsdfReadG(r, card);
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
      ReaderWarning("ensdf-stray-identification", r,
                    "identification record without a title inside a data set: skipped");
      break;
    default:
      ReaderWarning("ensdf-unknown-record", r,
                    std::string("unknown record type \"") + type + "\": card skipped");
      break;
  }
}

// The reader as the line splitter's sink: each line a card.
class Cards : public EnsdfLineSink {
 public:
  Cards(const std::string& name, EnsdfReceiver& receiver, const EnsdfReadOptions& options)
  {
    r_.name = name;
    r_.receiver = &receiver;
    r_.rowTexts = options.rowTexts;
  }
  void Line(const char* text, std::size_t length, std::size_t significant) override;
  void End() { EndDataSet(r_); }
  Reader& reader() { return r_; }

 private:
  Reader r_;
};

void Cards::Line(const char* text, std::size_t length, std::size_t significant)
{
  Reader& r = r_;
  ++r.line;
  EnsdfCard card;
  if (!EnsdfNormaliseCard(text, length, significant, &card)) {
    EndDataSet(r);
    r.skipping = false;
    return;
  }
  if (!PlaceCard(r, card))
    return;
  WarnLong(r, card);
  if (card.raw < static_cast<std::size_t>(kMinimumCard)) {
    ReaderWarning("ensdf-no-record-type", r,
                  "card of " + std::to_string(card.raw) + " columns holds no record type: skipped");
    return;
  }
  if (card.raw < static_cast<std::size_t>(kCardColumns) && !r.shortWarned) {
    ReaderWarning("ensdf-short-card", r,
                  "card of " + std::to_string(card.raw) +
                      " columns (80 expected): read as filled with "
                      "blanks; later short cards of this data set are not named");
    r.shortWarned = true;
  }
  if (card.tab)
    ReaderWarning("ensdf-tab", r,
                  "tab in the card: read as one blank, so the columns after it may be shifted");
  if (r.lastType == ' ' && r.raw.set.line == r.line)
    return;  // the identification record itself
  EnsdfNucid nucid;
  if (std::memcmp(card.text, r.nucidText, 5) != 0 && !EnsdfReadNucid(card.text, &nucid)) {
    ReaderWarning("ensdf-no-nucid", r,
                  "columns 1-5 \"" + std::string(card.text, 5) + "\" are no NUCID: card skipped");
    return;
  }
  EnsdfCardKind kind = EnsdfClassifyCard(card);
  if (kind.cardClass == CardComment)
    return;
  if (kind.cardClass == CardBadColumn7) {
    ReaderWarning("ensdf-column-7", r,
                  std::string("column 7 holds \"") + card.text[6] +
                      "\" (blank, C, D, T or P expected): card skipped");
    return;
  }
  if (kind.primary)
    Record(r, card.text, kind.type);
  else
    Continued(r, card.text, kind.type);
}

// Keeps what a reader hands on, for the readers that give a whole file.
class Collect : public EnsdfReceiver {
 public:
  void DataSet(EnsdfDataSet& set) override { file.dataSets.push_back(std::move(set)); }
  void FileWarning(const EnsdfWarning& warning) override { file.warnings.push_back(warning); }
  EnsdfFile file;
};

}  // namespace

void EnsdfReaderWarn(EnsdfCardReader& r, const char* kind, const std::string& text)
{
  EnsdfWarning full = EnsdfMakeWarning(kind, r.name, r.line, text);
  if (r.open)
    r.raw.set.warnings.push_back(full);
  else
    r.receiver->FileWarning(full);
}

void ReadEnsdfStream(FILE* stream, const std::string& name, EnsdfReceiver& receiver,
                     const EnsdfReadOptions& options)
{
  Cards cards(name, receiver, options);
  EnsdfSplitStream(stream, cards);
  if (std::ferror(stream))
    ReaderWarning("ensdf-read-error", cards.reader(),
                  "read error: the file is read only up to here");
  cards.End();
}

EnsdfFile ReadEnsdf(FILE* stream, const std::string& name)
{
  Collect collect;
  ReadEnsdfStream(stream, name, collect);
  return std::move(collect.file);
}

EnsdfFile ReadEnsdfText(const char* text, std::size_t size, const std::string& name)
{
  Collect collect;
  Cards cards(name, collect, EnsdfReadOptions());
  EnsdfSplitText(text, size, cards);
  cards.End();
  return std::move(collect.file);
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

int EnsdfUsedRows(const Quantities& q)
{
  const int rows = q.NumEC > q.NumGamma ? q.NumEC : q.NumGamma;
  return rows < 0 ? 0 : rows > kMaxEntries ? kMaxEntries : rows;
}

void EnsdfClearQuantities(Quantities& q, int rows)
{
  std::memset(q.Nuklid, 0, sizeof q.Nuklid);
  q.Z = q.NumEC = q.NumGamma = 0;
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(double);
#define TARVELIN_CLEAR_TABLE(name) std::memset(q.name, 0, bytes), std::memset(q.u##name, 0, bytes);
  TARVELIN_TABLES(TARVELIN_CLEAR_TABLE)
#undef TARVELIN_CLEAR_TABLE
#define TARVELIN_CLEAR_PAIR(name) q.name = 0, q.u##name = 0;
  TARVELIN_PAIRS(TARVELIN_CLEAR_PAIR)
#undef TARVELIN_CLEAR_PAIR
}
