# The whole set-up on a fresh Debian machine: `make run` and `make test`.
# Every target installs what it needs through tools/bootstrap first.

CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: run test test-asan bench idle fuzz screenshots lint bootstrap clean

bootstrap:
	@tools/bootstrap

build/build.ninja: | bootstrap
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBL_WERROR=ON $(CMAKE_FLAGS) > /dev/null

run: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@./build/brisklantern $(ARGS)

test: bootstrap build/build.ninja
	@cmake --build build
	@ctest --test-dir build --output-on-failure -j $$(nproc)

# The README's pictures, from the scripts in docs/screenshots (no display needed).
screenshots: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@tools/screenshots build/brisklantern docs/screenshots

test-asan: bootstrap
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBL_WERROR=ON -DBL_SANITIZE=ON > /dev/null
	@cmake --build build-asan
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $$(nproc)

bench: bootstrap
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBL_BENCH=ON > /dev/null
	@cmake --build build-release --target bl_bench
	@./build-release/bench/bl_bench --benchmark_out=build-release/bench.json --benchmark_out_format=json $(BENCH_ARGS)

# The app's CPU use over 10 s, idle on the main screen and with a stopwatch running, under a
# private X server with software GL. IDLE_SHOTS=DIR leaves a picture of each screen there.
idle: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@tools/idle-cpu build/brisklantern $(IDLE_SHOTS)

fuzz: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBL_FUZZ=ON > /dev/null
	@cmake --build build-fuzz --target fuzz_loader
	@mkdir -p fuzz-corpus
	@./build-fuzz/fuzz/fuzz_loader -max_total_time=$(FUZZ_SECONDS) fuzz-corpus fuzz/seeds

# clang-tidy's checks of .clang-tidy over the app's own sources (make test checks layers and format).
lint: bootstrap build/build.ninja
	@cmake --build build > /dev/null
	@git ls-files '*.cpp' | grep -v '^\(tests\|bench\|fuzz\)/' | xargs -P $$(nproc) -n 4 clang-tidy -p build --quiet 2>/dev/null \
		| grep -E '(warning|error):' | sort -u > build/lint.txt || true
	@if [ -s build/lint.txt ]; then cat build/lint.txt; echo "lint: $$(wc -l < build/lint.txt) findings"; exit 1; fi
	@echo "lint: clean"

clean:
	rm -rf build build-asan build-release build-fuzz
