// The user's file of correlated inputs read, and its declarations made
// into groups of the input covariance (user_correlations.h).
#include "user_correlations.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factorization.h"

namespace unc {

namespace {

constexpr int kReadChunk = 4096;     // a line is read in pieces of this, any length
constexpr int kNoteNumberSize = 32;  // one "%.6g" figure

std::vector<std::string> Words(const std::string& line)
{
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
      ++end;
    if (end > i)
      words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// A number that is the whole word and finite.
bool Number(const std::string& word, double& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' && errno == 0 && std::isfinite(value);
}

std::string Lower(std::string text)
{
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trimmed(const std::string& text)
{
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The names of a declaration: no name twice.
bool Distinct(const std::vector<std::string>& names, std::string& error)
{
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j]) {
        error = "input " + names[i] + " named twice";
        return false;
      }
  return true;
}

bool ParseClosed(const std::vector<std::string>& words, UserDeclaration& d, std::string& error)
{
  d.kind = DeclarationKind::Closed;
  std::size_t end = words.size();
  if (end >= 2 && words[end - 2] == "whole") {
    if (!Number(words[end - 1], d.value)) {
      error = "whole takes a number, not '" + words[end - 1] + "'";
      return false;
    }
    d.hasWhole = true;
    end -= 2;
  } else if (words.back() == "whole") {
    error = "whole takes a number";
    return false;
  }
  d.names.assign(words.begin() + 1, words.begin() + static_cast<long>(end));
  if (d.names.size() < 2) {
    error = "a closed set names two inputs or more";
    return false;
  }
  return Distinct(d.names, error);
}

bool ParseCorrelation(const std::vector<std::string>& words, UserDeclaration& d, std::string& error)
{
  d.kind = DeclarationKind::Correlation;
  if (words.size() != 4) {
    error = "a correlation names two inputs and the coefficient: correlation NAME NAME R";
    return false;
  }
  if (!Number(words[3], d.value) || d.value < -1.0 || d.value > 1.0) {
    error = "the correlation coefficient is a number from -1 to 1, not '" + words[3] + "'";
    return false;
  }
  d.names = {words[1], words[2]};
  return Distinct(d.names, error);
}

// One line without its comment; false with the message where it is malformed.
bool ParseLine(const std::string& text, std::string& nuclide, UserCorrelations& file, long line,
               std::string& error)
{
  const std::vector<std::string> words = Words(text);
  if (words.empty())
    return true;
  if (words[0] == "nuclide") {
    const std::string name = Trimmed(text.substr(text.find("nuclide") + 7));
    if (name.empty()) {
      error = "nuclide takes the nuclide's name, or * for every nuclide";
      return false;
    }
    nuclide = name == "*" ? "" : name;
    return true;
  }
  UserDeclaration d;
  d.nuclide = nuclide;
  d.line = line;
  bool ok = false;
  if (words[0] == "closed")
    ok = ParseClosed(words, d, error);
  else if (words[0] == "correlation")
    ok = ParseCorrelation(words, d, error);
  else
    error = "'" + words[0] + "' is no declaration (nuclide, closed or correlation)";
  if (ok)
    file.declarations.push_back(std::move(d));
  return ok;
}

bool ReadLine(FILE* stream, std::string& line)
{
  line.clear();
  char chunk[kReadChunk];
  while (std::fgets(chunk, sizeof chunk, stream) != nullptr) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      return true;
    }
  }
  return !line.empty();
}

int FindInput(const std::vector<InputRef>& inputs, const std::string& name)
{
  for (std::size_t k = 0; k < inputs.size(); ++k)
    if (inputs[k].name == name)
      return static_cast<int>(k);
  return -1;
}

std::string Figure(double x)
{
  char text[kNoteNumberSize];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

std::string Where(const UserCorrelations& file, const UserDeclaration& d)
{
  return file.path + ", line " + std::to_string(d.line);
}

std::string Listed(const std::vector<std::string>& names)
{
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The variance input k has in the groups so far (the last that holds it),
// else its own.
double VarianceSoFar(const std::vector<InputGroup>& groups, const std::vector<InputRef>& inputs,
                     const Quantities& q, int k)
{
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    const std::size_t n = g->members.size();
    for (std::size_t i = 0; i < n; ++i)
      if (g->members[i] == k)
        return g->covariance[i * n + i];
  }
  const double u = InputUncertainty(q, inputs[static_cast<std::size_t>(k)]);
  return u * u;
}

// A declaration as a group; false (with the warning) where it is passed over.
bool DeclaredGroup(const UserCorrelations& file, const UserDeclaration& d, const Quantities& q,
                   const std::vector<InputRef>& inputs, const std::vector<InputGroup>& groups,
                   const std::string& nuclide, InputGroup& group, std::string& warning)
{
  std::vector<int> members;
  for (const std::string& name : d.names) {
    const int k = FindInput(inputs, name);
    if (k < 0) {
      warning = Where(file, d) + ": no input " + name + " in " + nuclide +
                "; the declaration is passed over";
      return false;
    }
    members.push_back(k);
  }
  if (d.kind == DeclarationKind::Correlation) {
    const double v0 = VarianceSoFar(groups, inputs, q, members[0]);
    const double v1 = VarianceSoFar(groups, inputs, q, members[1]);
    const double c = d.value * std::sqrt(v0) * std::sqrt(v1);
    group = InputGroup{GroupRule::UserCorrelation,
                       "correlation " + Figure(d.value) + " of " + d.names[0] + " and " +
                           d.names[1] + " (" + Where(file, d) + ")",
                       members,
                       {v0, c, c, v1}};
    return true;
  }
  std::vector<double> values, u, kept;
  std::vector<int> withU;
  for (int k : members) {
    const InputRef& input = inputs[static_cast<std::size_t>(k)];
    values.push_back(InputNominal(q, input));
    u.push_back(InputUncertainty(q, input));
    if (u.back() > 0.0) {
      withU.push_back(k);
      kept.push_back(u.back());
    }
  }
  const std::string title = "closed set " + Listed(d.names) + " (" + Where(file, d) + ")";
  if (d.hasWhole && !MakesUpWhole(values, u, d.value)) {
    warning = Where(file, d) + ": " + Listed(d.names) + " of " + nuclide + " do not make up " +
              Figure(d.value) + "; the declaration is passed over";
    return false;
  }
  if (withU.size() < 2) {
    warning = Where(file, d) + ": fewer than two of " + Listed(d.names) + " of " + nuclide +
              " have an uncertainty; the declaration is passed over";
    return false;
  }
  group.name = title;
  group.members = withU;
  group.rule = ClosedSetCovariance(kept, group.covariance) ? GroupRule::ClosedSet
                                                           : GroupRule::ClosedSetConditioned;
  return true;
}

std::string MemberNames(const InputGroup& group, const std::vector<InputRef>& inputs)
{
  std::string names;
  for (int k : group.members)
    names += (names.empty() ? "" : ", ") + inputs[static_cast<std::size_t>(k)].name;
  return names;
}

// Union-find over the groups: two that share an input are one.
int Root(std::vector<int>& parent, int g)
{
  while (parent[static_cast<std::size_t>(g)] != g)
    g = parent[static_cast<std::size_t>(g)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(g)])];
  return g;
}

InputGroup Joined(const std::vector<InputGroup>& groups, const std::vector<int>& parts)
{
  InputGroup joined;
  joined.rule = GroupRule::Joined;
  for (int g : parts)
    for (int k : groups[static_cast<std::size_t>(g)].members) {
      bool there = false;
      for (int m : joined.members)
        there = there || m == k;
      if (!there)
        joined.members.push_back(k);
    }
  const std::size_t n = joined.members.size();
  joined.covariance.assign(n * n, 0.0);
  std::string names;
  for (int g : parts) {
    const InputGroup& part = groups[static_cast<std::size_t>(g)];
    names += (names.empty() ? "" : "; ") + part.name;
    const std::size_t m = part.members.size();
    std::vector<std::size_t> at(m);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < n; ++j)
        if (joined.members[j] == part.members[i])
          at[i] = j;
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < m; ++j)
        joined.covariance[at[i] * n + at[j]] = part.covariance[i * m + j];
  }
  joined.name = "one group of " + names;
  return joined;
}

}  // namespace

bool ReadUserCorrelations(const std::string& path, UserCorrelations& file, std::string& error,
                          bool& unreadable)
{
  FILE* stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) {
    file = UserCorrelations{};
    file.path = path;
    error = std::strerror(errno);
    unreadable = true;
    return false;
  }
  const bool ok = ReadUserCorrelations(stream, path, file, error, unreadable);
  std::fclose(stream);
  return ok;
}

bool ReadUserCorrelations(FILE* stream, const std::string& path, UserCorrelations& file,
                          std::string& error, bool& unreadable)
{
  file = UserCorrelations{};
  file.path = path;
  unreadable = false;
  std::string text, nuclide;
  long line = 0;
  errno = 0;
  while (ReadLine(stream, text)) {
    ++line;
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos)
      text.erase(hash);
    std::string why;
    if (!ParseLine(text, nuclide, file, line, why)) {
      error = path + ":" + std::to_string(line) + ": " + why;
      return false;
    }
  }
  if (std::ferror(stream)) {
    error = std::strerror(errno != 0 ? errno : EIO);
    unreadable = true;
    return false;
  }
  return true;
}

bool DeclarationHolds(const UserDeclaration& declaration, const std::string& name,
                      const std::string& parent)
{
  if (declaration.nuclide.empty())
    return true;
  const std::string wanted = Lower(declaration.nuclide);
  return wanted == Lower(name) || (!parent.empty() && wanted == Lower(parent));
}

std::vector<InputGroup> AddDeclaredGroups(const UserCorrelations& file, const std::string& name,
                                          const std::string& parent, const Quantities& q,
                                          const std::vector<InputRef>& inputs,
                                          std::vector<InputGroup> groups,
                                          std::vector<std::string>& warnings,
                                          std::vector<std::string>& notes)
{
  const std::size_t own = groups.size();
  for (const UserDeclaration& d : file.declarations) {
    if (!DeclarationHolds(d, name, parent))
      continue;
    InputGroup group;
    std::string warning;
    if (!DeclaredGroup(file, d, q, inputs, groups, name, group, warning)) {
      warnings.push_back(warning);
      continue;
    }
    notes.push_back("user-declared " + GroupNote(group, inputs, q));
    groups.push_back(std::move(group));
  }
  if (groups.size() == own)
    return groups;
  std::vector<InputGroup> joined = MergeConnected(std::move(groups));
  for (const InputGroup& group : joined)
    if (group.rule == GroupRule::Joined)
      notes.push_back(group.name + ": joined, inputs " + MemberNames(group, inputs));
  return joined;
}

std::vector<InputGroup> MergeConnected(std::vector<InputGroup> groups)
{
  const int count = static_cast<int>(groups.size());
  std::vector<int> parent(groups.size());
  for (int g = 0; g < count; ++g)
    parent[static_cast<std::size_t>(g)] = g;
  for (int a = 0; a < count; ++a)
    for (int b = a + 1; b < count; ++b)
      for (int k : groups[static_cast<std::size_t>(a)].members)
        for (int m : groups[static_cast<std::size_t>(b)].members)
          if (k == m) {
            const int ra = Root(parent, a), rb = Root(parent, b);
            parent[static_cast<std::size_t>(ra > rb ? ra : rb)] = ra < rb ? ra : rb;
          }
  std::vector<InputGroup> merged;
  for (int g = 0; g < count; ++g) {
    if (Root(parent, g) != g)
      continue;
    std::vector<int> parts;
    for (int h = g; h < count; ++h)
      if (Root(parent, h) == g)
        parts.push_back(h);
    if (parts.size() == 1)
      merged.push_back(std::move(groups[static_cast<std::size_t>(g)]));
    else
      merged.push_back(Joined(groups, parts));
  }
  return merged;
}

bool CovarianceAccepted(const std::vector<InputGroup>& groups, const std::vector<InputRef>& inputs,
                        std::string& error)
{
  for (const InputGroup& group : groups) {
    std::vector<double> factor;
    double lowest = 0.0;
    // The program's own groups are covariances by construction; only what
    // a user declared (alone or joined with them) can fail to be one.
    if (PsdByConstruction(group.rule) ||
        FactorCovariance(group.covariance, group.members.size(), factor, &lowest))
      continue;
    error = "the covariance of " + MemberNames(group, inputs) +
            " is not positive semidefinite (smallest eigenvalue of its correlations " +
            Figure(lowest) + " of their trace): " + group.name;
    return false;
  }
  return true;
}

}  // namespace unc
