# The Python package against the programs: the same numbers to the last
# bit, inputs that change results as the budget says, errors as exceptions,
# warnings as Python warnings, and a batch.
import io
import math
import os
import shutil
import sys
import threading
import warnings

import pandas
import pytest
from pandas.testing import assert_frame_equal

import tarvelin
from conftest import ENSDF, EXAMPLES, FIXTURES, csv_rows, run_table

ALL_INPUTS = EXAMPLES + ENSDF
RATIOS = {"x", "y", "r", "u", "v"}  # the K-shell ratios the results divide by


def cli_frame(text):
    """The program's CSV as a frame: numbers to the double (round trip),
    empty text fields as empty strings, empty number fields as NaN."""
    frame = pandas.read_csv(io.StringIO(text), float_precision="round_trip", keep_default_na=False)
    for column in frame.columns:
        if frame[column].dtype == object and column not in tarvelin._TEXT_COLUMNS:
            frame[column] = frame[column].map(lambda s: float(s) if s != "" else math.nan)
    return frame


def test_inputs_are_shipped():
    assert len(EXAMPLES) >= 7 and len(ENSDF) >= 2


@pytest.mark.parametrize("path", ALL_INPUTS, ids=os.path.basename)
def test_results_equal_the_programs_csv_bit_for_bit(path):
    text, _ = run_table(path)
    rows = csv_rows(text)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        nuclides = tarvelin.read(path)
        frame = tarvelin.table([path])
    assert_frame_equal(frame, cli_frame(text), check_exact=True)
    # compute() gives the doubles themselves, not through a CSV text.
    seen = 0
    for n in nuclides:
        results = tarvelin.compute(n)
        mine = [r for r in rows if int(r["index"]) == n.index]
        assert [r["quantity"] for r in mine] == list(results)
        for r in mine:
            value = results[r["quantity"]]
            assert (value.value, value.uncertainty, value.uncertainty_classic) == (
                float(r["value"]), float(r["uncertainty"]), float(r["uncertainty_classic"]))
            seen += 1
        assert_frame_equal(results.frame(), cli_frame(text).query("index == @n.index").reset_index(drop=True),
                           check_exact=True)
    assert seen == len(rows) > 0


def test_budget_and_monte_carlo_tables_equal_the_programs():
    paths = [EXAMPLES[0], ENSDF[0]]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        assert_frame_equal(tarvelin.table(paths, budget=True), cli_frame(run_table("--budget", *paths)[0]),
                           check_exact=True)
        mc = tarvelin.table(paths, monte_carlo=1000, seed=7, threads=2)
        assert_frame_equal(mc, cli_frame(run_table("--mc", "1000", "--seed", "7", *paths)[0]), check_exact=True)
        n = tarvelin.read(paths[0])[0]
        assert_frame_equal(tarvelin.budget(n), cli_frame(run_table("--budget", paths[0])[0]), check_exact=True)
        quantities = ["pKAlpha1", "NK"]
        assert_frame_equal(tarvelin.table(paths, quantities=quantities),
                           cli_frame(run_table("--quantities", ",".join(quantities), *paths)[0]), check_exact=True)


@pytest.mark.parametrize("path", [p for p in EXAMPLES if os.path.basename(p) in ("Fe-55.dat", "I-125.dat")]
                         + ENSDF[:1], ids=os.path.basename)
def test_a_changed_input_changes_results_as_the_budget_sensitivity_says(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        n = tarvelin.read(path)[0]
    budget = tarvelin.budget(n)
    expected = {(row.quantity, row.input): row.sensitivity for row in budget.itertuples()}
    checked = 0
    for name, (x, u) in list(n.inputs.items()):
        if u == 0:
            continue
        h = abs(u) / 1024
        n.inputs[name] = x + h
        up = tarvelin.compute(n)
        n.inputs[name] = x - h
        down = tarvelin.compute(n)
        n.inputs[name] = x
        tolerance = 1e-6 if name in RATIOS else 1e-9
        for quantity in up:
            c = expected.get((quantity, name))
            if c is None:
                continue
            step = (x + h) - (x - h)
            numeric = (up[quantity].value - down[quantity].value) / step
            # The difference itself rounds: by about one unit in the last place
            # of the results over the step, which outweighs 1e-9 of c where the
            # step is tiny beside them (an ENSDF branch of 1e-9 per decay).
            rounding = 4 * sys.float_info.epsilon * max(abs(up[quantity].value), abs(down[quantity].value)) / step
            assert numeric == pytest.approx(c, rel=tolerance, abs=max(rounding, 1e-300)), (quantity, name)
            checked += 1
    assert checked > 50
    # Every input back as read: the results are the program's again.
    assert tarvelin.compute(n).frame()["value"].tolist() == tarvelin.table([path])["value"].tolist()[:52]


def test_inputs_are_changed_on_their_nuclide_alone():
    n = tarvelin.read(EXAMPLES[0])[0]
    before = tarvelin.compute(n)
    twin = n.copy()
    name = "pK[0]"
    value, uncertainty = n.inputs[name]
    n.inputs[name] = value * 0.9
    assert n.inputs[name] == (value * 0.9, uncertainty)
    n.inputs["OmegaK"] = (0.5, 0.01)
    assert n.inputs["OmegaK"] == (0.5, 0.01)
    after = tarvelin.compute(n)
    assert after["pKAlpha1"].value != before["pKAlpha1"].value
    assert before["pKAlpha1"] == tarvelin.compute(twin)["pKAlpha1"]  # the copy and the earlier results kept
    assert after["NK"].value < before["NK"].value  # fewer K captures, fewer K vacancies


def test_shell_data_given_replaces_the_shell_inputs(tmp_path):
    n = tarvelin.read(EXAMPLES[0])[0]
    n.inputs["OmegaK"] = (0.5, 0.01)
    copy = tmp_path / "other.101"
    shutil.copy(os.environ["TARVELIN_SHELL_DATA"], copy)
    again = tarvelin.compute(n, shell_data=copy)
    assert again._core.shell_data == str(copy)
    assert again["pKAlpha1"] == tarvelin.compute(tarvelin.read(EXAMPLES[0])[0])["pKAlpha1"]


def test_errors_raise_with_the_programs_messages(tmp_path):
    cases = [
        (lambda: tarvelin.read(tmp_path / "missing.dat"), tarvelin.Error,
         "cannot read %s: No such file or directory" % (tmp_path / "missing.dat")),
        (lambda: tarvelin.read(tmp_path), tarvelin.Error, "cannot read %s: Is a directory" % tmp_path),
        (lambda: tarvelin.read(EXAMPLES[0], shell_data=tmp_path / "none.101"), tarvelin.Error,
         "shell data not found"),
        (lambda: tarvelin.table([EXAMPLES[0]], quantities=["pKAlpha9"]), tarvelin.Error, "no result named pKAlpha9"),
        (lambda: tarvelin.table([EXAMPLES[0]], budget=True, monte_carlo=100), tarvelin.Error,
         "--budget and --mc each make a CSV table of their own"),
        (lambda: tarvelin.table([EXAMPLES[0]], monte_carlo=10), ValueError, "not between 100"),
        (lambda: tarvelin.read(EXAMPLES[0])[0].inputs["pK[99]"], KeyError, "no input pK[99]"),
    ]
    for call, kind, message in cases:
        with pytest.raises(kind) as raised:
            call()
        assert message in str(raised.value)
    # A batch with a file missing: an error naming it, or with errors="warn"
    # a warning and the other files' rows.
    paths = [EXAMPLES[0], str(tmp_path / "missing.dat")]
    with pytest.raises(tarvelin.Error, match="missing.dat: No such file"):
        tarvelin.table(paths)
    with pytest.warns(tarvelin.TarvelinWarning, match="missing.dat: No such file"):
        frame = tarvelin.table(paths, errors="warn")
    assert set(frame["file"]) == {EXAMPLES[0]}
    # No file read: the columns of the program's header, no rows, the text
    # columns still texts and the numbers numbers.
    with pytest.warns(tarvelin.TarvelinWarning):
        empty = tarvelin.table(paths[1:], errors="warn")
    header = run_table(EXAMPLES[0])[0].split("\n", 1)[0].split(",")
    assert list(empty.columns) == header and len(empty) == 0
    assert all((empty[c].dtype == object) == (c in tarvelin._TEXT_COLUMNS) for c in header)


def test_warnings_are_python_warnings_with_the_programs_lines():
    path = os.path.join(FIXTURES, "warn_bad_numbers.dat")
    _, stderr = run_table(path)
    expected = [line for line in stderr.splitlines() if line.startswith("Warning:")]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        n = tarvelin.read(path)[0]
    assert [str(w.message) for w in caught if w.category is tarvelin.TarvelinWarning] == expected
    assert n.warnings == expected and expected


def test_a_batch_of_100_files(tmp_path):
    sources = ALL_INPUTS
    paths = []
    for i in range(100):
        source = sources[i % len(sources)]
        path = tmp_path / ("%03d-%s" % (i, os.path.basename(source)))
        shutil.copy(source, path)
        paths.append(str(path))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        frame = tarvelin.table(paths)
    assert_frame_equal(frame, cli_frame(run_table(*paths)[0]), check_exact=True)
    assert list(dict.fromkeys(frame["file"])) == paths


def test_calls_from_threads_take_turns():
    n = tarvelin.read(ENSDF[0])[0]
    expected = tarvelin.compute(n)["pKAlpha1"]
    got = []

    def work():
        for _ in range(20):
            got.append(tarvelin.compute(tarvelin.read(ENSDF[0])[0])["pKAlpha1"])

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == [expected] * 80


def test_help_names_the_functions():
    text = tarvelin.__doc__
    for word in ("read", "compute", "table", "inputs", "TARVELIN_SHELL_DATA", "Error"):
        assert word in text
    assert all(getattr(tarvelin, name).__doc__ for name in tarvelin.__all__)
    assert [name for name, _ in tarvelin.result_names()] == list(tarvelin.compute(tarvelin.read(EXAMPLES[0])[0]))
    assert not math.isnan(tarvelin.compute(tarvelin.read(EXAMPLES[0])[0])["NK"].value)
