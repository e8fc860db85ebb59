# The two commands a fresh machine needs:
#   make demo   installs what is missing, builds, and shows what a document draws
#   make test   installs what is missing, builds, and runs every test
#   make bench  builds for speed, generates the inputs, runs every benchmark
#               and ends with one table of the figures
#   make test-win64  cross-builds for 64-bit Windows and runs every test under wine
#   make test-win64-msvc  the same with the MSVC C++ ABI (clang, lld-link, libc++)
#   make package     builds the release archives: two Windows ZIP files (mingw-w64 and
#                    the MSVC C++ ABI) and a Linux .tar.gz
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the tests and the tools need.
PACKAGES := cmake make g++ clang pkg-config libxml2-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libclang-rt-14-dev locales \
            libfast-float-dev libcpp-httplib-dev chromium
# Commands the build and the tests need from whichever package provides
# them (a node from elsewhere brings its own npm): command, Debian package.
COMMANDS := node:nodejs npm:npm

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# Only `make bench` needs these: the codecs the benchmarks compare against
# (each is left out of the benchmark build when its package is missing).
BENCH_PACKAGES := python3 libglib2.0-dev libspng-dev libssl-dev libmodpbase64-dev libxml2-utils
BENCH_BUILD ?= build-bench
BENCH_INPUTS = $(BENCH_BUILD)/bench-inputs
BENCH_PROGRAMS := bench_pass bench_small bench_values bench_base64 bench_png bench_memory

# Only `make test-win64` needs these: the mingw-w64 compilers with POSIX
# threads (std::thread), zlib for them, wine, and what building libxml2,
# libpng, pixman and cairo from Debian's source packages takes.
WIN64_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
                  wine wine64 dpkg-dev xz-utils googletest
WIN64_BUILD ?= build-win64
# Outside every build tree, reused while its versions are unchanged.
WIN64_DEPS ?= $(HOME)/.cache/zodraw/win64-deps

# Only `make test-win64-msvc` needs these: clang and lld-link 16, wine with
# its C runtime's headers and import libraries, and what fetching and
# building libc++ and the libraries from Debian's source packages takes.
WIN64_MSVC_PACKAGES := clang-16 lld-16 llvm-16 libwine-dev wine wine64 dpkg-dev xz-utils googletest
WIN64_MSVC_BUILD ?= build-win64-msvc
# Outside every build tree, reused while its versions are unchanged.
WIN64_MSVC_DEPS ?= $(HOME)/.cache/zodraw/win64-msvc-deps

.PHONY: all deps build test demo clean bench bench-deps bench-smoke bench-count win64-deps win64-build test-win64 \
        win64-msvc-deps win64-msvc-build test-win64-msvc package

all: build

deps:
	@missing=$$(for p in $(PACKAGES) $(EXTRA_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done; \
	  for c in $(COMMANDS); do command -v $${c%%:*} >/dev/null 2>&1 || echo $${c#*:}; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
	@# The number tests also read in a locale whose decimal point is a comma.
	@locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$$' || $(SUDO) localedef -i de_DE -f UTF-8 de_DE.UTF-8 || \
	  echo "no de_DE.UTF-8 locale: the comma decimal point test will be skipped"

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Renders an example document to a PNG next to it and prints the PNG's path.
DEMO_DOCUMENT ?= examples/site_plan.xml
demo: build
	$(BUILD)/tools/zodraw check $(DEMO_DOCUMENT)
	$(BUILD)/tools/zodraw render $(DEMO_DOCUMENT) -o $(DEMO_DOCUMENT:.xml=.png)
	@echo "$(CURDIR)/$(DEMO_DOCUMENT:.xml=.png)"

bench-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(BENCH_PACKAGES)"

# Inputs are regenerated only when the generator changes; same bytes every time.
$(BENCH_INPUTS)/.done: bench/make_inputs.py
	python3 bench/make_inputs.py $(BENCH_INPUTS)
	touch $@

bench: bench-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DZODRAW_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target $(BENCH_PROGRAMS) zodraw
	@$(MAKE) --no-print-directory $(BENCH_INPUTS)/.done
	@rm -f $(BENCH_BUILD)/figures.md
	@for b in $(BENCH_PROGRAMS); do \
	  [ -x $(BENCH_BUILD)/bench/$$b ] || { echo "($$b not built)"; continue; }; \
	  echo "== $$b"; \
	  $(BENCH_BUILD)/bench/$$b --inputs=$(BENCH_INPUTS) --ratios=$(BENCH_BUILD)/figures.md \
	    --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	    || exit 1; \
	done
	@echo "== zodraw check"; \
	python3 bench/time_check.py $(BENCH_BUILD)/tools/zodraw $(BENCH_INPUTS) --figures=$(BENCH_BUILD)/figures.md
	@echo; echo "== Figures ($$(date -u +%Y-%m-%d), $$(lscpu | sed -n 's/^Model name: *//p'), $$(nproc) cores)"; \
	echo "| figure | measured | target | |"; echo "|---|---|---|---|"; cat $(BENCH_BUILD)/figures.md

# Instructions of one pass against one floor parse over each document,
# counted by callgrind: figures that repeat exactly, for telling small
# changes apart on a busy machine, where timings vary by a fifth.
COUNT_DOCUMENTS ?= geometry-1mb nested-1mb detail-1mb
bench-count: bench-deps
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="valgrind"
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DZODRAW_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target bench_count
	@$(MAKE) --no-print-directory $(BENCH_INPUTS)/.done
	@echo "| document | pass | floor | floor / pass |"; echo "|---|---|---|---|"; \
	for doc in $(COUNT_DOCUMENTS); do \
	  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=$$1 \
	    $(BENCH_BUILD)/bench/bench_count $(BENCH_INPUTS)/$$doc.xml $$2 2>&1 | sed -n 's/.*Collected : *//p'; }; \
	  pass=$$(count zobenchCountedPass pass); floor=$$(count zobenchCountedFloor floor); \
	  [ -n "$$pass" ] && [ -n "$$floor" ] || { echo "counting $$doc failed"; exit 1; }; \
	  echo "| $$doc | $$pass | $$floor | $$(awk "BEGIN { printf \"%.3f\", $$floor / $$pass }") |"; \
	done

# Every benchmark once, on small inputs, in the build that `make test` made
# (CI): it proves they build and run, not how fast anything is.
bench-smoke:
	@if ! command -v python3 >/dev/null; then echo "bench smoke run skipped: no python3"; exit 0; fi; \
	python3 bench/make_inputs.py $(BUILD)/bench-smoke-inputs --smoke || exit 1; \
	for b in $(BENCH_PROGRAMS); do \
	  [ -x $(BUILD)/bench/$$b ] || { echo "($$b not built)"; continue; }; \
	  out=$$($(BUILD)/bench/$$b --smoke --inputs=$(BUILD)/bench-smoke-inputs 2>&1) || \
	    { echo "$$out"; echo "$$b failed"; exit 1; }; \
	  echo "$$b ran once"; \
	done; \
	[ ! -x $(BUILD)/tools/zodraw ] || python3 bench/time_check.py $(BUILD)/tools/zodraw $(BUILD)/bench-smoke-inputs --smoke \
	  >/dev/null || { echo "time_check.py failed"; exit 1; }; \
	echo "time_check.py ran once"

win64-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WIN64_PACKAGES)"
	JOBS=$(JOBS) scripts/win64-deps.sh $(WIN64_DEPS)

win64-build: win64-deps
	cmake -S . -B $(WIN64_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/mingw-w64-x86_64.cmake -DZODRAW_WIN64_DEPS=$(WIN64_DEPS)
	cmake --build $(WIN64_BUILD) -j$(JOBS)

# The build has already created the wine prefix; ctest runs every program,
# test discovery included, through scripts/wine-run.sh.
test-win64: win64-build
	ctest --test-dir $(WIN64_BUILD) --output-on-failure -j$(JOBS)

win64-msvc-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WIN64_MSVC_PACKAGES)"
	JOBS=$(JOBS) scripts/win64-msvc-deps.sh $(WIN64_MSVC_DEPS)

# zodraw.exe without view: the live page's server (cpp-httplib) uses
# std::exception_ptr, which libc++ on Microsoft's ABI takes from
# msvcp140.dll, a DLL the archive cannot ship.
win64-msvc-build: win64-msvc-deps
	cmake -S . -B $(WIN64_MSVC_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZODRAW_LIVE_VIEW=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/x86_64-windows-msvc.cmake -DZODRAW_WIN64_DEPS=$(WIN64_MSVC_DEPS)
	cmake --build $(WIN64_MSVC_BUILD) -j$(JOBS)

test-win64-msvc: win64-msvc-build
	ctest --test-dir $(WIN64_MSVC_BUILD) --output-on-failure -j$(JOBS)

# The release archives (cmake/Package.cmake), in each build's packages/.
package: build win64-build win64-msvc-build
	cd $(BUILD) && cpack
	cd $(WIN64_BUILD) && cpack
	cd $(WIN64_MSVC_BUILD) && cpack
	@ls -1 $(CURDIR)/$(BUILD)/packages/*.tar.gz $(CURDIR)/$(WIN64_BUILD)/packages/*.zip \
	  $(CURDIR)/$(WIN64_MSVC_BUILD)/packages/*.zip

clean:
	rm -rf $(BUILD)
