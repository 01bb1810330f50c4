// Building ENSDF cards for the tests: text placed at 1-based columns of an
// 80-column card, and data sets read from such text.
#ifndef TARVELIN_TEST_ENSDF_CARDS_H
#define TARVELIN_TEST_ENSDF_CARDS_H

#include <string>
#include <utility>
#include <vector>

#include "ensdf.h"

namespace ensdftest {

// A card of 80 columns: `start` from column 1, then each text at its column.
inline std::string Card(const std::string& start,
                        const std::vector<std::pair<int, std::string>>& fields = {})
{
  std::string card(80, ' ');
  card.replace(0, start.size(), start);
  for (const auto& f : fields)
    card.replace(static_cast<size_t>(f.first - 1), f.second.size(), f.second);
  return card.substr(0, 80) + "\n";
}

// The cards of a small EC decay data set of Mn-55 from Fe-55, up to its
// first level: identification, P and N records.
inline std::string Head(const std::string& n = Card(" 55MN  N 1.0         1.0       1         1.0"))
{
  return Card(" 55MN    55FE EC DECAY (2.747 Y)") +
         Card(" 55FE  P 0.0         3/2-              2.747 Y   8") + n +
         Card(" 55MN  L 0           5/2-");
}

inline EnsdfFile Read(const std::string& text, const std::string& name = "t.ens")
{
  return ReadEnsdfText(text.data(), text.size(), name);
}

// Whether some note contains `text`.
inline bool Warned(const std::vector<std::string>& notes, const std::string& text)
{
  for (const std::string& n : notes)
    if (n.find(text) != std::string::npos)
      return true;
  return false;
}

inline std::string All(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& l : lines)
    text += l + "\n";
  return text;
}

// Whether some warning contains `text`, and is of `kind` where one is given.
inline bool Warned(const std::vector<EnsdfWarning>& warnings, const std::string& text,
                   const char* kind = nullptr)
{
  for (const EnsdfWarning& w : warnings)
    if (w.text.find(text) != std::string::npos && (kind == nullptr || w.kind == kind))
      return true;
  return false;
}

// The warnings one a line, each after its kind, for a failure message.
inline std::string All(const std::vector<EnsdfWarning>& warnings)
{
  std::string text;
  for (const EnsdfWarning& w : warnings)
    text += "[" + w.kind + "] " + w.text + "\n";
  return text;
}

}  // namespace ensdftest

#endif
