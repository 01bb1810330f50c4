// Line energies: the file TARVELIN.LIN (made by tools/make_line_energies.py)
// and the energy of every X-ray line, group and K Auger group of a nuclide.
//
// The file gives, per element, the energy of each line of the calculation
// (pKAlpha1 ... pL3P1) and the range of the K Auger groups; a group of lines
// (pKAlpha, pXL1, pXLBeta, ...) gets here the mean of its members' energies
// weighted by the members' probabilities of the nuclide, and the lowest and
// highest of them.
#ifndef TARVELIN_TABLE_ENERGIES_H
#define TARVELIN_TABLE_ENERGIES_H

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core.h"

namespace table {

// The energy of one quantity, in keV. `hasMean` is false for a range alone
// (the Auger groups, and a group whose members have no probability).
struct Energy {
  bool known = false;
  bool hasMean = false;
  double mean = 0;
  double low = 0;
  double high = 0;
};

// The kind of the warnings about the file's rows (warnings.h).
constexpr char kLineEnergyKind[] = "line-energy-row";

// The file is read whole at once, but the rows of an element are taken
// apart only when a nuclide of that element needs them: a batch needs a few
// elements of a hundred.
class LineEnergies {
 public:
  // Reads the file; false if it cannot be read. A row whose first token is
  // not an atomic number is named in `problems` (one text each, naming the
  // line) and passed over.
  bool Load(const std::string& path, std::vector<std::string>& problems);

  // The energies of element `z` by result (as Results()); rows of it that
  // are not "Z name energy low high" with a known name are named in
  // `problems` the first time and passed over.
  const std::vector<Energy>& Element(int z, std::vector<std::string>& problems) const;

  const std::string& Path() const { return path_; }

 private:
  struct Row {
    long line;
    std::string text;
  };
  std::string path_;
  mutable std::unordered_map<int, std::vector<Row>> rows_;         // not yet taken apart, by Z
  mutable std::unordered_map<int, std::vector<Energy>> elements_;  // by Z, by result
};

// The kind of the warnings about the rows of the binding energies.
constexpr char kBindingEnergyKind[] = "binding-energy-row";

// The binding energies of the subshells by element: the file TARVELIN.BND,
// the companion of TARVELIN.LIN (made by the same tool from the same
// source). Some 1,500 short rows, read whole at once.
class BindingEnergies {
 public:
  // The subshells the file may give, in its order.
  static constexpr int kShells = 28;  // K, L1-L3, M1-M5, N1-N7, O1-O7, P1-P5
  static const char* const kShellNames[kShells];

  // Reads the file; false if it cannot be read. A row that is not
  // "Z shell energy" is named in `problems` and passed over.
  bool Load(const std::string& path, std::vector<std::string>& problems);

  // The binding energy in keV of `shell` (a name of kShellNames) of element
  // `z`; false where the file gives none.
  bool Of(int z, const char* shell, double& energy) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::unordered_map<int, std::vector<double>> elements_;  // by Z, by shell; < 0 for none
};

// The energy of every result of `q` (indexed as Results()), from `lines`;
// quantities without one (vacancies, L Auger electrons) are not known.
// Faulty rows of the element met for the first time go to `problems`.
std::vector<Energy> EnergiesOf(const Quantities& q, const LineEnergies& lines,
                               std::vector<std::string>& problems);

// The members of each group of lines, by result name: the lines whose
// probabilities make it up (for pEAK, the three Auger groups).
const std::map<std::string, std::vector<std::string>>& GroupMembers();

}  // namespace table

#endif
