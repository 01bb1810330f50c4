// tarvelin-table: the calculation of tarvelin for a batch of radionuclide
// data files, written as an aligned table, CSV or JSON, with the energies of
// the lines and, on request, an SVG picture of the X-ray spectrum.
//
// The run: the command line; the shell data found and read once; the line
// energies beside them; then each file in turn becomes its cases (input.h),
// each case is calculated (runner.h) and handed to the writers (writers.h).
// A file that cannot be read is named and passed over; the others are done.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datafiles.h"
#include "ensdf.h"
#include "input.h"
#include "options.h"
#include "quantity_list.h"
#include "runner.h"
#include "writers.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
const char kProgram[] = "tarvelin-table";
const char kLineEnergiesName[] = "TARVELIN.LIN";

void Message(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

int Usage(const std::string& text)
{
  Message(text);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return kUsage;
}

void ListQuantities()
{
  for (const table::Result& r : table::Results())
    std::printf("%-10s %s\n", r.pair.name, r.reportRow);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True if `path` names one of `inputs` (by name or as the same file).
bool IsInput(const std::string& path, const std::vector<std::string>& inputs)
{
  struct stat target;
  bool exists = ::stat(path.c_str(), &target) == 0;
  for (const std::string& input : inputs) {
    struct stat st;
    if (input == path || (exists && ::stat(input.c_str(), &st) == 0 && SameFile(st, target)))
      return true;
  }
  return false;
}

// Writes `text` to `path` through a new file beside it, renamed into place
// once every byte is written, so that an old picture is replaced whole or
// not at all.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error)
{
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  FILE* out = ::fdopen(fd, "w");
  bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr && std::fclose(out) != 0)
    ok = false;
  else if (out == nullptr)
    ::close(fd);
  if (ok && std::rename(name.data(), path.c_str()) != 0)
    ok = false;
  if (!ok) {
    error = std::strerror(errno != 0 ? errno : EIO);
    std::remove(name.data());
  }
  return ok;
}

// --to-nuclide: the classic nuclide file of an ENSDF case in `dir`, named
// after the parent and numbered where the batch has the parent before;
// never over an existing file. False when it is not written.
bool WriteNuclideFile(const std::string& dir, const table::Case& c,
                      std::map<std::string, int>& parents)
{
  if (!c.nuclideFileError.empty()) {
    Message("no nuclide file for " + c.name + " of " + c.source + ": " + c.nuclideFileError);
    return false;
  }
  std::string name = EnsdfNumberedFileName(c.nuclideFileName, ++parents[c.nuclideFileName]);
  std::string error;
  if (!EnsdfWriteNewFile(dir + "/" + name, c.nuclideFileText, &error)) {
    Message("no nuclide file for " + c.name + " of " + c.source + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  table::Options options;
  std::string error;
  if (!table::ParseOptions(argc, argv, options, error))
    return Usage(error);
  if (options.help) {
    table::WriteHelp(stdout);
    return std::fclose(stdout) == 0 ? 0 : kFailed;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, TARVELIN_VERSION);
    return std::fclose(stdout) == 0 ? 0 : kFailed;
  }
  if (options.listQuantities) {
    ListQuantities();
    return std::fclose(stdout) == 0 ? 0 : kFailed;
  }
  if (options.files.empty())
    return Usage("no radionuclide data file given");
  if (options.svgLog && options.svgFile.empty())
    return Usage("--svg-log needs --svg FILE");
  const bool monteCarlo = options.mcAuto || options.mcTrials > 0;
  if (options.format == table::Format::Csv && options.budget && monteCarlo)
    return Usage("--budget and --mc each make a CSV table of their own; give one of them");
  struct stat dir;
  if (!options.toNuclide.empty() &&
      (::stat(options.toNuclide.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)))
    return Usage("--to-nuclide " + options.toNuclide + " is no directory");
  table::SetEnsdf(options.ensdf, !options.toNuclide.empty());

  // The data files, found once for the batch.
  static DataSearch shellSearch, linesSearch;
  if (!Search_ShellData(options.shellData.empty() ? nullptr : options.shellData.c_str(),
                        &shellSearch)) {
    Message(options.shellData.empty() ? "shell data TARVELIN.101 not found; places tried:"
                                      : "shell data not found:");
    Search_WriteTried(stderr, &shellSearch);
    return kFailed;
  }
  table::Batch batch;
  batch.shellData = shellSearch.path;
  batch.budget = options.budget;
  batch.monteCarlo = monteCarlo;
  if (Search_Companion(shellSearch.path, kLineEnergiesName, &linesSearch)) {
    batch.lineEnergies = linesSearch.path;
  } else {
    Message(std::string("line energies ") + kLineEnergiesName + " not found; places tried:");
    Search_WriteTried(stderr, &linesSearch);
    if (!options.svgFile.empty())
      return kFailed;  // the spectrum needs them
    Message("the results are given without energies");
  }

  // Nothing is written over an input: not by the picture, not by standard
  // output redirected onto one.
  std::vector<std::string> inputs = options.files;
  inputs.push_back(batch.shellData);
  if (!batch.lineEnergies.empty())
    inputs.push_back(batch.lineEnergies);
  if (!options.svgFile.empty() && IsInput(options.svgFile, inputs))
    return Usage("--svg " + options.svgFile + " is an input; nothing written");
  struct stat out;
  if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode))
    for (const std::string& input : inputs) {
      struct stat st;
      if (::stat(input.c_str(), &st) == 0 && SameFile(st, out))
        return Usage("standard output is the input " + input + "; nothing written");
    }

  table::AtomicData atomic;
  if (!atomic.LoadShellData(batch.shellData, error)) {
    Message("cannot read shell data " + batch.shellData + ": " + error);
    return kFailed;
  }
  if (!batch.lineEnergies.empty()) {
    std::vector<std::string> problems;
    if (!atomic.LoadLineEnergies(batch.lineEnergies, problems)) {
      Message("cannot read line energies " + batch.lineEnergies);
      if (!options.svgFile.empty())
        return kFailed;
      batch.lineEnergies.clear();
    }
    table::WarnLines(batch.lineEnergies, table::kLineEnergyKind, problems, nullptr);
  }

  // Whole blocks to standard output, not lines: a batch writes much.
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  std::vector<std::unique_ptr<table::Writer>> writers;
  writers.push_back(table::MakeWriter(options.format, stdout));
  std::string picture;
  if (!options.svgFile.empty())
    writers.push_back(table::MakeSvgWriter(options.svgLog, picture));
  for (auto& writer : writers)
    writer->Begin(batch);

  int status = 0;
  std::map<std::string, int> parents;  // nuclide files written of each parent, for --to-nuclide
  for (const std::string& file : options.files) {
    std::vector<table::Case> cases;
    if (!table::ReadCases(file, cases, error)) {
      Message("cannot read " + file + ": " + error);
      for (auto& writer : writers)
        writer->Failure(file, error);
      status = kFailed;
      continue;
    }
    if (!options.toNuclide.empty() && !cases.empty() && cases.front().nuclideFileName.empty())
      Message(file + " is no ENSDF file: no nuclide file written for it");
    for (table::Case& c : cases) {
      if (!options.toNuclide.empty() && !c.nuclideFileName.empty() &&
          !WriteNuclideFile(options.toNuclide, c, parents))
        status = kFailed;
      // CSV is a table and nothing else: the rules an ENSDF case was made
      // by go to standard error, one line each.
      if (options.format == table::Format::Csv && !c.notes.empty()) {
        std::string lines;
        for (const std::string& note : c.notes)
          lines += std::string(kProgram) + ": " + file + ": " + c.name + ": note: " + note + "\n";
        std::fputs(lines.c_str(), stderr);  // at once: unbuffered, a line is a write
      }
      table::Prepare(c);
      if (!atomic.Run(c, error)) {
        Message("cannot read shell data " + batch.shellData + " for " + file + ": " + error);
        for (auto& writer : writers)
          writer->Failure(file, error);
        status = kFailed;
        continue;
      }
      if (options.budget || monteCarlo) {
        c.budget = std::make_unique<Budget>();
        ComputeBudget(*c.q, *c.budget);
      }
      if (monteCarlo) {
        McOptions mc;
        mc.trials = options.mcTrials;
        mc.adaptive = options.mcAuto;
        mc.seed = options.seed;
        mc.threads = options.threads;
        c.monteCarlo = std::make_unique<MonteCarlo>();
        if (!RunMonteCarlo(*c.q, *c.budget, mc, *c.monteCarlo)) {
          Message("not enough memory for the Monte Carlo check of " + file);
          c.monteCarlo.reset();
          status = kFailed;
        }
      }
      for (auto& writer : writers)
        writer->Write(c);
      table::Release(c);
    }
  }
  for (auto& writer : writers)
    writer->End();

  if (!options.svgFile.empty() && !WriteWhole(options.svgFile, picture, error)) {
    Message("cannot write " + options.svgFile + ": " + error);
    status = kFailed;
  }
  bool written = std::ferror(stdout) == 0;
  if (std::fclose(stdout) != 0 || !written) {
    Message("error writing standard output");
    status = kFailed;
  }
  return status;
}
