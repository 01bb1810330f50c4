// Line energies, see energies.h.
#include "energies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Digits with at most one decimal point, as the file writes its energies,
// at most 15 digits: the integer of the digits and the power of ten to
// divide it by are exact doubles, so their quotient is the correctly
// rounded value, the double strtod gives, at a fraction of its cost.
bool ReadPlainDecimal(const char* token, double& value)
{
  static const double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double digits = 0;
  int count = 0, decimals = -1;
  for (const char* c = token; *c != '\0'; ++c) {
    if (*c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (*c < '0' || *c > '9' || ++count > 15)
      return false;
    digits = digits * 10 + (*c - '0');
    if (decimals >= 0)
      ++decimals;
  }
  if (count == 0)
    return false;
  value = digits / kPowers[decimals < 0 ? 0 : decimals];
  return true;
}

// "-" or a number that is read whole.
bool ReadEnergy(const char* token, bool allowNone, double& value, bool& none)
{
  none = std::strcmp(token, "-") == 0;
  if (none)
    return allowNone;
  if (ReadPlainDecimal(token, value))
    return true;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(token, &end);
  return end != token && *end == '\0' && errno == 0 && value >= 0;
}

// The result index of each name, made once.
int IndexOf(const char* name)
{
  static const std::unordered_map<std::string, int> indices = [] {
    std::unordered_map<std::string, int> made;
    for (std::size_t i = 0; i < Results().size(); ++i)
      made[Results()[i].pair.name] = static_cast<int>(i);
    return made;
  }();
  auto found = indices.find(name);
  return found == indices.end() ? -1 : found->second;
}

// The groups by result index: the group's and its members'.
struct IndexedGroup {
  int group;
  std::vector<int> members;
};

const std::vector<IndexedGroup>& IndexedGroups()
{
  static const std::vector<IndexedGroup> groups = [] {
    std::vector<IndexedGroup> made;
    for (const auto& group : GroupMembers()) {
      IndexedGroup g{IndexOf(group.first.c_str()), {}};
      for (const std::string& member : group.second)
        g.members.push_back(IndexOf(member.c_str()));
      made.push_back(g);
    }
    return made;
  }();
  return groups;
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
  FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr)
    return false;
  elements_.clear();
  constexpr int kTokens = 6;  // one more than a row has, to tell a longer row
  char line[512];             // rows are some 50 characters; a longer one is cut
  for (long number = 1; std::fgets(line, sizeof line, in) != nullptr; ++number) {
    char whole[sizeof line];  // the row as it was, for a message
    std::memcpy(whole, line, sizeof line);
    whole[std::strcspn(whole, "\n")] = '\0';
    char* comment = std::strchr(line, ';');
    if (comment != nullptr)
      *comment = '\0';
    char* row[kTokens];
    int count = 0;
    for (char* token = std::strtok(line, " \t\r\n"); token != nullptr && count < kTokens;
         token = std::strtok(nullptr, " \t\r\n"))
      row[count++] = token;
    if (count == 0)
      continue;
    auto where = [&] { return path + ", line " + std::to_string(number) + ": "; };
    if (count != 5) {
      problems.push_back(where() + "not \"Z name energy low high\"; passed over");
      continue;
    }
    char* end = nullptr;
    long z = std::strtol(row[0], &end, 10);
    int index = IndexOf(row[1]);
    Energy energy;
    bool none = false, unused = false;
    bool numbers = ReadEnergy(row[2], true, energy.mean, none) && ReadEnergy(row[3], false, energy.low, unused) &&
                   ReadEnergy(row[4], false, energy.high, unused);
    if (*end != '\0' || z < 1 || z > 200 || index < 0 || !numbers || energy.low > energy.high) {
      problems.push_back(where() + "\"" + whole + "\" is not read; passed over");
      continue;
    }
    energy.known = true;
    energy.hasMean = !none;
    std::vector<Energy>& element = elements_[static_cast<int>(z)];
    element.resize(Results().size());
    element[static_cast<std::size_t>(index)] = energy;
  }
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  return !failed;
}

Energy LineEnergies::Of(int z, int index) const
{
  auto element = elements_.find(z);
  if (element == elements_.end() || index < 0)
    return Energy{};
  return element->second[static_cast<std::size_t>(index)];
}

std::vector<Energy> EnergiesOf(const Quantities& q, const LineEnergies& lines)
{
  const std::vector<Result>& results = Results();
  std::vector<Energy> energies(results.size());
  for (std::size_t i = 0; i < results.size(); ++i)
    energies[i] = lines.Of(q.Z, static_cast<int>(i));
  for (const IndexedGroup& group : IndexedGroups()) {
    Energy energy;
    double weight = 0, weighted = 0;
    for (int index : group.members) {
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
    energies[static_cast<std::size_t>(group.group)] = energy;
  }
  return energies;
}

}  // namespace table
