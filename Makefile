# Two commands set everything up on a fresh Debian machine:
#   make run   - installs what the game needs, builds it and starts it
#   make test  - installs what the tests need, builds and runs every test
# The game's own builds (run, build, install) need only RUN_PACKAGES: the tests and benchmarks
# are built when their libraries are there (BB_BUILD_TESTS / BB_BUILD_BENCH = AUTO); test, bench
# and perf ask for theirs with ON, which stops the configure naming any package still missing.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=
# Our own builds treat warnings as errors (the CMake default leaves them warnings for packagers).
WERROR     ?= ON

# The art build renders SVG with rsvg-convert; librsvg2-common's gdk-pixbuf loader draws the SVG
# pictures they embed, and their text names WenQuanYi Zen Hei and DejaVu Sans; gettext extracts
# and compiles the catalogues of the texts; bangbang-wordart draws the art's words in each
# catalogue's language with libxml2 and librsvg.
RUN_PACKAGES  := cmake make g++ pkg-config zlib1g-dev libpng-dev libsdl2-dev \
                 libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev nlohmann-json3-dev libenet-dev \
                 librsvg2-bin librsvg2-common librsvg2-dev libxml2-dev fonts-wqy-zenhei \
                 fonts-dejavu-core gettext
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool clang-format

# Sanitizer and fuzz builds live in folders of their own.
ASAN_BUILD      ?= build-asan
FUZZ_BUILD      ?= build-fuzz
FUZZ_SECONDS    ?= 300
FUZZ_CI_SECONDS ?= 60
FUZZ_PACKAGES   := $(TEST_PACKAGES) clang libclang-rt-dev
# Any sanitizer report fails the run; LSan ignores only the libraries' own lasting allocations.
SANITIZER_ENV   := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
                   LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizers/lsan.supp:print_suppressions=0 \
                   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all run test bench perf build deps-run deps-test configure clean test-asan fuzz fuzz-ci format-check install install-build install-built uninstall \
        deps-package package check-metadata

all: build

deps-run:
	@scripts/ensure-packages.sh $(RUN_PACKAGES)

deps-test:
	@scripts/ensure-packages.sh $(TEST_PACKAGES)

# PARTS: the -DBB_BUILD_TESTS=… / -DBB_BUILD_BENCH=… a target asks for (a cached OFF from an
# earlier configure must not leave "make test" with nothing to run).
PARTS ?=
configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBB_WERROR=$(WERROR) $(PARTS) $(CMAKE_ARGS) >/dev/null

build: deps-run configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bangbang $(ARGS)

# --no-tests=error: a run that found no test fails instead of passing.
test: PARTS = -DBB_BUILD_TESTS=ON
test: deps-test configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 300

bench: PARTS = -DBB_BUILD_BENCH=ON
bench: deps-test configure
	@cmake --build $(BUILD) -j $(JOBS) --target bangbang-bench
	$(BUILD)/bench/bangbang-bench $(BENCH_ARGS)

# make perf [PERF_SECONDS=5]: every cost figure in one table, the real game measured under a
# private Xvfb against a bare SDL presenter (scripts/perf/run.sh).
PERF_SECONDS ?= 5
perf: PARTS = -DBB_BUILD_BENCH=ON
perf: deps-test configure
	@cmake --build $(BUILD) -j $(JOBS) --target bangbang bangbang-bench bangbang-floor-presenter bangbang-floor-startup
	@scripts/perf/run.sh $(BUILD) $(PERF_SECONDS)

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the program and the tool in bin/, the data
# in share/bangbang/, the desktop entry, metainfo, icons and manual page, from an optimised build
# of its own ($(INSTALL_BUILD): Release, the test libraries hidden from CMake), the binaries
# stripped. Every installed file is added to $(INSTALLED_LIST) (with DESTDIR in front), which is
# what "make uninstall" removes. Under "sudo make install" the build runs as the owner of the
# tree, so nothing is compiled as root and nothing in the build tree becomes root's: root only
# copies (scripts/install-built.sh). install-built installs what BUILD already holds.
INSTALL_BUILD  ?= build-install
INSTALLED_LIST ?= $(INSTALL_BUILD)/installed-files.txt
INSTALL_ROOT    = $(if $(DESTDIR),$(abspath $(DESTDIR)))
HIDE_TEST_LIBRARIES := -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
# As root in a tree that is someone else's (sudo make install), building and packaging run as
# the tree's owner, in their home (setpriv is util-linux's, on every Debian machine).
TREE_UID := $(shell stat -c %u .)
AS_TREE_OWNER := $(if $(and $(filter 0,$(shell id -u)),$(filter-out 0,$(TREE_UID))),\
                   setpriv --reuid=$(TREE_UID) --regid=$(shell stat -c %g .) --clear-groups -- \
                   env HOME="$(shell getent passwd $(TREE_UID) | cut -d: -f6)")
BUILD_AS_TREE_OWNER = $(AS_TREE_OWNER) $(MAKE) --no-print-directory install-build \
                      INSTALL_BUILD="$(INSTALL_BUILD)" JOBS=$(JOBS) WERROR=$(WERROR) CMAKE_ARGS="$(CMAKE_ARGS)"

install: deps-run
	@$(BUILD_AS_TREE_OWNER)
	@scripts/install-built.sh "$(INSTALL_BUILD)" "$(PREFIX)" "$(INSTALL_ROOT)" "$(INSTALLED_LIST)"

install-build:
	@cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=Release -DBB_WERROR=$(WERROR) $(HIDE_TEST_LIBRARIES) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(INSTALL_BUILD) -j $(JOBS)

install-built:
	@scripts/install-built.sh "$(BUILD)" "$(PREFIX)" "$(INSTALL_ROOT)" "$(INSTALLED_LIST)"

# make package: the Debian package of the install build, $(INSTALL_BUILD)/package/*.deb (CPack,
# cmake/package.cmake), checked with lintian (an error fails). make check-metadata: the metainfo
# and the desktop entry checked by appstreamcli and desktop-file-validate.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev lintian appstream desktop-file-utils
deps-package:
	@scripts/ensure-packages.sh $(PACKAGE_PACKAGES)

package: deps-package
	@$(BUILD_AS_TREE_OWNER)
	@$(AS_TREE_OWNER) scripts/package.sh $(INSTALL_BUILD)

check-metadata: deps-package
	@scripts/check-metadata.sh

uninstall:
	@cmake -DMANIFEST=$(INSTALLED_LIST) -P cmake/uninstall.cmake

# make format-check: every tracked C++ source as .clang-format lays it out (scripts/check-format.sh
# lists the files that differ; clang-format -i FILE mends one).
format-check: deps-test
	@scripts/check-format.sh

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, at -O1 (the
# level the sanitizers are made for) with line tables only: the reports name file and line, and
# the build takes about 40 % less time than at -O2 with full debugging information.
ASAN_FLAGS ?= -O1 -g1 -DNDEBUG
test-asan: deps-test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(ASAN_FLAGS)" -DBB_SANITIZE=ON -DBB_BUILD_TESTS=ON -DBB_BUILD_BENCH=OFF -DBB_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null
	@$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600

# libFuzzer targets (clang) and their seed corpora, built in $(FUZZ_BUILD).
define build-fuzzers
	@scripts/ensure-packages.sh $(FUZZ_PACKAGES)
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DBB_WERROR=$(WERROR) -DBB_FUZZ=ON -DBB_BUILD_TESTS=OFF -DBB_BUILD_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@$(SANITIZER_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
endef

# Every fuzz target for FUZZ_SECONDS (5 minutes each by default), two at a time.
fuzz:
	$(build-fuzzers)
	@fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every fuzz target for a short bounded time from its seeds, as CI runs them.
fuzz-ci:
	$(build-fuzzers)
	@fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_CI_SECONDS)

clean:
	rm -rf $(BUILD)
