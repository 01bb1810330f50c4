// Helpers of the editor tests: repeated echo pieces, and bytes shown with
// escapes so that a failing echo comparison is readable.
#ifndef TARVELIN_TEST_ECHO_TEXT_H
#define TARVELIN_TEST_ECHO_TEXT_H

#include <cstdio>
#include <string>

inline std::string Times(const std::string& s, int n)
{
  std::string r;
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

inline std::string Visible(const std::string& s)
{
  std::string r;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      r += hex;
    }
  }
  return r;
}

#endif
