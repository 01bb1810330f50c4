// Lines made cards: the carriage returns of a line end and the blanks at a
// card's end taken off, the rest laid into 80 columns filled with blanks;
// and what a card is, by its columns 6-8.
#include <cstring>

#include "card_reader.h"
#include "ensdf_cards.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool EnsdfNormaliseCard(const char* text, std::size_t length, std::size_t significant,
                        EnsdfCard* card)
{
  std::size_t raw = length;
  while (raw > 0 && text[raw - 1] == '\r')
    --raw;
  // Cards are mostly blank at the end: eight columns at a time first.
  std::size_t n = raw;
  static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (n >= 8 && std::memcmp(text + n - 8, kBlanks, 8) == 0)
    n -= 8;
  while (n > 0 && text[n - 1] == ' ')  // the usual blanks, then any space
    --n;
  while (n > 0 && IsSpace(text[n - 1]))
    --n;
  if (significant > n)
    n = significant;
  if (n == 0)
    return false;
  card->raw = raw;
  card->length = n;
  std::memset(card->text, ' ', kCardColumns);
  card->text[kCardColumns] = '\0';
  std::size_t used = n < static_cast<std::size_t>(kCardColumns) ? n : kCardColumns;
  if (used > raw)
    used = raw;
  card->used = used;
  std::memcpy(card->text, text, used);
  card->tab = false;
  if (std::memchr(card->text, '\t', used) != nullptr ||
      std::memchr(card->text, '\0', used) != nullptr) {
    for (std::size_t i = 0; i < used; ++i) {
      card->tab = card->tab || card->text[i] == '\t';
      if (card->text[i] == '\t' || card->text[i] == '\0')
        card->text[i] = ' ';  // a NUL would end the card's text early
    }
  }
  card->identification = EnsdfIdentificationShape(card->text, used);
  return true;
}

EnsdfCardKind EnsdfClassifyCard(const EnsdfCard& card)
{
  EnsdfCardKind kind;
  char c6 = card.text[5], c7 = card.text[6], c8 = card.text[7];
  if (c7 == 'C' || c7 == 'c' || c7 == 'D' || c7 == 'd' || c7 == 'T' || c7 == 't') {
    kind.cardClass = CardComment;
    return kind;
  }
  kind.type = c8;
  if (c7 == 'P' && c8 == 'N')
    kind.type = 'p';
  else if (c7 != ' ')
    kind.cardClass = CardBadColumn7;
  kind.primary = c6 == ' ' || c6 == '1';
  return kind;
}

bool EnsdfReadNucid(const char* card, EnsdfNucid* n)
{
  *n = EnsdfNucid{};
  int i = 0;
  while (i < 3 && card[i] == ' ')
    ++i;
  if (i == 3)
    return false;
  for (; i < 3; ++i) {
    if (!IsDigit(card[i]))
      return false;
    n->mass = n->mass * 10 + (card[i] - '0');
  }
  if (card[3] == ' ')
    return card[4] == ' ';
  if (!IsLetter(card[3]) || (card[4] != ' ' && !IsLetter(card[4])))
    return false;
  int length = card[4] == ' ' ? 1 : 2;
  n->element[0] = card[3];
  n->element[1] = length == 2 ? card[4] : '\0';
  n->z = EnsdfAtomicNumber(card + 3, length);
  return true;
}

std::string EnsdfTrimmed(const char* text, int length)
{
  int begin = 0;
  while (begin < length && text[begin] == ' ')
    ++begin;
  while (length > begin && text[length - 1] == ' ')
    --length;
  return std::string(text + begin, static_cast<std::size_t>(length - begin));
}
