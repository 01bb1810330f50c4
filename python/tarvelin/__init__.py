"""K and L shell vacancies, X-ray and Auger emission probabilities of
radionuclides that decay by electron capture, in Python.

The same calculation as the programs tarvelin and tarvelin-table (the
compiled part links the libraries they are built from), so every number is
theirs to the last bit; the tables are pandas DataFrames with the columns of
tarvelin-table's CSV.

Reading and computing
    nuclides = tarvelin.read("I-125.ens")   # every decay data set of an ENSDF file,
    n = tarvelin.read("Fe-55.dat")[0]       # or the nuclide of a nuclide file
    r = tarvelin.compute(n)                 # Results: r["pKAlpha1"].value, .uncertainty
    r.frame()                               # the results as a DataFrame
    r.radiations()                          # the radiation list as a DataFrame
    r.energy_balance()                      # the energy balance as a DataFrame
    r.correlations()                        # the results' correlations as a DataFrame

Changing an input
    n.inputs["pK[0]"]                       # Input(value=..., uncertainty=...)
    n.inputs["pK[0]"] = 0.88                # a new value, its uncertainty kept
    n.inputs["OmegaK"] = (0.3, 0.003)       # value and uncertainty
    tarvelin.compute(n)                     # calculated again from the inputs as they are
  The inputs are named as tarvelin-table --budget names them: the branches'
  pEC, pK, pL1, pL2, pL3 and the transitions' pGamma, AlphaK, AlphaL1,
  AlphaL2, AlphaL3 with their zero-based index ("pK[0]", "AlphaK[3]"), and
  the pairs of the element's row of the shell data ("OmegaK", "f23"). An
  ENSDF data set's inputs are the quantities as its data give them ("BR",
  "T[0]", "CK[0]", "RI[2]", "sL1[2]" ...; TARVELIN.TXT lists them): setting
  one moves the rows it feeds, to first order.

Tables (pandas)
    tarvelin.table(paths)                   # tarvelin-table -f csv over a batch
    tarvelin.table(paths, budget=True)      # ... --budget -f csv
    tarvelin.table(paths, monte_carlo=10**5)# ... --mc 100000 -f csv
    tarvelin.table(paths, radiations=True)  # ... --radiations -f csv
    tarvelin.table(paths, energy_balance=True)  # ... --energy-balance -f csv
    tarvelin.table(paths, correlations=True)    # ... --correlations -f csv
    tarvelin.budget(n), tarvelin.monte_carlo(n, 10**5), tarvelin.radiations(n),
    tarvelin.energy_balance(n), tarvelin.correlations(n)
  Every table has the columns of the program's CSV, in its order, and the
  numbers are the core's doubles (no text between): text columns are
  strings (empty where the CSV field is empty), numbers float64 (NaN where
  the field is empty), counts and flags int64.

Cost
  compute() calculates the nuclide's inputs where one was changed since it
  last did (else the results are those known) and keeps them apart from
  later changes; the uncertainties (the budget with the correlated inputs)
  are made when a result is first looked at, the energies and the tables
  when asked for.

Atomic data
    The shell data TARVELIN.101 are found as the programs find them: the file
    given (shell_data=), else TARVELIN.101 in the working directory, else the
    file named by TARVELIN_SHELL_DATA, else the installed copy (the package's
    own, or <prefix>/share/tarvelin/data of `make install`). The line
    energies TARVELIN.LIN are taken from beside them, the binding energies
    TARVELIN.BND (of the radiations) from beside those.

Errors and warnings
    A file that cannot be read, shell data not found, a faulty option: the
    exception tarvelin.Error with the programs' message. The readers'
    warnings are Python warnings of the category tarvelin.TarvelinWarning
    (and are kept on each nuclide as .warnings).

Threads
    The calculation keeps process-wide state (the loaded shell data, the
    readers' warning counts): the calls hold the GIL and a lock, so calls
    from several threads take turns.
"""

from __future__ import annotations

import os
import warnings as _warnings
from pathlib import Path
from typing import TYPE_CHECKING, Iterable, Iterator, List, Mapping, NamedTuple, Optional, Sequence, Tuple, Union

from . import _core

if TYPE_CHECKING:  # pandas is imported when a table is asked for
    import pandas

__version__: str = _core.version

Error = _core.Error
Error.__doc__ = "A file that cannot be read, shell data not found or a faulty argument: the programs' message."
Error.__module__ = __name__


class TarvelinWarning(UserWarning):
    """A warning of the readers, as the programs write it on standard error."""


PathLike = Union[str, "os.PathLike[str]"]

__all__ = [
    "Error",
    "Input",
    "Inputs",
    "Nuclide",
    "Results",
    "TarvelinWarning",
    "Value",
    "budget",
    "compute",
    "correlations",
    "energy_balance",
    "monte_carlo",
    "radiations",
    "read",
    "result_names",
    "table",
]


def _package_data() -> List[str]:
    """The installed shell data where the programs' search cannot see them:
    the copy inside the package (pip) and <prefix>/share/tarvelin/data
    (make install puts the package into <prefix>/lib/python3.X/dist-packages)."""
    here = Path(__file__).resolve().parent
    places = [here / "data" / "TARVELIN.101"]
    if len(here.parents) > 3:
        places.append(here.parents[3] / "share" / "tarvelin" / "data" / "TARVELIN.101")
    return [str(p) for p in places]


def _shell(shell_data: Optional[PathLike]) -> Optional[str]:
    return None if shell_data is None else os.fspath(shell_data)


def _warn(lines: Iterable[str], stacklevel: int = 3) -> None:
    for line in lines:
        _warnings.warn(line, TarvelinWarning, stacklevel=stacklevel)


def _columns_frame(columns: List[Tuple[str, object]]) -> "pandas.DataFrame":
    """A table as the core hands it over, (name, column) in the order of
    the CSV header, each a numpy array made for it: the core's doubles (NaN
    where the CSV field is empty), whole numbers, or strings as objects
    (object columns, as read_csv makes them, even when the table has no
    rows). The arrays are the frame's own, so they are not copied."""
    import pandas

    return pandas.DataFrame(dict(columns), columns=[name for name, _column in columns], copy=False)


class Value(NamedTuple):
    """A result: its value and its standard uncertainty (per decay), the
    first-order propagation with the correlated inputs as the CSV's
    uncertainty, and the classic report's closed form."""

    value: float
    uncertainty: float
    uncertainty_classic: float


class Input(NamedTuple):
    """An input: its value and its standard uncertainty as read (or set)."""

    value: float
    uncertainty: float


def result_names() -> List[Tuple[str, str]]:
    """Every result as (name, row of the classic report), in the order of
    the calculation (tarvelin-table --list-quantities)."""
    return [tuple(r) for r in _core.result_names()]


class Inputs(Mapping[str, Input]):
    """The inputs of a nuclide by name, readable and changeable:
    ``inputs[name] = value`` keeps the uncertainty, ``inputs[name] =
    (value, uncertainty)`` sets both. What depends on a changed input is
    calculated again when next asked for."""

    def __init__(self, core: "_core.Nuclide") -> None:
        self._core = core

    def __getitem__(self, name: str) -> Input:
        return Input(*self._core.get_input(name))

    def __setitem__(self, name: str, value: Union[float, Tuple[float, float]]) -> None:
        if isinstance(value, tuple):
            new_value, uncertainty = value
        else:
            new_value, uncertainty = value, self._core.get_input(name)[1]
        self._core.own_inputs()  # the results computed before keep theirs
        self._core.set_input(name, float(new_value), float(uncertainty))

    def __iter__(self) -> Iterator[str]:
        return iter(self._core.input_names())

    def __len__(self) -> int:
        return len(self._core.input_names())

    def __repr__(self) -> str:
        return "Inputs({%s})" % ", ".join("%r: %r" % (k, tuple(v)) for k, v in self.items())


class Nuclide:
    """One nuclide: the nuclide of a nuclide file or one decay data set of
    an ENSDF file, with its inputs (the file's and its element's shell
    data), the warnings its reading gave and how it was made (notes)."""

    def __init__(self, core: "_core.Nuclide") -> None:
        self._core = core

    name = property(lambda self: self._core.name, doc="The nuclide as read (a data set's title).")
    source = property(lambda self: self._core.source, doc="The file it was read from, as named.")
    index = property(lambda self: self._core.index, doc="Its place among the nuclides of the file, from 0.")
    parent = property(lambda self: self._core.parent, doc='The parent, with its level ("Tc-99m").')
    daughter = property(lambda self: self._core.daughter, doc="The daughter, empty where unknown.")
    mode = property(lambda self: self._core.mode, doc='The decay mode ("EC", "EC+B+"), empty where unknown.')
    title = property(lambda self: self._core.title, doc="The data set's title (a nuclide file: its name).")
    Z = property(lambda self: self._core.Z, doc="The daughter's atomic number.")
    relative = property(
        lambda self: self._core.relative, doc="Results in the data set's own relative units (relative=True)."
    )
    warnings = property(lambda self: list(self._core.warnings), doc="The warnings its reading gave.")
    notes = property(lambda self: list(self._core.notes), doc="The rules its inputs were made by.")
    shell_data = property(lambda self: self._core.shell_data, doc="The shell data file of its inputs.")
    line_energies = property(lambda self: self._core.line_energies, doc="The line energies, empty if none.")

    @property
    def inputs(self) -> Inputs:
        """Its inputs by the names of tarvelin-table --budget."""
        return Inputs(self._core)

    @property
    def results(self) -> "Results":
        """compute(self)."""
        return compute(self)

    def copy(self) -> "Nuclide":
        """A copy whose inputs change apart from this one's."""
        return Nuclide(self._core.copy())

    def __repr__(self) -> str:
        return "<tarvelin.Nuclide %r of %s, index %d>" % (self.name, self.source, self.index)


class Results(Mapping[str, Value]):
    """The results of a nuclide as computed from its inputs at the time:
    ``results[name]`` is a Value (value, uncertainty); names as
    result_names(). frame(), budget(), correlations(), monte_carlo(),
    radiations() and energy_balance() give its tables. The uncertainties
    are made when a result is first looked at, each table when it is asked
    for."""

    def __init__(self, core: "_core.Nuclide") -> None:
        self._core = core  # a copy of its own: later changes of the nuclide leave it as it is
        self._values: Optional[dict] = None

    def _known(self) -> dict:
        if self._values is None:
            self._values = {name: Value(v, u, c) for name, v, u, c in self._core.results()}
        return self._values

    def __getitem__(self, name: str) -> Value:
        return self._known()[name]

    def __iter__(self) -> Iterator[str]:
        return iter(_RESULT_NAMES)

    def __len__(self) -> int:
        return len(_RESULT_NAMES)

    def __contains__(self, name: object) -> bool:
        return name in _RESULT_SET

    def __repr__(self) -> str:
        return "<tarvelin.Results of %r: %d results>" % (self._core.name, len(self))

    def _table(self, kind: str, quantities: Optional[Sequence[str]], trials: int = 0, adaptive: bool = False,
               seed: int = _core.default_seed, threads: int = 0) -> "pandas.DataFrame":
        columns, lines = self._core.table(kind, list(quantities or []), trials, adaptive, seed, threads)
        _warn(lines)  # of the table's own making: an open energy balance
        return _columns_frame(columns)

    def frame(self, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
        """The results as tarvelin-table -f csv gives them (the same columns
        and numbers); `quantities` limits the rows as --quantities does."""
        return self._table("results", quantities)

    def budget(self, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
        """The uncertainty budget, as tarvelin-table --budget -f csv."""
        return self._table("budget", quantities)

    def correlations(self, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
        """The first-order correlations of the results (through the budget
        with the correlated inputs), as tarvelin-table --correlations -f
        csv: a row per pair of results, both orders and the diagonal, so
        that frame.pivot(index="quantity_a", columns="quantity_b",
        values="correlation") is the matrix; NaN where either result has
        no uncertainty. `quantities` limits the pairs as --quantities
        does."""
        return self._table("correlations", quantities)

    def monte_carlo(
        self,
        trials: Union[int, str],
        seed: int = _core.default_seed,
        threads: int = 0,
        quantities: Optional[Sequence[str]] = None,
    ) -> "pandas.DataFrame":
        """The Monte Carlo check, as tarvelin-table --mc TRIALS -f csv
        (trials a number of trials or "auto")."""
        adaptive, count = _trials(trials)
        return self._table("monte_carlo", quantities, count, adaptive, seed, threads)

    def radiations(self) -> "pandas.DataFrame":
        """The radiation list (gamma rays, conversion electrons, X-ray lines,
        Auger groups, beta+ and annihilation), as tarvelin-table
        --radiations -f csv."""
        return self._table("radiations", None)

    def energy_balance(self) -> "pandas.DataFrame":
        """The energy balance, keV per decay, as tarvelin-table
        --energy-balance -f csv: a row per term (the energy each type of
        radiation carries, the relaxation and its parts), then sum,
        effective, missing and ratio, each row's note the balance's state
        ("closed", "open", ...). Where no balance can be made (a nuclide
        file, no Q-value, relative intensities) the terms known and a row
        "balance" whose note says why. An open balance is issued as a
        TarvelinWarning, as the program warns of it."""
        return self._table("energy_balance", None)


_RESULT_NAMES = [name for name, _label in _core.result_names()]
_RESULT_SET = frozenset(_RESULT_NAMES)


def _trials(trials: Union[int, str]) -> Tuple[bool, int]:
    if trials == "auto":
        return True, 0
    if isinstance(trials, bool) or not isinstance(trials, int) or trials <= 0:
        raise ValueError("trials: a positive number of trials or 'auto', not %r" % (trials,))
    return False, trials


def read(
    path: PathLike, shell_data: Optional[PathLike] = None, *, ensdf: bool = False, relative: bool = False
) -> List[Nuclide]:
    """The nuclides of a file: the one of a nuclide file, or every decay data
    set of an ENSDF file (those refused named by a warning), with the shell
    data of their elements filled in and computed. `ensdf` reads the file as
    ENSDF whatever its content (--ensdf); `relative` computes data sets of
    relative intensities in their own units instead of refusing them
    (--relative). The readers' warnings are issued as TarvelinWarning.
    Raises Error where the file cannot be read."""
    cores, file_warnings = _core.read(os.fspath(path), _shell(shell_data), _package_data(), ensdf, relative)
    for core in cores:
        _warn(core.warnings)
    _warn(file_warnings)  # refused data sets and the count beyond the cap
    return [Nuclide(core) for core in cores]


def compute(nuclide: Nuclide, shell_data: Optional[PathLike] = None) -> Results:
    """The results of the nuclide's inputs as they are now. With
    `shell_data`, those of its element in that file (found as the programs
    find a file given with -s) take the place of the shell-data inputs it
    has (changed or not)."""
    if shell_data is None:
        return Results(_core.compute(nuclide._core))
    core = _core.with_shell_data(nuclide._core, _shell(shell_data), _package_data())
    _warn(core.warnings[len(nuclide._core.warnings):])
    return Results(core)


def budget(nuclide: Nuclide, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
    """compute(nuclide).budget(): the uncertainty budget as a DataFrame."""
    return compute(nuclide).budget(quantities)


def monte_carlo(
    nuclide: Nuclide,
    trials: Union[int, str],
    seed: int = _core.default_seed,
    threads: int = 0,
    quantities: Optional[Sequence[str]] = None,
) -> "pandas.DataFrame":
    """compute(nuclide).monte_carlo(...): the Monte Carlo check as a DataFrame."""
    return compute(nuclide).monte_carlo(trials, seed, threads, quantities)


# The tables that take the results table's place, by their keyword of
# table() (and method of Results), with tarvelin-table's option for each;
# the compiled part has one entry for each of them and for the results.
_TABLE_OPTIONS = {  # in the order the program names two of them given together
    "energy_balance": "--energy-balance",
    "correlations": "--correlations",
    "radiations": "--radiations",
    "budget": "--budget",
    "monte_carlo": "--mc",
}


def radiations(nuclide: Nuclide) -> "pandas.DataFrame":
    """compute(nuclide).radiations(): the radiation list as a DataFrame."""
    return compute(nuclide).radiations()


def correlations(nuclide: Nuclide, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
    """compute(nuclide).correlations(): the results' correlations as a DataFrame."""
    return compute(nuclide).correlations(quantities)


def energy_balance(nuclide: Nuclide) -> "pandas.DataFrame":
    """compute(nuclide).energy_balance(): the energy balance as a DataFrame."""
    return compute(nuclide).energy_balance()


def table(
    paths: Union[PathLike, Iterable[PathLike]],
    *,
    budget: bool = False,
    correlations: bool = False,
    monte_carlo: Optional[Union[int, str]] = None,
    radiations: bool = False,
    energy_balance: bool = False,
    seed: int = _core.default_seed,
    threads: int = 0,
    quantities: Optional[Sequence[str]] = None,
    shell_data: Optional[PathLike] = None,
    ensdf: bool = False,
    relative: bool = False,
    errors: str = "raise",
) -> "pandas.DataFrame":
    """One DataFrame for a batch of files, as `tarvelin-table -f csv`
    writes it: the results (columns file, index, quantity, parent, ...),
    with budget=True the budget (--budget), with correlations=True the
    results' correlations (--correlations), with monte_carlo=N or "auto"
    the Monte Carlo check (--mc), with radiations=True the radiation list
    (--radiations), with energy_balance=True the energy balance
    (--energy-balance); one of the five at most. An open energy balance is
    issued as a TarvelinWarning. The options are the program's: seed,
    threads, quantities (--quantities), shell_data (-s), ensdf, relative.
    A file that gives no nuclide raises Error (errors="raise") or is named
    by a warning and passed over (errors="warn"); either way after the
    whole batch was read, as the program does."""
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    names = [os.fspath(p) for p in paths]
    if errors not in ("raise", "warn"):
        raise ValueError("errors: 'raise' or 'warn', not %r" % (errors,))
    given = {
        "budget": budget,
        "correlations": correlations,
        "monte_carlo": monte_carlo is not None,
        "radiations": radiations,
        "energy_balance": energy_balance,
    }
    asked = [kind for kind in _TABLE_OPTIONS if given[kind]]
    if len(asked) > 1:
        raise Error("%s each make a CSV table of their own; give one of them"
                    % " and ".join(_TABLE_OPTIONS[kind] for kind in asked[:2]))
    kind = asked[0] if asked else "results"
    adaptive, trials = _trials(monte_carlo) if kind == "monte_carlo" else (False, 0)
    columns, lines, failures, _notes = _core.table(
        names, _shell(shell_data), _package_data(), kind, list(quantities or []), ensdf, relative,
        trials, adaptive, seed, threads,
    )
    _warn(lines)
    if failures:
        if errors == "raise":
            raise Error("\n".join(message for _file, message in failures))
        _warn(message for _file, message in failures)
    return _columns_frame(columns)
