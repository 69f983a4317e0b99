# MelodyBloom: the two commands a newcomer needs are `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := build-essential cmake pkg-config git \
	libgtest-dev libgmock-dev libbenchmark-dev \
	libsqlite3-dev rapidjson-dev libtinyxml2-dev libstb-dev libssl-dev \
	libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-wqy-microhei \
	openjdk-17-jdk-headless python3 \
	librsvg2-bin imagemagick fonts-noto-core fonts-droid-fallback

.PHONY: all deps build test bench play clean format

all: build

deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "make deps: installing missing Debian packages:$$missing"; \
		if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
		$$SUDO apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 120

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do \
		[ -x "$$b" ] && { echo "== $$b"; "$$b" --benchmark_min_time=0.5; }; \
	done; true

# The gallery until the game's own start-up exists. Without a display it draws offscreen and
# writes a screenshot instead of opening a window.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/apps/gallery/gallery; \
	else \
		echo "make play: no display: the gallery draws offscreen and saves a screenshot"; \
		$(BUILD_DIR)/apps/gallery/gallery --screenshot $(BUILD_DIR)/gallery.png; \
	fi

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	rm -rf $(BUILD_DIR)
