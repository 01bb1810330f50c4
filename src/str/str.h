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
// What each operation writes is fixed by its sources' lengths alone (at most
// the source's length plus the insertion's or replacement's length plus 1;
// Str_Exchg: the source's length plus, per occurrence of the old text, the
// difference of the two lengths), so that bound is what a caller proves.
// No operation reads past the NUL of a source, for any position or count.
//
// Choices where the contract leaves a value open: a negative count of
// Str_Fill writes the empty string and gives 0; a negative position of
// Str_Ins counts as 0; a negative count of Str_Rtl rotates to the right by
// its magnitude (a rotation by count mod length, like Str_Rtr's).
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

// Bounded helpers for callers whose source may be longer than the
// destination (text read from a file into a fixed buffer). `size` is the
// destination's capacity in bytes, NUL included; at most size - 1 characters
// are written and the destination is always ended with a NUL when size > 0.
// The result is the length the whole result would have had (strlcpy style),
// so a result >= size tells the caller that the text was cut. A null source
// gives 0 and writes nothing; a null destination or a size <= 0 writes
// nothing. Str_AppdMax allows the destination to be the first string.
int Str_CopyMax(const char* src, char* dst, int size);
int Str_AppdMax(const char* first, const char* second, char* dst, int size);

#endif
