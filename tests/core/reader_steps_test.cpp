// The two input readers against a literal second reading of their steps,
// built only on the library's GetString, GetToken, Str_Copy and Cvt_tValUnc,
// on many generated files: comments, blank lines, end lines in any case,
// CR LF, split long lines, short and long rows, quoted tokens, numbers in
// every notation and in none, more than 256 rows. Every quantity must come
// out bit for bit the same; the production readers' warnings (sent to a
// scratch stream here) must not change any of them.
//
// Where the literal steps would be undefined, the reference takes the
// decided reading, the same as the program: a missing token is 0 +- 0 and
// never goes to Cvt_tValUnc; a nuclide name longer than 127 characters is
// cut to 127; an atomic number outside the range of int (or NaN) gives Z = 0.
// And as decided since: a line longer than 255 characters is read as its
// first 255; the rest of it, which GetString gives as further pieces of the
// same physical line, is passed over.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core.h"
#include "cvt.h"
#include "quantities.h"
#include "reading.h"
#include "str.h"
#include "textin.h"
#include "texts.h"
#include "warnings.h"

namespace {

using testsupport::Bits;
using testsupport::Hex;

constexpr int kLine = 256;

void Convert(char* token, double* value, double* uncertainty)
{
  *value = 0;
  *uncertainty = 0;
  if (token != nullptr)
    Cvt_tValUnc(token, value, uncertainty);
}

// The next line of the readers: GetString, less the later pieces of a
// split line (one of them may even look like an end line).
char* Line(FILE* f, char* line)
{
  for (;;) {
    char* r = GetString(f, line, kLine);
    if (TextIn_LineContinued() == 0 || (r == nullptr && (std::feof(f) || std::ferror(f))))
      return r;
  }
}

// The first `n` tokens of the current line, all taken before any is converted.
std::vector<char*> Tokens(int n)
{
  std::vector<char*> tokens;
  for (int k = 0; k < n; ++k)
    tokens.push_back(GetToken(nullptr, nullptr));
  return tokens;
}

struct NuclideRef {
  std::string name;
  int Z = 0;
  int NumEC = 0, NumGamma = 0;
  double branch[5][2][kMaxEntries] = {};  // [column][value, uncertainty][row]
  double gamma[6][2][kMaxEntries] = {};
};

void ReadSectionRef(FILE* f, char* line, int columns, double (*table)[2][kMaxEntries], int& count)
{
  while (Line(f, line) != nullptr) {
    if (count == kMaxEntries)
      continue;
    std::vector<char*> tokens = Tokens(columns);
    for (int c = 0; c < columns; ++c)
      Convert(tokens[c], &table[c][0][count], &table[c][1][count]);
    ++count;
  }
}

void ReadNuclideRef(FILE* f, NuclideRef& out)
{
  char line[kLine];
  TextIn_ResetLineNumber();
  out.NumEC = 0;
  out.NumGamma = 0;
  Line(f, line);
  char* token = GetToken(nullptr, nullptr);
  if (token != nullptr) {
    char name[kLine];
    Str_Copy(token, name);  // a token of the line fits a line's buffer
    name[kNuklidSize - 1] = '\0';
    out.name = name;
  }
  Line(f, line);
  double value, uncertainty;
  Convert(GetToken(nullptr, nullptr), &value, &uncertainty);
  out.Z = value > -2147483649.0 && value < 2147483648.0 ? static_cast<int>(value) : 0;
  while (Line(f, line) != nullptr) {
  }
  ReadSectionRef(f, line, 5, out.branch, out.NumEC);
  ReadSectionRef(f, line, 6, out.gamma, out.NumGamma);
}

constexpr int kTables = 5;
const int kColumns[kTables] = {8, 9, 6, 7, 8};

struct ShellRef {
  double q[kTables][10][2] = {};  // [table][column after the atomic number][value, uncertainty]
};

void ReadShellRef(FILE* f, int z, ShellRef& out)
{
  char line[kLine];
  TextIn_ResetLineNumber();
  for (int t = 0; t < kTables; ++t) {
    while (Line(f, line) != nullptr) {
      std::vector<char*> tokens = Tokens(kColumns[t] + 1);
      double atomicNumber, unused;
      Convert(tokens[0], &atomicNumber, &unused);
      if (atomicNumber == static_cast<double>(z))
        for (int c = 0; c < kColumns[t]; ++c)
          Convert(tokens[c + 1], &out.q[t][c][0], &out.q[t][c][1]);
    }
  }
}

// ---- generated files ----

// What the production readers fill: one static struct (it is some 50 KB),
// reset before each file.
Quantities q{};

std::string Pick(std::mt19937_64& rng, const std::vector<std::string>& from)
{
  return from[rng() % from.size()];
}

std::string Digits(std::mt19937_64& rng, int max)
{
  std::string s;
  int n = 1 + static_cast<int>(rng() % max);
  for (int k = 0; k < n; ++k)
    s += static_cast<char>('0' + rng() % 10);
  return s;
}

// A numeric token: mostly the notation, in all its spellings, sometimes
// text that is read only in part or not at all.
std::string Number(std::mt19937_64& rng)
{
  static const std::vector<std::string> odd = {
      "x(5)",        "abc",        "1.5(3)e-3",   "1.234(5",
      "1.5)2(3",     "(5)",        "E5",          "nan",
      "-inf",        "inf(2)",     "1e999",       "1e-400",
      "-0",          "\"1 2\"",    "\"\"",        "\"",
      "\"0.5(1)\"",  "1.2(3)E",    "1.2E+",       "0.88S(2)",
      "1.234()",     "12.(3)",     "1.234E-3(5)", "1.234(0.5)",
      ".5(1)",       "5.(1)E-3",   "1,5(2)",      "0x1p3",
      "+.e1",        "1.0(2)(3)",  "1.0((2))",    "9999999999999999999999(9)",
      "1.5(3)E-003", "1.5(3)E999", "1.5(3)E-999", "2(1)E2147483648",
      "a\"b c\"d",   "-"};
  if (rng() % 6 == 0)
    return Pick(rng, odd);
  std::string s;
  if (rng() % 4 == 0)
    s += rng() % 2 ? "-" : "+";
  s += Digits(rng, 4);
  if (rng() % 3 != 0) {
    s += rng() % 5 == 0 ? "," : ".";
    if (rng() % 6 != 0)
      s += Digits(rng, 6);
  }
  if (rng() % 5 == 0)
    s += "e" + std::string(rng() % 2 ? "-" : "") + Digits(rng, 2);
  if (rng() % 3 != 0)
    s += "(" + Digits(rng, 3) + (rng() % 8 == 0 ? "." + Digits(rng, 2) : "") + ")";
  if (rng() % 4 == 0)
    s += "E" + std::string(rng() % 2 ? "-" : "+") + Digits(rng, 3);
  return s;
}

std::string Separator(std::mt19937_64& rng)
{
  static const std::vector<std::string> seps = {" ", "  ", "\t", " \t ", "   "};
  return Pick(rng, seps);
}

std::string Ending(std::mt19937_64& rng) { return rng() % 5 == 0 ? "\r\n" : "\n"; }

// Lines that GetString skips, or that close a section.
std::string Filler(std::mt19937_64& rng)
{
  static const std::vector<std::string> lines = {"",          " ",         "\t \t",
                                                 "; comment", "   ;; x y", ";END"};
  return Pick(rng, lines) + Ending(rng);
}

std::string EndLine(std::mt19937_64& rng)
{
  static const std::vector<std::string> ends = {"END",  "end",           "  End of data",
                                                "ENDE", "END ; comment", "\tEnD"};
  return Pick(rng, ends) + Ending(rng);
}

// A data row of about `columns` numbers: sometimes fewer, sometimes more,
// sometimes a trailing comment, now and then longer than a line buffer.
std::string Row(std::mt19937_64& rng, int columns, const std::string& first = "")
{
  std::string s = rng() % 4 == 0 ? Separator(rng) : "";
  int n = columns;
  switch (rng() % 6) {
    case 0:
      n = static_cast<int>(rng() % (columns + 1));
      break;
    case 1:
      n = columns + 1 + static_cast<int>(rng() % 3);
      break;
    default:
      break;
  }
  for (int k = 0; k < n; ++k) {
    if (k > 0)
      s += Separator(rng);
    s += k == 0 && !first.empty() ? first : Number(rng);
  }
  if (rng() % 25 == 0)
    s += std::string(200 + rng() % 200, ' ') + Number(rng) + " " + Number(rng);
  if (rng() % 6 == 0)
    s += " ; note " + Number(rng);
  if (s.empty())
    s = Number(rng);  // an empty row would be skipped, not counted
  return s + Ending(rng);
}

// Bytes of any kind, NUL, CR, ESC and quotes among them; now and then a
// line of exactly 255 characters before its CR LF, at the buffer's edge.
std::string Garbage(std::mt19937_64& rng)
{
  if (rng() % 3 == 0)
    return std::string(kLine - 1, rng() % 2 ? '7' : ' ') + "\r\n";
  std::string s;
  for (int n = static_cast<int>(rng() % 40); n > 0; --n)
    s += static_cast<char>(rng() % 256);
  return s + "\n";
}

int SectionRows(std::mt19937_64& rng)
{
  return rng() % 8 == 0 ? 240 + static_cast<int>(rng() % 70) : static_cast<int>(rng() % 8);
}

std::string Section(std::mt19937_64& rng, int columns)
{
  std::string s;
  for (int rows = SectionRows(rng), k = 0; k < rows; ++k) {
    while (rng() % 5 == 0)
      s += rng() % 4 == 0 ? Garbage(rng) : Filler(rng);
    s += Row(rng, columns);
  }
  return s;
}

std::string NuclideFile(std::mt19937_64& rng)
{
  static const std::vector<std::string> names = {"Fe-55",           "\"Mn 54 (EC)\"", "Co-57 extra",
                                                 "\"unclosed name", "\"\"",           "x\"y\"z"};
  static const std::vector<std::string> zs = {
      "26",  "25.9",          "26(1)",        "2.6E1",      "-3.7",      "abc", "1e10",
      "nan", "-2147483648.9", "2147483647.5", "2147483648", "\"27 28\"", "0,5"};
  std::string s;
  while (rng() % 4 == 0)
    s += Filler(rng);
  if (rng() % 20 != 0) {
    static const int lengths[] = {126, 127, 128, 129, 200, 255, 300};
    std::string name = rng() % 8 == 0 ? std::string(lengths[rng() % 7], 'N') : Pick(rng, names);
    s += Separator(rng) + name + Ending(rng);
  }
  while (rng() % 4 == 0)
    s += Filler(rng);
  if (rng() % 20 != 0)
    s += Pick(rng, zs) + (rng() % 3 == 0 ? " 7 8" : "") + Ending(rng);
  for (int k = static_cast<int>(rng() % 4); k > 0; --k)
    s += Row(rng, 3);
  if (rng() % 15 != 0)
    s += EndLine(rng);
  s += Section(rng, 5);
  if (rng() % 15 != 0)
    s += EndLine(rng);
  s += Section(rng, 6);
  if (rng() % 3 != 0)
    s += EndLine(rng) + Section(rng, 6);  // past the third end line: never read
  if (rng() % 4 == 0 && !s.empty() && s.back() == '\n')
    s.pop_back();  // a last line without newline
  return s;
}

std::string ShellFile(std::mt19937_64& rng, int z)
{
  const std::string zText = std::to_string(z);
  const std::vector<std::string> keys = {zText,        zText + ".0", zText + "(1)",
                                         zText + ",0", zText + ".5", std::to_string(z + 1),
                                         "abc",        "\"\""};
  std::string s;
  for (int t = 0; t < kTables; ++t) {
    for (int rows = static_cast<int>(rng() % 6), k = 0; k < rows; ++k) {
      while (rng() % 5 == 0)
        s += rng() % 4 == 0 ? Garbage(rng) : Filler(rng);
      s += Row(rng, kColumns[t] + 1, Pick(rng, keys));
    }
    if (rng() % 12 != 0)
      s += EndLine(rng);
  }
  if (rng() % 2 == 0)
    s += Row(rng, 9, zText);  // after table 5: never read
  return s;
}

FILE* FileWith(const std::string& bytes)
{
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

void Compare(const char* what, int row, double got, double want, std::string& diff)
{
  if (Bits(got) != Bits(want) && diff.size() < 1500)
    diff += std::string(" ") + what + "[" + std::to_string(row) + "]: " + Hex(got) +
            " vs reference " + Hex(want) + "\n";
}

// What a reader must leave alone: for the nuclide reader every pair of the
// atomic data and the results, and pL; for the shell reader the tables, the
// name, Z and every pair that is not its own.
void UntouchedByNuclideReader(std::string& diff)
{
#define STEPS_ZERO_PAIR(name)           \
  Compare(#name, 0, q.name, 0.0, diff); \
  Compare("u" #name, 0, q.u##name, 0.0, diff);
  TARVELIN_PAIRS(STEPS_ZERO_PAIR)
  for (int k = 0; k < kMaxEntries; ++k) {
    Compare("pL", k, q.pL[k], 0.0, diff);
    Compare("upL", k, q.upL[k], 0.0, diff);
  }
}

void UntouchedByShellReader(int z, std::string& diff)
{
  TARVELIN_VACANCIES(STEPS_ZERO_PAIR)
  TARVELIN_K_SHELL(STEPS_ZERO_PAIR)
  TARVELIN_L_SUBSHELLS(STEPS_ZERO_PAIR)
  TARVELIN_L_TOTALS(STEPS_ZERO_PAIR)
#undef STEPS_ZERO_PAIR
#define STEPS_ZERO_TABLE(name)                      \
  for (int k = 0; k < kMaxEntries; ++k) {           \
    Compare(#name, k, q.name[k], 0.0, diff);        \
    Compare("u" #name, k, q.u##name[k], 0.0, diff); \
  }
  TARVELIN_TABLES(STEPS_ZERO_TABLE)
#undef STEPS_ZERO_TABLE
  if (q.Z != z || q.NumEC != 0 || q.NumGamma != 0 || q.Nuklid[0] != '\0')
    diff += " Z, the counts or the name changed\n";
}

TEST(ReaderSteps, NuclideFileMatchesALiteralReadingOfItsSteps)
{
  double* const branchValues[5] = {q.pEC, q.pK, q.pL1, q.pL2, q.pL3};
  double* const branchUnc[5] = {q.upEC, q.upK, q.upL1, q.upL2, q.upL3};
  double* const gammaValues[6] = {q.Energy, q.pGamma, q.AlphaK, q.AlphaL1, q.AlphaL2, q.AlphaL3};
  double* const gammaUnc[6] = {q.uEnergy, q.upGamma, q.uAlphaK, q.uAlphaL1, q.uAlphaL2, q.uAlphaL3};
  FILE* warnings = std::tmpfile();
  std::mt19937_64 rng(55);
  for (int c = 0; c < 250; ++c) {
    const std::string bytes = NuclideFile(rng);
    FILE* f = FileWith(bytes);
    NuclideRef want;
    ReadNuclideRef(f, want);
    std::rewind(f);
    q = Quantities{};
    WarnSink sink;
    sink.stream = warnings;
    char line[kLineSize];
    ReadNuclideFile(&sink, q, f, "generated.dat", line, kLineSize);
    std::fclose(f);

    std::string diff;
    if (want.name != q.Nuklid)
      diff += " Nuklid: \"" + std::string(q.Nuklid) + "\" vs \"" + want.name + "\"\n";
    if (want.Z != q.Z)
      diff += " Z: " + std::to_string(q.Z) + " vs " + std::to_string(want.Z) + "\n";
    if (want.NumEC != q.NumEC || want.NumGamma != q.NumGamma)
      diff += " counts: " + std::to_string(q.NumEC) + ", " + std::to_string(q.NumGamma) + " vs " +
              std::to_string(want.NumEC) + ", " + std::to_string(want.NumGamma) + "\n";
    // All 256 rows: those beyond the counts must stay 0 in both.
    for (int k = 0; k < kMaxEntries; ++k) {
      for (int col = 0; col < 5; ++col) {
        Compare("branch value", k, branchValues[col][k], want.branch[col][0][k], diff);
        Compare("branch uncertainty", k, branchUnc[col][k], want.branch[col][1][k], diff);
      }
      for (int col = 0; col < 6; ++col) {
        Compare("gamma value", k, gammaValues[col][k], want.gamma[col][0][k], diff);
        Compare("gamma uncertainty", k, gammaUnc[col][k], want.gamma[col][1][k], diff);
      }
    }
    UntouchedByNuclideReader(diff);
    EXPECT_EQ(diff, "") << "case " << c << ", file:\n" << bytes.substr(0, 3000);
  }
  std::fclose(warnings);
}

TEST(ReaderSteps, ShellFileMatchesALiteralReadingOfItsSteps)
{
#define STEPS_VALUE(name) &q.name,
#define STEPS_UNC(name) &q.u##name,
  double* const values[kTables][10] = {{TARVELIN_SHELL_TABLE1(STEPS_VALUE)},
                                       {TARVELIN_SHELL_TABLE2(STEPS_VALUE)},
                                       {TARVELIN_SHELL_TABLE3(STEPS_VALUE)},
                                       {TARVELIN_SHELL_TABLE4(STEPS_VALUE)},
                                       {TARVELIN_SHELL_TABLE5(STEPS_VALUE)}};
  double* const uncertainties[kTables][10] = {{TARVELIN_SHELL_TABLE1(STEPS_UNC)},
                                              {TARVELIN_SHELL_TABLE2(STEPS_UNC)},
                                              {TARVELIN_SHELL_TABLE3(STEPS_UNC)},
                                              {TARVELIN_SHELL_TABLE4(STEPS_UNC)},
                                              {TARVELIN_SHELL_TABLE5(STEPS_UNC)}};
#undef STEPS_VALUE
#undef STEPS_UNC
  FILE* warnings = std::tmpfile();
  std::mt19937_64 rng(101);
  for (int c = 0; c < 300; ++c) {
    const int z = c % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % 100);
    const std::string bytes = ShellFile(rng, z);
    FILE* f = FileWith(bytes);
    ShellRef want;
    ReadShellRef(f, z, want);
    std::rewind(f);
    q = Quantities{};
    q.Z = z;
    WarnSink sink;
    sink.stream = warnings;
    char line[kLineSize];
    ReadShellFile(&sink, q, f, "TARVELIN.101", line, kLineSize);
    std::fclose(f);

    std::string diff;
    for (int t = 0; t < kTables; ++t)
      for (int col = 0; col < kColumns[t]; ++col) {
        Compare("value", t * 100 + col, *values[t][col], want.q[t][col][0], diff);
        Compare("uncertainty", t * 100 + col, *uncertainties[t][col], want.q[t][col][1], diff);
      }
    UntouchedByShellReader(z, diff);
    EXPECT_EQ(diff, "") << "case " << c << ", Z " << z << " (index: table * 100 + column), file:\n"
                        << bytes.substr(0, 3000);
  }
  std::fclose(warnings);
}

}  // namespace
