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
#include <utility>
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

// Everything one run holds: what the command line asked, the batch the
// writers are told of, the atomic data read once, the files it reads and
// writes, its writers and how it has gone so far.
struct Run {
  table::Options options;
  bool monteCarlo = false;
  table::Batch batch;
  table::AtomicData atomic;
  DataSearch shellSearch, linesSearch, bindingSearch, correlationsSearch;
  std::string correlations;        // TARVELIN.COR beside the shell data, "" if none
  unc::UserCorrelations declared;  // --correlations-file, as read
  bool refusedCovariance = false;  // a case's declared covariance was refused: exit 2
  RunFiles files;
  FILE* tableStream = stdout;
  std::vector<std::unique_ptr<table::Writer>> writers;
  std::string picture;                 // the SVG, written at the end
  std::map<std::string, int> parents;  // nuclide files written of each parent, for --to-nuclide
  int status = 0;
};

// --help, --version and --list-quantities answer and end the run: their
// exit status, or -1 where the run goes on.
int AnswerAndEnd(const table::Options& options)
{
  if (options.help)
    table::WriteHelp(stdout);
  else if (options.version)
    std::printf("%s %s\n", kProgram, TARVELIN_VERSION);
  else if (options.listQuantities)
    ListQuantities();
  else
    return -1;
  return std::fclose(stdout) == 0 ? 0 : kFailed;
}

// The combinations of options a run cannot make: a usage error's status,
// or 0.
int CheckUsage(const table::Options& options, bool monteCarlo)
{
  if (options.files.empty())
    return Usage("no radionuclide data file given");
  if (options.svgLog && options.svgFile.empty())
    return Usage("--svg-log needs --svg FILE");
  if (options.independent && !options.correlationsFile.empty())
    return Usage(
        "--independent takes every input as independent; --correlations-file "
        "declares correlations: give one of them");
  if (options.format == table::Format::Csv) {
    // Each of these writes its own CSV table instead of the results: one
    // a run. The first two given are named, in this order.
    const std::pair<const char*, bool> tables[] = {{"--energy-balance", options.energyBalance},
                                                   {"--correlations", options.correlations},
                                                   {"--radiations", options.radiations},
                                                   {"--budget", options.budget},
                                                   {"--mc", monteCarlo}};
    const char* first = nullptr;
    for (const auto& table : tables) {
      if (!table.second)
        continue;
      if (first != nullptr)
        return Usage(std::string(first) + " and " + table.first +
                     " each make a CSV table of their own; give one of them");
      first = table.first;
    }
  }
  struct stat dir;
  if (!options.toNuclide.empty() &&
      (::stat(options.toNuclide.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)))
    return Usage("--to-nuclide " + options.toNuclide + " is no directory");
  return 0;
}

// The reading switches and the warning sink of the batch, as the options
// set them.
void SetUpReading(const table::Options& options)
{
  table::SetEnsdf(options.ensdf, !options.toNuclide.empty());
  table::SummarizeWarnings(table::BatchWarnings());
  if (options.quiet)
    table::BatchWarnings().stream = nullptr;  // counted for the summary, not shown
  table::SetEnsdfRelative(options.relative);
}

// The data files, found once for the batch: the shell data, the line
// energies beside them, the binding energies beside those (--radiations)
// and the common factor of table 2 beside the shell data. A failure's
// status, or 0.
int FindDataFiles(Run& run)
{
  const table::Options& options = run.options;
  table::Batch& batch = run.batch;
  if (!Search_ShellData(options.shellData.empty() ? nullptr : options.shellData.c_str(),
                        &run.shellSearch)) {
    Message(options.shellData.empty() ? "shell data TARVELIN.101 not found; places tried:"
                                      : "shell data not found:");
    Search_WriteTried(stderr, &run.shellSearch);
    return kFailed;
  }
  batch.shellData = run.shellSearch.path;
  batch.budget = options.budget;
  batch.monteCarlo = run.monteCarlo;
  batch.radiations = options.radiations;
  batch.energyBalance = options.energyBalance;
  batch.independent = options.independent;
  batch.correlations = options.correlations;
  batch.quantities = options.quantities;
  if (Search_Companion(run.shellSearch.path, kLineEnergiesName, &run.linesSearch)) {
    batch.lineEnergies = run.linesSearch.path;
  } else {
    Message(std::string("line energies ") + kLineEnergiesName + " not found; places tried:");
    Search_WriteTried(stderr, &run.linesSearch);
    if (!options.svgFile.empty())
      return kFailed;  // the spectrum needs them
    Message("the results are given without energies");
  }

  // The binding energies come with the line energies, from beside them;
  // the picture draws the conversion electrons at their energies too.
  if (options.radiations || options.energyBalance || !options.svgFile.empty()) {
    if (!batch.lineEnergies.empty() &&
        Search_Beside(batch.lineEnergies.c_str(), kBindingEnergiesName, &run.bindingSearch)) {
      batch.bindingEnergies = run.bindingSearch.path;
    } else if (options.radiations) {  // the picture's caption names what it cannot draw
      Message(std::string("binding energies ") + kBindingEnergiesName +
              " not found beside the line energies; conversion electrons are given without "
              "energies");
    }
  }

  // The common factor of table 2 belongs to one shell data file: it is
  // taken from beside that file alone, never from another place. Its
  // absence is said once the shell data are read.
  if (Search_Beside(run.shellSearch.path, kShellCorrelationsName, &run.correlationsSearch))
    run.correlations = run.correlationsSearch.path;
  return 0;
}

// Nothing is written over an input, nor one output over another: not by
// the table, the picture, or standard output redirected onto one. The
// outputs named on the command line are checked here, before anything is
// written. A refusal's status, or 0.
int CheckOutputs(Run& run)
{
  const table::Options& options = run.options;
  const table::Batch& batch = run.batch;
  RunFiles& files = run.files;
  files.replace = options.replace;
  std::vector<std::string> inputs = options.files;
  inputs.push_back(batch.shellData);
  if (!batch.lineEnergies.empty())
    inputs.push_back(batch.lineEnergies);
  if (!run.correlations.empty())
    inputs.push_back(run.correlations);
  if (!batch.bindingEnergies.empty())
    inputs.push_back(batch.bindingEnergies);
  if (!options.correlationsFile.empty())
    inputs.push_back(options.correlationsFile);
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
  return 0;
}

// Reads the data files found: the shell data must be read, the others are
// used where they can be. A failure's status, or 0.
int LoadDataFiles(Run& run)
{
  table::Batch& batch = run.batch;
  table::AtomicData& atomic = run.atomic;
  std::string error;
  if (!atomic.LoadShellData(batch.shellData, error)) {
    Message("cannot read shell data " + batch.shellData + ": " + error);
    return kFailed;
  }
  if (!batch.lineEnergies.empty()) {
    std::vector<std::string> problems;
    if (!atomic.LoadLineEnergies(batch.lineEnergies, problems)) {
      Message("cannot read line energies " + batch.lineEnergies);
      if (!run.options.svgFile.empty())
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

  if (run.correlations.empty()) {
    Message(std::string("shell correlations ") + kShellCorrelationsName +
            " not found; places tried:");
    Search_WriteTried(stderr, &run.correlationsSearch);
  } else if (!atomic.LoadShellCorrelations(run.correlations)) {
    Message("cannot read shell correlations " + run.correlations);
  }
  return 0;
}

// --correlations-file read before anything is written: a file that cannot
// be read fails the run, a malformed line is a usage error naming file and
// line. A failure's status, or 0.
int ReadDeclaredCorrelations(Run& run)
{
  const std::string& path = run.options.correlationsFile;
  if (path.empty())
    return 0;
  std::string error;
  bool unreadable = false;
  if (unc::ReadUserCorrelations(path, run.declared, error, unreadable))
    return 0;
  if (unreadable) {
    Message("cannot read " + path + ": " + error);
    return kFailed;
  }
  return Usage(error);
}

// The table's stream (standard output or -o's file, in whole blocks: a
// batch writes much) and the writers, begun. A failure's status, or 0.
int OpenWriters(Run& run)
{
  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  const table::Options& options = run.options;
  if (!options.output.empty()) {
    run.tableStream = Safe_Open(options.output.c_str(), kSafeReplace);
    if (run.tableStream == nullptr) {
      Message("cannot write " + options.output + ": " + Safe_Reason(errno));
      return kFailed;
    }
    static char fileBuffer[1 << 16];
    std::setvbuf(run.tableStream, fileBuffer, _IOFBF, sizeof fileBuffer);
  }
  run.writers.push_back(table::MakeWriter(options.format, run.tableStream));
  if (!options.svgFile.empty())
    run.writers.push_back(table::MakeSvgWriter(options.svgLog, run.picture));
  for (auto& writer : run.writers)
    writer->Begin(run.batch);
  return 0;
}

// A file or a case that gave nothing: named to every writer, and the run
// fails.
void Failure(Run& run, const std::string& file, const std::string& error)
{
  for (auto& writer : run.writers)
    writer->Failure(file, error);
  run.status = kFailed;
}

// The uncertainty stage beside the calculation: the budget, which gives
// every format its first-order uncertainty, and the Monte Carlo check where
// asked.
// False where the input covariance the user declared is refused: the case
// gives nothing and the run ends as for a usage error.
bool RunUncertainty(Run& run, const std::string& file, table::Case& c)
{
  const table::Options& options = run.options;
  // Every format gives the first-order uncertainty through the full
  // sensitivities: every case needs its budget, its terms only for --budget.
  std::string refused;
  if (!table::AddBudget(c, run.atomic, options.independent,
                        options.budget ? unc::BudgetDetail::Terms : unc::BudgetDetail::Figures,
                        options.correlationsFile.empty() ? nullptr : &run.declared, &refused)) {
    Message(file + ": " + c.name + ": " + refused + "; refused");
    Failure(run, file, refused);
    run.refusedCovariance = true;
    return false;
  }
  if (options.correlations)
    table::AddCorrelations(c, options.quantities);
  if (!run.monteCarlo)
    return true;
  unc::McOptions mc;
  mc.trials = options.mcTrials;
  mc.adaptive = options.mcAuto;
  mc.seed = options.seed;
  mc.threads = options.threads;
  mc.correlations = options.correlations;
  if (!table::AddMonteCarlo(c, mc)) {
    Message("not enough memory for the Monte Carlo check of " + file);
    run.status = kFailed;
  }
  return true;
}

// CSV is a table and nothing else: the rules an ENSDF case was made by go
// to standard error, one line each.
void WriteNotes(const Run& run, const std::string& file, const table::Case& c)
{
  if (run.options.format != table::Format::Csv || c.notes.empty() || run.options.quiet)
    return;
  std::string lines;
  for (const std::string& note : c.notes)
    lines += std::string(kProgram) + ": " + file + ": " + c.name + ": note: " + note + "\n";
  std::fputs(lines.c_str(), stderr);  // at once: unbuffered, a line is a write
}

// One case of `file`, as soon as it is read: its nuclide file
// (--to-nuclide), the calculation, the uncertainty stage, the radiations,
// the writers; then it is let go.
void RunCase(Run& run, const std::string& file, table::Case& c)
{
  const table::Options& options = run.options;
  if (c.index == 0 && !options.toNuclide.empty() && c.nuclideFileName.empty())
    Message(file + " is no ENSDF file: no nuclide file written for it");
  if (!options.toNuclide.empty() && !c.nuclideFileName.empty() &&
      !WriteNuclideFile(options.toNuclide, c, run.parents, run.files))
    run.status = kFailed;
  table::Prepare(c);
  std::string error;
  if (!run.atomic.Run(c, error)) {
    Message("cannot read shell data " + run.batch.shellData + " for " + file + ": " + error);
    Failure(run, file, error);
    return;
  }
  if (!RunUncertainty(run, file, c)) {
    table::Release(c);
    return;
  }
  WriteNotes(run, file, c);
  if (options.radiations || options.energyBalance || !options.svgFile.empty())
    table::AddRadiations(c, run.atomic.Bindings(), options.energyBalance);
  for (auto& writer : run.writers)
    writer->Write(c);
  table::Release(c);
}

// Every file in turn, each read a case at a time; a file that cannot be
// read is named and passed over.
void RunBatch(Run& run)
{
  for (const std::string& file : run.options.files) {
    std::string readError;
    if (!table::ReadCases(
            file, [&](table::Case& c) { RunCase(run, file, c); }, readError)) {
      Message("cannot read " + file + ": " + readError);
      Failure(run, file, readError);
    }
  }
}

// The end of the run: the writers ended, the summary of a batch (one file
// of one nuclide has said all that already, but with --quiet), the table,
// the picture and standard output closed. The run's exit status.
int Finish(Run& run)
{
  const table::Options& options = run.options;
  for (auto& writer : run.writers)
    writer->End();
  const table::Summary& summary = table::BatchSummary();
  if (options.quiet || summary.filesNamed > 1 || summary.dataSets > 1)
    table::WriteSummary(stderr, kProgram, summary, table::BatchWarnings());

  if (!options.output.empty() && !Safe_Close(run.tableStream)) {
    Message("cannot write " + options.output + ": " + Safe_Reason(errno));
    run.status = kFailed;
  }
  const int pictureError =
      options.svgFile.empty() ? 0 : WriteText(options.svgFile, run.picture, kSafeReplace);
  if (pictureError != 0) {
    Message("cannot write " + options.svgFile + ": " + Safe_Reason(pictureError));
    run.status = kFailed;
  }
  bool written = std::ferror(stdout) == 0;
  if (std::fclose(stdout) != 0 || !written) {
    Message("error writing standard output");
    run.status = kFailed;
  }
  return run.refusedCovariance ? kUsage : run.status;
}

}  // namespace

int main(int argc, char** argv)
{
  Run run;  // some 100 KB, the four data searches mostly
  std::string error;
  if (!table::ParseOptions(argc, argv, run.options, error))
    return Usage(error);
  if (int answered = AnswerAndEnd(run.options); answered >= 0)
    return answered;
  run.monteCarlo = run.options.mcAuto || run.options.mcTrials > 0;
  if (int refused = CheckUsage(run.options, run.monteCarlo))
    return refused;
  SetUpReading(run.options);
  if (int status = FindDataFiles(run))
    return status;
  if (int status = CheckOutputs(run))
    return status;
  if (int status = LoadDataFiles(run))
    return status;
  if (int status = ReadDeclaredCorrelations(run))
    return status;
  if (int status = OpenWriters(run))
    return status;
  RunBatch(run);
  return Finish(run);
}
