# make run    installs what is missing, builds, starts the game
# make test   installs what is missing, builds, runs the whole suite
# make bench  builds and runs the benchmarks (warmed up, then at least 0.5 s of steady runs each)
# make test-asan  builds the tests of the code that reads outside input with ASan and UBSan in build-asan/ and runs them

.PHONY: all setup configure build run test test-asan bench clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

run: build
	@./build/src/wanderkite/main/wanderkite

test: build
	@ctest --preset default

test-asan: setup
	@bash scripts/test-asan.sh

bench: build
	@for b in build/bench/*/wk_bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.5 --benchmark_min_warmup_time=0.2; done

clean:
	@rm -rf build build-debug build-asan
