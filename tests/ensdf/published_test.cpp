// The shipped ENSDF data sets through the calculation: the K X-ray, K Auger
// and L X-ray totals against the evaluated values of their own T records,
// and the nuclide files written from them through the classic program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core.h"
#include "ensdf.h"
#include "run.h"
#include "t_records.h"
#include "texts.h"

using namespace testsupport;
using namespace ensdftest;

namespace {

const char* const kDataSets[] = {"Fe-55.ens", "I-125.ens"};

Quantities q{};  // static: some 50 KB

EnsdfDataSet ReadShipped(const std::string& name)
{
  FILE* f = std::fopen((std::string(TARVELIN_DATA "/ensdf/") + name).c_str(), "r");
  EXPECT_NE(f, nullptr) << name;
  if (f == nullptr)
    return EnsdfDataSet{};
  EnsdfFile file = ReadEnsdf(f, name);
  std::fclose(f);
  EXPECT_EQ(file.dataSets.size(), 1u) << name;
  return file.dataSets.empty() ? EnsdfDataSet{} : file.dataSets[0];
}

// The data set's inputs with the shipped shell data, calculated.
void Calculated(const EnsdfDataSet& set)
{
  q = Quantities{};
  EnsdfFillQuantities(set, q);
  FILE* shell = std::fopen(TARVELIN_DATA "/TARVELIN.101", "r");
  ASSERT_NE(shell, nullptr);
  char line[kLineSize];
  WarnSink sink;
  ReadShellFile(&sink, q, shell, "TARVELIN.101", line, kLineSize);
  std::fclose(shell);
  Calculate(q);
}

TEST(EnsdfPublished, TotalsAgreeWithTheTRecordsWithinTwiceTheCombinedUncertainty)
{
  for (const char* name : kDataSets) {
    EnsdfDataSet set = ReadShipped(name);
    Calculated(set);
    const std::string path = std::string(TARVELIN_DATA "/ensdf/") + name;
    const struct {
      const char* what;
      Published published;
      double value, uncertainty;
    } totals[] = {
        {"K X-rays", FromTRecords(path, KXray), q.pXK, q.upXK},
        {"K Auger electrons", FromTRecords(path, KAuger), q.pEAK, q.upEAK},
        {"L X-rays", FromTRecords(path, LXray), q.pXL, q.upXL},
    };
    for (const auto& t : totals) {
      ASSERT_GT(t.published.value, 0) << name << " " << t.what << ": no T record";
      double combined = std::hypot(t.uncertainty, t.published.uncertainty);
      EXPECT_LE(std::fabs(t.value - t.published.value), 2 * combined)
          << name << " " << t.what << ": computed " << t.value << " +- " << t.uncertainty
          << ", published " << t.published.value << " +- " << t.published.uncertainty;
    }
  }
}

TEST(EnsdfPublished, WrittenNuclideFilesGiveTheClassicProgramTheSameReport)
{
  for (const char* name : kDataSets) {
    EnsdfDataSet set = ReadShipped(name);
    std::string text, error;
    ASSERT_TRUE(EnsdfNuclideFileText(set, &text, &error)) << error;
    TempDir dir;
    std::string file = EnsdfNuclideFileName(set, 1);
    WriteFile(dir.file(file), text);
    WriteFile(dir.file("TARVELIN.101"), ReadFile(TARVELIN_DATA "/TARVELIN.101"));
    RunResult classic = RunProgram(TARVELIN_BIN, {file}, dir.path());
    EXPECT_EQ(classic.status, 0) << name;
    EXPECT_EQ(classic.err, "") << name;

    Calculated(set);
    FILE* report = std::tmpfile();
    char buffer[kLineSize];
    WriteReport(q, report, buffer, "TARVELIN.101", file.c_str());
    std::rewind(report);
    std::string direct;
    for (int c; (c = std::fgetc(report)) != EOF;)
      direct += static_cast<char>(c);
    std::fclose(report);
    EXPECT_EQ(WithoutDate(classic.out), WithoutDate(direct)) << name;
  }
}

}  // namespace
