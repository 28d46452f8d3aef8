# The two commands a newcomer needs: `make run` and `make test`. Everything else is set up by them.
SHELL := /bin/bash
BUILD ?= build
NATIVE := $(BUILD)/native
WIN := $(BUILD)/win
FUZZ_TREE := $(BUILD)/fuzz
TSAN_TREE := $(BUILD)/tsan
FUZZ_SECONDS ?= 60
FUZZ ?=
RUN_DIR ?= $(BUILD)/run
DIST ?= dist
# The messenger once it is built; until then the first program that exists.
PROGRAM ?= $(shell if [ -f $(WIN)/bin/quibbly.exe ] || [ -d messenger/win ]; then echo quibbly; else echo upgrade; fi)

.PHONY: all setup native win build test test-native test-wine run dist clean fuzz tsan

all: build

setup:
	@bash tools/setup.sh

native: setup
	@[ -f $(NATIVE)/build.ninja ] || cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	@cmake --build $(NATIVE)

win: setup
	@[ -f $(WIN)/build.ninja ] || cmake -S . -B $(WIN) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	@cmake --build $(WIN)

build: native win

# Native unit tests (ASan and UBSan), then the Wine suites; fails when either fails.
test: build
	@status=0; \
	echo "== native unit tests"; (cd $(NATIVE) && ctest --output-on-failure -j2) || status=1; \
	echo "== Wine tests"; bash tools/wine-test.sh $(WIN) || status=1; \
	exit $$status

test-native: native
	@cd $(NATIVE) && ctest --output-on-failure -j2

test-wine: win
	@bash tools/wine-test.sh $(WIN)

# Every fuzz target (or FUZZ=NAME alone) built with clang's libFuzzer, ASan and UBSan, run for
# FUZZ_SECONDS each: one line per target, non-zero on any crash, leak or broken oracle.
fuzz: setup
	@[ -f $(FUZZ_TREE)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_TREE) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_TREE) --target $(if $(FUZZ),$(FUZZ)_fuzz,fuzz_targets) >$(FUZZ_TREE)/build.log \
	    || { cat $(FUZZ_TREE)/build.log; exit 1; }
	@bash tools/fuzz.sh $(FUZZ_TREE) $(FUZZ_SECONDS) $(FUZZ)

# The suites that start threads (voice engine, transfers, the upgrade fetch, voxserver) under
# ThreadSanitizer in a tree of their own; any report fails.
tsan: setup
	@[ -f $(TSAN_TREE)/build.ninja ] || cmake -S . -B $(TSAN_TREE) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DQB_SANITIZE=OFF -DQB_TSAN=ON >/dev/null
	@cmake --build $(TSAN_TREE) --target unit_tests voxserver_test >$(TSAN_TREE)/build.log \
	    || { cat $(TSAN_TREE)/build.log; exit 1; }
	@bash tools/tsan.sh $(TSAN_TREE)

run: win
	@bash tools/run.sh $(WIN) $(RUN_DIR) $(PROGRAM)

# The built programs in one folder, with the installer qbsetup.exe beside them: the one file a
# Windows user downloads, carrying all the others.
dist: win
	@rm -rf $(DIST) && mkdir -p $(DIST)
	@for p in $$(cat $(WIN)/programs.txt) qbsetup; do cp $(WIN)/bin/$$p.exe $(DIST)/; done
	@cp $(WIN)/bin/ringin.wav $(DIST)/
	@echo "dist: $$(ls $(DIST) | tr '\n' ' ')"

clean:
	@[ ! -d $(WIN)/wineprefix ] || WINEPREFIX=$$(pwd)/$(WIN)/wineprefix wineserver -k 2>/dev/null || true
	rm -rf $(BUILD) $(DIST)
