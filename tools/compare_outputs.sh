#!/bin/bash
# Runs two builds of the programs over the same inputs and says where their
# outputs differ: the classic program's standard output, standard error,
# result file and exit status, and tarvelin-table's standard output and exit
# status in each format, also with the budget and the Monte Carlo sections.
# The classic report's date line is masked (it changes from run to run);
# nothing else is.
#
#   tools/compare_outputs.sh OLD NEW [ENSDF_DIR]
#
# OLD and NEW are directories holding tarvelin, v3.04/tarvelin and
# tarvelin-table (a build directory, or a copy of older binaries). The
# inputs are the shipped ones: data/*.dat, data/ensdf/*.ens and
# tests/fixtures/* (a shell data fixture read as TARVELIN.101); with
# ENSDF_DIR, tarvelin-table also reads every file in it. Ends 0 when every
# run gave the same bytes, 1 otherwise; the last line counts the runs.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 OLD_BINARIES_DIR NEW_BINARIES_DIR [ENSDF_DIR]" >&2
  exit 2
fi
old=$(cd "$1" && pwd) || exit 2
new=$(cd "$2" && pwd) || exit 2
ensdf=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
for b in tarvelin v3.04/tarvelin tarvelin-table; do
  for d in "$old" "$new"; do
    [ -x "$d/$b" ] || { echo "$0: $d/$b is missing" >&2; exit 2; }
  done
done
if [ -n "$ensdf" ] && [ ! -d "$ensdf" ]; then
  echo "$0: $ensdf is no directory" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0
differ=0

# The classic report's date of calculation, whatever it is.
mask() { sed -E 's/^(Date of calculation \.+: ).*/\1dd.mm.yyyy hh:mm/' "$@"; }

# Everything a run left: its streams, its status and the files of its
# directory other than those laid there before (the inputs).
record() {  # record DIR OUT
  local dir=$1 out=$2 f
  {
    echo "== status $(cat "$dir/.status")"
    echo "== stdout"; mask "$dir/.stdout"
    if [ "$WITH_STDERR" = 1 ]; then echo "== stderr"; mask "$dir/.stderr"; fi
    for f in $(cd "$dir" && ls -A | sort); do
      case $f in .stdout|.stderr|.status|.inputs) continue ;; esac
      grep -qxF "$f" "$dir/.inputs" && continue
      echo "== file $f"
      if [ -f "$dir/$f" ]; then mask "$dir/$f"; else echo "(not a regular file)"; fi
    done
  } > "$out"
}

# One run in a fresh directory for each build: compare RUN_NAME SETUP PROGRAM ARGS...
# SETUP is a function that fills the directory given to it.
compare() {
  local name=$1 setup=$2 program=$3
  shift 3
  local side
  for side in old new; do
    local bin dir=$work/$side
    [ $side = old ] && bin=$old || bin=$new
    rm -rf "$dir" && mkdir "$dir"
    $setup "$dir"
    (cd "$dir" && ls -A) > "$dir/.inputs"
    (cd "$dir" && "$bin/$program" "$@" > .stdout 2> .stderr < /dev/null; echo $? > .status)
    record "$dir" "$work/$side.txt"
  done
  runs=$((runs + 1))
  if ! cmp -s "$work/old.txt" "$work/new.txt"; then
    differ=$((differ + 1))
    echo "DIFFERS: $program $* ($name)"
    diff "$work/old.txt" "$work/new.txt" | head -20
  fi
}

# What the runs read: the shipped shell data and line energies, and one
# input file under its own name (INPUT) or a shell data fixture (SHELL).
INPUT=
SHELL_FIXTURE=
WITH_STDERR=1  # tarvelin-table's standard error (its warnings) is not compared
lay() {
  cp "$root/data/TARVELIN.LIN" "$1/"
  if [ -n "$SHELL_FIXTURE" ]; then cp "$SHELL_FIXTURE" "$1/TARVELIN.101"
  else cp "$root/data/TARVELIN.101" "$1/"; fi
  [ -n "$INPUT" ] && cp "$INPUT" "$1/"
  return 0
}
lay_tables() {  # only the input: tarvelin-table is given the shell data by -s
  [ -n "$INPUT" ] && cp "$INPUT" "$1/"
  return 0
}

inputs=("$root"/data/*.dat "$root"/data/ensdf/*.ens)
for f in "$root"/tests/fixtures/*; do
  case $f in *.101) ;; *) inputs+=("$f") ;; esac
done

# The classic program: help, each input alone and with a result file, in
# both releases; each shell data fixture with two nuclides.
INPUT=; compare help lay tarvelin
INPUT=; compare help lay v3.04/tarvelin
for f in "${inputs[@]}"; do
  INPUT=$f
  n=$(basename "$f")
  for p in tarvelin v3.04/tarvelin; do
    compare classic lay $p "$n"
    compare classic lay $p "$n" result.txt
  done
done
for s in "$root"/tests/fixtures/*.101; do
  SHELL_FIXTURE=$s
  for f in "$root/data/Fe-55.dat" "$root/tests/fixtures/report-worked.dat"; do
    INPUT=$f
    compare "shell $(basename "$s")" lay tarvelin "$(basename "$f")"
  done
done
SHELL_FIXTURE=

# tarvelin-table: each input in each format, the shipped examples as one
# batch, each shell data fixture.
WITH_STDERR=0
for f in "${inputs[@]}"; do
  INPUT=$f
  for fmt in text csv json; do
    compare table lay_tables tarvelin-table -s "$root/data/TARVELIN.101" -f $fmt "$(basename "$f")"
  done
done
INPUT=
for fmt in text csv json; do
  compare batch lay_tables tarvelin-table -s "$root/data/TARVELIN.101" -f $fmt "$root"/data/*.dat
done
# The uncertainty sections: the budget and a Monte Carlo check of a fixed
# seed, in each format, for each shipped example.
for f in "$root"/data/*.dat "$root"/data/ensdf/*.ens; do
  INPUT=$f
  for fmt in text csv json; do
    compare budget lay_tables tarvelin-table -s "$root/data/TARVELIN.101" -f $fmt --budget \
      "$(basename "$f")"
    compare mc lay_tables tarvelin-table -s "$root/data/TARVELIN.101" -f $fmt --mc 2000 --seed 1 \
      "$(basename "$f")"
  done
done
INPUT=
for s in "$root"/tests/fixtures/*.101; do
  compare shell lay_tables tarvelin-table -s "$s" -f csv "$root/data/Fe-55.dat"
done

# The whole ENSDF directory, one file at a time: standard output and status
# only (standard error carries the warnings, which are not this comparison's).
if [ -n "$ensdf" ]; then
  compare_table_stdout() {
    local side out=()
    for side in old new; do
      local bin
      [ $side = old ] && bin=$old || bin=$new
      "$bin/tarvelin-table" "$@" > "$work/$side.txt" 2> /dev/null < /dev/null
      echo "== status $?" >> "$work/$side.txt"
    done
    runs=$((runs + 1))
    if ! cmp -s "$work/old.txt" "$work/new.txt"; then
      differ=$((differ + 1))
      echo "DIFFERS: tarvelin-table $*"
      diff "$work/old.txt" "$work/new.txt" | head -20
    fi
  }
  for f in "$ensdf"/*; do
    [ -f "$f" ] || continue
    for fmt in text csv json; do
      compare_table_stdout -s "$root/data/TARVELIN.101" -f $fmt "$f"
    done
  done
fi

echo "compared $runs runs, $differ differ"
[ $differ -eq 0 ]
