# The commands of the README. Everything else is CMake.
.PHONY: run test asan bench release install clang fuzz fuzz-run

# Where make install puts the programs: $(PREFIX)/bin must be on PATH.
PREFIX ?= $(HOME)/.local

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
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	ctest --preset dev

asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

release:
	cmake --preset release >/dev/null
	cmake --build --preset release

install:
	cmake --preset release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset release
	cmake --install build/release

bench: release
	bench/run-all.sh build/release

# The same sources under clang with the same warnings: build only.
clang:
	cmake --preset clang >/dev/null
	cmake --build --preset clang

# libFuzzer targets (clang): build them, then run each for FUZZ_SECONDS (default 20).
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzz_targets

fuzz-run: fuzz
	fuzz/run.sh build/fuzz
