// Fuzz target for the number conversions. The input is read three ways:
// as a token for Cvt_tValUnc (whose results are then formatted back in
// every mode), as raw bytes of a value, an uncertainty and a mode for
// Cvt_ValUncT, and as a text for each plain conversion. Every formatted
// text goes into a buffer of exactly 256 bytes on the heap, so that a write
// beyond it is caught, and must end inside it without a decimal point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cvt.h"

namespace {

constexpr size_t kTextSize = 256;  // the buffer the report passes
constexpr int kModes[] = {0, 1, 10, 11, 3};

void FormatChecked(double value, double uncertainty, int mode) {
  char* text = static_cast<char*>(std::malloc(kTextSize));
  if (text == nullptr) return;
  Cvt_ValUncT(value, uncertainty, text, mode);
  const void* nul = std::memchr(text, '\0', kTextSize);
  if (nul == nullptr || std::memchr(text, '.', static_cast<const char*>(nul) - text) != nullptr) {
    std::abort();
  }
  std::free(text);
}

// A NUL-terminated heap copy of exactly the input, so that reads past the
// end of the text are caught too.
char* Copy(const uint8_t* data, size_t size) {
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (text == nullptr) return nullptr;
  std::memcpy(text, data, size);
  text[size] = '\0';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;

  char* text = Copy(data, size);
  if (text == nullptr) return 0;
  double value = 0;
  double uncertainty = 0;
  Cvt_tValUnc(text, &value, &uncertainty);
  std::free(text);
  for (int mode : kModes) FormatChecked(value, uncertainty, mode);

  if (size >= 2 * sizeof(double) + 1) {
    double raw[2];
    std::memcpy(raw, data, sizeof raw);
    FormatChecked(raw[0], raw[1], kModes[data[sizeof raw] % 5]);
  }

  using IntReader = std::int32_t (*)(char*);
  using WordReader = std::uint16_t (*)(char*);
  const IntReader ints[] = {Cvt_ti, Cvt_tbi, Cvt_toi, Cvt_tdi, Cvt_txi,
                            Cvt_tl, Cvt_tbl, Cvt_tol, Cvt_tdl, Cvt_txl};
  const WordReader words[] = {Cvt_tw, Cvt_tbw, Cvt_tow, Cvt_tdw, Cvt_txw};
  for (IntReader read : ints) {
    text = Copy(data, size);
    if (text == nullptr) return 0;
    read(text);
    std::free(text);
  }
  for (WordReader read : words) {
    text = Copy(data, size);
    if (text == nullptr) return 0;
    read(text);
    std::free(text);
  }
  text = Copy(data, size);
  if (text == nullptr) return 0;
  Cvt_df(Cvt_tdd(text));
  Cvt_tdf(text);
  std::free(text);
  return 0;
}
