// The JSON emitter of the writers: escaping, numbers, nesting of the two
// layouts and the indentation of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "json_out.h"

using namespace table;

namespace {

constexpr JsonLayout kOneLine = JsonLayout::kOneLine;

TEST(JsonOut, StringsAreEscapedAsJsonStringDoes)
{
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Fe-55", "\"Fe-55\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\n\t\x01", 3), "\"\\n\\t\\u0001\""},
      {"\xe4", "\"\\ufffd\""},  // not UTF-8
  };
  for (const auto& c : cases) {
    std::string out;
    JsonOut(out).String(c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string out;  // a key is a string too
  JsonOut(out).Object(kOneLine).Key("a\"b").Null().End();
  EXPECT_EQ(out, "{\"a\\\"b\": null}");
}

TEST(JsonOut, NumbersInFullPrecisionNonFiniteAsNull)
{
  const double inf = std::numeric_limits<double>::infinity();
  std::string out;
  JsonOut(out)
      .Array(kOneLine)
      .Number(0.1)
      .Number(-2.5e-300)
      .Number(1)
      .Number(inf)
      .Number(-inf)
      .Number(std::numeric_limits<double>::quiet_NaN())
      .Integer(std::uint64_t{18446744073709551615u})
      .Integer(-3)
      .Bool(true)
      .Bool(false)
      .End();
  EXPECT_EQ(out,
            "[0.10000000000000001, -2.5e-300, 1, null, null, null, "
            "18446744073709551615, -3, true, false]");
}

// Each layout at each depth: a line per member, indented two spaces a
// level; one-line containers holding line containers indent from the line
// they are opened on; empty containers stay "{}" and "[]".
TEST(JsonOut, NestingAndIndentation)
{
  std::string out;
  JsonOut j(out);
  j.Object();
  j.Key("a").Integer(1);
  j.Key("empty_lines").Array().End();
  j.Key("empty_one_line").Object(kOneLine).End();
  j.Key("list").Array();
  j.Object(kOneLine).Key("x").Integer(1).Key("y").String("s").End();
  j.Object(kOneLine).End();
  j.End();
  j.Key("record").Object(kOneLine).Key("u").Number(0.5).Key("terms").Array();
  j.Object(kOneLine).Key("input").String("pK[0]").End();
  j.Object(kOneLine).Key("input").String("OmegaK").End();
  j.End().End();
  j.Key("deep").Object().Key("deeper").Object().Key("z").Null().End().End();
  j.End();
  EXPECT_EQ(j.Depth(), 0);
  EXPECT_EQ(out,
            "{\n"
            "  \"a\": 1,\n"
            "  \"empty_lines\": [],\n"
            "  \"empty_one_line\": {},\n"
            "  \"list\": [\n"
            "    {\"x\": 1, \"y\": \"s\"},\n"
            "    {}\n"
            "  ],\n"
            "  \"record\": {\"u\": 0.5, \"terms\": [\n"
            "    {\"input\": \"pK[0]\"},\n"
            "    {\"input\": \"OmegaK\"}\n"
            "  ]},\n"
            "  \"deep\": {\n"
            "    \"deeper\": {\n"
            "      \"z\": null\n"
            "    }\n"
            "  }\n"
            "}");
}

// A document emitted in parts, the text taken out between them, is the
// same as one emitted at once; an emitter started at an indent writes its
// lines from there.
TEST(JsonOut, InPartsAndFromAnIndent)
{
  std::string whole;
  JsonOut one(whole);
  one.Object().Key("n").Array().Integer(1).Integer(2).End().End();

  std::string text, parts;
  JsonOut j(text);
  j.Object().Key("n").Array();
  parts += text;
  text.clear();
  j.Integer(1);
  parts += text;
  text.clear();
  j.Integer(2).End().End();
  parts += text;
  EXPECT_EQ(parts, whole);
  EXPECT_EQ(whole, "{\n  \"n\": [\n    1,\n    2\n  ]\n}");

  std::string indented;
  JsonOut(indented, 6).Object().Key("k").Bool(false).End();
  EXPECT_EQ(indented, "{\n        \"k\": false\n      }");
}

}  // namespace
