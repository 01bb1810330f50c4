// The keyboard line editor against a second reading of its key table
// (edit_model.h), on seeded random key sequences fed through a pipe, and on
// the bytes a terminal sends fed through a pseudo-terminal: the returned
// line, every echoed byte and the saved terminator must agree, for small
// buffers too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "echo_text.h"
#include "edit_model.h"
#include "edit_run.h"
#include "textin.h"

namespace {

using namespace textin_model;

std::string RandomKeys(std::mt19937& rng, const std::string& ordinary, const std::string& enders)
{
  static const char kScan[] = {'G', 'O', 'K', 'M', 'R', 'S', 'H', 'P', '\0', '\r'};
  std::string keys;
  int n = static_cast<int>(rng() % 14);
  for (int i = 0; i < n; ++i) {
    int kind = static_cast<int>(rng() % 10);
    if (kind < 5) {
      keys += ordinary[rng() % ordinary.size()];
    } else if (kind < 8) {
      keys += '\0';
      keys += kScan[rng() % sizeof kScan];
    } else if (kind == 8) {
      keys += rng() % 2 ? '\b' : '\x7f';
    } else {
      keys += enders[rng() % enders.size()];  // a terminator before the end: the rest stays unread
    }
  }
  int last = static_cast<int>(rng() % 8);
  if (last < 6) {
    keys += enders[rng() % enders.size()];
  } else if (last == 6) {
    keys += '\0';  // an extended key cut off by the end of the input
  }                // else: the input just ends
  return keys;
}

TEST(EditorReference, RandomKeySequences)
{
  struct Controls {
    const char* strTerm;
    const char* separ;
    const char* ordinary;  // the characters typed
    const char* enders;    // the terminators typed
  };
  static const Controls kControls[] = {
      {"\n\n\r\x1b", " \t", "ab \t\x04", "\r\n\x1b"},
      {"x", ",", "ab ,\r", "x"},                  // CR is an ordinary character here
      {"\xe4\r", "\xa0", "a\xa0\xff", "\xe4\r"},  // bytes above 127
  };
  static const int kSizes[] = {0, 1, 2, 3, 4, 6, 256};
  std::mt19937 rng(1612);
  for (const Controls& c : kControls) {
    SetStrParam(c.strTerm, nullptr, nullptr, c.separ, nullptr);
    for (int n = 0; n < 300; ++n) {
      int size = kSizes[rng() % (sizeof kSizes / sizeof kSizes[0])];
      std::string preset;
      int len = static_cast<int>(rng() % 7);
      for (int i = 0; i < len; ++i)
        preset += "ab \tc"[rng() % 5];
      std::string keys = RandomKeys(rng, c.ordinary, c.enders);
      ClearStrTerm();
      Edited got = RunEdit(preset, keys, size);
      RefResult want = RefEdit(preset, keys, size, c.strTerm, c.separ);
      std::string where = "size " + std::to_string(size) + " preset [" + Visible(preset) +
                          "] keys [" + Visible(keys) + "] terminators [" + Visible(c.strTerm) + "]";
      ASSERT_TRUE(got.returnedBuffer) << where;
      ASSERT_EQ(Visible(got.line), Visible(want.line)) << where;
      ASSERT_EQ(Visible(got.echo), Visible(want.echo)) << where;
      ASSERT_EQ(got.term, want.term) << where;
      ASSERT_TRUE(got.guardsIntact) << where;
    }
  }
  SetStrParam("\n\n\r\x1b", nullptr, nullptr, " \t", nullptr);
}

// In a UTF-8 locale: characters of 1 to 4 bytes, cut ones, stray
// continuation bytes, among the editing keys and Ctrl-D.
TEST(EditorReference, Utf8Characters)
{
  Utf8Locale locale;
  if (!locale.ok)
    GTEST_SKIP() << "no UTF-8 locale (C.UTF-8, en_US.UTF-8)";
  static const char* const kPieces[] = {
      "a",    " ",    "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3", "\xa9", "\xe2\x82",
      "\xf5", "\x04", "\b",       "\x7f",
  };
  static const char* const kScans = "GOKMRS";
  static const int kSizes[] = {1, 2, 3, 4, 5, 8, 256};
  const char* strTerm = "\r\n";
  SetStrParam(strTerm, nullptr, nullptr, " ", nullptr);
  std::mt19937 rng(8);
  for (int n = 0; n < 400; ++n) {
    int size = kSizes[rng() % (sizeof kSizes / sizeof kSizes[0])];
    std::string preset, keys;
    for (int i = static_cast<int>(rng() % 4); i > 0; --i)
      preset += kPieces[rng() % 9];
    for (int i = static_cast<int>(rng() % 14); i > 0; --i) {
      if (rng() % 3 == 0)
        keys += std::string(1, '\0') + kScans[rng() % 6];
      else
        keys += kPieces[rng() % 12];
    }
    if (rng() % 4 != 0)
      keys += "\r";
    ClearStrTerm();
    Edited got = RunEdit(preset, keys, size);
    RefResult want = RefEdit(preset, keys, size, strTerm, " ", true);
    std::string where = "size " + std::to_string(size) + " preset [" + Visible(preset) +
                        "] keys [" + Visible(keys) + "]";
    ASSERT_EQ(Visible(got.line), Visible(want.line)) << where;
    ASSERT_EQ(Visible(got.echo), Visible(want.echo)) << where;
    ASSERT_EQ(got.term, want.term) << where;
    ASSERT_TRUE(got.guardsIntact) << where;
  }
  SetStrParam("\n\n\r\x1b", nullptr, nullptr, " \t", nullptr);
}

// Bytes as a terminal sends them: the sequences of the editing keys, others
// it may send, over-long ones and ones a control byte breaks off, among
// typed characters. Enter twice at the end, since a terminal never ends: a
// 0 typed last takes the first as its scan code.
std::string RandomTerminalBytes(std::mt19937& rng)
{
  static const char* const kPieces[] = {
      "\x1b[A",    "\x1b[B",  "\x1b[C",  "\x1b[D",  "\x1b[H",  "\x1b[F",     "\x1bOH",  "\x1bOF",
      "\x1bOD",    "\x1b[1~", "\x1b[2~", "\x1b[3~", "\x1b[4~", "\x1b[7~",    "\x1b[8~", "\x1b[5~",
      "\x1b[1;5D", "\x1b[12", "\x1b[",   "\x1bO",   "\x1b",    "\x1b\x1b[D", "\x1bx",   "\x7f",
      "\b",        "a",       "b",       " ",       "x",
  };
  std::string bytes;
  int n = static_cast<int>(rng() % 12);
  for (int i = 0; i < n; ++i) {
    int kind = static_cast<int>(rng() % 12);
    if (kind == 0) {
      bytes += "\x1b[" + std::string(20 + rng() % 40, "0123456789;"[rng() % 11]) + "~D"[rng() % 2];
    } else if (kind == 1) {
      bytes += std::string(1, '\0');
    } else {
      bytes += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    }
  }
  return bytes + "\r\r";
}

TEST(EditorReference, TerminalSequences)
{
  // ESC cannot end an edit here: what an ESC read ahead would leave for the
  // next edit is not this one's to compare.
  static const char* const kStrTerms[] = {"\r\n", "\rx"};
  static const int kSizes[] = {1, 2, 4, 256};
  std::mt19937 rng(2026);
  for (const char* strTerm : kStrTerms) {
    SetStrParam(strTerm, nullptr, nullptr, " \t", nullptr);
    for (int n = 0; n < 150; ++n) {
      int size = kSizes[rng() % (sizeof kSizes / sizeof kSizes[0])];
      std::string preset = std::string("abc ").substr(0, rng() % 5);
      std::string bytes = RandomTerminalBytes(rng);
      ClearStrTerm();
      Edited got = RunEdit(preset, bytes, size, true);
      RefResult want = RefEdit(preset, TerminalCodes(bytes), size, strTerm, " \t");
      std::string where = "size " + std::to_string(size) + " preset [" + preset + "] bytes [" +
                          Visible(bytes) + "] terminators [" + Visible(strTerm) + "]";
      ASSERT_TRUE(got.returnedBuffer) << where;
      ASSERT_EQ(Visible(got.line), Visible(want.line)) << where;
      ASSERT_EQ(Visible(got.echo), Visible(want.echo)) << where;
      ASSERT_EQ(got.term, want.term) << where;
      ASSERT_TRUE(got.guardsIntact) << where;
      ASSERT_TRUE(got.modeKept) << where;
    }
  }
  SetStrParam("\n\n\r\x1b", nullptr, nullptr, " \t", nullptr);
}

}  // namespace
