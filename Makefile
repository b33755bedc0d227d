# The whole set-up on a fresh Debian machine: `make run` and `make test`.
# Every target installs what it needs through tools/bootstrap first.

CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 60

.PHONY: run test test-asan bench idle fuzz soak screenshots lint bootstrap clean web web-deps serve-web test-web web-figures desktop-deps

bootstrap:
	@tools/bootstrap

# The Dear ImGui the window links, built once from Debian's source package (tools/desktop-deps);
# every build folder's CMake is given it.
DESKTOP_DEPS ?= build-desktop-deps
desktop-deps: bootstrap
	@tools/desktop-deps $(DESKTOP_DEPS)
DESKTOP_DEPS_FLAG = -DBL_DESKTOP_DEPS=$(CURDIR)/$(DESKTOP_DEPS)

build/build.ninja: | desktop-deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBL_WERROR=ON $(DESKTOP_DEPS_FLAG) $(CMAKE_FLAGS) > /dev/null

run: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@./build/brisklantern $(ARGS)

test: bootstrap build/build.ninja
	@cmake --build build
	@ctest --test-dir build --output-on-failure -j $$(nproc)
	@# The web tests join in once the web libraries are built (make web-deps, a few minutes);
	@# a fresh machine skips them rather than spend that time on every run.
	@if command -v emcc > /dev/null && command -v chromium > /dev/null && [ -f $(WEB_DEPS)/prefix/.googletest.done ]; then \
		$(MAKE) --no-print-directory test-web; else echo "web tests skipped: run make web-deps once to include them"; fi

# A live run in the real window of SOAK_MINUTES (default 60) of metronome through the real sound
# server: the cue delay and the output lag in its first and last minute, and a failure if the
# lag moved by more than 5 ms.
soak: bootstrap build/build.ninja
	@cmake --build build
	@BL_PROGRAM=$(CURDIR)/build/brisklantern BL_HELPERS=$(CURDIR)/build/tests BL_WORK=$(CURDIR)/build/soak \
		tests/live/soak $(SOAK_MINUTES)

# The README's pictures, from the scripts in docs/screenshots (no display needed).
screenshots: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@tools/screenshots build/brisklantern docs/screenshots

test-asan: desktop-deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBL_WERROR=ON -DBL_SANITIZE=ON $(DESKTOP_DEPS_FLAG) > /dev/null
	@cmake --build build-asan
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $$(nproc)

bench: desktop-deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBL_BENCH=ON $(DESKTOP_DEPS_FLAG) > /dev/null
	@cmake --build build-release --target bl_bench
	@./build-release/bench/bl_bench --benchmark_out=build-release/bench.json --benchmark_out_format=json $(BENCH_ARGS)

# The app's CPU use over 10 s, idle on the main screen and with a stopwatch running, under a
# private X server with software GL. IDLE_SHOTS=DIR leaves a picture of each screen there.
idle: bootstrap build/build.ninja
	@cmake --build build --target brisklantern
	@tools/idle-cpu build/brisklantern $(IDLE_SHOTS)

fuzz: desktop-deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBL_FUZZ=ON $(DESKTOP_DEPS_FLAG) > /dev/null
	@cmake --build build-fuzz --target fuzz_loader
	@mkdir -p fuzz-corpus
	@./build-fuzz/fuzz/fuzz_loader -max_total_time=$(FUZZ_SECONDS) fuzz-corpus fuzz/seeds

# clang-tidy's checks of .clang-tidy over the desktop app's own sources (make test checks layers
# and format).
lint: bootstrap build/build.ninja
	@cmake --build build > /dev/null
	@git ls-files '*.cpp' | grep -v '^\(tests\|bench\|fuzz\|app/web\|platform/web\)/' | xargs -P $$(nproc) -n 4 clang-tidy -p build --quiet 2>/dev/null \
		| grep -E '(warning|error):' | sort -u > build/lint.txt || true
	@if [ -s build/lint.txt ]; then cat build/lint.txt; echo "lint: $$(wc -l < build/lint.txt) findings"; exit 1; fi
	@echo "lint: clean"

# The app for a phone's browser (build-web/, what a web server publishes in build-web/dist/), with
# Debian's emscripten; the libraries it links are built once from Debian's source packages into
# $(WEB_DEPS) (tools/web-deps).
WEB_DEPS ?= build-web-deps
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs

web-deps:
	@tools/bootstrap web
	@$(WEB_ENV) tools/web-deps $(WEB_DEPS)

build-web/build.ninja: | web-deps
	@$(WEB_ENV) emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBL_WERROR=ON \
		-DBL_WEB_DEPS=$(CURDIR)/$(WEB_DEPS)/prefix > /dev/null

web: web-deps build-web/build.ninja
	@$(WEB_ENV) cmake --build build-web

# The core's unit tests as WebAssembly under Node (tests/web/CMakeLists.txt, build-web-tests/),
# then the page in headless Chromium on a phone-sized touch screen (tests/web/e2e.js; offline.js:
# the offline copy, the files handed to the user, notifications; gestures.js: the phone's
# gestures, back and hidden page; keyboard-and-reader.js: the phone's keyboard and a screen
# reader). playwright-core comes from npm.
WEB_NODE = /usr/bin/node;--no-experimental-fetch
build-web-tests/build.ninja: | web-deps
	@$(WEB_ENV) emcmake cmake -S . -B build-web-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DBL_WERROR=ON \
		-DBL_WEB_TESTS=ON -DBL_WEB_DEPS=$(CURDIR)/$(WEB_DEPS)/prefix "-DCMAKE_CROSSCOMPILING_EMULATOR=$(WEB_NODE)" > /dev/null

test-web: web build-web-tests/build.ninja
	@$(WEB_ENV) cmake --build build-web-tests
	@ctest --test-dir build-web-tests --output-on-failure -j $$(nproc)
	@cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent; }
	@cd tests/web && node e2e.js ../../build-web/dist
	@cd tests/web && node keyboard-and-reader.js ../../build-web/dist
	@cd tests/web && node offline.js ../../build-web/dist
	@cd tests/web && node gestures.js ../../build-web/dist
	@if [ -x build/brisklantern ]; then cd tests/web && node webdav-sync.js ../../build-web/dist ../../build/brisklantern; \
	 else echo "test-web: no desktop build (build/brisklantern), so the page's WebDAV sync with it is left out"; fi

# The browser build's figures: the page's download (gzip), BM_RecalculateSets/N as WebAssembly
# under Node, and the first frame in headless Chromium on the 100,000-session history.
web-figures: test-web
	@$(WEB_ENV) cmake --build build-web-tests --target web_figures
	@echo "download (gzip -9, every file the offline copy keeps): $$(cat build-web/dist/* | gzip -9 | wc -c) bytes"
	@for n in 1000 10000 100000; do node --no-experimental-fetch build-web-tests/tests/web/web_figures.js recalculate $$n; done
	@mkdir -p build-web-tests/history-100000
	@node --no-experimental-fetch build-web-tests/tests/web/web_figures.js history 100000 build-web-tests/history-100000
	@cd tests/web && node first-frame.js ../../build-web/dist ../../build-web-tests/history-100000

# For a phone on the same network use WEB_HOST=0.0.0.0 (installing needs https or localhost).
WEB_HOST ?= 127.0.0.1
serve-web: web
	@echo "serving http://$(WEB_HOST):$(WEB_PORT)/brisklantern.html"
	@cd build-web/dist && python3 -m http.server $(WEB_PORT) --bind $(WEB_HOST)

clean:
	rm -rf build build-asan build-release build-fuzz build-web build-web-tests
