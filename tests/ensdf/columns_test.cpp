// The columns the reader reads are those the manual lists: every field of
// the code's table (kEnsdfFields) is in TARVELIN.TXT's table of columns
// under its record, with the same columns, and the manual names no field
// the code does not read.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "ensdf.h"

namespace {

using Field = std::tuple<std::string, int, int, std::string>;  // record, first, last, name

std::string RecordLabel(char type)
{
  switch (type) {
    case ' ':
      return "identification";
    case 'p':
      return "PN";
    default:
      return std::string(1, type);
  }
}

// The fields of the manual's table "What is read (columns ...):": each
// record's lines from its label at the left margin, "first-last NAME" each.
std::set<Field> ManualFields()
{
  std::ifstream in(std::string(TARVELIN_SOURCE_DIR) + "/TARVELIN.TXT");
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::size_t start = text.find("What is read (columns");
  std::size_t end = text.find("Every other record is passed over", start);
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  std::istringstream table(text.substr(start, end - start));
  const std::regex label("^  (identification|PN|[A-Z])  +");
  const std::regex field("(^|[ ,])(\\d+)-(\\d+) ([A-Za-z/]+(?: x BR| energy)?)");
  std::set<Field> fields;
  std::string record, line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::smatch m;
    if (std::regex_search(line, m, label)) {
      record = m[1];
      line = m.suffix();
    }
    if (record.empty())
      continue;
    line = line.substr(0, line.find(';'));  // the continuations' keys follow
    for (std::sregex_iterator it(line.begin(), line.end(), field), stop; it != stop; ++it)
      fields.insert({record, std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]});
  }
  return fields;
}

TEST(EnsdfColumns, TheManualsTableIsTheReadersTable)
{
  std::set<Field> code;
  for (int i = 0; i < kEnsdfFieldCount; ++i) {
    const EnsdfFieldColumns& f = kEnsdfFields[i];
    code.insert({RecordLabel(f.type), f.first, f.last, f.name});
  }
  const std::set<Field> manual = ManualFields();
  for (const Field& f : code)
    EXPECT_TRUE(manual.count(f)) << std::get<0>(f) << " " << std::get<1>(f) << "-" << std::get<2>(f)
                                 << " " << std::get<3>(f)
                                 << " is read but not in TARVELIN.TXT's table";
  for (const Field& f : manual)
    EXPECT_TRUE(code.count(f)) << std::get<0>(f) << " " << std::get<1>(f) << "-" << std::get<2>(f)
                               << " " << std::get<3>(f)
                               << " is in TARVELIN.TXT's table but not read";
}

// The table itself: each record's fields lie together, within a card, and
// an uncertainty follows the value it belongs to, named with a D before it.
TEST(EnsdfColumns, EachUncertaintyFollowsItsValue)
{
  std::set<char> ended;
  for (int i = 0; i < kEnsdfFieldCount; ++i) {
    const EnsdfFieldColumns& f = kEnsdfFields[i];
    EXPECT_FALSE(ended.count(f.type)) << f.name << ": the rows of a record lie together";
    if (i > 0 && kEnsdfFields[i - 1].type != f.type)
      ended.insert(kEnsdfFields[i - 1].type);
    EXPECT_GE(f.first, 1);
    EXPECT_LE(f.last, 80);
    EXPECT_LE(f.first, f.last) << f.name;
    if (f.kind == EnsdfUncertainty) {
      ASSERT_GT(i, 0);
      const EnsdfFieldColumns& value = kEnsdfFields[i - 1];
      EXPECT_EQ(value.kind, EnsdfValue) << f.name;
      EXPECT_EQ(std::string(f.name), "D" + std::string(value.name));
      EXPECT_EQ(f.first, value.last + 1) << f.name << " follows its value's columns";
    }
  }
}

}  // namespace
