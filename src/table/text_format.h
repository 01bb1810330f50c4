// Texts the writers share: numbers in full precision and in the concise
// notation, and strings made safe for CSV, JSON and XML.
#ifndef TARVELIN_TABLE_TEXT_FORMAT_H
#define TARVELIN_TABLE_TEXT_FORMAT_H

#include <string>

namespace table {

// %.17g: read back, the same double. Non-finite values as "inf", "-inf",
// "nan" (the sign of a NaN is not kept).
std::string FullNumber(double value);
void AppendNumber(std::string& out, double value);  // FullNumber(value) appended
// FullNumber(value) written at `at`, without a NUL; returns its end. It
// writes in blocks of fixed size, so it may use up to kFullNumberSize bytes
// at `at`, more than the text ("-1.2345678901234567e-308") takes.
constexpr int kFullNumberSize = 48;
char* WriteNumber(char* at, double value);

// The classic notation (16,57(27)) with a decimal point: 16.57(27).
std::string Concise(double value, double uncertainty);

// keV to 0.1 eV, as the line-energy file gives them: "5.8987".
std::string Kev(double energy);

// A CSV field: as it is, or between double quotes with each quote doubled
// where it holds a comma, a quote, a CR or an LF (RFC 4180).
std::string CsvField(const std::string& text);

// A JSON string literal with its quotes: quote, backslash and the control
// characters escaped (\b \f \n \r \t, else \u00XX, DEL as \u007f too),
// well-formed UTF-8 kept, every byte that is not part of a well-formed UTF-8
// sequence written as U+FFFD.
std::string JsonString(const std::string& text);

// A JSON number (FullNumber), or null for a non-finite value, which JSON
// cannot write.
std::string JsonNumber(double value);

// Text for XML content and attribute values: & < > " ' as references,
// control characters other than tab, LF and CR (which XML 1.0 does not
// allow) as "?", bytes that are not well-formed UTF-8 as U+FFFD.
std::string XmlText(const std::string& text);

// Length of the well-formed UTF-8 sequence at `text[at]`, 0 if the byte
// there does not start one (an overlong form, a surrogate, beyond U+10FFFF,
// a sequence cut short).
std::size_t Utf8Length(const std::string& text, std::size_t at);

}  // namespace table

#endif
