# The Python package against the programs: the same numbers to the last
# bit in every table, inputs that change results as the budget says,
# errors as exceptions, warnings as Python warnings, and a batch.
import math
import os
import shutil
import subprocess
import sys
import threading
import warnings

import pandas
import pytest
from pandas.testing import assert_frame_equal

import tarvelin
from conftest import ENSDF, EXAMPLES, FIXTURES, TABLE, TEXT_COLUMNS, cli_frame, csv_rows, run_table

ALL_INPUTS = EXAMPLES + ENSDF
RATIOS = {"x", "y", "r", "u", "v"}  # the K-shell ratios the results divide by


def assert_same_frame(mine, program):
    assert_frame_equal(mine, program, check_exact=True)  # says where they differ
    assert mine.equals(program)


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
    assert_same_frame(frame, cli_frame(text))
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
        assert_same_frame(results.frame(), cli_frame(text).query("index == @n.index").reset_index(drop=True))
    assert seen == len(rows) > 0


# Each table of the package beside the program's CSV of it: the options,
# the keywords of table(), and the table of one computed nuclide.
TABLES = [
    ("budget", ["--budget"], {"budget": True}, lambda r: r.budget()),
    ("correlations", ["--correlations"], {"correlations": True}, lambda r: r.correlations()),
    ("monte_carlo", ["--mc", "1000", "--seed", "7"], {"monte_carlo": 1000, "seed": 7, "threads": 2},
     lambda r: r.monte_carlo(1000, seed=7)),
    ("radiations", ["--radiations"], {"radiations": True}, lambda r: r.radiations()),
    ("energy_balance", ["--energy-balance"], {"energy_balance": True}, lambda r: r.energy_balance()),
]


@pytest.mark.parametrize("path", ALL_INPUTS, ids=os.path.basename)
@pytest.mark.parametrize("kind, options, keywords, of_results", TABLES, ids=[t[0] for t in TABLES])
def test_tables_equal_the_programs_csv(path, kind, options, keywords, of_results):
    program = cli_frame(run_table(*options, path)[0])
    assert len(program) > 0
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        assert_same_frame(tarvelin.table([path], **keywords), program)
        nuclides = tarvelin.read(path)
    # The rows of the file are those of its nuclides, one after the other.
    one_by_one = pandas.concat([of_results(tarvelin.compute(n)) for n in nuclides], ignore_index=True)
    assert_same_frame(one_by_one, program)


def test_every_table_of_the_compiled_part_is_offered():
    kinds = set(tarvelin._core.table_names())
    assert kinds == {"results", *tarvelin._TABLE_OPTIONS}
    assert all(callable(getattr(tarvelin.Results, kind, None)) for kind in tarvelin._TABLE_OPTIONS)
    assert {kind for kind, *_rest in TABLES} == set(tarvelin._TABLE_OPTIONS)  # each one tested above


def test_tables_keep_the_programs_options():
    paths = [EXAMPLES[0], ENSDF[0]]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        quantities = ["pKAlpha1", "NK"]
        for keywords, options in (({}, []), ({"budget": True}, ["--budget"]),
                                  ({"correlations": True}, ["--correlations"])):
            assert_same_frame(tarvelin.table(paths, quantities=quantities, **keywords),
                              cli_frame(run_table("--quantities", ",".join(quantities), *options, *paths)[0]))
        n = tarvelin.read(paths[0])[0]
        assert_same_frame(tarvelin.compute(n).frame(quantities),
                          cli_frame(run_table("--quantities", ",".join(quantities), paths[0])[0]))
        assert_same_frame(tarvelin.compute(n).correlations(quantities),
                          cli_frame(run_table("--quantities", ",".join(quantities), "--correlations", paths[0])[0]))
        # A changed input: the tables of the computed nuclide follow it.
        n.inputs["OmegaK"] = (0.5, 0.01)
        changed = tarvelin.compute(n)
        frame = changed.frame()
        assert frame.set_index("quantity")["value"].to_dict() == {q: changed[q].value for q in changed}
        assert not frame["value"].equals(tarvelin.table([paths[0]])["value"])
        assert tarvelin.radiations(n)["intensity"].tolist() != tarvelin.table([paths[0]], radiations=True)[
            "intensity"].tolist()
        assert set(tarvelin.budget(n)["nuclide"]) == {n.name}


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
    # Computed again with nothing changed: the same results; a change after
    # them leaves them as they were, its own results follow it.
    assert tarvelin.compute(n)._core is after._core
    again = tarvelin.compute(n).frame()
    n.inputs["OmegaK"] = (0.6, 0.01)
    assert tarvelin.compute(n)["NK"] == after["NK"]  # OmegaK does not move the vacancies
    assert tarvelin.compute(n)["pKAlpha1"].value > after["pKAlpha1"].value
    assert_same_frame(after.frame(), again)
    n.inputs[name] = value
    n.inputs["OmegaK"] = before._core.get_input("OmegaK")
    assert_same_frame(tarvelin.compute(n).frame(), before.frame())


def test_an_ensdf_data_sets_inputs_are_those_its_data_give():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        n = [m for m in tarvelin.read(ENSDF[0]) if m.parent == "Fe-55"][0]
    names = list(n.inputs.keys())
    assert "T[0]" in names and "CK[0]" in names and "pEC[0]" not in names and "pK[0]" not in names
    before = tarvelin.compute(n)
    value, uncertainty = n.inputs["T[0]"]
    # The feeding T moves pEC by its partial: a feeding 10 % larger, 10 % more K
    # vacancies, but for the few of the weak gamma's conversion.
    n.inputs["T[0]"] = (value * 1.1, uncertainty * 2)
    assert n.inputs["T[0]"] == (value * 1.1, uncertainty * 2)
    assert tarvelin.compute(n)["NK"].value == pytest.approx(1.1 * before["NK"].value, rel=1e-6)
    n.inputs["T[0]"] = (value, uncertainty)
    assert tarvelin.compute(n)["NK"] == before["NK"]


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
    assert all((empty[c].dtype == object) == (c in TEXT_COLUMNS) for c in header)


# Tables asked for together: the program's usage message, which names the
# first two in its own order.
TOGETHER = [
    (["--budget", "--mc", "100"], {"budget": True, "monte_carlo": 100}),
    (["--radiations", "--mc", "100"], {"radiations": True, "monte_carlo": 100}),
    (["--radiations", "--energy-balance"], {"radiations": True, "energy_balance": True}),
    (["--budget", "--correlations", "--mc", "100"], {"budget": True, "correlations": True, "monte_carlo": 100}),
]


@pytest.mark.parametrize("options, keywords", TOGETHER, ids=lambda v: " ".join(v) if isinstance(v, list) else None)
def test_tables_asked_together_raise_the_programs_message(options, keywords):
    done = subprocess.run([TABLE, "-f", "csv", *options, EXAMPLES[0]], capture_output=True, text=True)
    assert done.returncode == 2 and "each make a CSV table of their own" in done.stderr
    message = done.stderr.splitlines()[0].split(": ", 1)[1]
    with pytest.raises(tarvelin.Error) as raised:
        tarvelin.table([EXAMPLES[0]], **keywords)
    assert str(raised.value) == message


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


# The energy balance beyond the shipped inputs: beta+ with annihilation, a
# data set of relative intensities computed in its own units (no balance),
# and a balance that does not close, which the program warns of.
BALANCE_CASES = [
    ("ensdf_betaplus_22na.ens", {}),
    ("ensdf_relative_158yb.ens", {"relative": True}),
    ("ensdf_open_balance_180hg.ens", {}),
]


@pytest.mark.parametrize("name, keywords", BALANCE_CASES, ids=[c[0] for c in BALANCE_CASES])
def test_the_energy_balance_and_its_warnings_are_the_programs(name, keywords):
    path = os.path.join(FIXTURES, name)
    options = ["--relative"] if keywords.get("relative") else []
    text, stderr = run_table("--energy-balance", *options, path)
    expected = [line for line in stderr.splitlines() if line.startswith("Warning:")]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = tarvelin.table([path], energy_balance=True, **keywords)
    assert [str(w.message) for w in caught if w.category is tarvelin.TarvelinWarning] == expected
    assert_same_frame(frame, cli_frame(text))
    # The results of one nuclide warn of their own open balance, and only
    # the balance does: the radiations of the same nuclide do not.
    opened = [line for line in expected if "energy balance open" in line]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvelin.TarvelinWarning)
        results = tarvelin.compute(tarvelin.read(path, **keywords)[0])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert_same_frame(results.energy_balance(), cli_frame(text))
        results.radiations()
    assert [str(w.message) for w in caught] == opened
    assert (set(frame["note"]) == {"open"}) == bool(opened)
