# SPDX-License-Identifier: MIT
# Velmora: the user's entry points. `make run` builds and starts the reader,
# `make test` builds and runs every test. Both, and the other developer
# goals, install missing Debian packages first (scripts/deps); `make
# install` never does: it builds with what is there, as a package build does.

BUILD ?= build
BUILD_SAN ?= build-san
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps build compile run test test-san fuzz monkey bench install deb clean book

all: build

deps:
	@bash scripts/deps

# The developer build links the C++ runtime in (a faster start); a
# distribution's package leaves it shared.
$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DVELMORA_STATIC_RUNTIME=ON $(CMAKE_FLAGS)

build: deps
	$(MAKE) --no-print-directory compile

run: build
	./$(BUILD)/velmora $(ARGS)

# The tests that drive real X servers depend on timing on a loaded machine:
# a test that fails is run once more before it counts as failed.
CTEST_REPEAT ?= --repeat until-pass:2

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300 $(CTEST_REPEAT)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-san: deps
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  "-DVELMORA_SANITIZE=address;undefined" -DVELMORA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(CTEST_REPEAT)

# libFuzzer targets (clang), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 20
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# Random scripted runs of the program under ASan+UBSan (build-san/), each
# failure cut down to a short script. SEED (or MONKEY_SEED) picks the
# first seed; without it the seed is random, and printed.
MONKEY_SECONDS ?= 60
SEED ?= $(MONKEY_SEED)
monkey: deps
	JOBS=$(JOBS) python3 scripts/monkey --build $(BUILD_SAN) --seconds $(MONKEY_SECONDS) \
	  $(if $(SEED),--seed $(SEED))

bench: build
	bash scripts/bench $(BUILD)

# Regenerates resources/book/ from the source database (bibledit-data).
OSHB ?= /usr/share/bibledit/databases/oshb.sqlite
book:
	@bash scripts/deps tools/genbook/packages.txt
	python3 tools/genbook/genbook.py $(OSHB)

# Builds and installs with the packages that are there; never apt-get.
compile: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

install: compile
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package (debian/), built outside the tree's build/ and checked
# with lintian; the .deb lands in $(DEB_OUT).
DEB_OUT ?= build-deb
deb: deps
	bash scripts/deb $(DEB_OUT)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) build-fuzz
