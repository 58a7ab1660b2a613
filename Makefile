# The two commands of the README: `make demo` and `make test`. Each installs what is
# missing, configures and builds.
BUILD     ?= build
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

.PHONY: all deps configure build test demo bench fuzz clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake --preset dev

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	./scripts/demo

bench: build
	./scripts/bench

# The libFuzzer targets (clang, the fuzz preset), each run for FUZZ_SECONDS over a copy of
# its committed corpus in fuzz/corpus/; fails on any finding.
fuzz: deps
	@./scripts/install-deps deps/fuzz-packages.txt
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
