// The shape of ENSDF cards, as far as both programs need it: the ENSDF
// reader (src/ensdf) reads its cards with these, and the test whether a
// file looks like ENSDF (LooksLikeEnsdf, reading.h) asks the same
// questions of a file's first bytes, so that the two cannot disagree on
// what a line or an identification record is.
#ifndef TARVELIN_ENSDF_CARDS_H
#define TARVELIN_ENSDF_CARDS_H

#include <cstddef>

constexpr int kEnsdfCardColumns = 80;  // an ENSDF card

// The bytes of a UTF-8 byte-order mark at `text` (0 or 3), which an editor
// may put in front of a file.
std::size_t EnsdfMarkLength(const char* text, std::size_t size);

// The length of the line at `text`: the bytes before its newline, or all
// `size` bytes where there is none.
std::size_t EnsdfLineLength(const char* text, std::size_t size);

// Whether `card` (kEnsdfCardColumns columns, filled with blanks), of which
// `used` columns were written, has the columns of an identification
// record: 6-9 blank and a title from column 10. The NUCID is not looked at.
bool EnsdfIdentificationShape(const char* card, std::size_t used);

#endif
