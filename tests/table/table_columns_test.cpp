// The identity of each case and the key of each CSV row: file, index in the
// file, parent with its level, daughter, Z, mode and title, the same in
// CSV, JSON and text, for a nuclide file and for ENSDF data sets; one CSV
// row per key with the result's energies in its columns, as JSON gives
// them; --quantities selecting the results of every format and section.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "quantity_list.h"
#include "run.h"
#include "texts.h"

using namespace testsupport;

namespace {

// Fe-55.dat; the same under other names, "Ag-108m" (an isomer: the
// daughter has the mass number) and "iron" (no mass number: the daughter
// is the element alone); and two.ens: the shipped Fe-55 data set twice, the
// second of a parent level at 100 keV (its P record's level), so the
// parent of that one is Fe-55m.
struct Work {
  TempDir dir;
  Work()
  {
    for (const char* name : {"TARVELIN.101", "TARVELIN.LIN", "TARVELIN.COR", "Fe-55.dat"})
      WriteFile(dir.file(name), ReadFile(std::string(TARVELIN_DATA "/") + name));
    const std::string iron = ReadFile(dir.file("Fe-55.dat"));
    for (const char* name : {"Ag-108m", "iron"}) {
      std::string renamed = iron;
      renamed.replace(renamed.find("\nFe-55\n"), 7, std::string("\n") + name + "\n");
      WriteFile(dir.file(std::string(name) + ".dat"), renamed);
    }
    const std::string ground = ReadFile(TARVELIN_DATA "/ensdf/Fe-55.ens");
    std::string level = ground;
    const std::string record = " 55FE  P 0.0       ";
    level.replace(level.find(record), record.size(), " 55FE  P 100       ");
    WriteFile(dir.file("two.ens"), ground + level);
  }
  RunResult Table(std::vector<std::string> args) const
  {
    for (const char* file : {"Fe-55.dat", "Ag-108m.dat", "iron.dat", "two.ens"})
      args.push_back(file);
    return RunProgram(TARVELIN_TABLE_BIN, args, dir.path());
  }
};

struct Identity {
  const char* file;
  int index;
  const char* parent;
  const char* daughter;
  int z;
  const char* mode;
  const char* title;
};

const Identity kIdentities[] = {
    {"Fe-55.dat", 0, "Fe-55", "Mn-55", 25, "EC", "Fe-55"},
    {"Ag-108m.dat", 0, "Ag-108m", "Mn-108", 25, "EC", "Ag-108m"},
    {"iron.dat", 0, "iron", "Mn", 25, "EC", "iron"},
    {"two.ens", 0, "Fe-55", "Mn-55", 25, "EC", "55FE EC DECAY (2.747 Y)"},
    {"two.ens", 1, "Fe-55m", "Mn-55", 25, "EC", "55FE EC DECAY (2.747 Y)"},
};

TEST(TableColumns, EveryFormatCarriesTheSameIdentities)
{
  Work work;
  RunResult csv = work.Table({"-f", "csv"});
  RunResult json = work.Table({"-f", "json"});
  RunResult text = work.Table({});
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(json.status, 0) << json.err;
  ASSERT_EQ(text.status, 0) << text.err;
  std::map<std::pair<std::string, std::string>, std::set<std::string>> identitiesOfKey;
  std::set<std::tuple<std::string, std::string, std::string>> keys;
  auto rows = CsvRecords(csv.out);
  ASSERT_EQ(rows.size(), std::size(kIdentities) * table::Results().size());
  for (auto& row : rows) {
    ASSERT_EQ(row.count("#fields"), 0u) << "a row of " << row["#fields"] << " fields";
    EXPECT_TRUE(keys.insert({row["file"], row["index"], row["quantity"]}).second)
        << "key twice: " << row["file"] << " " << row["index"] << " " << row["quantity"];
    identitiesOfKey[{row["file"], row["index"]}].insert(row["parent"] + "|" + row["daughter"] +
                                                        "|" + row["Z"] + "|" + row["mode"] + "|" +
                                                        row["title"]);
  }
  ASSERT_EQ(identitiesOfKey.size(), std::size(kIdentities));
  for (const Identity& id : kIdentities) {
    const std::string where = std::string(id.file) + " " + std::to_string(id.index);
    const std::string z = std::to_string(id.z), index = std::to_string(id.index);
    const std::set<std::string> expected = {std::string(id.parent) + "|" + id.daughter + "|" + z +
                                            "|" + id.mode + "|" + id.title};
    EXPECT_EQ(identitiesOfKey[std::make_pair(std::string(id.file), index)], expected)
        << where << " (CSV)";
    const std::string inJson =
        "\"file\": \"" + std::string(id.file) + "\",\n      \"index_in_file\": " + index +
        ",\n      \"parent\": \"" + id.parent + "\",\n      \"daughter\": \"" + id.daughter +
        "\",\n      \"Z\": " + z + ",\n      \"mode\": \"" + id.mode + "\",\n      \"title\": \"" +
        id.title + "\",\n";
    EXPECT_NE(json.out.find(inJson), std::string::npos) << where << " (JSON)\n" << inJson;
    const std::string inText = std::string("Parent         ") + id.parent + "\nDaughter       " +
                               id.daughter + "\nZ (daughter)   " + z + "\nDecay mode     " +
                               id.mode + "\nTitle          " + id.title + "\nNuclide data   " +
                               id.file + "\nIndex in file  " + index + "\n";
    EXPECT_NE(text.out.find(inText), std::string::npos) << where << " (text)\n" << inText;
  }
}

// The energies of a result stand in its row, as JSON gives them: the mean
// where there is one, the range wherever the energy is known.
TEST(TableColumns, EnergiesInTheResultsRowAsInJson)
{
  Work work;
  RunResult csv = RunProgram(TARVELIN_TABLE_BIN, {"-f", "csv", "Fe-55.dat"}, work.dir.path());
  RunResult json = RunProgram(TARVELIN_TABLE_BIN, {"-f", "json", "Fe-55.dat"}, work.dir.path());
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(json.status, 0) << json.err;
  int withEnergy = 0, withMean = 0, withRange = 0;
  for (auto& row : CsvRecords(csv.out)) {
    const std::string& name = row["quantity"];
    ASSERT_GE(table::ResultIndex(name), 0) << "a row that is no result: " << name;
    std::smatch m;
    const std::regex energies("\"" + name +
                              "\": \\{[^}]*, \"energy\": ([^,}]+), \"energy_low\": ([^,}]+), "
                              "\"energy_high\": ([^,}]+)\\}");
    if (!std::regex_search(json.out, m, energies)) {
      EXPECT_EQ(row["energy"] + row["energy_low"] + row["energy_high"], "") << name;
      continue;
    }
    ++withEnergy;
    EXPECT_EQ(row["energy"], m[1].str() == "null" ? "" : m[1].str()) << name;
    EXPECT_EQ(row["energy_low"], m[2].str()) << name;
    EXPECT_EQ(row["energy_high"], m[3].str()) << name;
    withMean += !row["energy"].empty();
    withRange += row["energy_low"] != row["energy_high"];
  }
  // Fe-55 has lines, groups of lines apart, and Auger groups with a range
  // and no mean: each kind is met.
  EXPECT_GT(withEnergy, withMean);
  EXPECT_GT(withMean, 0);
  EXPECT_GT(withRange, 0);
  EXPECT_GT(withEnergy, withRange);
}

// The result names a run writes, in order, each as often as a section
// lists it (the budget CSV's rows of one result, one per input, count
// once): in CSV from the quantity column, in text and JSON from where a
// result's name begins a line or names a member.
std::vector<std::string> Written(const std::string& out, const char* format, const char* section)
{
  std::vector<std::string> names;
  if (std::string(format) == "csv") {
    for (auto& row : CsvRecords(out))
      if (names.empty() || names.back() != row["quantity"])
        names.push_back(row["quantity"]);
    return names;
  }
  for (const std::string& line : Lines(out)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (std::string(format) == "json") {
      // "NK": {"value" of the results, {"uncertainty" of the budget,
      // {"mean" of the Monte Carlo.
      std::smatch m;
      if (std::regex_search(line, m, std::regex("^ *\"(\\w+)\": \\{\"(\\w+)\"")) &&
          table::ResultIndex(m[1].str()) >= 0 && m[2].str() == section)
        names.push_back(m[1].str());
    } else if (table::ResultIndex(first) >= 0) {
      names.push_back(first);
    }
  }
  return names;
}

TEST(TableColumns, QuantitiesSelectTheResultsOfEveryFormatAndSection)
{
  Work work;
  const struct {
    std::vector<std::string> args;
    const char* format;
    const char* section;  // of JSON: the first member of a result's object
    std::vector<std::string> names;
  } cases[] = {
      {{"-f", "csv"}, "csv", "", {"NK", "pXK"}},  // in the calculation's order
      {{"-f", "json"}, "json", "value", {"NK", "pXK"}},
      {{}, "text", "", {"NK", "pXK"}},
      {{"--budget", "-f", "csv"}, "csv", "", {"NK", "pXK"}},
      {{"--budget", "-f", "json"}, "json", "uncertainty", {"NK", "pXK"}},
      {{"--budget"}, "text", "", {"NK", "pXK", "NK", "pXK"}},  // the results, then the budget
      {{"--mc", "100", "-f", "csv"}, "csv", "", {"NK", "pXK"}},
      {{"--mc", "100", "-f", "json"}, "json", "mean", {"NK", "pXK"}},
      {{"--mc", "100"}, "text", "", {"NK", "pXK", "NK", "pXK"}},
  };
  for (const auto& c : cases) {
    std::string where = c.format;
    for (const std::string& a : c.args)
      where += " " + a;
    std::vector<std::string> args = c.args;
    args.push_back("Fe-55.dat");
    RunResult all = RunProgram(TARVELIN_TABLE_BIN, args, work.dir.path());
    args.insert(args.begin(), {"--quantities", "pXK,NK"});
    RunResult selected = RunProgram(TARVELIN_TABLE_BIN, args, work.dir.path());
    ASSERT_EQ(all.status, 0) << where << all.err;
    ASSERT_EQ(selected.status, 0) << where << selected.err;
    // Without --quantities every result is written (the budget text
    // names those without an uncertainty in one line), so the list above
    // is the full one with only those two kept.
    const std::vector<std::string> every = Written(all.out, c.format, c.section);
    std::vector<std::string> kept;
    for (const std::string& name : every)
      if (name == "NK" || name == "pXK")
        kept.push_back(name);
    EXPECT_GT(every.size(), table::Results().size() / 2 * (c.names.size() / 2)) << where;
    EXPECT_EQ(kept, c.names) << where;
    EXPECT_EQ(Written(selected.out, c.format, c.section), c.names) << where;
  }
  RunResult unknown = work.Table({"--quantities", "NK,pKalpha1"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown quantity 'pKalpha1'"), std::string::npos) << unknown.err;
}

}  // namespace
