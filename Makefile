# Front door: `make run` plays the game, `make test` passes the tests.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: setup build run test asan bench clean

setup:
	@bash scripts/install-deps.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/bin/vormel $(RUN_ARGS); \
	else echo "no display: running the headless demo"; ./$(BUILD)/bin/vormel --headless --seconds 10 $(RUN_ARGS); fi

test: build
	ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure

asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORMEL_SANITIZE=ON > /dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j$(JOBS) -L unit --output-on-failure

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
