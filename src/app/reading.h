// Pieces both input readers share: lines that warn when they came in
// pieces, all tokens of a line taken before any is converted, and numbers
// converted with a check that the notation was read completely.
#ifndef TARVELIN_READING_H
#define TARVELIN_READING_H

#include <cstdio>

constexpr int MaxTokens = 10;  // the widest row: table 2 of TARVELIN.101

// Starts reading a file: physical lines counted anew, warnings named `name`.
void Reading_Begin(const char* name);
void Reading_End();

// GetString, plus one warning for each physical line longer than size - 1
// characters, which comes in pieces.
char* NextLine(FILE* stream, char* line, int size);

// Takes the next `count` tokens (at most MaxTokens) of the current line;
// those the line does not have are null. Fetching them all first matters:
// every conversion restarts the one tokenizer.
void TakeTokens(char* tokens[], int count);

// Converts `token` as Cvt_tValUnc does, cutting it in place. A null token
// is 0 +- 0 and is never handed on (with a null text Cvt_tValUnc would take
// the tokenizer's next token). A token not read completely (not a number,
// "(" without ")", text left over) gets a warning with the values used.
// Restarts the tokenizer, as every conversion does.
void ReadNumber(char* token, double* value, double* uncertainty);

// ReadNumber with its warnings naming `line` rather than the line just read:
// for tokens kept from an earlier reading of the file.
void ReadNumberAt(char* token, double* value, double* uncertainty, long line);

#endif
