# The two commands of the README: `make demo` and `make test`. Each installs what is
# missing, configures and builds.
BUILD     ?= build
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test demo bench clean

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
	TESSAREL_BUILD_DIR=$(BUILD) ./scripts/demo

bench: build
	BUILD=$(BUILD) ./scripts/bench

clean:
	rm -rf $(BUILD) build-asan
