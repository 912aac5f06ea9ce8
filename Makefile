# Top-level commands: `make run` installs what the program needs, builds the program, its
# libraries and plug-ins and shows the example scene; `make test` installs the test tools too,
# builds everything and runs every test; `make bench` builds and runs the benchmarks.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# SANITIZE=address,undefined or SANITIZE=thread builds an instrumented tree of its own.
SANITIZE ?=
JOBS ?= $(shell nproc)
comma := ,

ifneq ($(SANITIZE),)
BUILD_DIR := build-$(subst $(comma),-,$(SANITIZE))
endif
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORVANE_SANITIZE=$(SANITIZE)

.PHONY: deps run-deps configure build include-circles test run bench soak clean example-pictures docs

# Everything the build and the tests need; `make run` installs only what the program needs.
deps:
	@scripts/install-deps.sh

run-deps:
	@scripts/install-run-deps.sh

# The tree with its test programs: a missing GoogleTest stops the configuration here.
configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DZORVANE_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Sanitizer runs take their runtime settings and the suppressions for Mesa's and SDL's own code
# (scripts/sanitizers/) through the environment, the programs the tests start included; the
# embedded Python allocates through malloc there, where the checkers see its blocks. Every
# finding fails its test: the undefined-behaviour checker halts on its first report. The thread
# checker runs the tests labelled "threads" (tests/CMakeLists.txt), the ones that start threads.
SANITIZER_DIR := $(CURDIR)/scripts/sanitizers
ifneq ($(SANITIZE),)
TEST_ENV := ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/leak.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	TSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/thread.supp:halt_on_error=0 \
	PYTHONMALLOC=malloc
endif
ifneq ($(findstring thread,$(SANITIZE)),)
TEST_SELECT := -L threads
endif

# No folder's files include each other in a circle (scripts/include-circles.sh).
include-circles:
	@scripts/include-circles.sh --all

test: include-circles build
	@cd $(BUILD_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) $(TEST_SELECT)

# The script reference, docs/scripting/: written from the libraries' rows and the description
# tables (host/script_docs/); its test fails while the committed pages differ from it.
docs: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target docs

# The program keeps its log and score files in its application folder: one under the build
# tree, so that a run leaves the sources as they are.
RUN_DIR := $(abspath $(BUILD_DIR))/run
RUN_SCENE := /demofile="$(CURDIR)/examples/hello.xml"
RUN_BENCHMARK_MS := 5000

# Only the program, its two libraries and the plug-ins are built (the target `delivered`), with
# only the packages they need; the test programs are configured when GoogleTest is there, not
# built. With a display the window opens; without one the scene renders offscreen as a timed
# benchmark that logs its score.
run: run-deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target delivered
	@mkdir -p $(RUN_DIR)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		ZORVANE_APP_DIR=$(RUN_DIR) $(BUILD_DIR)/bin/zorvane '$(RUN_SCENE)'; \
	else \
		echo "No display: running examples/hello.xml offscreen for $(RUN_BENCHMARK_MS) ms."; \
		ZORVANE_APP_DIR=$(RUN_DIR) SDL_VIDEODRIVER=offscreen $(BUILD_DIR)/bin/zorvane \
			'$(RUN_SCENE)' /benchmark_duration_ms=$(RUN_BENCHMARK_MS) /benchmark_log_score; \
		status=$$?; \
		echo "Log: $(RUN_DIR)/_zorvane_log.txt"; \
		echo "Scores: $(RUN_DIR)/_zorvane_scores.csv"; \
		exit $$status; \
	fi

# The pictures of docs/examples.md: each example scene renders headless and its picture, the
# right way up, goes to docs/images/<example>.jpg (scripts/example-pictures.sh).
example-pictures: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target delivered example_models
	@scripts/example-pictures.sh $(BUILD_DIR)

# The benchmark programs are outside the default build: only this target builds them, with the
# program they measure and its plug-ins (a stale plug-in would measure an older program), installs what only they need (LÖVE, the start-up reference) and runs
# each in turn, headless. Each prints a table and its `bench: <name> <value> <unit>` lines
# (bench/README.md), kept in BENCH_OUT; the closing table holds every target against its
# figure. A program that fails leaves its figures missing there and fails the target.
BENCH_PROGRAMS := bench_frame bench_script_calls bench_live_update
BENCH_OUT := $(BUILD_DIR)/bench-results

bench: configure
	@scripts/install-bench-deps.sh
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target delivered $(BENCH_PROGRAMS) bench_summary
	@mkdir -p $(BENCH_OUT) && rm -f $(BENCH_OUT)/*.txt $(BENCH_OUT)/failed
	@for program in $(BENCH_PROGRAMS); do \
		{ SDL_VIDEODRIVER=offscreen $(BUILD_DIR)/bin/$$program || \
			echo $$program >> $(BENCH_OUT)/failed; } | tee $(BENCH_OUT)/$$program.txt; \
	done
	@$(BUILD_DIR)/bin/bench_summary $(addprefix $(BENCH_OUT)/,$(addsuffix .txt,$(BENCH_PROGRAMS)))
	@if [ -s $(BENCH_OUT)/failed ]; then \
		echo "make bench: failed: $$(cat $(BENCH_OUT)/failed | tr '\n' ' ')"; exit 1; \
	fi

# The long run, not part of `make test`: the default scene, a scene with textures and live
# updates and a Python scene run headless for SOAK_MINUTES minutes (10 unless set) on a build
# with the address sanitizer of its own (the program and the Python plug-in); the resident memory
# must stay flat and the leak check clean.
SOAK_DIR := build-soak
SOAK_MINUTES ?= 10

soak: run-deps
	@cmake -S . -B $(SOAK_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORVANE_SANITIZE=address >/dev/null
	@cmake --build $(SOAK_DIR) -j $(JOBS) --target zorvane plugin_qoz_python_27
	@SOAK_MINUTES=$(SOAK_MINUTES) scripts/soak.sh $(SOAK_DIR)

clean:
	rm -rf build build-*

# The fuzz harnesses, built by clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a tree of their own, run side by side, FUZZ_JOBS at a time (one
# per core unless set), each for FUZZ_SECONDS or until it has run FUZZ_RUNS inputs (no limit
# unless set); fuzz/run.sh prints executions, corpus size and crashes per surface. The corpora
# stay in build-fuzz/ from one run to the next. FUZZ_SURFACES, names separated by spaces, runs
# only those surfaces.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell nproc)
FUZZ_RUNS ?= -1
FUZZ_SURFACES ?=
FUZZ_DIR := build-fuzz
.PHONY: fuzz
fuzz: deps
	@scripts/install-fuzz-deps.sh
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
		-DZORVANE_SANITIZE=fuzzer-no-link,address,undefined -DZORVANE_FUZZ=ON \
		-DZORVANE_TESTS=ON >/dev/null
	@cmake --build $(FUZZ_DIR) --target fuzz_targets -j $(JOBS)
	@fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_RUNS) $(FUZZ_SURFACES)
