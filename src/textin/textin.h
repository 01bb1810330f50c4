// Text input: significant lines from comment-bearing data files with
// sections closed by an end keyword, tokens with a quote character, and a
// keyboard line editor when the stream is the standard input.
#ifndef TARVELIN_TEXTIN_H
#define TARVELIN_TEXTIN_H

#include <cstdio>

// On the standard input GetString is the keyboard line editor: `line`
// holds the preset text, the edited line is returned (never null for a
// non-null buffer) and GetStrTerm tells the key that ended the edit. How it
// meets its platform:
// - On a terminal, the input is put into non-canonical, no-echo mode (and
//   CR is no longer turned into LF, so Enter gives CR) for the edit and put
//   back afterwards, also at the end of the input. Keys come one byte at a
//   time, and the escape sequences of the editing keys (ESC [ or ESC O, then
//   A B C D H F, or a number and "~": 1 and 7 Home, 4 and 8 End, 2 Insert,
//   3 Delete) become 0 followed by the scan code; an unknown sequence is an
//   extended key that does nothing. A sequence is read to its final byte
//   however long it is; a control byte inside it, or a pause of 100 ms,
//   ends it as an unknown key (the control byte then counts as the next
//   key). An ESC that nothing follows within 100 ms is the Escape key and
//   ends the edit. 0 is the only prefix of extended keys.
// - Signals during an edit on a terminal: SIGINT, SIGTERM, SIGHUP, SIGQUIT,
//   SIGTSTP, SIGTTIN and SIGTTOU find the terminal in the mode it had before
//   the edit and then do what the program's own action for them does (end
//   or stop the program, or run its handler); a signal the program ignores
//   stays ignored. When the edit goes on in the foreground (continued after
//   a stop, or after the program's handler returned) the editor's mode is
//   put back, and after a stop the line is written again once, the cursor
//   at its place. Stops and resumes are taken while the editor waits for a
//   key, so the line is always whole on the screen when the shell gets the
//   terminal. Started in the background, the editor leaves the terminal's
//   mode alone until the program comes to the foreground. The program's
//   signal actions and mask are as before when the edit ends.
// - When the input is not a terminal, its bytes are taken as they come, with
//   no translation (a 0 byte announces an extended key, ESC is Escape), and
//   no signal's action or mask is touched.
// - Characters: where the codeset of the program's locale (LC_CTYPE, as
//   nl_langinfo(CODESET) names it) is UTF-8, a character is a lead byte with
//   all its continuation bytes, and Left, Right, Home, Delete, Backspace and
//   overwriting move over and remove whole characters, each taking one
//   place on the screen; a byte that makes no such character (a stray
//   continuation byte, a cut sequence) is a character of its own. A typed
//   character is its lead byte and the continuation bytes that follow it; a
//   byte that does not continue it (a terminator among them) is the next
//   key. In any other codeset (the "C" locale a program starts in) a
//   character is a byte. The editor never sets the locale itself.
// - Code 4 (Ctrl-D, which the terminal's raw mode hands on as a byte), when
//   it is no terminator: on an empty line it ends the edit like the end of
//   the input (GetStrTerm 0); in a line it is ignored.
// - A character that would make the line longer than size - 1 bytes is
//   refused: nothing changes and nothing is echoed. A preset without a NUL
//   within the buffer is cut at size - 1.
// - The end of the input ends the edit like Enter (trailing separators go,
//   the line is returned) but leaves GetStrTerm 0, so a caller can tell.
char* GetString(FILE* stream, char* line, int size);
// A non-null work buffer receives a copy of text (Str_Copy), so it must be
// at least as large as text's string with its NUL; the tokenizer only ever
// shortens the text it works on.
// The quote is the first character of CatenChar; an empty CatenChar means
// no quote character. A quote character that also belongs to TokenSepar
// is taken as a separator only: the quote rules tell a token by whether its
// first quote or its first separator comes first, which is never decided
// when both are the same character, and the scan would not move on.
char* GetToken(char* text, char* work);
int SetStrParam(const char* strTerm, const char* fileTerm, const char* commentIntr,
                const char* tokenSepar, const char* catenChar);
int GetStrTerm();  // the saved terminator's code, 0 if none
int ClearStrTerm();
char* TestToken();
char* SetPointers(char* text);
int FindTokenSepar(const char* s, const char* set);
int CheckStrTerm(char* line, const char* set);
int CheckFileTerm(const char* line, const char* keyword);
int CheckComment(char* line, const char* intro);
int InpKey(int* key);

// Where the reader stands, for diagnostics of a program that reads a file
// and wants to name the line it complains about. They change nothing in the
// behaviour of the functions above.
//
// Lines are counted on file streams only (not on the standard input's
// editor), one per newline read through GetString: a blank, comment or end
// keyword line counts like any other, and the pieces of a line longer than
// size - 1 characters all belong to the one physical line they came from.
// The count is meant for one stream read from its start by GetString alone:
// call TextIn_ResetLineNumber before reading the first line of each file.
//
// TextIn_LineNumber: the 1-based physical line of the last line GetString
// returned, or of the end keyword line at which it last returned null; 0
// after a reset and before any. A null result at the end of the stream
// leaves it as it was.
// TextIn_LineSplit: 1 if that physical line was longer than size - 1
// characters, so that its rest comes (or came) as a further line, from the
// first piece on; else 0. The reader looks one character ahead of a piece
// that fills the buffer: a line of exactly size - 1 characters followed by
// LF, by CR LF or by the end of the stream is not split. Nor is a longer
// one up to a full piece that a CR follows (as the CR of CR LF would); it
// is split from the next full piece on that anything else follows.
// TextIn_LineContinued: 1 if that line is not the start of its physical
// line but a later piece of one longer than size - 1 characters (the start
// may have been skipped as a comment or blank line); else 0.
// TextIn_NulLine: the physical line of the first line holding a NUL byte
// among those the last GetString call read (the line it returned, lines it
// skipped, an end keyword line); 0 if none did. GetString, like every
// string function, sees such a line end at its first NUL: the rest of that
// piece up to the newline is read and passed over. Unlike the others it is
// set anew by every call, at the end of the stream as well.
void TextIn_ResetLineNumber();
long TextIn_LineNumber();
int TextIn_LineSplit();
int TextIn_LineContinued();
long TextIn_NulLine();

#endif
