// String operations on NUL-terminated strings in caller-owned buffers, and
// the conversion between the DOS (code page 437) and Windows (code page 1252)
// character sets.
//
// Conventions: source arguments first, destination after them, then
// positions and counts; positions are 0-based; every operation that writes a
// string returns the length written and ends the destination with a NUL; a
// null string argument makes an operation write nothing and return 0.
// The operations are not told the destination's capacity: the caller proves
// it (see the comment at each call site), or uses the bounded helpers below.
#ifndef TARVELIN_STR_H
#define TARVELIN_STR_H

int Str_Leng(const char* s);
int Str_Upcase(const char* src, char* dst);
int Str_Index(const char* s, const char* pattern);
int Str_LeftAdj(const char* src, char* dst);
int Str_Copy(const char* src, char* dst);
int Str_Cat(const char* first, const char* second, char* dst);
int Str_Appd(const char* first, const char* second, char* dst);
int Str_Fill(char* dst, char c, int count);
int Str_Comp(const char* a, const char* b, int count);
int Str_Extr(const char* src, char* dst, int pos, int count);
int Str_Ins(const char* src, char* dst, const char* insertion, int pos);
int Str_Rmv(const char* src, char* dst, int pos, int count);
int Str_Cmpr(const char* src, char* dst);
int Str_Repl(const char* src, char* dst, const char* replacement, int pos);
int Str_Rtl(const char* src, char* dst, int count);
int Str_Rtr(const char* src, char* dst, int count);
int Str_Exchg(const char* src, char* dst, const char* oldText, const char* newText);
int Str_AsciiToAnsi(const unsigned char* src, unsigned char* dst);
int Str_AnsiToAscii(const unsigned char* src, unsigned char* dst);

#endif
