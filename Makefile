# The commands of the README. Everything else is CMake.
.PHONY: run test asan bench release install

# Where make install puts the programs: $(PREFIX)/bin must be on PATH.
PREFIX ?= $(HOME)/.local

run:
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	cd build/dev/demo && TALLYMAN=$(CURDIR)/build/dev/demo $(CURDIR)/build/dev/billing/tallyman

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
