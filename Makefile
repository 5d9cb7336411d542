# Velmora: the user's entry points. `make run` builds and starts the reader,
# `make test` builds and runs every test. Both install missing Debian
# packages first (scripts/deps).

BUILD ?= build
BUILD_SAN ?= build-san
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-san fuzz monkey bench install clean book

all: build

deps:
	@bash scripts/deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/velmora $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-san: deps
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  "-DVELMORA_SANITIZE=address;undefined" -DVELMORA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 600

# libFuzzer targets (clang), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 20
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# Random scripted runs of the program under ASan+UBSan (build-san/), each
# failure cut down to a short script; MONKEY_SEED picks the first seed.
MONKEY_SECONDS ?= 60
MONKEY_SEED ?= 1
monkey: deps
	JOBS=$(JOBS) python3 scripts/monkey --build $(BUILD_SAN) --seconds $(MONKEY_SECONDS) \
	  --seed $(MONKEY_SEED)

bench: build
	bash scripts/bench $(BUILD)

# Regenerates resources/book/ from the source database (bibledit-data).
OSHB ?= /usr/share/bibledit/databases/oshb.sqlite
book:
	@bash scripts/deps tools/genbook/packages.txt
	python3 tools/genbook/genbook.py $(OSHB)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) build-fuzz
