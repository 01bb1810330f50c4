// The ENSDF reader and the nuclide file writer on arbitrary bytes. Checked:
// no crash; every row within the calculation's bounds; every number finite
// and every uncertainty non-negative; every warning names the file and a
// line; and the nuclide file written from each data set gives the classic
// reader the very same doubles, without a warning from it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core.h"
#include "ensdf.h"
#include "plausibility.h"
#include "quantities.h"
#include "warnings.h"

static Quantities direct{}, written{};  // static: some 50 KB each

static void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

static bool Fine(double value, double uncertainty)
{
  return std::isfinite(value) && std::isfinite(uncertainty) && uncertainty >= 0;
}

static bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

static void CheckWarnings(const std::vector<EnsdfWarning>& warnings)
{
  for (const EnsdfWarning& w : warnings)
    Check(w.text.rfind("fuzz.ens, line ", 0) == 0 && w.text.find('\n') == std::string::npos &&
          w.kind.rfind("ensdf-", 0) == 0);
}

static void CheckWritten(const EnsdfDataSet& set)
{
  std::string text, error;
  if (!EnsdfNuclideFileText(set, &text, &error)) {
    Check(!error.empty());
    return;
  }
  FILE* in = fmemopen(&text[0], text.size(), "r");
  if (in == nullptr)
    return;
  written = Quantities{};
  char line[kLineSize];
  static WarnSink sink;
  sink = WarnSink{};
  sink.stream = nullptr;  // counted only
  ReadNuclideFile(&sink, written, in, "written.dat", line, kLineSize);
  std::fclose(in);
  // Reading the file back finds no fault in it: its only warnings are those
  // the plausibility checks give of the numbers themselves (a data set
  // without E records gives a file without EC branches, which says so).
  const int readBack = Warn_Count(&sink);
  direct = Quantities{};
  EnsdfFillQuantities(set, direct);
  Warn_Begin(&sink, "direct");
  for (int i = 0; i < direct.NumEC; ++i)
    CheckBranch(&sink, direct, i, 0);
  CheckBranchSum(&sink, direct, 0);
  for (int j = 0; j < direct.NumGamma; ++j)
    CheckTransition(&sink, direct, j, 0);
  CheckSections(&sink, direct);
  Check(readBack == Warn_Count(&sink));
  Check(written.Z == direct.Z && written.NumEC == direct.NumEC &&
        written.NumGamma == direct.NumGamma);
#define TARVELIN_SAME(name) \
  Check(SameBits(written.name[i], direct.name[i]) && written.u##name[i] == direct.u##name[i]);
  for (int i = 0; i < direct.NumEC; ++i) {
    TARVELIN_BRANCH_COLUMNS(TARVELIN_SAME)
  }
  for (int i = 0; i < direct.NumGamma; ++i) {
    TARVELIN_GAMMA_COLUMNS(TARVELIN_SAME)
  }
#undef TARVELIN_SAME
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const char* text = reinterpret_cast<const char*>(data);
  LooksLikeEnsdf(text, size);
  EnsdfFile file = ReadEnsdfText(text, size, "fuzz.ens");
  CheckWarnings(file.warnings);
  for (const EnsdfDataSet& set : file.dataSets) {
    CheckWarnings(set.warnings);
    Check(set.branches.size() <= static_cast<size_t>(kMaxEntries));
    Check(set.gammas.size() <= static_cast<size_t>(kMaxEntries));
    for (const EnsdfBranch& b : set.branches) {
#define TARVELIN_FINE(name) Check(Fine(b.name, b.u##name));
      TARVELIN_BRANCH_COLUMNS(TARVELIN_FINE)
#undef TARVELIN_FINE
      Check(b.origin.at + b.origin.length <= set.texts.size());
    }
    for (const EnsdfGamma& g : set.gammas) {
#define TARVELIN_FINE(name) Check(Fine(g.name, g.u##name));
      TARVELIN_GAMMA_COLUMNS(TARVELIN_FINE)
#undef TARVELIN_FINE
      Check(g.origin.at + g.origin.length <= set.texts.size());
    }
    CheckWritten(set);
  }
  return 0;
}
