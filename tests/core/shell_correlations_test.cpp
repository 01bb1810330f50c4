// The reader of TARVELIN.COR: the shipped file, the rows a faulty file
// passes over (each named with its kind), a second row for an element, and
// an element without a row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run.h"
#include "shell_correlations.h"
#include "warnings.h"

namespace {

struct Read {
  bool ok = false;
  std::string warnings;
  int kindCount = 0;
};

// Reads `bytes` as the file `name` into `cor`, its warnings written to a
// stream of their own.
Read ReadText(const std::string& bytes, ShellCorrelations& cor, const char* name = "t.cor")
{
  FILE* in = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), in);
  std::rewind(in);
  WarnSink sink;
  sink.stream = std::tmpfile();
  Read r;
  r.ok = ShellCor_Read(&sink, &cor, in, name);
  r.kindCount = Warn_KindCount(&sink, kShellCorrelationKind);
  std::fclose(in);
  r.warnings = testsupport::ReadStream(sink.stream);
  return r;
}

ShellCorrelations cor;  // some 7 KB: one for the suite

TEST(ShellCorrelations, ShippedFileGivesEveryElementOfTableTwo)
{
  const std::string path = std::string(TARVELIN_DATA) + "/" + kShellCorrelationsName;
  Read r = ReadText(testsupport::ReadFile(path), cor, path.c_str());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.warnings, "");
  // Table 2 of TARVELIN.101 has rows for Z 12-96.
  EXPECT_EQ(cor.rows, 96 - 12 + 1);
  EXPECT_EQ(ShellCor_Element(&cor, 11), nullptr);
  EXPECT_EQ(ShellCor_Element(&cor, 97), nullptr);
  const ShellCommonFactor* z12 = ShellCor_Element(&cor, 12);  // <OmegaL> 0: not scaled
  ASSERT_NE(z12, nullptr);
  EXPECT_EQ(z12->factor, 1.0);
  EXPECT_EQ(z12->uFactor, 0.0);
  for (int z = 12; z <= 96; ++z) {
    const ShellCommonFactor* row = ShellCor_Element(&cor, z);
    ASSERT_NE(row, nullptr) << z;
    EXPECT_GT(row->factor, 0.5) << z;
    EXPECT_LT(row->factor, 6.0) << z;
    for (double floor : row->floors)
      EXPECT_TRUE(floor >= 0.10 && floor <= 0.40) << z;
  }
}

TEST(ShellCorrelations, RowsAreReadAsWritten)
{
  Read r = ReadText(
      "; header\n"
      ";\n"
      "; Z c u_c Omega1_floor Omega2_floor Omega3_floor\n"
      " 40 1.0106 0.0415 0.15 0.10 0.10 ; a comment\n"
      "\t53\t0.9917\t0.0371\t0.15\t0.10\t0.10\r\n"
      " 96 1.0000 0.0000 0.15 0.10 0.10",  // the last line without its newline
      cor);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.warnings, "");
  EXPECT_EQ(cor.rows, 3);
  const ShellCommonFactor* z40 = ShellCor_Element(&cor, 40);
  ASSERT_NE(z40, nullptr);
  EXPECT_EQ(z40->line, 4);
  EXPECT_EQ(z40->factor, 1.0106);
  EXPECT_EQ(z40->uFactor, 0.0415);
  EXPECT_EQ(z40->floors[0], 0.15);
  EXPECT_EQ(z40->floors[2], 0.10);
  ASSERT_NE(ShellCor_Element(&cor, 53), nullptr);
  EXPECT_EQ(ShellCor_Element(&cor, 53)->uFactor, 0.0371);
  ASSERT_NE(ShellCor_Element(&cor, 96), nullptr);
  for (int z : {0, -1, 39, 41, kShellCorMaxZ, kShellCorMaxZ + 1, 100000})
    EXPECT_EQ(ShellCor_Element(&cor, z), nullptr) << z;
}

TEST(ShellCorrelations, FaultyRowsAreNamedAndPassedOver)
{
  const std::string good = " 30 0.9616 0.0545 0.25 0.10 0.10\n";
  const char* const faulty[] = {
      " 31 0.9633 0.0501 0.25 0.10\n",            // a floor missing
      " 31 0.9633 0.0501 0.25 0.10 0.10 0.10\n",  // one token too many
      "  0 0.9633 0.0501 0.25 0.10 0.10\n",       // no element
      "121 0.9633 0.0501 0.25 0.10 0.10\n",       // beyond kShellCorMaxZ
      " 31.5 0.9633 0.0501 0.25 0.10 0.10\n",     // Z not a whole number
      " 31 0 0.0501 0.25 0.10 0.10\n",            // no factor
      " 31 0.9633 -0.05 0.25 0.10 0.10\n",        // a negative uncertainty
      " 31 0.9633 0.0501 0.25 nan 0.10\n",        // not finite
      " 31 0.9633 0.0501(12) 0.25 0.10 0.10\n",   // the shell data's notation
      " 31 0.9633 0.0501 0.25 0.10 0.10x\n",      // text after a number
  };
  for (const char* row : faulty) {
    Read r = ReadText(good + row + good.substr(0, 2) + "1" + good.substr(3), cor);
    ASSERT_TRUE(r.ok) << row;
    EXPECT_EQ(r.kindCount, 1) << row;
    EXPECT_EQ(cor.rows, 2) << row << r.warnings;  // Z 30 and Z 31 of the last line
    EXPECT_EQ(ShellCor_Element(&cor, 31)->line, 3) << row;
    EXPECT_EQ(r.warnings.rfind("Warning: t.cor, line 2: \"", 0), 0u) << r.warnings;
    EXPECT_NE(r.warnings.find("is not \"Z c u_c floor1 floor2 floor3\""), std::string::npos)
        << r.warnings;
  }
  // A line longer than the buffer is passed over whole: what lies beyond
  // its first part is not read as a row of its own.
  const std::string longLine = " 31 0.9633 0.0501 0.25 0.10 0.10 ;" +
                               std::string(kShellCorLineSize, 'x') + "\n 32 1 0 0 0 0 0 0\n";
  Read r = ReadText(good + longLine, cor);
  EXPECT_EQ(r.kindCount, 2) << r.warnings;
  EXPECT_NE(r.warnings.find("line 2: \" 31 0.9633"), std::string::npos) << r.warnings;
  EXPECT_NE(r.warnings.find("is longer than"), std::string::npos) << r.warnings;
  EXPECT_NE(r.warnings.find("line 3: \"32 1 0"), std::string::npos) << r.warnings;
  EXPECT_EQ(ShellCor_Element(&cor, 31), nullptr);
}

TEST(ShellCorrelations, SecondRowOfAnElementIsUsedWithAWarning)
{
  Read r = ReadText(" 30 0.9616 0.0545 0.25 0.10 0.10\n 30 0.9 0.06 0.25 0.10 0.10\n", cor);
  EXPECT_EQ(cor.rows, 1);
  ASSERT_NE(ShellCor_Element(&cor, 30), nullptr);
  EXPECT_EQ(ShellCor_Element(&cor, 30)->factor, 0.9);
  EXPECT_EQ(r.kindCount, 1);
  EXPECT_EQ(r.warnings,
            "Warning: t.cor, line 2: a second row for Z = 30 (the first at line 1); this later "
            "one is used\n");
}

TEST(ShellCorrelations, ReadingAgainStartsAfresh)
{
  ReadText(" 30 0.9616 0.0545 0.25 0.10 0.10\n", cor);
  Read r = ReadText("; nothing but a comment\n\n", cor);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(cor.rows, 0);
  EXPECT_EQ(ShellCor_Element(&cor, 30), nullptr);
}

}  // namespace
