// Text input: significant lines from comment-bearing data files with
// sections closed by an end keyword, tokens with a quote character, and a
// keyboard line editor when the stream is the standard input.
#ifndef TARVELIN_TEXTIN_H
#define TARVELIN_TEXTIN_H

#include <cstdio>

char* GetString(FILE* stream, char* line, int size);
char* GetToken(char* text, char* work);
int   SetStrParam(const char* strTerm, const char* fileTerm, const char* commentIntr,
                  const char* tokenSepar, const char* catenChar);
int   GetStrTerm();          // the saved terminator's code, 0 if none
int   ClearStrTerm();
char* TestToken();
char* SetPointers(char* text);
int   FindTokenSepar(const char* s, const char* set);
int   CheckStrTerm(char* line, const char* set);
int   CheckFileTerm(const char* line, const char* keyword);
int   CheckComment(char* line, const char* intro);
int   InpKey(int* key);

// Where the reader stands, for diagnostics of a program that reads a file
// and wants to name the line it complains about. They change nothing in the
// behaviour of the functions above.
void TextIn_ResetLineNumber();  // start counting physical lines anew (a new file)
long TextIn_LineNumber();       // physical line (1-based) of the line GetString returned last; 0 before any
int  TextIn_LineSplit();        // 1 if that physical line was longer than size - 1 characters and came in pieces

#endif
