// Element symbols, for the NUCID of ENSDF cards ("55MN") and for nuclide
// names ("Mn-55").
#include "ensdf.h"

namespace {

constexpr int kElements = 118;

const char* const kSymbols[kElements + 1] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const char* EnsdfElementSymbol(int z) { return z >= 1 && z <= kElements ? kSymbols[z] : ""; }

int EnsdfAtomicNumber(const char* symbol, int length)
{
  if (length < 1 || length > 2)
    return 0;
  const char first =
      symbol[0] >= 'a' && symbol[0] <= 'z' ? static_cast<char>(symbol[0] - 'a' + 'A') : symbol[0];
  for (int z = 1; z <= kElements; ++z) {
    const char* s = kSymbols[z];
    if (s[0] == first &&
        (length == 1 ? s[1] == '\0' : s[1] != '\0' && Lower(s[1]) == Lower(symbol[1])))
      return z;
  }
  return 0;
}
