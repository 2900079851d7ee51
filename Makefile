# Front door: `make run` plays the game, `make test` passes the tests.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
RUN_ARGS ?=
# Unity batches make a clean build about four times faster; UNITY=OFF for quick rebuilds of one file.
UNITY ?= ON

.PHONY: setup build run test package asan-build asan fuzz-build fuzz bench clean

setup:
	@bash scripts/install-deps.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMEL_UNITY=$(UNITY) > /dev/null
	cmake --build $(BUILD) -j$(JOBS)
	./$(BUILD)/bin/vormel-content gen --src content --out $(BUILD)/content
	./$(BUILD)/bin/vormel-content build --src content --out $(BUILD)/content

# With a display the game runs in a window; without one, the scripted demo writes a screenshot of
# each screen and a recording of the stage. The demo plays a new player, so each run starts with a
# fresh data folder (a returning player is shown the start advertisement the script does not expect).
DEMO_DIR ?= $(BUILD)/demo
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/bin/vormel $(RUN_ARGS); \
	else echo "no display: running the headless demo"; rm -rf $(DEMO_DIR)/data; mkdir -p $(DEMO_DIR); \
	  sed 's|DEMO|$(abspath $(DEMO_DIR))|g' content/demo/demo.txt > $(DEMO_DIR)/demo.txt && \
	  ./$(BUILD)/bin/vormel --headless --data-dir $(DEMO_DIR)/data --script $(DEMO_DIR)/demo.txt --record $(DEMO_DIR)/stage.wav $(RUN_ARGS) && \
	  echo "wrote the screens to $(DEMO_DIR)/*.png and the stage's sound to $(DEMO_DIR)/stage.wav"; fi

test: build
	ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure

# The Debian package: $(BUILD)/vormel_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

asan-build: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORMEL_SANITIZE=ON -DVORMEL_UNITY=$(UNITY) > /dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target sanitized_tests

# The end-to-end runs play content made by the plain build's generator when there is one: the
# generator's own tests run sanitized, and making every mod's sound under the sanitizers costs a
# CPU-minute for the same bytes.
asan: asan-build
	@skip=""; if [ -x $(BUILD)/bin/vormel-content ]; then \
	  ./$(BUILD)/bin/vormel-content gen --src content --out $(ASAN_BUILD)/content > /dev/null || exit 1; \
	  skip="-E ^built_content_gen$$ -FS ^built_content_gen$$"; fi; \
	ctest --test-dir $(ASAN_BUILD) -j$(JOBS) -L 'unit|e2e' $$skip --output-on-failure

# Each parser of outside input under libFuzzer (clang), the targets side by side for FUZZ_SECONDS each;
# a target's log is printed in full when it finds a fault.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS = tables manifests
fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVORMEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	@pids=""; for target in $(FUZZ_TARGETS); do \
	  rm -rf $(FUZZ_BUILD)/corpus-$$target && cp -r tests/fuzz/$$target/corpus $(FUZZ_BUILD)/corpus-$$target || exit 1; \
	  ./$(FUZZ_BUILD)/bin/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=2 \
	    $(FUZZ_BUILD)/corpus-$$target > $(FUZZ_BUILD)/fuzz-$$target.log 2>&1 & pids="$$pids $$!"; \
	done; failed=0; set -- $(FUZZ_TARGETS); for pid in $$pids; do \
	  if wait $$pid; then echo "fuzz_$$1: $$(tail -n 1 $(FUZZ_BUILD)/fuzz-$$1.log)"; \
	  else cat $(FUZZ_BUILD)/fuzz-$$1.log; echo "fuzz_$$1 failed"; failed=1; fi; shift; \
	done; exit $$failed

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
