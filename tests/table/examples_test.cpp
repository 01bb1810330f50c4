// For every shipped example, tarvelin-table's CSV, JSON and text give the
// classic report's numbers to its printed digits: every result, and the
// branch and transition echo; the JSON warnings are those on standard error.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "quantity_list.h"
#include "run.h"
#include "text_format.h"
#include "texts.h"

using namespace testsupport;
using namespace table;

namespace {

// A result's value with the classic report's closed-form uncertainty and,
// where read from CSV, the correlated one (its "uncertainty").
struct Number {
  double value, uncertainty;
  double correlated = 0.0;
};

std::vector<std::string> Examples()
{
  std::vector<std::string> names;
  DIR* dir = ::opendir(TARVELIN_DATA);
  for (dirent* entry; dir != nullptr && (entry = ::readdir(dir)) != nullptr;) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0)
      names.push_back(name);
  }
  if (dir != nullptr)
    ::closedir(dir);
  return names;
}

// The tab-separated echo lines below `heading`, each value with a point.
std::vector<std::string> ClassicEcho(const std::string& report, const std::string& heading)
{
  std::vector<std::string> values;
  std::vector<std::string> lines = Lines(report);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(heading, 0) != 0)
      continue;
    for (std::size_t j = i + 1; j < lines.size() && !lines[j].empty() && lines[j][0] == '\t'; ++j) {
      std::istringstream cells(lines[j]);
      for (std::string cell; std::getline(cells, cell, '\t');)
        if (!cell.empty()) {
          for (char& c : cell)
            if (c == ',')
              c = '.';
          values.push_back(cell);
        }
    }
  }
  return values;
}

// The CSV results by quantity with the classic report's closed form
// (uncertainty_classic) and the propagation with the input covariance
// ("uncertainty").
std::map<std::string, Number> CsvResults(const std::string& csv)
{
  std::map<std::string, Number> rows;
  for (auto& row : CsvRecords(csv)) {
    EXPECT_EQ(row["unit"], kResultUnit) << row["quantity"];
    rows[row["quantity"]] = {std::strtod(row["value"].c_str(), nullptr),
                             std::strtod(row["uncertainty_classic"].c_str(), nullptr),
                             std::strtod(row["uncertainty"].c_str(), nullptr)};
  }
  return rows;
}

// The JSON result objects {"value": V, "uncertainty": U,
// "uncertainty_classic": C named `key` in order, as (value, C, U).
std::vector<Number> JsonPairs(const std::string& json, const std::string& key)
{
  std::vector<Number> pairs;
  std::regex pair("\"" + key +
                  "\": \\{\"value\": ([^,]+), \"uncertainty\": ([^,}]+)"
                  ", \"uncertainty_classic\": ([^,}]+)");
  for (auto m = std::sregex_iterator(json.begin(), json.end(), pair); m != std::sregex_iterator();
       ++m) {
    pairs.push_back({std::strtod((*m)[1].str().c_str(), nullptr),
                     std::strtod((*m)[3].str().c_str(), nullptr),
                     std::strtod((*m)[2].str().c_str(), nullptr)});
  }
  return pairs;
}

// The text table's cells after each row's first word, by that word.
std::map<std::string, std::string> TextValues(const std::string& text)
{
  std::map<std::string, std::string> values;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::string name, value;
    words >> name >> value;
    values[name] = value;
  }
  return values;
}

TEST(Examples, CsvJsonAndTextGiveTheClassicReportsNumbers)
{
  std::vector<std::string> examples = Examples();
  ASSERT_GE(examples.size(), 7u);
  for (const std::string& example : examples) {
    RunResult classic = RunProgram(TARVELIN_BIN, {example}, TARVELIN_DATA);
    RunResult csv = RunProgram(TARVELIN_TABLE_BIN, {"--format", "csv", example}, TARVELIN_DATA);
    RunResult json = RunProgram(TARVELIN_TABLE_BIN, {"--format", "json", example}, TARVELIN_DATA);
    RunResult text = RunProgram(TARVELIN_TABLE_BIN, {example}, TARVELIN_DATA);
    ASSERT_EQ(classic.status, 0) << example;
    ASSERT_EQ(csv.status, 0) << example << csv.err;
    ASSERT_EQ(json.status, 0) << example << json.err;
    ASSERT_EQ(text.status, 0) << example << text.err;

    // The classic report's results, each with a decimal point.
    std::map<std::string, std::string> printed = ClassicResults(classic.out);
    for (auto& result : printed)
      for (char& c : result.second)
        if (c == ',')
          c = '.';
    std::map<std::string, Number> rows = CsvResults(csv.out);
    std::map<std::string, std::string> textValues = TextValues(text.out);
    ASSERT_EQ(rows.size(), Results().size()) << example;
    // Every row of the report is the label of one result.
    std::size_t labelled = 0;
    for (const Result& r : Results())
      labelled += r.reportLabel[0] != '\0' ? 1 : 0;
    EXPECT_EQ(labelled, printed.size()) << example;
    for (const Result& r : Results()) {
      const std::string where = example + " " + r.name;
      const Number& n = rows[r.name];
      // A result with a report label is the classic report's row; one
      // without (tarvelin-table's own) is checked across the formats only.
      if (r.reportLabel[0] != '\0') {
        ASSERT_EQ(printed.count(r.reportLabel), 1u)
            << where << ": no report row \"" << r.reportLabel << "\"";
        EXPECT_EQ(Concise(n.value, n.uncertainty), printed[r.reportLabel]) << where << " (CSV)";
      }
      std::vector<Number> fromJson = JsonPairs(json.out, r.name);
      ASSERT_EQ(fromJson.size(), 1u) << where;
      EXPECT_EQ(fromJson[0].value, n.value) << where << " (JSON)";
      EXPECT_EQ(fromJson[0].uncertainty, n.uncertainty) << where << " (JSON)";
      EXPECT_EQ(fromJson[0].correlated, n.correlated) << where << " (JSON)";
      // The text table quotes the correlated figure, CSV's "uncertainty".
      EXPECT_EQ(textValues[r.name], Concise(100 * n.value, 100 * n.correlated))
          << where << " (text)";
    }

    // The inputs as read: the report's echo of branches and transitions.
    std::vector<std::string> echo = ClassicEcho(classic.out, "pEC, pK, pL1, pL2, pL3");
    std::vector<std::string> gammas = ClassicEcho(classic.out, "E, pGamma, Alpha(K, L1, L2, L3)");
    echo.insert(echo.end(), gammas.begin(), gammas.end());
    std::vector<Number> inputs;
    std::regex entry("\\{\"value\": ([^,]+), \"uncertainty\": ([^,}]+)\\}");
    std::string tables = json.out.substr(json.out.find("\"branches\""));
    tables = tables.substr(0, tables.find("\"shell_data\""));
    for (auto m = std::sregex_iterator(tables.begin(), tables.end(), entry);
         m != std::sregex_iterator(); ++m)
      inputs.push_back({std::strtod((*m)[1].str().c_str(), nullptr),
                        std::strtod((*m)[2].str().c_str(), nullptr)});
    ASSERT_EQ(inputs.size(), echo.size()) << example;
    for (std::size_t i = 0; i < echo.size(); ++i)
      EXPECT_EQ(Concise(inputs[i].value, inputs[i].uncertainty), echo[i])
          << example << " input " << i;

    // The warnings of the file in JSON are the lines on standard error.
    std::string warnings;
    for (const std::string& line : Lines(json.err))
      if (line.rfind("Warning: ", 0) == 0)
        warnings += JsonString(line);
    std::string inJson;
    std::regex quoted("\\n        (\"Warning: [^\\n]*\")");
    for (auto m = std::sregex_iterator(json.out.begin(), json.out.end(), quoted);
         m != std::sregex_iterator(); ++m)
      inJson += (*m)[1].str().back() == ',' ? (*m)[1].str().substr(0, (*m)[1].str().size() - 1)
                                            : (*m)[1].str();
    EXPECT_EQ(inJson, warnings) << example;
  }
}

// A fault in the file: its warnings are in the JSON of that nuclide, as on
// standard error, and the text output lists them under its header.
// With --independent the text quotes CSV's independent figure and says so;
// Fe-55's pXL1 is one whose figure differs from the correlated one.
TEST(Examples, TextQuotesTheIndependentFigureWithIndependent)
{
  const std::vector<std::string> args = {"--independent", "Fe-55.dat"};
  RunResult text = RunProgram(TARVELIN_TABLE_BIN, args, TARVELIN_DATA);
  std::vector<std::string> csvArgs = {"--format", "csv"};
  csvArgs.insert(csvArgs.end(), args.begin(), args.end());
  RunResult csv = RunProgram(TARVELIN_TABLE_BIN, csvArgs, TARVELIN_DATA);
  RunResult correlated = RunProgram(TARVELIN_TABLE_BIN, {"Fe-55.dat"}, TARVELIN_DATA);
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(text.out.find("every input\n               independent (--independent)"),
            std::string::npos)
      << text.out;
  std::map<std::string, std::string> values = TextValues(text.out);
  for (auto& row : CsvResults(csv.out))
    EXPECT_EQ(values[row.first], Concise(100 * row.second.value, 100 * row.second.correlated))
        << row.first;
  EXPECT_NE(values["pXL1"], TextValues(correlated.out)["pXL1"]);
}

TEST(Examples, WarningsOfAFileAreInItsJsonAndText)
{
  TempDir dir;
  WriteFile(dir.file("bad.dat"), FixtureText("warn_bad_numbers.dat"));
  WriteFile(dir.file("good.dat"), FixtureText("warn_bad_numbers_clean.dat"));
  WriteFile(dir.file("TARVELIN.101"), FixtureText("report-worked.101"));
  RunResult json =
      RunProgram(TARVELIN_TABLE_BIN, {"-f", "json", "good.dat", "bad.dat"}, dir.path());
  RunResult text = RunProgram(TARVELIN_TABLE_BIN, {"good.dat", "bad.dat"}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  std::vector<std::string> stderrWarnings;
  for (const std::string& line : Lines(json.err))
    if (line.rfind("Warning: bad.dat", 0) == 0)
      stderrWarnings.push_back(line);
  ASSERT_FALSE(stderrWarnings.empty()) << json.err;
  std::size_t second = json.out.find("\"file\": \"bad.dat\"");
  ASSERT_NE(second, std::string::npos);
  std::string first = json.out.substr(0, second);
  EXPECT_NE(first.find("\"warnings\": []"), std::string::npos) << "the clean file has none";
  for (const std::string& w : stderrWarnings) {
    EXPECT_NE(json.out.find(JsonString(w), second), std::string::npos) << w;
    EXPECT_NE(text.out.find("\n" + w + "\n"), std::string::npos) << w;
  }
}

// The shell data's warnings depend on the element: each nuclide gets those
// the classic program gives for it on the same file (the row used for its
// Z, tables without one), from the store read once for the batch, in its
// JSON and under its text header, and no other nuclide's.
TEST(Examples, ShellDataWarningsAreThoseOfEachNuclidesElement)
{
  TempDir dir;
  const std::string iron = FixtureText("warn_negative_uncertainty_clean.dat");  // Z 26
  std::string manganese = iron;
  manganese.replace(manganese.find("\n26\n"), 4, "\n25\n");
  WriteFile(dir.file("fe.dat"), iron);
  WriteFile(dir.file("mn.dat"), manganese);
  WriteFile(dir.file("TARVELIN.101"), FixtureText("warn_shell_yield_outside.101"));
  RunResult json = RunProgram(TARVELIN_TABLE_BIN, {"-f", "json", "fe.dat", "mn.dat"}, dir.path());
  RunResult text = RunProgram(TARVELIN_TABLE_BIN, {"fe.dat", "mn.dat"}, dir.path());
  ASSERT_EQ(json.status, 0) << json.err;
  ASSERT_EQ(text.status, 0) << text.err;
  const std::size_t second = json.out.find("\"file\": \"mn.dat\"");
  const std::size_t secondText = text.out.find("\nNuclide data   mn.dat\n");
  ASSERT_NE(second, std::string::npos) << json.out;
  ASSERT_NE(secondText, std::string::npos) << text.out;
  const std::string jsonOf[] = {json.out.substr(0, second), json.out.substr(second)};
  const std::string textOf[] = {text.out.substr(0, secondText), text.out.substr(secondText)};
  const char* const files[] = {"fe.dat", "mn.dat"};
  const char* const own[] = {"line 5: OmegaK = 1.2 is outside [0, 1]",
                             "line 3: OmegaK = 9 is outside [0, 1]"};
  for (int n = 0; n < 2; ++n) {
    RunResult classic = RunProgram(TARVELIN_BIN, {files[n]}, dir.path());
    ASSERT_EQ(classic.status, 0) << files[n];
    ASSERT_NE(classic.err.find(own[n]), std::string::npos) << files[n] << "\n" << classic.err;
    ASSERT_EQ(classic.err.find(own[1 - n]), std::string::npos) << files[n] << "\n" << classic.err;
    std::string inJson;
    std::regex quoted("\\n        (\"Warning: [^\\n]*\")");
    for (auto m = std::sregex_iterator(jsonOf[n].begin(), jsonOf[n].end(), quoted);
         m != std::sregex_iterator(); ++m)
      inJson += (*m)[1].str().back() == ',' ? (*m)[1].str().substr(0, (*m)[1].str().size() - 1)
                                            : (*m)[1].str();
    std::string expected;
    for (const std::string& line : Lines(classic.err)) {
      expected += JsonString(line);
      EXPECT_NE(textOf[n].find("\n" + line + "\n"), std::string::npos) << files[n] << ": " << line;
    }
    EXPECT_EQ(inJson, expected) << files[n];
  }
}

}  // namespace
