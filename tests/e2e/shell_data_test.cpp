// The shipped TARVELIN.101: every row well formed, every element from Z 6
// to 98 read by the program without a warning other than for the tables
// that the file's header lists as missing, every quantity it yields in its
// physical range, and its L-subshell yields consistent with its mean L
// yield.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core.h"
#include "quantities.h"
#include "run.h"

using namespace testsupport;

namespace {

const std::string kShellFile = std::string(TARVELIN_DATA) + "/TARVELIN.101";
constexpr int kTables = 5;
constexpr int kTokens[kTables] = {9, 10, 7, 8, 9};
constexpr int kFirstZ = 6;
constexpr int kLastZ = 98;

// Rows of one table: atomic number -> the row's tokens after the first.
using Table = std::map<int, std::vector<std::string>>;

struct ShellFile {
  std::vector<Table> tables;
  std::vector<std::string> faults;       // malformed rows, named by line
  std::map<int, std::set<int>> missing;  // table number -> Z, from the header
};

// Reads the file by the data-file line rules (";" starts a comment, END
// closes a table) without the program's reader, so that a fault in the file
// is told apart from a fault in the reader.
ShellFile Parse(const std::string& text)
{
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?\([0-9]+\)(E-?[0-9]+)?)");
  static const std::regex missingLine(R"(^;\s+table ([1-5]): (.*)$)");
  ShellFile file;
  file.tables.resize(1);
  std::istringstream lines(text);
  std::string line;
  for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
    std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (line.size() > 255)
      file.faults.push_back(where + "longer than 255 characters");
    std::smatch m;
    if (std::regex_match(line, m, missingLine) && m[2] != "none") {
      std::string list = m[2].str().substr(2);  // after "Z "
      std::istringstream ranges(list);
      std::string range;
      while (std::getline(ranges, range, ',')) {
        int first = 0, last = 0;
        if (std::sscanf(range.c_str(), "%d-%d", &first, &last) == 1)
          last = first;
        for (int z = first; z <= last; ++z)
          file.missing[std::stoi(m[1])].insert(z);
      }
    }
    std::string data = line.substr(0, line.find(';'));
    std::istringstream tokens(data);
    std::vector<std::string> row;
    for (std::string token; tokens >> token;)
      row.push_back(token);
    if (row.empty())
      continue;
    if (row[0] == "END") {
      file.tables.emplace_back();
      continue;
    }
    int table = static_cast<int>(file.tables.size());
    if (table > kTables) {
      file.faults.push_back(where + "a row after table 5");
      continue;
    }
    if (static_cast<int>(row.size()) != kTokens[table - 1])
      file.faults.push_back(where + std::to_string(row.size()) + " tokens");
    for (std::size_t i = 1; i < row.size(); ++i)
      if (!std::regex_match(row[i], number))
        file.faults.push_back(where + "\"" + row[i] + "\" is not value(uncertainty)");
    int z = std::stoi(row[0]);
    if (!file.tables.back().emplace(z, std::vector<std::string>(row.begin() + 1, row.end())).second)
      file.faults.push_back(where + "Z " + row[0] + " twice in table " + std::to_string(table));
  }
  if (!file.tables.empty() && file.tables.back().empty())
    file.tables.pop_back();  // after the last END
  return file;
}

const ShellFile& Shipped()
{
  static const ShellFile file = Parse(ReadFile(kShellFile));
  return file;
}

TEST(ShellData, RowsAreWellFormedAndEveryElementIsInATableOrListedAsMissing)
{
  const ShellFile& file = Shipped();
  for (const std::string& fault : file.faults)
    ADD_FAILURE() << fault;
  ASSERT_EQ(file.tables.size(), static_cast<std::size_t>(kTables));
  for (int t = 1; t <= kTables; ++t)
    for (int z = kFirstZ; z <= kLastZ; ++z) {
      bool present = file.tables[t - 1].count(z) != 0;
      bool listed = file.missing.count(t) != 0 && file.missing.at(t).count(z) != 0;
      EXPECT_NE(present, listed) << "table " << t << ", Z " << z
                                 << (present ? ": present and listed as missing"
                                             : ": neither present nor listed");
    }
}

// What the program reads for one element: one static struct (it is some
// 50 KB), reset before each element.
Quantities element{};

// One element as the program reads it; the warnings it wrote.
std::string ReadElement(int z)
{
  element = Quantities{};
  element.Z = z;
  char line[kLineSize];
  FILE* stream = std::fopen(kShellFile.c_str(), "r");
  EXPECT_NE(stream, nullptr) << kShellFile;
  if (stream == nullptr)
    return "";
  WarnSink sink;  // on standard error, captured
  testing::internal::CaptureStderr();
  ReadShellFile(&sink, element, stream, "TARVELIN.101", line, kLineSize);
  std::fclose(stream);
  return testing::internal::GetCapturedStderr();
}

int CountLines(const std::string& text)
{
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty())
      ++count;
  return count;
}

TEST(ShellData, EveryElementReadsWithOneWarningPerListedMissingTable)
{
  const ShellFile& file = Shipped();
  for (int z = kFirstZ; z <= kLastZ; ++z) {
    int expected = 0;
    for (const auto& listed : file.missing)
      expected += static_cast<int>(listed.second.count(z));
    std::string warnings = ReadElement(z);
    EXPECT_EQ(CountLines(warnings), expected) << "Z " << z << ":\n" << warnings;
  }
}

struct Quantity {
  const char* name;
  const double* value;
  const double* uncertainty;
};

#define TARVELIN_QUANTITY(name) {#name, &element.name, &element.u##name},
const Quantity kYields[] = {
    {"OmegaK", &element.OmegaK, &element.uOmegaK}, {"OmegaL", &element.OmegaL, &element.uOmegaL},
    {"Omega1", &element.Omega1, &element.uOmega1}, {"Omega2", &element.Omega2, &element.uOmega2},
    {"Omega3", &element.Omega3, &element.uOmega3}, {"f12", &element.f12, &element.uf12},
    {"f13", &element.f13, &element.uf13},          {"f23", &element.f23, &element.uf23}};
const Quantity kRatios[] = {
    {"x", &element.x, &element.ux},          {"y", &element.y, &element.uy},
    {"r", &element.r, &element.ur},          {"u", &element.u, &element.uu},
    {"v", &element.v, &element.uv},          {"nKL", &element.nKL, &element.unKL},
    {"nKL1", &element.nKL1, &element.unKL1}, {"nKL2", &element.nKL2, &element.unKL2},
    {"nKL3", &element.nKL3, &element.unKL3}};
const Quantity kL1Shares[] = {TARVELIN_SHELL_TABLE3(TARVELIN_QUANTITY)};
const Quantity kL2Shares[] = {TARVELIN_SHELL_TABLE4(TARVELIN_QUANTITY)};
const Quantity kL3Shares[] = {TARVELIN_SHELL_TABLE5(TARVELIN_QUANTITY)};
#undef TARVELIN_QUANTITY

template <std::size_t N>
double CheckAndSum(int z, const Quantity (&list)[N], double upper)
{
  double sum = 0;
  for (const Quantity& q : list) {
    EXPECT_GE(*q.value, 0.0) << "Z " << z << " " << q.name;
    EXPECT_LE(*q.value, upper) << "Z " << z << " " << q.name;
    EXPECT_GE(*q.uncertainty, 0.0) << "Z " << z << " u" << q.name;
    if (*q.value != 0) {
      EXPECT_GT(*q.uncertainty, 0.0) << "Z " << z << " " << q.name << " has no uncertainty";
    }
    sum += *q.value;
  }
  return sum;
}

TEST(ShellData, EveryQuantityIsInItsPhysicalRange)
{
  const double kAny = 1e300;
  const double kRounding = 1e-9;
  for (int z = kFirstZ; z <= kLastZ; ++z) {
    ReadElement(z);
    EXPECT_GT(element.OmegaK, 0.0) << "Z " << z << ": table 1 not read";
    CheckAndSum(z, kYields, 1.0);
    CheckAndSum(z, kRatios, kAny);
    EXPECT_LE(CheckAndSum(z, kL1Shares, 1.0), 1.0 + kRounding) << "Z " << z << ": L1 shares";
    EXPECT_LE(CheckAndSum(z, kL2Shares, 1.0), 1.0 + kRounding) << "Z " << z << ": L2 shares";
    EXPECT_LE(CheckAndSum(z, kL3Shares, 1.0), 1.0 + kRounding) << "Z " << z << ": L3 shares";
    // What an L1 or L2 vacancy does not give as X-ray or transfer becomes an
    // Auger electron, so these parts cannot exceed the whole.
    EXPECT_LE(element.Omega1 + element.f12 + element.f13, 1.0) << "Z " << z;
    EXPECT_LE(element.Omega2 + element.f23, 1.0) << "Z " << z;
    // n_KL1..3 are the subshell split of n_KL, rescaled to it.
    if (element.nKL1 + element.nKL2 + element.nKL3 != 0) {
      EXPECT_NEAR(element.nKL1 + element.nKL2 + element.nKL3, element.nKL, 0.005 * element.nKL)
          << "Z " << z;
    }
  }
}

// The value of a token in the file's notation: "0.0862(35)", "1.20(48)E-13".
double ValueOf(const std::string& token)
{
  double mantissa = std::strtod(token.c_str(), nullptr);
  std::size_t exponent = token.find(")E");
  return exponent == std::string::npos
             ? mantissa
             : mantissa * std::pow(10.0, std::atoi(token.c_str() + exponent + 2));
}

// The uncertainty of such a token: the digits in parentheses in units of the
// value's last digit.
double UncertaintyOf(const std::string& token)
{
  std::size_t open = token.find('(');
  std::size_t point = token.find('.');
  int decimals =
      point == std::string::npos || point > open ? 0 : static_cast<int>(open - point - 1);
  double digits = std::strtod(token.c_str() + open + 1, nullptr);
  std::size_t exponent = token.find(")E");
  int shift = exponent == std::string::npos ? 0 : std::atoi(token.c_str() + exponent + 2);
  return digits * std::pow(10.0, shift - decimals);
}

// Table 2's subshell yields and table 1's mean L yield describe the same
// atom: carried through the Coster-Kronig transfers as the program carries
// N(L1..3), the L vacancies that one K vacancy leaves (nKL1..3) give the
// mean yield <OmegaL> within 1 %, and the program's quadrature of the
// yields' uncertainties over the subshells is not smaller than the mean
// yield's own.
TEST(ShellData, SubshellYieldsGiveTheMeanLYieldForTheVacanciesOfOneKVacancy)
{
  const ShellFile& file = Shipped();
  ASSERT_EQ(file.tables.size(), static_cast<std::size_t>(kTables));
  int compared = 0;
  for (const auto& row : file.tables[1]) {
    int z = row.first;
    auto mean = file.tables[0].find(z);
    ASSERT_NE(mean, file.tables[0].end()) << "Z " << z << ": no row in table 1";
    double omegaL = ValueOf(mean->second[1]);
    if (omegaL == 0)
      continue;  // no mean yield to agree with
    const std::vector<std::string>& t = row.second;
    double n1 = ValueOf(t[0]), n2 = ValueOf(t[1]), n3 = ValueOf(t[2]);
    double w[3] = {ValueOf(t[3]), ValueOf(t[4]), ValueOf(t[5])};
    double f12 = ValueOf(t[6]), f13 = ValueOf(t[7]), f23 = ValueOf(t[8]);
    double B2 = (f12 * n1) + n2;
    double B3 = ((f13 * n1) + n3) + (f23 * B2);
    double filled[3] = {n1, B2, B3};
    double xrays = 0, variance = 0;
    for (int i = 0; i < 3; ++i) {
      xrays += w[i] * filled[i];
      variance += std::pow(UncertaintyOf(t[3 + i]) * filled[i], 2);
    }
    double vacancies = (n1 + n2) + n3;
    EXPECT_NEAR(xrays / vacancies / omegaL, 1.0, 0.01) << "Z " << z;
    EXPECT_GE(std::sqrt(variance) / xrays, UncertaintyOf(mean->second[1]) / omegaL) << "Z " << z;
    ++compared;
  }
  EXPECT_GT(compared, 80);
}

}  // namespace
