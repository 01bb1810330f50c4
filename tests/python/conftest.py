# The package under test is the build's (PYTHONPATH=<build>/python, set by
# ctest), compared with the build's tarvelin-table; both find the shell data
# through TARVELIN_SHELL_DATA, each from an empty working directory.
import csv
import glob
import io
import os
import subprocess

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


@pytest.fixture(autouse=True)
def empty_working_directory(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)


def pytest_configure(config):
    # The shipped inputs warn by design; the warnings test records its own.
    config.addinivalue_line("filterwarnings", "ignore::tarvelin.TarvelinWarning")
