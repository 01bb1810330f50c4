// tarvelin-table: the calculation of tarvelin for a batch of radionuclide
// data files, written as an aligned table, CSV or JSON, with the energies of
// the lines and, on request, an SVG picture of the X-ray spectrum.
//
// The run: the command line; the shell data found and read once; the line
// energies beside them; then each file in turn is read a case at a time
// (input.h), and each case, as soon as it is read,
// is calculated (runner.h) and handed to the writers (writers.h).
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

#include "core.h"
#include "ensdf.h"
#include "input.h"
#include "options.h"
#include "outputs.h"
#include "quantity_list.h"
#include "runner.h"
#include "summary.h"
#include "writers.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
const char kProgram[] = "tarvelin-table";
const char kLineEnergiesName[] = "TARVELIN.LIN";
const char kBindingEnergiesName[] = "TARVELIN.BND";

void Message(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

int Usage(const std::string& text)
{
  Message(text);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return kUsage;
}

// Each result's name and the label of its classic report row; a result of
// tarvelin-table only (no report row) gets its name alone.
void ListQuantities()
{
  for (const table::Result& r : table::Results()) {
    if (r.reportLabel[0] == '\0')
      std::printf("%s\n", r.name);
    else
      std::printf("%-10s %s\n", r.name, r.reportLabel);
  }
}

// The files a run reads and writes, by the names its messages give them:
// each output is checked against them before it is written.
struct RunFiles {
  std::vector<table::NamedFile> inputs;
  std::vector<table::NamedFile> outputs;
  bool replace = false;  // --replace
};

// Writes `text` whole to `path` through the safe writer, with `flags` of
// Safe_Open; 0, or the failing call's errno.
int WriteText(const std::string& path, const std::string& text, int flags)
{
  FILE* out = Safe_Open(path.c_str(), flags);
  if (out == nullptr)
    return errno;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
    int error = errno;
    Safe_Discard(out);
    return error;
  }
  return Safe_Close(out) ? 0 : errno;
}

// --to-nuclide: the classic nuclide file of an ENSDF case in `dir`, named
// after the parent and numbered where the batch has the parent before;
// never over an existing file (but with --replace), an input or another
// output of the run. False when it is not written.
bool WriteNuclideFile(const std::string& dir, const table::Case& c,
                      std::map<std::string, int>& parents, RunFiles& files)
{
  const std::string what = "no nuclide file for " + c.name + " of " + c.source + ": ";
  if (!c.nuclideFileError.empty()) {
    Message(what + c.nuclideFileError);
    return false;
  }
  const std::string path =
      dir + "/" + EnsdfNumberedFileName(c.nuclideFileName, ++parents[c.nuclideFileName]);
  const table::FileId id = table::IdOfPath(path);
  const table::NamedFile* same = table::SameAs(id, files.inputs);
  if (same == nullptr)
    same = table::SameAs(id, files.outputs);
  if (same != nullptr) {
    Message(what + path + " is " + same->label + "; not written");
    return false;
  }
  const int error = WriteText(path, c.nuclideFileText, files.replace ? kSafeReplace : kSafeNewOnly);
  if (error != 0) {
    Message(
        what + path +
        (error == EEXIST ? " exists: not written over" : ": " + std::string(Safe_Reason(error))));
    return false;
  }
  files.outputs.push_back({"the nuclide file " + path, table::IdOfPath(path)});
  return true;
}

// Why an output named on the command line may not be written: it is an
// input (usage error), another output of the run (usage error), or an
// existing file that is no earlier output of its kind (failure); 0 when it
// may be written.
int CheckOutput(const std::string& option, const std::string& path, SafeEarlier earlier,
                const char* kind, const char* note, RunFiles& files)
{
  const table::FileId id = table::IdOfPath(path);
  const std::string label = option + " " + path;
  if (table::SameAs(id, files.inputs) != nullptr)
    return Usage(label + " is an input; nothing written");
  if (const table::NamedFile* other = table::SameAs(id, files.outputs))
    return Usage(label + " is also " + other->label + "; nothing written");
  if (!files.replace && !Safe_MayReplace(path.c_str(), earlier)) {
    Message(path + " exists and is not " + kind + " of this program" + note +
            "; nothing written (--replace replaces it)");
    return kFailed;
  }
  files.outputs.push_back({label, id});
  return 0;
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
  if (options.format == table::Format::Csv && options.radiations && (options.budget || monteCarlo))
    return Usage(std::string("--radiations and ") + (options.budget ? "--budget" : "--mc") +
                 " each make a CSV table of their own; give one of them");
  struct stat dir;
  if (!options.toNuclide.empty() &&
      (::stat(options.toNuclide.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)))
    return Usage("--to-nuclide " + options.toNuclide + " is no directory");
  table::SetEnsdf(options.ensdf, !options.toNuclide.empty());
  table::SummarizeWarnings(table::BatchWarnings());
  if (options.quiet)
    table::BatchWarnings().stream = nullptr;  // counted for the summary, not shown
  table::SetEnsdfRelative(options.relative);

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
  batch.radiations = options.radiations;
  batch.independent = options.independent;
  batch.quantities = options.quantities;
  if (Search_Companion(shellSearch.path, kLineEnergiesName, &linesSearch)) {
    batch.lineEnergies = linesSearch.path;
  } else {
    Message(std::string("line energies ") + kLineEnergiesName + " not found; places tried:");
    Search_WriteTried(stderr, &linesSearch);
    if (!options.svgFile.empty())
      return kFailed;  // the spectrum needs them
    Message("the results are given without energies");
  }

  // The binding energies come with the line energies, from beside them.
  static DataSearch bindingSearch;
  if (options.radiations) {
    if (!batch.lineEnergies.empty() &&
        Search_Beside(batch.lineEnergies.c_str(), kBindingEnergiesName, &bindingSearch)) {
      batch.bindingEnergies = bindingSearch.path;
    } else {
      Message(std::string("binding energies ") + kBindingEnergiesName +
              " not found beside the line energies; conversion electrons are given without "
              "energies");
    }
  }

  // The common factor of table 2 belongs to one shell data file: it is
  // taken from beside that file alone, never from another place. Its
  // absence is said once the shell data are read.
  static DataSearch correlationsSearch;
  std::string correlations;
  if (Search_Beside(shellSearch.path, kShellCorrelationsName, &correlationsSearch))
    correlations = correlationsSearch.path;

  // Nothing is written over an input, nor one output over another: not by
  // the table, the picture, or standard output redirected onto one. The
  // outputs named here are checked before anything is written.
  RunFiles files;
  files.replace = options.replace;
  std::vector<std::string> inputs = options.files;
  inputs.push_back(batch.shellData);
  if (!batch.lineEnergies.empty())
    inputs.push_back(batch.lineEnergies);
  if (!correlations.empty())
    inputs.push_back(correlations);
  if (!batch.bindingEnergies.empty())
    inputs.push_back(batch.bindingEnergies);
  for (const std::string& input : inputs)
    files.inputs.push_back({"the input " + input, table::IdOfPath(input)});
  if (options.output.empty()) {
    const table::FileId out = table::IdOfStream(STDOUT_FILENO);
    if (const table::NamedFile* input = table::SameAs(out, files.inputs)) {
      struct stat st;
      const bool emptied = ::fstat(STDOUT_FILENO, &st) == 0 && st.st_size == 0;
      return Usage("standard output is " + input->label +
                   (emptied ? ", which the shell emptied before this program started" : "") +
                   "; nothing written (-o FILE writes the table to a file)");
    }
    files.outputs.push_back({"standard output", out});
  } else if (int refused = CheckOutput("-o", options.output, table::EarlierTable(options.format),
                                       "a table", "", files)) {
    return refused;
  }
  if (!options.svgFile.empty())
    if (int refused =
            CheckOutput("--svg", options.svgFile, table::EarlierPicture, "a picture",
                        " (pictures without its mark on their second line, as earlier releases "
                        "wrote them, are refused too)",
                        files))
      return refused;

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

  if (!batch.bindingEnergies.empty()) {
    std::vector<std::string> problems;
    if (!atomic.LoadBindingEnergies(batch.bindingEnergies, problems)) {
      Message("cannot read binding energies " + batch.bindingEnergies);
      batch.bindingEnergies.clear();
    }
    table::WarnLines(batch.bindingEnergies, table::kBindingEnergyKind, problems, nullptr);
  }

  if (correlations.empty()) {
    Message(std::string("shell correlations ") + kShellCorrelationsName +
            " not found; places tried:");
    Search_WriteTried(stderr, &correlationsSearch);
  } else if (!atomic.LoadShellCorrelations(correlations)) {
    Message("cannot read shell correlations " + correlations);
  }

  // Whole blocks to standard output, not lines: a batch writes much.
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  FILE* tableStream = stdout;
  if (!options.output.empty()) {
    tableStream = Safe_Open(options.output.c_str(), kSafeReplace);
    if (tableStream == nullptr) {
      Message("cannot write " + options.output + ": " + Safe_Reason(errno));
      return kFailed;
    }
    static char fileBuffer[1 << 16];
    std::setvbuf(tableStream, fileBuffer, _IOFBF, sizeof fileBuffer);
  }
  std::vector<std::unique_ptr<table::Writer>> writers;
  writers.push_back(table::MakeWriter(options.format, tableStream));
  std::string picture;
  if (!options.svgFile.empty())
    writers.push_back(table::MakeSvgWriter(options.svgLog, picture));
  for (auto& writer : writers)
    writer->Begin(batch);

  int status = 0;
  std::map<std::string, int> parents;  // nuclide files written of each parent, for --to-nuclide
  for (const std::string& file : options.files) {
    // Each case is run and written as soon as it is read, and then let go.
    auto each = [&](table::Case& c) {
      if (c.index == 0 && !options.toNuclide.empty() && c.nuclideFileName.empty())
        Message(file + " is no ENSDF file: no nuclide file written for it");
      if (!options.toNuclide.empty() && !c.nuclideFileName.empty() &&
          !WriteNuclideFile(options.toNuclide, c, parents, files))
        status = kFailed;
      table::Prepare(c);
      if (!atomic.Run(c, error)) {
        Message("cannot read shell data " + batch.shellData + " for " + file + ": " + error);
        for (auto& writer : writers)
          writer->Failure(file, error);
        status = kFailed;
        return;
      }
      // Every format quotes the first-order uncertainty through the full
      // sensitivities with the input covariance: every case needs its budget.
      table::AddBudget(c, atomic, options.independent);
      // CSV is a table and nothing else: the rules an ENSDF case was made
      // by go to standard error, one line each.
      if (options.format == table::Format::Csv && !c.notes.empty() && !options.quiet) {
        std::string lines;
        for (const std::string& note : c.notes)
          lines += std::string(kProgram) + ": " + file + ": " + c.name + ": note: " + note + "\n";
        std::fputs(lines.c_str(), stderr);  // at once: unbuffered, a line is a write
      }
      if (options.radiations)
        c.radiations = table::RadiationsOf(*c.q, c.energies, atomic.Bindings(), c.betaPlus);
      if (monteCarlo) {
        unc::McOptions mc;
        mc.trials = options.mcTrials;
        mc.adaptive = options.mcAuto;
        mc.seed = options.seed;
        mc.threads = options.threads;
        c.monteCarlo = std::make_unique<unc::MonteCarlo>();
        if (!unc::RunMonteCarlo(*c.q, *c.budget, mc, *c.monteCarlo)) {
          Message("not enough memory for the Monte Carlo check of " + file);
          c.monteCarlo.reset();
          status = kFailed;
        }
      }
      for (auto& writer : writers)
        writer->Write(c);
      table::Release(c);
    };
    std::string readError;
    if (!table::ReadCases(file, each, readError)) {
      Message("cannot read " + file + ": " + readError);
      for (auto& writer : writers)
        writer->Failure(file, readError);
      status = kFailed;
    }
  }
  for (auto& writer : writers)
    writer->End();
  // A batch ends with what it read, refused and warned of; one file of
  // one nuclide has said all that already, but with --quiet.
  const table::Summary& summary = table::BatchSummary();
  if (options.quiet || summary.filesNamed > 1 || summary.dataSets > 1)
    table::WriteSummary(stderr, kProgram, summary, table::BatchWarnings());

  if (!options.output.empty() && !Safe_Close(tableStream)) {
    Message("cannot write " + options.output + ": " + Safe_Reason(errno));
    status = kFailed;
  }
  const int pictureError =
      options.svgFile.empty() ? 0 : WriteText(options.svgFile, picture, kSafeReplace);
  if (pictureError != 0) {
    Message("cannot write " + options.svgFile + ": " + Safe_Reason(pictureError));
    status = kFailed;
  }
  bool written = std::ferror(stdout) == 0;
  if (std::fclose(stdout) != 0 || !written) {
    Message("error writing standard output");
    status = kFailed;
  }
  return status;
}
