// Pieces both input readers share: the lines of a data file as the
// readers take them, all tokens of a line taken before any is converted,
// and numbers converted with a check of how the notation was read.
#ifndef TARVELIN_READING_H
#define TARVELIN_READING_H

#include <cstddef>
#include <cstdio>

#include "warnings.h"

constexpr int kMaxTokens = 10;  // the widest row: table 2 of TARVELIN.101

// Starts reading a file: physical lines counted anew, warnings named `name`
// and given to `sink`; Reading_End ends the file's warnings.
void Reading_Begin(WarnSink* sink, const char* name);
void Reading_End(WarnSink* sink);

// The next line as GetString gives it, null at an end line and at the end
// of the data, with these differences: of a physical line longer than
// size - 1 characters only the first size - 1 are read, the rest (which
// GetString gives as further pieces, one of which may even look like an
// end line) is passed over with one warning; a UTF-8 byte-order mark at
// the start of the file is skipped, and what follows it taken as GetString
// takes a line. Warns of a NUL byte in a line, which ends the line there,
// and of an end line whose first word is longer than END.
char* NextLine(WarnSink* sink, FILE* stream, char* line, int size);

// Whether the last null of NextLine was an end line (else the data ended).
bool Reading_AtEndLine();

// Takes the next `count` tokens (at most kMaxTokens) of the current line;
// those the line does not have are null. Fetching them all first matters:
// every conversion restarts the one tokenizer.
void TakeTokens(char* tokens[], int count);

// Converts `token` as Cvt_tValUnc does, cutting it in place. A null token
// is 0 +- 0 and is never handed on (with a null text Cvt_tValUnc would take
// the tokenizer's next token). A token not read completely (not a number,
// "(" without ")", text left over) gets a warning with the values used, as
// do a negative uncertainty, one with a decimal point or comma, and a value
// or uncertainty that is not finite.
// Restarts the tokenizer, as every conversion does.
void ReadNumber(WarnSink* sink, char* token, double* value, double* uncertainty);

// ReadNumber with its warnings naming `line` rather than the line just read:
// for tokens kept from an earlier reading of the file.
void ReadNumberAt(WarnSink* sink, char* token, double* value, double* uncertainty, long line);

// Whether `head`, the first `size` bytes of a file, look like ENSDF (see
// ensdf.h, which declares it too): the first card that is not blank is an
// identification record, and the next one a card of a nuclide.
bool LooksLikeEnsdf(const char* head, std::size_t size);

#endif
