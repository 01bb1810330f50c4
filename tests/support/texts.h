// Helpers for tests that compare what a program wrote: the banner of
// release 4.02, the date of calculation masked or taken out (it changes
// from run to run), lines of a text, and doubles shown bit for bit.
#ifndef TARVELIN_TEST_TEXTS_H
#define TARVELIN_TEST_TEXTS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The first two lines of every message and report of release 4.02. Inline,
// so that it is set before the constants of a test file built on it.
inline const std::string kBanner = "TARVELIN, V4.02, 23-Apr-2013\n============================\n";

// The report with its date of calculation replaced by "dd.mm.yyyy hh:mm", the
// mask the expected files hold. A date that is not of that form is left in
// place, so that the comparison shows it.
std::string MaskDate(std::string report);

// The report without its date line, for comparing two runs.
std::string WithoutDate(const std::string& report);

// The lines of a text, without their line ends; a last line end starts no
// further line.
std::vector<std::string> Lines(const std::string& text);

// A label of the classic report without its runs of dots:
// "p(L1-M2) ...... p(XLBeta4) ..........:" gives "p(L1-M2) p(XLBeta4)".
std::string ReportLabel(const std::string& dotted);

// The classic report's results by label, as written (decimal comma).
std::map<std::string, std::string> ClassicResults(const std::string& report);

// The records of a CSV text (RFC 4180: quoted fields, doubled quotes, line
// breaks inside quotes) as maps from the header's names to the fields. A
// record with more or fewer fields than the header gets the name "#fields"
// with its count, so that a check of the columns sees it.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text);

// The bits of a double, and the double in C's exact hexadecimal notation.
std::uint64_t Bits(double d);
std::string Hex(double d);

}  // namespace testsupport

#endif
