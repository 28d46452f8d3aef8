# The two commands a newcomer needs: `make run` and `make test`. Everything else is set up by them.
SHELL := /bin/bash
BUILD ?= build
NATIVE := $(BUILD)/native
WIN := $(BUILD)/win
SIGNED := $(BUILD)/win-signed
FUZZ_TREE := $(BUILD)/fuzz
TSAN_TREE := $(BUILD)/tsan
FUZZ_SECONDS ?= 60
FUZZ ?=
RUN_DIR ?= $(BUILD)/run
DIST ?= dist
PKG := $(BUILD)/package
# The messenger once it is built; until then the first program that exists.
PROGRAM ?= $(shell if [ -f $(WIN)/bin/quibbly.exe ] || [ -d messenger/win ]; then echo quibbly; else echo upgrade; fi)

.PHONY: all setup native win build test test-native test-wine test-package run dist package \
        screenshots clean fuzz tsan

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

# Set-up, both builds, the native unit tests (ASan and UBSan), the Wine suites, then the Debian
# packages, built and tested; each phase timed (tools/test.sh); fails when any of them fails.
test:
	@bash tools/test.sh $(NATIVE) $(WIN) $(PKG)

test-native: native
	@cd $(NATIVE) && ctest --output-on-failure -j4

test-wine: win
	@bash tools/wine-test.sh $(WIN)

# Every fuzz target (or FUZZ=NAME alone) built with clang's libFuzzer, ASan and UBSan, run for
# FUZZ_SECONDS each: one line per target, non-zero on any crash, leak or broken oracle.
fuzz:
	@bash tools/setup.sh fuzz
	@[ -f $(FUZZ_TREE)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_TREE) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_TREE) --target $(if $(FUZZ),$(FUZZ)_fuzz,fuzz_targets) >$(FUZZ_TREE)/build.log 2>&1 \
	    || { cat $(FUZZ_TREE)/build.log; exit 1; }
	@bash tools/fuzz.sh $(FUZZ_TREE) $(FUZZ_SECONDS) $(FUZZ)

# The suites that start threads (voice engine, transfers, the upgrade fetch, voxserver) under
# ThreadSanitizer in a tree of their own; any report fails.
tsan: setup
	@[ -f $(TSAN_TREE)/build.ninja ] || cmake -S . -B $(TSAN_TREE) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DQB_SANITIZE=OFF -DQB_TSAN=ON >/dev/null
	@cmake --build $(TSAN_TREE) --target unit_tests voxserver_test >$(TSAN_TREE)/build.log 2>&1 \
	    || { cat $(TSAN_TREE)/build.log; exit 1; }
	@bash tools/tsan.sh $(TSAN_TREE)

run: win
	@bash tools/run.sh $(WIN) $(RUN_DIR) $(PROGRAM)

# The built programs in one folder, with the installer qbsetup.exe beside them: the one file a
# Windows user downloads, carrying all the others.
# With QB_SIGN_PKCS12 (a PKCS#12 file with the code-signing key and certificate) and
# QB_SIGN_PASSWORD (its password) in the environment, the programs and the installer come from a
# release tree of their own where every program is signed as soon as it is linked, so that the
# installer carries them signed, and is signed itself. Without them they are copied unsigned.
dist: win
	@rm -rf $(DIST) && mkdir -p $(DIST)
	@if [ -n "$${QB_SIGN_PKCS12:-}" ]; then \
	    [ -f $(SIGNED)/build.ninja ] || cmake -S . -B $(SIGNED) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DQB_SIGN=ON >/dev/null || exit 1; \
	    cmake --build $(SIGNED) --target qbsetup || exit 1; \
	    from=$(SIGNED); \
	else \
	    from=$(WIN); \
	    echo "dist: no signing key given (QB_SIGN_PKCS12, QB_SIGN_PASSWORD): the programs stay unsigned"; \
	fi; \
	for p in $$(cat $$from/programs.txt) qbsetup; do cp $$from/bin/$$p.exe $(DIST)/ || exit 1; done; \
	cp $$from/bin/ringin.wav $(DIST)/
	@echo "dist: $$(ls $(DIST) | tr '\n' ' ')"

# The Debian packages voxserver_VERSION_ARCH.deb and quibbly-suite_VERSION_all.deb, made by CPack in
# a native Release tree of their own from the Windows tree's programs, then checked by lintian, which
# must find no error. The server gets Debian's build flags with all hardening, as a network daemon.
# The flags' -ffile-prefix-map names this clone's folder: left out, so that ccache serves a
# fresh clone what an earlier one compiled (the shipped binary is stripped anyway).
BUILDFLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
NOPREFIXMAP := sed 's/-ffile-prefix-map=[^ ]*//g'

package: win
	@[ -f $(PKG)/build.ninja ] || cmake -S . -B $(PKG) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DQB_SANITIZE=OFF -DQB_WIN_TREE=$(abspath $(WIN)) \
	    -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CXXFLAGS | $(NOPREFIXMAP)) $$($(BUILDFLAGS) CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	@cmake --build $(PKG) --target voxserver package_files
	@rm -f $(PKG)/debs/*.deb && cd $(PKG) && cpack -G DEB -B $(abspath $(PKG))/debs >/dev/null
	@lintian --fail-on error --tag-display-limit 0 $(PKG)/debs/*.deb
	@ls -l $(PKG)/debs/*.deb

# The README's pictures: every program under Xvfb in a fresh folder, saved in docs/images/.
screenshots: win
	@bash tools/screenshots.sh $(WIN) docs/images

# The packages' own tests: files and modes, the unit, a launcher showing the messenger.
test-package: package
	@bash tests/package/packages_test.sh $(PKG)/debs $(WIN)

clean:
	@[ ! -d $(WIN)/wineprefix ] || WINEPREFIX=$$(pwd)/$(WIN)/wineprefix wineserver -k 2>/dev/null || true
	rm -rf $(BUILD) $(DIST)
