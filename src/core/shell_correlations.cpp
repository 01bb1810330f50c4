// Reader of TARVELIN.COR, see shell_correlations.h. Plain C stdio and
// strtod: the file is read once per run, apart from the tokenizer the other
// readers share, so that reading it leaves theirs alone.
#include "shell_correlations.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char kShellCorrelationsName[] = "TARVELIN.COR";
const char kShellCorrelationKind[] = "shell-correlation-row";

// Cuts `line` at blanks and tabs into at most `most` tokens; their count,
// or most + 1 when there are more.
static int Split(char* line, char* tokens[], int most)
{
  int count = 0;
  char* c = line;
  for (;;) {
    c += std::strspn(c, " \t\r\n");
    if (*c == '\0')
      return count;
    if (count == most)
      return most + 1;
    tokens[count++] = c;
    c += std::strcspn(c, " \t\r\n");
    if (*c != '\0')
      *c++ = '\0';
  }
}

// A finite number that is the whole token.
static bool Number(const char* token, double* value)
{
  char* end = nullptr;
  *value = std::strtod(token, &end);
  return end != token && *end == '\0' && std::isfinite(*value);
}

// The row's numbers into `row`; false if they are not a row's.
static bool ParseRow(char* tokens[], int count, int* z, ShellCommonFactor* row)
{
  if (count != kShellCorTokens)
    return false;
  char* end = nullptr;
  long atomic = std::strtol(tokens[0], &end, 10);
  if (*end != '\0' || atomic < 1 || atomic > kShellCorMaxZ)
    return false;
  *z = static_cast<int>(atomic);
  if (!Number(tokens[1], &row->factor) || !(row->factor > 0) || !Number(tokens[2], &row->uFactor) ||
      row->uFactor < 0)
    return false;
  for (int i = 0; i < kShellCorYields; ++i)
    if (!Number(tokens[3 + i], &row->floors[i]) || row->floors[i] < 0)
      return false;
  return true;
}

// Passes over the rest of a line longer than the buffer.
static void SkipRest(FILE* stream)
{
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') {
  }
}

bool ShellCor_Read(WarnSink* sink, ShellCorrelations* cor, FILE* stream, const char* name)
{
  std::memset(cor, 0, sizeof *cor);
  Warn_Begin(sink, name);
  char line[kShellCorLineSize];
  char quote[kQuoteSize];
  for (long number = 1; std::fgets(line, sizeof line, stream) != nullptr; ++number) {
    std::size_t length = std::strlen(line);
    if (length == sizeof line - 1 && line[length - 1] != '\n' && !std::feof(stream)) {
      SkipRest(stream);
      Warn(sink, kShellCorrelationKind, number, "\"%s\" is longer than %d characters; passed over",
           Warn_Quote(line, quote), kShellCorLineSize - 2);
      continue;
    }
    char* comment = std::strchr(line, ';');
    if (comment != nullptr)
      *comment = '\0';
    for (length = std::strlen(line); length > 0 && std::strchr(" \t\r\n", line[length - 1]);)
      line[--length] = '\0';
    char text[kShellCorLineSize];
    std::memcpy(text, line, sizeof text);
    char* tokens[kShellCorTokens];
    int count = Split(line, tokens, kShellCorTokens);
    if (count == 0)
      continue;
    int z = 0;
    ShellCommonFactor row{};
    if (!ParseRow(tokens, count, &z, &row)) {
      Warn(sink, kShellCorrelationKind, number,
           "\"%s\" is not \"Z c u_c floor1 floor2 floor3\" (Z 1-%d, c > 0, the others >= 0); "
           "passed over",
           Warn_Quote(text + std::strspn(text, " \t"), quote), kShellCorMaxZ);
      continue;
    }
    ShellCommonFactor& slot = cor->byZ[z];
    if (slot.known)
      Warn(sink, kShellCorrelationKind, number,
           "a second row for Z = %d (the first at line %ld); this later one is used", z, slot.line);
    else
      ++cor->rows;
    row.known = true;
    row.line = number;
    slot = row;
  }
  Warn_End(sink);
  return std::ferror(stream) == 0;
}

const ShellCommonFactor* ShellCor_Element(const ShellCorrelations* cor, int z)
{
  if (z < 1 || z > kShellCorMaxZ || !cor->byZ[z].known)
    return nullptr;
  return &cor->byZ[z];
}
