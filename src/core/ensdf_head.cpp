// Whether the first bytes of a file look like ENSDF, see reading.h. Both
// programs ask: tarvelin-table to read such a file as ENSDF, the classic
// program to say that it reads nuclide files only. The test needs no table
// of elements: the shape of the cards is enough.
#include <cstring>

#include "ensdf_cards.h"
#include "reading.h"

static bool IsCardDigit(char c) { return c >= '0' && c <= '9'; }
static bool IsCardLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool IsCardSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Columns 1-5 of `card` name a nuclide: a mass right-justified in 1-3 and
// an element left-justified in 4-5.
static bool HasNuclideNucid(const char* card)
{
  int i = 0;
  while (i < 3 && card[i] == ' ')
    ++i;
  if (i == 3)
    return false;
  for (; i < 3; ++i)
    if (!IsCardDigit(card[i]))
      return false;
  return IsCardLetter(card[3]) && (card[4] == ' ' || IsCardLetter(card[4]));
}

std::size_t EnsdfMarkLength(const char* text, std::size_t size)
{
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

std::size_t EnsdfLineLength(const char* text, std::size_t size)
{
  const char* newline = static_cast<const char*>(std::memchr(text, '\n', size));
  return newline != nullptr ? static_cast<std::size_t>(newline - text) : size;
}

bool EnsdfIdentificationShape(const char* card, std::size_t used)
{
  return used >= 10 && card[5] == ' ' && card[6] == ' ' && card[7] == ' ' && card[8] == ' ' &&
         card[9] != ' ';
}

bool LooksLikeEnsdf(const char* head, std::size_t size)
{
  std::size_t at = EnsdfMarkLength(head, size);
  int cards = 0;
  while (at < size && cards < 2) {
    const char* start = head + at;
    std::size_t length = EnsdfLineLength(start, size - at);
    at += length + 1;
    std::size_t n = length;
    while (n > 0 && IsCardSpace(start[n - 1]))
      --n;
    if (n == 0)
      continue;
    char card[kEnsdfCardColumns + 1];
    std::memset(card, ' ', kEnsdfCardColumns);
    card[kEnsdfCardColumns] = '\0';
    std::memcpy(card, start,
                n < static_cast<std::size_t>(kEnsdfCardColumns) ? n : kEnsdfCardColumns);
    if (!HasNuclideNucid(card))
      return false;
    if (cards == 0) {
      if (!EnsdfIdentificationShape(card, n))
        return false;
    } else if (std::strchr(" CcDdTtP", card[6]) == nullptr ||
               std::strchr(" HQXPNLBEAGDR", card[7]) == nullptr) {
      return false;
    }
    ++cards;
  }
  return cards >= 1;
}
