// The two example files printed in TARVELIN.TXT are real input: run
// together they give, without a warning, the same report as the shipped
// Fe-55 example with the shipped TARVELIN.101, whose numbers they copy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

// The indented block that follows the line starting with `heading`, less
// its four-blank indent.
std::string ExampleAfter(const std::string& manual, const std::string& heading)
{
  std::size_t at = manual.find("\n" + heading);
  if (at == std::string::npos)
    return "";
  std::istringstream lines(manual.substr(manual.find('\n', at + 1) + 1));
  std::string line, block;
  bool started = false;
  while (std::getline(lines, line)) {
    if (line.rfind("    ", 0) == 0) {
      block += line.substr(4) + "\n";
      started = true;
    } else if (started || !line.empty()) {
      break;
    }
  }
  return block;
}

TEST(Manual, ExampleFilesGiveTheShippedFe55Report)
{
  std::string manual = ReadFile(std::string(TARVELIN_SOURCE_DIR) + "/TARVELIN.TXT");
  std::string nuclide = ExampleAfter(manual, "A complete example (data/Fe-55.dat");
  std::string shell = ExampleAfter(manual, "A complete example for manganese");
  ASSERT_NE(nuclide, "") << "no nuclide file example in TARVELIN.TXT";
  ASSERT_NE(shell, "") << "no TARVELIN.101 example in TARVELIN.TXT";

  TempDir dir;
  WriteFile(dir.file("Fe-55.dat"), nuclide);
  WriteFile(dir.file("TARVELIN.101"), shell);
  RunResult example = RunProgram(TARVELIN_BIN, {"Fe-55.dat"}, dir.path());
  RunResult shipped = RunProgram(TARVELIN_BIN, {"Fe-55.dat"}, TARVELIN_DATA);

  EXPECT_EQ(example.err, "");
  EXPECT_EQ(example.status, 0);
  EXPECT_EQ(shipped.status, 0);
  EXPECT_EQ(WithoutDate(example.out), WithoutDate(shipped.out));
}

}  // namespace
