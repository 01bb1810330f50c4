// What the line reader, the tokenizer and the keyboard editor share inside
// the library: the control strings, the control-string tests and the saved
// terminator. Not for other callers.
#ifndef TARVELIN_TEXTIN_LOCAL_H
#define TARVELIN_TEXTIN_LOCAL_H

// The control strings of SetStrParam (textin.cpp) and the terminator that
// ended the last line or that GetToken cleared.
extern const char* TextIn_StrTerm;
extern const char* TextIn_FileTerm;
extern const char* TextIn_CommentIntr;
extern const char* TextIn_TokenSepar;
extern const char* TextIn_CatenChar;
extern char TextIn_SavStrTerm;

// The tokenizer's side of GetString (tokenizer.cpp): drops trailing
// separators of a line of length n and gives the length left; sets the
// text to tokenize when its length is known.
int TextIn_TrimTo(char* line, int n);
void TextIn_SetText(char* text, int length);

int TextIn_IsTerm(char c);  // c belongs to StrTerm
void TextIn_SetSavStrTerm(char c);
int TextIn_TrimEnd(char* line);  // drops trailing separators; the new length

// The edit of GetString on the standard input (lineedit.cpp), and the
// redraw of its line that the terminal side asks for after a resume.
char* TextIn_EditLine(char* line, int size);
void TextIn_RedrawLine();

// Single keys from the standard input (terminal.cpp). KeysBegin puts a
// terminal into the editor's mode and takes care of the signals that would
// leave it so; KeysEnd puts both back (nothing happens when the input is no
// terminal). ReadCode gives the next key code, an editing key of a terminal
// as 0 followed by its scan code, and EOF at the end of the input; it calls
// TextIn_RedrawLine before a key when the program was continued meanwhile.
void TextIn_KeysBegin();
void TextIn_KeysEnd();
int TextIn_ReadCode();

#endif
