# Build and run the game. Everything lands in build/ (optimised, with debug info);
# with CI=true, `make test` also runs the tests under ASan and UBSan in build-asan/.
JOBS ?= $(shell nproc)
GAME_ARGS ?=
# A test that hangs fails after this many seconds instead of ctest's 25 minutes; finding no
# test at all is an error, not a pass.
TEST_TIMEOUT ?= 300
CTEST = ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) --no-tests=error

.PHONY: all deps configure build run test bench clean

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
endif

bench: build
	./build/bench/game-bench

clean:
	rm -rf build build-asan
