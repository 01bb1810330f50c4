// The command line: what each option sets, and the usage errors.
#include <gtest/gtest.h>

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

}  // namespace
