// The shipped example nuclides with the shipped TARVELIN.101 against the
// published DDEP emission intensities: K X-rays and K Auger electrons within
// the published uncertainty, and the L X-ray total of the subshell route
// within twice the combined uncertainty. Nothing in data/ is tuned to these
// numbers: the K-shell atomic data come from RADLIST (table 1 of
// TARVELIN.101), the decay data from the DDEP evaluations, so agreement
// checks the whole chain from the two files to the report. The published L
// totals were themselves computed with a mean L yield, so the L check shows
// that the subshell data agree with that yield, not an independent one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "run.h"

using namespace testsupport;

namespace {

struct Published {
  const char* file;   // example in data/
  const char* label;  // report label, as it begins its line
  double value;       // published, per decay
  double uncertainty;
};

// DDEP recommended data (Laboratoire National Henri Becquerel), values as
// published in %, here per decay: Fe-55 evaluation of 2005, I-125 of 2010.
const Published kPublished[] = {
    {"Fe-55.dat", "p(KAlpha1)", 0.1657, 0.0027}, {"Fe-55.dat", "p(KAlpha2)", 0.0845, 0.0014},
    {"Fe-55.dat", "p(KBeta)", 0.0340, 0.0007},   {"Fe-55.dat", "p(eaK)", 0.601, 0.005},
    {"I-125.dat", "p(KAlpha1)", 0.732, 0.008},   {"I-125.dat", "p(KAlpha2)", 0.393, 0.005},
    {"I-125.dat", "p(K'Beta1)", 0.209, 0.003},   {"I-125.dat", "p(K'Beta2)", 0.0454, 0.0013},
    {"I-125.dat", "p(eaK)", 0.197, 0.007},
};

// The report of one example, run where the shipped files lie, as a user
// would after `cd data`.
const std::string& Report(const std::string& file)
{
  static std::map<std::string, std::string> reports;
  auto found = reports.find(file);
  if (found != reports.end())
    return found->second;
  RunResult r = RunProgram(TARVELIN_BIN, {file}, TARVELIN_DATA);
  EXPECT_EQ(r.status, 0) << file << ": " << r.err;
  EXPECT_EQ(r.err, "") << file;
  return reports[file] = r.out;
}

// The value and uncertainty of a report line "label .....: 0,1657(27)" (or
// with "E-002" after the parenthesis); NaN when the line is not there.
struct Reported {
  double value;
  double uncertainty;
};

Reported ReportNumber(const std::string& report, const std::string& label)
{
  const Reported missing = {std::nan(""), std::nan("")};
  std::size_t at = report.find("\n" + label + " .");
  if (at == std::string::npos)
    return missing;
  std::size_t colon = report.find(": ", at);
  std::size_t end = report.find('\n', colon);
  std::string text = report.substr(colon + 2, end == std::string::npos ? end : end - colon - 2);
  for (char& c : text)
    if (c == ',')
      c = '.';
  std::size_t open = text.find('(');
  std::size_t close = text.find(')');
  if (open == std::string::npos || close == std::string::npos)
    return missing;
  std::size_t point = text.find('.');
  int decimals =
      point == std::string::npos || point > open ? 0 : static_cast<int>(open - point - 1);
  std::size_t exponent = text.find('E', close);
  double scale =
      exponent == std::string::npos ? 1.0 : std::pow(10.0, std::atoi(text.c_str() + exponent + 1));
  return {std::strtod(text.substr(0, open).c_str(), nullptr) * scale,
          std::strtod(text.c_str() + open + 1, nullptr) * std::pow(10.0, -decimals) * scale};
}

TEST(Published, KXraysAndAugerElectronsAgreeWithinThePublishedUncertainty)
{
  for (const Published& p : kPublished) {
    double computed = ReportNumber(Report(p.file), p.label).value;
    ASSERT_FALSE(std::isnan(computed)) << p.file << ": no report line " << p.label;
    EXPECT_LE(std::fabs(computed - p.value), p.uncertainty)
        << p.file << " " << p.label << ": computed " << computed << ", published " << p.value
        << " +- " << p.uncertainty;
  }
}

// The same evaluations, L X-rays per decay (XL total). The program's total
// from the subshells carries the uncertainty of the L-subshell data, which
// the published one does not: the two agree within twice the combined
// standard uncertainty.
const Published kPublishedLTotals[] = {
    {"Fe-55.dat", "p(XL)=p(XL1)+p(XL2)+p(XL3)", 0.00524, 0.00021},
    {"I-125.dat", "p(XL)=p(XL1)+p(XL2)+p(XL3)", 0.1470, 0.0028},
};

TEST(Published, LXrayTotalsFromTheSubshellsAgreeWithinTwiceTheCombinedUncertainty)
{
  for (const Published& p : kPublishedLTotals) {
    Reported computed = ReportNumber(Report(p.file), p.label);
    ASSERT_FALSE(std::isnan(computed.value)) << p.file << ": no report line " << p.label;
    double combined = std::hypot(computed.uncertainty, p.uncertainty);
    EXPECT_LE(std::fabs(computed.value - p.value), 2 * combined)
        << p.file << " " << p.label << ": computed " << computed.value << " +- "
        << computed.uncertainty << ", published " << p.value << " +- " << p.uncertainty;
  }
}

}  // namespace
