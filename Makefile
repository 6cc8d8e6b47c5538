# The commands of the README. Everything else is CMake.
.PHONY: run test asan bench release install clang fuzz fuzz-run

# Where make install puts the programs: $(PREFIX)/bin must be on PATH.
PREFIX ?= $(HOME)/.local
# How many tests ctest runs at once: CTEST_PARALLEL_LEVEL when set, else one per processor.
TEST_JOBS ?= $(or $(CTEST_PARALLEL_LEVEL),$(shell nproc))

# The demo net is made once (make-demo leaves a directory with a default net alone); tallyman
# finds the report programs through PATH.
DEMO_DIR := $(CURDIR)/build/dev/demo/data

run:
	cmake --preset dev >/dev/null
	cmake --build --preset dev --target tallyman tmr-0001 tmr-0002 tmr-0003 tmr-0004 make-demo
	build/dev/demo/make-demo $(DEMO_DIR)
	cd $(DEMO_DIR) && PATH=$(CURDIR)/build/dev/reports:$$PATH TALLYMAN=$(DEMO_DIR) \
	  $(CURDIR)/build/dev/billing/tallyman

test:
	cmake --preset dev -DTALLYMAN_TESTS=ON >/dev/null
	cmake --build --preset dev
	ctest --preset dev -j $(TEST_JOBS)

asan:
	cmake --preset asan -DTALLYMAN_TESTS=ON >/dev/null
	cmake --build --preset asan
	ctest --preset asan -j $(TEST_JOBS)

# The six programs and the menu file, without the tests (no GoogleTest needed).
release:
	cmake --preset release >/dev/null
	cmake --build --preset release

install:
	cmake --preset release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset release
	cmake --install build/release

# The benchmarks stand on the tests' helpers: the release tree with them.
bench:
	cmake --preset release -DTALLYMAN_TESTS=ON >/dev/null
	cmake --build --preset release
	bench/run-all.sh build/release

# One clang tree serves both: every source built under clang with the same warnings (errors) and
# with AddressSanitizer, UBSan and the fuzzer's coverage, the tests run there, and the libFuzzer
# targets in it.
clang:
	cmake --preset fuzz >/dev/null
	cmake --build --preset clang
	ctest --preset clang -j $(TEST_JOBS)

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# Runs each fuzz target for FUZZ_SECONDS (default 20).
fuzz-run: fuzz
	fuzz/run.sh build/fuzz
