# Build and run the game. Everything lands in build/ (optimised, with debug info);
# with CI=true, `make test` also runs the tests under ASan and UBSan in build-asan/.
# One job per core, but no more than one per free GiB of memory: sanitized compiles take up to
# a GiB each, and on a shared machine too many at once get killed for want of memory.
JOBS ?= $(shell awk -v cores=$$(nproc) '/^MemAvailable:/ { n = int($$2 / 1048576); \
  if (n > cores) n = cores; if (n < 1) n = 1; print n }' /proc/meminfo)
GAME_ARGS ?=
# A test that hangs fails after this many seconds instead of ctest's 25 minutes; finding no
# test at all is an error, not a pass.
TEST_TIMEOUT ?= 300
CTEST = ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) --no-tests=error

# Seconds each fuzz target runs for in `make fuzz`; CI runs each for 30.
FUZZ_SECONDS ?= 300

# Every C++ file of ours, for clang-format (Debian's version 14, style in .clang-format).
FORMAT_FILES = $(shell find src tools tests bench -name '*.[ch]pp')

.PHONY: all deps configure build run test bench fuzz format format-check clean

all: build

deps:
	@scripts/install-deps.sh

build/build.ninja: | deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: build/build.ninja

build: deps configure
	cmake --build build -j $(JOBS)

run: build
	./build/game $(GAME_ARGS)

test: build
	$(CTEST) --test-dir build
ifeq ($(CI),true)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(CTEST) --test-dir build-asan -LE no-sanitize
	JOBS=$(JOBS) scripts/fuzz.sh 30
	$(MAKE) --no-print-directory format-check
endif

# Every reader of outside bytes under libFuzzer, all at once (needs the built pack for seeds).
fuzz: build
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	./build/bench/game-bench

format: | deps
	@clang-format -i $(FORMAT_FILES)

format-check: | deps
	@echo "clang-format --dry-run -Werror over src tools tests bench"
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf build build-asan build-fuzz
