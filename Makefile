# Wraps the two CMake builds: the native one for the platform-free unit
# tests, and the 32-bit Windows one that makes start.exe and runs its tests
# under Wine.
BUILD_DIR ?= build
NATIVE_DIR := $(BUILD_DIR)/native
WIN32_DIR := $(BUILD_DIR)/win32
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps native win32 test demo clean

all: native win32

deps:
	@tools/install-deps

native: deps
	@cmake -S . -B $(NATIVE_DIR) --log-level=WARNING $(CMAKE_ARGS)
	@cmake --build $(NATIVE_DIR) -j $(JOBS)

win32: deps
	@cmake -S . -B $(WIN32_DIR) --log-level=WARNING \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(CMAKE_ARGS)
	@cmake --build $(WIN32_DIR) -j $(JOBS)

test: all
	@echo "== native unit tests"
	@ctest --test-dir $(NATIVE_DIR) --output-on-failure
	@echo "== tests under 32-bit Wine"
	@ctest --test-dir $(WIN32_DIR) --output-on-failure

demo: win32
	@tools/demo $(WIN32_DIR)

clean:
	rm -rf $(BUILD_DIR)
