# Two commands set everything up on a fresh Debian machine:
#   make run   - installs what the game needs, builds it and starts it
#   make test  - installs what the tests need, builds and runs every test
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=

RUN_PACKAGES  := cmake make g++ pkg-config zlib1g-dev libpng-dev libsdl2-dev \
                 libsdl2-ttf-dev libfontconfig-dev fonts-wqy-zenhei nlohmann-json3-dev \
                 librsvg2-bin
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool

.PHONY: all run test bench build deps-run deps-test configure clean install install-built uninstall

all: build

deps-run:
	@scripts/ensure-packages.sh $(RUN_PACKAGES)

deps-test:
	@scripts/ensure-packages.sh $(TEST_PACKAGES)

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: deps-run configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bangbang $(ARGS)

test: deps-test configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps-test configure
	@cmake --build $(BUILD) -j $(JOBS) --target bangbang-bench
	$(BUILD)/bench/bangbang-bench $(BENCH_ARGS)

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the program and the tool in bin/, the data
# in share/bangbang/, the desktop entry, icons and manual page. Every installed file is added to
# $(BUILD)/installed-files.txt (with DESTDIR in front), which is what "make uninstall" removes.
# install-built installs what is already built, without the build step.
INSTALLED_LIST ?= $(BUILD)/installed-files.txt
INSTALL_ROOT    = $(if $(DESTDIR),$(abspath $(DESTDIR)))

install: build
	@$(MAKE) --no-print-directory install-built

install-built:
	@DESTDIR="$(INSTALL_ROOT)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@{ test ! -f $(INSTALLED_LIST) || cat $(INSTALLED_LIST); \
	   sed 's|^|$(INSTALL_ROOT)|' $(BUILD)/install_manifest.txt; echo; } \
	 | grep -v '^$$' | sort -u > $(INSTALLED_LIST).new && mv $(INSTALLED_LIST).new $(INSTALLED_LIST)

uninstall:
	@cmake -DMANIFEST=$(INSTALLED_LIST) -P cmake/uninstall.cmake

clean:
	rm -rf $(BUILD)
