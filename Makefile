# Thin wrapper around CMake. `make` builds both releases and the tests,
# `make run` builds only the program and runs the main job on the shipped
# example, `make test` runs every test in a normal and in a sanitizer build.
MAKEFLAGS += --no-print-directory
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
CMAKE_FLAGS ?=
BUILD   := build
ASAN    := build-asan

.PHONY: all build run run-table test test-release test-asan compare ensdf-table eav-check energy-balance uncertainty-table bench fuzz format-check lint coverage install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARVELIN_WERROR=ON $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the program it runs: the tests take minutes to build, the program seconds.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target tarvelin -j $(JOBS)
	cd data && ../$(BUILD)/tarvelin Fe-55.dat; echo

# The second program on every shipped example, built alone as well.
run-table: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target tarvelin-table -j $(JOBS)
	cd data && ../$(BUILD)/tarvelin-table *.dat

test: test-release test-asan

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@# pytest's own summary (ctest keeps a passing test's output in its log)
	@grep -hE '^[0-9]+ passed' $(BUILD)/Testing/Temporary/LastTest.log | sed 's/^/python.Pytest: /' || true

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTARVELIN_WERROR=ON -DTARVELIN_SANITIZE=ON $(CMAKE_FLAGS)

test-asan: $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The outputs of this build against older binaries (OLD: a directory with
# tarvelin, v3.04/tarvelin and tarvelin-table) over every shipped input, and
# over every file of ENSDF=DIR where given.
OLD ?=
ENSDF ?=
compare: $(BUILD)/CMakeCache.txt
	@[ -n "$(OLD)" ] || { echo "make compare OLD=DIR [ENSDF=DIR]: OLD names the older binaries" >&2; exit 2; }
	cmake --build $(BUILD) --target tarvelin tarvelin_v304 tarvelin-table -j $(JOBS)
	tools/compare_outputs.sh $(OLD) $(BUILD) $(ENSDF)

# Every EC and beta+ decay data set of the ENSDF files in ENSDF=DIR (the
# whole database, one file per mass number, or any part of it) as one CSV
# and one JSON table in OUT (build/ unless named): ensdf-table.csv and
# ensdf-table.json, each file's warnings and the batch's closing lines in
# ensdf-table.log; then the CSV loaded in pandas (skipped where
# /usr/bin/python3 has none). A file the batch cannot read is named in the
# log and the rest are done.
OUT ?= $(BUILD)
# `make energy-balance ENSDF=DIR [OUT=DIR]`: the energy balance of every
# data set in DIR as one CSV table (OUT/energy-balance.csv, warnings in
# energy-balance.log) and its summary: how many close within 2 standard
# uncertainties, the quantiles of the ratio, the ten furthest from 1.
energy-balance: $(BUILD)/CMakeCache.txt
	@[ -n "$(ENSDF)" ] && [ -d "$(ENSDF)" ] || { echo "make energy-balance ENSDF=DIR [OUT=DIR]: ENSDF names a folder of ENSDF files" >&2; exit 2; }
	cmake --build $(BUILD) --target tarvelin-table -j $(JOBS)
	mkdir -p $(OUT)
	@$(BUILD)/tarvelin-table -s data/TARVELIN.101 --energy-balance -f csv --replace \
	  -o $(OUT)/energy-balance.csv $(ENSDF)/* 2> $(OUT)/energy-balance.log; \
	  echo "tarvelin-table --energy-balance: exit status $$?, $(OUT)/energy-balance.csv"
	@python3 tools/energy_balance_summary.py $(OUT)/energy-balance.csv

ensdf-table: $(BUILD)/CMakeCache.txt
	@[ -n "$(ENSDF)" ] && [ -d "$(ENSDF)" ] || { echo "make ensdf-table ENSDF=DIR [OUT=DIR]: ENSDF names a folder of ENSDF files" >&2; exit 2; }
	cmake --build $(BUILD) --target tarvelin-table -j $(JOBS)
	mkdir -p $(OUT)
	@for f in csv json; do \
	  $(BUILD)/tarvelin-table -s data/TARVELIN.101 -f $$f -o $(OUT)/ensdf-table.$$f $(ENSDF)/* \
	    2> $(OUT)/ensdf-table.$$f.log; \
	  echo "tarvelin-table -f $$f: exit status $$?, $(OUT)/ensdf-table.$$f"; \
	done
	@mv $(OUT)/ensdf-table.csv.log $(OUT)/ensdf-table.log; rm -f $(OUT)/ensdf-table.json.log
	@grep -v '^Warning: \|: note: ' $(OUT)/ensdf-table.log | tail -n 40
	@echo "$$(grep -c '^Warning: ' $(OUT)/ensdf-table.log) warning lines in $(OUT)/ensdf-table.log"
	@/usr/bin/python3 tests/table/check_csv_pandas.py $(BUILD)/tarvelin-table data $(OUT)/ensdf-table.csv; \
	  s=$$?; [ $$s -eq 77 ] && echo "pandas check skipped"; [ $$s -eq 0 ] || [ $$s -eq 77 ]

# The beta+ mean energies of the spectrum shape against the EAV of every
# E record with IB > 0 in the ENSDF files of ENSDF=DIR: a line per branch
# in $(OUT)/eav-check.txt, the summary shown.
eav-check: $(BUILD)/CMakeCache.txt
	@[ -n "$(ENSDF)" ] && [ -d "$(ENSDF)" ] || { echo "make eav-check ENSDF=DIR [OUT=DIR]: ENSDF names a folder of ENSDF files" >&2; exit 2; }
	cmake --build $(BUILD) --target eav-check -j $(JOBS)
	mkdir -p $(OUT)
	$(BUILD)/eav-check $(ENSDF) > $(OUT)/eav-check.txt
	@sed -n '/^Summary/,$$p' $(OUT)/eav-check.txt
	@echo "every branch: $(OUT)/eav-check.txt"

# Every result of every shipped example with its uncertainties side by side
# (classic closed form, --independent, the correlated inputs, the Monte
# Carlo at 10^6 trials), the two p(XL) routes and the sample correlations
# against first order, as Markdown in docs/uncertainties.md.  Not part of
# make test: a minute of Monte Carlo.
uncertainty-table: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target tarvelin-table -j $(JOBS)
	python3 tools/uncertainty_table.py --program $(BUILD)/tarvelin-table

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARVELIN_TESTS=OFF -DTARVELIN_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do echo "== $$b"; TARVELIN_ENSDF=$(ENSDF) $$b; done
	@if [ -d build-bench/python/tarvelin ]; then echo "== bench/python_table.py"; /usr/bin/python3 bench/python_table.py build-bench; fi

fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTARVELIN_TESTS=OFF -DTARVELIN_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz/fuzz_*; do n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; echo "== $$f"; \
	  d=fuzz/$${n#fuzz_}.dict; [ -f $$d ] && dict=-dict=$$d || dict=; \
	  $$f -max_total_time=$${FUZZ_SECONDS:-30} $$dict build-fuzz/corpus/$$n fuzz/corpus/$$n || exit 1; done

# The layout check uses clang-format 14 (Debian's), the version .clang-format
# is written for; another version formats some lines differently.
CLANG_FORMAT ?= clang-format-14

# The layout alone: every C++ file git knows, as clang-format 14 would
# write it; names each file and line that differs. Quick, and needs no build.
format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "make format-check: $(CLANG_FORMAT) not found (apt-get install clang-format-14)" >&2; exit 2; }
	git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r $(CLANG_FORMAT) --dry-run -Werror

lint:
	@command -v $(CLANG_FORMAT) >/dev/null || { DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang-format-14 >/dev/null || \
	  { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang-format-14 >/dev/null; }; }
	$(MAKE) format-check
	cmake -S . -B $(BUILD) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	clang-tidy -p $(BUILD) --quiet src/*/*.cpp
	cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr -q $(addprefix -I ,$(wildcard src/*/)) src

coverage:
	cmake -S . -B build-cov -DCMAKE_BUILD_TYPE=Debug -DTARVELIN_COVERAGE=ON
	cmake --build build-cov -j $(JOBS)
	find build-cov -name '*.gcda' -delete
	cd build-cov && ctest -j $(JOBS) >/dev/null; true
	tools/coverage_table.py build-cov

# Only what is installed is built: the programs, not the test suites.
install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target programs -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz build-cov build-pip
