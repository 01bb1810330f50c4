// tarvelin._core: the compiled part of the Python package tarvelin.
//
// A thin layer over the libraries the programs are built from: the input
// layer reads the files (input.h), the run layer fills the shell data and
// calculates (runner.h), the uncertainty library makes the budget and the
// Monte Carlo check. Every table is handed over as typed columns named and
// ordered as the CSV writer's header for it (kTables, ColumnWriter): the
// numbers are therefore the programs' own doubles, to the last bit; the
// package (python/tarvelin) makes pandas frames of them and Python
// warnings of the warnings.
//
// The core keeps process-wide state (the shell store, the batch's warning
// sink, the ENSDF switches): every entry point holds the GIL throughout and
// a mutex besides, so that calls from several threads take turns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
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
#include "budget_groups.h"
#include "cases.h"
#include "core.h"
#include "energies.h"
#include "input.h"
#include "inputs.h"
#include "montecarlo.h"
#include "quantity_list.h"
#include "radiations.h"
#include "runner.h"
#include "writers.h"

namespace py = pybind11;

namespace {

const char kLineEnergiesName[] = "TARVELIN.LIN";
const char kBindingEnergiesName[] = "TARVELIN.BND";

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
  std::string bindingEnergies;  // beside the line energies; empty if none
  // Of the line and binding energies, said with the first nuclide.
  std::vector<std::string> problems, bindingProblems;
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
  a.bindingEnergies.clear();
  a.bindingProblems.clear();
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
  // The binding energies of the radiations table, from beside the line
  // energies as the program finds them.
  static DataSearch bindingSearch;
  if (a.hasLines && Search_Beside(a.lineEnergies.c_str(), kBindingEnergiesName, &bindingSearch) &&
      a.data.LoadBindingEnergies(bindingSearch.path, a.bindingProblems))
    a.bindingEnergies = bindingSearch.path;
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
// inputs (now with the shell data of its element) and its results. The
// energies and the budget of the results are made when a table first asks
// for them (a Results of the package is a nuclide computed apart).
struct Nuclide {
  std::string name, source, parent, daughter, mode, title;
  int index = 0;
  bool relative = false;
  std::vector<std::string> warnings, notes;
  std::string shellData, lineEnergies;
  // The inputs and, unless `dirty`, their results; shared with the
  // nuclides computed from it (compute()) until an input is written, which
  // OwnInputs makes its own first.
  std::shared_ptr<Quantities> q;
  std::vector<table::Energy> energies;
  bool energiesKnown = false;
  std::shared_ptr<const unc::Budget> budget;  // of the results, once made
  std::vector<table::BetaPlusFeeding> betaPlus;
  table::DecayScheme scheme;  // an ENSDF data set's Q, levels and outer shells
  std::vector<unc::InputRef> inputs;
  // An ENSDF data set's inputs as its data give them and the closed sets
  // among them, as read: `inputs` begins with the same inputs as they are
  // now. The slots they feed are made from `asRead` each time one is set.
  std::vector<unc::InputRef> primaries;
  std::vector<unc::InputSet> closedSets;
  std::shared_ptr<const Quantities> asRead;
  bool dirty = false;
  // The last compute() of it, while no input has changed since.
  std::shared_ptr<Nuclide> computed;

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
  c.betaPlus = n.betaPlus;
  c.scheme = n.scheme;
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
  // Said once, with the first nuclide after loading.
  if (!atomic.problems.empty())
    table::WarnLines(atomic.lineEnergies, table::kLineEnergyKind, atomic.problems, &c.warnings);
  if (!atomic.bindingProblems.empty())
    table::WarnLines(atomic.bindingEnergies, table::kBindingEnergyKind, atomic.bindingProblems,
                     &c.warnings);
  atomic.problems.clear();
  atomic.bindingProblems.clear();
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
  n.energiesKnown = true;
  n.betaPlus = c.betaPlus;
  n.scheme = c.scheme;
  n.primaries = c.primaries;
  n.closedSets = c.closedSets;
  n.inputs = unc::InputsRead(*n.q, n.primaries);
  n.asRead = std::make_shared<const Quantities>(*n.q);
  return n;
}

// The results of `n`'s inputs as they are now: calculated again where an
// input was changed, as the budget calculates its copies; what was made of
// the earlier results let go.
void Recompute(Nuclide& n)
{
  if (!n.dirty)
    return;
  Calculate(*n.q);
  n.energiesKnown = false;
  n.budget.reset();
  n.dirty = false;
}

// The energies of the results, found once for them.
void KnowEnergies(Nuclide& n, const Atomic& atomic)
{
  if (n.energiesKnown)
    return;
  if (atomic.hasLines) {
    std::vector<std::string> problems;
    n.energies = table::EnergiesOf(*n.q, atomic.lines, problems);
  } else {
    n.energies.assign(table::Results().size(), table::Energy{});
  }
  n.energiesKnown = true;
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

// A text column: one Python string a row, shared among the rows of a case.
using Texts = std::vector<py::str>;

// The columns of one table as they are filled, named and ordered as the
// CSV writer's header for it: numbers (NaN where the CSV field is empty),
// whole numbers and texts. A filler asks for each column by name once; a
// column of the header that no filler asked for, or asked for as two
// kinds, is a fault of this module, said rather than passed over.
class Columns {
 public:
  Columns(const std::string& table, const std::string& header) : table_(table)
  {
    std::size_t at = 0;
    while (at < header.size() && header[at] != '\n') {
      const std::size_t end = header.find_first_of(",\n", at);
      entries_.emplace_back();
      entries_.back().name = header.substr(at, end - at);
      at = end < header.size() && header[end] == ',' ? end + 1 : end;
    }
  }

  Texts& Text(const char* name) { return Bind(name, Kind::kText).texts; }
  std::vector<double>& Real(const char* name) { return Bind(name, Kind::kReal).reals; }
  std::vector<std::int64_t>& Integer(const char* name)
  {
    return Bind(name, Kind::kInteger).integers;
  }
  std::vector<std::uint64_t>& Unsigned(const char* name)
  {
    return Bind(name, Kind::kUnsigned).naturals;
  }

  // (name, column) in the order of the header, each a numpy array: of
  // the numbers, or of the texts as Python objects (as pandas holds them).
  py::list Take()
  {
    py::list columns;
    for (Entry& e : entries_) {
      if (e.kind == Kind::kUnbound)
        Fail("the " + table_ + " table's column " + e.name + " is not known to the Python module");
      columns.append(py::make_tuple(e.name, Object(e)));
    }
    return columns;
  }

 private:
  enum class Kind { kUnbound, kText, kReal, kInteger, kUnsigned };
  struct Entry {
    std::string name;
    Kind kind = Kind::kUnbound;
    Texts texts;
    std::vector<double> reals;
    std::vector<std::int64_t> integers;
    std::vector<std::uint64_t> naturals;
  };

  Entry& Bind(const char* name, Kind kind)
  {
    for (Entry& e : entries_)
      if (e.name == name) {
        if (e.kind != Kind::kUnbound && e.kind != kind)
          break;
        e.kind = kind;
        return e;
      }
    Fail(std::string("the ") + table_ + " table has no column " + name +
         " as the Python module fills it");
  }

  template <typename T>
  static py::array_t<T> ArrayOf(const std::vector<T>& values)
  {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    if (!values.empty())
      std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
    return array;
  }

  // The texts as an array of objects, filled here: numpy would look into
  // each string of a list for a sequence.
  static py::array ObjectsOf(const Texts& texts)
  {
    py::array array(py::dtype("O"), static_cast<py::ssize_t>(texts.size()));
    auto** slots = static_cast<PyObject**>(array.mutable_data());  // all null when made
    for (std::size_t i = 0; i < texts.size(); ++i)
      slots[i] = py::object(texts[i]).release().ptr();
    return array;
  }

  // Unsigned numbers as pandas reads them from a CSV: signed 64 bits
  // where every one fits, else unsigned.
  static py::object Object(const Entry& e)
  {
    switch (e.kind) {
      case Kind::kText:
        return ObjectsOf(e.texts);
      case Kind::kReal:
        return ArrayOf(e.reals);
      case Kind::kInteger:
        return ArrayOf(e.integers);
      default:
        break;
    }
    for (std::uint64_t n : e.naturals)
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return ArrayOf(e.naturals);
    return ArrayOf(std::vector<std::int64_t>(e.naturals.begin(), e.naturals.end()));
  }

  std::string table_;
  std::vector<Entry> entries_;  // made once: the fillers keep references into it
};

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// The rows one case gives a table, added to its columns.
class Filler {
 public:
  virtual ~Filler() = default;
  virtual void Add(const table::Case& c) = 0;
};

// The results table: a row per case and result.
class ResultsFiller : public Filler {
 public:
  ResultsFiller(Columns& columns, const table::Batch& batch)
      : batch_(batch),
        file_(columns.Text("file")),
        quantity_(columns.Text("quantity")),
        parent_(columns.Text("parent")),
        daughter_(columns.Text("daughter")),
        mode_(columns.Text("mode")),
        title_(columns.Text("title")),
        unit_(columns.Text("unit")),
        shellDataColumn_(columns.Text("shell_data")),
        lineEnergiesColumn_(columns.Text("line_energies")),
        index_(columns.Integer("index")),
        z_(columns.Integer("Z")),
        value_(columns.Real("value")),
        uncertainty_(columns.Real("uncertainty")),
        classic_(columns.Real("uncertainty_classic")),
        energy_(columns.Real("energy")),
        low_(columns.Real("energy_low")),
        high_(columns.Real("energy_high")),
        shellData_(batch.shellData),
        lineEnergies_(batch.lineEnergies)
  {
    for (const table::Result& r : table::Results())
      names_.push_back(py::str(r.name));
  }

  // The texts are one Python string a case (or a result) that every row
  // of it shares.
  void Add(const table::Case& c) override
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
      file_.push_back(file);
      index_.push_back(c.index);
      quantity_.push_back(names_[i]);
      parent_.push_back(parent);
      daughter_.push_back(daughter);
      z_.push_back(q.Z);
      mode_.push_back(mode);
      title_.push_back(title);
      value_.push_back(q.*r.value);
      uncertainty_.push_back(table::BestUncertainty(c, i, classic));
      classic_.push_back(classic);
      unit_.push_back(unit);
      energy_.push_back(e.known && e.hasMean ? e.mean : kMissing);
      low_.push_back(e.known ? e.low : kMissing);
      high_.push_back(e.known ? e.high : kMissing);
      shellDataColumn_.push_back(shellData_);
      lineEnergiesColumn_.push_back(lineEnergies_);
    }
  }

 private:
  const table::Batch& batch_;
  Texts &file_, &quantity_, &parent_, &daughter_, &mode_, &title_, &unit_, &shellDataColumn_,
      &lineEnergiesColumn_;
  std::vector<std::int64_t>&index_, &z_;
  std::vector<double>&value_, &uncertainty_, &classic_, &energy_, &low_, &high_;
  py::str shellData_, lineEnergies_;
  std::vector<py::str> names_;
};

// The budget table: a row per result and input, in the order of their
// contributions, with the input's group and share; a row per group with
// its part of the variance and empty input fields; one row with an empty
// input for a result that no input contributes to.
class BudgetFiller : public Filler {
 public:
  BudgetFiller(Columns& columns, const table::Batch& batch)
      : batch_(batch),
        nuclide_(columns.Text("nuclide")),
        quantity_(columns.Text("quantity")),
        input_(columns.Text("input")),
        sensitivity_(columns.Real("sensitivity")),
        contribution_(columns.Real("contribution")),
        share_(columns.Real("share")),
        uncertainty_(columns.Real("uncertainty")),
        budgetUncertainty_(columns.Real("budget_uncertainty")),
        differs_(columns.Integer("differs")),
        group_(columns.Text("group")),
        groupShare_(columns.Real("group_share")),
        correlatedUncertainty_(columns.Real("correlated_uncertainty"))
  {
  }

  void Add(const table::Case& c) override
  {
    if (!c.budget)
      return;
    const unc::Budget& budget = *c.budget;
    const table::BudgetGroups groups(budget);
    const py::str nuclide(c.name), none("");
    std::vector<py::str> inputs, groupNames;
    for (const unc::InputRef& input : budget.inputs)
      inputs.push_back(py::str(input.name));
    for (const unc::InputGroup& group : budget.groups)
      groupNames.push_back(py::str(group.name));
    for (int r = 0; r < unc::kNumResults; ++r) {
      if (!batch_.Selected(static_cast<std::size_t>(r)))
        continue;
      const unc::ResultBudget& result = budget.results[r];
      const py::str quantity(unc::kResults[r].name);
      auto row = [&](const py::str& input, double sensitivity, double contribution, double share,
                     const py::str& group, double groupShare) {
        nuclide_.push_back(nuclide);
        quantity_.push_back(quantity);
        input_.push_back(input);
        sensitivity_.push_back(sensitivity);
        contribution_.push_back(contribution);
        share_.push_back(share);
        uncertainty_.push_back(result.uncertainty);
        budgetUncertainty_.push_back(result.budgetUncertainty);
        differs_.push_back(result.differs ? 1 : 0);
        group_.push_back(group);
        groupShare_.push_back(groupShare);
        correlatedUncertainty_.push_back(result.correlatedUncertainty);
      };
      if (result.terms.empty())
        row(none, kMissing, kMissing, kMissing, none, kMissing);
      for (const unc::BudgetTerm& term : result.terms) {
        const int group = groups.GroupOf(term.input);
        row(inputs[static_cast<std::size_t>(term.input)], term.sensitivity, term.contribution,
            term.share,
            group == table::kNoGroup ? none : groupNames[static_cast<std::size_t>(group)],
            groups.Share(result, term));
      }
      for (const unc::GroupTerm& part : result.groups)
        row(none, kMissing, part.contribution, kMissing,
            groupNames[static_cast<std::size_t>(part.group)], kMissing);
    }
  }

 private:
  const table::Batch& batch_;
  Texts &nuclide_, &quantity_, &input_;
  std::vector<double>&sensitivity_, &contribution_, &share_, &uncertainty_, &budgetUncertainty_;
  std::vector<std::int64_t>& differs_;
  Texts& group_;
  std::vector<double>&groupShare_, &correlatedUncertainty_;
};

// The Monte Carlo table: a row per result with the closed form beside the
// check, and the run's numbers on every row.
class MonteCarloFiller : public Filler {
 public:
  MonteCarloFiller(Columns& columns, const table::Batch& batch)
      : batch_(batch),
        nuclide_(columns.Text("nuclide")),
        quantity_(columns.Text("quantity")),
        value_(columns.Real("value")),
        uncertainty_(columns.Real("uncertainty")),
        budgetUncertainty_(columns.Real("budget_uncertainty")),
        mean_(columns.Real("mc_mean")),
        sd_(columns.Real("mc_sd")),
        low_(columns.Real("low95")),
        high_(columns.Real("high95")),
        sdRatio_(columns.Real("sd_ratio")),
        sdRatioBudget_(columns.Real("sd_ratio_budget")),
        sdFlag_(columns.Integer("sd_flag")),
        sdBudgetFlag_(columns.Integer("sd_budget_flag")),
        meanFlag_(columns.Integer("mean_flag")),
        trials_(columns.Unsigned("trials")),
        seed_(columns.Unsigned("seed")),
        outside_(columns.Unsigned("trials_outside"))
  {
  }

  void Add(const table::Case& c) override
  {
    if (!c.budget || !c.monteCarlo)
      return;
    const unc::MonteCarlo& mc = *c.monteCarlo;
    const py::str nuclide(c.name);
    for (int r = 0; r < unc::kNumResults; ++r) {
      if (!batch_.Selected(static_cast<std::size_t>(r)))
        continue;
      const unc::ResultBudget& first = c.budget->results[r];
      const unc::McResult& result = mc.results[r];
      nuclide_.push_back(nuclide);
      quantity_.push_back(py::str(unc::kResults[r].name));
      value_.push_back(first.value);
      uncertainty_.push_back(first.uncertainty);
      budgetUncertainty_.push_back(first.correlatedUncertainty);
      mean_.push_back(result.mean);
      sd_.push_back(result.sd);
      low_.push_back(result.low);
      high_.push_back(result.high);
      sdRatio_.push_back(result.sdRatio);  // NaN where the CSV leaves it empty
      sdRatioBudget_.push_back(result.sdRatioBudget);
      sdFlag_.push_back(result.sdFlag ? 1 : 0);
      sdBudgetFlag_.push_back(result.sdBudgetFlag ? 1 : 0);
      meanFlag_.push_back(result.meanFlag ? 1 : 0);
      trials_.push_back(mc.trials);
      seed_.push_back(mc.seed);
      outside_.push_back(mc.trialsOutside);
    }
  }

 private:
  const table::Batch& batch_;
  Texts &nuclide_, &quantity_;
  std::vector<double>&value_, &uncertainty_, &budgetUncertainty_, &mean_, &sd_, &low_, &high_,
      &sdRatio_, &sdRatioBudget_;
  std::vector<std::int64_t>&sdFlag_, &sdBudgetFlag_, &meanFlag_;
  std::vector<std::uint64_t>&trials_, &seed_, &outside_;
};

// The radiations table: a row per radiation; the energy empty where it is
// not known, the range alone for an Auger group.
class RadiationsFiller : public Filler {
 public:
  RadiationsFiller(Columns& columns, const table::Batch&)
      : file_(columns.Text("file")),
        index_(columns.Integer("index")),
        nuclide_(columns.Text("nuclide")),
        type_(columns.Text("type")),
        label_(columns.Text("label")),
        energy_(columns.Real("energy")),
        uEnergy_(columns.Real("energy_uncertainty")),
        low_(columns.Real("energy_low")),
        high_(columns.Real("energy_high")),
        intensity_(columns.Real("intensity")),
        uIntensity_(columns.Real("intensity_uncertainty")),
        perDecay_(columns.Real("energy_per_decay")),
        uPerDecay_(columns.Real("energy_per_decay_uncertainty")),
        unit_(columns.Text("unit"))
  {
  }

  void Add(const table::Case& c) override
  {
    const py::str file(c.source), nuclide(c.name),
        unit(c.relative ? "relative" : table::kResultUnit);
    for (const table::Radiation& r : c.radiations) {
      const bool range = r.hasRange || r.hasEnergy;
      file_.push_back(file);
      index_.push_back(c.index);
      nuclide_.push_back(nuclide);
      type_.push_back(py::str(r.type));
      label_.push_back(py::str(r.label));
      energy_.push_back(r.hasEnergy ? r.energy : kMissing);
      uEnergy_.push_back(r.hasEnergy ? r.uEnergy : kMissing);
      low_.push_back(range ? r.low : kMissing);
      high_.push_back(range ? r.high : kMissing);
      intensity_.push_back(r.intensity);
      uIntensity_.push_back(r.uIntensity);
      perDecay_.push_back(r.hasEnergy ? r.energyPerDecay : kMissing);
      uPerDecay_.push_back(r.hasEnergy ? r.uEnergyPerDecay : kMissing);
      unit_.push_back(unit);
    }
  }

 private:
  Texts& file_;
  std::vector<std::int64_t>& index_;
  Texts &nuclide_, &type_, &label_;
  std::vector<double>&energy_, &uEnergy_, &low_, &high_, &intensity_, &uIntensity_, &perDecay_,
      &uPerDecay_;
  Texts& unit_;
};

// The correlations table: a row per pair of results selected, both orders
// and the diagonal; the correlation NaN (empty in the CSV) where either
// result has no uncertainty.
class CorrelationsFiller : public Filler {
 public:
  CorrelationsFiller(Columns& columns, const table::Batch& batch)
      : batch_(batch),
        file_(columns.Text("file")),
        index_(columns.Integer("index")),
        a_(columns.Text("quantity_a")),
        b_(columns.Text("quantity_b")),
        correlation_(columns.Real("correlation"))
  {
    for (int r = 0; r < unc::kNumResults; ++r)
      names_.push_back(py::str(unc::kResults[r].name));
  }

  void Add(const table::Case& c) override
  {
    const py::str file(c.source);
    const std::size_t n = names_.size();
    for (std::size_t a = 0; a < n; ++a) {
      if (!batch_.Selected(a))
        continue;
      for (std::size_t b = 0; b < n; ++b) {
        if (!batch_.Selected(b))
          continue;
        file_.push_back(file);
        index_.push_back(c.index);
        a_.push_back(names_[a]);
        b_.push_back(names_[b]);
        correlation_.push_back(c.correlations.empty() ? kMissing : c.correlations[a * n + b]);
      }
    }
  }

 private:
  const table::Batch& batch_;
  Texts& file_;
  std::vector<std::int64_t>& index_;
  Texts &a_, &b_;
  std::vector<double>& correlation_;
  std::vector<py::str> names_;
};

// The energy balance table: a row per term, then sum, effective, missing
// and ratio; where no balance is made, the terms known and a row "balance"
// with no numbers and no unit, its note saying why. Every row carries the
// balance's state as its note.
class BalanceFiller : public Filler {
 public:
  BalanceFiller(Columns& columns, const table::Batch&)
      : file_(columns.Text("file")),
        index_(columns.Integer("index")),
        nuclide_(columns.Text("nuclide")),
        term_(columns.Text("term")),
        value_(columns.Real("value")),
        uncertainty_(columns.Real("uncertainty")),
        unit_(columns.Text("unit")),
        note_(columns.Text("note"))
  {
  }

  void Add(const table::Case& c) override
  {
    if (!c.balance)
      return;
    const table::EnergyBalance& b = *c.balance;
    const py::str file(c.source), nuclide(c.name), perDecay("keV/decay"), one("1"), none(""),
        note(table::BalanceNote(b));
    auto row = [&](const char* term, double value, double uncertainty, const py::str& unit) {
      file_.push_back(file);
      index_.push_back(c.index);
      nuclide_.push_back(nuclide);
      term_.push_back(py::str(term));
      value_.push_back(value);
      uncertainty_.push_back(uncertainty);
      unit_.push_back(unit);
      note_.push_back(note);
    };
    for (const table::BalanceTerm& t : b.terms)
      row(t.name, t.value, t.uncertainty, perDecay);
    if (!b.computed) {
      row("balance", kMissing, kMissing, none);
      return;
    }
    row("sum", b.sum, b.uSum, perDecay);
    row("effective", b.effective, b.uEffective, perDecay);
    row("missing", b.missing, b.uMissing, perDecay);
    row("ratio", b.ratio, b.uRatio, one);
  }

 private:
  Texts& file_;
  std::vector<std::int64_t>& index_;
  Texts &nuclide_, &term_;
  std::vector<double>&value_, &uncertainty_;
  Texts &unit_, &note_;
};

// What a table's rows need of a case after its run, besides its results.
struct Sections {
  Atomic& atomic;
  const unc::McOptions& mc;
  const table::Batch& batch;
};

void AddMonteCarloSection(table::Case& c, const Sections& s)
{
  const unc::McOptions& mc = s.mc;
  if (!mc.adaptive && (mc.trials < unc::kMinTrials || mc.trials > unc::kMaxTrials))
    throw py::value_error("trials: " + std::to_string(mc.trials) + " is not between " +
                          std::to_string(unc::kMinTrials) + " and " +
                          std::to_string(unc::kMaxTrials));
  if (!table::AddMonteCarlo(c, mc))
    Fail("not enough memory for the Monte Carlo check of " + c.source);
}

void AddRadiationsSection(table::Case& c, const Sections& s)
{
  table::AddRadiations(c, s.atomic.data.Bindings(), false);
}

// The balance is made from the radiation list, as the program makes both;
// an open balance is warned about in the case's warnings.
void AddBalanceSection(table::Case& c, const Sections& s)
{
  table::AddRadiations(c, s.atomic.data.Bindings(), true);
}

// Of the results the batch selects, from the budget.
void AddCorrelationsSection(table::Case& c, const Sections& s)
{
  table::AddCorrelations(c, s.batch.quantities);
}

template <typename T>
std::unique_ptr<Filler> Make(Columns& columns, const table::Batch& batch)
{
  return std::make_unique<T>(columns, batch);
}

// Every table of tarvelin-table -f csv the package gives, one entry each:
// its name in Python, the batch's switch that makes the CSV writer write
// it (none for the results), what its rows need of each case besides its
// results (the budget; a section of its own, made after the budget), and
// its filler. The results table needs the budget too: its "uncertainty" is
// the propagation with the input covariance.
struct TableKind {
  const char* name;
  bool table::Batch::*ask;
  bool budget;
  void (*add)(table::Case& c, const Sections& s);  // or null
  std::unique_ptr<Filler> (*make)(Columns& columns, const table::Batch& batch);
};

const TableKind kTables[] = {
    {"results", nullptr, true, nullptr, Make<ResultsFiller>},
    {"budget", &table::Batch::budget, true, nullptr, Make<BudgetFiller>},
    {"correlations", &table::Batch::correlations, true, AddCorrelationsSection,
     Make<CorrelationsFiller>},
    {"monte_carlo", &table::Batch::monteCarlo, true, AddMonteCarloSection, Make<MonteCarloFiller>},
    {"radiations", &table::Batch::radiations, false, AddRadiationsSection, Make<RadiationsFiller>},
    // The balance's uncertainties go through the budget's inputs and groups.
    {"energy_balance", &table::Batch::energyBalance, true, AddBalanceSection, Make<BalanceFiller>},
};

const TableKind& TableNamed(const std::string& name)
{
  std::string names;
  for (const TableKind& kind : kTables) {
    if (name == kind.name)
      return kind;
    names += std::string(names.empty() ? "" : ", ") + kind.name;
  }
  throw py::value_error("no table " + name + " (" + names + ")");
}

// The batch's shared part of every table.
table::Batch BatchOf(const Atomic& atomic, const TableKind& kind,
                     const std::vector<std::string>& quantities)
{
  table::Batch batch;
  batch.shellData = atomic.shellData;
  batch.lineEnergies = atomic.lineEnergies;
  batch.bindingEnergies = atomic.bindingEnergies;
  if (kind.ask != nullptr)
    batch.*kind.ask = true;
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

unc::McOptions McOf(std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads)
{
  unc::McOptions mc;
  mc.trials = trials;
  mc.adaptive = adaptive;
  mc.seed = seed;
  mc.threads = threads;
  return mc;
}

// A table of `kind` as columns: the cases written to it are the rows, its
// columns those of the CSV writer's header for the same batch.
class ColumnWriter : public table::Writer {
 public:
  explicit ColumnWriter(const TableKind& kind) : kind_(kind) {}

  void Begin(const table::Batch& batch) override
  {
    batch_ = batch;
    MemoryStream header;
    table::MakeWriter(table::Format::Csv, header.Stream())->Begin(batch_);
    columns_ = std::make_unique<Columns>(kind_.name, header.Text());
    filler_ = kind_.make(*columns_, batch_);
  }
  void Write(const table::Case& c) override { filler_->Add(c); }
  void Failure(const std::string&, const std::string&) override {}
  void End() override {}

  py::list Take() { return columns_->Take(); }

 private:
  const TableKind& kind_;
  table::Batch batch_;
  std::unique_ptr<Columns> columns_;
  std::unique_ptr<Filler> filler_;
};

struct TableRun {
  std::vector<std::string> warnings, notes;
  std::vector<std::pair<std::string, std::string>> failures;
};

// tarvelin-table over `paths` into `writer`: the warnings shown, the files
// that gave no case (each with the program's message), and each case's
// notes.
TableRun RunTable(const std::vector<std::string>& paths, const Sections& sections,
                  const TableKind& kind, const table::Batch& batch, bool ensdf, bool relative,
                  table::Writer& writer)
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
      RunCase(sections.atomic, c);
      // The budget's terms only for its own table, as the program keeps
      // them only for --budget: every other table needs the figures.
      if (kind.budget)
        table::AddBudget(c, sections.atomic.data, false,
                         kind.ask == &table::Batch::budget ? unc::BudgetDetail::Terms
                                                           : unc::BudgetDetail::Figures);
      if (kind.add != nullptr)
        kind.add(c, sections);
      // After the table's section: an open energy balance is warned about.
      run.warnings.insert(run.warnings.end(), c.warnings.begin(), c.warnings.end());
      writer.Write(c);
      table::Release(c);
    }
  }
  writer.End();
  return run;
}

// tarvelin-table -f csv over `paths`, the table `kind` as columns; the
// warnings shown, the files that gave no case, and each case's notes.
py::tuple TableOf(const std::vector<std::string>& paths, const py::object& shellData,
                  const std::vector<std::string>& fallback, const std::string& kindName,
                  const std::vector<std::string>& quantities, bool ensdf, bool relative,
                  std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  const TableKind& kind = TableNamed(kindName);
  Atomic& atomic = LoadAtomic(FindShellData(shellData, fallback));
  const table::Batch batch = BatchOf(atomic, kind, quantities);
  const unc::McOptions mc = McOf(trials, adaptive, seed, threads);
  ColumnWriter writer(kind);
  const TableRun run =
      RunTable(paths, Sections{atomic, mc, batch}, kind, batch, ensdf, relative, writer);
  return py::make_tuple(writer.Take(), run.warnings, run.failures, run.notes);
}

// The budget of `n`'s results, made once for them.
const unc::Budget& BudgetOf(Nuclide& n, Atomic& atomic)
{
  if (!n.budget) {
    table::Case c = CaseOf(n, std::make_unique<Quantities>(*n.q));
    table::AddBudget(c, atomic.data, false);
    n.budget = std::shared_ptr<const unc::Budget>(c.budget.release());
  }
  return *n.budget;
}

// One nuclide's table of `kind`, as tarvelin-table -f csv gives it for the
// nuclide's file alone, with the warnings its section gave (an open
// energy balance).
py::tuple NuclideTable(Nuclide& n, const std::string& kindName,
                       const std::vector<std::string>& quantities, const unc::McOptions& mc)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  const TableKind& kind = TableNamed(kindName);
  Recompute(n);
  Atomic& atomic = LoadAtomic(n.shellData);
  KnowEnergies(n, atomic);
  table::Batch batch = BatchOf(atomic, kind, quantities);
  batch.lineEnergies = n.lineEnergies;
  table::Case c = CaseOf(n, std::make_unique<Quantities>(*n.q));
  if (kind.budget)
    c.budget = std::make_unique<unc::Budget>(BudgetOf(n, atomic));
  if (kind.add != nullptr)
    kind.add(c, Sections{atomic, mc, batch});
  ColumnWriter writer(kind);
  writer.Begin(batch);
  writer.Write(c);
  writer.End();
  return py::make_tuple(writer.Take(), c.warnings);
}

// The nuclide computed: its inputs as they are now, calculated where one
// was changed, shared with it until it changes one again. Its energies
// and its budget are made when first asked for, and kept: until an input
// changes, every compute() gives this same one.
std::shared_ptr<Nuclide> Compute(Nuclide& n)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  if (n.dirty || !n.computed) {
    Recompute(n);
    auto computed = std::make_shared<Nuclide>(n);
    computed->computed.reset();  // no chain of the earlier ones
    n.computed = computed;
  }
  return n.computed;
}

// The nuclide's inputs its own (not shared with a computed nuclide), so
// that one can be written.
void OwnInputs(Nuclide& n)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  if (n.q.use_count() > 1)
    n.q = std::make_shared<Quantities>(*n.q);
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
  table::Case c;
  c.budget = std::make_unique<unc::Budget>(BudgetOf(n, LoadAtomic(n.shellData)));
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

// The core's Calculate on a copy of the nuclide's inputs, `calls` times:
// the nanoseconds of each call, by the steady clock around the call alone
// (the copy of the inputs before each is not timed). For the package's
// benchmark, which sets compute() beside it.
std::vector<std::int64_t> TimeCalculate(const Nuclide& n, int calls)
{
  std::lock_guard<std::mutex> lock(stateMutex);
  std::vector<std::int64_t> times;
  auto work = std::make_unique<Quantities>(*n.q);
  for (int i = 0; i < calls; ++i) {
    *work = *n.q;
    const auto start = std::chrono::steady_clock::now();
    Calculate(*work);
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
  }
  return times;
}

py::list ResultNames()
{
  py::list names;
  for (const table::Result& r : table::Results())
    names.append(py::make_tuple(r.name, r.reportLabel));
  return names;
}

py::list TableNames()
{
  py::list names;
  for (const TableKind& kind : kTables)
    names.append(kind.name);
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

  py::class_<Nuclide, std::shared_ptr<Nuclide>>(m, "Nuclide")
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
             OwnInputs(n);  // results computed before keep the inputs they had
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
      .def("own_inputs", &OwnInputs)
      .def("results", &ResultsOf)
      .def("table",
           [](Nuclide& n, const std::string& kind, const std::vector<std::string>& quantities,
              std::uint64_t trials, bool adaptive, std::uint64_t seed, int threads) {
             return NuclideTable(n, kind, quantities, McOf(trials, adaptive, seed, threads));
           });

  m.def("read", &Read);
  m.def("compute", &Compute);
  m.def("with_shell_data", &WithShellData);
  m.def("table", &TableOf);
  m.def("result_names", &ResultNames);
  m.def("table_names", &TableNames);
  m.def("time_calculate", &TimeCalculate);
  m.attr("default_seed") = unc::kDefaultSeed;
  m.attr("version") = TARVELIN_VERSION;
}
