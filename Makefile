# Thin targets over CMake and CTest. Each installs the Debian packages it needs.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps demo check check-fast sanitize tsan bench bench-smoke fuzz docs format format-check \
  install octave-pkg clean

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	scripts/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

deps:
	scripts/install-deps.sh build test octave python peers fuzz

# The worked example of the README, through the Octave module and the command-line tool.
demo:
	scripts/install-deps.sh build octave
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	scripts/demo.sh $(BUILD)

# The whole test suite: the layout check, the normal build, a smoke run of the benchmark (answers
# against the exact peers), then the sanitizer builds.
check:
	scripts/install-deps.sh build test octave python peers fuzz format
	$(MAKE) format-check
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVORLITH_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --no-tests=error
	python3 bench/run_bench.py --build $(BUILD) --smoke --no-install --tools vorlith,lrs,scdd_gmp \
	  --results $(BUILD)/bench-smoke
	$(MAKE) sanitize
	$(MAKE) tsan

# Only the normal build's tests, for a quick round while working.
check-fast: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --no-tests=error

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzz targets as libFuzzer programs with a short run of each as a test.
SANITIZE_CONFIGURE = cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVORLITH_SANITIZE=address,undefined -DVORLITH_BUILD_FUZZ=ON -DVORLITH_WERROR=ON \
  $(CMAKE_FLAGS)

sanitize:
	scripts/install-deps.sh build test fuzz
	$(SANITIZE_CONFIGURE)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --no-tests=error -LE no-sanitizer

# ThreadSanitizer on the tests labelled `threads` (the solver suite, whose grids run
# the edge construction on several threads, and concurrent solves); about half a minute.
tsan:
	scripts/install-deps.sh build test fuzz
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVORLITH_SANITIZE=thread -DVORLITH_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target solver_tests
	cd $(BUILD)-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS) --no-tests=error -L threads

# Longer fuzzing on the sanitizer build: each target for FUZZ_SECONDS in FUZZ_JOBS
# processes, e.g. make fuzz FUZZ_SECONDS=3600 FUZZ_TARGETS=solve_cone. New inputs go to
# $(BUILD)-asan/fuzz/new-inputs/TARGET, failing ones to $(BUILD)-asan/fuzz/artifacts/.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2
FUZZ_TARGETS ?= read_problem solve_cone gateway
fuzz:
	scripts/install-deps.sh build test fuzz
	$(SANITIZE_CONFIGURE)
	cmake --build $(BUILD)-asan -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	set -e; for t in $(FUZZ_TARGETS); do \
	  $(BUILD)-asan/fuzz/fuzz_$$t -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD)-asan/fuzz/artifacts/$$t- \
	    $(BUILD)-asan/fuzz/new-inputs/$$t fuzz/corpus/$$t; \
	done

# vorlith against cddlib, lrs, Normaliz and PPL; tables and plot in bench/results/.
# Options of bench/run_bench.py go in BENCH_ARGS, e.g. BENCH_ARGS="--timeout 20 --only cube".
bench:
	scripts/install-deps.sh build bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVORLITH_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/run_bench.py --build $(BUILD) $(BENCH_ARGS)

# Small problems in seconds; fails when vorlith's answer differs from an exact peer's.
bench-smoke:
	scripts/install-deps.sh build bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target vorlith -j $(JOBS)
	python3 bench/run_bench.py --build $(BUILD) --smoke $(BENCH_ARGS)

# The API reference of the public headers: $(BUILD)/docs/html/index.html.
docs:
	scripts/install-deps.sh build docs
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target docs

# The Octave package build/octave/vorlith-VERSION.tar.gz, for pkg install.
octave-pkg: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target octave-pkg

# The C and C++ sources laid out by .clang-format: format rewrites them,
# format-check lists those that differ and fails.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
format:
	scripts/install-deps.sh format
	clang-format -i $(FORMAT_FILES)

format-check:
	scripts/install-deps.sh format
	@differ=""; for f in $(FORMAT_FILES); do \
	  clang-format --dry-run --Werror "$$f" >/dev/null 2>&1 || differ="$$differ $$f"; \
	done; \
	if [ -n "$$differ" ]; then \
	  echo "Not laid out as .clang-format says (make format rewrites them):"; \
	  for f in $$differ; do echo "  $$f"; done; exit 1; \
	fi

install: all
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan
