// Look-ups in the registry of quantities (registry.h).
#include "registry.h"

#include <cstring>

// Finds entries by member name with a linear strcmp scan, over the whole registry or over the
// results alone. The assertion fails if a kind is split into two runs, since each count covers
// only the first run of its kind.
static_assert(Registry_Count(QuantityKind::Branch) + Registry_Count(QuantityKind::Transition) +
                      Registry_Count(QuantityKind::Shell) + kResultCount ==
                  kRegistrySize,
              "each kind of quantity is one run of the registry");

const QuantityInfo* Registry_Find(const char* name)
{
  for (const QuantityInfo& info : kRegistry)
    if (std::strcmp(info.name, name) == 0)
      return &info;
  return nullptr;
}

int Registry_ResultIndex(const char* name)
{
  const QuantitySpan results = kRegistryResults;
  for (std::size_t i = 0; i < results.size(); ++i)
    if (std::strcmp(results[i].name, name) == 0)
      return static_cast<int>(i);
  return -1;
}
