// The evaluated emission intensities in the T records of an ENSDF data
// set, as the tests compare the program's totals with them.
#ifndef TARVELIN_TEST_ENSDF_T_RECORDS_H
#define TARVELIN_TEST_ENSDF_T_RECORDS_H

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

namespace ensdftest {

struct Published {
  double value = 0, uncertainty = 0;  // per decay
};

// The T records' evaluated intensities (per 100 decays) of the lines whose
// label passes `wanted`: "energy  intensity  uncertainty  label", where a
// group of lines gives one intensity on one of its rows. The uncertainties
// are added up, not in quadrature: the lines of a shell share the vacancies
// and the yield, so they are fully correlated.
template <class Wanted>
Published FromTRecords(const std::string& path, Wanted wanted)
{
  Published sum;
  std::istringstream text(testsupport::ReadFile(path));
  for (std::string card; std::getline(text, card);) {
    if (card.size() < 10 || card[6] != 'T')
      continue;
    std::istringstream words(card.substr(9));
    std::vector<std::string> w;
    for (std::string word; words >> word;)
      w.push_back(word);
    size_t labelWords = !w.empty() && (w.back() == "AUGER" || w.back() == "(total)") ? 2 : 1;
    if (w.size() < labelWords + 2)
      continue;
    std::string label = w[w.size() - labelWords];
    if (labelWords == 2)
      label += " " + w.back();
    const std::string& intensity = w[w.size() - labelWords - 2];
    const std::string& digits = w[w.size() - labelWords - 1];
    if (!wanted(label) || digits.find_first_not_of("0123456789") != std::string::npos ||
        intensity.find_first_not_of("0123456789.") != std::string::npos)
      continue;
    size_t point = intensity.find('.');
    int decimals = point == std::string::npos ? 0 : static_cast<int>(intensity.size() - point - 1);
    sum.value += std::strtod(intensity.c_str(), nullptr) / 100;
    sum.uncertainty += std::strtod(digits.c_str(), nullptr) * std::pow(10.0, -decimals) / 100;
  }
  return sum;
}

inline bool KXray(const std::string& label) { return label.rfind("XK", 0) == 0; }
inline bool KAuger(const std::string& label)
{
  return label == "KLL AUGER" || label == "KLX AUGER" || label == "KXY AUGER";
}
inline bool LXray(const std::string& label) { return label == "XL (total)"; }

}  // namespace ensdftest

#endif
