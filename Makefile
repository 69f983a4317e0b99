# MelodyBloom: the two commands a newcomer needs are `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := build-essential cmake pkg-config git lld \
	libgtest-dev libgmock-dev libbenchmark-dev \
	libsqlite3-dev rapidjson-dev libtinyxml2-dev libstb-dev libssl-dev \
	libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev fonts-wqy-microhei \
	default-jdk-headless python3 python3-pyflakes \
	librsvg2-bin imagemagick fonts-noto-core fonts-droid-fallback python3-numpy

.PHONY: all deps build test test-sanitize test-jvm jni-check jni-check-deps test-arm64 arm64-deps \
	fuzz fuzz-deps durability soak bench play gallery screenshots layout-check clean format sound-check \
	web-deps web-configure web web-test web-test-deps web-browser-test web-smoke web-serve

# Only the fuzz targets need clang's libFuzzer.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

all: build

# Installs the Debian packages named in $(1) that are missing.
define install_debs
	@missing=""; \
	for p in $(1); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "make deps: installing missing Debian packages:$$missing"; \
		if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
		$$SUDO apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_debs,$(DEB_PACKAGES))

fuzz-deps:
	$(call install_debs,$(FUZZ_PACKAGES))

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 120

# Only the tests of the bridge on a real JVM (tests/jvm): the Java side (host/jvm/java) and the
# game talking both ways under -Xcheck:jni. make test runs them too when a JDK is there (make
# deps installs one); make test-sanitize runs them under the sanitizers.
JVM_TESTS := ^(JniRouteTest|JvmGameTest)\.
test-jvm: build
	@grep -q "MELODYBLOOM_JVM:BOOL=ON" $(BUILD_DIR)/CMakeCache.txt || { \
		echo "make test-jvm: no JDK found (javac and the JVM's library; make deps installs one)"; exit 1; }
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 120 -R '$(JVM_TESTS)'

# Every file of the build that includes <jni.h> compiled once more against Android's own jni.h
# (Debian's android-libnativehelper-dev), which differs from the JDK's.
JNI_CHECK_PACKAGES := android-libnativehelper-dev
jni-check-deps:
	$(call install_debs,$(JNI_CHECK_PACKAGES))

jni-check: build jni-check-deps
	python3 tools/jni_header_check.py $(BUILD_DIR) --jobs $(JOBS)

# The engine's core, the headless backend, the game and their suites cross-built for 64-bit ARM
# Linux with Debian's cross compilers (cmake/arm64/Toolchain.cmake) in a build folder of its
# own, the tests run under qemu-user. The arm64 libraries come through multiarch: the first
# run adds the architecture to dpkg, and apt may then bring the machine's own copies of those
# libraries to the same version.
ARM64_DIR ?= build-arm64
ARM64_PACKAGES := crossbuild-essential-arm64 qemu-user
ARM64_LIBRARIES := libsqlite3-dev:arm64 libtinyxml2-dev:arm64 libstb-dev:arm64 \
	libgtest-dev:arm64 libgmock-dev:arm64
arm64-deps:
	$(call install_debs,$(ARM64_PACKAGES))
	@dpkg --print-foreign-architectures | grep -qx arm64 || { \
		echo "make test-arm64: adding the arm64 architecture to dpkg"; \
		if [ "$$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; \
		else sudo dpkg --add-architecture arm64; fi; }
	$(call install_debs,$(ARM64_LIBRARIES))

test-arm64: arm64-deps
	cmake -S . -B $(ARM64_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/arm64/Toolchain.cmake \
		$(CMAKE_FLAGS)
	cmake --build $(ARM64_DIR) -j $(JOBS)
	ctest --test-dir $(ARM64_DIR) -j $(JOBS) --output-on-failure --timeout 300

# Every test again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of its own, without the benchmarks; the first report stops the test. Only system
# libraries are suppressed (tests/sanitizers/). Line tables (-g1) are all a report's stack
# needs, and build a quarter faster than full debug information.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all \
	-fno-omit-frame-pointer
SANITIZE_ENV := \
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:verify_asan_link_order=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp
# The libraries SDL's offscreen driver loads and unloads, kept loaded so that leak reports can
# name them (tests/sanitizers/lsan.supp).
SANITIZE_PRELOAD := $(foreach l,libEGL.so.1 libEGL_mesa.so.0 libGL.so.1 dri/swrast_dri.so \
	libdbus-1.so.3,$(wildcard /usr/lib/x86_64-linux-gnu/$(l)))

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
		"-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
		"-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" \
		-DMELODYBLOOM_BENCHMARKS=OFF
	$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZE_ENV) LD_PRELOAD="$(SANITIZE_PRELOAD)" \
		ctest --test-dir $(SANITIZE_DIR) -j $(JOBS) --output-on-failure --timeout 300

# Fuzz targets (fuzz/) built with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each run for FUZZ_SECONDS from seeds made of the built package
# and the test fixtures, JOBS targets at a time, with line tables only as for the sanitizers.
# Inputs that crash land in $(FUZZ_DIR)/findings/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all \
	-fno-omit-frame-pointer -fsanitize-ignorelist=$(CURDIR)/tests/sanitizers/ignorelist.txt
# Every target of fuzz/targets.txt; FUZZ_TARGETS="fuzz_chart fuzz_note" runs only those.
FUZZ_TARGETS ?=

fuzz: build fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -DMELODYBLOOM_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
		"-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	python3 fuzz/seeds.py --package $(BUILD_DIR)/package --fixtures tests/fixtures \
		--out $(FUZZ_DIR)/seeds
	fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

# The key-value store under a progress writer killed with SIGKILL 1,000 times (ctest: 30).
DURABILITY_KILLS ?= 1000
durability: build
	MELODYBLOOM_DURABILITY_KILLS=$(DURABILITY_KILLS) $(BUILD_DIR)/tests/durability_tests

# The bot in the endless mode for SOAK_MINUTES of simulated play, run after run; the curve of
# live objects, texture bytes and resident memory per minute lands in $(BUILD_DIR)/soak_curve.txt
# (ctest: two minutes).
SOAK_MINUTES ?= 60
soak: build
	MELODYBLOOM_SOAK_MINUTES=$(SOAK_MINUTES) MELODYBLOOM_SOAK_CURVE=$(BUILD_DIR)/soak_curve.txt \
		$(BUILD_DIR)/tests/soak_tests --gtest_filter=SoakTest.EndlessPlayStaysFlat

# Listens to the game: the bot plays song 1 and the five densest songs to their end, the
# listen scene and a run with a miss, each recorded through SDL's disk driver; the report of
# levels, loudness, width, clicks and every tap's pitch lands in $(BUILD_DIR)/sound_report.txt,
# a picture of the first run in $(BUILD_DIR)/sound_check.png. Fails on a sample at full scale,
# a tap without its note or a note off its key (make test runs a few seconds of song 1).
sound-check: build
	/usr/bin/python3 -B -m tools.sound.sound_check --game $(BUILD_DIR)/apps/melodybloom/melodybloom \
		--package $(BUILD_DIR)/package --out $(BUILD_DIR)/sound \
		--report $(BUILD_DIR)/sound_report.txt --picture $(BUILD_DIR)/sound_check.png

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do \
		[ -x "$$b" ] && { echo "== $$b"; "$$b" --benchmark_min_time=0.5; }; \
	done; true

# The game. Without a display it draws offscreen: the loading scene and the home screen for
# a fixed 300 frames, then a screenshot instead of a window.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/apps/melodybloom/melodybloom; \
	else \
		echo "make play: no display: the game draws offscreen and saves a screenshot to $(BUILD_DIR)/melodybloom.png"; \
		$(BUILD_DIR)/apps/melodybloom/melodybloom --frames 300 --screenshot $(BUILD_DIR)/melodybloom.png; \
	fi

# The sample of every engine facility, offscreen with a screenshot the same way.
gallery: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/apps/gallery/gallery; \
	else \
		echo "make gallery: no display: the gallery draws offscreen and saves a screenshot to $(BUILD_DIR)/gallery.png"; \
		$(BUILD_DIR)/apps/gallery/gallery --screenshot $(BUILD_DIR)/gallery.png; \
	fi

# The tour of every screen and dialog (headless, the bot playing, a fixed seed) at two phone
# sizes in three interface languages, into docs/screenshots/<size>/<lang>/.
SCREENSHOT_SIZES ?= 360x640 540x1170
SCREENSHOT_LANGS ?= en_US ar_EG ja_JP
# Each set also gets contact.png, every screen of the tour on one sheet (ImageMagick's montage).
screenshots: build
	$(call install_debs,imagemagick)
	@for size in $(SCREENSHOT_SIZES); do for lang in $(SCREENSHOT_LANGS); do \
		$(BUILD_DIR)/apps/melodybloom/melodybloom --tour docs/screenshots/$$size/$$lang \
			--size $$size --lang $$lang --ads on | grep "screenshots written" || exit 1; \
		tools/layout/contact_sheet.sh docs/screenshots/$$size/$$lang || exit 1; \
	done; done

# The tour with the layout audit (--layout-audit) at every window shape in every interface
# language, LAYOUT_JOBS tours at a time; any finding fails, named with its screen, size,
# language and node. Pictures, logs and a contact sheet per tour land in $(LAYOUT_DIR).
LAYOUT_SIZES ?= 360x640 540x1170 768x1024 1080x2400 1280x720 1920x1080
LAYOUT_LANGS ?= en_US zh_CN zh_TW fr_FR it_IT de_DE es_ES ru_RU ko_KR ja_JP pt_BR ar_EG vi_VN
LAYOUT_DIR ?= $(BUILD_DIR)/layout-check
LAYOUT_JOBS ?= $(JOBS)
layout-check: build
	$(call install_debs,imagemagick)
	tools/layout/layout_check.sh $(BUILD_DIR)/apps/melodybloom/melodybloom $(LAYOUT_DIR) \
		$(LAYOUT_JOBS) "$(LAYOUT_SIZES)" "$(LAYOUT_LANGS)"

# The browser build: Debian's emscripten compiles the engine, the game, the web backend and
# the web host to WebAssembly in a build folder of its own; the third-party sources it compiles
# are fetched into that folder (cmake/web/fetch_sources.sh). The page (our index.html, the .js, the
# .wasm and the package as .data) lands in $(WEB_SITE_DIR); the package comes from the native
# build. Node runs the test suites; headless Chromium, driven by puppeteer-core, the page.
WEB_BUILD_DIR ?= build-web
WEB_SITE_DIR ?= $(BUILD_DIR)/web
WEB_PORT ?= 8080
WEB_PACKAGES := emscripten python3-fonttools
WEB_TEST_PACKAGES := chromium
PUPPETEER_VERSION := 24.43.1
# Debian's emscripten finds its JavaScript modules there.
WEB_ENV := NODE_PATH=/usr/share/nodejs

# emscripten brings node; npm comes from Debian unless another node package brought its own.
web-deps:
	$(call install_debs,$(WEB_PACKAGES) $(if $(shell command -v npm),,npm))
	@command -v node >/dev/null && command -v npm >/dev/null || { \
		echo "make web: node and npm are needed (Debian packages nodejs and npm)"; exit 1; }

web-configure: web-deps build
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
		"-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" \
		-DMELODYBLOOM_PACKAGE_DIR=$(CURDIR)/$(BUILD_DIR)/package \
		-DMELODYBLOOM_WEB_SITE_DIR=$(CURDIR)/$(WEB_SITE_DIR)

# Only the page; the test suites are built by web-test.
web: web-configure
	$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target melodybloom

# Chromium from Debian; puppeteer-core from npm into the web build folder, without the browser
# it would otherwise download.
web-test-deps: web-deps
	$(call install_debs,$(WEB_TEST_PACKAGES))
	@if [ ! -f $(WEB_BUILD_DIR)/npm/node_modules/puppeteer-core/package.json ]; then \
		echo "make web-test: installing puppeteer-core $(PUPPETEER_VERSION) from npm"; \
		mkdir -p $(WEB_BUILD_DIR)/npm && cd $(WEB_BUILD_DIR)/npm && \
		PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-save --no-audit --no-fund \
			puppeteer-core@$(PUPPETEER_VERSION); \
	fi

# The engine's and the game's test suites under node, each test in its own process; then the
# page in headless Chromium.
web-test: web web-test-deps
	$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(WEB_BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 120
	$(MAKE) web-browser-test

# What CI runs of the web build: the page alone, then the browser tests of the page loading
# and drawing, the bot playing to the result scene and the progress kept across a reload,
# the page's master output recorded during a short bot run, and a mouse pressing buttons on a
# desktop's and a laptop's wide window.
WEB_SMOKE_TESTS := home,play,sound,mouse
web-smoke: web web-test-deps
	$(MAKE) web-browser-test WEB_BROWSER_TESTS=$(WEB_SMOKE_TESTS)

# Only the page's tests (after make web); WEB_BROWSER_TESTS=home,play runs only those.
WEB_BROWSER_TESTS ?=
web-browser-test: web-test-deps
	NODE_PATH=$(CURDIR)/$(WEB_BUILD_DIR)/npm/node_modules node tests/browser/browser.mjs \
		$(WEB_SITE_DIR) --screenshot $(WEB_BUILD_DIR)/home.png \
		$(if $(WEB_BROWSER_TESTS),--only $(WEB_BROWSER_TESTS))

# Serves the page on this machine only: open http://127.0.0.1:$(WEB_PORT)/ in a browser.
web-serve: web
	@echo "make web-serve: MelodyBloom at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_SITE_DIR)

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

# Every build folder: the build, the sanitizer and fuzz builds and the page's.
clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WEB_BUILD_DIR)
