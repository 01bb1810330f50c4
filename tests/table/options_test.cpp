// The command line: what each option sets, and the usage errors.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "quantity_list.h"

using namespace table;

namespace {

struct Parsed {
  bool ok;
  Options options;
  std::string error;
};

Parsed Parse(std::vector<std::string> args)
{
  args.insert(args.begin(), "tarvelin-table");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(&a[0]);
  argv.push_back(nullptr);
  Parsed p;
  p.ok = ParseOptions(static_cast<int>(args.size()), argv.data(), p.options, p.error);
  return p;
}

TEST(Options, EachOptionSetsItsField)
{
  Parsed p =
      Parse({"-s", "my.101", "--format", "json", "--svg", "s.svg", "--svg-log", "a.dat", "b.dat"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.shellData, "my.101");
  EXPECT_EQ(p.options.format, Format::Json);
  EXPECT_EQ(p.options.svgFile, "s.svg");
  EXPECT_TRUE(p.options.svgLog);
  EXPECT_EQ(p.options.files, (std::vector<std::string>{"a.dat", "b.dat"}));

  p = Parse({"--shell-data=x.101", "-fcsv", "a.dat"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.shellData, "x.101");
  EXPECT_EQ(p.options.format, Format::Csv);

  p = Parse({"--", "-s"});  // after "--" a name that looks like an option is a file
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.files, (std::vector<std::string>{"-s"}));
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
  EXPECT_TRUE(Parse({"--list-quantities"}).options.listQuantities);

  // --quantities: the names given, in any order and repeated, select those
  // results; the last --quantities holds.
  p = Parse({"--quantities", "pEAK", "--quantities", "pXL,NK,pXL,pKAlpha1", "a.dat"});
  ASSERT_TRUE(p.ok) << p.error;
  std::vector<bool> expected(Results().size(), false);
  for (const char* name : {"NK", "pKAlpha1", "pXL"})
    expected[static_cast<std::size_t>(ResultIndex(name))] = true;
  EXPECT_EQ(p.options.quantities, expected);
  EXPECT_TRUE(Parse({"a.dat"}).options.quantities.empty());  // none given: every result
}

TEST(Options, UsageErrorsSayWhatIsWrong)
{
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-x", "a.dat"}, "unknown option -x"},
      {{"--frobnicate", "a.dat"}, "unknown option --frobnicate"},
      {{"a.dat", "-s"}, "option -s needs an argument"},
      {{"a.dat", "--svg"}, "option --svg needs an argument"},
      {{"--format", "xml", "a.dat"}, "unknown format 'xml' (text, csv or json)"},
      {{"--quantities", "NK,pKalpha1", "a.dat"},
       "unknown quantity 'pKalpha1' in --quantities (see --list-quantities)"},
      {{"--quantities", "NK,,pXK", "a.dat"},
       "unknown quantity '' in --quantities (see --list-quantities)"},
      {{"--quantities", "NK,", "a.dat"},
       "unknown quantity '' in --quantities (see --list-quantities)"},
      {{"--quantities=", "a.dat"}, "unknown quantity '' in --quantities (see --list-quantities)"},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << c.error;
    EXPECT_EQ(p.error, c.error);
  }
}

// --format takes its names in any case.
TEST(Options, FormatNamesInAnyCase)
{
  const struct {
    const char* value;
    Format format;
  } cases[] = {
      {"CSV", Format::Csv}, {"Json", Format::Json}, {"TEXT", Format::Text}, {"cSv", Format::Csv}};
  for (const auto& c : cases) {
    Parsed p = Parse({std::string("--format=") + c.value, "a.dat"});
    ASSERT_TRUE(p.ok) << c.value << ": " << p.error;
    EXPECT_EQ(p.options.format, c.format) << c.value;
  }
  EXPECT_FALSE(Parse({"--format=CSVX", "a.dat"}).ok);
  // Every row of the table of formats, by its name upper-cased, and the
  // writer each row makes is its own format's.
  for (const FormatInfo& info : Formats()) {
    std::string upper = info.name;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Parsed p = Parse({"-f", upper, "a.dat"});
    ASSERT_TRUE(p.ok) << upper << ": " << p.error;
    EXPECT_EQ(p.options.format, info.format) << upper;
    EXPECT_EQ(&FormatOf(info.format), &info) << upper;
  }
}

// --help gives each format's units, as the writers write them: the text
// table per 100 decays, CSV and JSON per decay.
TEST(Options, HelpGivesEachFormatsUnits)
{
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  WriteHelp(out);
  std::rewind(out);
  std::string help;
  for (int c; (c = std::fgetc(out)) != EOF;)
    help += static_cast<char>(c);
  std::fclose(out);
  EXPECT_NE(help.find("  -f, --format FORMAT     text (default), csv or json; units: text per\n"
                      "                          100 decays, csv and json per decay\n"),
            std::string::npos)
      << help;
}

// The counts take an exponent form where its value is a whole number; a
// fraction left over, a malformed exponent or a value out of range is
// refused as before.
TEST(Options, CountsInExponentForm)
{
  const struct {
    const char* option;
    const char* value;
    bool ok;
    std::uint64_t want;
  } cases[] = {
      {"--mc", "1e5", true, 100000},
      {"--mc", "1E5", true, 100000},
      {"--mc", "2.5e3", true, 2500},
      {"--mc", "1e+3", true, 1000},
      {"--mc", "10000e-2", true, 100},
      {"--mc", "1e7", true, 10000000},
      {"--mc", "0.00015e6", true, 150},
      {"--mc", "1.5e0", false, 0},
      {"--mc", "1.0001e2", false, 0},
      {"--mc", "1e8", false, 0},
      {"--mc", "1e1", false, 0},
      {"--mc", "1e", false, 0},
      {"--mc", "1e+", false, 0},
      {"--mc", "1e5x", false, 0},
      {"--mc", "e5", false, 0},
      {"--mc", ".5e3", false, 0},
      {"--mc", "150.0", false, 0},
      {"--mc", "1e5 ", false, 0},
      {"--seed", "1.8446744073709551615e19", true, UINT64_MAX},
      {"--seed", "18446744073709551615e0", true, UINT64_MAX},
      {"--seed", "1.8446744073709551616e19", false, 0},
      {"--seed", "0e5", true, 0},
      {"--seed", "0e-99", true, 0},
      {"--seed", "5e-1", false, 0},
      {"--seed", "1e1000", false, 0},
      {"--seed", "1e99999999999999999999", false, 0},
      {"--threads", "2e0", true, 2},
      {"--threads", "2.56e2", true, 256},
      {"--threads", "2.57e2", false, 0},
      {"--threads", "1e-1", false, 0},
  };
  for (const auto& c : cases) {
    Parsed p = Parse({c.option, c.value, "a.dat"});
    ASSERT_EQ(p.ok, c.ok) << c.option << " " << c.value << ": " << p.error;
    if (!c.ok) {
      EXPECT_NE(p.error.find(std::string("'") + c.value + "'"), std::string::npos) << p.error;
      continue;
    }
    const std::uint64_t got = std::string(c.option) == "--mc"     ? p.options.mcTrials
                              : std::string(c.option) == "--seed" ? p.options.seed
                                                                  : p.options.threads;
    EXPECT_EQ(got, c.want) << c.option << " " << c.value;
  }
}

}  // namespace
