// The safe writer as its callers use it: a new-only file never replaces
// one, not even one that appears while it is written; a discarded stream
// leaves the old file; the failing call's reason comes back in errno.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "run.h"
#include "safe_file.h"

using namespace testsupport;

namespace {

bool WriteAll(const std::string& path, int flags, const std::string& text)
{
  FILE* out = Safe_Open(path.c_str(), flags);
  if (out == nullptr)
    return false;
  std::fputs(text.c_str(), out);
  return Safe_Close(out);
}

TEST(SafeFile, NewOnlyNeverReplacesAFile)
{
  TempDir dir;
  const std::string path = dir.file("Fe-55.dat");
  ASSERT_TRUE(WriteAll(path, kSafeNewOnly, "first\n"));
  errno = 0;
  EXPECT_FALSE(WriteAll(path, kSafeNewOnly, "second\n"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(path), "first\n");

  // One that appears while the stream is open stays too.
  const std::string late = dir.file("late.dat");
  FILE* out = Safe_Open(late.c_str(), kSafeNewOnly);
  ASSERT_NE(out, nullptr);
  std::fputs("ours\n", out);
  WriteFile(late, "theirs\n");
  errno = 0;
  EXPECT_FALSE(Safe_Close(out));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(late), "theirs\n");
  EXPECT_EQ(TemporaryFiles(dir.path()), "");

  EXPECT_FALSE(WriteAll(dir.file("no/such/dir.dat"), kSafeNewOnly, "x"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(SafeFile, DiscardedStreamLeavesTheOldFile)
{
  TempDir dir;
  const std::string path = dir.file("t.csv");
  WriteFile(path, "old\n");
  FILE* out = Safe_Open(path.c_str(), kSafeReplace);
  ASSERT_NE(out, nullptr);
  std::fputs("half a table", out);
  Safe_Discard(out);
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(TemporaryFiles(dir.path()), "");
}

// Several streams at once, each put in place by its own close; one more
// than the writer keeps is refused without touching anything.
TEST(SafeFile, StreamsOpenAtOnce)
{
  TempDir dir;
  std::vector<FILE*> open;
  std::string names[kSafeFiles];  // alive while the streams are open
  for (int i = 0; i < kSafeFiles; ++i) {
    names[i] = dir.file("f" + std::to_string(i));
    open.push_back(Safe_Open(names[i].c_str(), kSafeReplace));
    ASSERT_NE(open.back(), nullptr) << i;
    std::fprintf(open.back(), "%d\n", i);
  }
  const std::string extra = dir.file("extra");
  errno = 0;
  EXPECT_EQ(Safe_Open(extra.c_str(), kSafeReplace), nullptr);
  EXPECT_EQ(errno, EMFILE);
  EXPECT_FALSE(FileExists(extra));
  for (int i = kSafeFiles - 1; i >= 0; --i)
    EXPECT_TRUE(Safe_Close(open[static_cast<size_t>(i)])) << i;
  for (int i = 0; i < kSafeFiles; ++i)
    EXPECT_EQ(ReadFile(dir.file("f" + std::to_string(i))), std::to_string(i) + "\n");
  EXPECT_EQ(TemporaryFiles(dir.path()), "");
}

TEST(SafeFile, ReasonOfNoErrorIsAnInputOutputError)
{
  EXPECT_STREQ(Safe_Reason(0), std::strerror(EIO));
  EXPECT_STREQ(Safe_Reason(EISDIR), std::strerror(EISDIR));
}

}  // namespace
