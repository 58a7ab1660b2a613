# The two commands of the README: `make demo` and `make test`. Each installs what is
# missing, configures and builds.
BUILD     ?= build
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# The binaryDir of the asan preset.
ASAN_BUILD := build-asan
FUZZ_BUILD ?= build-fuzz

.PHONY: all deps configure build test stress demo bench install deb fuzz clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake --preset dev -B $(BUILD)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# After the full run, the suites not labelled webengine run again in the sanitizer build (the
# asan preset: its tree, the sanitizer options and the suppressions, and the label filter), and
# the Qt-free layers (the mail component, the report mail, the local transport) are built and
# tested without Qt (the without-qt preset).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset without-qt
	cmake --build --preset without-qt -j $(JOBS)
	ctest --preset without-qt -j $(JOBS)

# The normal ctest run RUNS times (default 5) beside one busy process per core, pinned to the
# first CORES cores when that is given; ODD_TMPDIR=1 runs it with TMPDIR holding a dot, a space
# and a non-ASCII letter. Prints per test how often it failed. See tests/README.md.
RUNS ?= 5
stress: build
	RUNS="$(RUNS)" CORES="$(CORES)" ODD_TMPDIR="$(ODD_TMPDIR)" BUILD="$(BUILD)" ./scripts/stress

demo: build
	TESSAREL_BUILD_DIR=$(BUILD) ./scripts/demo

bench: build
	BUILD=$(BUILD) ./scripts/bench

# make install [CMAKE_INSTALL_PREFIX=/opt/tessarel] [DESTDIR=/tmp/stage]
CMAKE_INSTALL_PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(CMAKE_INSTALL_PREFIX)"

# The Debian package, tessarel_VERSION_ARCH.deb in $(BUILD)/package/ (CPack; dependencies from
# dpkg-shlibdeps).
deb: build
	cd $(BUILD) && cpack -G DEB

# The libFuzzer targets (clang, the fuzz preset), each run for FUZZ_SECONDS over a copy of
# its committed corpus in fuzz/corpus/; fails on any finding.
fuzz: deps
	@./scripts/install-deps deps/fuzz-packages.txt
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
