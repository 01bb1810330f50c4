// The card reader in its parts, one file each: lines (lines.cpp) into
// cards normalised and classified (cards.cpp), the records' fields read by
// the table of columns (records.cpp), and the data sets the records make
// (reader.cpp), each handed on at its end.
#ifndef TARVELIN_ENSDF_CARD_READER_H
#define TARVELIN_ENSDF_CARD_READER_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "ensdf_local.h"

// Lines. A line of `length` bytes at `text`, without its newline. For a
// line longer than the stream reader's block, `text` holds its first
// columns and `significant` the length of the whole line up to its last
// character that is not a blank (0 for every other line).
class EnsdfLineSink {
 public:
  virtual ~EnsdfLineSink() = default;
  virtual void Line(const char* text, std::size_t length, std::size_t significant) = 0;
};

// Every line of text in memory, then of a stream (to its end or its first
// read error, which the caller asks ferror about); a byte-order mark in
// front is passed over.
void EnsdfSplitText(const char* text, std::size_t size, EnsdfLineSink& sink);
void EnsdfSplitStream(FILE* stream, EnsdfLineSink& sink);

// Cards. A line made a card of kCardColumns columns: cut, filled with
// blanks, tabs and NULs made blanks.
struct EnsdfCard {
  char text[kCardColumns + 1];
  std::size_t raw = 0;          // the line's length without the carriage returns at its end
  std::size_t length = 0;       // up to its last character that is not a blank (may exceed 80)
  std::size_t used = 0;         // columns taken from the line, at most kCardColumns
  bool tab = false;             // a tab was made a blank
  bool identification = false;  // the columns of an identification record (NUCID not read)
};

// False for a blank line (the end of a data set); else `card` is filled.
bool EnsdfNormaliseCard(const char* text, std::size_t length, std::size_t significant,
                        EnsdfCard* card);

// What a card is, by columns 6-8.
enum EnsdfCardClass {
  CardComment,     // column 7 C, D or T
  CardBadColumn7,  // column 7 holds something else than blank, C, D, T or the P of PN
  CardRecord,      // a record or a continuation of one
};
struct EnsdfCardKind {
  int cardClass = CardRecord;
  char type = ' ';      // column 8; 'p' for the PN record
  bool primary = true;  // column 6 blank or "1": the record's first card
};
EnsdfCardKind EnsdfClassifyCard(const EnsdfCard& card);

// Columns 1-5: the mass right-justified in 1-3, the element left-justified
// in 4-5 (blank for a mass-only NUCID).
struct EnsdfNucid {
  int mass = 0;
  int z = 0;
  char element[3] = {};
};
bool EnsdfReadNucid(const char* card, EnsdfNucid* n);

// Columns [first, first + length) of a card as written, blanks trimmed.
std::string EnsdfTrimmed(const char* text, int length);

// What the reader holds while it reads: the data set being read and where
// its records stand.
struct EnsdfCardReader {
  std::string name;
  EnsdfReceiver* receiver = nullptr;
  bool rowTexts = true;  // EnsdfReadOptions::rowTexts
  long line = 0;
  bool open = false;      // a data set is being read
  bool skipping = false;  // a block that is no data set is passed over
  EnsdfRawSet raw;
  EnsdfNucid nucid;  // of the data set's identification record
  char nucidText[6] = {};
  char lastType = 0;      // record type of the last record, for its continuations
  bool lastKept = false;  // that record was stored (not dropped beyond kMaxEntries)
  bool shortWarned = false;
  bool haveP = false;
  EnsdfNucid parent;
  std::string parentLevel;
  std::string level;  // energy of the last L record, for the E and G records after it
  int droppedE = 0, droppedG = 0;
  long firstDroppedE = 0, firstDroppedG = 0;
  EnsdfQuantity quantities[kMaxQuantities];  // of the continuation card at hand
};

// A warning of the card at hand: with the data set being read, else with
// the file.
void EnsdfReaderWarn(EnsdfCardReader& r, const char* kind, const std::string& text);

// Records: each reads its fields by the table of columns into the data set.
void EnsdfReadP(EnsdfCardReader& r, const char* card);
void EnsdfReadN(EnsdfCardReader& r, const char* card);
void EnsdfReadPN(EnsdfCardReader& r, const char* card);
void EnsdfReadL(EnsdfCardReader& r, const char* card);
void EnsdfReadE(EnsdfCardReader& r, const char* card);
void EnsdfReadG(EnsdfCardReader& r, const char* card);
std::string EnsdfTitleOf(const char* card);  // the identification record's title
// A continuation card of the last E or G record.
void EnsdfReadEContinuation(EnsdfCardReader& r, const char* card);
void EnsdfReadGContinuation(EnsdfCardReader& r, const char* card);

#endif
