// Line energies, see energies.h.
#include "energies.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quantity_list.h"

namespace table {

namespace {

const std::vector<std::string> kL1 = {"pL1M2", "pL1M3", "pL1N2", "pL1N3", "pL1O23", "pL1P23"};
const std::vector<std::string> kL2 = {"pL2M1", "pL2M4", "pL2N1", "pL2N4",
                                      "pL2O1", "pL2O4", "pL2P1"};
const std::vector<std::string> kL3 = {"pL3M1",  "pL3M4", "pL3M5",  "pL3N1",
                                      "pL3N45", "pL3O1", "pL3O45", "pL3P1"};

std::vector<std::string> Joined(std::initializer_list<const std::vector<std::string>*> lists)
{
  std::vector<std::string> all;
  for (const std::vector<std::string>* list : lists)
    all.insert(all.end(), list->begin(), list->end());
  return all;
}

// "-" or a number that is read whole.
bool ReadEnergy(const std::string& token, bool allowNone, double& value, bool& none)
{
  none = token == "-";
  if (none)
    return allowNone;
  const char* start = token.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(start, &end);
  return end != start && *end == '\0' && errno == 0 && value >= 0;
}

}  // namespace

const std::map<std::string, std::vector<std::string>>& GroupMembers()
{
  // The L groups are the sums the calculation forms (the report's line
  // names give the members); the K groups and the totals are the lines they
  // are split into.
  static const std::map<std::string, std::vector<std::string>> groups = {
      {"pXK", {"pKAlpha1", "pKAlpha2", "pKBeta1", "pKBeta2"}},
      {"pKAlpha", {"pKAlpha1", "pKAlpha2"}},
      {"pKBeta", {"pKBeta1", "pKBeta2"}},
      {"pEAK", {"pKLL", "pKLX", "pKXY"}},
      {"pXL1", kL1},
      {"pXL2", kL2},
      {"pXL3", kL3},
      {"pXL", Joined({&kL1, &kL2, &kL3})},
      {"pXLmean", Joined({&kL1, &kL2, &kL3})},
      {"pXLAlpha", {"pL3M5", "pL3M4"}},
      {"pXLBeta", {"pL2M4", "pL3N45", "pL1M3", "pL1M2", "pL3O45", "pL3N1", "pL3O1"}},
      {"pXLGamma", {"pL2N4", "pL1N2", "pL1N3", "pL1O23", "pL2N1", "pL2O4", "pL2O1"}},
      {"pXLEta", {"pL2M1"}},
      {"pXLl", {"pL3M1"}},
  };
  return groups;
}

bool LineEnergies::Load(const std::string& path, std::vector<std::string>& problems)
{
  std::ifstream in(path);
  if (!in)
    return false;
  elements_.clear();
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    std::string data = line.substr(0, line.find(';'));
    std::istringstream tokens(data);
    std::vector<std::string> row;
    for (std::string token; tokens >> token;)
      row.push_back(token);
    if (row.empty())
      continue;
    std::string where = path + ", line " + std::to_string(number) + ": ";
    if (row.size() != 5) {
      problems.push_back(where + "not \"Z name energy low high\"; passed over");
      continue;
    }
    char* end = nullptr;
    long z = std::strtol(row[0].c_str(), &end, 10);
    int index = ResultIndex(row[1]);
    Energy energy;
    bool none = false, unused = false;
    bool numbers = ReadEnergy(row[2], true, energy.mean, none) &&
                   ReadEnergy(row[3], false, energy.low, unused) &&
                   ReadEnergy(row[4], false, energy.high, unused);
    if (*end != '\0' || z < 1 || z > 200 || index < 0 || !numbers || energy.low > energy.high) {
      problems.push_back(where + "\"" + line + "\" is not read; passed over");
      continue;
    }
    energy.known = true;
    energy.hasMean = !none;
    elements_[static_cast<int>(z)][row[1]] = energy;
  }
  return !in.bad();
}

Energy LineEnergies::Of(int z, const std::string& name) const
{
  auto element = elements_.find(z);
  if (element == elements_.end())
    return Energy{};
  auto found = element->second.find(name);
  return found == element->second.end() ? Energy{} : found->second;
}

std::vector<Energy> EnergiesOf(const Quantities& q, const LineEnergies& lines)
{
  const std::vector<Result>& results = Results();
  std::vector<Energy> energies(results.size());
  for (std::size_t i = 0; i < results.size(); ++i)
    energies[i] = lines.Of(q.Z, results[i].pair.name);
  for (const auto& group : GroupMembers()) {
    Energy energy;
    double weight = 0, weighted = 0;
    for (const std::string& name : group.second) {
      int index = ResultIndex(name);
      const Energy& member = energies[static_cast<std::size_t>(index)];
      if (!member.known)
        continue;
      energy.low = energy.known ? std::min(energy.low, member.low) : member.low;
      energy.high = energy.known ? std::max(energy.high, member.high) : member.high;
      energy.known = true;
      double p = q.*results[static_cast<std::size_t>(index)].pair.value;
      if (member.hasMean && p > 0) {
        weight += p;
        weighted += p * member.mean;
      }
    }
    if (weight > 0) {
      energy.hasMean = true;
      energy.mean = weighted / weight;
    }
    energies[static_cast<std::size_t>(ResultIndex(group.first))] = energy;
  }
  return energies;
}

}  // namespace table
