// The command line of tarvelin-table: every option is one row of the table
// in options.cpp (its names, its argument, its help line and what it sets),
// from which both getopt_long's list and the --help text are made.
#ifndef TARVELIN_TABLE_OPTIONS_H
#define TARVELIN_TABLE_OPTIONS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "montecarlo.h"
#include "writers.h"

namespace table {

// The default seed of the Monte Carlo library, also --seed's.
using unc::kDefaultSeed;

struct Options {
  std::string shellData;  // -s: the shell data file, else the search finds it
  Format format = Format::Text;
  std::string output;    // -o: the table's file, else standard output
  bool replace = false;  // --replace: any regular file may be replaced
  std::string svgFile;   // --svg: the spectrum picture, else none
  bool svgLog = false;
  bool help = false;
  bool version = false;
  bool listQuantities = false;
  bool budget = false;                // --budget
  bool independent = false;           // --independent
  std::string correlationsFile;       // --correlations-file: correlated inputs the user declares
  bool correlations = false;          // --correlations
  bool radiations = false;            // --radiations
  bool energyBalance = false;         // --energy-balance
  std::uint64_t mcTrials = 0;         // --mc N; 0 for none
  bool mcAuto = false;                // --mc auto
  std::uint64_t seed = kDefaultSeed;  // --seed S
  int threads = 0;                    // --threads N; 0 for every core
  bool ensdf = false;                 // --ensdf: every file is ENSDF
  bool relative = false;              // --relative: unnormalised ENSDF data sets in their units
  std::string toNuclide;              // --to-nuclide: where the ENSDF data sets go as nuclide files
  std::vector<bool> quantities;       // --quantities, by index of Results(); empty for all
  bool quiet = false;                 // --quiet: errors and the summary only on standard error
  std::vector<std::string> files;     // the nuclide files, in order
};

// Parses argv; false on a usage error, with the message in `error`.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The --help text.
void WriteHelp(FILE* out);

}  // namespace table

#endif
