# The two commands a newcomer needs: `make run` and `make test`. Everything else is set up by them.
SHELL := /bin/bash
BUILD ?= build
NATIVE := $(BUILD)/native
WIN := $(BUILD)/win
RUN_DIR ?= $(BUILD)/run
DIST ?= dist
# The messenger once it is built; until then the first program that exists.
PROGRAM ?= $(shell if [ -f $(WIN)/bin/quibbly.exe ] || [ -d messenger/win ]; then echo quibbly; else echo upgrade; fi)

.PHONY: all setup native win build test test-native test-wine run dist clean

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

# Set-up, both builds, the native unit tests (ASan and UBSan), then the Wine suites, each phase
# timed (tools/test.sh); fails when any of them fails.
test:
	@bash tools/test.sh $(NATIVE) $(WIN)

test-native: native
	@cd $(NATIVE) && ctest --output-on-failure -j4

test-wine: win
	@bash tools/wine-test.sh $(WIN)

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
