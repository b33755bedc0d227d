# The whole set-up on a fresh Debian machine: `make run` and `make test`.
# Every target installs what it needs through tools/bootstrap first.

CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 60

.PHONY: run test test-asan bench fuzz soak screenshots lint bootstrap clean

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

# A live run of SOAK_MINUTES (default 60) of metronome through the real sound server: the cues'
# onset delays in its first and last minute, and a failure if the delay grew by more than 10 ms.
soak: bootstrap build/build.ninja
	@cmake --build build
	@BL_PROGRAM=$(CURDIR)/build/brisklantern BL_HELPERS=$(CURDIR)/build/tests BL_WORK=$(CURDIR)/build/soak \
		tests/live/soak $(SOAK_MINUTES)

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
