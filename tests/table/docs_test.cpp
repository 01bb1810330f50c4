// The man page's list of quantity names is the program's own list.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run.h"

using namespace testsupport;

namespace {

TEST(Docs, ManPageListsTheProgramsQuantityNames)
{
  std::string page = ReadFile(std::string(TARVELIN_SOURCE_DIR) + "/tarvelin-table.1");
  std::size_t section = page.find("\n.SH QUANTITY NAMES\n");
  ASSERT_NE(section, std::string::npos);
  std::size_t start = page.find("\n.nf\n", section);
  std::size_t end = page.find("\n.fi\n", start);
  ASSERT_NE(end, std::string::npos);
  std::string listed = page.substr(start + 5, end - start - 4);
  for (std::size_t at; (at = listed.find("\\-")) != std::string::npos;)
    listed.erase(at, 1);
  TempDir dir;
  RunResult program = RunProgram(TARVELIN_TABLE_BIN, {"--list-quantities"}, dir.path());
  EXPECT_EQ(program.status, 0);
  EXPECT_EQ(listed, program.out);
}

}  // namespace
