// Number conversions: the concise value(uncertainty) notation in both
// directions, and plain conversions of text to integers and reals.
#ifndef TARVELIN_CVT_H
#define TARVELIN_CVT_H

#include <cstdint>

// ---------------------------------------------------------------------------
// Reading the notation: "1.234(5)E-3" is 1.234E-3 with the uncertainty
// 0.005E-3. The value part is a decimal number (a comma counts as a point);
// the number in parentheses counts units of its last decimal place; an
// upper-case "E" and an integer scale both.

// Takes the first token of text with the program's tokenizer (GetToken:
// restarted on text, or, for a null text, going on with its current line),
// then reads it as Cvt_ReadValUnc does. Returns 1 when a token was found and
// taken apart, 0 when there is no token or a "(" has no ")" (then value and
// uncertainty are 0), and 0 without reading when value or uncertainty is
// null.
int Cvt_tValUnc(char* text, double* value, double* uncertainty);

// How Cvt_ReadValUnc read a token: Cvt_ReadComplete, or a sum of these
// flags. Cvt_ReadUnclosed comes alone; Cvt_ReadNotANumber and
// Cvt_ReadPartly never together.
constexpr int Cvt_ReadComplete = 0;
constexpr int Cvt_ReadNotANumber = 1;    // the value part holds no number: read as 0
constexpr int Cvt_ReadPartly = 2;        // a number, but not every character is used
constexpr int Cvt_ReadUnclosed = 4;      // "(" without ")": nothing read, 0 +- 0
constexpr int Cvt_ReadNegativeUnc = 8;   // the number in parentheses has a minus sign
constexpr int Cvt_ReadUncDecimals = 16;  // ... or a decimal point or comma
constexpr int Cvt_ReadNotFinite = 32;    // value or uncertainty infinite or not a number

// Reads one token of the notation, given as the text itself (no tokenizer
// step: quotes are characters like any other), into value and uncertainty,
// exactly as Cvt_tValUnc reads its token. The token is changed in place as
// Cvt_tValUnc changes its token: blanks and tabs removed, commas made
// points, and cut at the "E", "(" and ")". Returns how it was read (the
// flags above). *stop (when stop is not null) receives where the reading
// stopped, counted in characters of the token after its blanks and tabs
// are removed: for Cvt_ReadPartly the first character that is not used
// (text after a number, in parentheses where they hold no number, after
// ")" or after the exponent; an "E" with no integer; a ")" before the
// "("), the "(" for Cvt_ReadUnclosed, 0 for
// Cvt_ReadNotANumber, and else the token's length. A null token, value or
// uncertainty reads nothing and returns Cvt_ReadNotANumber.
int Cvt_ReadValUnc(char* token, double* value, double* uncertainty, int* stop);

// Replaces every "," of text by "." in place. Returns 1, and 0 for a null
// text.
int Cvt_ReplKomma(char* text);

// ---------------------------------------------------------------------------
// Writing the notation.

// The styles of Cvt_ValUncT, shown for 1.23456 +- 0.0123.
constexpr int Cvt_ModeFixed = 0;       // "1,235(13)"; every mode not listed here is this one
constexpr int Cvt_ModeExp = 1;         // "1,235(13)E+000"
constexpr int Cvt_ModeFixedPair = 10;  // "1,235 0,013"
constexpr int Cvt_ModeExpPair = 11;    // "1,235 0,013 E+000"

// The size of the text Cvt_ValUncT writes: no text, with its NUL, is longer.
constexpr int Cvt_TextSize = 256;

// Writes value and uncertainty (its sign ignored) in the style of mode into
// text, which holds Cvt_TextSize characters; every text has a decimal comma
// and three or more exponent digits. Returns 1; returns 0 when the text is
// in the concise exponent form although fixed notation was asked for (the
// uncertainty's last digit lies left of the units, or the fixed text would
// not fit), and when a text of Cvt_ModeExpPair would not fit and the
// concise exponent form stands in for it; 0 also for a null text.
int Cvt_ValUncT(double value, double uncertainty, char* text, int mode);

// Replaces every "." of text by "," in place. Returns 1, and 0 for a null
// text.
int Cvt_ReplDecPnt(char* text);

// ---------------------------------------------------------------------------
// Plain conversions of one number without uncertainty. Texts are changed
// in place where said; a text that does not start with a number gives 0, as
// does a null text.

int Cvt_OnFormel();   // sets FormelFlag to 1; returns 1
int Cvt_OffFormel();  // sets FormelFlag to 0; returns 1

// Commas to points in place, then the number "%lf" reads.
double Cvt_tdd(char* text);
// Cvt_tdd narrowed to float (infinite beyond the float range).
float Cvt_tdf(char* text);

// Integers: the text in upper case in place, then its first letter picks
// binary (B), octal (O), decimal (D) or hexadecimal (X) for the rest, and
// anything else decimal for the whole text. Word results are the low 16
// bits, int and long results the low 32 bits of what was read.
std::uint16_t Cvt_tw(char* text);
std::int32_t Cvt_ti(char* text);
std::int32_t Cvt_tl(char* text);
// Binary digits after blanks and tabs; bits beyond the width are lost.
std::uint16_t Cvt_tbw(char* text);
std::int32_t Cvt_tbi(char* text);
std::int32_t Cvt_tbl(char* text);
// What "%o" ("%lo" for long) reads.
std::uint16_t Cvt_tow(char* text);
std::int32_t Cvt_toi(char* text);
std::int32_t Cvt_tol(char* text);
// What "%d" ("%ld" for long) reads.
std::uint16_t Cvt_tdw(char* text);
std::int32_t Cvt_tdi(char* text);
std::int32_t Cvt_tdl(char* text);
// What "%x" ("%lx" for long) reads.
std::uint16_t Cvt_txw(char* text);
std::int32_t Cvt_txi(char* text);
std::int32_t Cvt_txl(char* text);

// value narrowed to float, its magnitude held within [1E-37, 1E+37]; zero
// and not-a-number pass unchanged.
float Cvt_df(double value);

extern int FormelFlag;  // library-wide switch; no conversion reads it

#endif
