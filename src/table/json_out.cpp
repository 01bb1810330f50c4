// The JSON emitter of the writers (json_out.h).
#include "json_out.h"

#include "text_format.h"

namespace table {

namespace {

constexpr int kIndentStep = 2;

}  // namespace

int JsonOut::LineOfChild() const
{
  if (levels_.empty())
    return indent_;
  const Level& parent = levels_.back();
  return parent.layout == JsonLayout::kLines ? parent.line + kIndentStep : parent.line;
}

void JsonOut::Separate()
{
  if (levels_.empty())
    return;
  Level& level = levels_.back();
  if (level.layout == JsonLayout::kLines) {
    if (level.members > 0)
      out_ += ',';
    out_ += '\n';
    out_.append(static_cast<std::size_t>(level.line + kIndentStep), ' ');
  } else if (level.members > 0) {
    out_ += ", ";
  }
  ++level.members;
}

void JsonOut::BeforeValue()
{
  if (!levels_.empty() && levels_.back().keyed)
    levels_.back().keyed = false;
  else
    Separate();
}

JsonOut& JsonOut::Open(JsonLayout layout, char bracket)
{
  BeforeValue();
  const int line = LineOfChild();
  levels_.push_back({layout, bracket, line});
  out_ += bracket;
  return *this;
}

JsonOut& JsonOut::Object(JsonLayout layout) { return Open(layout, '{'); }

JsonOut& JsonOut::Array(JsonLayout layout) { return Open(layout, '['); }

JsonOut& JsonOut::End()
{
  if (levels_.empty())
    return *this;
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.layout == JsonLayout::kLines && level.members > 0) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(level.line), ' ');
  }
  out_ += level.bracket == '{' ? '}' : ']';
  return *this;
}

JsonOut& JsonOut::Key(const std::string& name)
{
  Separate();
  out_ += JsonString(name);
  out_ += ": ";
  if (!levels_.empty())
    levels_.back().keyed = true;
  return *this;
}

JsonOut& JsonOut::Raw(const std::string& text)
{
  BeforeValue();
  out_ += text;
  return *this;
}

JsonOut& JsonOut::String(const std::string& text) { return Raw(JsonString(text)); }

JsonOut& JsonOut::Number(double value) { return Raw(JsonNumber(value)); }

JsonOut& JsonOut::Bool(bool value) { return Raw(value ? "true" : "false"); }

JsonOut& JsonOut::Null() { return Raw("null"); }

}  // namespace table
