// Shared texts of the writers, see text_format.h.
#include "text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core.h"
#include "cvt.h"

namespace table {

void AppendNumber(std::string& out, double value)
{
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += value > 0 ? "inf" : "-inf";
  } else {
    // to_chars with a precision writes what printf's "%.17g" writes, and
    // many times faster: a batch writes thousands of numbers.
    char text[32];  // "-1.2345678901234567e-308"
    out.append(text,
               std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr);
  }
}

std::string FullNumber(double value)
{
  std::string text;
  AppendNumber(text, value);
  return text;
}

std::string Concise(double value, double uncertainty)
{
  char text[kLineSize];  // Cvt_ValUncT keeps its texts within this
  Cvt_ValUncT(value, uncertainty, text, 0);
  for (char* c = text; *c != '\0'; ++c)
    if (*c == ',')
      *c = '.';
  return text;
}

std::string Kev(double energy)
{
  char text[400];  // "%.4f" of the largest double has 309 digits before the point
  auto end = std::to_chars(text, text + sizeof text, energy, std::chars_format::fixed, 4).ptr;
  return std::string(text, end);
}

std::string CsvField(const std::string& text)
{
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::size_t Utf8Length(const std::string& text, std::size_t at)
{
  const unsigned char first = static_cast<unsigned char>(text[at]);
  if (first < 0x80)
    return 1;
  std::size_t length;
  unsigned long code;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
    code = first & 0x1fu;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    code = first & 0x0fu;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    code = first & 0x07u;
  } else {
    return 0;  // a continuation byte, C0/C1 (overlong) or F5-FF
  }
  if (at + length > text.size())
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u)
      return 0;
    code = (code << 6) | (next & 0x3fu);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xd800 && code <= 0xdfff;
  if (overlong || surrogate || code > 0x10ffff)
    return 0;
  return length;
}

namespace {

// `text` with each well-formed UTF-8 sequence of two or more bytes kept,
// each byte that is not part of a well-formed sequence written as
// `invalid`, and each ASCII byte handed to `ascii`, which appends it as
// the format needs.
template <typename Ascii>
std::string Recode(const std::string& text, const char* invalid, Ascii ascii)
{
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += invalid;
      ++i;
    } else if (length > 1) {
      out.append(text, i, length);
      i += length;
    } else {
      ascii(out, static_cast<unsigned char>(text[i++]));
    }
  }
  return out;
}

}  // namespace

std::string JsonString(const std::string& text)
{
  return "\"" +
         Recode(text, "\\ufffd",
                [](std::string& out, unsigned char c) {
                  switch (c) {
                    case '"':
                      out += "\\\"";
                      break;
                    case '\\':
                      out += "\\\\";
                      break;
                    case '\b':
                      out += "\\b";
                      break;
                    case '\f':
                      out += "\\f";
                      break;
                    case '\n':
                      out += "\\n";
                      break;
                    case '\r':
                      out += "\\r";
                      break;
                    case '\t':
                      out += "\\t";
                      break;
                    default:
                      if (c < 0x20 || c == 0x7f) {
                        char escape[8];
                        std::snprintf(escape, sizeof escape, "\\u%04x", c);
                        out += escape;
                      } else {
                        out += static_cast<char>(c);
                      }
                  }
                }) +
         "\"";
}

std::string JsonNumber(double value) { return std::isfinite(value) ? FullNumber(value) : "null"; }

std::string XmlText(const std::string& text)
{
  return Recode(text, "&#xfffd;", [](std::string& out, unsigned char c) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        bool forbidden = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
        out += forbidden ? '?' : static_cast<char>(c);
    }
  });
}

}  // namespace table
