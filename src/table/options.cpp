// The option table of tarvelin-table, see options.h.
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace table {

namespace {

// What an option does with its argument (null for one without); false, with
// the message in `error`, if the argument is not one it takes.
using Apply = bool (*)(Options& options, const char* argument, std::string& error);

struct OptionEntry {
  const char* name;      // the long name
  int key;               // the short letter, or a number above 255 for none
  const char* argument;  // the argument's name in the help, null for none
  const char* help;
  Apply apply;
};

enum : int {
  kSvg = 256,
  kSvgLog,
  kListQuantities,
  kBudget,
  kMc,
  kSeed,
  kThreads,
  kEnsdf,
  kToNuclide
};

// --threads: a bound far above the cores of the machines this runs on,
// chosen so that a typing slip such as 1000000 is refused rather than tried.
constexpr int kMaxThreads = 256;

// A whole decimal number from `low` to `high`, nothing else.
bool Number(const char* text, std::uint64_t low, std::uint64_t high, std::uint64_t& value)
{
  if (*text < '0' || *text > '9')
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long read = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || read < low || read > high)
    return false;
  value = read;
  return true;
}

const OptionEntry kOptions[] = {
    {"shell-data", 's', "FILE", "atomic shell data file (default: the search below)",
     [](Options& o, const char* a, std::string&) {
       o.shellData = a;
       return true;
     }},
    {"format", 'f', "FORMAT", "text (default), csv or json",
     [](Options& o, const char* a, std::string& error) {
       if (std::strcmp(a, "text") == 0)
         o.format = Format::Text;
       else if (std::strcmp(a, "csv") == 0)
         o.format = Format::Csv;
       else if (std::strcmp(a, "json") == 0)
         o.format = Format::Json;
       else {
         error = std::string("unknown format '") + a + "' (text, csv or json)";
         return false;
       }
       return true;
     }},
    {"svg", kSvg, "FILE", "also write the X-ray stick spectrum to FILE",
     [](Options& o, const char* a, std::string&) {
       o.svgFile = a;
       return true;
     }},
    {"svg-log", kSvgLog, nullptr, "emission axis of the spectrum in powers of ten",
     [](Options& o, const char*, std::string&) {
       o.svgLog = true;
       return true;
     }},
    {"ensdf", kEnsdf, nullptr, "read every file as ENSDF (default: told by its content)",
     [](Options& o, const char*, std::string&) {
       o.ensdf = true;
       return true;
     }},
    {"to-nuclide", kToNuclide, "DIR", "also write each ENSDF data set as a nuclide file in DIR",
     [](Options& o, const char* a, std::string&) {
       o.toNuclide = a;
       return true;
     }},
    {"list-quantities", kListQuantities, nullptr, "list the quantity names and their report rows",
     [](Options& o, const char*, std::string&) {
       o.listQuantities = true;
       return true;
     }},
    {"budget", kBudget, nullptr, "uncertainty budget of every result (first order)",
     [](Options& o, const char*, std::string&) {
       o.budget = true;
       return true;
     }},
    {"mc", kMc, "N|auto", "Monte Carlo check with N trials (100 to 10^7) or adaptive",
     [](Options& o, const char* a, std::string& error) {
       if (std::strcmp(a, "auto") == 0) {
         o.mcAuto = true;
         o.mcTrials = 0;
         return true;
       }
       o.mcAuto = false;
       if (Number(a, unc::kMinTrials, unc::kMaxTrials, o.mcTrials))
         return true;
       error = std::string("--mc takes a number of trials from 100 to 10000000 or auto, not '") +
               a + "'";
       return false;
     }},
    {"seed", kSeed, "S", "seed of the Monte Carlo deviates (default 1)",
     [](Options& o, const char* a, std::string& error) {
       if (Number(a, 0, UINT64_MAX, o.seed))
         return true;
       error = std::string("--seed takes a whole number from 0 to 18446744073709551615, not '") +
               a + "'";
       return false;
     }},
    {"threads", kThreads, "N", "threads of the Monte Carlo check (default: every core)",
     [](Options& o, const char* a, std::string& error) {
       std::uint64_t threads = 0;
       if (Number(a, 1, kMaxThreads, threads)) {
         o.threads = static_cast<int>(threads);
         return true;
       }
       error = std::string("--threads takes a number from 1 to 256, not '") + a + "'";
       return false;
     }},
    {"help", 'h', nullptr, "show this help and exit",
     [](Options& o, const char*, std::string&) {
       o.help = true;
       return true;
     }},
    {"version", 'V', nullptr, "show the version and exit",
     [](Options& o, const char*, std::string&) {
       o.version = true;
       return true;
     }},
};

const OptionEntry* Find(int key)
{
  for (const OptionEntry& entry : kOptions)
    if (entry.key == key)
      return &entry;
  return nullptr;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
  std::vector<option> longs;
  std::string shorts = ":";  // a leading ':' tells a missing argument apart
  for (const OptionEntry& entry : kOptions) {
    longs.push_back({entry.name, entry.argument != nullptr ? required_argument : no_argument,
                     nullptr, entry.key});
    if (entry.key < 256) {
      shorts += static_cast<char>(entry.key);
      if (entry.argument != nullptr)
        shorts += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;
  optind = 0;  // glibc: start afresh, as for a second command line
  for (;;) {
    int key = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
    if (key == -1)
      break;
    if (key == '?' || key == ':') {
      const OptionEntry* entry = Find(optopt);
      std::string shown =
          optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
      if (entry != nullptr && optopt >= 256)
        shown = std::string("--") + entry->name;
      error = key == ':' ? "option " + shown + " needs an argument" : "unknown option " + shown;
      return false;
    }
    const OptionEntry* entry = Find(key);
    if (entry == nullptr || !entry->apply(options, optarg, error))
      return false;
  }
  for (int i = optind; i < argc; ++i)
    options.files.push_back(argv[i]);
  return true;
}

void WriteHelp(FILE* out)
{
  std::fputs(
      "Usage: tarvelin-table [OPTION]... NUCLIDE.dat...\n"
      "Calculate, for each radionuclide data file and each decay data set of an\n"
      "ENSDF file, the K and L shell vacancies and the X-ray and Auger electron\n"
      "emission per decay with their uncertainties (the calculation of tarvelin),\n"
      "as a table, CSV or JSON.\n"
      "\n",
      out);
  for (const OptionEntry& entry : kOptions) {
    std::string names =
        entry.key < 256 ? std::string("  -") + static_cast<char>(entry.key) + ", " : "      ";
    names += std::string("--") + entry.name;
    if (entry.argument != nullptr)
      names += std::string(" ") + entry.argument;
    std::fprintf(out, "%-26s%s\n", names.c_str(), entry.help);
  }
  std::fputs(
      "\n"
      "The shell data are the file of -s; else TARVELIN.101 in the working\n"
      "directory; else the file named by TARVELIN_SHELL_DATA; else the installed\n"
      "copy (../share/tarvelin/data/TARVELIN.101 from the program's directory).\n"
      "The line energies (TARVELIN.LIN) are taken from beside the shell data used,\n"
      "else from the same places.  No input is ever written over.\n"
      "\n"
      "--budget and --mc add their sections to each nuclide in text and JSON; with\n"
      "--format csv the one asked for is written instead of the results table.\n"
      "\n"
      "Exit status: 0 when every file gave its results, 1 when a file could not\n"
      "be read or written, 2 for a usage error.\n"
      "See tarvelin-table(1) and TARVELIN.TXT for the formats and quantity names.\n",
      out);
}

}  // namespace table
