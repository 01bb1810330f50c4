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
    tarvelin.budget(n), tarvelin.monte_carlo(n, 10**5)

Atomic data
    The shell data TARVELIN.101 are found as the programs find them: the file
    given (shell_data=), else TARVELIN.101 in the working directory, else the
    file named by TARVELIN_SHELL_DATA, else the installed copy (the package's
    own, or <prefix>/share/tarvelin/data of `make install`). The line
    energies TARVELIN.LIN are taken from beside them.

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

import io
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
    "monte_carlo",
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


# The text columns of the tables: an empty field there is an empty string
# (a daughter not known), in every other column a missing number (NaN).
_TEXT_COLUMNS = frozenset(
    "file quantity parent daughter mode title unit shell_data line_energies nuclide input".split()
)


def _frame(text: str) -> "pandas.DataFrame":
    """A CSV text of the table library as a DataFrame: every number parsed
    to the double it was written from (round trip), empty fields of the
    text columns as empty strings, of the number columns as NaN."""
    import pandas

    header = text.split("\n", 1)[0].split(",")
    missing = {column: [""] for column in header if column not in _TEXT_COLUMNS}
    return pandas.read_csv(
        io.StringIO(text), float_precision="round_trip", keep_default_na=False, na_values=missing
    )


def _columns_frame(columns: List[Tuple[str, object]]) -> "pandas.DataFrame":
    """The results table as the core hands it over, (name, column) in the
    order of the CSV header, as a DataFrame: the numbers as numpy arrays of
    the core's doubles (NaN where the CSV field is empty), the texts as
    lists of strings (object columns, as read_csv makes them, even when
    the table has no rows)."""
    import numpy
    import pandas

    return pandas.DataFrame(
        {name: numpy.array(column, dtype=object) if isinstance(column, list) else column for name, column in columns},
        columns=[name for name, _column in columns],
    )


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
    result_names(). frame(), budget() and monte_carlo() give its tables."""

    def __init__(self, core: "_core.Nuclide") -> None:
        self._core = core  # a copy of its own: later changes of the nuclide leave it as it is
        self._values = {name: Value(v, u, c) for name, v, u, c in core.results()}

    def __getitem__(self, name: str) -> Value:
        return self._values[name]

    def __iter__(self) -> Iterator[str]:
        return iter(self._values)

    def __len__(self) -> int:
        return len(self._values)

    def __repr__(self) -> str:
        return "<tarvelin.Results of %r: %d results>" % (self._core.name, len(self._values))

    def frame(self, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
        """The results as tarvelin-table -f csv gives them (the same columns
        and numbers); `quantities` limits the rows as --quantities does."""
        return _frame(self._core.csv("results", list(quantities or []), 0, False, 1, 0))

    def budget(self, quantities: Optional[Sequence[str]] = None) -> "pandas.DataFrame":
        """The uncertainty budget, as tarvelin-table --budget -f csv."""
        return _frame(self._core.csv("budget", list(quantities or []), 0, False, 1, 0))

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
        return _frame(self._core.csv("monte_carlo", list(quantities or []), count, adaptive, seed, threads))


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
        return Results(nuclide._core.copy())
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


def table(
    paths: Union[PathLike, Iterable[PathLike]],
    *,
    budget: bool = False,
    monte_carlo: Optional[Union[int, str]] = None,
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
    with budget=True the budget (--budget), with monte_carlo=N or "auto"
    the Monte Carlo check (--mc). The options are the program's: seed,
    threads, quantities (--quantities), shell_data (-s), ensdf, relative.
    A file that gives no nuclide raises Error (errors="raise") or is named
    by a warning and passed over (errors="warn"); either way after the
    whole batch was read, as the program does."""
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    names = [os.fspath(p) for p in paths]
    if errors not in ("raise", "warn"):
        raise ValueError("errors: 'raise' or 'warn', not %r" % (errors,))
    if budget and monte_carlo is not None:
        raise Error("--budget and --mc each make a CSV table of their own; give one of them")
    kind, adaptive, trials = "results", False, 0
    if budget:
        kind = "budget"
    elif monte_carlo is not None:
        kind = "monte_carlo"
        adaptive, trials = _trials(monte_carlo)
    columns, lines, failures, _notes = _core.table_csv(
        names, _shell(shell_data), _package_data(), kind, list(quantities or []), ensdf, relative,
        trials, adaptive, seed, threads,
    )
    _warn(lines)
    if failures:
        if errors == "raise":
            raise Error("\n".join(message for _file, message in failures))
        _warn(message for _file, message in failures)
    # The results come as columns; the budget and the Monte Carlo check as
    # the CSV writer's text.
    return _frame(columns) if isinstance(columns, str) else _columns_frame(columns)
