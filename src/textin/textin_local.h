// What the line reader shares with the keyboard editor inside the library:
// the control-string tests and the saved terminator. Not for other callers.
#ifndef TARVELIN_TEXTIN_LOCAL_H
#define TARVELIN_TEXTIN_LOCAL_H

int  TextIn_IsTerm(char c);          // c belongs to StrTerm
int  TextIn_IsSepar(char c);         // c belongs to TokenSepar
void TextIn_SetSavStrTerm(char c);
int  TextIn_TrimEnd(char* line);     // drops trailing separators; the new length

// The edit of GetString on the standard input (lineedit.cpp).
char* TextIn_EditLine(char* line, int size);

// Single keys from the standard input (terminal.cpp). KeysBegin puts a
// terminal into the editor's mode and KeysEnd puts it back (nothing happens
// when the input is no terminal). ReadCode gives the next key code, an
// editing key of a terminal as 0 followed by its scan code, and EOF at the
// end of the input.
void TextIn_KeysBegin();
void TextIn_KeysEnd();
int  TextIn_ReadCode();

#endif
