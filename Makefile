# The two commands of the README: `make demo` and `make test`. Each installs what is
# missing, configures and builds.
BUILD     ?= build
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test demo bench install clean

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

# make install [CMAKE_INSTALL_PREFIX=/opt/tessarel] [DESTDIR=/tmp/stage]
CMAKE_INSTALL_PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(CMAKE_INSTALL_PREFIX)"

clean:
	rm -rf $(BUILD) build-asan
