// The JSON of tarvelin-table's writers, written as it is emitted: objects
// and arrays that put each member on a line of its own, indented two
// spaces a level, and ones that keep their members on one line, separated
// by ", ". A container opened inside a one-line one indents its lines from
// the line it was opened on, so that a one-line record may hold a list of
// lines ("terms": [ ... ]}). Empty containers are "{}" and "[]".
//
// The text goes into a string the caller owns and may write out and clear
// at any point between values: a document of many nuclides is emitted one
// nuclide at a time.
#ifndef TARVELIN_TABLE_JSON_OUT_H
#define TARVELIN_TABLE_JSON_OUT_H

#include <string>
#include <type_traits>
#include <vector>

namespace table {

enum class JsonLayout { kLines, kOneLine };

class JsonOut {
 public:
  // `indent` is the column of the line the first value is written on.
  explicit JsonOut(std::string& out, int indent = 0) : out_(out), indent_(indent) {}

  JsonOut& Object(JsonLayout layout = JsonLayout::kLines);
  JsonOut& Array(JsonLayout layout = JsonLayout::kLines);
  JsonOut& End();  // closes the innermost object or array

  JsonOut& Key(const std::string& name);  // a member's name; its value follows
  JsonOut& String(const std::string& text);
  JsonOut& Number(double value);  // full precision; null where it is not finite
  JsonOut& Bool(bool value);
  JsonOut& Null();
  template <typename Whole>
  JsonOut& Integer(Whole value)
  {
    static_assert(std::is_integral<Whole>::value, "a whole number");
    return Raw(std::to_string(value));
  }

  int Depth() const { return static_cast<int>(levels_.size()); }

 private:
  struct Level {
    JsonLayout layout;
    char bracket;  // '{' or '['
    int line;      // the indent of the line the container was opened on
    int members = 0;
    bool keyed = false;  // a key is written, its value not yet
  };

  JsonOut& Raw(const std::string& text);
  JsonOut& Open(JsonLayout layout, char bracket);
  void Separate();     // before a member or an element
  void BeforeValue();  // an element's separator, none after a key
  int LineOfChild() const;

  std::string& out_;
  int indent_;
  std::vector<Level> levels_;
};

}  // namespace table

#endif
