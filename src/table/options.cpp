// The option table of tarvelin-table, see options.h.
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quantity_list.h"

namespace table {

namespace {

// What an option does with its argument (null for one without); false, with
// the message in `error`, if the argument is not one it takes.
using Apply = bool (*)(Options& options, const char* argument, std::string& error);

struct OptionEntry {
  const char* name;      // the long name
  int key;               // the short letter, or a number above 255 for none
  const char* argument;  // the argument's name in the help, null for none
  const char* help;      // null where `makeHelp` makes it
  Apply apply;
  std::string (*makeHelp)() = nullptr;
};

enum : int {
  kSvg = 256,
  kSvgLog,
  kListQuantities,
  kBudget,
  kIndependent,
  kMc,
  kSeed,
  kThreads,
  kEnsdf,
  kRelative,
  kToNuclide,
  kQuantities,
  kReplace,
  kQuiet,
  kRadiations,
  kEnergyBalance,
  kCorrelationsFile,
  kCorrelations
};

// The help column: where each help text begins, and the width after which
// a help made from a table goes on to a further line of that column (72,
// the width --format's help has always been wrapped at).
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kHelpWidth = 72;

// A made help in lines of kHelpWidth at most, each further one indented to
// the help column.
std::string Wrapped(const std::string& text)
{
  std::string out;
  std::size_t column = kHelpColumn;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string word = text.substr(start, end - start);
    if (start > 0 && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
    } else if (start > 0) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    start = end + 1;
  }
  return out;
}

// --format's help from the table of formats: the names, the default first,
// then the units of each, formats of the same units named together:
// "text (default), csv or json; units: text per 100 decays, csv and json
// per decay".
std::string FormatHelp()
{
  const std::vector<FormatInfo>& formats = Formats();
  std::string units;
  for (std::size_t i = 0; i < formats.size();) {
    std::size_t same = i + 1;
    while (same < formats.size() && std::strcmp(formats[same].units, formats[i].units) == 0)
      ++same;
    units += units.empty() ? "" : ", ";
    for (std::size_t k = i; k < same; ++k)
      units += std::string(k == i ? "" : (k + 1 < same ? ", " : " and ")) + formats[k].name;
    units += std::string(" ") + formats[i].units;
    i = same;
  }
  const std::string names = FormatNames();
  const std::string first = formats.front().name;
  return Wrapped(first + " (default)" + names.substr(first.size()) + "; units: " + units);
}

// --threads: a bound far above the cores of the machines this runs on,
// chosen so that a typing slip such as 1000000 is refused rather than tried.
constexpr int kMaxThreads = 256;

// An exponent beyond this makes no count of ours: 10^1000 overflows any,
// and 1e-1000 is no whole number unless its digits are all 0.
constexpr long kMaxExponent = 1000;

// The digits of a count with its decimal point moved by the exponent
// ("2.5e3" -> "2500"), or "" when that leaves a fraction that is not 0
// ("1.5e0") or the text is no count at all.
std::string WholeDigits(const char* text)
{
  std::string digits;
  const char* p = text;
  while (*p >= '0' && *p <= '9')
    digits += *p++;
  const long point = static_cast<long>(digits.size());
  if (digits.empty() || *p == '\0')
    return digits;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9')
      digits += *p++;
  }
  if (*p != 'e' && *p != 'E')
    return "";  // a fraction without an exponent ("100.0") stays refused, as before
  ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-')
    ++p;
  if (*p < '0' || *p > '9')
    return "";
  long exponent = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (exponent <= kMaxExponent)
      exponent = exponent * 10 + (*p - '0');
  }
  if (*p != '\0' || exponent > kMaxExponent)
    return "";
  const long at = point + (negative ? -exponent : exponent);
  if (at < 0)
    return digits.find_first_not_of('0') == std::string::npos ? "0" : "";
  if (at >= static_cast<long>(digits.size()))
    return digits + std::string(static_cast<std::size_t>(at) - digits.size(), '0');
  if (digits.find_first_not_of('0', static_cast<std::size_t>(at)) != std::string::npos)
    return "";
  return at == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(at));
}

// A whole decimal number from `low` to `high`, nothing else: digits, or
// digits with a fraction and an exponent whose value is whole ("1e5",
// "2.5E3"; not "1.5e0").
bool Number(const char* text, std::uint64_t low, std::uint64_t high, std::uint64_t& value)
{
  const std::string digits = WholeDigits(text);
  if (digits.empty())
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long read = std::strtoull(digits.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || read < low || read > high)
    return false;
  value = read;
  return true;
}

// --quantities: the comma-separated names as --list-quantities gives them,
// each a result to write; any other name is refused.
bool SelectQuantities(Options& options, const char* list, std::string& error)
{
  std::vector<bool> selected(Results().size(), false);
  const std::string text = list;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma - start);
    const int index = ResultIndex(name);
    if (index < 0) {
      error = "unknown quantity '" + name + "' in --quantities (see --list-quantities)";
      return false;
    }
    selected[static_cast<std::size_t>(index)] = true;
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  options.quantities = selected;
  return true;
}

const OptionEntry kOptions[] = {
    {"shell-data", 's', "FILE", "atomic shell data file (default: the search below)",
     [](Options& o, const char* a, std::string&) {
       o.shellData = a;
       return true;
     }},
    {"format", 'f', "FORMAT", nullptr,
     [](Options& o, const char* a, std::string& error) {
       // Any case: "CSV" is what a user who has just read the word types.
       const FormatInfo* format = FindFormat(a);
       if (format == nullptr) {
         error = std::string("unknown format '") + a + "' (" + FormatNames() + ")";
         return false;
       }
       o.format = format->format;
       return true;
     },
     FormatHelp},
    {"output", 'o', "FILE", "write the table to FILE (default: standard output)",
     [](Options& o, const char* a, std::string&) {
       o.output = a;
       return true;
     }},
    {"replace", kReplace, nullptr,
     "let an output replace any regular file, not only an earlier one",
     [](Options& o, const char*, std::string&) {
       o.replace = true;
       return true;
     }},
    {"svg", kSvg, "FILE", "also write the spectrum of photons and electrons to FILE",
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
    {"relative", kRelative, nullptr,
     "compute ENSDF data sets of relative intensities in their own units (default: refused)",
     [](Options& o, const char*, std::string&) {
       o.relative = true;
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
    {"quantities", kQuantities, "LIST", "write only the results named (comma-separated)",
     SelectQuantities},
    {"budget", kBudget, nullptr, "uncertainty budget of every result (first order)",
     [](Options& o, const char*, std::string&) {
       o.budget = true;
       return true;
     }},
    {"independent", kIndependent, nullptr,
     "take every input as independent, in the first-order uncertainty and the Monte Carlo",
     [](Options& o, const char*, std::string&) {
       o.independent = true;
       return true;
     }},
    {"correlations-file", kCorrelationsFile, "FILE",
     "inputs correlated as FILE declares: closed sets and correlation coefficients",
     [](Options& o, const char* a, std::string&) {
       o.correlationsFile = a;
       return true;
     }},
    {"correlations", kCorrelations, nullptr, "correlation matrix of the results (first order)",
     [](Options& o, const char*, std::string&) {
       o.correlations = true;
       return true;
     }},
    {"radiations", kRadiations, nullptr,
     "every radiation: gamma rays, conversion electrons, X-rays, Auger, neutrinos",
     [](Options& o, const char*, std::string&) {
       o.radiations = true;
       return true;
     }},
    {"energy-balance", kEnergyBalance, nullptr,
     "energy per decay by radiation type against the decay energy",
     [](Options& o, const char*, std::string&) {
       o.energyBalance = true;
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
    {"quiet", kQuiet, nullptr,
     "on standard error only the errors and the summary of the batch, no warnings or notes",
     [](Options& o, const char*, std::string&) {
       o.quiet = true;
       return true;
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
    const std::string help = entry.help != nullptr ? entry.help : entry.makeHelp();
    if (names.size() >= kHelpColumn)  // too long for its column: the help on a line of its own
      names += "\n" + std::string(kHelpColumn, ' ');
    else
      names.resize(kHelpColumn, ' ');
    std::fprintf(out, "%s%s\n", names.c_str(), help.c_str());
  }
  std::fputs(
      "\n"
      "The shell data are the file of -s; else TARVELIN.101 in the working\n"
      "directory; else the file named by TARVELIN_SHELL_DATA; else the installed\n"
      "copy (../share/tarvelin/data/TARVELIN.101 from the program's directory).\n"
      "The line energies (TARVELIN.LIN) are taken from beside the shell data used,\n"
      "else from the same places; the shell correlations (TARVELIN.COR) from\n"
      "beside them alone.  No input is ever written over, nor one output\n"
      "of a run by another; an existing file is replaced only where it is an\n"
      "earlier output of the same kind (--replace: any regular file).\n"
      "\n"
      "--budget, --correlations, --mc, --radiations and --energy-balance add their\n"
      "sections to each nuclide in text and JSON; with --format csv the one asked\n"
      "for is written instead of the results table.  The binding energies\n"
      "(TARVELIN.BND) of --radiations are taken from beside the line energies.\n"
      "The file of --correlations-file has one declaration a line, inputs named as\n"
      "--budget names them: 'correlation A B R', 'closed A B ... [whole VALUE]',\n"
      "'nuclide NAME' (the lines below for that nuclide only; 'nuclide *' for\n"
      "every one); '#' begins a comment.  --mc draws correlated inputs jointly.\n"
      "Quote the uncertainty of CSV and JSON, the first-order propagation with the\n"
      "correlated inputs, not uncertainty_classic (the report's closed form, which\n"
      "counts some uncertainties twice and takes bound inputs as independent).\n"
      "\n"
      "Exit status: 0 when every file gave its results, 1 when a file could not\n"
      "be read or written, 2 for a usage error.\n"
      "See tarvelin-table(1) and TARVELIN.TXT for the formats and quantity names.\n",
      out);
}

}  // namespace table
