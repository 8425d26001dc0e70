# Entry points. `make test` and `make run` work on a fresh Debian 12 machine: they install what is
# missing first (scripts/install-deps.sh), then configure, build and run.
JOBS ?= $(shell nproc)
CTEST = ctest --preset test -j $(JOBS)

.PHONY: deps deps-test test test-loaded unit integration ui build-test build-release build-ci run bench format check-format \
	check-layering check-logging clean fuzz fuzz-smoke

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
	$(CTEST)

# The same run with every core kept busy beside it, as a slow or loaded machine would run it.
test-loaded: build-test
	stress-ng --cpu $(JOBS) --quiet & load=$$!; \
	$(CTEST); status=$$?; kill $$load; wait $$load 2>/dev/null; exit $$status

unit: build-test
	$(CTEST) -L unit

integration: build-test
	$(CTEST) -L integration

ui: build-test
	$(CTEST) -L ui

# The application on the user's X11 display, or on a virtual one when there is none.
run: build-release
	bash scripts/run.sh build/release

bench: deps-test build-release
	bash bench/run-benchmarks.sh build/release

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

# Every warning of src/ goes through its module's logging category.
check-logging:
	bash scripts/check-logging.sh

clean:
	rm -rf build
