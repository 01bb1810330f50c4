// Lines of ENSDF text, from memory or from a stream. The stream is read in
// blocks and split where the lines end; a line longer than a block (no
// card is, but a file named by mistake may hold one) is handed on as its
// first columns and the length it has up to its last character that is
// not a blank, which is all the card reader looks at.
#include <cstring>
#include <vector>

#include "card_reader.h"
#include "ensdf_cards.h"

namespace {

constexpr std::size_t kChunk = 65536;  // bytes read from a stream at a time

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The complete lines of [text, text + size): each handed on, the bytes
// after the last newline left. Returns the offset of those.
std::size_t WholeLines(const char* text, std::size_t size, EnsdfLineSink& sink)
{
  std::size_t at = 0;
  for (;;) {
    std::size_t length = EnsdfLineLength(text + at, size - at);
    if (at + length == size)
      return at;
    sink.Line(text + at, length, 0);
    at += length + 1;
  }
}

// A line longer than a block: its first columns, and its length so far up
// to its last character that is not a blank.
struct Overlong {
  bool open = false;
  char head[kCardColumns];
  std::size_t headLength = 0, seen = 0, significant = 0;

  void Add(const char* from, std::size_t length)
  {
    if (!open) {
      open = true;
      headLength = length < sizeof head ? length : sizeof head;
      std::memcpy(head, from, headLength);
      seen = significant = 0;
    }
    for (std::size_t i = 0; i < length; ++i)
      if (!IsSpace(from[i]))
        significant = seen + i + 1;
    seen += length;
  }
};

// Hands on the line that an overlong line ends in, or one that fits the
// block as it is.
class StreamLines : public EnsdfLineSink {
 public:
  explicit StreamLines(EnsdfLineSink& sink) : sink_(sink) {}
  void Line(const char* text, std::size_t length, std::size_t) override
  {
    if (!overlong_.open) {
      sink_.Line(text, length, 0);
      return;
    }
    overlong_.Add(text, length);
    overlong_.open = false;
    sink_.Line(overlong_.head, overlong_.headLength, overlong_.significant);
  }
  Overlong& overlong() { return overlong_; }

 private:
  EnsdfLineSink& sink_;
  Overlong overlong_;
};

}  // namespace

void EnsdfSplitText(const char* text, std::size_t size, EnsdfLineSink& sink)
{
  std::size_t at = EnsdfMarkLength(text, size);
  at += WholeLines(text + at, size - at, sink);
  if (at < size)
    sink.Line(text + at, size - at, 0);
}

void EnsdfSplitStream(FILE* stream, EnsdfLineSink& sink)
{
  StreamLines lines(sink);
  std::vector<char> buffer(kChunk);
  std::size_t have = 0;  // an unfinished line at the front of the buffer
  bool first = true;
  for (;;) {
    std::size_t got = std::fread(buffer.data() + have, 1, buffer.size() - have, stream);
    std::size_t end = have + got;
    std::size_t start = first ? EnsdfMarkLength(buffer.data(), end) : 0;
    first = first && end < 3;
    start += WholeLines(buffer.data() + start, end - start, lines);
    if (got == 0) {
      if (end > start || lines.overlong().open)
        lines.Line(buffer.data() + start, end - start, 0);
      break;
    }
    if (start == 0 && end == buffer.size()) {
      lines.overlong().Add(buffer.data(), end);  // no line end in a whole buffer
      have = 0;
      continue;
    }
    std::memmove(buffer.data(), buffer.data() + start, end - start);
    have = end - start;
  }
}
