// The value-with-uncertainty conversions against the standard library's
// conversion of the bare value, in the same run:
//   BM_TValUnc       Cvt_tValUnc on a mix of data-file tokens
//   BM_Strtod        strtod on the value parts of the same tokens (baseline)
//   BM_ValUncT       Cvt_ValUncT mode 0 on realistic value/uncertainty pairs
//   BM_SnprintfFixed one snprintf("%.*f") of the same values with the decimals
//                    that Cvt_ValUncT prints (baseline)
// Each iteration converts the whole mix once; items/s counts single numbers.
// Both parse benchmarks copy each token into a line buffer first, since
// Cvt_tValUnc cuts its text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cvt.h"

namespace {

constexpr int kLineSize = 256;

// Tokens as they stand in the radionuclide and atomic shell data files.
const char* const kTokens[] = {
    "0.885(2)",  "1.23(4)E-3", "0.0812(5)", "26",         "7.95(17)",   "0.3847(36)",
    "5.9(3)E-4", "1,05(2)",    "0.00(0)",   "0.1195(24)", "2.87(9)E-2", "14.4129(6)",
    "0.761(4)",  "1.000",      "6.3(6)",    "0.0326(10)",
};
// The value part of each token, as the baseline reads it.
const char* const kValueParts[] = {
    "0.885", "1.23e-3", "0.0812",  "26",      "7.95",  "0.3847", "5.9e-4", "1.05",
    "0.00",  "0.1195",  "2.87e-2", "14.4129", "0.761", "1.000",  "6.3",    "0.0326",
};
constexpr int kTokenCount = sizeof kTokens / sizeof kTokens[0];
static_assert(sizeof kValueParts / sizeof kValueParts[0] == kTokenCount,
              "one value part per token");

struct Pair {
  double value;
  double uncertainty;
};
// Results and inputs as the report prints them.
const Pair kPairs[] = {
    {0.885, 0.002},       {1.23456e-3, 4.1e-5}, {0.291234, 0.00312}, {12.7123, 0.354},
    {0.0812345, 0.00047}, {1234.5678, 2.5},     {7.26, 1.0},         {0.000123456, 0.0000071},
    {0.6543210, 0.0123},  {1.5, 0.01204},       {3.14159, 0.00295},  {0.0468, 0.0015},
    {98.7654, 0.0421},    {0.2, 0.0},           {0.00512, 0.00033},  {0.747, 0.026},
};
constexpr int kPairCount = sizeof kPairs / sizeof kPairs[0];

// The decimals Cvt_ValUncT prints for each pair, so that the baseline
// converts the same value to the same number of digits.
int DecimalsOf(const Pair& p)
{
  char text[kLineSize];
  Cvt_ValUncT(p.value, p.uncertainty, text, 0);
  const char* comma = std::strchr(text, ',');
  const char* open = std::strchr(text, '(');
  return (comma != nullptr && open != nullptr && comma < open) ? static_cast<int>(open - comma - 1)
                                                               : 0;
}

void BM_TValUnc(benchmark::State& state)
{
  char line[kLineSize];
  for (auto _ : state) {
    for (int i = 0; i < kTokenCount; ++i) {
      std::strcpy(line, kTokens[i]);
      double value = 0;
      double uncertainty = 0;
      Cvt_tValUnc(line, &value, &uncertainty);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(uncertainty);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTokenCount);
}
BENCHMARK(BM_TValUnc);

void BM_Strtod(benchmark::State& state)
{
  char line[kLineSize];
  for (auto _ : state) {
    for (int i = 0; i < kTokenCount; ++i) {
      std::strcpy(line, kValueParts[i]);
      double value = std::strtod(line, nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTokenCount);
}
BENCHMARK(BM_Strtod);

void BM_ValUncT(benchmark::State& state)
{
  char text[kLineSize];
  for (auto _ : state) {
    for (int i = 0; i < kPairCount; ++i) {
      Cvt_ValUncT(kPairs[i].value, kPairs[i].uncertainty, text, 0);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairCount);
}
BENCHMARK(BM_ValUncT);

void BM_SnprintfFixed(benchmark::State& state)
{
  int decimals[kPairCount];
  for (int i = 0; i < kPairCount; ++i)
    decimals[i] = DecimalsOf(kPairs[i]);
  char text[kLineSize];
  for (auto _ : state) {
    for (int i = 0; i < kPairCount; ++i) {
      std::snprintf(text, sizeof text, "%.*f", decimals[i], kPairs[i].value);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairCount);
}
BENCHMARK(BM_SnprintfFixed);

}  // namespace
