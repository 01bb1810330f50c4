// The shell data read once and served for every element give what the
// classic reader gives reading the file for that element: the same doubles
// bit for bit, the same warnings, the same "later row wins, column by
// column", for every Z of the shipped file and of every shell fixture.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "quantities.h"
#include "run.h"
#include "warnings.h"

using namespace testsupport;

namespace {

// The readers' quantities are some 50 KB each and the store over 1 MB.
Quantities classic{}, served{};
ShellStore store;

// The warnings `read` writes into a sink of its own.
template <typename Read>
std::string WarningsOf(Read read)
{
  FILE* out = std::tmpfile();
  WarnSink sink;
  sink.stream = out;
  read(&sink);
  return ReadStream(out);
}

// Every double of the struct, compared as bytes: -0 and NaN payloads count.
void ExpectSameBits(const Quantities& a, const Quantities& b, const std::string& where)
{
#define TARVELIN_PAIR_CHECK(name)                                                   \
  EXPECT_EQ(std::memcmp(&a.name, &b.name, sizeof a.name), 0) << where << " " #name; \
  EXPECT_EQ(std::memcmp(&a.u##name, &b.u##name, sizeof a.u##name), 0) << where << " u" #name;
  TARVELIN_PAIRS(TARVELIN_PAIR_CHECK)
#undef TARVELIN_PAIR_CHECK
}

std::vector<std::string> ShellFiles()
{
  std::vector<std::string> files = {std::string(TARVELIN_DATA) + "/TARVELIN.101"};
  DIR* dir = ::opendir(TARVELIN_FIXTURES);
  for (dirent* entry; dir != nullptr && (entry = ::readdir(dir)) != nullptr;) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".101") == 0)
      files.push_back(Fixture(name));
  }
  if (dir != nullptr)
    ::closedir(dir);
  return files;
}

TEST(ShellStore, FillsEveryElementAsTheReaderReadsIt)
{
  char line[kLineSize];
  for (const std::string& path : ShellFiles()) {
    FILE* stream = std::fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr) << path;
    std::string loadWarnings = WarningsOf([&](WarnSink*) {
      EXPECT_TRUE(ShellStore_Load(store, stream, "S.101", line, kLineSize)) << path;
    });
    std::fclose(stream);
    EXPECT_EQ(loadWarnings, "") << path << ": loading writes nothing, each fill does";
    // Every element of the shipped file and a few that no file has.
    for (int z = -1; z <= 120; ++z) {
      classic = Quantities{};
      served = Quantities{};
      classic.Z = served.Z = z;
      std::string expected = WarningsOf([&](WarnSink* sink) {
        FILE* again = std::fopen(path.c_str(), "r");
        ReadShellFile(sink, classic, again, "S.101", line, kLineSize);
        std::fclose(again);
      });
      std::string got =
          WarningsOf([&](WarnSink* sink) { ShellStore_Fill(sink, store, served, "S.101"); });
      std::string where = path + ", Z " + std::to_string(z);
      EXPECT_EQ(got, expected) << where;
      ExpectSameBits(served, classic, where);
    }
  }
}

// A file beyond the store's size is refused, so that the caller reads it for
// each element instead; the second program then gives the same results.
TEST(ShellStore, FileBeyondTheStoreIsRefusedAndReadForEachCase)
{
  TempDir dir;
  const std::string rows =
      "26 0.5(1) 0.02(1) 1.4 0.1(1)\nEND\n26 0.1 0.3 0.6 0.01 0.02 0.02 0.1 0.3 0.1\nEND\n"
      "26 0.1\nEND\n26 0.2\nEND\n26 0.3\nEND\n";
  std::string big;
  for (int row = 0; row < kShellStoreItems; ++row)
    big += std::to_string(200 + row % 50) + " 0.1 0.2\n";
  WriteFile(dir.file("TARVELIN.101"), big + rows);
  WriteFile(dir.file("small.101"), rows);
  WriteFile(dir.file("n.dat"), "Test\n26\nEND\n1 0.8 0.1 0.05 0.05\nEND\nEND\n");

  char line[kLineSize];
  FILE* stream = std::fopen(dir.file("TARVELIN.101").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(ShellStore_Load(store, stream, "TARVELIN.101", line, kLineSize));
  std::fclose(stream);

  RunResult perCase = RunProgram(TARVELIN_TABLE_BIN, {"-f", "csv", "n.dat", "n.dat"}, dir.path());
  RunResult stored = RunProgram(TARVELIN_TABLE_BIN,
                                {"-f", "csv", "-s", "small.101", "n.dat", "n.dat"}, dir.path());
  EXPECT_EQ(perCase.status, 0) << perCase.err;
  EXPECT_EQ(stored.status, 0) << stored.err;
  std::string expected = stored.out;
  for (std::size_t at; (at = expected.find("small.101")) != std::string::npos;)
    expected.replace(at, 9, "TARVELIN.101");
  EXPECT_EQ(perCase.out, expected);
}

// What a keeper gets is what the stream gets, line for line.
TEST(Warnings, KeeperGetsTheLinesTheStreamGets)
{
  std::vector<std::string> collected;
  std::string written = WarningsOf([&](WarnSink* sink) {
    sink->keep = [](void* into, const char* line) {
      static_cast<std::vector<std::string>*>(into)->push_back(line);
    };
    sink->keepContext = &collected;
    Warn_Begin(sink, "f.dat");
    for (int i = 0; i <= kMaxWarnings; ++i)
      Warn(sink, "number", i, "number %d", i);
    Warn_End(sink);
  });
  std::string joined;
  for (const std::string& line : collected)
    joined += line + "\n";
  EXPECT_EQ(joined, written);
  ASSERT_EQ(collected.size(), static_cast<std::size_t>(kMaxWarnings + 1));
  EXPECT_EQ(collected.front(), "Warning: f.dat: number 0");
  EXPECT_EQ(collected.back(), "Warning: f.dat: 1 more warnings not shown");
}

}  // namespace
