// Installing: `make install` builds the programs and nothing else (the test
// suites take minutes), and `cmake --install` on a tree where a program is
// not built says which command builds it instead of failing halfway.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

using namespace testsupport;

namespace {

// The words of a command line.
std::vector<std::string> Words(const std::string& line)
{
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

TEST(Install, MakeInstallBuildsOnlyThePrograms)
{
  if (std::system("command -v make > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "make not found";
  TempDir dir;
  // A build directory of its own, so that the dry run also shows the
  // configure step and touches nothing of the real build.
  const std::string command = std::string("make -n -C '") + TARVELIN_SOURCE_DIR +
                              "' install BUILD='" + dir.file("b") + "' PREFIX='" + dir.file("p") +
                              "' > '" + dir.file("out") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.file("out"));
  const std::string out = ReadFile(dir.file("out"));
  int builds = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> w = Words(line);
    if (w.size() < 2 || w[0] != "cmake" || w[1] != "--build")
      continue;
    ++builds;
    std::vector<std::string> targets;
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (w[i] != "--target")
        continue;
      for (++i; i < w.size() && w[i][0] != '-'; ++i)
        targets.push_back(w[i]);
    }
    EXPECT_EQ(targets, std::vector<std::string>{"programs"}) << line;
  }
  EXPECT_EQ(builds, 1) << out;
  EXPECT_NE(out.find("cmake --install"), std::string::npos) << out;
}

TEST(Install, UnbuiltProgramNamesTheCommandThatBuildsIt)
{
  TempDir dir;
  const std::string cmake = std::string("'") + TARVELIN_CMAKE + "'";
  const std::string log = " > '" + dir.file("log") + "' 2>&1";
  const std::string configure = cmake + " -S '" + TARVELIN_SOURCE_DIR + "' -B '" + dir.file("b") +
                                "' -DTARVELIN_TESTS=OFF" + log;
  ASSERT_EQ(std::system(configure.c_str()), 0) << ReadFile(dir.file("log"));
  const std::string install =
      cmake + " --install '" + dir.file("b") + "' --prefix '" + dir.file("p") + "'" + log;
  EXPECT_NE(std::system(install.c_str()), 0);
  const std::string said = ReadFile(dir.file("log"));
  EXPECT_NE(said.find(dir.file("b") + "/tarvelin is not built"), std::string::npos) << said;
  EXPECT_NE(said.find("cmake --build " + dir.file("b") + " --target programs"), std::string::npos)
      << said;
  EXPECT_FALSE(FileExists(dir.file("p") + "/bin/tarvelin-table")) << "copied before the check";
}

}  // namespace
