# Entry points. `make test` and `make run` work on a fresh Debian 12 machine: they install what is
# missing first (scripts/install-deps.sh), then configure, build and run.
JOBS ?= $(shell nproc)
CTEST = ctest --preset test -j $(JOBS) --output-junit $(CURDIR)/build/test/ctest-results.xml
REPORTS = build/test/test-reports
# ctest counts processes (a unit or ui program runs its cases in a few); the summary after it counts the
# cases from every process's report, names each that failed and ends with "cases: N passed, N failed".
SUMMARY = tests/harness/vumo-test-summary $(REPORTS) --junit build/test/ctest-results.xml
run_tests = rm -rf $(REPORTS); $(CTEST) $(1); status=$$?; $(SUMMARY); exit $$status

.PHONY: deps deps-test test test-optimised test-loaded unit integration ui build-test build-release build-ci run bench format check-format \
	check-layering check-logging check-run-deps clean fuzz fuzz-smoke slowest startup-order check-startup-order

deps:
	@bash scripts/install-deps.sh

deps-test:
	@bash scripts/install-deps.sh --tests

build-test: deps-test
	cmake --preset test >/dev/null
	cmake --build --preset test -j $(JOBS)

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The optimised build with every warning an error, as CI builds it; the benchmarks are built, not run.
build-ci: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)

# Every tier in one ctest run, so the closing summary counts every test.
test: build-test
	@$(call run_tests)

# The drags out of the Tray once more, against the optimised application CI builds: a fault in them once
# crashed only there.
test-optimised: build-ci build-test
	VUMO_APP_BINARY=$(CURDIR)/build/ci/bin/VumoNotch ctest --preset test -j $(JOBS) --output-on-failure \
		-R 'TrayShelfOnX11\.ChipsDrag'

# The same run with every core kept busy beside it, as a slow or loaded machine would run it.
test-loaded: build-test
	stress-ng --cpu $(JOBS) --quiet & load=$$!; \
	rm -rf $(REPORTS); $(CTEST); status=$$?; kill $$load; wait $$load 2>/dev/null; \
	$(SUMMARY); exit $$status

unit: build-test
	@$(call run_tests,-L unit)

integration: build-test
	@$(call run_tests,-L integration)

ui: build-test
	@$(call run_tests,-L ui)

# The 20 slowest test programs of the last test run and compile steps of the last build of build/test.
slowest:
	@python3 scripts/slowest.py build/test 20

# The application on the user's X11 display, or on a virtual one when there is none. Only the
# application and its helpers are built; the build folder is configured once, after which ninja itself
# configures again when a CMakeLists changes.
run: deps
	@[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vumo-application
	bash scripts/run.sh build/release

bench: deps-test build-release
	bash bench/run-benchmarks.sh build/release

# Records anew which functions the optimised application runs from start to rest and then in the drawer,
# the order its code is laid out in (src/VumoNotch/app/startup-order.txt); the check fails when that
# list has gone stale.
startup-order: deps-test build-release
	python3 scripts/startup-order.py record build/release/bin/VumoNotch
	cmake --build --preset release -j $(JOBS)

check-startup-order: build-ci
	python3 scripts/startup-order.py check build/ci/bin/VumoNotch

# The fuzz targets (build/fuzz, a build of its own): each for FUZZ_SECONDS (60) over a copy of its seeds,
# or, for the smoke run CI makes, over its seeds only.
fuzz: deps-test
	bash scripts/fuzz.sh

fuzz-smoke: deps-test
	bash scripts/fuzz.sh --smoke

format:
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

check-format:
	git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Which module may include which: prints each offending include as file:line.
check-layering:
	bash scripts/check-layering.sh

# Every program scripts/run.sh runs or prints comes with a package `make run` installs.
check-run-deps:
	python3 scripts/check-run-deps.py

# Every warning of src/ goes through its module's logging category.
check-logging:
	bash scripts/check-logging.sh

clean:
	rm -rf build
