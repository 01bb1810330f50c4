// tarvelin._core: the compiled part of the Python package tarvelin.
//
// A thin layer over the libraries the programs are built from: the input
// layer reads the files (input.h), the run layer fills the shell data and
// calculates (runner.h), the uncertainty library makes the budget and the
// Monte Carlo check. The results table is handed over as typed columns in
// the order of the CSV writer's header (ColumnWriter), the budget and the
// Monte Carlo check as the CSV writer's text (writers.h), written into
// memory instead of a file. The numbers are therefore the programs' own, to
// the last bit; the package (python/tarvelin) makes pandas frames of them
// and Python warnings of the warnings.
//
// The core keeps process-wide state (the shell store, the batch's warning
// sink, the ENSDF switches): every entry point holds the GIL throughout and
// a mutex besides, so that calls from several threads take turns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "budget.h"
#include "cases.h"
#include "core.h"
#include "energies.h"
#include "input.h"
#include "inputs.h"
#include "montecarlo.h"
#include "quantity_list.h"
#include "runner.h"
#include "writers.h"

namespace py = pybind11;

namespace {

const char kLineEnergiesName[] = "TARVELIN.LIN";

// Raised with the programs' own messages; the package names it
// tarvelin.Error.
PyObject* errorType = nullptr;

[[noreturn]] void Fail(const std::string& message)
{
  PyErr_SetString(errorType, message.c_str());
  throw py::error_already_set();
}

std::mutex stateMutex;

// What a FILE* writer writes, as a string: the writers and the search's
// list of places write only to streams.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryStream()
  {
    if (stream_ != nullptr)
      std::fclose(stream_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  FILE* Stream() const { return stream_; }
  std::string Text()
  {
    std::fflush(stream_);
    return std::string(data_ != nullptr ? data_ : "", size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  FILE* stream_;
};

// The atomic data of the process: one shell data file loaded at a time,
// with its line energies (the run layer's copy for Run, this one for a
// calculation again after an input was changed).
struct Atomic {
  std::string shellData;  // loaded; empty before the first load
  std::string lineEnergies;
  table::AtomicData data;
  table::LineEnergies lines;
  bool hasLines = false;
  std::vector<std::string> problems;  // of the line energies, said with the first nuclide
};

Atomic& TheAtomic()
{
  static Atomic atomic;
  return atomic;
}

// Loads `path` unless it is the one loaded.
Atomic& LoadAtomic(const std::string& path)
{
  Atomic& a = TheAtomic();
  if (a.shellData == path)
    return a;
  std::string error;
  a.shellData.clear();
  a.data = table::AtomicData();
  if (!a.data.LoadShellData(path, error))
    Fail("cannot read shell data " + path + ": " + error);
  a.shellData = path;
  a.lineEnergies.clear();
  a.hasLines = false;
  a.problems.clear();
  static DataSearch linesSearch;
  if (Search_Companion(path.c_str(), kLineEnergiesName, &linesSearch)) {
    std::vector<std::string> problems;
    if (a.data.LoadLineEnergies(linesSearch.path, problems)) {
      std::vector<std::string> again;
      a.lines.Load(linesSearch.path, again);
      a.lineEnergies = linesSearch.path;
      a.hasLines = true;
      a.problems = problems;
    }
  }
  // The common factor of table 2, from beside the shell data as the
  // program finds it.
  static DataSearch correlationsSearch;
  if (Search_Beside(path.c_str(), kShellCorrelationsName, &correlationsSearch))
    a.data.LoadShellCorrelations(correlationsSearch.path);
  return a;
}

// The shell data as the programs find it: `given` alone, else the places of
// the search; then the `fallback` paths (the package's own copy), which the
// search of a program cannot know since it looks beside the interpreter.
std::string FindShellData(const py::object& given, const std::vector<std::string>& fallback)
{
  static DataSearch search;
  const bool named = !given.is_none();
  const std::string path = named ? py::cast<std::string>(given) : "";
  if (Search_ShellData(named ? path.c_str() : nullptr, &search))
    return search.path;
  if (!named)
    for (const std::string& place : fallback)
      if (FILE* f = std::fopen(place.c_str(), "r")) {
        std::fclose(f);
        return place;
      }
  MemoryStream tried;
  Search_WriteTried(tried.Stream(), &search);
  std::string places = tried.Text();
  for (const std::string& place : named ? std::vector<std::string>() : fallback)
    places += "  package data: " + place + " (not found)\n";
  if (!places.empty() && places.back() == '\n')
    places.pop_back();
  Fail(named
           ? "shell data not found:\n" + places
           : std::string("shell data ") + kShellDataName + " not found; places tried:\n" + places);
}

// One nuclide: a case of the input layer kept after its run, with its
// inputs (now with the shell data of its element) and its results.
struct Nuclide {
  std::string name, source, parent, daughter, mode, title;
  int index = 0;
  bool relative = false;
  std::vector<std::string> warnings, notes;
  std::string shellData, lineEnergies;
  std::shared_ptr<Quantities> q;  // the inputs and, unless `dirty`, their results
  std::vector<table::Energy> energies;
  std::vector<unc::InputRef> inputs;
  // An ENSDF data set's inputs as its data give them and the closed sets
  // among them, as read: `inputs` begins with the same inputs as they are
  // now. The slots they feed are made from `asRead` each time one is set.
  std::vector<unc::InputRef> primaries;
  std::vector<unc::InputSet> closedSets;
  std::shared_ptr<const Quantities> asRead;
  bool dirty = false;

  Nuclide Copy() const
  {
    Nuclide n = *this;
    n.q = std::make_shared<Quantities>(*q);
    return n;
  }
};

const unc::InputRef& InputNamed(const Nuclide& n, const std::string& name)
{
  for (const unc::InputRef& input : n.inputs)
    if (input.name == name)
      return input;
  throw py::key_error("no input " + name + " in " + n.name + " of " + n.source +
                      " (input_names() lists them)");
}

// An input as the data give it moves the slots it feeds, to first order
// (inputs.h): each slot is made again from its value as read and the
// changes of every input feeding it, so that inputs set back as read give
// the slots as read, bit for bit. The slots' own uncertainties stay as
// read, since the budget takes the inputs'.
void SetPrimary(Nuclide& n, std::size_t k, double value, double uncertainty)
{
  n.inputs[k].ownValue = value;
  n.inputs[k].ownUncertainty = uncertainty;
  for (const unc::InputFeed& fed : n.primaries[k].feeds) {
    unc::RestoreInput(
        *n.q, *n.asRead,
        unc::InputRef{
            "", nullptr, nullptr, nullptr, nullptr, 0, unc::InputRange::NonNegative, {fed}});
    for (std::size_t j = 0; j < n.primaries.size(); ++j)
      for (const unc::InputFeed& feed : n.primaries[j].feeds)
        if (feed.value == fed.value && feed.table == fed.table && feed.index == fed.index)
          unc::ShiftInput(
              *n.q,
              unc::InputRef{
                  "", nullptr, nullptr, nullptr, nullptr, 0, unc::InputRange::NonNegative, {feed}},
              n.inputs[j].ownValue - n.primaries[j].ownValue);
  }
}

double& UncertaintyOf(Quantities& q, const unc::InputRef& input)
{
  return input.value != nullptr ? q.*input.uncertainty : (q.*input.uncertaintyTable)[input.index];
}

// The case of the run layer for a nuclide's run, its inputs `q`.
table::Case CaseOf(const Nuclide& n, std::unique_ptr<Quantities> q)
{
  table::Case c;
  c.name = n.name;
  c.source = n.source;
  c.index = n.index;
  c.parent = n.parent;
  c.daughter = n.daughter;
  c.mode = n.mode;
  c.title = n.title;
  c.relative = n.relative;
  c.q = std::move(q);
  c.energies = n.energies;
  // The inputs as they are now: set_input may have changed them.
  c.primaries.assign(n.inputs.begin(),
                     n.inputs.begin() + static_cast<std::ptrdiff_t>(n.primaries.size()));
  c.closedSets = n.closedSets;
  return c;
}

// Runs the case as tarvelin-table does, with `atomic`: its element's shell
// data filled, the calculation, the energies.
void RunCase(Atomic& atomic, table::Case& c)
{
  std::string error;
  if (!atomic.data.Run(c, error))
    Fail("cannot read shell data " + atomic.shellData + " for " + c.source + ": " + error);
  if (!atomic.problems.empty()) {  // said once, with the first nuclide after loading
    table::WarnLines(atomic.lineEnergies, table::kLineEnergyKind, atomic.problems, &c.warnings);
    atomic.problems.clear();
  }
}

Nuclide NuclideOf(table::Case& c, const Atomic& atomic)
{
  Nuclide n;
  n.name = c.name;
  n.source = c.source;
  n.index = c.index;
  n.parent = c.parent;
  n.daughter = c.daughter;
  n.mode = c.mode;
  n.title = c.title;
  n.relative = c.relative;
  n.warnings = c.warnings;
  n.notes = c.notes;
  n.shellData = atomic.shellData;
  n.lineEnergies = atomic.lineEnergies;
  n.q = std::shared_ptr<Quantities>(c.q.release());
  n.energies = c.energies;
  n.primaries = c.primaries;
  n.closedSets = c.closedSets;
  n.inputs = unc::InputsRead(*n.q, n.primaries);
  n.asRead = std::make_shared<const Quantities>(*n.q);
  return n;
}

// The results of `n`'s inputs as they are now: calculated again where an
// input was changed, as the budget calculates its copies.
void Recompute(Nuclide& n)
{
  if (!n.dirty)
    return;
  Atomic& atomic = LoadAtomic(n.shellData);
  Calculate(*n.q);
  if (atomic.hasLines) {
    std::vector<std::string> problems;
    n.energies = table::EnergiesOf(*n.q, atomic.lines, problems);
  } else {
    n.energies.assign(table::Results().size(), table::Energy{});
  }
  n.dirty = false;
}

// Reads every case of `path` with the ENSDF switches given; the warnings
// the sink showed for the file that no case kept (refused data sets, the
// count beyond the cap) go to `fileWarnings`.
std::vector<table::Case> ReadFile(const std::string& path, bool ensdf, bool relative,
                                  std::vector<std::string>& fileWarnings, std::string& error,
                                  bool& ok)
{
  table::SetEnsdf(ensdf, false);
  table::SetEnsdfRelative(relative);
  std::vector<table::Case> cases;
  std::vector<std::string> shown;
  table::KeepWarnings(&shown);
  // A data set of an ENSDF file lives only while its case is handed on: the
  // case is filled then, and kept with its inputs.
  ok = table::ReadCases(
      path,
      [&](table::Case& c) {
        table::Prepare(c);
        c.fill = nullptr;
        cases.push_back(std::move(c));
      },
      error);
  table::KeepWarnings(nullptr);
  std::multiset<std::string> kept;
  for (const table::Case& c : cases)
    kept.insert(c.warnings.begin(), c.warnings.end());
  for (const std::string& line : shown) {
    auto found = kept.find(line);
    if (found != kept.end())
      kept.erase(found);
    else
      fileWarnings.push_back(line);
  }
  return cases;
}

py::tuple Read(const std::string& path, const py::object& shellData,
               const std::vector<std::string>& fallback, bool ensdf, bool relative)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  Atomic& atomic = LoadAtomic(FindShellData(shellData, fallback));
  std::vector<std::string> fileWarnings;
  std::string error;
  bool ok = false;
  std::vector<table::Case> cases = ReadFile(path, ensdf, relative, fileWarnings, error, ok);
  if (!ok)
    Fail("cannot read " + path + ": " + error);
  std::vector<Nuclide> nuclides;
  for (table::Case& c : cases) {
    table::Prepare(c);
    RunCase(atomic, c);
    nuclides.push_back(NuclideOf(c, atomic));
  }
  return py::make_tuple(nuclides, fileWarnings);
}

// The batch's shared part of every table.
table::Batch BatchOf(const std::string& shellData, const std::string& lineEnergies,
                     const std::string& kind, const std::vector<std::string>& quantities)
{
  table::Batch batch;
  batch.shellData = shellData;
  batch.lineEnergies = lineEnergies;
  batch.budget = kind == "budget";
  batch.monteCarlo = kind == "monte_carlo";
  if (kind != "results" && !batch.budget && !batch.monteCarlo)
    throw py::value_error("no table " + kind + " (results, budget or monte_carlo)");
  if (!quantities.empty()) {
    batch.quantities.assign(table::Results().size(), false);
    for (const std::string& name : quantities) {
      const int i = table::ResultIndex(name);
      if (i < 0)
        Fail("--quantities: no result named " + name + " (tarvelin.result_names() lists them)");
      batch.quantities[static_cast<std::size_t>(i)] = true;
    }
  }
  return batch;
}

// The budget and, for the Monte Carlo table, the check, as tarvelin-table
// adds them to a case after its run.
// The results table needs the budget too: its "uncertainty" is the
// propagation with the input covariance.
void AddSections(table::Case& c, const table::Batch& batch, const unc::McOptions& mc)
{
  table::AddBudget(c, TheAtomic().data, false);
  if (!batch.monteCarlo)
    return;
  if (!mc.adaptive && (mc.trials < unc::kMinTrials || mc.trials > unc::kMaxTrials))
    throw py::value_error("trials: " + std::to_string(mc.trials) + " is not between " +
                          std::to_string(unc::kMinTrials) + " and " +
                          std::to_string(unc::kMaxTrials));
  if (!table::AddMonteCarlo(c, mc))
    Fail("not enough memory for the Monte Carlo check of " + c.source);
}

unc::McOptions McOf(std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads)
{
  unc::McOptions mc;
  mc.trials = trials;
  mc.adaptive = adaptive;
  mc.seed = seed;
  mc.threads = threads;
  return mc;
}

// One nuclide's table of `kind`, as tarvelin-table -f csv writes it.
std::string NuclideCsv(Nuclide& n, const std::string& kind,
                       const std::vector<std::string>& quantities, const unc::McOptions& mc)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  Recompute(n);
  const table::Batch batch = BatchOf(n.shellData, n.lineEnergies, kind, quantities);
  table::Case c = CaseOf(n, std::make_unique<Quantities>(*n.q));
  AddSections(c, batch, mc);
  MemoryStream out;
  std::unique_ptr<table::Writer> writer = table::MakeWriter(table::Format::Csv, out.Stream());
  writer->Begin(batch);
  writer->Write(c);
  writer->End();
  return out.Text();
}

// The results table as columns, for a DataFrame made without a CSV text
// between: the numbers are the core's doubles as they are, the texts one
// Python string a case (or a result) that every row of it shares. The
// columns are those of the CSV writer's header, in its order (Columns).
class ColumnWriter : public table::Writer {
 public:
  void Begin(const table::Batch& batch) override
  {
    batch_ = batch;
    MemoryStream header;
    table::MakeWriter(table::Format::Csv, header.Stream())->Begin(batch);
    header_ = header.Text();
    shellData_ = py::str(batch.shellData);
    lineEnergies_ = py::str(batch.lineEnergies);
    for (const table::Result& r : table::Results())
      names_.push_back(py::str(r.name));
  }

  void Write(const table::Case& c) override
  {
    const Quantities& q = *c.q;
    const py::str file(c.source), parent(c.parent), daughter(c.daughter), mode(c.mode),
        title(c.title), unit(c.relative ? "relative" : table::kResultUnit);
    const QuantitySpan results = table::Results();
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!batch_.Selected(i))
        continue;
      const table::Result& r = results[i];
      const double classic = q.*r.uncertainty;
      const table::Energy& e = c.energies[i];
      file_.append(file);
      index_.push_back(c.index);
      quantity_.append(names_[i]);
      parent_.append(parent);
      daughter_.append(daughter);
      z_.push_back(q.Z);
      mode_.append(mode);
      title_.append(title);
      value_.push_back(q.*r.value);
      uncertainty_.push_back(table::BestUncertainty(c, i, classic));
      classic_.push_back(classic);
      unit_.append(unit);
      // Missing where the CSV field is empty.
      energy_.push_back(e.known && e.hasMean ? e.mean : kMissing);
      low_.push_back(e.known ? e.low : kMissing);
      high_.push_back(e.known ? e.high : kMissing);
      shellDataColumn_.append(shellData_);
      lineEnergiesColumn_.append(lineEnergies_);
    }
  }

  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

  // (name, column) in the order of the CSV header: a numpy array of the
  // numbers, a list of the texts.
  py::list Columns()
  {
    py::list columns;
    std::size_t at = 0;
    while (at < header_.size() && header_[at] != '\n') {
      const std::size_t end = header_.find_first_of(",\n", at);
      const std::string name = header_.substr(at, end - at);
      columns.append(py::make_tuple(name, Column(name)));
      at = header_[end] == ',' ? end + 1 : end;
    }
    return columns;
  }

 private:
  static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

  template <typename T>
  static py::array_t<T> ArrayOf(const std::vector<T>& values)
  {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    if (!values.empty())
      std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
    return array;
  }

  // A column of the header that this writer does not fill is a fault of
  // this module, said rather than passed over.
  py::object Column(const std::string& name)
  {
    const std::pair<const char*, py::list*> texts[] = {{"file", &file_},
                                                       {"quantity", &quantity_},
                                                       {"parent", &parent_},
                                                       {"daughter", &daughter_},
                                                       {"mode", &mode_},
                                                       {"title", &title_},
                                                       {"unit", &unit_},
                                                       {"shell_data", &shellDataColumn_},
                                                       {"line_energies", &lineEnergiesColumn_}};
    const std::pair<const char*, std::vector<double>*> numbers[] = {
        {"value", &value_},   {"uncertainty", &uncertainty_}, {"uncertainty_classic", &classic_},
        {"energy", &energy_}, {"energy_low", &low_},          {"energy_high", &high_}};
    for (const auto& column : texts)
      if (name == column.first)
        return *column.second;
    for (const auto& column : numbers)
      if (name == column.first)
        return ArrayOf(*column.second);
    if (name == "index")
      return ArrayOf(index_);
    if (name == "Z")
      return ArrayOf(z_);
    Fail("the results table's column " + name + " is not known to the Python module");
  }

  table::Batch batch_;
  std::string header_;
  py::str shellData_, lineEnergies_;
  std::vector<py::str> names_;
  py::list file_, quantity_, parent_, daughter_, mode_, title_, unit_, shellDataColumn_,
      lineEnergiesColumn_;
  std::vector<std::int64_t> index_, z_;
  std::vector<double> value_, uncertainty_, classic_, energy_, low_, high_;
};

struct TableRun {
  std::vector<std::string> warnings, notes;
  std::vector<std::pair<std::string, std::string>> failures;
};

// tarvelin-table over `paths` into `writer`: the warnings shown, the files
// that gave no case (each with the program's message), and each case's
// notes.
TableRun RunTable(const std::vector<std::string>& paths, Atomic& atomic, const table::Batch& batch,
                  const unc::McOptions& mc, bool ensdf, bool relative, table::Writer& writer)
{
  TableRun run;
  writer.Begin(batch);
  for (const std::string& path : paths) {
    std::string error;
    bool ok = false;
    std::vector<table::Case> cases = ReadFile(path, ensdf, relative, run.warnings, error, ok);
    if (!ok) {
      run.failures.emplace_back(path, "cannot read " + path + ": " + error);
      writer.Failure(path, error);
      continue;
    }
    for (table::Case& c : cases) {
      for (const std::string& note : c.notes)
        run.notes.push_back(path + ": " + c.name + ": note: " + note);
      table::Prepare(c);
      RunCase(atomic, c);
      run.warnings.insert(run.warnings.end(), c.warnings.begin(), c.warnings.end());
      AddSections(c, batch, mc);
      writer.Write(c);
      table::Release(c);
    }
  }
  writer.End();
  return run;
}

// tarvelin-table -f csv over `paths`: the table (the results as columns,
// the budget and the Monte Carlo check as the CSV text), the warnings
// shown, the files that gave no case, and each case's notes.
py::tuple TableCsv(const std::vector<std::string>& paths, const py::object& shellData,
                   const std::vector<std::string>& fallback, const std::string& kind,
                   const std::vector<std::string>& quantities, bool ensdf, bool relative,
                   std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  Atomic& atomic = LoadAtomic(FindShellData(shellData, fallback));
  const table::Batch batch = BatchOf(atomic.shellData, atomic.lineEnergies, kind, quantities);
  const unc::McOptions mc = McOf(trials, adaptive, seed, threads);
  py::object frame;
  TableRun run;
  if (!batch.budget && !batch.monteCarlo) {
    ColumnWriter writer;
    run = RunTable(paths, atomic, batch, mc, ensdf, relative, writer);
    frame = writer.Columns();
  } else {
    MemoryStream out;
    std::unique_ptr<table::Writer> writer = table::MakeWriter(table::Format::Csv, out.Stream());
    run = RunTable(paths, atomic, batch, mc, ensdf, relative, *writer);
    frame = py::str(out.Text());
  }
  return py::make_tuple(frame, run.warnings, run.failures, run.notes);
}

// The nuclide with the shell data of `path` in place of its own (its file
// inputs as they are, changed or not), run again; itself where `path` is
// the one it has.
Nuclide WithShellData(const Nuclide& n, const py::object& shellData,
                      const std::vector<std::string>& fallback)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  const std::string path = FindShellData(shellData, fallback);
  Nuclide copy = n.Copy();
  if (path == n.shellData)
    return copy;
  Atomic& atomic = LoadAtomic(path);
  table::Case c = CaseOf(n, std::make_unique<Quantities>(*n.q));
  c.warnings.clear();
  RunCase(atomic, c);
  std::vector<std::string> warnings = n.warnings;
  warnings.insert(warnings.end(), c.warnings.begin(), c.warnings.end());
  copy = NuclideOf(c, atomic);
  copy.notes = n.notes;
  copy.warnings = warnings;
  return copy;
}

// Each result as (name, value, uncertainty, uncertainty_classic): the
// uncertainty as the CSV's, through the budget with the correlated inputs.
py::list ResultsOf(Nuclide& n)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  Recompute(n);
  table::Case c = CaseOf(n, std::make_unique<Quantities>(*n.q));
  table::AddBudget(c, LoadAtomic(n.shellData).data, false);
  py::list rows;
  const QuantitySpan results = table::Results();
  for (std::size_t i = 0; i < results.size(); ++i) {
    const table::Result& r = results[i];
    const double classic = (*n.q).*r.uncertainty;
    rows.append(
        py::make_tuple(r.name, (*n.q).*r.value, table::BestUncertainty(c, i, classic), classic));
  }
  return rows;
}

py::list ResultNames()
{
  py::list names;
  for (const table::Result& r : table::Results())
    names.append(py::make_tuple(r.name, r.reportLabel));
  return names;
}

}  // namespace

PYBIND11_MODULE(_core, m)
{
  m.doc() = "The compiled part of tarvelin; use the package tarvelin, not this module.";
  // The readers' warnings are the package's to give (Python's warnings
  // module), not lines on standard error.
  table::BatchWarnings().stream = nullptr;
  static py::exception<std::exception> error(m, "Error");
  errorType = error.ptr();

  py::class_<Nuclide>(m, "Nuclide")
      .def_readonly("name", &Nuclide::name)
      .def_readonly("source", &Nuclide::source)
      .def_readonly("index", &Nuclide::index)
      .def_readonly("parent", &Nuclide::parent)
      .def_readonly("daughter", &Nuclide::daughter)
      .def_readonly("mode", &Nuclide::mode)
      .def_readonly("title", &Nuclide::title)
      .def_readonly("relative", &Nuclide::relative)
      .def_readonly("warnings", &Nuclide::warnings)
      .def_readonly("notes", &Nuclide::notes)
      .def_readonly("shell_data", &Nuclide::shellData)
      .def_readonly("line_energies", &Nuclide::lineEnergies)
      .def_property_readonly("Z", [](const Nuclide& n) { return n.q->Z; })
      .def("copy", &Nuclide::Copy)
      .def("input_names",
           [](const Nuclide& n) {
             std::vector<std::string> names;
             for (const unc::InputRef& input : n.inputs)
               names.push_back(input.name);
             return names;
           })
      .def("get_input",
           [](const Nuclide& n, const std::string& name) {
             const unc::InputRef& input = InputNamed(n, name);
             return py::make_tuple(unc::InputNominal(*n.q, input), unc::IsSlot(input)
                                                                       ? UncertaintyOf(*n.q, input)
                                                                       : input.ownUncertainty);
           })
      .def("set_input",
           [](Nuclide& n, const std::string& name, double value, double uncertainty) {
             std::lock_guard<std::mutex> lock(stateMutex);
             const unc::InputRef& input = InputNamed(n, name);
             if (unc::IsSlot(input)) {
               unc::InputValue(*n.q, input) = value;
               UncertaintyOf(*n.q, input) = uncertainty;
             } else {
               SetPrimary(n, static_cast<std::size_t>(&input - n.inputs.data()), value,
                          uncertainty);
             }
             n.dirty = true;
           })
      .def("results", &ResultsOf)
      .def("csv",
           [](Nuclide& n, const std::string& kind, const std::vector<std::string>& quantities,
              std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads) {
             return NuclideCsv(n, kind, quantities, McOf(trials, adaptive, seed, threads));
           });

  m.def("read", &Read);
  m.def("with_shell_data", &WithShellData);
  m.def("table_csv", &TableCsv);
  m.def("result_names", &ResultNames);
  m.attr("default_seed") = unc::kDefaultSeed;
  m.attr("version") = TARVELIN_VERSION;
}
