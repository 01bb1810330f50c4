// The man page's list of quantity names is the program's own list; the
// manual lists the kind of every warning the sources give; both manuals
// name every format of the table of formats under --format.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"
#include "writers.h"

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

// A kind is the string literal handed to Warn (or to the ENSDF reader's
// Warn helpers, the ENSDF rules' AddWarning and EnsdfMakeWarning), the
// first member of a warning built in place ({"kind", text}), or a named
// kind constant.
TEST(Docs, ManualListsEveryKindOfWarning)
{
  const std::regex given(
      R"re((?:Warn\([^,()]+, |Warn\(|AddWarning\(\s*|ReaderWarning\(|EnsdfMakeWarning\(\s*|Kind\[\] = |push_back\(\{|Warning\(\s*\{)"([a-z0-9-]+)")re");
  const std::regex stored(R"re("([a-z0-9-]+)"[,}])re");
  std::set<std::string> kinds;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(TARVELIN_SOURCE_DIR) + "/src")) {
    std::string text = ReadFile(entry.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), given), end; m != end; ++m)
      kinds.insert((*m)[1]);
    std::size_t list = text.find("kStoredKinds[] = {");  // the shell store's kinds
    if (list != std::string::npos) {
      std::string body = text.substr(list, text.find(';', list) - list);
      for (std::sregex_iterator m(body.begin(), body.end(), stored), end; m != end; ++m)
        kinds.insert((*m)[1]);
    }
  }
  for (const char* known : {"number", "range", "ensdf-no-ck", "line-energy-row", "nul-byte",
                            "ensdf-long-card", "ensdf-refused", "ensdf-implausible"})
    EXPECT_EQ(kinds.count(known), 1u) << known << ": the sources are not read as expected";
  std::string manual = ReadFile(std::string(TARVELIN_SOURCE_DIR) + "/TARVELIN.TXT");
  for (const std::string& kind : kinds)
    EXPECT_NE(manual.find("\n  " + kind + " "), std::string::npos)
        << kind << " not in TARVELIN.TXT";
}

// The paragraph of --format in each manual, to the next option, names each
// format of the table (a new row is described where users look it up).
TEST(Docs, ManualsNameEveryFormat)
{
  const struct {
    const char* file;
    const char* start;                // the entry of --format
    const char* end;                  // the next entry
    std::vector<std::string> before;  // what may come before a format's name
  } manuals[] = {
      {"/tarvelin-table.1", "\\-\\-format", "\n.TP\n", {"\n.B ", "\n.BR "}},
      {"/TARVELIN.TXT", "-f, --format FORMAT", "\n  -o,", {" "}},
  };
  for (const auto& manual : manuals) {
    const std::string text = ReadFile(std::string(TARVELIN_SOURCE_DIR) + manual.file);
    const std::size_t start = text.find(manual.start);
    ASSERT_NE(start, std::string::npos) << manual.file;
    const std::string entry = text.substr(start, text.find(manual.end, start) - start);
    for (const table::FormatInfo& format : table::Formats()) {
      bool named = false;
      for (const std::string& before : manual.before)
        named = named || entry.find(before + format.name) != std::string::npos;
      EXPECT_TRUE(named) << manual.file << " does not name " << format.name << " under --format:\n"
                         << entry;
    }
  }
}

}  // namespace
