// The result list of quantity_list.h, built from the X-macro lists of
// quantities.h; the report labels are those of the classic report's rows.
#include "quantity_list.h"

#include <cstring>

namespace table {

const char kResultUnit[] = "per decay";

namespace {

#define TARVELIN_PAIR(name) {#name, &Quantities::name, &Quantities::u##name},
#define TARVELIN_COLUMN(name) {#name, &Quantities::name, &Quantities::u##name},

const Pair kVacancies[] = {TARVELIN_VACANCIES(TARVELIN_PAIR)};
const Pair kKShell[] = {TARVELIN_K_SHELL(TARVELIN_PAIR)};
const Pair kLSubshells[] = {TARVELIN_L_SUBSHELLS(TARVELIN_PAIR)};
const Pair kLTotals[] = {TARVELIN_L_TOTALS(TARVELIN_PAIR)};
const Pair kShell[] = {TARVELIN_SHELL_DATA(TARVELIN_PAIR)};
const Column kBranch[] = {TARVELIN_BRANCH_COLUMNS(TARVELIN_COLUMN)};
const Column kGamma[] = {TARVELIN_GAMMA_COLUMNS(TARVELIN_COLUMN)};

#undef TARVELIN_PAIR
#undef TARVELIN_COLUMN

// The classic report's label of each result row, as printed before the dots.
struct Label {
  const char* name;
  const char* row;
};
const Label kLabels[] = {
    {"NK", "N(K)"},
    {"NL1", "N(L1)"},
    {"NL2", "N(L2)"},
    {"NL3", "N(L3)"},
    {"pXK", "p(XK)"},
    {"pEAK", "p(eaK)"},
    {"pKLL", "p(KLL)"},
    {"pKLX", "p(KLX)"},
    {"pKXY", "p(KXY)"},
    {"pKAlpha", "p(KAlpha)"},
    {"pKAlpha1", "p(KAlpha1)"},
    {"pKAlpha2", "p(KAlpha2)"},
    {"pKBeta", "p(KBeta)"},
    {"pKBeta1", "p(K'Beta1)"},
    {"pKBeta2", "p(K'Beta2)"},
    {"pXL1", "p(XL1)"},
    {"pXL2", "p(XL2)"},
    {"pXL3", "p(XL3)"},
    {"pEAL1", "p(eaL1)"},
    {"pEAL2", "p(eaL2)"},
    {"pEAL3", "p(eaL3)"},
    {"pL1M2", "p(L1-M2) p(XLBeta4)"},
    {"pL1M3", "p(L1-M3) p(XLBeta3)"},
    {"pL1N2", "p(L1-N2) p(XLGamma2)"},
    {"pL1N3", "p(L1-N3) p(XLGamma3)"},
    {"pL1O23", "p(L1-O2,3) p(XLGamma4',4)"},
    {"pL1P23", "p(L1-P2,3)"},
    {"pL2M1", "p(L2-M1) p(XLEta)"},
    {"pL2M4", "p(L2-M4) p(XLBeta1)"},
    {"pL2N1", "p(L2-N1) p(XLGamma5)"},
    {"pL2N4", "p(L2-N4) p(XLGamma1)"},
    {"pL2O1", "p(L2-O1) p(XLGamma8)"},
    {"pL2O4", "p(L2-O4) p(XLGamma6)"},
    {"pL2P1", "p(L2-P1)"},
    {"pL3M1", "p(L3-M1) p(XLl)"},
    {"pL3M4", "p(L3-M4) p(XLAlpha2)"},
    {"pL3M5", "p(L3-M5) p(XLAlpha1)"},
    {"pL3N1", "p(L3-N1) p(XLBeta6)"},
    {"pL3N45", "p(L3-N4,5) p(XLBeta2,15)"},
    {"pL3O1", "p(L3-O1) p(XLBeta7)"},
    {"pL3O45", "p(L3-O4,5) p(XLBeta5)"},
    {"pL3P1", "p(L3-P1)"},
    {"NL", "N(L)"},
    {"pXL", "p(XL)=p(XL1)+p(XL2)+p(XL3)"},
    {"pXLmean", "p(XL)=N(L)*<OmegaL>"},
    {"pEAL", "p(eaL)"},
    {"pEALmean", "p(eaL)=N(L)*(1-<OmegaL>)"},
    {"pXLAlpha", "p(XLAlpha)"},
    {"pXLBeta", "p(XLBeta)"},
    {"pXLGamma", "p(XLGamma)"},
    {"pXLEta", "p(XLEta)"},
    {"pXLl", "p(XLl)"},
};

const char* LabelOf(const char* name)
{
  for (const Label& label : kLabels)
    if (std::strcmp(label.name, name) == 0)
      return label.row;
  return "";  // a result without a label: the list test names it
}

template <std::size_t N>
void AddStage(std::vector<Result>& results, const Pair (&pairs)[N], int stage)
{
  for (const Pair& pair : pairs)
    results.push_back({pair, stage, LabelOf(pair.name)});
}

}  // namespace

const std::vector<Result>& Results()
{
  static const std::vector<Result> results = [] {
    std::vector<Result> all;
    AddStage(all, kVacancies, 0);
    AddStage(all, kKShell, 1);
    AddStage(all, kLSubshells, 2);
    AddStage(all, kLTotals, 3);
    return all;
  }();
  return results;
}

const std::vector<Pair>& ShellPairs()
{
  static const std::vector<Pair> pairs(std::begin(kShell), std::end(kShell));
  return pairs;
}

const std::vector<Column>& BranchColumns()
{
  static const std::vector<Column> columns(std::begin(kBranch), std::end(kBranch));
  return columns;
}

const std::vector<Column>& TransitionColumns()
{
  static const std::vector<Column> columns(std::begin(kGamma), std::end(kGamma));
  return columns;
}

int ResultIndex(const std::string& name)
{
  const std::vector<Result>& results = Results();
  for (std::size_t i = 0; i < results.size(); ++i)
    if (name == results[i].pair.name)
      return static_cast<int>(i);
  return -1;
}

}  // namespace table
