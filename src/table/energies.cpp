// Line energies, see energies.h.
#include "energies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "quantity_list.h"

namespace table {

namespace {

// The names of a blank-separated list.
std::vector<std::string> Words(const char* text)
{
  std::vector<std::string> words;
  for (const char* c = text; *c != '\0';) {
    while (*c == ' ')
      ++c;
    const char* start = c;
    while (*c != '\0' && *c != ' ')
      ++c;
    if (c != start)
      words.emplace_back(start, c);
  }
  return words;
}

// Digits with at most one decimal point, as the file writes its energies,
// at most 15 digits: the integer of the digits and the power of ten to
// divide it by are exact doubles, so their quotient is the correctly
// rounded value, the double strtod gives, at a fraction of its cost.
bool ReadPlainDecimal(const char* token, double& value)
{
  static const double kPowers[] = {1,   10,  100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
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

// The result index of each name, made once; looked up without a copy of
// the name (the file has some 2000 rows).
int IndexOf(const char* name)
{
  static const std::unordered_map<std::string_view, int> indices = [] {
    std::unordered_map<std::string_view, int> made;
    for (std::size_t i = 0; i < Results().size(); ++i)
      made[Results()[i].name] = static_cast<int>(i);
    return made;
  }();
  auto found = indices.find(std::string_view(name));
  return found == indices.end() ? -1 : found->second;
}

// Cuts `line` at blanks and tabs into at most `most` tokens; their count.
int Split(char* line, char* tokens[], int most)
{
  int count = 0;
  for (char* c = line; *c != '\0' && count < most;) {
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')
      ++c;
    if (*c == '\0')
      break;
    tokens[count++] = c;
    while (*c != '\0' && *c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
      ++c;
    if (*c != '\0')
      *c++ = '\0';
  }
  return count;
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
  // The groups and their lines are facts of the registry (quantities.h).
  static const std::map<std::string, std::vector<std::string>> groups = [] {
    std::map<std::string, std::vector<std::string>> made;
    for (const Result& r : Results())
      if (r.members[0] != '\0')
        made[r.name] = Words(r.members);
    return made;
  }();
  return groups;
}

bool LineEnergies::Load(const std::string& path, std::vector<std::string>& problems)
{
  FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr)
    return false;
  path_ = path;
  rows_.clear();
  elements_.clear();
  char line[512];  // rows are some 50 characters; a longer one is cut
  for (long number = 1; std::fgets(line, sizeof line, in) != nullptr; ++number) {
    char* comment = std::strchr(line, ';');
    if (comment != nullptr)
      *comment = '\0';
    const char* start = line + std::strspn(line, " \t\r\n");
    if (*start == '\0')
      continue;
    char* end = nullptr;
    long z = std::strtol(start, &end, 10);
    if (end == start || (*end != ' ' && *end != '\t') || z < 1 || z > 200) {
      std::string text = start;
      problems.push_back(path + ", line " + std::to_string(number) + ": \"" +
                         text.substr(0, text.find_last_not_of(" \t\r\n") + 1) +
                         "\" is not read; passed over");
      continue;
    }
    rows_[static_cast<int>(z)].push_back({number, start});
  }
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  return !failed;
}

const std::vector<Energy>& LineEnergies::Element(int z, std::vector<std::string>& problems) const
{
  auto known = elements_.find(z);
  if (known != elements_.end())
    return known->second;
  std::vector<Energy>& element = elements_[z];
  element.resize(Results().size());
  constexpr int kTokens = 6;  // one more than a row has, to tell a longer row
  for (Row& row : rows_[z]) {
    std::string text = row.text.substr(0, row.text.find_last_not_of(" \t\r\n") + 1);
    char* tokens[kTokens];
    int count = Split(&row.text[0], tokens, kTokens);
    int index = count == 5 ? IndexOf(tokens[1]) : -1;
    Energy energy;
    bool none = false, unused = false;
    bool numbers = count == 5 && ReadEnergy(tokens[2], true, energy.mean, none) &&
                   ReadEnergy(tokens[3], false, energy.low, unused) &&
                   ReadEnergy(tokens[4], false, energy.high, unused);
    if (index < 0 || !numbers || energy.low > energy.high) {
      problems.push_back(path_ + ", line " + std::to_string(row.line) + ": \"" + text +
                         "\" is not \"Z name energy low high\"; passed over");
      continue;
    }
    energy.known = true;
    energy.hasMean = !none;
    element[static_cast<std::size_t>(index)] = energy;
  }
  rows_.erase(z);
  return element;
}

const char* const BindingEnergies::kShellNames[kShells] = {
    "K",  "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3", "N4", "N5",
    "N6", "N7", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "P1", "P2", "P3", "P4", "P5"};

namespace {

int ShellIndex(const char* name)
{
  for (int i = 0; i < BindingEnergies::kShells; ++i)
    if (std::strcmp(BindingEnergies::kShellNames[i], name) == 0)
      return i;
  return -1;
}

}  // namespace

bool BindingEnergies::Load(const std::string& path, std::vector<std::string>& problems)
{
  FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr)
    return false;
  path_ = path;
  elements_.clear();
  char line[512];             // rows are some 20 characters; a longer one is cut
  constexpr int kTokens = 4;  // one more than a row has, to tell a longer row
  for (long number = 1; std::fgets(line, sizeof line, in) != nullptr; ++number) {
    char* comment = std::strchr(line, ';');
    if (comment != nullptr)
      *comment = '\0';
    std::string text = line + std::strspn(line, " \t\r\n");
    text = text.substr(0, text.find_last_not_of(" \t\r\n") + 1);
    char* tokens[kTokens];
    int count = Split(line, tokens, kTokens);
    if (count == 0)
      continue;
    char* end = nullptr;
    long z = count == 3 ? std::strtol(tokens[0], &end, 10) : 0;
    int shell = count == 3 ? ShellIndex(tokens[1]) : -1;
    double energy = 0;
    bool none = false;
    if (end == nullptr || *end != '\0' || z < 1 || z > 200 || shell < 0 ||
        !ReadEnergy(tokens[2], false, energy, none)) {
      problems.push_back(path + ", line " + std::to_string(number) + ": \"" + text +
                         "\" is not \"Z shell energy\"; passed over");
      continue;
    }
    std::vector<double>& element = elements_[static_cast<int>(z)];
    element.resize(kShells, -1.0);
    element[static_cast<std::size_t>(shell)] = energy;
  }
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  return !failed;
}

bool BindingEnergies::Of(int z, const char* shell, double& energy) const
{
  auto element = elements_.find(z);
  int index = ShellIndex(shell);
  if (element == elements_.end() || index < 0 ||
      element->second[static_cast<std::size_t>(index)] < 0)
    return false;
  energy = element->second[static_cast<std::size_t>(index)];
  return true;
}

std::vector<Energy> EnergiesOf(const Quantities& q, const LineEnergies& lines,
                               std::vector<std::string>& problems)
{
  const QuantitySpan results = Results();
  std::vector<Energy> energies = lines.Element(q.Z, problems);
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
      double p = q.*results[static_cast<std::size_t>(index)].value;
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
