# The package under test is the build's (PYTHONPATH=<build>/python, set by
# ctest), compared with the build's tarvelin-table; both find the shell data
# through TARVELIN_SHELL_DATA, each from an empty working directory.
import csv
import glob
import io
import os
import subprocess

import pandas
import pytest

DATA = os.environ.get("TARVELIN_DATA_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "data"))
TABLE = os.environ.get("TARVELIN_TABLE_BIN", "tarvelin-table")
EXAMPLES = sorted(glob.glob(os.path.join(DATA, "*.dat")))
ENSDF = sorted(glob.glob(os.path.join(DATA, "ensdf", "*.ens")))
FIXTURES = os.path.join(os.path.dirname(__file__), "..", "fixtures")


def run_table(*args):
    """tarvelin-table's standard output (CSV text) for the arguments."""
    done = subprocess.run([TABLE, "-f", "csv", *args], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout, done.stderr


def csv_rows(text):
    return list(csv.DictReader(io.StringIO(text)))


# The text columns of the program's tables: an empty field there is an
# empty string (a daughter not known), in every other column a missing
# number (NaN).
TEXT_COLUMNS = frozenset(
    "file quantity parent daughter mode title unit shell_data line_energies nuclide input type label term note quantity_a quantity_b group".split()
)


def cli_frame(text):
    """The program's CSV as pandas reads it: every number to the double it
    was written from (round trip), empty text fields as empty strings,
    empty number fields as NaN; the dtypes are read_csv's own."""
    header = text.split("\n", 1)[0].split(",")
    missing = {column: [""] for column in header if column not in TEXT_COLUMNS}
    return pandas.read_csv(io.StringIO(text), float_precision="round_trip", keep_default_na=False,
                           na_values=missing)


@pytest.fixture(autouse=True)
def empty_working_directory(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)


def pytest_configure(config):
    # The shipped inputs warn by design; the warnings test records its own.
    config.addinivalue_line("filterwarnings", "ignore::tarvelin.TarvelinWarning")
